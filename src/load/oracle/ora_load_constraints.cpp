// The key steps of the Oracle loader: primary, unique and check
// constraints of the loaded tables, the check-option and read-only
// constraints of the views, then the foreign keys with the columns of the
// keys they reference.

#include "load/oracle/ora_load.h"

#include "core/name_quoting.h"
#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "load/oracle/ora_load_step.h"
#include "load/oracle/ora_physical_connect.h"
#include "load/sqlserver/sql_load_support.h"
#include "model/base_list.h"
#include "model/list_kind.h"
#include "model/oracle/ora_constraint.h"
#include "model/oracle/ora_constraint_col.h"
#include "model/oracle/ora_foreign_key.h"
#include "model/oracle/ora_name_quoting.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"
#include "model/oracle/ora_views.h"
#include "project/connection.h"

#include <memory>

namespace {

// Positions of the constraint select in ConstraintQueryLines, owner first and invalid last.
enum ConstraintField {
    cnOwner, cnTable, cnName, cnType, cnCondition, cnStatus, cnGenerated, cnDeferrable, cnDeferred, cnValidated,
    cnRely, cnColumn, cnPosition, cnIndexOwner, cnIndexName, cnViewRelated, cnInvalid
};

// Positions of the foreign key select in ForeignKeyQueryLines. fkRefOwner and fkRefName hold the
// owner and name of the referenced constraint.
enum ForeignKeyField {
    fkOwner, fkTable, fkName, fkRefOwner, fkRefName, fkDeferrable, fkDeferred, fkGenerated, fkRely, fkValidated,
    fkColumn, fkPosition, fkDeleteRule, fkStatus
};

// Value of the generated column for system-named constraints. It is compared by Flag for checks,
// keys and foreign keys.
const QString GeneratedName = QStringLiteral("GENERATED NAME");

// Copies of the columns of Key (name and position) for the references of a
// foreign key.
void CopyColumns(const TBaseList& From, TBaseList& To)
{
    // Items that are not TOracleConstraintCol are passed over. Each copy is a new object that
    // takes only the name and position.
    for (int Index = 0; Index < From.Count(); ++Index) {
        const auto* Column = From.ItemAs<TOracleConstraintCol>(Index);
        if (!Column)
            continue;
        auto Copy = std::make_unique<TOracleConstraintCol>();
        Copy->SetColName(Column->ColName());
        Copy->SetColPos(Column->ColPos());
        To.Add(std::move(Copy));
    }
}

// Whether a stored owner is one of the schema names; an empty list holds
// every owner.
bool OwnerInList(const QStringList& Names, const QString& Owner)
{
    if (Names.isEmpty())
        return true;
    // An owner in double quotes is passed through RemoveDoubleQuotes first, then compared without
    // regard to case, so a quoted "hr" matches HR in the list.
    const QString Catalog = Owner.startsWith(u'"') ? RemoveDoubleQuotes(Owner) : Owner;
    for (const QString& Name : Names) {
        if (Name.compare(Catalog, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// CASCADE and SET NULL map to their actions; any other delete rule gives raNone.
TReferentialAction DeleteActionOf(const TOraStepRows& Rows)
{
    if (Rows.Flag(fkDeleteRule, QStringLiteral("CASCADE")))
        return raCascade;
    if (Rows.Flag(fkDeleteRule, QStringLiteral("SET NULL")))
        return raSetNull;
    return raNone;
}

} // namespace

// Reads primary, unique and check constraints and the view constraints, one row per constraint
// column through the left join. A constraint with no column rows still gives one row.
QStringList TOracleLoad::ConstraintQueryLines(TOracleVersion Version, const QString& ExtraFilter) const
{
    QStringList Lines{QStringLiteral("SELECT cons.owner, cons.table_name, cons.constraint_name,"),
        QStringLiteral("cons.constraint_type, cons.search_condition, cons.status,"),
        QStringLiteral("cons.generated, cons.deferrable, cons.deferred,"),
        QStringLiteral("cons.validated, cons.rely, cols.column_name, cols.position,"),
        QStringLiteral("cons.index_owner, cons.index_name, cons.view_related, cons.invalid"),
        QStringLiteral("FROM sys.all_constraints cons"), QStringLiteral("Left Join sys.all_cons_columns cols"),
        QStringLiteral("On cons.constraint_name = cols.constraint_name"), QStringLiteral("And cons.owner = cols.owner")};
    // Read-only views have their own flag in the view catalog from 11g on.
    Lines << (Version < svo11i ? QStringLiteral("WHERE cons.constraint_type IN ('P', 'U', 'C', 'V', 'O')")
                               : QStringLiteral("WHERE cons.constraint_type IN ('P', 'U', 'C', 'V')"));
    // The object filter is joined with AND because the type WHERE is already present. ExtraFilter
    // is appended as given, with no connective added here.
    const QString Filter = OraConnect() ? OraConnect()->GetObjFilterQuery(QStringLiteral("cons.constraint_name"),
                                              QStringLiteral("cons.owner"), QStringLiteral("constraint"))
                                        : QString();
    if (!Filter.isEmpty())
        Lines << QStringLiteral(" AND ") + Filter;
    if (!ExtraFilter.isEmpty())
        Lines << ExtraFilter;
    // Rows of one constraint come together, with its columns in position order, which the column
    // loop of ReadKeyConstraint depends on.
    Lines << QStringLiteral("Order by cons.table_name, cons.owner, cons.constraint_name, cols.position");
    return Lines;
}

// Selects only foreign keys (type R), one row per key column. r_owner and r_constraint_name name
// the constraint the key refers to.
QStringList TOracleLoad::ForeignKeyQueryLines() const
{
    QStringList Lines{QStringLiteral("Select cons.owner, cons.table_name, cons.constraint_name, cons.r_owner,"),
        QStringLiteral("cons.r_constraint_name, cons.deferrable, cons.deferred, cons.generated, cons.rely,"),
        QStringLiteral("cons.validated, cols.column_name, cols.position, cons.delete_rule, cons.status"),
        QStringLiteral("From sys.all_constraints cons"), QStringLiteral("Left Join sys.all_cons_columns cols"),
        QStringLiteral("On cons.constraint_name = cols.constraint_name"), QStringLiteral("And cons.owner = cols.owner"),
        QStringLiteral("Where cons.constraint_type = 'R'")};
    const QString Filter = OraConnect() ? OraConnect()->GetObjFilterQuery(QStringLiteral("cons.constraint_name"),
                                              QStringLiteral("cons.owner"), QStringLiteral("foreign key"))
                                        : QString();
    if (!Filter.isEmpty())
        Lines << QStringLiteral(" AND ") + Filter;
    // Ordering by owner and key name, with columns by position, lets ReadForeignKey and
    // SkipUnresolvedForeignKey consume a key's rows as one run.
    Lines << QStringLiteral("Order by cons.owner, cons.constraint_name, cols.position");
    return Lines;
}

bool TOracleLoad::LoadConstraints()
{
    return RunKindStep(QString(), QStringLiteral("Load Constraints"), [this] {
        TOracleSchema* Target = OraSchema();
        if (!Target)
            throw ESqlqrxError(QStringLiteral("No Oracle schema to load the constraints into"));
        const QString Extra =
            GetExtraConstraintFilter(QStringLiteral("cons.owner"), QStringLiteral("cons.constraint_name"));
        DbQuery& Query = Q();
        SetLines(Query, ConstraintQueryLines(OraConnect()->ServerVersion(), Extra));
        Query.Open();
        TOraStepRows Rows(*this, Query, QStringLiteral("Loading Constraints"), 500);
        QString PreviousCheckName;
        QString PreviousCheckClause;
        // Every path through the loop moves the query: the key branch through ReadKeyConstraint,
        // and all others through an explicit Next.
        while (!Query.Eof()) {
            if (!Rows.Check())
                break;
            Rows.Advance(false);
            const QString Type = Rows.Text(cnType, QString(), QStringLiteral("Constraint type is null"));
            const QString Key = Rows.Name(cnOwner, QString(), QStringLiteral("Constraint owner is null")) + u'.'
                + Rows.Name(cnTable, QString(), QStringLiteral("Constraint owner name is null"));
            // Types O and V, or any row with view_related set, are looked up among the views; the
            // rest are looked up among the tables.
            const bool OnView = Type == QLatin1String("O") || Type == QLatin1String("V") || !Rows.IsNull(cnViewRelated);
            TOracleTable* Table = nullptr;
            TOracleView* View = nullptr;
            if (OnView)
                View = dynamic_cast<TOracleView*>(Target->Views()->GetDict(Key));
            else
                Table = dynamic_cast<TOracleTable*>(Target->Tables()->GetDict(Key));
            // Holder is whichever of Table and View was found. When neither is loaded, the row is
            // skipped.
            TBaseObject* Holder = Table ? static_cast<TBaseObject*>(Table) : View;
            if (!Holder) {
                Query.Next();
                continue;
            }
            // ReadKeyConstraint reads every row of the key and leaves the query on the next
            // constraint, so no Next is called here.
            if (Type == QLatin1String("P") || Type == QLatin1String("U")) {
                ReadKeyConstraint(Rows, Type, *Holder, Table, View);
                continue;
            }
            if (Type == QLatin1String("C") && Table) {
                const QString Name = Rows.Text(cnName, QString(), QStringLiteral("Constraint name is null"));
                const QString Clause = Rows.Text(cnCondition);
                // The join gives a check one row per column it names; the
                // system-named ones (NOT NULL among them) are not kept.
                const bool Repeated = Name == PreviousCheckName && Clause == PreviousCheckClause;
                // A check whose name and clause equal the last kept one is a further column row of
                // it and is skipped. The previous values change only when a check is kept.
                if (!Repeated && !Rows.Flag(cnGenerated, GeneratedName)) {
                    auto Check = std::make_unique<TOracleConstraint>();
                    Check->ConstraintName = QuoteOracleName(Name);
                    Check->ConstraintType = ctCheck;
                    Check->CheckClause = Clause;
                    Check->InTable = Table;
                    PreviousCheckName = Name;
                    PreviousCheckClause = Clause;
                    // Checks are keyed by the quoted name, a dot and the table owner.
                    const QString CheckKey = Check->ConstraintName + u'.' + Table->Owner();
                    Table->CheckConstraints()->AddDict(CheckKey, std::move(Check));
                }
            } else if (Type == QLatin1String("V") && View) {
                View->WithCheck = true;
                // A name the user gave is kept so that a recreated view gets
                // it again; a system-generated one differs in every
                // database.
                if (Rows.Flag(cnGenerated, QStringLiteral("USER NAME")))
                    View->WithCheckName = Rows.Text(cnName, QString(), QStringLiteral("Constraint name is null"));
            } else if (Type == QLatin1String("O") && View) {
                // Type O reaches this branch only on servers before svo11i, where the select still
                // includes it.
                View->IsReadOnly = true;
            }
            Query.Next();
        }
        const bool Completed = Rows.Finish();
        Query.Close();
        return Completed;
    });
}

// Reads one primary or unique key starting at the current row, with Table or View matching Holder
// and the other null.
void TOracleLoad::ReadKeyConstraint(
    TOraStepRows& Rows, const QString& Type, TBaseObject& Holder, TOracleTable* Table, TOracleView* View)
{
    DbQuery& Query = Q();
    auto Key = std::make_unique<TOracleConstraint>();
    Key->ConstraintName = Rows.Name(cnName, QString(), QStringLiteral("Constraint name is null"));
    Key->ConstraintType = Type == QLatin1String("P") ? ctPrimary : ctUnique;
    Key->Disabled = Rows.Flag(cnStatus, QStringLiteral("DISABLED"));
    Key->SystemGeneratedName = Rows.Flag(cnGenerated, GeneratedName);
    Key->Deferrable = Rows.Flag(cnDeferrable, QStringLiteral("DEFERRABLE"));
    Key->Deferred = Rows.Flag(cnDeferred, QStringLiteral("DEFERRED"));
    Key->Validated = Rows.Flag(cnValidated, QStringLiteral("VALIDATED"));
    Key->Rely = Rows.Flag(cnRely, QStringLiteral("RELY"));
    Key->Invalid = Rows.Flag(cnInvalid, QStringLiteral("INVALID"));
    Key->IndexName = Rows.Name(cnIndexName);
    // IndexOwner is read only when the key has an index, with Holder's owner as the fallback.
    if (!Key->IndexName.isEmpty())
        Key->IndexOwner = Rows.Name(cnIndexOwner, Holder.Owner());
    // One row per column, in position order; the row after the last one
    // starts the next constraint.
    const QString HolderKey = Holder.DisplayName();
    // Compares each row with the key name and Holder.DisplayName. The loop leaves the query on the
    // first row that differs in either, or at the end.
    while (!Query.Eof() && Rows.Name(cnName) == Key->ConstraintName
        && Rows.Name(cnOwner) + u'.' + Rows.Name(cnTable) == HolderKey) {
        auto Column = std::make_unique<TOracleConstraintCol>();
        Column->SetColName(Rows.Name(cnColumn, QString(), QStringLiteral("Constraint column name is null")));
        // Unlike the fallback 0 used elsewhere, a null position here is reported with this
        // message.
        Column->SetColPos(Rows.Int(cnPosition, 0, QStringLiteral("Constraint column position is null")));
        Column->SortDir = sdAsc;
        Key->Columns()->Add(std::move(Column));
        Query.Next();
    }
    // Kept stays valid after Key is moved into a list, because moving the unique_ptr does not move
    // the constraint.
    TOracleConstraint& Kept = *Key;
    // A key of a schema outside the filter is only kept for the objects
    // that depend on it.
    if (!SchemaFilter().isEmpty() && !OwnerInSchemaFilter(Holder.Owner())) {
        // Such keys go only to FConstraintDependencies and are not entered in FConstraints, so
        // ReadForeignKey's lookup does not find them. Foreign keys already waiting on them still
        // get their columns below.
        FConstraintDependencies->Add(std::move(Key));
    } else {
        // The FConstraints key is name.owner, for example PK_EMP.HR, the same form ReadForeignKey
        // builds from r_constraint_name and r_owner.
        const QString IndexKey = Kept.ConstraintName + u'.' + Holder.Owner();
        if (Table) {
            Kept.InTable = Table;
            Table->Constraints()->AddDict(IndexKey, std::move(Key));
        } else if (View) {
            // View keys go into the view's list without a dictionary key, and their InTable stays
            // unset.
            View->Constraints()->Add(std::move(Key));
        }
        FConstraints->AddDictRef(IndexKey, &Kept);
    }
    // Runs for kept keys and dependency keys alike.
    CopyToWaitingForeignKeys(Kept, Holder.Owner());
}

// Copies Key's columns into the references of every loaded foreign key that names this owner and
// constraint.
void TOracleLoad::CopyToWaitingForeignKeys(const TOracleConstraint& Key, const QString& Owner)
{
    // For owner HR and key PK_EMP, Entry is 'HR'.'PK_EMP', with the trailing comma. Unless
    // FForeignKeyConstraints contains that text, the foreign key list is not walked.
    const QString Entry = u'\'' + Owner + QStringLiteral("'.'") + Key.ConstraintName + QStringLiteral("',");
    if (!FForeignKeyConstraints.contains(Entry))
        return;
    for (int Index = 0; Index < FForeignKeys->Count(); ++Index) {
        auto* Foreign = FForeignKeys->ItemAs<TOracleForeignKey>(Index);
        if (Foreign && Foreign->RefConstraintOwner == Owner && Foreign->RefConstraintName == Key.ConstraintName)
            CopyColumns(*Key.Columns(), *Foreign->References());
    }
}

bool TOracleLoad::LoadForeignKeys()
{
    return RunKindStep(QString(), QStringLiteral("Load FKs"), [this] {
        TOracleSchema* Target = OraSchema();
        if (!Target)
            throw ESqlqrxError(QStringLiteral("No Oracle schema to load the foreign keys into"));
        DbQuery& Query = Q();
        SetLines(Query, ForeignKeyQueryLines());
        Query.Open();
        TOraStepRows Rows(*this, Query, QString());
        // Each call to ReadForeignKey moves the query past at least the current row, in its column
        // loop or in SkipUnresolvedForeignKey, so the loop always advances.
        while (!Query.Eof()) {
            const QString Key = Rows.Name(fkOwner, QString(), QStringLiteral("Foreign key owner is null")) + u'.'
                + Rows.Name(fkTable, QString(), QStringLiteral("Foreign key owner name is null"));
            // Rows of keys on tables that are not loaded are skipped one at a time.
            auto* Table = dynamic_cast<TOracleTable*>(Target->Tables()->GetDict(Key));
            if (!Table) {
                Query.Next();
                continue;
            }
            ReadForeignKey(Rows, *Table);
        }
        Query.Close();
        // This step reports completion whenever the loop ends; it has no Check or Finish.
        return true;
    });
}

void TOracleLoad::ReadForeignKey(TOraStepRows& Rows, TOracleTable& Table)
{
    DbQuery& Query = Q();
    auto Key = std::make_unique<TOracleForeignKey>();
    Key->KeyName = Rows.Name(fkName, QString(), QStringLiteral("Foreign key name is null"));
    Key->FKTable = &Table;
    Key->RefConstraintOwner =
        Rows.Name(fkRefOwner, QString(), QStringLiteral("Foreign key reference table owner is null"));
    Key->RefConstraintName = Rows.Name(fkRefName, QString(), QStringLiteral("Foreign key reference table name is null"));
    // Looks the referenced key up by name.owner in FConstraints. A key not found, or a view key
    // whose InTable is unset, leaves RefTable null.
    const auto* Referenced =
        dynamic_cast<TOracleConstraint*>(FConstraints->GetDict(Key->RefConstraintName + u'.' + Key->RefConstraintOwner));
    if (Referenced && Referenced->InTable) {
        if (auto* RefTable = dynamic_cast<TOracleTable*>(Referenced->InTable)) {
            Key->RefTable = RefTable;
            Key->RefTableName = RefTable->Name();
            Key->RefTableOwner = RefTable->Owner();
        } else {
            // A key whose holder is not a TOracleTable raises a warning and then takes the
            // unresolved path below.
            AddAlert(QStringLiteral("Foreign Key Reference %1 to View not supported.").arg(Key->KeyName), esWarning,
                Key->KeyName);
        }
    }
    // Without a referenced table the key's rows are skipped, and the key object is freed when Key
    // goes out of scope on return.
    if (!Key->RefTable) {
        SkipUnresolvedForeignKey(Rows, *Key, Table);
        return;
    }
    Key->Deferrable = Rows.Flag(fkDeferrable, QStringLiteral("DEFERRABLE"));
    Key->Deferred = Rows.Flag(fkDeferred, QStringLiteral("DEFERRED"));
    Key->SysName = Rows.Flag(fkGenerated, GeneratedName);
    Key->Rely = Rows.Flag(fkRely, QStringLiteral("RELY"));
    Key->Validated = Rows.Flag(fkValidated, QStringLiteral("VALIDATED"));
    Key->DeleteAction = DeleteActionOf(Rows);
    Key->Disabled = Rows.Flag(fkStatus, QStringLiteral("DISABLED"));
    // Collects this key's columns. The loop stops when the key name, the referenced owner or the
    // referenced name changes.
    while (!Query.Eof() && Rows.Name(fkName) == Key->KeyName && Rows.Name(fkRefOwner) == Key->RefConstraintOwner
        && Rows.Name(fkRefName) == Key->RefConstraintName) {
        auto Column = std::make_unique<TOracleConstraintCol>();
        // Stored as every other column name, quoted when not in upper case:
        // a raw lower-case name would be read as an upper-case one.
        Column->SetColName(Rows.Name(fkColumn, QString(), QStringLiteral("Foreign key column name is null")));
        Column->SetColPos(Rows.Int(fkPosition, 0, QStringLiteral("Foreign key column position is null")));
        Key->Columns()->Add(std::move(Column));
        Query.Next();
    }
    // Referenced is non-null here, since RefTable is set only through it. Its columns become the
    // key's references.
    CopyColumns(*Referenced->Columns(), *Key->References());
    TOracleForeignKey& Kept = *Key;
    Table.ForeignKeys()->Add(std::move(Key));
    // The table's list now owns the key. FForeignKeys gets it as well, so CopyToWaitingForeignKeys
    // can reach it.
    FForeignKeys->AddRef(&Kept);
}

void TOracleLoad::SkipUnresolvedForeignKey(TOraStepRows& Rows, const TOracleForeignKey& Key, const TOracleTable& Table)
{
    // Without a connection no schema list is checked, and the error alert below is raised.
    const TBaseConnection* Info = OraConnect() ? OraConnect()->ConnectInfo() : nullptr;
    // A referenced owner outside the included schemas gives a warning; otherwise the missing table
    // is reported as an error.
    if (Info && !OwnerInList(Info->SchemaToIncludeNames(), Key.RefConstraintOwner)) {
        AddAlert(QStringLiteral("Foreign Key %1 on %2.%3 has been ignored most likely due to Schema filter.")
                     .arg(Key.KeyName, Table.Owner(), Table.Name()),
            esWarning, Key.KeyName);
    } else {
        AddAlert(QStringLiteral("No reference table for foreign key %1 on %2.%3").arg(Key.KeyName, Table.Owner(), Table.Name()),
            esBad, QStringLiteral("Foreign Key"));
    }
    // The table's keys are now known only in part.
    OraSchema()->MarkListIncomplete(lkForeignKeys);
    DbQuery& Query = Q();
    // Skips every following row with the same owner and key name, leaving the query on the next
    // key.
    const QString Owner = Rows.Name(fkOwner);
    while (!Query.Eof() && Rows.Name(fkOwner) == Owner && Rows.Name(fkName) == Key.KeyName)
        Query.Next();
}
