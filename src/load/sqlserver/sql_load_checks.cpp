/*
 * Reads the check constraints, default constraints and computed-column texts of the loaded tables,
 * and the stand-alone defaults and rules, from the 7.0/2000 join of sysobjects and syscomments. It
 * then binds columns to stand-alone defaults and rules by ID. The query puts rows belonging to a
 * table (typeorder 0) first, ordered by parent id, and the stand-alone rows (typeorder 1) after
 * them. LoadChecksDefaultsRules walks the ID-ordered table list beside those rows, handing each
 * table's objects to ReadTableText2000 and the rest to ReadStandAlone2000; each call consumes all
 * rows of one object through JoinTextRows. A failure or stop marks the check-constraint, default
 * and rule lists incomplete.
 */
#include "load/sqlserver/sql_load.h"

#include "core/format_invariant.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/list_kind.h"
#include "model/sqlserver/sql_constraint.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_schema.h"

#include <new>
#include <stdexcept>

namespace {

// Positions in the 7.0/2000 query of checks, defaults and rules.
constexpr int IDPos = 0;
constexpr int NamePos = 1;
constexpr int OwnerPos = 2;
constexpr int ParentIDPos = 3;
constexpr int NumberPos = 4;
constexpr int TextPos = 5;
constexpr int NotTrustedPos = 6;
constexpr int NotReplicatedPos = 7;
constexpr int DisabledPos = 8;
// typeorder is 1 only for a default or rule with no parent object and 0 for every other row; the
// walk uses it to tell the table section from the stand-alone one.
constexpr int TypeOrderPos = 9;
constexpr int XTypePos = 10;
// systemobject is 1 only for a default or rule whose status is negative.
constexpr int SystemPos = 11;

const QString ProgressText = QStringLiteral("Loading Check Constraints, Defaults && Rules");

QString XTypeOf(const DbQuery& Query)
{
    const DbField Field = Query.Field(XTypePos);
    return Field.IsNull() ? QString() : Field.AsString().trimmed();
}

// A text longer than one syscomments row comes in several rows of the same
// object and number, in row order: First (the text of the current row)
// gets the rest appended, and the query is left on the next object's first
// row.
QString JoinTextRows(DbQuery& Query, QString First)
{
    // ID and number are taken before moving, since they decide which following rows continue the
    // text. Example: rows (5, 0, "abc"), (5, 0, "def"), (7, 0, ...) with First "abc" give "abcdef"
    // and leave the query on the id 7 row.
    const int ID = RowInt(Query, IDPos);
    const int Number = RowInt(Query, NumberPos);
    Query.Next();
    while (!Query.Eof() && RowInt(Query, IDPos) == ID && RowInt(Query, NumberPos) == Number) {
        // A NULL text in a continuation row adds nothing and raises no alert; only the first row's
        // text goes through ReadText.
        if (!Query.Field(TextPos).IsNull())
            First += Query.Field(TextPos).AsString();
        Query.Next();
    }
    return First;
}

// Moves past the rows of the current object.
void SkipTextRows(DbQuery& Query)
{
    JoinTextRows(Query, QString());
}

// The first column of Table bound to the default object DefaultID, or nullptr when no column is;
// entries that are not columns are passed over.
TColumn* ColumnWithDefault(const TBaseTable& Table, int DefaultID)
{
    const TBaseList& Columns = *Table.Columns();
    for (int Index = 0; Index < Columns.Count(); ++Index) {
        auto* Column = Columns.ItemAs<TColumn>(Index);
        if (Column && Column->DefaultID == DefaultID)
            return Column;
    }
    return nullptr;
}

} // namespace

QHash<int, const TBaseObject*> TSQLLoad::ObjectsByID(const TBaseList& List)
{
    QHash<int, const TBaseObject*> Result;
    for (int Index = 0; Index < List.Count(); ++Index) {
        const auto* Object = List.ItemAs<TBaseObject>(Index);
        if (Object && !Result.contains(Object->ID()))
            Result.insert(Object->ID(), Object);
    }
    return Result;
}

