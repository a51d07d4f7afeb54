/*
 * Writes the compare form's outputs to disk: schema snapshots as XML, the compare log as text, and
 * summary lines added to the on-completion run log. Save paths either take a file name from the
 * caller or ask for one. They use AskSaveFileName when it is set and otherwise a Qt save dialog
 * built from a "Name|*.ext" filter. A snapshot is written by a temporary TFileSchema that borrows
 * the live schema through a scoped helper and gives it back on exit, while a scoped busy cursor
 * covers the save. The log writers check the project's TOnCompletion flags and write through
 * OpenLogFile and WriteLogLine.
 */
#include "ui/schema/schema_compare_form.h"

#include "core/completion_log.h"
#include "core/string_list.h"
#include "model/alert_list.h"
#include "model/schema.h"
#include "project/compare_results.h"
#include "project/connection.h"
#include "project/file_schema.h"
#include "project/oncompletion.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/snapshot_naming.h"
#include "ui/controls/clear_panel.h"

#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>
#include <QToolButton>

namespace {

// How long the snapshot result note stays up, passed to ShowNote.
constexpr int kSchemaOutputsSnapshotNoteTime = 8000;

// "Name|*.ext" as a file dialog filter, and its extension.
QString SchemaOutputsDialogFilter(const QString& Filter)
{
    // Example: "XML|*.xml" becomes "XML (*.xml)". Text that does not split into exactly two parts
    // is passed through unchanged.
    const QStringList parts = Filter.split(QLatin1Char('|'));
    return parts.size() == 2 ? QStringLiteral("%1 (%2)").arg(parts[0], parts[1]) : Filter;
}

QString SchemaOutputsFilterSuffix(const QString& Filter)
{
    // Example: "XML|*.xml" gives "xml". With no dot the suffix is empty, so the dialog adds no
    // default extension.
    const qsizetype dot = Filter.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : Filter.mid(dot + 1);
}

// Each dialog is made for its one question, so no filter or default
// extension carries over from one save to the next.
QString SchemaOutputsAskFile(QWidget* Parent, const QString& Title, const QString& Filter, const QString& Proposed)
{
    QFileDialog dialog(Parent, Title, Proposed, SchemaOutputsDialogFilter(Filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(SchemaOutputsFilterSuffix(Filter));
    // A cancelled dialog returns an empty string, which every caller here treats as a reason not
    // to save.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

// Appends Lines to the on-completion run log; failures are skipped.
void SchemaOutputsWriteLog(TOnCompletion& List, bool Append, const QStringList& Lines)
{
    // If the log cannot be opened, nothing is written and the caller is not told.
    if (!OpenLogFile(List.GetLogFilename(), Append, Append)) {
        return;
    }
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        // The second argument is true only for the last line. A failed write stops the remaining
        // lines.
        if (!WriteLogLine(Lines[i], i + 1 == Lines.size())) {
            return;
        }
    }
}

int SchemaOutputsAlertCount(const TSchema* Schema)
{
    // A null schema, or one without an alert list, counts as zero alerts.
    return Schema && Schema->SchemaAlerts() ? Schema->SchemaAlerts()->Count() : 0;
}

// Lends a schema to a snapshot object for one save, and takes it back
// whatever happens.
class TSchemaOutputsLentSchema {
public:
    TSchemaOutputsLentSchema(TFileSchema& Snapshot, TSchema* Schema)
        : FSnapshot(Snapshot)
    {
        // SetSchema points the snapshot at the live schema, so the save writes that schema's
        // content.
        FSnapshot.SetSchema(Schema);
    }
    // The pointer handed back by ReleaseSchema is let go with release() rather than destroyed, so
    // the project keeps its schema.
    ~TSchemaOutputsLentSchema() { (void)FSnapshot.ReleaseSchema().release(); }
    // Copying is removed so the schema is handed back exactly once.
    TSchemaOutputsLentSchema(const TSchemaOutputsLentSchema&) = delete;
    TSchemaOutputsLentSchema& operator=(const TSchemaOutputsLentSchema&) = delete;

private:
    TFileSchema& FSnapshot;
};

// Shows a wait cursor for its lifetime and restores the previous cursor when it leaves scope,
// exceptions included.
class TSchemaOutputsBusyCursor {
public:
    TSchemaOutputsBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TSchemaOutputsBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    TSchemaOutputsBusyCursor(const TSchemaOutputsBusyCursor&) = delete;
    TSchemaOutputsBusyCursor& operator=(const TSchemaOutputsBusyCursor&) = delete;
};

} // namespace

void TfSchemaCompare::LogFailedReport()
{
    TOnCompletion* list = Project ? Project->OnCompletion() : nullptr;
    if (!list) {
        return;
    }
    // Each failed report raises FLastErrorCount, even when no log line is written.
    ++list->FLastErrorCount;
    // The line is appended when the list's log is active or the item asks for its default log.
    if (list->ActiveLog || CurPMItem->DoDefaultLog) {
        SchemaOutputsWriteLog(*list, true, {QStringLiteral("Report failed: %1").arg(ReportError())});
    }
}

bool TfSchemaCompare::SaveSnapshot(bool TargetSide, const QString& FileName, bool Notify)
{
    // TargetSide picks the target schema, otherwise the source. Without a project or schema,
    // nothing is saved.
    TSchema* schema = Project ? (TargetSide ? Project->TargetSchema() : Project->SourceSchema()) : nullptr;
    if (Blocked() || FClosed || !schema) {
        return false;
    }
    QString fileName = FileName;
    // An empty FileName means the user is asked, with a name proposed from the server and
    // database. Cancelling returns false.
    if (fileName.isEmpty()) {
        const QString proposed = ProposedSnapshotName(schema->ServerName, schema->DatabaseName);
        fileName = AskSaveFileName ? AskSaveFileName(QStringLiteral("Save Snapshot"), QStringLiteral("XML|*.xml"), proposed)
                                   : SchemaOutputsAskFile(this, QStringLiteral("Save Snapshot"),
                                                          QStringLiteral("XML|*.xml"), proposed);
        if (fileName.isEmpty()) {
            return false;
        }
    }
    bool saved = false;
    {
        const TSchemaOutputsBusyCursor busy;
        TFileSchema snapshot(this);
        snapshot.ServerName = schema->ServerName;
        snapshot.DatabaseName = schema->DatabaseName;
        snapshot.LoadType = schema->SchemaType();
        snapshot.ServerVersion = schema->ServerVersion;
        const TBaseConnection* side = TargetSide ? Project->TargetConnection() : Project->SourceConnection();
        // The snapshot is marked filtered when that side's connection names any schemas to
        // include.
        snapshot.IsFiltered = side && !side->SchemaToIncludeNames().isEmpty();
        // Declared after snapshot, so it is destroyed first and takes the schema back before the
        // snapshot object goes away.
        const TSchemaOutputsLentSchema lent(snapshot, schema);
        try {
            saved = snapshot.Save(fileName);
        } catch (const std::exception&) {
            saved = false;
        }
    }
    // Quiet on-completion snapshots pass Notify as false and show no note.
    if (Notify) {
        ShowNote(this,
                 (saved ? QStringLiteral("Snapshot file %1 saved") : QStringLiteral("Snapshot file %1 failed to save"))
                     .arg(fileName),
                 QImage(), kSchemaOutputsSnapshotNoteTime);
    }
    return saved;
}

void TfSchemaCompare::GenerateLog()
{
    TOnCompletion* list = Project ? Project->OnCompletion() : nullptr;
    // Logging happens only when the item asks for its default log, or when the on-completion list
    // and its log are both active.
    if (Blocked() || FClosed || !CurPMItem || !list || !(CurPMItem->DoDefaultLog || (list->Active && list->ActiveLog))) {
        return;
    }
    // The count of non-equal objects is kept as the last compare error. For example, Total 50 and
    // TotalSame 42 store 8.
    list->FLastCompError = Total - TotalSame;
    // AppendLog is passed through to OpenLogFile. The leading empty string gives a blank separator
    // line before this run's lines.
    SchemaOutputsWriteLog(
        *list, list->AppendLog,
        {QString(), QStringLiteral("Schema Compare Project: %1 ").arg(Project->ProjectName()),
         QStringLiteral("Source: %1, Target: %2 ").arg(CurPMItem->Source, CurPMItem->Target),
         QStringLiteral("Compare Complete: Located %1 Objects, %2 Different and %3 Equal")
             .arg(Total)
             .arg(Total - TotalSame)
             .arg(TotalSame),
         QStringLiteral("Not found in Source Total: %1  Different Total: %2  Not found in Target Total: %3")
             .arg(TotalNIS)
             .arg(TotalDiff)
             .arg(TotalNIT),
         QStringLiteral("Total Source Alerts: %1  Total Target Alerts: %2 ")
             .arg(SchemaOutputsAlertCount(Project->SourceSchema()))
             .arg(SchemaOutputsAlertCount(Project->TargetSchema()))});
}

void TfSchemaCompare::GenerateNoScriptLog()
{
    TOnCompletion* list = Project ? Project->OnCompletion() : nullptr;
    // Unlike GenerateLog, this always needs the list's log active, plus either the item's default
    // log or an active list.
    if (Blocked() || FClosed || !CurPMItem || !list || !list->ActiveLog ||
        !(CurPMItem->DoDefaultLog || list->Active)) {
        return;
    }
    // Appended: the compare log of this run is already in the file.
    SchemaOutputsWriteLog(*list, true,
                          {QString(),
                           QStringLiteral("Compare Complete: Located %1 Objects, 0 Different and %2 Equal")
                               .arg(Total)
                               .arg(TotalSame),
                           QStringLiteral("Schema Compare Project: %1 has nothing to script").arg(Project->ProjectName())});
}

void TfSchemaCompare::SaveCompareLog()
{
    const TCompareResults* results = Project ? Project->CompareResults() : nullptr;
    // Without a project, compare results or log lines, no dialog is shown.
    const TStringList* lines = results ? results->LogFile() : nullptr;
    if (!lines) {
        return;
    }
    const QString fileName =
        AskSaveFileName ? AskSaveFileName(QStringLiteral("Save Compare Log"), QStringLiteral("Txt|*.txt"), {})
                        : SchemaOutputsAskFile(this, QStringLiteral("Save Compare Log"), QStringLiteral("Txt|*.txt"), {});
    if (fileName.isEmpty()) {
        return;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        return;
    }
    QTextStream out(&file);
    for (int i = 0; i < lines->Count(); ++i) {
        out << lines->Strings(i) << '\n';
    }
    out.flush();
    (void)file.commit();
}
