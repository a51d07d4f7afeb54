// The data compare tab's reports: the report writer of the target's server
// type, the summary and the detailed report, and the On Completion step
// that makes one of them.

#include "ui/data/data_compare.h"

#include "model/base_schema.h"
#include "project/dc_project.h"
#include "project/oncompletion.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "ui/data/base_print.h"

#include <QGuiApplication>

namespace {

constexpr int DCReportsSummaryPrintType = 8;
constexpr int DCReportsDetailPrintType = 9;
constexpr int DCReportsOpenReportTab = 9;

class TDCReportsBusyCursor {
public:
    TDCReportsBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TDCReportsBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    TDCReportsBusyCursor(const TDCReportsBusyCursor&) = delete;
    TDCReportsBusyCursor& operator=(const TDCReportsBusyCursor&) = delete;
};

} // namespace

void TfDataCompare::MakePrintWriter()
{
    FPrint.reset();
    const TBaseSchema* target = Project ? Project->TargetDataSchema() : nullptr;
    if (!target || !MakePrint) {
        return;
    }
    try {
        FPrint = MakePrint(target->SchemaType());
    } catch (const std::exception&) {
        // Without a writer the report requests do nothing.
        FPrint.reset();
    }
}

bool TfDataCompare::PrintDataCompareSummary()
{
    if (!CurPMItem || !FPrint || FPending || AppClosing.load() || FDestroying) {
        return false;
    }
    FPrint->Load(CurPMItem);
    CurPMItem->PrintType = DCReportsSummaryPrintType;
    return FPrint->PrintDataCompareSummary();
}

bool TfDataCompare::PrintDataCompare()
{
    if (!CurPMItem || !FPrint || FPending || AppClosing.load() || FDestroying) {
        return false;
    }
    FPrint->FAsOnCompEvent = IsOnCompletion;
    FPrint->Load(CurPMItem);
    CurPMItem->PrintType = DCReportsDetailPrintType;
    if (!FPrintDimmer) {
        FPrintDimmer = new TfDimmer(this);
        FPrintDimmer->AnimateStart = false;
    }
    FPrintDimmer->ShowWait(pResults, true, PM, true, QStringLiteral("Waiting for Data Print Results..."));
    bool printed = false;
    try {
        const TDCReportsBusyCursor busy;
        printed = FPrint->PrintDataCompare();
    } catch (const std::exception&) {
        printed = false;
    }
    ReportThreadDone();
    return printed;
}

void TfDataCompare::ReportThreadDone()
{
    if (FPrint) {
        FPrint->FAsOnCompEvent = false;
    }
    // Only the report's own dimmer: the wait for results keeps its own.
    if (FPrintDimmer) {
        FPrintDimmer->CloseDimmer();
        FPrintDimmer = nullptr;
    }
}

void TfDataCompare::PrintData()
{
    if (FPrint) {
        if (const TCompleteItem* step = CurPMItem->NextOnCom()) {
            IsOnCompletion = true;
            bool printed = false;
            if (step->PrintAction == paData) {
                printed = PrintDataCompareSummary();
            } else if (step->PrintAction == paDataDetail) {
                printed = PrintDataCompare();
            }
            IsOnCompletion = false;
            if (printed && !step->HideTab) {
                TMessage open = MakeMessage(WM_OPEN_REPORT_TAB, DCReportsOpenReportTab, CurPMItem->ID);
                BroadcastMessage(open, false);
            }
        }
    }
    // The run goes on whether or not a report was made.
    PostToProjectManager(MakeMessage(WM_NEXT_ON_COMPLETION, 0, CurPMItem->ID));
}
