// What the schema view writes: snapshots, reports, the run log and the
// on-completion steps that make them.

#include "ui/schema/schema_view.h"

#include "core/completion_log.h"
#include "model/base_object.h"
#include "model/base_schema.h"
#include "project/connection.h"
#include "project/file_schema.h"
#include "project/oncompletion.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/snapshot_naming.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"
#include "ui/data/base_print.h"
#include "ui/schema/schema_details.h"
#include "ui/schema/schema_tree.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>

#include <exception>

namespace {

// Note lifetimes in milliseconds: the snapshot result stays 8 seconds and the report hints stay
// 10.
constexpr int kViewOutputsSnapshotNoteMs = 8000;
constexpr int kViewOutputsNoteMs = 10000;
// The report kinds the item tells the report tab.
constexpr int kViewOutputsTreeReport = 6;
constexpr int kViewOutputsItemReport = 7;
// The report tab message's first parameter.
constexpr int kViewOutputsReportTab = 1;
// These are other values for that same parameter: 7 when a single object was printed, 9 for a tree
// report made by an on-completion step.
constexpr int kViewOutputsObjectTab = 7;
constexpr int kViewOutputsOnCompTab = 9;
// Indexes into ImgMgr's PNGList24 for the saved and failed snapshot note icons.
constexpr int kViewOutputsSavedImage = 35;
constexpr int kViewOutputsFailedImage = 6;

// Lends the view's schema to a snapshot object for one save and takes it
// back whatever happens: the schema stays the project's.
class TViewOutputsLentSchema {
public:
    TViewOutputsLentSchema(TFileSchema& Snapshot, TSchema* Schema)
        : FSnapshot(Snapshot)
    {
        FSnapshot.SetSchema(Schema);
    }
    // ReleaseSchema hands the schema back as a unique_ptr, and release() drops it without deleting
    // it, so the project's schema outlives the snapshot. Because this runs in the destructor, it
    // also happens when Save throws.
    ~TViewOutputsLentSchema() { (void)FSnapshot.ReleaseSchema().release(); }
    TViewOutputsLentSchema(const TViewOutputsLentSchema&) = delete;
    TViewOutputsLentSchema& operator=(const TViewOutputsLentSchema&) = delete;

private:
    TFileSchema& FSnapshot;
};

QImage ViewOutputsImage(int Index)
{
    return ImgMgr().PNGList24()->Image(Index);
}

} // namespace

