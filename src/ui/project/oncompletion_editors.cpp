/*
 * Builds the editor panels of the on-completion page, one per kind of action. Each constructor
 * creates its child widgets with the panel as Qt parent, gives each an object name, lays them out,
 * and sets a minimum size from the font's average character width. Shared helpers make the pieces
 * that recur: labels bound to a buddy, a 0 to 99 error-threshold spin box, the three-entry error
 * combo, and a placeholder list that inserts into a given name box. TOnCompDropCombo runs its
 * OnDropDown callback just before its list opens. The constructor connects no signals of its own
 * beyond the placeholder lists, and the fields stay public for the page to fill and read.
 */
#include "ui/project/oncompletion_editors.h"

#include "ui/project/oncompletion_kinds.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Upper bound shared by the file panel's and the project panel's threshold spins; both start at 0.
constexpr int OnCompMaxThreshold = 99;

// Binding Buddy lets a mnemonic in Text, such as the F of "&File name:", move focus to that
// editor; the label is owned by Parent like the editor.
QLabel* OnCompEditorLabel(const QString& Text, QWidget* Buddy, QWidget* Parent)
{
    auto* label = new QLabel(Text, Parent);
    label->setBuddy(Buddy);
    return label;
}

QSpinBox* MakeOnCompThresholdSpin(QWidget* Parent)
{
    auto* spin = new QSpinBox(Parent);
    spin->setRange(0, OnCompMaxThreshold);
    spin->setToolTip(QStringLiteral("Number of errors before the run stops"));
    spin->setAccessibleName(QStringLiteral("Error threshold"));
    return spin;
}

// Width in pixels for a number of average characters; for example, a 7-pixel average and 80
// characters give 560 pixels, so the size follows the user's font.
int OnCompTextWidth(const QWidget* Widget, int Characters)
{
    return Widget->fontMetrics().averageCharWidth() * Characters;
}

} // namespace

// The callback runs before the base class opens the list, so entries it rebuilds are already in
// the list that appears; an empty callback is skipped.
void TOnCompDropCombo::showPopup()
{
    if (OnDropDown) {
        OnDropDown();
    }
    QComboBox::showPopup();
}

// Each item shows the Entry text and carries Inserted under Qt::UserRole. The lambda holds NameBox
// as a raw pointer, so the name box must live as long as the list; both panels that use this pass
// a name box with the same parent. Both click and activation (such as Enter) insert, and the list
// is the context object, so the connections end with it.
QListWidget* MakeOnCompPlaceholderList(QLineEdit* NameBox, QWidget* Parent)
{
    auto* list = new QListWidget(Parent);
    list->setAccessibleName(QStringLiteral("File name placeholders"));
    list->setToolTip(QStringLiteral("Click a placeholder to insert it into the name"));
    for (const TOnCompPlaceholder& placeholder : OnCompPlaceholders()) {
        auto* item = new QListWidgetItem(placeholder.Entry, list);
        item->setData(Qt::UserRole, placeholder.Inserted);
    }
    const auto insert = [NameBox](const QListWidgetItem* Item) {
        const QString inserted = Item->data(Qt::UserRole).toString();
        // The separator entry carries an empty Inserted, so clicking it changes nothing.
        if (!inserted.isEmpty()) {
            NameBox->insert(inserted);
        }
    };
    QObject::connect(list, &QListWidget::itemClicked, list, insert);
    QObject::connect(list, &QListWidget::itemActivated, list, insert);
    return list;
}

QComboBox* MakeOnCompErrorCombo(QWidget* Parent)
{
    auto* combo = new QComboBox(Parent);
    // The entries' order fixes the indexes 0 to 2 that the code filling the combo reads and
    // writes; the placeholder text shows only while no entry is current (index -1).
    combo->addItems({QStringLiteral("Not Set"), QStringLiteral("Continue if possible"), QStringLiteral("Stop")});
    combo->setPlaceholderText(QStringLiteral("On error"));
    combo->setAccessibleName(QStringLiteral("On error"));
    return combo;
}

