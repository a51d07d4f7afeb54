/*
 * Loads check constraints, default constraints, stand-alone default objects and rules of a SQL
 * Server database and attaches them to the tables, table types and columns already in the schema.
 * The constraint queries are ordered by parent object ID, with table-type rows after table rows
 * when table types are queried. They are consumed by forward-only merges against the schema's
 * table and UDT lists, so both lists are expected in ascending ID order. Defaults run as two
 * statements on Q(): constraints first, then default objects, which are bound to columns by ID
 * before unfilled placeholder defaults are cleared. Rules go through LoadKind and are bound by ID
 * afterwards, and failures raise an alert and mark the list incomplete.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/format_invariant.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "load/stop_load_names.h"
#include "model/list_kind.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_constraint.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_udt.h"
#include "project/options/options.h"

#include <new>
#include <stdexcept>

namespace {

// Positions in the check-constraint and default-constraint queries.
constexpr int ParentIDPos = 0;
// The objecttype column of the check query: 0 for rows of user or system tables, 1 for rows of
// table types.
constexpr int CheckTypePos = 7;
// The same objecttype column in the default-constraint query, which sits at position 5 there.
constexpr int DefaultTypePos = 5;

// Null-safe access to the table options; callers treat nullptr as every option off.
const TBaseTableOptions* TableOptionsOf(const TOptions* Options)
{
    return Options ? Options->GetTableOptions() : nullptr;
}

// The table type of an entry of UDTs; nullptr for any other type.
TUDTTable* TableTypeOf(const TBaseList& Types, int Index)
{
    // Entries that are not TSQL2008UDT objects, or whose UDTType is not a table type, give
    // nullptr.
    const auto* Type = Types.ItemAs<TSQL2008UDT>(Index);
    return Type && Type->UDTType == utTableType ? Type->Table() : nullptr;
}

// Finds the owner of a row from a saved position in an ID-ordered list:
// the position moves forward only, so a pass over ordered rows is one
// merge. A row whose owner is not in the list gets none.
template <class TOwnerAt>
TBaseTable* FindOwner(int ParentID, int Count, int& Position, const TOwnerAt& OwnerAt)
{
    // Example with owner IDs 5, 9, 12 and Position 0: ParentID 9 passes 5, stops on 9 and leaves
    // Position at 1; ParentID 10 then passes 9, meets 12 and returns nullptr with Position at 2.
    while (Position < Count) {
        TBaseTable* Owner = OwnerAt(Position);
        // Position stays on the match, so the next row with the same parent finds it again at
        // once.
        if (Owner && Owner->ID() == ParentID)
            return Owner;
        // The list has passed ParentID, so the row's parent is not in it; Position stays put for
        // the next, larger ID.
        if (Owner && ParentID < Owner->ID())
            return nullptr;
        // Null entries and owners with smaller IDs are passed over for good.
        ++Position;
    }
    return nullptr;
}

} // namespace

QStringList TSQL2005Load::CheckConstraintQuery()
{
    // objecttype is computed only when the server supports table types and at least one UDT was
    // loaded; otherwise every row carries 0 and no join to the objects view is made.
    const bool TableTypes = IsTableTypeServer(ServerVersion()) && FTotalUTT >= 1;
    const TBaseTableOptions* TableOptions = TableOptionsOf(LoadOptions());
    QStringList Lines{QStringLiteral("Select cc.parent_object_id, cc.object_id, cc.name,"),
                      QStringLiteral("cc.definition, cc.is_not_trusted, cc.is_disabled,"),
                      QStringLiteral("cc.is_not_for_replication")};
    Lines << (TableTypes ? QStringLiteral(", Case When tbl.type in (N'U', N'S') Then 0 Else 1 End as objecttype")
                         : QStringLiteral(", 0 as objecttype"));
    Lines << QStringLiteral("From sys.check_constraints cc WITH (NOLOCK)");
    if (TableTypes) {
        // With system databases loaded the join uses sys.all_objects, which also lists
        // system-shipped objects.
        Lines << (LoadSystemDatabases() ? QStringLiteral("Inner Join sys.all_objects tbl WITH (NOLOCK)")
                                        : QStringLiteral("Inner Join sys.objects tbl WITH (NOLOCK)"))
              << QStringLiteral("On cc.parent_object_id = tbl.object_id");
    }
    // With replication settings ignored, NOT FOR REPLICATION checks are not loaded at all.
    if (TableOptions && TableOptions->IgnoreReplicationSettings)
        Lines << QStringLiteral("Where cc.is_not_for_replication <> 1");
    // Ordering by objecttype first places all table rows, by parent ID, before all table-type
    // rows, which the two walks in LoadCheckConstraints rely on.
    Lines << (TableTypes ? QStringLiteral("Order By objecttype, cc.parent_object_id, cc.name")
                         : QStringLiteral("Order By cc.parent_object_id, cc.name"));
    return Lines;
}

bool TSQL2005Load::LoadCheckConstraints()
{
    bool Result = true;
    try {
        // Asked before the query opens: the connection asks the server on
        // the same query.
        const bool TypeServer = IsTableTypeServer(ServerVersion());
        const QStringList Lines = CheckConstraintQuery();
        DbQuery& Query = Q();
        const TQueryCloser Closer(Query);
        Query.Close();
        SetLines(Query, Lines);
        Query.Open();
        const TBaseList& Tables = *SQLSchema().Tables();
        // Query rows are merged into the tables in list order; ReadCheckConstraints consumes each
        // table's rows and leaves the query on the first row past them.
        for (int Index = 0; Index < Tables.Count(); ++Index) {
            // Cancellation is polled on every other table (0, 2, 4, ...); a stop leaves Result
            // false, which also skips the type walk.
            if (Index % 2 == 0 && CancelProcess(QStringLiteral("Loading Check Constraints"), Index, 1)) {
                Result = false;
                break;
            }
            // The first table-type row ends the table walk, since those rows belong to the UDT
            // list.
            if (Query.Eof() || (TypeServer && RowInt(Query, CheckTypePos) > 0))
                break;
            if (auto* Table = Tables.ItemAs<TBaseTable>(Index))
                ReadCheckConstraints(Query, *Table, TypeServer);
        }
        // Type rows are read only when the table walk ended on one; FTotalUTT above zero is also
        // required, since without it the query gives no type rows.
        if (Result && FTotalUTT > 0 && TypeServer && !Query.Eof() && RowInt(Query, CheckTypePos) > 0) {
            const TBaseList& Types = *SQLSchema().UDTs();
            for (int Index = 0; Index < Types.Count(); ++Index) {
                if (Index % 2 == 0 && CancelProcess(QStringLiteral("Loading Check Constraints"), Index, 1)) {
                    Result = false;
                    break;
                }
                if (Query.Eof())
                    break;
                // TypeServer is passed as false: past the table rows every remaining row is a type
                // row, so only the parent ID bounds each read.
                if (TUDTTable* Table = TableTypeOf(Types, Index))
                    ReadCheckConstraints(Query, *Table, false);
            }
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        // Any other error is reported under "Check Constraints"; constraints already added stay on
        // their tables.
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Check Constraints"));
        Result = false;
    }
    // A stop or failure marks the check-constraint list incomplete, when a schema exists.
    if (!Result && Schema())
        Schema()->MarkListIncomplete(lkCheckConstraints);
    return Result;
}

// Rows come ordered by parent ID: for a table with ID 50 and rows of parents 42, 50, 50, 61, the
// first loop skips 42, the second reads both rows of 50, and the query is left on 61 for a later
// table.
void TSQL2005Load::ReadCheckConstraints(DbQuery& Query, TBaseTable& Table, bool TypeServer)
{
    // On a table-type server the walk over the tables stays within the
    // table rows: the rows of table types (ordered after them, by their own
    // ids) are left for the walk over the types.
    const auto TableRow = [&] { return !TypeServer || RowInt(Query, CheckTypePos) <= 0; };
    while (!Query.Eof() && TableRow() && RowInt(Query, ParentIDPos) < Table.ID())
        Query.Next();
    while (!Query.Eof() && TableRow() && RowInt(Query, ParentIDPos) == Table.ID()) {
        auto Constraint = std::make_unique<TSQL2005Constraint>();
        TSQL2005Constraint& C = *Constraint;
        // InTable points back at the table whose list owns the constraint.
        C.InTable = &Table;
        // Columns 2 to 6 follow the select order: name, definition, not trusted, disabled, not for
        // replication; each read passes the field's current value as the fallback and raises an
        // esBad alert on null.
        C.ConstraintName = ReadText(Query, 2, C.ConstraintName, esBad, QStringLiteral("ConstraintName is Null in "));
        C.ConstraintType = ctCheck;
        C.CheckClause = ReadText(Query, 3, C.CheckClause, esBad, QStringLiteral("CheckClause is Null in "));
        C.NotTrusted = ReadBool(Query, 4, C.NotTrusted, esBad, QStringLiteral("NotTrusted is Null in "));
        C.Disabled = ReadBool(Query, 5, C.Disabled, esBad, QStringLiteral("Disabled is Null in "));
        C.NotReplicated = ReadBool(Query, 6, C.NotReplicated, esBad, QStringLiteral("NotReplicated is Null in "));
        C.SetConstraintGroup(QString());
        Table.CheckConstraints()->Add(std::move(Constraint));
        // Advancing after the add lets the loop test see the next row.
        Query.Next();
    }
}

QStringList TSQL2005Load::DefaultConstraintQuery()
{
    // Unlike the check query, only the loaded UDT count decides whether table-type rows are
    // queried.
    const bool TableTypes = FTotalUTT >= 1;
    const bool SystemObjects = LoadSystemDatabases();
    QStringList Lines{QStringLiteral("Select obj.parent_object_id, obj.parent_column_id, obj.name,"),
                      QStringLiteral("s.name as owner, obj.definition")};
    Lines << (TableTypes ? QStringLiteral(", Case When tbl.type in (N'U', N'S') Then 0 Else 1 End as objecttype")
                         : QStringLiteral(", 0 as objecttype"));
    Lines << QStringLiteral(",obj.is_system_named") << QStringLiteral("From sys.default_constraints obj WITH (NOLOCK)")
          << QStringLiteral("Left Join sys.schemas s WITH (NOLOCK)")
          << QStringLiteral("On obj.schema_id = s.schema_id");
    if (TableTypes) {
        // Table-type parents fail the TableIsFake test, so the extra test on type TT keeps their
        // defaults.
        Lines << (SystemObjects ? QStringLiteral("Inner Join sys.all_objects tbl WITH (NOLOCK)")
                                : QStringLiteral("Inner Join sys.objects tbl WITH (NOLOCK)"))
              << QStringLiteral("On obj.parent_object_id = tbl.object_id")
              << QStringLiteral(
                     "WHERE ((OBJECTPROPERTY(obj.parent_object_id, N'TableIsFake') = 0) Or (tbl.type = N'TT'))");
    } else {
        Lines << QStringLiteral("WHERE OBJECTPROPERTY(obj.parent_object_id, N'TableIsFake') = 0");
    }
    // The connection's object filter for the "default" kind narrows by constraint name and schema;
    // no connection or an empty filter adds nothing.
    const QString Filter = SQLConnect() ? SQLConnect()->GetObjFilterQuery(QStringLiteral("obj.name"),
                                                                          QStringLiteral("s.name"),
                                                                          QStringLiteral("default"))
                                        : QString();
    if (!Filter.isEmpty())
        Lines << QStringLiteral(" AND ") + Filter;
    // Without system objects, shipped defaults are left out, except those on table types when
    // table types are queried.
    if (!SystemObjects) {
        Lines << (TableTypes ? QStringLiteral("And CAST(Case When obj.is_ms_shipped = 1  And tbl.type != N'TT' Then 1 ")
                             : QStringLiteral("And CAST(Case When obj.is_ms_shipped = 1 Then 1 "))
              << QStringLiteral("Else 0 end AS bit) = 0");
    }
    // Within a parent, rows follow column ID, the order in which ReadDefaultConstraints meets
    // them.
    Lines << (TableTypes ? QStringLiteral("ORDER BY objecttype, obj.parent_object_id, obj.parent_column_id")
                         : QStringLiteral("ORDER BY obj.parent_object_id, obj.parent_column_id"));
    return Lines;
}

QStringList TSQL2005Load::DefaultObjectQuery()
{
    // Selects objects of type D with no parent, the stand-alone default objects, as opposed to the
    // default constraints of the query above.
    QStringList Lines{QStringLiteral("Select obj.object_id, obj.name, s.name as owner,"),
                      QStringLiteral("obj.modify_date, txt.definition"),
                      QStringLiteral("From sys.objects obj WITH (NOLOCK)"),
                      QStringLiteral("Left Join sys.schemas s WITH (NOLOCK)"),
                      QStringLiteral("On obj.schema_id = s.schema_id"),
                      QStringLiteral("Left Join sys.sql_modules txt WITH (NOLOCK)"),
                      QStringLiteral("On obj.object_id = txt.object_id"),
                      QStringLiteral("Where obj.type = N'D' And Not (obj.parent_object_id > 0)")};
    const QString Filter = SQLConnect() ? SQLConnect()->GetObjFilterQuery(QStringLiteral("obj.name"),
                                                                          QStringLiteral("s.name"),
                                                                          QStringLiteral("default"))
                                        : QString();
    if (!Filter.isEmpty())
        Lines << QStringLiteral(" AND ") + Filter;
    Lines << QStringLiteral("Order by obj.object_id");
    return Lines;
}

bool TSQL2005Load::LoadDefaults()
{
    // When defaults are set to stop loading nothing is queried, but placeholders left by the
    // column load are still cleared.
    if (SQLConnect() && SQLConnect()->IsStopLoad(StopLoadName(TStopLoadKind::Default))) {
        DropUnloadedDefaultConstraints();
        return true;
    }
    // How far the load got, for its failure report.
    int Stage = 0;
    // Kept so the failure alert can quote the query's command timeout; it stays null, giving 0,
    // when the failure came before Q() returned.
    DbQuery* Used = nullptr;
    bool Result = true;
    try {
        const QStringList Lines = DefaultConstraintQuery();
        DbQuery& Query = Q();
        Used = &Query;
        const TQueryCloser Closer(Query);
        Query.Close();
        SetLines(Query, Lines);
        Query.Open();
        // Stage goes 1 to 5 as the steps below finish; a failure while reading default objects
        // with a 30-second timeout reads "<error text> :3 30".
        Stage = 1;
        // False only on a user cancel, which leaves the default objects unread.
        Result = ReadDefaultConstraints(Query);
        Stage = 2;
        // A stop leaves the default objects unread: the user asked to end.
        if (Result) {
            // The same query object is reused for the second statement.
            Query.Close();
            SetLines(Query, DefaultObjectQuery());
            Query.Open();
            Stage = 3;
            bool Stopped = false;
            const int Read = ReadDefaultObjects(Query, Stopped);
            // Default objects read before the stop are kept and are still bound below.
            if (Stopped)
                Result = false;
            Stage = 4;
            // Binding is skipped when no default object was read.
            if (Read > 0)
                BindDefaultObjects();
            Stage = 5;
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(FormatInvariant(QStringLiteral("%s :%d %s"), LoadFailureText(Error), Stage,
                                 QString::number(Used ? Used->CommandTimeout() : 0)),
                 esBad, QStringLiteral("Defaults"));
        Result = false;
    }
    // Runs after success, stop and failure alike, so a column never keeps a placeholder whose
    // constraint text did not arrive.
    DropUnloadedDefaultConstraints();
    if (!Result && Schema())
        Schema()->MarkListIncomplete(*SQLSchema().Defaults());
    return Result;
}

bool TSQL2005Load::ReadDefaultConstraints(DbQuery& Query)
{
    const TBaseTableOptions* TableOptions = TableOptionsOf(LoadOptions());
    // System-named defaults lose their name only when this option is on.
    const bool IgnoreSystemNames = TableOptions && TableOptions->IgnoreSystemDefaultNames;
    const TBaseList& Tables = *SQLSchema().Tables();
    const TBaseList& Types = *SQLSchema().UDTs();
    // Separate merge positions for tables and table types, since the rows switch from one list to
    // the other once, when objecttype turns to 1.
    int TablePosition = 0;
    int TypePosition = 0;
    for (int Row = 0; !Query.Eof(); ++Row, Query.Next()) {
        // A cancel returns at once; defaults already applied to columns stay.
        if (Row % 2 == 0 && CancelProcess(QStringLiteral("Loading Defaults"), Row, 1))
            return false;
        const int ParentID = RowInt(Query, ParentIDPos);
        TBaseTable* Owner = nullptr;
        // Type rows are looked up among the table types of the UDT list, all other rows among the
        // tables.
        if (FTotalUTT > 0 && RowInt(Query, DefaultTypePos) > 0)
            Owner = FindOwner(ParentID, Types.Count(), TypePosition,
                              [&](int Index) -> TBaseTable* { return TableTypeOf(Types, Index); });
        else
            Owner = FindOwner(ParentID, Tables.Count(), TablePosition,
                              [&](int Index) { return Tables.ItemAs<TBaseTable>(Index); });
        // parent_column_id picks the column through ColumnAtPos; a row with no owner or no
        // matching column is skipped.
        TColumn* Column = Owner ? ColumnAtPos(*Owner, RowInt(Query, 1)) : nullptr;
        if (!Column)
            continue;
        // Only 2005 and Azure columns record whether the name was system generated; a null
        // is_system_named reads as false without an alert.
        if (auto* Later = dynamic_cast<TSQLColumn*>(Column);
            Later && (dynamic_cast<TSQL2005Column*>(Column) || dynamic_cast<TSQLAzureColumn*>(Column)))
            Later->DefaultNameIsSys = ReadBool(Query, 6, false, esIgnore, QString());
        const auto* SQLColumn = dynamic_cast<const TSQLColumn*>(Column);
        // AllowDefaultName is false only for a system-named default while IgnoreSystemDefaultNames
        // is on.
        Column->AllowDefaultName = !(SQLColumn && SQLColumn->DefaultNameIsSys && IgnoreSystemNames);
        // ForceDefaultName and ForceDefaultOwner supply the current values, used as fallbacks when
        // a field is null.
        Column->SetDefaultName(
            ReadText(Query, 2, Column->ForceDefaultName(), esBad, QStringLiteral("Column.DefaultName is Null in ")));
        Column->SetDefaultOwner(ReadText(Query, 3, Column->ForceDefaultOwner(), esBad,
                                         QStringLiteral("Column.DefaultOwner is Null in ")));
        Column->DefaultValue =
            ReadText(Query, 4, Column->DefaultValue, esBad, QStringLiteral("Column.DefaultValue is Null in "));
    }
    return true;
}

int TSQL2005Load::ReadDefaultObjects(DbQuery& Query, bool& Stopped)
{
    TBaseList& Defaults = *SQLSchema().Defaults();
    // Row counts the objects added; after a stop it is the number read before it, which
    // LoadDefaults uses to decide on binding.
    int Row = 0;
    for (; !Query.Eof(); ++Row, Query.Next()) {
        if (Row % 2 == 0 && CancelProcess(QStringLiteral("Loading Defaults"), Row, 1)) {
            Stopped = true;
            break;
        }
        auto Default = std::make_unique<TSQLDefault>();
        Default->SetID(RowInt(Query, 0));
        Default->SetName(ReadText(Query, 1, Default->Name(), esBad, QStringLiteral("Name is Null in ")));
        Default->SetOwner(ReadText(Query, 2, Default->Owner(), esBad, QStringLiteral("Owner is Null in ")));
        // Default objects from this statement are never flagged as system objects.
        Default->SetSystemObject(false);
        ReadModifiedDate(Query, 3, *Default);
        Default->SetDefinition(
            ReadText(Query, 4, Default->Definition(), esBad, QStringLiteral("Definition is Null in ")).trimmed());
        Defaults.Add(std::move(Default));
    }
    return Row;
}

void TSQL2005Load::BindDefaultObjects()
{
    TSQLSvrBaseSchema& Target = SQLSchema();
    // Defaults are indexed by object ID once; BindColumns gets no rule map here, so only default
    // IDs are resolved.
    const QHash<int, const TBaseObject*> Defaults = ObjectsByID(*Target.Defaults());
    const TBaseList& Tables = *Target.Tables();
    for (int Index = 0; Index < Tables.Count(); ++Index) {
        if (const auto* Table = Tables.ItemAs<TBaseTable>(Index))
            BindColumns(*Table->Columns(), Defaults, nullptr);
    }
    const TBaseList& Types = *Target.UDTs();
    for (int Index = 0; Index < Types.Count(); ++Index) {
        const auto* Type = Types.ItemAs<TSQL2008UDT>(Index);
        // Only UDTs that carry a table are bound; other types have no columns.
        if (Type && Type->Table())
            BindColumns(*Type->Table()->Columns(), Defaults, nullptr);
    }
}

void TSQL2005Load::DropUnloadedDefaultConstraints()
{
    // Without a SQL Server schema there is nothing to clear.
    const auto* Loaded = dynamic_cast<const TSQLSvrBaseSchema*>(Schema());
    if (!Loaded)
        return;
    const TSQLSvrBaseSchema& Target = *Loaded;
    const auto Drop = [](const TBaseTable& Table) {
        const TBaseList& Columns = *Table.Columns();
        for (int Index = 0; Index < Columns.Count(); ++Index) {
            auto* Column = Columns.ItemAs<TColumn>(Index);
            // A bound default object always has an owner; an empty one is
            // the column loader's stand-in for a constraint text to come.
            if (!Column || Column->DefaultID == 0 || !Column->ForceDefaultOwner().isEmpty()
                || Column->DefaultValue != DefaultReference(QString(), Column->ForceDefaultName()))
                continue;
            // Only columns that reference a default ID, have no owner and still hold the
            // placeholder text lose their default name and value, e.g. a column whose constraint
            // row was filtered out or never read.
            Column->SetDefaultName(QString());
            Column->DefaultValue.clear();
        }
    };
    const TBaseList& Tables = *Target.Tables();
    // Tables and table types are both cleared, matching the two owner lists of
    // ReadDefaultConstraints.
    for (int Index = 0; Index < Tables.Count(); ++Index) {
        if (const auto* Table = Tables.ItemAs<TBaseTable>(Index))
            Drop(*Table);
    }
    const TBaseList& Types = *Target.UDTs();
    for (int Index = 0; Index < Types.Count(); ++Index) {
        const auto* Type = Types.ItemAs<TSQL2008UDT>(Index);
        if (Type && Type->Table())
            Drop(*Type->Table());
    }
}

// Objects of type R with no parent are the stand-alone rules; no ordering is given for them.
QStringList TSQL2005Load::RuleQuery()
{
    // Built by LoadKind from these lines and the "rule" filter.
    return {QStringLiteral("Select obj.object_id, obj.name, s.name as owner,"),
            QStringLiteral("obj.modify_date, txt.definition"),
            QStringLiteral("From sys.objects obj WITH (NOLOCK)"),
            QStringLiteral("Left Join sys.schemas s WITH (NOLOCK)"),
            QStringLiteral("On obj.schema_id = s.schema_id"),
            QStringLiteral("Left Join sys.sql_modules txt WITH (NOLOCK)"),
            QStringLiteral("On obj.object_id = txt.object_id"),
            QStringLiteral("WHERE obj.type = N'R' And Not (obj.parent_object_id > 0)")};
}

bool TSQL2005Load::LoadRules()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::Rule);
    Kind.Caption = QStringLiteral("Rules");
    Kind.Progress = QStringLiteral("Loading Rules");
    Kind.Select = RuleQuery();
    Kind.NameColumn = QStringLiteral("obj.name");
    Kind.SchemaColumn = QStringLiteral("s.name");
    Kind.ListName = QStringLiteral("rule");
    Kind.FilterPrefix = QStringLiteral(" AND ");
    Kind.FirstRow = 1;
    Kind.Cadence = 2;
    Kind.Total = 1;
    TSQLSvrBaseSchema* Target = nullptr;
    try {
        // SQLSchema() can throw; catching here turns that into an alert before any query runs, and
        // the row callback then uses Target without asking again.
        Target = &SQLSchema();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, Kind.Caption);
        return false;
    }
    const TKindResult Read = LoadKind(Kind, [&](DbQuery& Query) {
        auto Rule = std::make_unique<TSQLRule>();
        Rule->SetID(RowInt(Query, 0));
        Rule->SetName(ReadText(Query, 1, Rule->Name(), esBad, QStringLiteral("Name is Null in ")));
        Rule->SetOwner(ReadText(Query, 2, Rule->Owner(), esBad, QStringLiteral("Owner is Null in ")));
        Rule->SetSystemObject(false);
        ReadModifiedDate(Query, 3, *Rule);
        Rule->SetDefinition(
            ReadText(Query, 4, Rule->Definition(), esBad, QStringLiteral("Definition is Null in ")).trimmed());
        Target->Rules()->Add(std::move(Rule));
    });
    // Skipped means nothing was read, so nothing is bound and the step counts as done.
    if (Read == TKindResult::Skipped)
        return true;
    // The rules read before a stop or failure are still bound.
    const QHash<int, const TBaseObject*> NoDefaults;
    // With the empty default map, BindColumns resolves rule IDs only.
    const QHash<int, const TBaseObject*> Rules = ObjectsByID(*Target->Rules());
    const TBaseList& Tables = *Target->Tables();
    // Only tables are bound to rules; table-type columns are not visited here.
    for (int Index = 0; Index < Tables.Count(); ++Index) {
        if (const auto* Table = Tables.ItemAs<TBaseTable>(Index))
            BindColumns(*Table->Columns(), NoDefaults, &Rules);
    }
    // Rules read before a stop or failure stay in the list, which is marked incomplete.
    if (!KindSucceeded(Read)) {
        Target->MarkListIncomplete(*Target->Rules());
        return false;
    }
    return true;
}
