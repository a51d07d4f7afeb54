// The materialized-view steps of the Oracle loader: the views with their
// refresh settings and the logs of their master tables. Each takes its
// container or log table, which the table step loaded as an ordinary table,
// out of the schema's tables and owns it.

#include "load/oracle/ora_load.h"

#include "core/sqlqrx_error.h"
#include "load/db/db_error.h"
#include "load/db/db_query.h"
#include "load/oracle/ora_load_step.h"
#include "load/oracle/ora_physical_connect.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/stop_load_names.h"
#include "model/base_list.h"
#include "model/oracle/ora_name_quoting.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"
#include "model/oracle/ora_views.h"

#include <QDateTime>

#include <memory>

namespace {

// ViewField indexes the columns of MaterializedViewQueryLines by position, so its order must match
// the SELECT list exactly: mvSnapshotMethod, mvNext and mvStartWith are the three columns read
// from all_snapshots, and inserting a column in the query without inserting a member here shifts
// every later field.
enum ViewField {
    mvOwner, mvName, mvContainer, mvQuery, mvUpdatable, mvRewriteEnabled, mvRefreshMode, mvRefreshMethod,
    mvBuildMode, mvUseNoIndex, mvCompileState, mvMasterRollback, mvMasterLink, mvSnapshotMethod, mvNext,
    mvStartWith
};

// LogField follows the SELECT list of MaterializedViewLogQueryLines by position; older servers
// select nulls under the same aliases, so the thirteen positions hold for every version.
enum LogField {
    mlOwner, mlMaster, mlLogTable, mlRowIds, mlPrimaryKey, mlObjectId, mlSequence, mlIncludeNewValues,
    mlCommitScn, mlFilterColumns, mlPurgeAsynchronous, mlPurgeStart, mlPurgeInterval
};

// Both steps of this file pass this total to TOraStepRows, the log step as well as the view step.
constexpr int ViewTotal = 500;

// Dates are written in one fixed form, whatever the machine's locale, so
// that two loads of the same view compare equal on any machine.
const QString DateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The date of a field in the fixed form; empty for NULL and for a value
// that is no date.
QString DateText(const DbField& Field)
{
    // A NULL field never reaches AsDateTime, so only a value that is present but not a date goes
    // through the catch below.
    if (Field.IsNull())
        return QString();
    try {
        // For example, a start date of 5 March at 14:07:09 is written as yyyy-MM-dd HH:mm:ss with
        // zero padding, whatever the locale.
        return Field.AsDateTime().toString(DateFormat);
    } catch (const EDbError&) {
        // Not a date: the value is left out rather than guessed at.
        return QString();
    }
}

// Drops every trailing character whose code is at most the space, which covers blanks, tabs, line
// breaks and other controls. For example, "select 1 from dual\r\n  " becomes "select 1 from dual",
// so the ';' the view step appends follows the last visible character.
QString TrimRightControls(QString Text)
{
    qsizetype Length = Text.size();
    while (Length > 0 && Text.at(Length - 1).unicode() <= u' ')
        --Length;
    Text.truncate(Length);
    return Text;
}

// Takes the table Owner.Name (stored forms) out of the schema's tables,
// list and name index alike, so that no later look-up of a table meets it;
// nullptr when it is not loaded.
std::unique_ptr<TBaseTable> TakeTable(TBaseList& Tables, const QString& Owner, const QString& Name)
{
    // The dictionary key is the stored owner, a dot, then the stored name. The dynamic_cast yields
    // nullptr for an entry that is not a TOracleTable, and that entry stays in the list.
    auto* Table = dynamic_cast<TOracleTable*>(Tables.GetDict(Owner + u'.' + Name));
    if (!Table)
        return nullptr;
    // A table that is found by key but absent from the list gives -1, and then nothing is removed.
    const int Index = Tables.IndexOf(Table);
    if (Index < 0)
        return nullptr;
    // Extract hands over ownership, so the schema's list no longer deletes the table.
    std::unique_ptr<TPersistent> Taken = Tables.Extract(Index);
    // The static_cast is sound because the pointer was already checked to be a TOracleTable by the
    // dynamic_cast above.
    return std::unique_ptr<TBaseTable>(static_cast<TOracleTable*>(Taken.release()));
}

void ReadMaterializedViewRow(TOraStepRows& Rows, const DbQuery& Query, TOracleMaterializedView& View)
{
    View.UseOraName = true;
    View.SetName(Rows.Name(mvName, QString(), QStringLiteral("Materialized view name is null")));
    View.SetOwner(Rows.Name(mvOwner, QString(), QStringLiteral("Materialized view owner is null")));
    // The ID is taken from OraID only after name and owner are both set, so it is derived from
    // this row's values.
    View.SetID(View.OraID());
    View.Updatable = Rows.Flag(mvUpdatable, QStringLiteral("Y"));
    View.RewriteEnabled = Rows.Flag(mvRewriteEnabled, QStringLiteral("Y"));
    View.RefreshMode = MapText(Rows.Text(mvRefreshMode),
        {{QLatin1String("DEMAND"), rmDemand}, {QLatin1String("COMMIT"), rmCommit}}, rmNever);
    View.RefreshMethod = MapText(Rows.Text(mvRefreshMethod),
        {{QLatin1String("COMPLETE"), rmComplete}, {QLatin1String("FORCE"), rmForce}, {QLatin1String("FAST"), rmFast}},
        rmOff);
    // A NULL build mode is read as "IMMEDIATE"; any text other than IMMEDIATE or DEFERRED falls to
    // bmPrebuilt.
    View.BuildMode = MapText(Rows.Text(mvBuildMode, QStringLiteral("IMMEDIATE")),
        {{QLatin1String("IMMEDIATE"), bmImmediate}, {QLatin1String("DEFERRED"), bmDeferred}}, bmPrebuilt);
    View.NoUseIndex = Rows.Flag(mvUseNoIndex, QStringLiteral("Y"));
    // A NULL compile state counts as VALID, and any state other than VALID or NEEDS_COMPILE maps
    // to mvError.
    View.State = MapText(Rows.Text(mvCompileState, QStringLiteral("VALID")),
        {{QLatin1String("VALID"), mvValid}, {QLatin1String("NEEDS_COMPILE"), mvNeedsCompile}}, mvError);
    View.MasterRollback = Rows.Text(mvMasterRollback);
    View.MasterLink = Rows.Text(mvMasterLink);
    // This column is sp.refresh_method from all_snapshots, not mv.refresh_method; its text picks
    // the index type, and anything else becomes miOther.
    View.IndexType = MapText(Rows.Text(mvSnapshotMethod),
        {{QLatin1String("PRIMARY KEY"), miPrimaryKey}, {QLatin1String("ROWID"), miRowID}}, miOther);
    View.NextRefresh = Rows.Text(mvNext);
    // The start date is read from the raw query field through DateText, so a NULL or non-date
    // value leaves StartRefresh empty.
    View.StartRefresh = DateText(Query.Field(mvStartWith));
    View.SetHasExtDef(true);
}

void ReadViewLogRow(TOraStepRows& Rows, const DbQuery& Query, TOracleMaterializedViewLog& Log)
{
    Log.UseOraName = true;
    // The log takes the master table's name as its own name, so a log and its master share owner
    // and name.
    Log.SetName(Rows.Name(mlMaster, QString(), QStringLiteral("Materialized view log name is null")));
    Log.SetOwner(Rows.Name(mlOwner, QString(), QStringLiteral("Materialized view log owner is null")));
    // Log flags compare against "YES", while the view flags above compare against "Y".
    const QString Yes = QStringLiteral("YES");
    Log.RowId = Rows.Flag(mlRowIds, Yes);
    Log.PrimaryKey = Rows.Flag(mlPrimaryKey, Yes);
    Log.ObjectId = Rows.Flag(mlObjectId, Yes);
    Log.Sequence = Rows.Flag(mlSequence, Yes);
    Log.IncludeNewValues = Rows.Flag(mlIncludeNewValues, Yes);
    Log.CommitSCN = Rows.Flag(mlCommitScn, Yes);
    Log.FilterColumns = Rows.Flag(mlFilterColumns, Yes);
    Log.PurgeAsynchronous = Rows.Flag(mlPurgeAsynchronous, Yes);
    Log.PurgeStart = DateText(Query.Field(mlPurgeStart));
    Log.PurgeInterval = Rows.Text(mlPurgeInterval);
    Log.SetHasExtDef(true);
}

} // namespace