// The report label, combo and hide-tab box sit in their own widget, pReport, so those three can be
// shown or hidden as one row.
TOnCompFilePanel::TOnCompFilePanel(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("pFile"));
    eFileName = new QLineEdit(this);
    eFileName->setObjectName(QStringLiteral("eFileName"));
    eFileName->setAccessibleName(QStringLiteral("File name"));
    lbRandom = MakeOnCompPlaceholderList(eFileName, this);
    lbRandom->setObjectName(QStringLiteral("lbRandom"));
    auto* extension = new QLabel(QStringLiteral("Scripts have automatic .sql extension and reports .html"), this);

    pReport = new QWidget(this);
    pReport->setObjectName(QStringLiteral("pReport"));
    cbReport = new QComboBox(pReport);
    cbReport->setObjectName(QStringLiteral("cbReport"));
    lReport = OnCompEditorLabel(QStringLiteral("Report:"), cbReport, pReport);
    cbHideTab = new QCheckBox(QStringLiteral("Hide the report tab"), pReport);
    cbHideTab->setObjectName(QStringLiteral("cbHideTab"));
    // Zero margins keep the report row aligned with the panel's other rows instead of indented by
    // the nested widget's own margins.
    auto* report = new QHBoxLayout(pReport);
    report->setContentsMargins(0, 0, 0, 0);
    report->addWidget(lReport);
    report->addWidget(cbReport, 1);
    report->addWidget(cbHideTab);

    lLine = new QFrame(this);
    lLine->setFrameShape(QFrame::HLine);
    lLine->setFrameShadow(QFrame::Sunken);
    seThreshold = MakeOnCompThresholdSpin(this);
    seThreshold->setObjectName(QStringLiteral("seThreshold"));
    lThreshold = OnCompEditorLabel(QStringLiteral("Error threshold:"), seThreshold, this);
    cbOnError = MakeOnCompErrorCombo(this);
    cbOnError->setObjectName(QStringLiteral("cbOnError"));
    // Created without a parent; adding it to the panel's layout below gives it an owner.
    auto* errors = new QHBoxLayout;
    errors->addWidget(lThreshold);
    errors->addWidget(seThreshold);
    errors->addSpacing(12);
    errors->addWidget(cbOnError, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(OnCompEditorLabel(QStringLiteral("&File name:"), eFileName, this));
    layout->addWidget(eFileName);
    layout->addWidget(extension);
    // Stretch 1 gives the placeholder list all the spare height, so the other rows keep their
    // natural size.
    layout->addWidget(lbRandom, 1);
    layout->addWidget(pReport);
    layout->addWidget(lLine);
    layout->addLayout(errors);
    setMinimumWidth(OnCompTextWidth(this, 80));
}

