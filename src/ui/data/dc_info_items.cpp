/*
 * Builds the helper widget's two drop-down panels and routes their clicks. The Print panel's
 * buttons call RunReport and, when a report was built, broadcast a request to open the report tab.
 * The Export panel's buttons are made from one table and broadcast an export request carrying the
 * button's kind and the current item's ID. Both paths close their panel first and do nothing more
 * while CurPMItem is unset. LoadAlerts rebuilds the alert list from a result list's conversion
 * errors.
 */
#include "ui/data/dc_info_items.h"

#include "core/string_list.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "project/dc_result.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "ui/controls/drop_down_panel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <iterator>

namespace {

// One export button: the member it is stored in, its object name, caption, tooltip and the kind
// RequestExport sends.
struct TDCItemExportButton {
    QPushButton* TfDCItem::*Field;
    const char* Name;
    const char* Caption;
    const char* Hint;
    int Kind;
};

// Rows are in layout order, not kind order (kinds 0, 1, 3, 2, 5, 4), so each row carries its own
// kind and a new row must set it; Bulk Export has an empty tooltip.
constexpr TDCItemExportButton kDCItemExportButtons[] = {
    {&TfDCItem::bAllRows, "bAllRows", "All Rows", "Export All rows including same data", 0},
    {&TfDCItem::bInSrcRows, "bInSrcRows", "In Source Rows", "Export selected Table/View In Source data", 1},
    {&TfDCItem::bDiffRows, "bDiffRows", "Different Rows", "Export selected Table/View Difference data", 3},
    {&TfDCItem::bInTgtRows, "bInTgtRows", "In Target Rows", "Export selected Table/View In Target data", 2},
    {&TfDCItem::bAllDiff, "bAllDiff", "All Not Equal Rows",
     "Export selected Table/View rows that have been added, deleted or changed", 5},
    {&TfDCItem::bBulk, "bBulk", "Bulk Export", "", 4},
};

// The report tab message's first value for a data compare report.
constexpr int kDCItemReportTab = 9;

QLabel* DCItemHeading(const QString& Text, QWidget* Panel)
{
    auto* heading = new QLabel(Text, Panel);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    return heading;
}

QPushButton* DCItemButton(QWidget* Panel, const QString& Name, const QString& Caption, const QString& Hint)
{
    auto* button = new QPushButton(Caption, Panel);
    button->setObjectName(Name);
    button->setToolTip(Hint);
    return button;
}

QCheckBox* DCItemCheck(QWidget* Panel, const QString& Name, const QString& Caption, const QString& Hint)
{
    auto* box = new QCheckBox(Caption, Panel);
    box->setObjectName(Name);
    box->setToolTip(Hint);
    return box;
}

} // namespace

// Both panels and all their buttons are made here, so every panel and button pointer is set once
// construction ends.
TfDCItem::TfDCItem(QWidget* Owner)
    : QWidget(Owner)
{
    setObjectName(QStringLiteral("fDCItem"));
    hide();
    BuildPrintPanel();
    BuildExportPanel();
}

TfDCItem::~TfDCItem() = default;

void TfDCItem::BuildPrintPanel()
{
    dpPrint = new TZarvoDropPanel(this);
    dpPrint->setObjectName(QStringLiteral("dpPrint"));
    dpPrint->setWindowTitle(QStringLiteral("Print Options"));
    dpPrint->setVisible(false);
    auto* layout = new QVBoxLayout(dpPrint);
    layout->addWidget(DCItemHeading(QStringLiteral("Print Options"), dpPrint));
    layout->addWidget(new QLabel(QStringLiteral("Print Selection"), dpPrint));
    bSummary = DCItemButton(dpPrint, QStringLiteral("bSummary"), QStringLiteral("Compare Summary"),
                            QStringLiteral("Display compare results in summary"));
    bDetails = DCItemButton(dpPrint, QStringLiteral("bDetails"), QStringLiteral("Compare Details"),
                            QStringLiteral("Display compare results in detail"));
    layout->addWidget(bSummary);
    layout->addWidget(bDetails);
    // Compare Summary passes false and Compare Details true, matching RunReport's Details flag.
    connect(bSummary, &QPushButton::clicked, this, [this] { PrintReport(false); });
    connect(bDetails, &QPushButton::clicked, this, [this] { PrintReport(true); });
    // Sizes the panel to its layout before its first drop-down.
    dpPrint->adjustSize();
}