// Proposes a name from the run project's source server and database only once. After that,
// FSnapshotFileName keeps the last accepted path across clicks. AskSnapshotFileName, when set,
// replaces the save dialog, and an empty answer from either cancels.
void TfSchemaView::SnapshotClicked()
{
    const TBaseProject* run = CurPMItem ? CurPMItem->RunProject() : nullptr;
    if (Guarded() || !run || !run->SourceSchema()) {
        return;
    }
    // A second snapshot proposes the file chosen the first time.
    if (FSnapshotFileName.isEmpty()) {
        FSnapshotFileName = ProposedSnapshotName(run->SourceSchema()->ServerName, run->SourceSchema()->DatabaseName);
    }
    QString fileName;
    if (AskSnapshotFileName) {
        fileName = AskSnapshotFileName(FSnapshotFileName);
    } else {
        // With the default suffix, a name typed without an extension is saved as .xml.
        QFileDialog dialog(this, QStringLiteral("Save Snapshot"), FSnapshotFileName, QStringLiteral("XML (*.xml)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("xml"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            fileName = dialog.selectedFiles().constFirst();
        }
    }
    if (fileName.isEmpty()) {
        return;
    }
    // Remembered before saving, so the next click proposes this path even if the save fails.
    FSnapshotFileName = fileName;
    SaveSnapshot(fileName, true);
}

// Returns false without any note when guarded, when there is no schema, or when building or saving
// throws. A Save that merely returns false still shows the failure note when Notify is set.
bool TfSchemaView::SaveSnapshot(const QString& FileName, bool Notify)
{
    TBaseProject* run = CurPMItem ? CurPMItem->RunProject() : nullptr;
    TSchema* schema = run ? run->SourceSchema() : nullptr;
    if (Guarded() || !schema) {
        return false;
    }
    bool saved = false;
    try {
        TFileSchema snapshot(this);
        snapshot.ServerName = schema->ServerName;
        snapshot.DatabaseName = schema->DatabaseName;
        // The file's family is the schema's: a snapshot or folder source
        // has its own connection kind.
        snapshot.LoadType = schema->SchemaType();
        const TBaseConnection* source = run->SourceConnection();
        // Marked filtered only when the source connection names schemas to include. No connection
        // counts as unfiltered.
        snapshot.IsFiltered = source && !source->SchemaToIncludeNames().isEmpty();
        snapshot.ServerVersion = schema->ServerVersion;
        // Declared after the snapshot, so it is destroyed first and takes the schema back before
        // the snapshot itself goes away.
        const TViewOutputsLentSchema lent(snapshot, schema);
        saved = snapshot.Save(FileName);
    } catch (const std::exception&) {
        return false;
    }
    if (Notify) {
        ShowNote(this,
                 (saved ? QStringLiteral("Snapshot file %1 saved") : QStringLiteral("Snapshot file %1 failed to save"))
                     .arg(FileName),
                 ViewOutputsImage(saved ? kViewOutputsSavedImage : kViewOutputsFailedImage), kViewOutputsSnapshotNoteMs);
    }
    return saved;
}

// Returns null when ReportMaker is unset or makes nothing. With no Schema the family falls back to
// ltSQLServer. The details pane's script manager is handed to the report when there is one.
std::unique_ptr<TBasePrint> TfSchemaView::MakeReport()
{
    // By the schema's server family, so that a snapshot, backup or folder
    // source gets its family's report as a live database does.
    const TLoadType family = Schema ? Schema->SchemaType() : ltSQLServer;
    std::unique_ptr<TBasePrint> report = ReportMaker ? ReportMaker(family) : nullptr;
    if (report) {
        report->SetScriptManagers(ASchemaDetails ? ASchemaDetails->ScriptManager() : nullptr, nullptr);
    }
    return report;
}

// Fails when no report can be made or Load rejects the current item. PrintType is set on the item
// only after a successful load, so it records which report kind was built.
bool TfSchemaView::PrintSchemaTree(bool AsOnComp)
{
    if (Guarded()) {
        return false;
    }
    std::unique_ptr<TBasePrint> report = MakeReport();
    if (!report || !report->Load(CurPMItem)) {
        return false;
    }
    report->FAsOnCompEvent = AsOnComp;
    CurPMItem->PrintType = kViewOutputsTreeReport;
    return report->PrintSchemaTree(false, nullptr);
}

// Needs a focused node that maps to a schema object; otherwise it shows a hint note and builds
// nothing. The object is passed so the report covers only it.
bool TfSchemaView::PrintSchemaItem()
{
    if (Guarded() || !ASchemaTree) {
        return false;
    }
    const QModelIndex focused = ASchemaTree->FocusedNode();
    if (!focused.isValid()) {
        ShowNote(this, QStringLiteral("Select an object from the Schema tree"), QImage(), kViewOutputsNoteMs);
        return false;
    }
    TBaseObject* object = ASchemaTree->GetSchemaObject(focused);
    if (!object) {
        ShowNote(this, QStringLiteral("Cannot print this object"), QImage(), kViewOutputsNoteMs);
        return false;
    }
    std::unique_ptr<TBasePrint> report = MakeReport();
    if (!report || !report->Load(CurPMItem)) {
        return false;
    }
    CurPMItem->PrintType = kViewOutputsItemReport;
    return report->PrintSchemaTree(false, object);
}

void TfSchemaView::PrintClicked(bool CurrentObject)
{
    if (Guarded()) {
        return;
    }
    bool built = false;
    {
        // The wait cursor covers only the report build and is restored before the tab message is
        // posted.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        built = CurrentObject ? PrintSchemaItem() : PrintSchemaTree(false);
        QGuiApplication::restoreOverrideCursor();
    }
    if (built) {
        // Only a built report opens a tab: the object tab for a single object, the report tab for
        // the whole tree.
        PostToAllForms(
            MakeMessage(WM_OPEN_REPORT_TAB, CurrentObject ? kViewOutputsObjectTab : kViewOutputsReportTab, CurPMItem->ID));
    }
}

// Opens the on-completion log file with Append for both open flags. It then writes the lines in
// order, passing true only with the last one, and stops at the first line that fails to write.
void TfSchemaView::WriteOnCompLog(const QStringList& Lines, bool Append)
{
    TOnCompletion* list = Project ? Project->OnCompletion() : nullptr;
    if (!list || !OpenLogFile(list->GetLogFilename(), Append, Append)) {
        return;
    }
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        if (!WriteLogLine(Lines[i], i + 1 == Lines.size())) {
            return;
        }
    }
}

