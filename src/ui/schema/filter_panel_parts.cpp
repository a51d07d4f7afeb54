/*
 * Creates the named buttons and combos the filter drop panels use, moves the filter manager's
 * panels into the host's and places them, and reads and writes filter files. The file helpers
 * catch both the filter list's and the XML layer's errors and turn them into a message, so callers
 * test one string: empty means done. The two dialogs return a path, or an empty one when
 * cancelled.
 */
#include "ui/schema/filter_panel_parts.h"

#include "project/filter_list.h"
#include "project/persist/base_xml.h"
#include "ui/schema/drop_panels_cntr.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

QToolButton* FilterPanelToggle(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint)
{
    auto* button = new QToolButton(Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setText(Caption);
    button->setToolTip(Hint);
    // Checkable, so the button stays down like a switch until clicked again.
    button->setCheckable(true);
    return button;
}

QPushButton* FilterPanelButton(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint)
{
    auto* button = new QPushButton(Caption, Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setToolTip(Hint);
    return button;
}

QComboBox* FilterPanelCombo(QWidget* Parent, const char* Name, const QStringList& Items, const QString& Hint)
{
    auto* box = new QComboBox(Parent);
    box->setObjectName(QString::fromLatin1(Name));
    box->addItems(Items);
    box->setToolTip(Hint);
    return box;
}

void FilterPanelAdopt(QWidget* Host, QWidget* Panel)
{
    // Host must not already have a layout: this one becomes its layout, and with zero margins the
    // panel fills it.
    auto* layout = new QVBoxLayout(Host);
    layout->setContentsMargins(0, 0, 0, 0);
    // Reparenting a widget hides it, so the show() below is needed or the adopted panel would stay
    // invisible.
    Panel->setParent(Host);
    layout->addWidget(Panel);
    Panel->show();
}

void AdoptFilterPanels(TfDPCntr& Manager, QWidget* Filter, QWidget* Results, QWidget* Owner)
{
    FilterPanelAdopt(Filter, Manager.pObjectTree);
    FilterPanelAdopt(Results, Manager.pFilterResults);
    FilterPanelAdopt(Owner, Manager.pOwner);
}

void PlaceFilterPanels(QWidget* Base, QWidget* Filter, QWidget* Results, QWidget* Owner, int OwnerHeight,
                       int ListWidth)
{
    // Example: Base 600x400, OwnerHeight 120, ListWidth 200 puts the owner list at y 280
    // (200x120), the kind list at y 1 with height 279, and the rules at x 204, 396 wide and 399
    // high; std::max keeps sizes from going negative when Base is small.
    const int baseHeight = Base->height();
    Owner->setGeometry(0, baseHeight - OwnerHeight, ListWidth, OwnerHeight);
    Filter->setGeometry(0, 1, ListWidth, std::max(Owner->y() - 1, 0));
    Results->setGeometry(ListWidth + 4, 1, std::max(Base->width() - ListWidth - 4, 0), baseHeight - 1);
}

void SetFilterCase(TFilterList& Rules, bool Sensitive)
{
    Rules.GlobalCaseSensitive = Sensitive;
    // Only rules already in the list are changed; a rule added later keeps its own IgnoreCase.
    for (int i = 0; i < Rules.Count(); ++i) {
        Rules.GetItem(i)->IgnoreCase = !Sensitive;
    }
}

QString ReadFilterFileAside(const QString& FileName, TFilterList& Into)
{
    try {
        // A false answer gets a fixed reason; either exception gets its own message.
        if (!Into.ImportList(FileName)) {
            return QStringLiteral("it holds no filter settings");
        }
    } catch (const EFilterListError& Error) {
        return QString::fromUtf8(Error.what());
    } catch (const EBaseXMLError& Error) {
        return QString::fromUtf8(Error.what());
    }
    return {};
}

QString WriteFilterFile(const QString& FileName, const TFilterList& Rules)
{
    try {
        Rules.ExportList(FileName);
    } catch (const EFilterListError& Error) {
        return QString::fromUtf8(Error.what());
    } catch (const EBaseXMLError& Error) {
        return QString::fromUtf8(Error.what());
    }
    return {};
}

bool IsFilterFileOf(const QString& FileName, const QString& Prefix)
{
    // Example: "zvf_main.xml" gives "zvf", which matches "ZVF"; a name shorter than three
    // characters is compared whole.
    return QFileInfo(FileName).fileName().left(3).compare(Prefix, Qt::CaseInsensitive) == 0;
}

QString AskFilterFileToImport(QWidget* Parent)
{
    QFileDialog dialog(Parent, QStringLiteral("Import Filter"), {}, QStringLiteral("XML (*.xml)"));
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Only the first selected file is returned, and only when the dialog was accepted.
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                  : QString();
}

QString AskFilterFileToExport(QWidget* Parent, const QString& Proposed)
{
    QFileDialog dialog(Parent, QStringLiteral("Export Filter"), Proposed, QStringLiteral("XML (*.xml)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                  : QString();
}
