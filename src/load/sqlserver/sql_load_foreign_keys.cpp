/*
 * Loads foreign keys from both catalog generations into the tables already in the schema. TSQLLoad
 * builds a 7.0/2000 query over sysforeignkeys and object properties, and TSQL2005Load builds one
 * over sys.foreign_keys. Both return twelve columns in the same positions, in the same owner
 * table, key and column order. ReadForeignKeys walks the table list and the rows together, and
 * ReadForeignKey consumes all rows of one key. It finds the referenced table through an ID map and
 * the columns by ID, and adds the key only when everything resolves. A failed load marks the
 * foreign key list incomplete.
 */
#include "load/sqlserver/sql2005_load.h"
#include "load/sqlserver/sql_load.h"

#include "core/format_invariant.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint_col.h"
#include "model/foreign_key.h"
#include "model/list_kind.h"
#include "model/sqlserver/sql_schema.h"
#include "project/server_connections.h"

#include <new>
#include <stdexcept>

namespace {

// Positions in both foreign-key queries.
constexpr int OwnerIDPos = 0;
constexpr int RefIDPos = 1;
constexpr int KeyNamePos = 2;
constexpr int ColumnIDPos = 3;
constexpr int RefColumnIDPos = 4;
// The key's column ordinal: keyno on 7.0/2000, constraint_column_id on 2005.
constexpr int KeyPosPos = 5;
constexpr int IndexNamePos = 6;
constexpr int UpdatePos = 7;
constexpr int DeletePos = 8;
constexpr int NotTrustedPos = 9;
constexpr int NotReplicatedPos = 10;
constexpr int DisabledPos = 11;

// The referential action of a 2005+ catalog value; a value the catalog
// does not define leaves none.
TReferentialAction ActionOf(int Value)
{
    // Example: 1 gives cascade, 2 set null and 3 set default; 0 and any other value give raNone.
    switch (Value) {
    case 1:
        return raCascade;
    case 2:
        return raSetNull;
    case 3:
        return raSetDefault;
    default:
        return raNone;
    }
}

// A flag of the 2005+ catalog: NULL reads false.
bool RowFlag(const DbQuery& Query, int Index)
{
    const DbField Field = Query.Field(Index);
    return !Field.IsNull() && Field.AsBoolean();
}

// A NULL text reads empty.
QString RowText(const DbQuery& Query, int Index)
{
    const DbField Field = Query.Field(Index);
    return Field.IsNull() ? QString() : Field.AsString();
}

// Builds one key column from the column's name and the key position. It is used for both sides, so
// a key's own and referenced lists get matching positions.
std::unique_ptr<TConstraintCol> KeyColumn(const TColumn& Column, int Position)
{
    auto Result = std::make_unique<TConstraintCol>();
    Result->SetColName(Column.ColName());
    Result->SetColPos(Position);
    return Result;
}

} // namespace

QStringList TSQL2005Load::ForeignKeyQuery()
{
    QStringList Lines{QStringLiteral("Select fk.parent_object_id, fk.referenced_object_id,"),
                      QStringLiteral("fk.name, fkc.parent_column_id, fkc.referenced_column_id,"),
                      QStringLiteral("fkc.constraint_column_id, i.name as index_name,"),
                      QStringLiteral("fk.update_referential_action, fk.delete_referential_action,"),
                      QStringLiteral("fk.is_not_trusted, fk.is_not_for_replication, fk.is_disabled"),
                      QStringLiteral("From sys.foreign_keys fk WITH (NOLOCK)"),
                      QStringLiteral("Inner Join sys.foreign_key_columns fkc WITH (NOLOCK)"),
                      QStringLiteral("On fk.object_id = fkc.constraint_object_id"),
                      QStringLiteral("Left Join sys.indexes i WITH (NOLOCK)"),
                      QStringLiteral("On fk.referenced_object_id = i.object_id"),
                      QStringLiteral("And fk.key_index_id = i.index_id"),
                      QStringLiteral("Inner Join sys.objects p WITH (NOLOCK)"),
                      QStringLiteral("On fk.parent_object_id = p.object_id"),
                      QStringLiteral("Where OBJECTPROPERTY(p.object_id, N'TableIsFake') = 0")};
    // Server-shipped parent tables are left out unless system objects are loaded; fake tables are
    // always left out.
    if (!LoadSystemDatabases())
        Lines << QStringLiteral("And CAST(Case When p.is_ms_shipped = 1 Then 1 ")
              << QStringLiteral("Else 0 end AS bit) = 0");
    // This order groups rows by parent table, then key, then column ordinal. The merge in
    // ReadForeignKeys and the per-key loop in ReadForeignKey depend on it.
    Lines << QStringLiteral("Order By fk.parent_object_id, fk.object_id, fkc.constraint_column_id");
    return Lines;
}