// While FPending is set, the message is ignored entirely, including the post of the next step.
// Otherwise it takes the item's next step. The report tab opens only when the tree report was
// built and the step does not hide it.
void TfSchemaView::OnCompPrintMsg()
{
    if (FPending) {
        return;
    }
    if (const TCompleteItem* step = CurPMItem->NextOnCom()) {
        if (PrintSchemaTree(true) && !step->HideTab) {
            PostToAllForms(MakeMessage(WM_OPEN_REPORT_TAB, kViewOutputsOnCompTab, CurPMItem->ID));
        }
    }
    // The next step runs whatever became of this one.
    PostToProjectManager(MakeMessage(WM_NEXT_ON_COMPLETION, 0, CurPMItem->ID));
}

void TfSchemaView::OnCompSnapshotMsg()
{
    if (FPending) {
        return;
    }
    if (TCompleteItem* step = CurPMItem->NextOnCom()) {
        const TOnCompletion* list = Project ? Project->OnCompletion() : nullptr;
        const bool writesLog = list && list->ActiveLog;
        const QString fileName = OnCompletionSnapshotFileName(*step);
        // The file name goes into the log lines wrapped in double quotes.
        const QString quoted = QStringLiteral("\"%1\"").arg(fileName);
        // An empty name or a folder that does not exist gets a warning line, but only while the
        // on-completion log is active.
        if (writesLog && (fileName.isEmpty() || !QFileInfo(fileName).absoluteDir().exists())) {
            WriteOnCompLog({QStringLiteral("Cannot create Snapshot at this location ") + quoted}, true);
        }
        // Tried in any case: the log line is a warning, the save decides.
        const bool saved = SaveSnapshot(fileName, false);
        // Records the name that was tried, whether or not the save succeeded.
        step->FActualFileName = fileName;
        if (writesLog) {
            const QString line = saved ? QStringLiteral("Snapshot created for %1 to ")
                                       : QStringLiteral("Could not create snapshot for %1 to ");
            WriteOnCompLog({line.arg(CurPMItem->Source) + quoted}, true);
        }
    }
    // Posted even when there was no step to take, so the project manager always moves on.
    PostToProjectManager(MakeMessage(WM_NEXT_ON_COMPLETION, 0, CurPMItem->ID));
}

// Writes a header of a blank line, the project name and the source. It runs only when the item
// asks for the default log, or when on-completion and its log are both active. AppendLog chooses
// between appending and starting the file anew.
void TfSchemaView::GenerateLog()
{
    const TOnCompletion* list = Project ? Project->OnCompletion() : nullptr;
    if (Guarded() || !list || !(CurPMItem->DoDefaultLog || (list->Active && list->ActiveLog))) {
        return;
    }
    WriteOnCompLog({QString(), QStringLiteral("Schema View Project: %1 ").arg(Project->ProjectName()),
                    QStringLiteral("Source: %1").arg(CurPMItem->Source)},
                   list->AppendLog);
}
