/*
 * Loads the tables of a database from the SQL Server 2000 system tables, then the columns of those
 * tables. TableQuery2000 builds the table query, and LoadTables walks its rows into TSQL2000Table
 * objects in the schema, giving a table a full-text index when it has an active one. LoadColumns
 * runs ColumnQuery2000 and walks the schema's tables and the column rows side by side as a merge.
 * Both sides must be in ascending object id, which the two "Order By sysobjects.id" clauses give.
 * FillColumn2000 builds one column and leaves the query past every row of that column. Any other
 * exception becomes an alert and a false result, but bad_alloc and logic_error pass through.
 */
#include "load/sqlserver/sql_load.h"

#include "core/format_invariant.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "load/stop_load_names.h"
#include "model/catalog.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"

#include <new>
#include <stdexcept>

namespace {

// Positions in the 2000 column query that the walk itself reads.
constexpr int ObjectIDPos = 0;
// Column 1 is syscolumns.colid. Together with the object id it tells the rows of one column apart
// from those of the next.
constexpr int ColumnIDPos = 1;
// Column 18 is DefaultText in ColumnQuery2000's select list, counting from 0. Any change to the
// order of that list must move this position and the positions FillColumn2000 reads.
constexpr int DefaultTextPos = 18;

// The name of the catalog with the id of column Index; empty for NULL or
// an id no catalog has.
QString CatalogName(const TBaseList& Catalogs, const DbQuery& Query, int Index)
{
    // A NULL catalog id gives an empty name before any catalog is compared.
    if (Query.Field(Index).IsNull())
        return QString();
    const int ID = Query.Field(Index).AsInteger();
    // A linear scan where the first catalog with the id wins; items that are not TBaseObject are
    // skipped.
    for (int Item = 0; Item < Catalogs.Count(); ++Item) {
        const auto* Catalog = Catalogs.ItemAs<TBaseObject>(Item);
        if (Catalog && Catalog->ID() == ID)
            return Catalog->Name();
    }
    return QString();
}

// True as soon as one column's base type is text, ntext or image, in any letter case. LoadColumns
// uses it to drop the text/image file group of a table that has no such column.
bool HoldsLargeValues(const TBaseTable& Table)
{
    for (int Index = 0; Index < Table.Columns()->Count(); ++Index) {
        const auto* Column = Table.Columns()->ItemAs<TColumn>(Index);
        if (!Column)
            continue;
        const QString Base = Column->BaseType.toLower();
        if (Base == QStringLiteral("text") || Base == QStringLiteral("ntext") || Base == QStringLiteral("image"))
            return true;
    }
    return false;
}

} // namespace

