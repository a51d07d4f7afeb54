// The row exports of one table pair and the export request of the data
// compare tab; the Print and Export buttons and their panels.

#include "ui/data/data_compare.h"

#include "core/sqlqrx_error.h"
#include "datacompare/dc_data.h"
#include "datacompare/dc_head_info.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/options/options.h"
#include "project/project_list_item.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "ui/controls/panel_buttons.h"
#include "ui/data/data_cmp.h"
#include "ui/data/data_cmp_model.h"
#include "ui/data/data_compare_model.h"
#include "ui/data/data_export_names.h"
#include "ui/data/dc_info_items.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QTreeView>

#include <array>
#include <vector>

namespace {

// What an export kind writes: the file's ending and the data kinds, the
// first into a new file, the others appended to it.
struct TDCExportKind {
    // A null Ending marks a type with no file export of its own.
    const char* Ending;
    std::vector<int> DataKinds;
};

const TDCExportKind* DCExportKindOf(int AType)
{
    static const std::array<TDCExportKind, 6> kinds = {{
        {"_All.csv", {0}},
        {"_InSrc.csv", {1}},
        {"_InTgt.csv", {2}},
        {"_Diff.csv", {3}},
        {nullptr, {}},
        {"_AllDiff.csv", {1, 3, 2}},
    }};
    // AType 4 and anything outside 0 to 5 give null, which WritePair treats as nothing to write.
    return AType >= 0 && AType < static_cast<int>(kinds.size()) && kinds[static_cast<size_t>(AType)].Ending
               ? &kinds[static_cast<size_t>(AType)]
               : nullptr;
}

// Rows of one side alone have nothing to set beside them.
bool DCExportSideBySideKind(int AType)
{
    // These are the types whose data kinds include 0 or 3; 1 and 2 export in the standard layout
    // even when side by side is asked for.
    return AType == 0 || AType == 3 || AType == 5;
}

QString DCExportWithDelimiter(const QString& Folder)
{
    // "/out" becomes "/out/" and "/out/" stays as it is.
    return Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

} // namespace

void TfDataCompare::BuildExportControls()
{
    FDCItem = new TfDCItem(this);
    bPrint = new TZarvoPanelButton(PM);
    bPrint->setObjectName(QStringLiteral("bPrint"));
    bPrint->setText(QStringLiteral("Print"));
    bPrint->SetDropDownPanel(FDCItem->dpPrint);
    bExport = new TZarvoPanelButton(PM);
    bExport->setObjectName(QStringLiteral("bExport"));
    bExport->setText(QStringLiteral("Export"));
    bExport->SetDropDownPanel(FDCItem->dpExport);
    PMCommands->addWidget(bPrint);
    PMCommands->addWidget(bExport);
    // Details picks the full report, otherwise the summary.
    FDCItem->RunReport = [this](bool Details) { return Details ? PrintDataCompare() : PrintDataCompareSummary(); };
    AskExportFolder = [this](const QString& StartFolder) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("SQL Zarvo Data Export"), StartFolder);
    };
}

bool TfDataCompare::HandleExportMessage(const TMessage& Message)
{
    if (Message.Msg != WM_EXPORT_DATA && Message.Msg != WM_BULK_EXPORT_ON_COMPLETION) {
        return false;
    }
    // Both messages count as handled even when ignored, because the item is another tab's or an
    // export is pending.
    if (IsOwnItem(Message.LParam) && !FPending) {
        if (Message.Msg == WM_EXPORT_DATA) {
            ExportRequest(static_cast<int>(Message.WParam));
        } else {
            BulkDataByOnComp();
        }
    }
    return true;
}

qint64 TfDataCompare::ExportData(const QModelIndex& Node, int AType, const QString& Location, int OutputStyle,
                                 bool WithAlert, bool OnlyChecked)
{
    return WritePair(Node, AType, Location, OutputStyle, WithAlert, OnlyChecked, false);
}

qint64 TfDataCompare::ExportDataSideBySide(const QModelIndex& Node, int AType, const QString& Location,
                                           int OutputStyle, bool WithAlert, bool OnlyChecked)
{
    return WritePair(Node, AType, Location, OutputStyle, WithAlert, OnlyChecked, DCExportSideBySideKind(AType));
}

