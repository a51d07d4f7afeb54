// Running the data editor's text on the source or the target database:
// whole (ExecQuery) or one batch at a time (StepQuery).
#include "ui/schema/details_data_browser.h"

#include "project/connection.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "sqltext/script_exec.h"
#include "ui/controls/sql_editor.h"
#include "ui/data/data_rows.h"
#include "ui/schema/details_step_data.h"
#include "ui/schema/schema_details.h"

#include <QSplitter>
#include <QTextEdit>

#include <algorithm>

namespace {

// The characters of a batch named in the message box.
constexpr int StepBatchNameChars = 25;
// The data editor's height while a script runs batch by batch.
constexpr int StepEditorHeight = 10;

// Picks the splitter's language from the connection. MySQL and Oracle connections map to their own
// languages; every other connection type splits as SQL Server.
TLoadType DialectOf(const TBaseConnection& Connection)
{
    switch (Connection.ConnectType()) {
    case TConnectType::ctMySQL: return ltMySQL;
    case TConnectType::ctOracle: return ltOracle;
    default: return ltSQLServer;
    }
}

} // namespace

TBaseConnection* TDetailsDataBrowser::ExecConnection(bool UseTarget, QString& ErrorMsg) const
{
    TProjectListItem* item = Pane.CurPMItem;
    // The run project is preferred over the edit project.
    TBaseProject* project = item ? (item->RunProject() ? item->RunProject() : item->EditProject()) : nullptr;
    if (!project) {
        ErrorMsg = QStringLiteral("No Project defined - this is an internal error and may indicate corrupted process");
        return nullptr;
    }
    auto* compare = dynamic_cast<TSchemaCompareProject*>(project);
    // The target connection is used only when UseTarget is set and the project is a schema-compare
    // project; in every other case the source connection is used.
    TBaseConnection* connection = UseTarget && compare ? compare->TargetConnection() : project->SourceConnection();
    if (!connection) {
        ErrorMsg = QStringLiteral("Internal error, connection to server incorrectly defined");
    }
    return connection;
}

void TDetailsDataBrowser::ExecQuery(bool UseTarget)
{
    // A blank script runs nothing and leaves the results as they are.
    const QString script = Pane.DataSQL->text();
    if (script.trimmed().isEmpty()) {
        return;
    }
    ShowResultsPanel(false);
    // Editor and grid share the height: a height of 401 gives 200 and 201. The grid keeps at least
    // 1 pixel.
    const int half = Pane.pData->height() / 2;
    Pane.Split->setSizes({half, std::max(Pane.pData->height() - half, 1)});
    Pane.DataSQL->setCursorPosition(0, 0);
    EmptyGrid();
    // The data set is made before the connection is looked up, so that a connection error has a
    // data set to show in.
    TDataRows* rows = NewActiveDataRows(nullptr, true);
    QString error;
    TBaseConnection* connection = ExecConnection(UseTarget, error);
    if (!connection) {
        SetErrorMsg(rows, error);
        KeepIfStarted(rows);
        return;
    }
    // Earlier messages are cleared only when the script actually runs.
    Pane.mMsg->clear();
    rows->ExecQuery(script, connection);
    KeepIfStarted(rows);
}

QStringList TDetailsDataBrowser::ScriptBatches(const QString& Script, const TBaseConnection& Connection) const
{
    QStringList batches;
    TScriptExec2 splitter;
    splitter.SetLang(DialectOf(Connection));
    splitter.OnRunScript = [&batches](TScriptExec2*, const QString& Batch, bool, bool&, int, QString&) {
        batches.append(Batch);
    };
    splitter.OnPrint = [&batches](TScriptExec2*, const QString& Statement, bool, bool&, int) {
        batches.append(Statement);
    };
    splitter.Load(Script);
    splitter.ProcessScript();
    splitter.Finish();
    return batches;
}

void TDetailsDataBrowser::StepQuery(TStepData* StepInfo, bool UseTarget)
{
    const QString script = Pane.DataSQL->text();
    if (!StepInfo || script.trimmed().isEmpty()) {
        return;
    }
    // The first call, with ReadNext false, connects and splits the script. The same call then runs
    // the first batch, and each later call runs one more.
    if (!StepInfo->ReadNext) {
        ShowResultsPanel(false);
        // The editor shrinks to 10 pixels so the results take the rest of the height.
        Pane.Split->setSizes({StepEditorHeight, std::max(Pane.pData->height() - StepEditorHeight, 1)});
        EmptyGrid();
        QString error;
        StepInfo->AConnection = ExecConnection(UseTarget, error);
        if (!StepInfo->AConnection) {
            // ReadNext stays false, so the next call looks the connection up again.
            TDataRows* rows = NewActiveDataRows(nullptr, false);
            SetErrorMsg(rows, error);
            KeepIfStarted(rows);
            return;
        }
        // Cut where the server's dialect cuts a script: never inside a
        // comment, a string or a name.
        try {
            StepInfo->Batches = ScriptBatches(script, *StepInfo->AConnection);
        } catch (const EScriptExecError& failure) {
            TDataRows* rows = NewActiveDataRows(nullptr, false);
            SetErrorMsg(rows, QString::fromUtf8(failure.what()));
            KeepIfStarted(rows);
            // AtEOQ is set; ReadNext stays false, so the next call splits the script again.
            StepInfo->AtEOQ = true;
            return;
        }
        StepInfo->StartLine = 1;
        // A script with no batches is at its end at once and runs nothing.
        StepInfo->AtEOQ = StepInfo->Batches.isEmpty();
        StepInfo->ReadNext = true;
    }
    if (!StepInfo->AtEOQ && StepInfo->AConnection) {
        // StartLine is the 1-based number of the next batch. With three batches, calls run batches
        // 1, 2 and 3. The third call moves StartLine to 4, which is past the end, so AtEOQ is set
        // and StartLine goes back to 1.
        const QString batch = StepInfo->Batches.value(StepInfo->StartLine - 1);
        ++StepInfo->StartLine;
        if (StepInfo->StartLine > StepInfo->Batches.size()) {
            StepInfo->AtEOQ = true;
            StepInfo->StartLine = 1;
        }
        // The message names the batch by its first 25 characters after trimming, followed by
        // "...".
        AppendMessage(batch.trimmed().left(StepBatchNameChars) + QStringLiteral("..."));
        StepInfo->Active = true;
        // Each batch is a data set of its own, so that its messages show.
        TDataRows* rows = NewActiveDataRows(nullptr, false);
        rows->ExecQuery(batch, StepInfo->AConnection);
        KeepIfStarted(rows);
    }
    // The step callback runs after every call that gets this far, including one that found the
    // script already at its end.
    if (StepInfo->OnStep) {
        StepInfo->OnStep(&Pane, false, 0);
    }
}