QStringList TOracleLoad::MaterializedViewQueryLines() const
{
    // The inner join keeps only views that have an all_snapshots row with the same owner and name;
    // that row supplies the refresh method, next and start columns.
    QStringList Lines{QStringLiteral("Select mv.owner, mv.mview_name, mv.container_name, mv.query,"),
        QStringLiteral("mv.updatable, mv.rewrite_enabled, mv.refresh_mode,"),
        QStringLiteral("mv.refresh_method, mv.build_mode, mv.use_no_index,"),
        QStringLiteral("mv.compile_state, mv.master_rollback_seg, mv.master_link,"),
        QStringLiteral("sp.refresh_method, sp.next, sp.start_with"), QStringLiteral("From all_mviews mv"),
        QStringLiteral("Inner Join sys.all_snapshots sp"), QStringLiteral("On mv.owner = sp.owner"),
        QStringLiteral("And mv.mview_name = sp.name")};
    // When ObjectFilter returns an empty text, no WHERE clause is added and every visible view is
    // read.
    const QString Filter =
        ObjectFilter(QStringLiteral("mv.mview_name"), QStringLiteral("mv.owner"), QStringLiteral("materialized view"));
    if (!Filter.isEmpty())
        Lines << QStringLiteral(" WHERE ") + Filter;
    Lines << QStringLiteral("Order by mv.mview_name, mv.owner");
    return Lines;
}