// LoadTables reads positions 0 to 8 of this select list: id, name, owner, the two file group
// names, the full-text flag, the catalog id and the two system flags.
QStringList TSQLLoad::TableQuery2000()
{
    const bool SystemObjects = LoadSystemDatabases();
    QStringList Lines{
        QStringLiteral("Select sysobjects.id, sysobjects.name, User_Name(sysobjects.uid) as owner,"),
        QStringLiteral("tablegroup.groupname as tablegroup, textimagegroup.groupname as textimagegroup,"),
        QStringLiteral("OBJECTPROPERTY(sysobjects.id, 'TableHasActiveFulltextIndex') as activefulltextindex, "
                       "sysobjects.ftcatid AS catalogid,")};
    // Without system objects, both flags become constant 0 columns, so positions 7 and 8 exist in
    // either form of the query.
    if (SystemObjects)
        Lines << QStringLiteral("OBJECTPROPERTY(sysobjects.id, 'IsMSShipped') As IsMSShipped,")
              << QStringLiteral("OBJECTPROPERTY(sysobjects.id, 'IsSystemTable') As IsSystemTable");
    else
        Lines << QStringLiteral("0 As IsMSShipped, 0 As IsSystemTable");
    Lines << QStringLiteral("From dbo.sysobjects WITH (NOLOCK)")
          << QStringLiteral("Left Join dbo.sysindexes as sysindexes1 WITH (NOLOCK)")
          << QStringLiteral("On sysobjects.id = sysindexes1.id and sysindexes1.indid = 1")
          << QStringLiteral("Left Join dbo.sysfilegroups as tablegroup WITH (NOLOCK)")
          << QStringLiteral("On sysindexes1.groupid = tablegroup.groupid")
          << QStringLiteral("Left Join dbo.sysindexes as sysindexes2 WITH (NOLOCK)")
          << QStringLiteral("On sysobjects.id = sysindexes2.id and sysindexes2.indid = 255")
          << QStringLiteral("Left Join dbo.sysfilegroups as textimagegroup WITH (NOLOCK)")
          << QStringLiteral("On sysindexes2.groupid = textimagegroup.groupid")
          << QStringLiteral("Where OBJECTPROPERTY(sysobjects.id, 'IsTable') = 1");
    if (!SystemObjects)
        Lines << QStringLiteral("And OBJECTPROPERTY(sysobjects.id, 'IsMSShipped') = 0")
              << QStringLiteral("And OBJECTPROPERTY(sysobjects.id, 'IsSystemTable') = 0");
    // With no connection there is no object filter, and every table that passes the other
    // conditions is listed.
    const QString Filter = SQLConnect() ? SQLConnect()->GetObjFilterQuery(QStringLiteral("sysobjects.name"),
                                                                          QStringLiteral("User_Name(sysobjects.uid)"),
                                                                          QStringLiteral("table"))
                                        : QString();
    if (!Filter.isEmpty())
        Lines << QStringLiteral(" AND ") + Filter;
    Lines << QStringLiteral("And OBJECTPROPERTY(sysobjects.id, 'TableIsFake') = 0")
          << QStringLiteral("Order By sysobjects.id");
    return Lines;
}

bool TSQLLoad::LoadTables()
{
    // A stop set for tables skips the whole load and still counts as success.
    if (SQLConnect() && SQLConnect()->IsStopLoad(StopLoadName(TStopLoadKind::Table)))
        return true;
    try {
        DbQuery& Query = Q();
        // The closer closes the query on every way out of the try block, exceptions included. The
        // Close just below drops whatever statement was open before the new text is set.
        const TQueryCloser Closer(Query);
        Query.Close();
        SetLines(Query, TableQuery2000());
        Query.Open();
        TSQLSvrBaseSchema& Target = SQLSchema();
        // Row counts from 1, so cancellation is asked about on rows 10, 20, 30 and so on, with Row
        // as the progress count.
        for (int Row = 1; !Query.Eof(); ++Row) {
            // The stop is left to the load, which sees the flag; the tables
            // read so far stay.
            if (Row % 10 == 0 && CancelProcess(QStringLiteral("Loading Tables"), Row, 0))
                break;
            auto Table = std::make_unique<TSQL2000Table>();
            Table->ParentSchema = &Target;
            // ID, name and owner are required. Their esBad texts name what was NULL, and the
            // owner's text includes the table name already read.
            Table->SetID(ReadInt(Query, 0, -1, esBad, QStringLiteral("Table ID is Null")));
            Table->SetName(ReadText(Query, 1, QString(), esBad, QStringLiteral("Table name is null")));
            Table->SetOwner(ReadText(Query, 2, QString(), esBad,
                                     FormatInvariant(QStringLiteral("Owner for Table %s is null"), Table->Name())));
            Table->SetFileGroup(ReadText(Query, 3, QString(), esIgnore, QString()));
            Table->SetTextFileGroup(ReadText(Query, 4, QString(), esIgnore, QString()));
            // RowInt gives 0 for NULL, so only an active-index flag of exactly 1 creates the
            // index. The index's catalog comes from the catalog id in column 6.
            if (RowInt(Query, 5) == 1) {
                auto Index = std::make_unique<TSQLFullTextIndex>();
                Index->IndexActive = true;
                // The name is empty when the id is NULL or matches none of the catalogs in the
                // schema.
                Index->Catalog = CatalogName(*Target.Catalogs(), Query, 6);
                Index->UniqueIndex.clear();
                Table->FullTextIndexes()->Add(std::move(Index));
            }
            // A table counts as a system object when either OBJECTPROPERTY flag is 1. Without
            // system objects both columns are 0.
            Table->SetSystemObject(RowInt(Query, 7) == 1 || RowInt(Query, 8) == 1);
            Target.Tables()->Add(std::move(Table));
            Query.Next();
        }
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Tables"));
        return false;
    }
}