void TfDCItem::BuildExportPanel()
{
    dpExport = new TZarvoDropPanel(this);
    dpExport->setObjectName(QStringLiteral("dpExport"));
    dpExport->setVisible(false);
    auto* layout = new QVBoxLayout(dpExport);
    layout->addWidget(DCItemHeading(QStringLiteral("Export Data to File"), dpExport));
    for (const TDCItemExportButton& spec : kDCItemExportButtons) {
        QPushButton* button = DCItemButton(dpExport, QString::fromLatin1(spec.Name), QString::fromLatin1(spec.Caption),
                                           QString::fromLatin1(spec.Hint));
        // Stores the button in the member the row names, e.g. bDiffRows for the third row.
        this->*spec.Field = button;
        layout->addWidget(button);
        // Kind is captured by value per button, so Different Rows always sends 3 whatever the loop
        // did later.
        connect(button, &QPushButton::clicked, this, [this, Kind = spec.Kind] { RequestExport(Kind); });
    }
    cbHTML = DCItemCheck(dpExport, QStringLiteral("cbHTML"), QStringLiteral("Save as HTML"),
                         QStringLiteral("By default export saved data in CSV format. Check to save in HTML form"));
    cbSidebySide = DCItemCheck(dpExport, QStringLiteral("cbSidebySide"), QStringLiteral("Side by Side"),
                               QStringLiteral("Exports the data using the side by side column layout\n"
                                              "Primarily for difference data."));
    cbFiltered = DCItemCheck(dpExport, QStringLiteral("cbFiltered"), QStringLiteral("Only Checked"),
                             QStringLiteral("Only export checked data rows rows"));
    for (QCheckBox* box : {cbHTML, cbSidebySide, cbFiltered}) {
        layout->addWidget(box);
    }
    dpExport->adjustSize();
}

void TfDCItem::ClosePanel(TZarvoDropPanel* Panel)
{
    // Only a panel that is dropped down has a pop-up to close; otherwise this does nothing.
    if (Panel->DropDownPanel) {
        Panel->DropDownPanel->ClosePop(false, false);
    }
}

void TfDCItem::PrintReport(bool Details)
{
    ClosePanel(dpPrint);
    // The panel is closed even when no report can be built.
    if (!CurPMItem || !RunReport) {
        return;
    }
    // Set before RunReport runs, so it stays set even when no report results.
    CurPMItem->ScriptDisplay = ProjectListEnums::sdAlways;
    if (RunReport(Details)) {
        // Sent only when RunReport answered true, carrying kDCItemReportTab and the item's ID.
        TMessage open = MakeMessage(WM_OPEN_REPORT_TAB, kDCItemReportTab, CurPMItem->ID);
        BroadcastMessage(open, false);
    }
}

void TfDCItem::RequestExport(int Kind)
{
    ClosePanel(dpExport);
    if (!CurPMItem) {
        return;
    }
    if (Kind == 4) {
        // The pop-up is gone before the dialog dims the tab behind it.
        QCoreApplication::processEvents();
    }
    // E.g. All Not Equal Rows broadcasts WM_EXPORT_DATA with 5 and CurPMItem->ID.
    TMessage request = MakeMessage(WM_EXPORT_DATA, Kind, CurPMItem->ID);
    BroadcastMessage(request, false);
}

void TfDCItem::LoadAlerts(const TBaseList* DCResults)
{
    if (!DCResults) {
        return;
    }
    // Made on the first call with results; until then GroupErrors() answers nullptr.
    if (!FGroupErrors) {
        FGroupErrors = std::make_unique<TAlertList>();
    }
    // Each call replaces the previous alerts rather than adding to them.
    FGroupErrors->Clear();
    // Matches a literal backslash followed by n (or N), which becomes CRLF: the text a\nb turns
    // into two lines.
    static const QRegularExpression lineBreak(QStringLiteral("\\\\n"), QRegularExpression::CaseInsensitiveOption);
    for (int i = 0; i < DCResults->Count(); ++i) {
        const auto* result = DCResults->ItemAs<TDC_Result>(i);
        // A null item or a null error list adds no alert for that result.
        const TStringList* errors = result ? result->ConvertError() : nullptr;
        for (int line = 0; errors && line < errors->Count(); ++line) {
            TAlertListItem* alert = FGroupErrors->Add();
            alert->Header = QStringLiteral("Conversion Error");
            alert->Msg = QString(errors->Strings(line)).replace(lineBreak, QStringLiteral("\r\n"));
            alert->AlertType = esNone;
        }
    }
}

void TfDCItem::DoResize(const QRect& NewRect)
{
    // Only the width follows NewRect; the widget keeps its own height.
    resize(NewRect.width(), height());
}