void TSQLLoad::BindColumns(const TBaseList& Columns, const QHash<int, const TBaseObject*>& Defaults,
                           const QHash<int, const TBaseObject*>* Rules)
{
    for (int Index = 0; Index < Columns.Count(); ++Index) {
        auto* Column = Columns.ItemAs<TColumn>(Index);
        if (!Column)
            continue;
        // A DefaultID of 0 or less means no bound default. A non-empty name means the default was
        // already read, for instance from a default constraint in ReadTableText2000, so it is
        // kept. An ID missing from Defaults leaves the column unchanged.
        if (Column->DefaultID > 0 && Column->DefaultName().isEmpty()) {
            if (const TBaseObject* Default = Defaults.value(Column->DefaultID)) {
                Column->SetDefaultName(Default->Name());
                Column->SetDefaultOwner(Default->Owner());
                Column->DefaultValue = DefaultReference(Default->Owner(), Default->Name());
            }
        }
        // With Rules nullptr no rule is ever filled; otherwise the same test as for defaults
        // applies, but only the name and owner are set.
        if (Rules && Column->RuleID > 0 && Column->RuleName.isEmpty()) {
            if (const TBaseObject* Rule = Rules->value(Column->RuleID)) {
                Column->RuleName = Rule->Name();
                Column->RuleOwner = Rule->Owner();
            }
        }
    }
}

QStringList TSQLLoad::ChecksDefaultsRulesQuery2000()
{
    const bool SystemObjects = LoadSystemDatabases();
    // T lists the table xtypes whose own syscomments rows (computed columns) are read; system
    // tables join only when system objects are loaded.
    const QString T = SystemObjects ? QStringLiteral("'U', 'S'") : QStringLiteral("'U'");
    const QString D = QStringLiteral("'D','R'");
    // Parent is the row's table: a table row's own id, or any other object's parent_obj, which is
    // 0 for a stand-alone default or rule.
    const QString Parent = QStringLiteral("Case When sysobjects.xtype in (") + T
        + QStringLiteral(") Then sysobjects.id Else sysobjects.parent_obj End");
    QStringList Lines{
        QStringLiteral("Select sysobjects.id, sysobjects.name as objectname, User_Name(sysobjects.uid) as owner,"),
        Parent + QStringLiteral(" as parentid,"),
        QStringLiteral("syscomments.number, syscomments.text,"),
        QStringLiteral("OBJECTPROPERTY(sysobjects.id, 'CnstIsNotTrusted') as NotTrusted,"),
        QStringLiteral("OBJECTPROPERTY(sysobjects.id, 'CnstIsNotRepl') as NotReplicated,"),
        QStringLiteral("OBJECTPROPERTY(sysobjects.id, 'CnstIsDisabled') as Disabled,"),
        QStringLiteral("Case When sysobjects.xtype in (") + D
            + QStringLiteral(") And sysobjects.parent_obj = 0 Then 1 Else 0 End as typeorder, xtype,"),
        QStringLiteral("Case When sysobjects.xtype in (") + D
            + QStringLiteral(") And sysobjects.status < 0 Then 1 Else 0 End as systemobject"),
        QStringLiteral("From sysobjects WITH (NOLOCK)"),
        QStringLiteral("Inner Join syscomments WITH (NOLOCK)"),
        QStringLiteral("On syscomments.id = sysobjects.id"),
        QStringLiteral("Where (sysobjects.xtype in (") + D + QStringLiteral(") And (sysobjects.parent_obj = 0))"),
        QStringLiteral("Or (OBJECTPROPERTY(") + Parent + QStringLiteral(", 'IsTable') = 1")};
    // These checks sit inside the second group of the Or, so they never filter stand-alone
    // defaults and rules.
    if (!SystemObjects) {
        Lines << QStringLiteral("And OBJECTPROPERTY(") + Parent + QStringLiteral(", 'IsMSShipped') = 0")
              << QStringLiteral("And OBJECTPROPERTY(") + Parent + QStringLiteral(", 'IsSystemTable') = 0");
    }
    Lines << QStringLiteral("And OBJECTPROPERTY(") + Parent + QStringLiteral(", 'TableIsFake') = 0")
          << QStringLiteral("And sysobjects.xtype in (") + T + QStringLiteral(", 'C', ") + D + QStringLiteral("))");
    // The rows of one object and number come together, in syscomments
    // order, so that a text spread over several rows is joined.
    Lines << QStringLiteral("Order by typeorder, parentid, sysobjects.id, syscomments.number, syscomments.colid");
    return Lines;
}

