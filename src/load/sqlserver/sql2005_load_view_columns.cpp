/*
 * Loads the columns of user views and adds them to the views already in the schema.
 * ViewColumnQuery builds one select over sys.columns and related catalog views, sorted by view and
 * column position. LoadViewColumns runs it on the shared query Q() and lets MergeByParentID pair
 * rows with views by the vcObjectID column. For each row, BuildViewColumn turns the current row
 * into a column object of the class for the server version. TViewColumnPos ties the select's
 * column order to these reads.
 */
#include "load/sqlserver/sql2005_load.h"

#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "load/sqlserver/sql_version_sets.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_views.h"

#include <new>
#include <stdexcept>

namespace {

// Positions in the view column query.
enum TViewColumnPos {
    // Must follow the select column order. The last three columns are always selected, as nulls
    // before 2008, so these positions hold on every version.
    vcObjectID,
    vcColumnID,
    vcName,
    vcDataType,
    vcBaseType,
    vcMaxLength,
    vcPrecision,
    vcScale,
    vcCollation,
    vcNullable,
    vcDefaultID,
    vcRuleID,
    vcIdentity,
    vcNotForReplication,
    vcComputed,
    vcGuidCol,
    vcAnsiPadded,
    vcDefaultName,
    vcDefaultOwner,
    vcDefaultText,
    vcRuleName,
    vcRuleOwner,
    vcComputedText,
    vcCollectionID,
    vcCollectionName,
    vcCollectionOwner,
    vcXMLDocument,
    vcPersisted,
    vcDataTypeOwner,
    vcSparse,
    vcColumnSet,
    vcFilestream,
};

// Azure versions are tested first, then on-premises 2008 and up; all other versions get the 2005
// class.
std::unique_ptr<TSQLColumn> NewViewColumn(TSQLServerVersion Version)
{
    if (InVersionSet(TVersionSet::Azure, Version))
        return std::make_unique<TSQLAzureColumn>();
    if (InVersionSet(TVersionSet::OnPremises2008Up, Version))
        return std::make_unique<TSQL2008Column>();
    return std::make_unique<TSQL2005Column>();
}

// A null flag reads as false.
bool RowFlag(const DbQuery& Query, int Index)
{
    const DbField Field = Query.Field(Index);
    return !Field.IsNull() && Field.AsBoolean();
}

} // namespace

