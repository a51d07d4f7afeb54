// The Print panel of the compare helper window: the six report buttons and
// their options.

#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/schema/compare_item.h"
#include "ui/schema/compare_results_model.h"
#include "ui/schema/compare_rows.h"
#include "ui/schema/schema_compare_form.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <iterator>

namespace {

// The report tab message's WParam: 7 for the current object's report.
constexpr int kPrintPanelReportTab = 1;
constexpr int kPrintPanelObjectTab = 7;
// Passed to ShowNote as the display time of the error note that a failed Compare Details report
// raises.
constexpr int kPrintPanelErrorNoteTime = 10000;

// One report button: the report its click runs, its object name and caption, the tooltip taken
// from Hint (empty for the two summary buttons), and a What's This text made of TipHeader, a blank
// line and Tip.
struct TPrintPanelButton {
    TCompareReport Report;
    const char* Name;
    const char* Caption;
    const char* Hint;
    const char* TipHeader;
    const char* Tip;
};

// Buttons are laid out top to bottom in this order, and BuildPrintPanel stores the button made
// from row i through targets[i], so reordering this table needs the same reordering of that array.
constexpr TPrintPanelButton kPrintPanelButtons[] = {
    {TCompareReport::ExecSummary, "bExecSummary", "Exec Summary", "", "Executive Summary",
     "Display comparison results executive summary report.\nThis report only shows object types and differences found "
     "for each type"},
    {TCompareReport::CompareSummary, "bCompareSummary", "Compare Summary", "", "Compare Summary",
     "Display comparison results summary report.\nThis report only shows object names and differences."},
    {TCompareReport::CompareDetails, "bCompareDetails", "Compare Details", "Display compare results in detail",
     "Compare Details",
     "Display comparison results details report.\nThis report shows object names and script details and the various "
     "differences between source and target"},
    {TCompareReport::CurrentObject, "bCurrentObject", "Current Object", "Display current object compare results",
     "Compare Details for Current Object",
     "Display comparison results details report for the current object.\nThis report shows object name and script "
     "details for the currently selected objects."},
    {TCompareReport::SourceSchema, "bSourceSchema", "Source Schema", "Display compare summary", "Structure report",
     "Display structure report for the source schema"},
    {TCompareReport::TargetSchema, "bTargetSchema", "Target Schema", "Display compare summary", "Structure report",
     "Display structure report for the target schema"},
};

// A report over all rows takes a while: the cursor says so meanwhile.
class TPrintPanelBusyCursor {
public:
    // The override cursor is set only when Busy and restored only then, so each set is paired with
    // exactly one restore when the object leaves scope.
    explicit TPrintPanelBusyCursor(bool Busy)
        : FBusy(Busy)
    {
        if (FBusy) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    ~TPrintPanelBusyCursor()
    {
        if (FBusy) {
            QGuiApplication::restoreOverrideCursor();
        }
    }
    // Copying is barred so that two objects can never restore a single override.
    TPrintPanelBusyCursor(const TPrintPanelBusyCursor&) = delete;
    TPrintPanelBusyCursor& operator=(const TPrintPanelBusyCursor&) = delete;

private:
    bool FBusy;
};

// Makes an unchecked box owned by Parent through Qt parenting, findable by object name, with Tip
// as its What's This text.
QCheckBox* PrintPanelCheck(QWidget* Parent, const char* Name, const QString& Caption, const QString& Tip)
{
    auto* box = new QCheckBox(Caption, Parent);
    box->setObjectName(QString::fromLatin1(Name));
    box->setWhatsThis(Tip);
    return box;
}

} // namespace

// Must run before PrintReport can do anything: it fills the six button members and the two check
// boxes that PrintReport reads, and sets RunReport, without which PrintReport returns early.
void TfCompareItem::BuildPrintPanel()
{
    dpPrint = new TZarvoDropPanel(this);
    dpPrint->setObjectName(QStringLiteral("dpPrint"));
    dpPrint->setWindowTitle(QStringLiteral("Print Options"));
    // Hidden at first; PrintReport closes the popup that PopupOf finds for it before running a
    // report.
    dpPrint->setVisible(false);
    auto* layout = new QVBoxLayout(dpPrint);
    auto* caption = new QLabel(QStringLiteral("Print Options"), dpPrint);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);
    layout->addWidget(new QLabel(QStringLiteral("Print Selection"), dpPrint));
    QPushButton** targets[] = {&bExecSummary, &bCompareSummary, &bCompareDetails,
                             &bCurrentObject, &bSourceSchema, &bTargetSchema};
    for (std::size_t i = 0; i < std::size(kPrintPanelButtons); ++i) {
        const TPrintPanelButton& spec = kPrintPanelButtons[i];
        auto* button = new QPushButton(QString::fromLatin1(spec.Caption), dpPrint);
        button->setObjectName(QString::fromLatin1(spec.Name));
        button->setToolTip(QString::fromLatin1(spec.Hint));
        button->setWhatsThis(QString::fromLatin1(spec.TipHeader) + QStringLiteral("\n\n") +
                             QString::fromLatin1(spec.Tip));
        // The report is captured by value for each button, so each click runs the report of its
        // own table row rather than the last one the loop saw.
        connect(button, &QPushButton::clicked, this, [this, Report = spec.Report] { PrintReport(Report); });
        layout->addWidget(button);
        *targets[i] = button;
    }
    cbIgnoreFilters = PrintPanelCheck(
        dpPrint, "cbIgnoreFilters", QStringLiteral("Ignore Filters"),
        QStringLiteral("Ignore Active Compare Filters\n\nCompare Details Print uses the active filter to restrict the "
                       "objects to show in the report.\nCheck Ignore Filter to override and ignore any filtering."));
    cbOnlyChecked = PrintPanelCheck(
        dpPrint, "cbOnlyChecked", QStringLiteral("Only Checked"),
        QStringLiteral("Print only Checked Objects\n\nOnly report on objects that are checked. \nAny filters will be "
                       "applied first, if applicable, and then checked objects are reported."));
    layout->addWidget(cbIgnoreFilters);
    layout->addWidget(cbOnlyChecked);
    // Sizes the panel to its caption, buttons and boxes once all of them are added.
    dpPrint->adjustSize();