bool TfDataCompare::ShowPairForExport(const QModelIndex& Node)
{
    const TDC_Result* result = CurrentResult(Node);
    if (result && (!FCD || FCD->CurrentResult() != result)) {
        DisplayCompare(Node);
    }
    // True only when the pair is now on display, since the headers below come from the shown
    // pair's model.
    return result && FCD && FCD->CurrentResult() == result;
}

qint64 TfDataCompare::WritePair(const QModelIndex& Node, int AType, const QString& Location, int OutputStyle,
                                bool WithAlert, bool OnlyChecked, bool SideBySide)
{
    const TDC_Result* result = CurrentResult(Node);
    const TDCExportKind* kind = DCExportKindOf(AType);
    if (FDestroying || FPending || AppClosing.load() || !result || !kind || !ShowPairForExport(Node)) {
        return 0;
    }
    THeadInfoList headers;
    if (SideBySide) {
        FCD->Model()->SideBySideHeaderList(headers);
    } else {
        FCD->Model()->StandardHeaderList(headers);
    }
    const TBaseDataExportOptions* options = Project->Options() ? Project->Options()->DataExportOptions() : nullptr;
    // A single export starts a set of names of its own; a bulk walk keeps
    // one for all its pairs.
    TDataExportNames ownNames;
    TDataExportNames& names = FBulkNames ? *FBulkNames : ownNames;
    // Location "/tmp" and AType 3 give "/tmp/" plus the pair's base name plus "_Diff.csv".
    QString fileName = DCExportWithDelimiter(Location) + names.BaseFor(*result) + QString::fromLatin1(kind->Ending);
    qint64 rows = 0;
    QString failure;
    try {
        TDC_Data data;
        if (!data.Open(result->Filename, true)) {
            throw ESqlqrxError(QStringLiteral("cannot open %1").arg(result->Filename));
        }
        // The first data kind creates the file and later ones append, so type 5 writes in-source,
        // different and in-target rows into one file.
        bool append = false;
        for (const int dataKind : kind->DataKinds) {
            rows += SideBySide ? data.ExportDataSideMode(fileName, dataKind, OutputStyle, &headers, options, append,
                                                         OnlyChecked)
                               : data.ExportData(fileName, dataKind, OutputStyle, &headers, options, append,
                                                 OnlyChecked);
            failure = data.ExportError();
            // Parts after a failed one would land in a file without its start.
            if (!failure.isEmpty()) {
                break;
            }
            append = true;
        }
    } catch (const ESqlqrxError& Error) {
        failure = Error.Message();
    }
    // This runs after both the normal and the thrown path, so the header list is released either
    // way.
    TDataCmpModel::ClearHeaderList(headers);
    if (WithAlert && OnNote) {
        // Rows written take precedence, so a failure after some rows still reports the rows saved.
        if (rows > 0) {
            OnNote(QStringLiteral("Export complete, saved %1 rows to %2").arg(rows).arg(fileName));
        } else if (!failure.isEmpty()) {
            OnNote(QStringLiteral("Export failed with %1").arg(failure));
        } else {
            OnNote(QStringLiteral("There were no rows found to export"));
        }
    }
    return rows;
}

void TfDataCompare::ExportRequest(int AType)
{
    // Type 4 has no single-pair file; it opens the bulk dialog instead.
    if (AType == 4) {
        OpenBulkDialog();
        return;
    }
    QModelIndex node = vtResults->currentIndex();
    if (!node.isValid()) {
        // With no current row, the first pair is exported.
        node = FModel->index(0, 0);
    }
    if (!node.isValid() || !ShowPairForExport(node)) {
        return;
    }
    TSystemSettings* settings = GlobalSystemSettings();
    // The folder dialog starts in the report folder only when the settings validate it.
    const QString start = settings && settings->ValidateReportFolder() ? settings->Reportfolder : QString();
    const QString folder = AskExportFolder ? AskExportFolder(start) : QString();
    if (folder.isEmpty()) {
        return;
    }
    // 2 is the HTML style when HTML is ticked, otherwise 1.
    const int style = FDCItem->cbHTML->isChecked() ? 2 : 1;
    const bool onlyChecked = FDCItem->cbFiltered->isChecked();
    if (FDCItem->cbSidebySide->isChecked()) {
        ExportDataSideBySide(node, AType, folder, style, true, onlyChecked);
    } else {
        ExportData(node, AType, folder, style, true, onlyChecked);
    }
    // The pair is shown again once the export is done.
    DisplayCompare(node);
}