QStringList TSQL2005Load::ViewColumnQuery()
{
    QStringList Lines{
        QStringLiteral("Select vws.object_id, col.column_id, col.name as columnname,"),
        QStringLiteral("col.user_type_id as datatype,"),
        QStringLiteral("col.system_type_id as basetype, col.max_length, col.precision, col.scale,"),
        QStringLiteral("Case When (col.user_type_id = col.system_type_id) and (col.is_computed != 1) Then "
                       "col.collation_name Else Null End as collation,"),
        QStringLiteral("col.is_nullable, col.default_object_id as defaultid, col.rule_object_id as ruleid,"),
        QStringLiteral("Case col.is_identity"),
        QStringLiteral("When 1 Then '(' + Cast(icol.seed_value As varchar(30))  + ', ' + Cast(icol.increment_value "
                       "As varchar(30)) + ')' End As IdentityValue,"),
        QStringLiteral("COLUMNPROPERTY(col.object_id, col.name, N'IsIdNotForRepl') as NotForReplication,"),
        QStringLiteral("col.is_computed, col.is_rowguidcol AS GuidCol, col.is_ansi_padded,"),
        QStringLiteral("colDefault.name as DefaultName, Case When (OBJECTPROPERTY(colDefault.object_id, "
                       "N'IsDefaultCnst') != 0) Then Null Else ds.name End AS DefaultOwner,"),
        QStringLiteral("Case When (OBJECTPROPERTY(colDefault.object_id, N'IsDefaultCnst') != 0) Then "
                       "defaultText.definition Else Null End AS DefaultText,"),
        QStringLiteral("colRule.name as RuleName, rs.name as RuleOwner,"),
        QStringLiteral("ccol.definition, col.xml_collection_id,"),
        QStringLiteral("xml.name as CollectionName, xs.name as CollectionOwner,"),
        QStringLiteral("col.is_xml_document, ccol.is_persisted,"),
        QStringLiteral("'' as datatypeowner")};
    // Versions before 2008 select nulls under the same names so the positions from vcSparse on do
    // not shift.
    Lines << (InVersionSet(TVersionSet::OnPremises2008Up, ServerVersion())
                  ? QStringLiteral(", col.is_sparse, col.is_column_set, col.is_filestream")
                  : QStringLiteral(", null as is_sparse, null as is_column_set, null as is_filestream"));
    Lines << QStringLiteral("From sys.objects vws WITH (NOLOCK)") << QStringLiteral("Inner Join sys.columns col WITH (NOLOCK)")
          << QStringLiteral("  On vws.object_id = col.object_id") << QStringLiteral("Left Join sys.schemas s WITH (NOLOCK)")
          << QStringLiteral("  On vws.schema_id = s.schema_id")
          << QStringLiteral("Left Join sys.computed_columns ccol WITH (NOLOCK)")
          << QStringLiteral("On vws.object_id = ccol.object_id And col.column_id = ccol.column_id")
          << QStringLiteral("Left Join sys.identity_columns icol WITH (NOLOCK)")
          << QStringLiteral("On vws.object_id = icol.object_id And col.column_id = icol.column_id")
          << QStringLiteral("Left Join sys.objects colDefault WITH (NOLOCK)")
          << QStringLiteral("On col.default_object_id = colDefault.object_id")
          << QStringLiteral("Left Join sys.sql_modules defaultText WITH (NOLOCK)")
          << QStringLiteral("On colDefault.object_id = defaultText.object_id")
          << QStringLiteral("Left Join sys.schemas ds WITH (NOLOCK)")
          << QStringLiteral("On colDefault.schema_id = ds.schema_id")
          << QStringLiteral("Left Join sys.objects colRule WITH (NOLOCK)")
          << QStringLiteral("On col.rule_object_id = colRule.object_id")
          << QStringLiteral("Left Join sys.schemas rs WITH (NOLOCK)") << QStringLiteral("On colRule.schema_id = rs.schema_id")
          << QStringLiteral("Left Join sys.xml_schema_collections xml WITH (NOLOCK)")
          << QStringLiteral("On col.xml_collection_id = xml.xml_collection_id")
          << QStringLiteral("Left Join sys.schemas xs WITH (NOLOCK)") << QStringLiteral("On xml.schema_id = xs.schema_id")
          << QStringLiteral("Where vws.type = 'V' and vws.is_ms_shipped = 0");
    // The column name filter is added only when a connection exists and returns a non-empty
    // filter.
    const QString Filter = SQLConnect() ? SQLConnect()->GetColFilterQuery(QStringLiteral("Col.Name")) : QString();
    if (!Filter.isEmpty())
        Lines << QStringLiteral(" AND ") + Filter;
    // Sorting by view and then column position keeps each view's columns together and in order for
    // the merge.
    Lines << QStringLiteral("Order By vws.object_id, col.column_id");
    return Lines;
}

bool TSQL2005Load::LoadViewColumns()
{
    const QString Caption = QStringLiteral("View Columns");
    try {
        DbQuery& Query = Q();
        const TQueryCloser Closer(Query);
        // Q() is shared, so it is closed before its text is replaced and it is reopened.
        Query.Close();
        SetLines(Query, ViewColumnQuery());
        Query.Open();
        // The callback gets the parent matched for the current row. A parent that is not a
        // TSQLView is skipped, so that row adds nothing.
        return MergeByParentID(Query, vcObjectID, *SQLSchema().Views(), QStringLiteral("Loading View Columns"),
                               [this](TBaseObject& Parent, DbQuery&) {
                                   auto* View = dynamic_cast<TSQLView*>(&Parent);
                                   if (!View)
                                       return;
                                   std::unique_ptr<TColumn> Column = BuildViewColumn();
                                   // View columns belong to no table, so InTable is cleared.
                                   Column->InTable = nullptr;
                                   View->Columns()->Add(std::move(Column));
                               });
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, Caption);
        return false;
    }
}