QStringList TOracleLoad::MaterializedViewLogQueryLines(TOracleVersion Version) const
{
    // Servers before svo11_2i get literal nulls for commit_scn_based and the three purge columns,
    // so the row still has thirteen columns in LogField order.
    const bool Purge = Version >= svo11_2i;
    QStringList Lines{QStringLiteral("SELECT ml.log_owner, ml.master, ml.log_table, ml.rowids,"),
        QStringLiteral("ml.primary_key, ml.object_id, ml.sequence, ml.include_new_values,"),
        Purge ? QStringLiteral("ml.commit_scn_based,") : QStringLiteral("null as commit_scn_based,"),
        QStringLiteral("ml.filter_columns,"),
        Purge ? QStringLiteral("ml.purge_asynchronous, ml.purge_start, ml.purge_interval")
              : QStringLiteral("null as purge_asynchronous, null as purge_start, null as purge_interval"),
        QStringLiteral("FROM sys.all_mview_logs ml")};
    // Logs are filtered by owner only, because an empty name column is passed.
    const QString Filter =
        ObjectFilter(QString(), QStringLiteral("ml.log_owner"), QStringLiteral("materialized view"));
    if (!Filter.isEmpty())
        Lines << QStringLiteral(" WHERE ") + Filter;
    Lines << QStringLiteral("Order by ml.master, ml.log_owner");
    return Lines;
}

bool TOracleLoad::LoadMaterializedViews()
{
    const QString& Kind = StopLoadName(TStopLoadKind::MaterializedView);
    return RunKindStep(Kind, QStringLiteral("Load Materialized views"), [this] {
        TOracleSchema* Target = OraSchema();
        // Throwing inside the lambda leaves the failure to RunKindStep instead of returning false.
        if (!Target)
            throw ESqlqrxError(QStringLiteral("No Oracle schema to load the materialized views into"));
        DbQuery& Query = Q();
        SetLines(Query, MaterializedViewQueryLines());
        Query.Open();
        const QString Progress = QStringLiteral("Loading Materialized Views");
        TOraStepRows Rows(*this, Query, Progress, ViewTotal);
        for (; !Query.Eof(); Query.Next()) {
            // When Check returns false, the loop ends early and Rows.Finish below decides the
            // step's result.
            if (!Rows.Check())
                break;
            Rows.Advance(false);
            auto View = std::make_unique<TOracleMaterializedView>();
            ReadMaterializedViewRow(Rows, Query, *View);
            // The container lives in the view's own schema.
            std::unique_ptr<TBaseTable> Container =
                TakeTable(*Target->Tables(), View->Owner(), QuoteOracleName(Rows.Text(mvContainer)));
            if (!Container) {
                // Its container was left out of the tables, so the view is
                // too: the list no longer shows every view there is.
                Target->MarkListIncomplete(*Target->MaterializedViews());
                // The unique_ptr frees the half-filled view, so the view is dropped and only the
                // incomplete mark records it.
                continue;
            }
            // The view now owns its container, which TakeTable removed from the schema's tables.
            View->SetContainer(std::move(Container));
            View->SetDefinition(
                TrimRightControls(Rows.Text(mvQuery, QString(), QStringLiteral("Materialized view definition is null")))
                + u';');
            // Views are added by position, with no name key, unlike the objects in the other file.
            Target->MaterializedViews()->Add(std::move(View));
        }
        Query.Close();
        return Rows.Finish();
    });
}

bool TOracleLoad::LoadMaterializedViewLogs()
{
    return RunKindStep(StopLoadName(TStopLoadKind::MaterializedViewLog), QStringLiteral("Load MVLs"), [this] {
        TOracleSchema* Target = OraSchema();
        if (!Target)
            throw ESqlqrxError(QStringLiteral("No Oracle schema to load the materialized view logs into"));
        DbQuery& Query = Q();
        // The server version decides whether the purge and commit-SCN columns are selected or
        // replaced by nulls.
        SetLines(Query, MaterializedViewLogQueryLines(OraConnect()->ServerVersion()));
        Query.Open();
        // The log step shares ViewTotal with the view step.
        TOraStepRows Rows(*this, Query, QStringLiteral("Loading Materialized View Logs"), ViewTotal);
        for (; !Query.Eof(); Query.Next()) {
            if (!Rows.Check())
                break;
            Rows.Advance(false);
            auto Log = std::make_unique<TOracleMaterializedViewLog>();
            ReadViewLogRow(Rows, Query, *Log);
            // The log table lives in the log's own schema.
            std::unique_ptr<TBaseTable> Table =
                TakeTable(*Target->Tables(), Log->Owner(), QuoteOracleName(Rows.Text(mlLogTable)));
            if (!Table) {
                // A log whose log table is missing is dropped like a view without its container,
                // and the log list is marked incomplete.
                Target->MarkListIncomplete(*Target->MaterializedViewLogs());
                continue;
            }
            // Ownership passes as a raw pointer, so after release the log is responsible for the
            // table.
            Log->SetLogTable(Table.release());
            Target->MaterializedViewLogs()->Add(std::move(Log));
        }
        Query.Close();
        return Rows.Finish();
    });
}