// WithCollation is false when collation order is ignored or the server is 7.0, and the collation
// column is then NULL on every row. Otherwise a collation is given only for a column whose user
// type is its base type and that is not computed.
QStringList TSQLLoad::ColumnQuery2000()
{
    const bool WithCollation = !FIgnoreCollationOrder && ServerVersion() != sv7;
    QStringList Lines{
        QStringLiteral("Select sysobjects.id, syscolumns.colid, syscolumns.name as columnname,"),
        QStringLiteral("syscolumns.xusertype as datatype,"),
        QStringLiteral("syscolumns.xtype as basetype, syscolumns.length, syscolumns.prec, syscolumns.scale,"),
        WithCollation ? QStringLiteral("Case When (syscolumns.xusertype = syscolumns.xtype) and (syscolumns.iscomputed "
                                       "<> 1) Then syscolumns.collation Else Null End as collation,")
                      : QStringLiteral("null as collation,"),
        QStringLiteral("syscolumns.isnullable, syscolumns.cdefault as defaultid, syscolumns.domain as ruleid,"),
        QStringLiteral("Case COLUMNPROPERTY(syscolumns.id, syscolumns.name, 'IsIdentity')"),
        QStringLiteral("When 1 Then '(' + Cast(IDENT_SEED('[' + User_Name(sysobjects.uid) + '].[' + sysobjects.name "
                       "+ ']') As varchar(30))  + ', ' + Cast(IDENT_INCR('[' + User_Name(sysobjects.uid) + '].[' + "
                       "sysobjects.name + ']') As varchar(30)) + ')' End As IdentityValue,"),
        QStringLiteral("COLUMNPROPERTY(syscolumns.id, syscolumns.name, 'IsIdNotForRepl') as NotForReplication,"),
        QStringLiteral("syscolumns.iscomputed, COLUMNPROPERTY(syscolumns.id, syscolumns.name, 'IsRowGuidCol') AS "
                       "GuidCol,"),
        QStringLiteral("colDefault.name as DefaultName, Case When (OBJECTPROPERTY(colDefault.id, 'IsDefaultCnst') <> "
                       "0) Then Null Else User_Name(colDefault.uid) End AS DefaultOwner,"),
        QStringLiteral("Case When (OBJECTPROPERTY(colDefault.id, 'IsDefaultCnst') <> 0) Then defaultText.text Else "
                       "Null End AS DefaultText,"),
        QStringLiteral("colRule.name as RuleName, User_Name(colRule.uid) as RuleOwner"),
        QStringLiteral("From dbo.sysobjects WITH (NOLOCK)"),
        QStringLiteral("Inner Join dbo.syscolumns WITH (NOLOCK)"),
        QStringLiteral("On sysobjects.id = syscolumns.id"),
        QStringLiteral("Inner Join dbo.systypes WITH (NOLOCK)"),
        QStringLiteral("On syscolumns.xusertype = systypes.xusertype"),
        QStringLiteral("Left Join dbo.sysobjects colDefault WITH (NOLOCK)"),
        QStringLiteral("On syscolumns.cdefault = colDefault.id"),
        QStringLiteral("Left Join dbo.syscomments defaultText WITH (NOLOCK)"),
        QStringLiteral("On syscolumns.cdefault = defaultText.id"),
        QStringLiteral("Left Join dbo.sysobjects colRule WITH (NOLOCK)"),
        QStringLiteral("On syscolumns.domain = colRule.id"),
        QStringLiteral("Where OBJECTPROPERTY(sysobjects.id, 'IsTable') = 1")};
    // The system-object conditions match the table query's, so the rows cover the same kind of
    // tables. The object filter is not applied here, and LoadColumns skips the rows of tables it
    // left out.
    if (!LoadSystemDatabases())
        Lines << QStringLiteral("And OBJECTPROPERTY(sysobjects.id, 'IsMSShipped') = 0")
              << QStringLiteral("And OBJECTPROPERTY(sysobjects.id, 'IsSystemTable') = 0");
    Lines << QStringLiteral("And OBJECTPROPERTY(sysobjects.id, 'TableIsFake') = 0");
    // The column filter applies to the column name alone.
    const QString Filter =
        SQLConnect() ? SQLConnect()->GetColFilterQuery(QStringLiteral("syscolumns.name")) : QString();
    if (!Filter.isEmpty())
        Lines << QStringLiteral(" AND ") + Filter;
    // A default's text longer than one syscomments row comes in several
    // rows: in row order they are joined into the column's one default.
    Lines << QStringLiteral("Order By sysobjects.id, syscolumns.colid, defaultText.colid");
    return Lines;
}