std::unique_ptr<TColumn> TSQL2005Load::BuildViewColumn()
{
    const TSQLServerVersion Version = ServerVersion();
    // Reads the current row of the shared query, so it only gives a meaningful column while that
    // query is positioned on a row.
    const DbQuery& Query = Q();
    std::unique_ptr<TSQLColumn> Column = NewViewColumn(Version);
    TSQLColumn& C = *Column;
    // The column's ID is the view's object id, or -1 when null.
    C.SetID(ReadInt(Query, vcObjectID, -1, esIgnore, QString()));
    C.SetColPos(ReadInt(Query, vcColumnID, C.ColPos(), esBad, QStringLiteral("ColPos is Null in ")));
    C.SetColName(ReadText(Query, vcName, C.ColName(), esBad, QStringLiteral("ColName is Null in ")));
    const int TypeID = RowInt(Query, vcDataType);
    C.DataType = ExternalGetTypeName(TypeID);
    // A type id with no known name is kept as a user-defined type id, while any id with a known
    // name gives UDTType -1.
    C.UDTType = C.DataType.isEmpty() ? TypeID : -1;
    C.BaseType = ExternalGetTypeName(RowInt(Query, vcBaseType));
    C.Precision = RowInt(Query, vcPrecision);
    C.Scale = RowInt(Query, vcScale);
    C.SetRawSize(ReadInt(Query, vcMaxLength, -1, esIgnore, QString()));
    C.Computed = RowFlag(Query, vcComputed);
    C.ComputedValue = ReadText(Query, vcComputedText, QString(), esIgnore, QString());
    C.Collation = ReadText(Query, vcCollation, QString(), esIgnore, QString());
    C.Nullable = RowFlag(Query, vcNullable);
    C.DefaultID = RowInt(Query, vcDefaultID);
    // Default name and owner are read only when a default is bound, and the default text decides
    // the value.
    if (C.DefaultID != 0) {
        C.SetDefaultName(ReadText(Query, vcDefaultName, QString(), esIgnore, QString()));
        C.SetDefaultOwner(ReadText(Query, vcDefaultOwner, QString(), esIgnore, QString()));
        const DbField Text = Query.Field(vcDefaultText);
        // A bound default object rather than a constraint: the column
        // refers to it by name, quoted so that any name stays one name in
        // the scripts built from it.
        C.DefaultValue = Text.IsNull() ? DefaultReference(C.DefaultOwner(), C.DefaultName()) : Text.AsString();
    }
    C.RuleID = RowInt(Query, vcRuleID);
    if (C.RuleID != 0) {
        C.RuleName = ReadText(Query, vcRuleName, QString(), esIgnore, QString());
        C.RuleOwner = ReadText(Query, vcRuleOwner, QString(), esIgnore, QString());
    }
    C.IdentitySettings = ReadText(Query, vcIdentity, QString(), esIgnore, QString());
    // Identity follows from the text: a non-identity column has a null IdentityValue, which reads
    // as empty and so gives false.
    C.Identity = !C.IdentitySettings.isEmpty();
    // Not-for-replication is on only when the property is exactly 1.
    C.NotForReplication = RowInt(Query, vcNotForReplication) == 1;
    C.GUIDCol = RowFlag(Query, vcGuidCol);
    // Azure columns take Persisted and return early; padding, XML collection and sparse settings
    // are not read for them.
    if (Version == svAZ) {
        C.Persisted = RowFlag(Query, vcPersisted);
        return Column;
    }
    C.AnsiPadded = RowFlag(Query, vcAnsiPadded);
    C.CollectionID = RowInt(Query, vcCollectionID);
    if (C.CollectionID != 0) {
        C.CollectionName = ReadText(Query, vcCollectionName, QString(), esIgnore, QString());
        C.CollectionOwner = ReadText(Query, vcCollectionOwner, QString(), esIgnore, QString());
    }
    // The XML document flag counts only for columns whose type name is xml, in any letter case.
    C.IsXMLDocument = C.DataType.compare(QStringLiteral("xml"), Qt::CaseInsensitive) == 0
        && RowFlag(Query, vcXMLDocument);
    C.Persisted = RowFlag(Query, vcPersisted);
    // Both checks must pass for the sparse, column set and filestream flags: the class must be the
    // 2008 one and the version must be on-premises 2008 or later.
    if (auto* Later = dynamic_cast<TSQL2008Column*>(Column.get());
        Later && InVersionSet(TVersionSet::OnPremises2008Up, Version)) {
        Later->IsSparse = RowFlag(Query, vcSparse);
        Later->IsColumnSet = RowFlag(Query, vcColumnSet);
        Later->IsFilestream = RowFlag(Query, vcFilestream);
    }
    return Column;
}