QStringList TSQLLoad::ForeignKeyQuery2000()
{
    QStringList Lines{
        QStringLiteral("Select owner.id as ownerid, reference.id as referenceid, foreignkey.name as KeyName,"),
        QStringLiteral(
            "sysforeignkeys.fkey, sysforeignkeys.rkey, sysforeignkeys.keyno, sysindexes.name as IndexName,"),
        QStringLiteral("ObjectProperty(sysforeignkeys.constid, 'CnstIsUpdateCascade') AS IsUpdateCascade,"),
        QStringLiteral("ObjectProperty(sysforeignkeys.constid, 'CnstIsDeleteCascade') AS IsDeleteCascade,"),
        QStringLiteral("ObjectProperty(sysforeignkeys.constid, 'CnstIsNotTrusted') as NotTrusted,"),
        QStringLiteral("ObjectProperty(sysforeignkeys.constid, 'CnstIsNotRepl') as NotReplicated,"),
        QStringLiteral("ObjectProperty(sysforeignkeys.constid, 'CnstIsDisabled') as Disabled"),
        QStringLiteral("From dbo.sysforeignkeys WITH (NOLOCK)"),
        QStringLiteral("Inner Join dbo.sysobjects as foreignkey WITH (NOLOCK)"),
        QStringLiteral("On sysforeignkeys.constid = foreignkey.id"),
        QStringLiteral("Inner Join dbo.sysobjects as owner WITH (NOLOCK)"),
        QStringLiteral("On sysforeignkeys.fkeyid = owner.id"),
        QStringLiteral("Inner Join dbo.sysobjects reference WITH (NOLOCK)"),
        QStringLiteral("On sysforeignkeys.rkeyid = reference.id"),
        QStringLiteral("Inner Join sysreferences WITH (NOLOCK)"),
        QStringLiteral("On sysforeignkeys.constid = sysreferences.constid"),
        QStringLiteral("Inner Join sysindexes WITH (NOLOCK)"),
        QStringLiteral("On sysreferences.rkeyid = sysindexes.id And sysreferences.rkeyindid = sysindexes.indid")};
    // The tables shipped with the server are left out unless system
    // objects are loaded, as the table load does.
    if (LoadSystemDatabases()) {
        Lines << QStringLiteral("Where OBJECTPROPERTY(owner.id, 'TableIsFake') = 0");
    } else {
        Lines << QStringLiteral("Where OBJECTPROPERTY(owner.id, 'IsMSShipped') = 0")
              << QStringLiteral("And OBJECTPROPERTY(owner.id, 'IsSystemTable') = 0")
              << QStringLiteral("And OBJECTPROPERTY(owner.id, 'TableIsFake') = 0");
    }
    // The grouping matches the 2005 query, with constid standing for the key and keyno for the
    // column ordinal.
    Lines << QStringLiteral("Order by owner.id, sysforeignkeys.constid, sysforeignkeys.keyno");
    return Lines;
}

bool TSQLLoad::LoadForeignKeys()
{
    bool Result = true;
    try {
        // With no tables no row could be placed, so the query is not run.
        if (SQLSchema().Tables()->Count() == 0)
            return true;
        const QStringList Lines = ForeignKeyQuery2000();
        DbQuery& Query = Q();
        const TQueryCloser Closer(Query);
        Query.Close();
        SetLines(Query, Lines);
        Query.Open();
        // false selects the 7.0/2000 reading of the action and flag columns.
        Result = ReadForeignKeys(Query, false);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Foreign Key"));
        Result = false;
    }
    // A thrown error or a cancel inside ReadForeignKeys marks the list incomplete, provided a
    // schema is set.
    if (!Result && Schema())
        Schema()->MarkListIncomplete(lkForeignKeys);
    return Result;
}