bool TSQLLoad::LoadColumns()
{
    TBaseList* Tables = SQLSchema().Tables();
    // With no tables loaded, the column query is never run.
    if (Tables->Count() == 0)
        return true;
    try {
        DbQuery& Query = Q();
        const TQueryCloser Closer(Query);
        Query.Close();
        SetLines(Query, ColumnQuery2000());
        Query.Open();
        for (int Index = 0; Index < Tables->Count(); ++Index) {
            // Cancellation is checked before tables 0, 10, 20 and so on. A cancel here returns
            // false, unlike the stop in LoadTables.
            if (Index % 10 == 0 && CancelProcess(QStringLiteral("Loading Columns"), Index, Tables->Count()))
                return false;
            // Once the rows are exhausted, the tables not yet reached get no columns, and their
            // text file group is left as loaded.
            if (Query.Eof())
                break;
            auto* Table = Tables->ItemAs<TBaseTable>(Index);
            if (!Table)
                continue;
            // Skips the rows of object ids that are not in the table list. For example, with
            // tables 5 and 9 and rows for 5, 7 and 9, the rows of 7 are passed over on the way to
            // 9.
            while (!Query.Eof() && RowInt(Query, ObjectIDPos) < Table->ID())
                Query.Next();
            // Each FillColumn2000 call moves the query past all rows of its column. Without that,
            // this loop would never advance.
            while (!Query.Eof() && RowInt(Query, ObjectIDPos) == Table->ID()) {
                std::unique_ptr<TColumn> Column = FillColumn2000(*Table);
                Column->InTable = Table;
                Table->Columns()->Add(std::move(Column));
            }
            // A text file group is kept only for a table that has a text, ntext or image column.
            if (!HoldsLargeValues(*Table))
                Table->SetTextFileGroup(QString());
        }
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Columns"));
        return false;
    }
}