bool TSQLLoad::LoadChecksDefaultsRules()
{
    bool Result = true;
    try {
        const QStringList Lines = ChecksDefaultsRulesQuery2000();
        DbQuery& Query = Q();
        const TQueryCloser Closer(Query);
        // Q is shared by the per-kind loaders, so it is closed before its lines are replaced;
        // Closer closes it again on every way out, exceptions included.
        Query.Close();
        SetLines(Query, Lines);
        Query.Open();
        TSQLSvrBaseSchema& Target = SQLSchema();
        const TBaseList& Tables = *Target.Tables();
        const int TableCount = Tables.Count();
        // The table list and the table rows both rise by ID, so one forward pass matches them.
        // Progress and the stop test come on every tenth table (0, 10, 20, ...).
        for (int Index = 0; Index < TableCount; ++Index) {
            if (Index % 10 == 0 && CancelProcess(ProgressText, Index, TableCount)) {
                Result = false;
                break;
            }
            if (Query.Eof())
                break;
            auto* Table = Tables.ItemAs<TBaseTable>(Index);
            if (!Table)
                continue;
            // Skips rows of tables not in the list (lower parent id). The typeorder test ends the
            // skip at the first stand-alone row, whose parent id 0 would otherwise always be
            // lower.
            while (!Query.Eof() && RowInt(Query, ParentIDPos) < Table->ID() && RowInt(Query, TypeOrderPos) == 0)
                Query.Next();
            // Each call consumes all rows of one object, so this loop reads every check, default
            // and computed text of the table.
            while (!Query.Eof() && RowInt(Query, ParentIDPos) == Table->ID())
                ReadTableText2000(Query, *Table);
            // A parent id of 0 here means the table rows are used up and the stand-alone rows have
            // begun.
            if (!Query.Eof() && RowInt(Query, ParentIDPos) == 0)
                break;
        }
        // Runs only when the table walk was not stopped. Counter goes on from TableCount, so with
        // 25 tables the first report comes at 30, still against a total of 25. Left-over table
        // rows (typeorder 0), such as those of tables with IDs above the last listed one, are
        // stepped over one row at a time.
        for (int Counter = TableCount; Result && !Query.Eof();) {
            if (RowInt(Query, TypeOrderPos) < 1) {
                Query.Next();
                continue;
            }
            if (Counter % 10 == 0 && CancelProcess(ProgressText, Counter, TableCount)) {
                Result = false;
                break;
            }
            ++Counter;
            ReadStandAlone2000(Query, Target);
        }
        // Binding needs every stand-alone default and rule, so it waits for the end of the walk
        // and is skipped after a stop.
        if (Result) {
            const QHash<int, const TBaseObject*> Defaults = ObjectsByID(*Target.Defaults());
            const QHash<int, const TBaseObject*> Rules = ObjectsByID(*Target.Rules());
            for (int Index = 0; Index < TableCount; ++Index) {
                if (const auto* Table = Tables.ItemAs<TBaseTable>(Index))
                    BindColumns(*Table->Columns(), Defaults, &Rules);
            }
        }
    } catch (const std::bad_alloc&) {
        // Out-of-memory and logic errors are not turned into an alert but passed on to the caller.
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        // Any other standard exception ends this kind with one esBad alert; the objects added
        // before it stay.
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Contstraints, Defaults, Rules"));
        Result = false;
    }
    // After a stop or failure, the check-constraint list is marked incomplete, and for a SQL
    // Server schema the default and rule lists are too; the objects already read are kept.
    if (!Result && Schema()) {
        Schema()->MarkListIncomplete(lkCheckConstraints);
        if (const auto* Target = dynamic_cast<const TSQLSvrBaseSchema*>(Schema())) {
            Schema()->MarkListIncomplete(*Target->Defaults());
            Schema()->MarkListIncomplete(*Target->Rules());
        }
    }
    return Result;
}