bool TSQL2005Load::LoadForeignKeys()
{
    bool Result = true;
    try {
        const QStringList Lines = ForeignKeyQuery();
        DbQuery& Query = Q();
        const TQueryCloser Closer(Query);
        Query.Close();
        SetLines(Query, Lines);
        Query.Open();
        Result = ReadForeignKeys(Query, true);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Foreign Keys"));
        Result = false;
    }
    if (!Result && Schema())
        Schema()->MarkListIncomplete(lkForeignKeys);
    return Result;
}

// Merges the table list with the rows in one forward pass. For each table it skips rows with lower
// owner IDs, then reads each key of that table in turn. The tables must be in ascending ID order,
// as the rows are, and a table whose rows never come gets no keys. It returns false only on
// cancel.
bool TSQLLoad::ReadForeignKeys(DbQuery& Query, bool Later)
{
    const TBaseList& Tables = *SQLSchema().Tables();
    // The referenced table of each key is found by its ID; IDs are unique,
    // so the first table of an ID is the one.
    QHash<int, TBaseTable*> TablesByID;
    for (int Index = 0; Index < Tables.Count(); ++Index) {
        auto* Table = Tables.ItemAs<TBaseTable>(Index);
        if (Table && !TablesByID.contains(Table->ID()))
            TablesByID.insert(Table->ID(), Table);
    }
    for (int Index = 0; Index < Tables.Count(); ++Index) {
        // The 2005 reading reports every second table against a total of 1. The 7.0/2000 reading
        // reports every tenth table against the table count.
        const bool Report = Later ? Index % 2 == 0 : Index % 10 == 0;
        if (Report && CancelProcess(QStringLiteral("Loading Foreign Keys"), Index, Later ? 1 : Tables.Count()))
            return false;
        if (Query.Eof())
            break;
        auto* Table = Tables.ItemAs<TBaseTable>(Index);
        if (!Table)
            continue;
        while (!Query.Eof() && RowInt(Query, OwnerIDPos) < Table->ID())
            Query.Next();
        // Each ReadForeignKey call consumes at least one row, so this loop always ends.
        while (!Query.Eof() && RowInt(Query, OwnerIDPos) == Table->ID())
            ReadForeignKey(Query, *Table, TablesByID, Later);
    }
    return true;
}