// Reads the current row into a new column, with the query positioned on the first row of that
// column. It returns with the query on the next column's first row, or at Eof.
std::unique_ptr<TColumn> TSQLLoad::FillColumn2000(const TBaseTable& Table)
{
    DbQuery& Query = Q();
    auto Column = std::make_unique<TSQL2000Column>();
    TSQL2000Column& C = *Column;
    const QString TableName = Table.Name();
    // If the position is NULL, the column keeps its own default position and the esBad text names
    // the table.
    C.SetColPos(ReadInt(Query, 1, C.ColPos(), esBad,
                        FormatInvariant(QStringLiteral("Column Position Value is Null for Table %s"), TableName)));
    C.SetColName(ReadText(
        Query, 2, QStringLiteral("-1"), esBad,
        FormatInvariant(QStringLiteral("Column Name at Position %d is Null for Table %s"), C.ColPos(), TableName)));
    const int TypeID = ReadInt(
        Query, 3, -1, esBad,
        FormatInvariant(QStringLiteral("Column Data Type Value for %s is Null for Table %s"), C.ColName(), TableName));
    C.DataType = ExternalGetTypeName(TypeID);
    // The type id is kept as UDTType only when ExternalGetTypeName has no name for it, as for a
    // user type. Otherwise UDTType is -1.
    C.UDTType = C.DataType.isEmpty() ? ReadInt(Query, 3, -1, esIgnore, QString()) : -1;
    C.BaseType = ExternalGetTypeName(ReadInt(
        Query, 4, -1, esBad,
        FormatInvariant(QStringLiteral("Column Base Data Type Value for %s is Null for Table %s"), C.ColName(),
                        TableName)));
    // Character types carry their size in the length alone.
    static const QString CharacterTypes = QStringLiteral(",varchar,nvarchar,char,text,nchar,ntext,");
    // Wrapping the name in commas matches whole names only. For example, "nchar" finds ",nchar,",
    // while "char" alone never matches inside ",varchar,".
    if (CharacterTypes.contains(QLatin1Char(',') + C.BaseType + QLatin1Char(','))) {
        C.Precision = 0;
        C.Scale = 0;
    } else {
        C.Precision = ReadInt(Query, 6, 0, esIgnore, QString());
        C.Scale = ReadInt(Query, 7, 0, esIgnore, QString());
    }
    // The raw size comes from the length column for every type, character or not.
    C.SetRawSize(ReadInt(Query, 5, 0, esIgnore, QString()));
    C.Computed = ReadInt(Query, 14, 0, esIgnore, QString()) == 1;
    C.ComputedValue.clear();
    C.Collation = ReadText(Query, 8, QString(), esIgnore, QString());
    C.Nullable = ReadInt(Query, 9, 0, esIgnore, QString()) == 1;
    C.DefaultID = ReadInt(Query, 10, 0, esIgnore, QString());
    // For a nonzero default id, the name and owner come from the joined default object. The query
    // gives a NULL owner for a default constraint.
    if (C.DefaultID != 0) {
        C.SetDefaultName(ReadText(Query, 16, QString(), esIgnore, QString()));
        C.SetDefaultOwner(ReadText(Query, 17, QString(), esIgnore, QString()));
        // The value is the constraint's text when the row has one; otherwise it is the bracketed
        // [owner].[name] reference built from the two fields just set.
        C.DefaultValue = ReadText(Query, DefaultTextPos, DefaultReference(C.DefaultOwner(), C.DefaultName()), esIgnore,
                                  QString());
    } else {
        C.SetDefaultName(QString());
        C.SetDefaultOwner(QString());
        C.DefaultValue.clear();
    }
    C.RuleID = ReadInt(Query, 11, 0, esIgnore, QString());
    if (C.RuleID != 0) {
        C.RuleName = ReadText(Query, 19, QString(), esIgnore, QString());
        C.RuleOwner = ReadText(Query, 20, QString(), esIgnore, QString());
    } else {
        C.RuleName.clear();
        C.RuleOwner.clear();
    }
    // The identity text has the form "(seed, increment)" and is NULL for other columns. A
    // non-empty text is what marks the column as an identity.
    C.IdentitySettings = ReadText(Query, 12, QString(), esIgnore, QString());
    C.Identity = !C.IdentitySettings.isEmpty();
    C.NotForReplication = ReadInt(Query, 13, 0, esIgnore, QString()) == 1;
    C.GUIDCol = ReadInt(Query, 15, 0, esIgnore, QString()) == 1;

    // The further rows of the same column carry the rest of a long default
    // text.
    const int ObjectID = RowInt(Query, ObjectIDPos);
    const int ColumnID = RowInt(Query, ColumnIDPos);
    // Continuation rows add text only when the first row had default text, so a default bound by
    // reference never gets text appended.
    const bool TextFromRows = C.DefaultID != 0 && !Query.Field(DefaultTextPos).IsNull();
    Query.Next();
    // Extra rows come from the syscomments join. For example, a default stored in three rows
    // yields one column whose value is the three texts joined in defaultText.colid order.
    while (!Query.Eof() && RowInt(Query, ObjectIDPos) == ObjectID && RowInt(Query, ColumnIDPos) == ColumnID) {
        if (TextFromRows && !Query.Field(DefaultTextPos).IsNull())
            C.DefaultValue += Query.Field(DefaultTextPos).AsString();
        Query.Next();
    }
    return Column;
}