void TSQLLoad::ReadTableText2000(DbQuery& Query, TBaseTable& Table)
{
    const QString TableName = Table.Name();
    const QString XType = XTypeOf(Query);
    // A row of the table itself (xtype U or S) holds a computed column's text. ColumnAtPos picks
    // the column from the row's number, and when it finds none, the object's rows are skipped.
    if (XType == QLatin1String("U") || XType == QLatin1String("S")) {
        // The table's own rows hold the texts of its computed columns.
        TColumn* Column = ColumnAtPos(Table, RowInt(Query, NumberPos));
        if (!Column) {
            SkipTextRows(Query);
            return;
        }
        const QString First = ReadText(
            Query, TextPos, QString(), esBad,
            FormatInvariant(QStringLiteral("Computed Value is Null for Constraint in Table %s"), TableName));
        Column->ComputedValue = JoinTextRows(Query, First);
    } else if (XType == QLatin1String("D")) {
        // A default constraint belongs to the column whose DefaultID is its own id; a default that
        // no loaded column points at is skipped with its rows.
        TColumn* Column = ColumnWithDefault(Table, RowInt(Query, IDPos));
        if (!Column) {
            SkipTextRows(Query);
            return;
        }
        // The name, owner and first text are read before JoinTextRows moves the query, because
        // they come from the object's first row.
        Column->SetDefaultName(ReadText(
            Query, NamePos, QString(), esBad,
            FormatInvariant(QStringLiteral("Default Name is Null for Default in Table %s"), TableName)));
        Column->SetDefaultOwner(
            ReadText(Query, OwnerPos, QString(), esBad,
                     FormatInvariant(QStringLiteral("Default Owner is Null for Default %s in Table %s"),
                                     Column->DefaultName(), TableName)));
        const QString First =
            ReadText(Query, TextPos, QString(), esBad,
                     FormatInvariant(QStringLiteral("Default Value is Null for Default %s in Table %s"),
                                     Column->DefaultName(), TableName));
        Column->DefaultValue = JoinTextRows(Query, First);
    } else {
        // Any other xtype, C or an empty one included, becomes a check constraint of Table.
        auto Constraint = std::make_unique<TSQL2000Constraint>();
        TSQL2000Constraint& C = *Constraint;
        C.InTable = &Table;
        C.ConstraintName = ReadText(
            Query, NamePos, QString(), esBad,
            FormatInvariant(QStringLiteral("Constraint Name is Null for Constraint in Table %s"), TableName));
        C.ConstraintType = ctCheck;
        C.IsClustered = false;
        C.FillFactor = 0;
        // A flag the server answers NULL for is not set.
        C.NotTrusted = RowInt(Query, NotTrustedPos) == 1;
        C.NotReplicated = RowInt(Query, NotReplicatedPos) == 1;
        C.Disabled = RowInt(Query, DisabledPos) == 1;
        const QString First =
            ReadText(Query, TextPos, QString(), esBad,
                     FormatInvariant(QStringLiteral("Check Clause is Null for Constraint %s in Table %s"),
                                     C.ConstraintName, TableName));
        C.CheckClause = JoinTextRows(Query, First);
        // The table's check-constraint list takes ownership.
        Table.CheckConstraints()->Add(std::move(Constraint));
    }
}

void TSQLLoad::ReadStandAlone2000(DbQuery& Query, TSQLSvrBaseSchema& Target)
{
    // Only objects without a parent are stand-alone; any other object is passed over with all its
    // rows, so the walk still moves forward.
    if (RowInt(Query, ParentIDPos) != 0) {
        SkipTextRows(Query);
        return;
    }
    // Every xtype other than D, an empty one included, makes a rule.
    const bool IsDefault = XTypeOf(Query) == QLatin1String("D");
    std::unique_ptr<TSQLDefinition> Object;
    if (IsDefault)
        Object = std::make_unique<TSQLDefault>();
    else
        Object = std::make_unique<TSQLRule>();
    const QString Kind = IsDefault ? QStringLiteral("Default") : QStringLiteral("Rule");
    Object->SetID(RowInt(Query, IDPos));
    Object->SetName(ReadText(Query, NamePos, QString(), esBad,
                             IsDefault ? QStringLiteral("Name is Null for a Default ")
                                       : QStringLiteral("Name is Null for a Rule  ")));
    Object->SetOwner(ReadText(Query, OwnerPos, QString(), esBad,
                              FormatInvariant(QStringLiteral("Owner is Null for %s %s "), Kind, Object->Name())));
    Object->SetSystemObject(RowInt(Query, SystemPos) == 1);
    const QString First =
        ReadText(Query, TextPos, QString(), esBad,
                 FormatInvariant(QStringLiteral("Definition is Null for %s %s "), Kind, Object->Name()));
    // Unlike the table texts, the joined definition is trimmed before it is stored.
    Object->SetDefinition(JoinTextRows(Query, First).trimmed());
    (IsDefault ? Target.Defaults() : Target.Rules())->Add(std::move(Object));
}