// Builds the e-mail editor as a form: one address box with a To/CC/BCC selector, subject, body,
// send conditions, and an attachment list with an add row.
TOnCompEmailPanel::TOnCompEmailPanel(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("pEmail"));
    cbTo = new QComboBox(this);
    cbTo->setObjectName(QStringLiteral("cbTo"));
    cbTo->addItems({QStringLiteral("To"), QStringLiteral("CC"), QStringLiteral("BCC")});
    cbTo->setAccessibleName(QStringLiteral("Address kind"));
    eAddress = new QLineEdit(this);
    eAddress->setObjectName(QStringLiteral("eAddress"));
    eAddress->setAccessibleName(QStringLiteral("Addresses"));
    eAddress->setPlaceholderText(QStringLiteral("name@example.com; other@example.com"));
    eSubject = new QLineEdit(this);
    eSubject->setObjectName(QStringLiteral("eSubject"));
    mBody = new QPlainTextEdit(this);
    mBody->setObjectName(QStringLiteral("mBody"));
    // With this, Tab moves focus out of the body instead of typing a tab character, so the form
    // can be left by keyboard.
    mBody->setTabChangesFocus(true);
    cbSendState = new QComboBox(this);
    cbSendState->setObjectName(QStringLiteral("cbSendState"));
    cbSendState->addItems({QStringLiteral("Always Send Email"), QStringLiteral("Send when Command Line"),
                           QStringLiteral("Send only when using GUI")});
    cbEmailOnDiff = new QCheckBox(QStringLiteral("Only send when differences are found"), this);
    cbEmailOnDiff->setObjectName(QStringLiteral("cbEmailOnDiff"));

    lbAttachments = new QListWidget(this);
    lbAttachments->setObjectName(QStringLiteral("lbAttachments"));
    lbAttachments->setAccessibleName(QStringLiteral("Attachments"));
    cbAddAttach = new TOnCompDropCombo(this);
    cbAddAttach->setObjectName(QStringLiteral("cbAddAttach"));
    // Must come before lineEdit() is used below: a combo that is not editable has no line edit,
    // and the call would return null.
    cbAddAttach->setEditable(true);
    // NoInsert keeps typed text out of the combo's items when Enter is pressed, so its entries
    // stay the ones the drop-down callback supplies.
    cbAddAttach->setInsertPolicy(QComboBox::NoInsert);
    cbAddAttach->setAccessibleName(QStringLiteral("Attachment to add"));
    cbAddAttach->lineEdit()->setPlaceholderText(QStringLiteral("Pick a file of this project"));
    bAddAttach = new QPushButton(QStringLiteral("Add"), this);
    bAddAttach->setObjectName(QStringLiteral("bAddAttach"));
    // Starts disabled; nothing here enables it, so whoever handles the add row must turn it on.
    bAddAttach->setEnabled(false);
    bRemove = new QPushButton(QStringLiteral("Remove"), this);
    bRemove->setObjectName(QStringLiteral("bRemove"));

    auto* address = new QHBoxLayout;
    address->addWidget(cbTo);
    address->addWidget(eAddress, 1);
    auto* sending = new QHBoxLayout;
    sending->addWidget(cbSendState, 1);
    sending->addWidget(cbEmailOnDiff);
    auto* adding = new QHBoxLayout;
    adding->addWidget(cbAddAttach, 1);
    adding->addWidget(bAddAttach);
    adding->addWidget(bRemove);

    // Rows given a plain string get a label without a buddy; the row with an empty label puts the
    // add/remove buttons under the field column.
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Address:"), address);
    form->addRow(OnCompEditorLabel(QStringLiteral("&Subject:"), eSubject, this), eSubject);
    form->addRow(OnCompEditorLabel(QStringLiteral("&Body:"), mBody, this), mBody);
    form->addRow(QStringLiteral("Send:"), sending);
    form->addRow(OnCompEditorLabel(QStringLiteral("&Attachments:"), lbAttachments, this), lbAttachments);
    form->addRow(QString(), adding);
    setMinimumWidth(OnCompTextWidth(this, 100));
}

// Builds the next-project editor: the project combo, whose placeholder shows while none is chosen
// (index -1), and an error row made of the same error combo and threshold spin as the file panel.
TOnCompProjectPanel::TOnCompProjectPanel(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("pProject"));
    cbProject = new QComboBox(this);
    cbProject->setObjectName(QStringLiteral("cbProject"));
    cbProject->setPlaceholderText(QStringLiteral("Select a project"));
    cbNextError = MakeOnCompErrorCombo(this);
    cbNextError->setObjectName(QStringLiteral("cbNextError"));
    seNextThreshold = MakeOnCompThresholdSpin(this);
    seNextThreshold->setObjectName(QStringLiteral("seNextThreshold"));
    auto* errors = new QHBoxLayout;
    errors->addWidget(cbNextError, 1);
    errors->addSpacing(12);
    errors->addWidget(OnCompEditorLabel(QStringLiteral("Error threshold:"), seNextThreshold, this));
    errors->addWidget(seNextThreshold);
    auto* form = new QFormLayout(this);
    form->addRow(OnCompEditorLabel(QStringLiteral("&Project:"), cbProject, this), cbProject);
    form->addRow(QStringLiteral("On error:"), errors);
    setMinimumWidth(OnCompTextWidth(this, 80));
}

