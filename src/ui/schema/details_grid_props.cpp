/*
 * Builds the property list shown beside the details grid for the selected row. FillDetailsProps
 * clears the list, looks up the row's object through DetailsGridRowObject and, by the grid mode,
 * hands it to one of four Add…Props functions. Each of those casts the object to its kind and
 * appends name/value rows through the AddYesNo, AddNumber and AddText helpers. Further casts on
 * the object or on the shown table add groups that depend on the server. Modes other than columns,
 * indexes, foreign keys and constraints add nothing.
 */
#include "ui/schema/details_grid_props.h"

#include "model/column.h"
#include "model/constraint.h"
#include "model/foreign_key.h"
#include "model/mysql/mysql_table.h"
#include "model/oracle/ora_index.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_tables.h"
#include "ui/schema/details_grid_texts.h"
#include "ui/schema/details_props_list.h"

#include <exception>
#include <new>

namespace {

// Each helper adds one row whose value is "Yes"/"No", the integer in decimal, or the given text as
// it is.
void AddYesNo(TPropsList& List, const QString& Name, bool Value)
{
    List.AddItem(Name, YesNoText(Value), 0);
}

void AddNumber(TPropsList& List, const QString& Name, int Value)
{
    List.AddItem(Name, QString::number(Value), 0);
}

void AddText(TPropsList& List, const QString& Name, const QString& Value)
{
    List.AddItem(Name, Value, 0);
}

// The six common rows always come first. The rest apply only when the column object itself is a
// TSQLColumn. The 2005 and 2008 checks are independent of each other, so an object of both types
// gets both groups, 2005 first.
void AddSQLColumnProps(const TColumn& Column, TPropsList& List)
{
    AddText(List, QStringLiteral("Base Data Type"), Column.BaseType);
    AddText(List, QStringLiteral("Default Value"), Column.DefaultValue);
    AddText(List, QStringLiteral("Default Name"), Column.DefaultName());
    AddYesNo(List, QStringLiteral("Identity"), Column.Identity);
    AddText(List, QStringLiteral("Identity Details"), Column.IdentitySettings);
    AddText(List, QStringLiteral("Collation"), Column.Collation);
    if (!dynamic_cast<const TSQLColumn*>(&Column)) {
        return;
    }
    AddYesNo(List, QStringLiteral("Not for Replication"), Column.NotForReplication);
    AddText(List, QStringLiteral("Rule Name"), Column.RuleName);
    if (const auto* column2005 = dynamic_cast<const TSQL2005Column*>(&Column)) {
        AddYesNo(List, QStringLiteral("Is XML"), column2005->IsXMLDocument);
    }
    if (const auto* column2008 = dynamic_cast<const TSQL2008Column*>(&Column)) {
        AddYesNo(List, QStringLiteral("Is Sparse"), column2008->IsSparse);
        AddYesNo(List, QStringLiteral("Is File Stream"), column2008->IsFilestream);
        AddYesNo(List, QStringLiteral("Is Column Set"), column2008->IsColumnSet);
    }
}

// MySQL columns get the common rows except Default Name, and nothing more by subtype.
void AddMySQLColumnProps(const TColumn& Column, TPropsList& List)
{
    AddText(List, QStringLiteral("Base Data Type"), Column.BaseType);
    AddText(List, QStringLiteral("Default Value"), Column.DefaultValue);
    AddYesNo(List, QStringLiteral("Identity"), Column.Identity);
    AddText(List, QStringLiteral("Identity Details"), Column.IdentitySettings);
    AddText(List, QStringLiteral("Collation"), Column.Collation);
}

// The server group is chosen from the shown table (Source.Object), not from the column's own type;
// a table that is neither TSQLTable nor TMySQLTable lists nothing. A null Object, as for a row
// beyond the list, fails the first cast and leaves the list empty.
void AddColumnProps(const TDetailsGridSource& Source, TBasicObject* Object, TPropsList& List)
{
    const auto* column = dynamic_cast<const TColumn*>(Object);
    if (!column) {
        return;
    }
    if (dynamic_cast<const TSQLTable*>(Source.Object)) {
        AddSQLColumnProps(*column, List);
    } else if (dynamic_cast<const TMySQLTable*>(Source.Object)) {
        AddMySQLColumnProps(*column, List);
    }
}

// Appended after the common index rows. Each version check stands alone and adds its group in the
// order 2005, 2008, 2014; the 2014 bucket count is read from the base index field.
void AddSQLIndexProps(const TSQLIndex& Index, TPropsList& List)
{
    AddYesNo(List, QStringLiteral("Pad Index"), Index.PadIndex);
    AddNumber(List, QStringLiteral("Fill Factor"), Index.FillFactor);
    AddYesNo(List, QStringLiteral("No Recompute"), Index.NoRecompute);
    AddYesNo(List, QStringLiteral("Is Statistic"), Index.Statistic);
    if (const auto* index2005 = dynamic_cast<const TSQL2005Index*>(&Index)) {
        AddYesNo(List, QStringLiteral("Allow Row Locks"), index2005->AllowRowLocks);
        AddYesNo(List, QStringLiteral("Allow Page Locks"), index2005->AllowPageLocks);
        AddText(List, QStringLiteral("Included"), index2005->DisplayIncColumns());
        AddText(List, QStringLiteral("XML Primary"), index2005->XMLPrimaryIndex);
        AddText(List, QStringLiteral("XML Secondary"), index2005->XMLSecondaryType);
        AddText(List, QStringLiteral("Index Group"), index2005->IndexGroup());
        AddText(List, QStringLiteral("Partition Column"), index2005->PartitionCol);
    }
    if (const auto* index2008 = dynamic_cast<const TSQL2008Index*>(&Index)) {
        // Shown as the number of entries in the index's partition list.
        AddNumber(List, QStringLiteral("Partitions"), index2008->Partitions()->Count());
        AddText(List, QStringLiteral("Filter Definition"), index2008->FilterDefinition);
        AddText(List, QStringLiteral("Spatial Index Type"), CvtSpatialIndexType(index2008->SpatialIndexType));
    }
    if (dynamic_cast<const TSQL2014Index*>(&Index)) {
        AddNumber(List, QStringLiteral("Bucket Count"), Index.Bucket_count);
    }
}

// Four rows common to every index, then either the TSQLIndex group or the three TOracleIndex rows;
// an index of any other kind stops after the common four.
void AddIndexProps(TBasicObject* Object, TPropsList& List)
{
    const auto* index = dynamic_cast<const TIndex*>(Object);
    if (!index) {
        return;
    }
    AddYesNo(List, QStringLiteral("Disabled"), index->Disabled);
    AddYesNo(List, QStringLiteral("Is Unique"), index->IsUnique);
    AddYesNo(List, QStringLiteral("Is Clustered"), index->IsClustered);
    AddYesNo(List, QStringLiteral("Ignore Duplicate Key"), index->IgnoreDupKey);
    if (const auto* sqlIndex = dynamic_cast<const TSQLIndex*>(index)) {
        AddSQLIndexProps(*sqlIndex, List);
    } else if (const auto* oraIndex = dynamic_cast<const TOracleIndex*>(index)) {
        AddYesNo(List, QStringLiteral("Compressed"), oraIndex->Compressed);
        AddText(List, QStringLiteral("Domain Owner"), oraIndex->DomainOwner);
        AddText(List, QStringLiteral("Domain Name"), oraIndex->DomainName);
    }
}

// Force Trusted is listed as a number, not as Yes/No.
void AddForeignKeyProps(TBasicObject* Object, TPropsList& List)
{
    const auto* key = dynamic_cast<const TForeignKey*>(Object);
    if (!key) {
        return;
    }
    AddYesNo(List, QStringLiteral("Not Trusted"), key->NotTrusted);
    AddYesNo(List, QStringLiteral("Not Replicated"), key->NotReplicatedFK);
    AddYesNo(List, QStringLiteral("Disabled"), key->Disabled);
    AddNumber(List, QStringLiteral("Force Trusted"), key->ForceTrusted);
}

// Constraints list twelve rows in a fixed order, with no part that depends on the server.
void AddConstraintProps(TBasicObject* Object, TPropsList& List)
{
    const auto* constraint = dynamic_cast<const TConstraint*>(Object);
    if (!constraint) {
        return;
    }
    AddYesNo(List, QStringLiteral("Not Trusted"), constraint->NotTrusted);
    AddYesNo(List, QStringLiteral("Not Replicated"), constraint->NotReplicated);
    AddYesNo(List, QStringLiteral("Disabled"), constraint->Disabled);
    AddYesNo(List, QStringLiteral("Is Clustered"), constraint->IsClustered);
    AddYesNo(List, QStringLiteral("No Recompute"), constraint->NoRecompute);
    AddYesNo(List, QStringLiteral("Allow Row Locks"), constraint->AllowRowLocks);
    AddYesNo(List, QStringLiteral("Allow Page Locks"), constraint->AllowPageLocks);
    AddYesNo(List, QStringLiteral("Pad Index"), constraint->PadIndex);
    AddNumber(List, QStringLiteral("Force Trusted"), constraint->ForceTrusted);
    AddYesNo(List, QStringLiteral("System Generated Name"), constraint->SystemGeneratedName);
    AddText(List, QStringLiteral("Constraint Group"), constraint->ConstraintGroup());
    AddText(List, QStringLiteral("Partition Column"), constraint->PartitionCol);
}

} // namespace

void FillDetailsProps(const TDetailsGridSource& Source, int Row, TPropsList& List)
{
    // Clearing first means a row without an object, or a mode without properties, shows an empty
    // list rather than the previous row's.
    List.Clear();
    TBasicObject* object = DetailsGridRowObject(Source, Row);
    try {
        switch (Source.Mode) {
        case gdmColumn: AddColumnProps(Source, object, List); break;
        case gdmIndex: AddIndexProps(object, List); break;
        case gdmForeignKey: AddForeignKeyProps(object, List); break;
        case gdmConstraint: AddConstraintProps(object, List); break;
        default: break;
        }
    } catch (const std::bad_alloc&) {
        // Out-of-memory goes on to the caller; any other standard exception ends the listing where
        // it failed and keeps the rows added so far.
        throw;
    } catch (const std::exception&) {
        // What was listed before the failing property stays; the panel
        // shows the rest of the row's properties that could be read.
    }
}