    // Maps each report to its SchemaCompare call: the summary and details reports pass nullptr,
    // Current Object passes the focused row's record, and the schema tree call takes false for
    // source and true for target. The result decides whether PrintReport opens the report tab.
    RunReport = [this](TCompareReport Report, const TResult* Node) {
        switch (Report) {
        case TCompareReport::ExecSummary: return SchemaCompare->PrintSchemaExecSummary();
        case TCompareReport::CompareSummary: return SchemaCompare->PrintSchemaCompareSummary(nullptr);
        case TCompareReport::CompareDetails: return SchemaCompare->PrintSchemaCompare(nullptr);
        case TCompareReport::CurrentObject: return SchemaCompare->PrintSchemaCompare(Node);
        case TCompareReport::SourceSchema: return SchemaCompare->PrintSchemaTree(false);
        case TCompareReport::TargetSchema: return SchemaCompare->PrintSchemaTree(true);
        }
        // Reached only for a value outside the six enumerators; it counts as a report not built.
        return false;
    };
}

// Runs one report from a button click: closes the popup, gathers the node and print options, runs
// RunReport under a busy cursor where needed, then either posts the open-tab message to every form
// or shows the error note.
void TfCompareItem::PrintReport(TCompareReport Report)
{
    // The popup is closed first, even when the report then cannot run.
    if (TDropDownPanel* popup = PopupOf(dpPrint)) {
        popup->ClosePop(false, false);
    }
    // No project item, or no RunReport because BuildPrintPanel has not run, means there is nothing
    // to report on.
    if (!CurPMItem || !RunReport) {
        return;
    }
    const TResult* node = nullptr;
    // Only Current Object needs the focused row; the other reports leave node null.
    if (Report == TCompareReport::CurrentObject) {
        const QModelIndex focused = SchemaCompare->Grid()->currentIndex();
        node = SchemaCompare->Model()->NodeRecord(focused);
        // A group row in a grouped style has no object of its own.
        if (!node) {
            return;
        }
    }
    // Set on the project item before the report runs, whether or not the report then succeeds.
    CurPMItem->ScriptDisplay = sdAlways;
    SchemaCompare->PrintOptions.IgnoreFilters = cbIgnoreFilters->isChecked();
    // The options hold the inverse of the check box: Only Checked on means IgnoreChecked false.
    SchemaCompare->PrintOptions.IgnoreChecked = !cbOnlyChecked->isChecked();
    bool built = false;
    {
        // Only the summary and details reports, which run over all rows, get the wait cursor; the
        // inner block ends it before the message is posted or the note shown.
        const TPrintPanelBusyCursor busy(Report == TCompareReport::CompareSummary ||
                                         Report == TCompareReport::CompareDetails);
        built = RunReport(Report, node);
    }
    if (built) {
        // Current Object asks for tab 7, every other report for tab 1, with the project item's ID
        // as the third argument of MakeMessage.
        const int tab = Report == TCompareReport::CurrentObject ? kPrintPanelObjectTab : kPrintPanelReportTab;
        PostToAllForms(MakeMessage(WM_OPEN_REPORT_TAB, tab, CurPMItem->ID));
    } else if (Report == TCompareReport::CompareDetails && !SchemaCompare->ReportError().isEmpty()) {
        ShowNote(SchemaCompare, SchemaCompare->ReportError(), QImage(), kPrintPanelErrorNoteTime);
    }
}