void TSQLLoad::ReadForeignKey(DbQuery& Query, TBaseTable& Table, const QHash<int, TBaseTable*>& TablesByID,
                              bool Later)
{
    const QString TableName = Table.Name();
    auto Key = std::make_unique<TForeignKey>();
    TForeignKey& K = *Key;
    K.KeyName = Later ? ReadText(Query, KeyNamePos, K.KeyName, esBad, QStringLiteral("KeyName is Null in "))
                      : ReadText(Query, KeyNamePos, QString(), esBad,
                                 FormatInvariant(QStringLiteral("Key Name for a ForeignKey is Null for Table %s"),
                                                 TableName));
    K.FKTable = &Table;
    if (Later) {
        if (!Query.Field(IndexNamePos).IsNull())
            K.FKIndex = Query.Field(IndexNamePos).AsString();
        // 2005 gives each action as a number, mapped by ActionOf.
        K.UpdateAction = ActionOf(RowInt(Query, UpdatePos));
        K.DeleteAction = ActionOf(RowInt(Query, DeletePos));
        K.NotTrusted = RowFlag(Query, NotTrustedPos);
        K.NotReplicatedFK = RowFlag(Query, NotReplicatedPos);
        K.Disabled = RowFlag(Query, DisabledPos);
        K.RefTableID = ReadInt(Query, RefIDPos, K.RefTableID, esBad, QStringLiteral("RefTableID is Null in "));
    } else {
        K.FKIndex = ReadText(Query, IndexNamePos, QString(), esBad,
                             FormatInvariant(QStringLiteral("Index for a ForeignKey %s is Null for Table %s"),
                                             K.KeyName, TableName));
        // On 7.0/2000 an action is either cascade, for a property value of 1, or none.
        K.UpdateAction = RowInt(Query, UpdatePos) == 1 ? raCascade : raNone;
        K.DeleteAction = RowInt(Query, DeletePos) == 1 ? raCascade : raNone;
        K.NotTrusted = RowInt(Query, NotTrustedPos) == 1;
        K.NotReplicatedFK = RowInt(Query, NotReplicatedPos) == 1;
        K.Disabled = RowInt(Query, DisabledPos) == 1;
        K.RefTableID =
            ReadInt(Query, RefIDPos, -1, esBad,
                    FormatInvariant(QStringLiteral("Reference Table ID for ForeignKey %s is Null for Table %s"),
                                    K.KeyName, TableName));
    }
    // RefID and RowName come from the key's first row. The column loop below stops when a later
    // row differs in either of them or in owner.
    const int RefID = RowInt(Query, RefIDPos);
    const QString RowName = RowText(Query, KeyNamePos);
    K.RefTable = TablesByID.value(RefID);

    // The rows of one key share its table, name and referenced table; the
    // first row is always the key's own, so the walk always moves on.
    QString Missing;
    do {
        // After the first unresolved column no more columns are added, but the key's remaining
        // rows are still consumed. Example: in a two-column key whose second own column ID is not
        // found, that ID is recorded and the key is dropped below.
        if (K.RefTable && Missing.isEmpty()) {
            const int Position = RowInt(Query, KeyPosPos);
            const int ColumnID = RowInt(Query, ColumnIDPos);
            const int RefColumnID = RowInt(Query, RefColumnIDPos);
            const TColumn* Own = ColumnAtPos(Table, ColumnID);
            const TColumn* Referenced = ColumnAtPos(*K.RefTable, RefColumnID);
            if (Own && Referenced) {
                K.Columns()->Add(KeyColumn(*Own, Position));
                K.References()->Add(KeyColumn(*Referenced, Position));
            } else if (!Own) {
                Missing = FormatInvariant(QStringLiteral("column id %d of Table %s"), ColumnID, TableName);
            } else {
                Missing = FormatInvariant(QStringLiteral("column id %d of Table %s"), RefColumnID,
                                          K.RefTable->Name());
            }
        }
        Query.Next();
    } while (!Query.Eof() && RowInt(Query, OwnerIDPos) == Table.ID() && RowInt(Query, RefIDPos) == RefID
             && RowText(Query, KeyNamePos) == RowName);

    // Key still owns the object, so returning drops it.
    if (!K.RefTable) {
        const TSQLConnection* Info = SQLConnect() ? SQLConnect()->LocalConnectInfo() : nullptr;
        // With a schema filter set, the referenced table may lie outside the filter. So only a
        // warning is given and the list is not marked incomplete.
        if (Info && !Info->GetSchemaToInclude().isEmpty()) {
            AddAlert(FormatInvariant(QStringLiteral("Foreign Key Reference %s has possibly been excluded due to "
                                                    "Schema filter. This FK is ignored."),
                                     K.KeyName),
                     esWarning, K.KeyName);
        } else {
            AddAlert(QStringLiteral("The reference table ID could not be located for the ") + K.KeyName
                         + QStringLiteral(" foreign key"),
                     esBad, QStringLiteral("Foreign Key"));
            SQLSchema().MarkListIncomplete(lkForeignKeys);
        }
        return;
    }
    if (!Missing.isEmpty()) {
        // A key on fewer columns than it has would be scripted wrongly: it
        // is left out, and both sides of a comparison leave it out alike.
        AddAlert(FormatInvariant(QStringLiteral("Foreign Key %s of Table %s is left out: its %s is not loaded"),
                                 K.KeyName, TableName, Missing),
                 esBad, K.KeyName);
        SQLSchema().MarkListIncomplete(lkForeignKeys);
        return;
    }
    // Only a key with a referenced table and every column resolved reaches the table.
    Table.ForeignKeys()->Add(std::move(Key));
}