// Builds the bulk-export editor; its placeholder list inserts into the folder box rather than a
// file name.
TOnCompBulkPanel::TOnCompBulkPanel(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("pBulkExport"));
    eFolder = new QLineEdit(this);
    eFolder->setObjectName(QStringLiteral("eFolder"));
    lbBulkRandom = MakeOnCompPlaceholderList(eFolder, this);
    lbBulkRandom->setObjectName(QStringLiteral("lbBulkRandom"));
    cbSideBySide = new QCheckBox(QStringLiteral("Use Side by Side style"), this);
    cbSideBySide->setObjectName(QStringLiteral("cbSideBySide"));
    cbSaveHTML = new QCheckBox(QStringLiteral("Save as HTML"), this);
    cbSaveHTML->setObjectName(QStringLiteral("cbSaveHTML"));
    cbBulkStyle = new QComboBox(this);
    cbBulkStyle->setObjectName(QStringLiteral("cbBulkStyle"));
    auto* format = new QHBoxLayout;
    format->addWidget(cbSideBySide);
    format->addWidget(cbSaveHTML);
    // The stretch keeps the two check boxes packed to the left however wide the panel grows.
    format->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(OnCompEditorLabel(QStringLiteral("&Folder:"), eFolder, this));
    layout->addWidget(eFolder);
    layout->addWidget(lbBulkRandom, 1);
    layout->addWidget(OnCompEditorLabel(QStringLiteral("&Rows:"), cbBulkStyle, this));
    layout->addWidget(cbBulkStyle);
    layout->addLayout(format);
    setMinimumWidth(OnCompTextWidth(this, 80));
}

// Builds the script editor with a monospace font for the script text, options in one row below it,
// and a minimum size of 90 characters by 16 text lines.
TOnCompExecPanel::TOnCompExecPanel(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("pExecScript"));
    mScript = new QPlainTextEdit(this);
    mScript->setObjectName(QStringLiteral("mScript"));
    mScript->setAccessibleName(QStringLiteral("Script"));
    mScript->setTabChangesFocus(true);
    mScript->setFont(QFont(QStringLiteral("Monospace")));
    cbExecOnSrc = new QCheckBox(QStringLiteral("Execute on Source"), this);
    cbExecOnSrc->setObjectName(QStringLiteral("cbExecOnSrc"));
    cbHashState = new QComboBox(this);
    cbHashState->setObjectName(QStringLiteral("cbHashState"));
    cbHashState->addItems({QStringLiteral("Always Hash and Verify"), QStringLiteral("Ignore Hash")});
    cbHashState->setAccessibleName(QStringLiteral("Script check"));
    eWait = new QLineEdit(this);
    eWait->setObjectName(QStringLiteral("eWait"));
    eWait->setToolTip(QStringLiteral("Seconds to wait for the script: 0 waits until it ends, -1 does not wait"));
    // Ten average characters suit the short numbers the tooltip describes, and keep the box from
    // taking the row's spare width.
    eWait->setMaximumWidth(OnCompTextWidth(this, 10));
    cbExecAlways = new QCheckBox(QStringLiteral("Always Execute"), this);
    cbExecAlways->setObjectName(QStringLiteral("cbExecAlways"));
    auto* options = new QHBoxLayout;
    options->addWidget(cbHashState);
    options->addWidget(cbExecOnSrc);
    options->addWidget(cbExecAlways);
    options->addStretch(1);
    options->addWidget(OnCompEditorLabel(QStringLiteral("&Wait (seconds):"), eWait, this));
    options->addWidget(eWait);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(OnCompEditorLabel(QStringLiteral("&Script:"), mScript, this));
    layout->addWidget(mScript, 1);
    layout->addLayout(options);
    setMinimumSize(OnCompTextWidth(this, 90), fontMetrics().height() * 16);
}
