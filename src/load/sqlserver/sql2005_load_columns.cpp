/*
 * Builds one catalog query that returns a row for each column of every table and table type, then
 * walks its rows in step with the schema's table list and UDT list, turning each column's rows
 * into a column object and attaching it to its owner. Three count queries run first on the same
 * query object; their results decide whether the default and rule joins are added. The rows are
 * ordered by object type, object ID and column ID, and both walks move one shared cursor forward,
 * so the table pass must run before the table-type pass. FColumnStep records how far the load got
 * and goes into the alert when a step throws.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/format_invariant.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_udt.h"
#include "project/options/options.h"

#include <new>
#include <stdexcept>

namespace {

// Positions in the column query that the walk itself reads.
constexpr int ObjectIDPos = 0;
constexpr int ColumnIDPos = 1;
constexpr int DefaultTextPos = 19;
// objecttype is 0 for user and system tables and 1 for everything else, so with the query's
// ordering every table row comes before any table-type row.
constexpr int ObjectTypePos = 32;

// These versions select nine more columns, at positions 33 to 41, and join sys.masked_columns and
// sys.column_encryption_keys to fill them.
bool InTemporalGroup(TSQLServerVersion Version)
{
    return Version == svAZ12 || Version == sv16 || Version == sv17 || Version == sv19;
}

// These versions add col.graph_type at position 42, which FillColumn reads and LoadTableColumns
// uses to leave graph columns out.
bool In2017Group(TSQLServerVersion Version)
{
    return Version == svAZ12 || Version == sv17 || Version == sv19;
}

// The versions whose columns have the sparse, column-set and FILESTREAM
// flags to read (Azure V12 selects them but has none).
bool ReadsSparseFlags(TSQLServerVersion Version)
{
    return Version == sv10 || Version == sv11 || Version == sv14 || Version == sv16 || Version == sv17
        || Version == sv19;
}

// Picks the column class for the server version; sv9 and any version not listed fall to
// TSQL2005Column.
std::unique_ptr<TSQLColumn> NewColumn(TSQLServerVersion Version)
{
    switch (Version) {
    case svAZ:
        return std::make_unique<TSQLAzureColumn>();
    case sv17:
    case sv19:
        return std::make_unique<TSQL2017Column>();
    case sv16:
        return std::make_unique<TSQL2016Column>();
    case svAZ12:
        return std::make_unique<TSQLAzure12Column>();
    case sv10:
    case sv11:
    case sv14:
        return std::make_unique<TSQL2008Column>();
    default:
        return std::make_unique<TSQL2005Column>();
    }
}

// The first column of a count query; a NULL counts as none.
int ReadCount(DbQuery& Query, const QString& Sql)
{
    // The query object is shared, so any earlier statement is closed and the SQL replaced before
    // this count runs; it is closed again so the next caller starts clean.
    Query.Close();
    Query.SQL().Clear();
    Query.SQL().Add(Sql);
    Query.Open();
    const int Result = Query.Eof() ? 0 : RowInt(Query, 0);
    Query.Close();
    return Result;
}

// Matches a uniqueidentifier column with a default whose name holds MSmerge_df_rowguid; the walk
// drops such a column when replication settings are ignored.
bool IsMergeRowGuid(const TColumn& Column)
{
    return Column.DataType.compare(QStringLiteral("uniqueidentifier"), Qt::CaseInsensitive) == 0
        && Column.DefaultID != 0 && Column.ForceDefaultName().contains(QStringLiteral("MSmerge_df_rowguid"));
}

} // namespace

// Every branch keeps the same select positions: when a count is zero its columns are selected as
// null, so the reads at fixed positions in FillColumn still line up.
QStringList TSQL2005Load::ColumnQuery(int Defaults, int Constraints, int Rules)
{
    const TSQLServerVersion Version = ServerVersion();
    const bool SystemObjects = LoadSystemDatabases();
    const TBaseTableOptions* TableOptions = LoadOptions() ? LoadOptions()->GetTableOptions() : nullptr;
    const bool IgnoreReplication = TableOptions && TableOptions->IgnoreReplicationSettings;
    QStringList Lines{
        QStringLiteral("Select tbl.object_id, col.column_id, col.name as columnname,"),
        QStringLiteral("col.user_type_id as datatype,"),
        QStringLiteral("col.system_type_id as basetype, col.max_length, col.precision, col.scale,"),
        QStringLiteral("Case When (col.user_type_id = col.system_type_id) and (col.is_computed != 1) Then "
                       "col.collation_name Else Null End as collation,"),
        QStringLiteral("col.is_nullable, col.default_object_id as defaultid, col.rule_object_id as ruleid,"),
        QStringLiteral("Case col.is_identity"),
        QStringLiteral("When 1 Then '(' + Cast(icol.seed_value As varchar(30))  + ', ' + Cast(icol.increment_value "
                       "As varchar(30)) + ')' End As IdentityValue,"),
        QStringLiteral("COLUMNPROPERTY(col.object_id, col.name, N'IsIdNotForRepl') as NotForReplication,"),
        QStringLiteral("col.is_computed, col.is_rowguidcol AS GuidCol, col.is_ansi_padded,")};
    // With standalone defaults, DefaultOwner is filled only for a bound default and DefaultText
    // only for a default constraint; FillColumn uses that null text to tell the two apart.
    if (Defaults > 0) {
        Lines << QStringLiteral("colDefault.name as DefaultName, Case When (OBJECTPROPERTY(colDefault.object_id, "
                                "N'IsDefaultCnst') != 0) Then Null Else ds.name End AS DefaultOwner,")
              << QStringLiteral("Case When (OBJECTPROPERTY(colDefault.object_id, N'IsDefaultCnst') != 0) Then "
                                "defaultText.text Else Null End AS DefaultText,");
    } else if (Constraints > 0) {
        // Only default constraints exist here, so just their names are joined in; DefaultText
        // stays null and FillColumn falls back to DefaultReference.
        Lines << QStringLiteral("colDefault.name as DefaultName, null As DefaultOwner, null AS DefaultText,");
    } else {
        Lines << QStringLiteral("null as DefaultName, null as DefaultOwner, null as DefaultText,");
    }
    Lines << (Rules > 0 ? QStringLiteral("colRule.name as RuleName, rs.name as RuleOwner,")
                        : QStringLiteral("null as RuleName, null as RuleOwner,"));
    Lines << QStringLiteral("ccol.definition, col.xml_collection_id,")
          << QStringLiteral("xml.name as CollectionName, xs.name as CollectionOwner,")
          << QStringLiteral("col.is_xml_document, ccol.is_persisted,") << QStringLiteral("'' as datatypeowner");
    // These three columns sit at positions 29 to 31; the null form keeps objecttype at 32 on
    // servers without them.
    Lines << (IsTableTypeServer(Version)
                  ? QStringLiteral(", col.is_sparse, col.is_column_set, col.is_filestream,")
                  : QStringLiteral(", null as is_sparse, null as is_column_set, null as is_filestream,"));
    Lines << QStringLiteral("Case When tbl.type in (N'U', N'S') Then 0 Else 1 End as objecttype");
    if (InTemporalGroup(Version)) {
        Lines << QStringLiteral(", col.generated_always_type") << QStringLiteral(", col.is_hidden")
              << QStringLiteral(", col.encryption_type") << QStringLiteral(", col.encryption_algorithm_name")
              << QStringLiteral(", col.column_encryption_key_id")
              << QStringLiteral(", col.column_encryption_key_database_name") << QStringLiteral(", mc.is_masked")
              << QStringLiteral(", mc.masking_function") << QStringLiteral(", cek.name");
    }
    if (In2017Group(Version))
        Lines << QStringLiteral(", col.graph_type");
    Lines << (SystemObjects ? QStringLiteral("From sys.all_objects tbl WITH (NOLOCK)")
                            : QStringLiteral("From sys.objects tbl WITH (NOLOCK)"))
          << QStringLiteral("Left Join sys.schemas s WITH (NOLOCK)")
          << QStringLiteral("On tbl.schema_id = s.schema_id");
    Lines << (SystemObjects ? QStringLiteral("Inner Join sys.all_columns col WITH (NOLOCK)")
                            : QStringLiteral("Inner Join sys.columns col WITH (NOLOCK)"))
          << QStringLiteral("On tbl.object_id = col.object_id");
    Lines << QStringLiteral("Left Join sys.computed_columns ccol WITH (NOLOCK)")
          << QStringLiteral("On tbl.object_id = ccol.object_id And col.column_id = ccol.column_id")
          << QStringLiteral("Left Join sys.identity_columns icol WITH (NOLOCK)")
          << QStringLiteral("On tbl.object_id = icol.object_id And col.column_id = icol.column_id");
    if (Defaults > 0) {
        Lines << QStringLiteral("Left Join sys.objects colDefault WITH (NOLOCK)")
              << QStringLiteral("On col.default_object_id = colDefault.object_id")
              << QStringLiteral("Left Join syscomments defaultText WITH (NOLOCK)")
              << QStringLiteral("On colDefault.object_id = defaultText.id")
              << QStringLiteral("Left Join sys.schemas ds WITH (NOLOCK)")
              << QStringLiteral("On colDefault.schema_id = ds.schema_id");
    } else if (Constraints > 0) {
        Lines << QStringLiteral("Left Join sys.default_constraints colDefault WITH (NOLOCK)")
              << QStringLiteral("On col.default_object_id = colDefault.object_id");
    }
    if (Rules > 0) {
        Lines << QStringLiteral("Left Join sys.objects colRule WITH (NOLOCK)")
              << QStringLiteral("On col.rule_object_id = colRule.object_id")
              << QStringLiteral("Left Join sys.schemas rs WITH (NOLOCK)")
              << QStringLiteral("On colRule.schema_id = rs.schema_id");
    }
    Lines << QStringLiteral("Left Join sys.xml_schema_collections xml WITH (NOLOCK)")
          << QStringLiteral("On col.xml_collection_id = xml.xml_collection_id")
          << QStringLiteral("Left Join sys.schemas xs WITH (NOLOCK)")
          << QStringLiteral("On xml.schema_id = xs.schema_id");
    const QString Filter = SQLConnect() ? SQLConnect()->GetColFilterQuery(QStringLiteral("Col.Name")) : QString();
    QString OrderBy;
    // sv9 has no table types, so only types U and S are selected and objecttype needs no place in
    // the ordering.
    if (Version == sv9) {
        Lines << QStringLiteral("Where tbl.type in (N'U', N'S')");
        if (!SystemObjects)
            Lines << QStringLiteral("And CAST(Case When tbl.is_ms_shipped = 1 Then 1")
                  << QStringLiteral("Else 0 end AS bit) = 0");
        OrderBy = QStringLiteral("Order By tbl.object_id, col.column_id");
    } else {
        if (InTemporalGroup(Version)) {
            Lines << QStringLiteral("Left Join sys.masked_columns mc WITH (NOLOCK)")
                  << QStringLiteral("On col.object_id = mc.object_id and col.column_id = mc.column_id")
                  << QStringLiteral("Left Join sys.column_encryption_keys cek WITH (NOLOCK)")
                  << QStringLiteral("On col.column_encryption_key_id = cek.column_encryption_key_id");
        }
        // TT rows are kept even when they are flagged as shipped, so table types are never
        // filtered out by the system-object test.
        Lines << QStringLiteral("Where tbl.type in (N'U', N'S', N'TT')");
        if (!SystemObjects)
            Lines << QStringLiteral("And CAST(Case When tbl.is_ms_shipped = 1 And tbl.type != N'TT' Then 1")
                  << QStringLiteral("Else 0 end AS bit) = 0");
        // Sorting by objecttype first puts all table rows before table-type rows, which is what
        // lets LoadColumns skip to the table types after the table pass.
        OrderBy = QStringLiteral("Order By objecttype, tbl.object_id, col.column_id");
    }
    if (!Filter.isEmpty())
        Lines << QStringLiteral(" AND ") + Filter;
    if (IgnoreReplication)
        Lines << QStringLiteral(" And col.name <> 'msrepl_tran_version'");
    // A default's text longer than one syscomments row comes in several
    // rows: in row order they are joined into the column's one default.
    if (Defaults > 0)
        OrderBy += QStringLiteral(", defaultText.colid");
    Lines << OrderBy;
    return Lines;
}

bool TSQL2005Load::LoadColumns()
{
    // FColumnStep starts at 0, so an alert shows 0 when the failure comes before the first count
    // finishes.
    FColumnStep = 0;
    if (CancelProcess(QStringLiteral("Loading Columns"), 1, 1))
        return false;
    bool Result = true;
    DbQuery* Used = nullptr;
    try {
        DbQuery& Query = Q();
        Used = &Query;
        const TQueryCloser Closer(Query);
        int Defaults = 0;
        int Constraints = 0;
        int Rules = 0;
        // A failure in a count keeps the counts already read and leaves the rest at zero. For
        // example, if the rules count throws, Defaults keeps its value and Rules stays 0, so the
        // rule joins are left out.
        try {
            Defaults = ReadCount(Query, QStringLiteral("Select Count(*) From sys.objects obj WITH (NOLOCK) Where "
                                                       "obj.type = N'D' And Not (obj.parent_object_id > 0)"));
            FColumnStep = 1;
            if (Defaults == 0) {
                Constraints =
                    ReadCount(Query, QStringLiteral("Select Count(*) From sys.default_constraints WITH (NOLOCK)"));
                FColumnStep = 2;
            }
            FColumnStep = 3;
            Rules = ReadCount(Query, QStringLiteral("Select Count(*) From sys.objects obj WITH (NOLOCK) Where "
                                                    "obj.type = N'R' And Not (obj.parent_object_id > 0)"));
            FColumnStep = 4;
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::logic_error&) {
            throw;
        } catch (const std::exception&) {
            // A count that cannot be read leaves its joins out.
            FColumnStep = 5;
            // The failed count may leave the query open; closing it lets SetLines and Open reuse
            // the object.
            Query.Close();
        }
        FColumnStep = 6;
        SetLines(Query, ColumnQuery(Defaults, Constraints, Rules));
        FColumnStep = 7;
        Query.Open();
        FColumnStep = 8;
        Result = LoadTableColumns(Query);
        FColumnStep = 14;
        // LoadTableColumns can stop early, on cancel or when the table list runs out, with table
        // rows still unread; they are skipped here so the table-type pass starts at the first row
        // with objecttype 1.
        while (!Query.Eof() && RowInt(Query, ObjectTypePos) < 1)
            Query.Next();
        FColumnStep = 15;
        // On sv9 the query selects no table types, so that pass is skipped.
        if (ServerVersion() != sv9 && !LoadTableTypeColumns(Query))
            Result = false;
        FColumnStep = 23;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        // The alert text ends with FColumnStep, which tells how far the load got; a memory or
        // logic error is rethrown instead of being reported.
        const QString Message = LoadFailureText(Error);
        AddAlert(Message + QLatin1Char(' ') + QString::number(FColumnStep), esBad, QStringLiteral("Columns"));
        try {
            ThreadShowMsg(FormatInvariant(QStringLiteral("Error at %d, Cmd Timeout: %s, FR:%d\r\n%s"), FColumnStep,
                                          QString::number(Used ? Used->CommandTimeout() : 0),
                                          Used ? Used->FetchRows() : 0, Message));
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception&) {
            // The alert already tells what failed.
        }
        Result = false;
    }
    // A cancel at the end turns an otherwise good result into false.
    if (CancelProcess(QStringLiteral("Columns Loaded"), 1, 1))
        Result = false;
    return Result;
}

bool TSQL2005Load::LoadTableColumns(DbQuery& Query)
{
    const bool DropsGraphColumns = In2017Group(ServerVersion());
    const TBaseTableOptions* TableOptions = LoadOptions() ? LoadOptions()->GetTableOptions() : nullptr;
    const bool IgnoreReplication = TableOptions && TableOptions->IgnoreReplicationSettings;
    TBaseList* Tables = SQLSchema().Tables();
    // Rows and tables are merged in one forward pass: a table whose ID is lower than one already
    // passed finds no rows, because the cursor never moves back, so the list has to be in
    // ascending ID order like the query.
    for (int Index = 0; Index < Tables->Count(); ++Index) {
        // The cancel check runs on even indexes only, so a cancel is seen at most one table later.
        if (Index % 2 == 0 && CancelProcess(QStringLiteral("Loading Columns"), Index, 1))
            return false;
        // A row with objecttype above 0 belongs to a table type, so no later table can have rows
        // left.
        if (Query.Eof() || RowInt(Query, ObjectTypePos) > 0)
            break;
        auto* Table = Tables->ItemAs<TBaseTable>(Index);
        if (!Table)
            continue;
        FColumnStep = 9;
        // Skips rows of objects with no table in the list, such as a filtered-out table with a
        // lower ID.
        while (!Query.Eof() && RowInt(Query, ObjectIDPos) < Table->ID() && RowInt(Query, ObjectTypePos) <= 0)
            Query.Next();
        FColumnStep = 10;
        while (!Query.Eof() && RowInt(Query, ObjectIDPos) == Table->ID() && RowInt(Query, ObjectTypePos) <= 0) {
            FColumnStep = 11;
            std::unique_ptr<TColumn> Column = ReadColumnRows();
            FColumnStep = 12;
            const auto* Later = dynamic_cast<const TSQL2008Column*>(Column.get());
            // continue is safe because ReadColumnRows has already moved the cursor past this
            // column's rows.
            if ((DropsGraphColumns && Later && Later->GraphType > 0) || (IgnoreReplication && IsMergeRowGuid(*Column)))
                continue;
            AddLoadedColumn(*Table, std::move(Column));
        }
        FColumnStep = 13;
        // Runs after all of the table's columns are attached, since whether the table can have
        // text or image data depends on them.
        CheckTextFileGroup(Table);
    }
    return true;
}

bool TSQL2005Load::LoadTableTypeColumns(DbQuery& Query)
{
    TBaseList* Types = SQLSchema().UDTs();
    for (int Index = 0; Index < Types->Count(); ++Index) {
        if (Index % 2 == 0 && CancelProcess(QStringLiteral("Loading UDT Column Info"), Index, 1))
            return false;
        // This pass does not test objecttype; it relies on LoadColumns having moved the cursor
        // past every table row.
        FColumnStep = 16;
        if (Query.Eof())
            break;
        const auto* Type = Types->ItemAs<TSQLUDT>(Index);
        TUDTTable* Table = Type ? Type->Table() : nullptr;
        // A UDT with no table, such as one that is not a table type, takes no rows and leaves the
        // cursor where it is.
        if (!Table)
            continue;
        FColumnStep = 17;
        // Same forward merge as for tables: the UDT list must be in ascending table ID order to
        // meet its rows.
        while (!Query.Eof() && RowInt(Query, ObjectIDPos) < Table->ID())
            Query.Next();
        FColumnStep = 18;
        while (!Query.Eof() && RowInt(Query, ObjectIDPos) == Table->ID()) {
            FColumnStep = 19;
            std::unique_ptr<TColumn> Column = ReadColumnRows();
            FColumnStep = 20;
            AddLoadedColumn(*Table, std::move(Column));
            FColumnStep = 21;
        }
        FColumnStep = 22;
    }
    return true;
}

std::unique_ptr<TColumn> TSQL2005Load::ReadColumnRows()
{
    DbQuery& Query = Q();
    // The key of the first row is kept so that the following rows for the same column can be
    // recognised after FillColumn has read it.
    const int ObjectID = RowInt(Query, ObjectIDPos);
    const int ColumnID = RowInt(Query, ColumnIDPos);
    const int ObjectType = RowInt(Query, ObjectTypePos);
    std::unique_ptr<TColumn> Column = FillColumn();
    // Only a default constraint's text is read from the rows; a bound
    // default's rows repeat the column with no text.
    const bool TextFromRows = Column->DefaultID != 0 && !Query.Field(DefaultTextPos).IsNull();
    Query.Next();
    // A column repeats once for each syscomments row of its default's text. For example, a default
    // constraint whose text spans colid 1 and 2 gives two rows; the first fills DefaultValue and
    // the second's text is appended to it.
    while (!Query.Eof() && RowInt(Query, ObjectIDPos) == ObjectID && RowInt(Query, ColumnIDPos) == ColumnID
           && RowInt(Query, ObjectTypePos) == ObjectType) {
        if (TextFromRows && !Query.Field(DefaultTextPos).IsNull())
            Column->DefaultValue += Query.Field(DefaultTextPos).AsString();
        Query.Next();
    }
    return Column;
}

void TSQL2005Load::AddLoadedColumn(TBaseTable& Table, std::unique_ptr<TColumn> Column)
{
    // PartitionCol may hold a column position as digits. For example, "3" becomes the name of the
    // column whose ColPos is 3. Azure versions skip this replacement.
    Column->InTable = &Table;
    const TSQLServerVersion Version = ServerVersion();
    if (Version != svAZ && Version != svAZ12) {
        if (auto* Partitioned = dynamic_cast<TSQLTable*>(&Table);
            Partitioned && Partitioned->PartitionCol == QString::number(Column->ColPos()))
            Partitioned->PartitionCol = Column->ColName();
    }
    Table.Columns()->Add(std::move(Column));
}

void TSQL2005Load::CheckTextFileGroup(TBaseTable* Table)
{
    // Tables that are not TSQL2005Table are left as they are.
    auto* Later = dynamic_cast<TSQL2005Table*>(Table);
    if (Later && !Later->CanHaveTextImage())
        Later->SetTextFileGroup(QString());
}

std::unique_ptr<TColumn> TSQL2005Load::FillColumn()
{
    const TSQLServerVersion Version = ServerVersion();
    DbQuery& Query = Q();
    std::unique_ptr<TSQLColumn> Column = NewColumn(Version);
    TSQLColumn& C = *Column;
    // SetID gets the owning object's ID from position 0; a null is ignored and gives -1.
    C.SetID(ReadInt(Query, 0, -1, esIgnore, QString()));
    C.SetColPos(ReadInt(Query, 1, C.ColPos(), esBad, QStringLiteral("ColPos is Null in ")));
    C.SetColName(ReadText(Query, 2, C.ColName(), esBad, QStringLiteral("ColName is Null in ")));
    // When the user type ID has no known type name, DataType is empty and the ID is kept in
    // UDTType; a known name sets UDTType to -1.
    C.DataType = ExternalGetTypeName(ReadInt(Query, 3, -1, esBad, QStringLiteral("DataType is Null in ")));
    C.UDTType = C.DataType.isEmpty() ? ReadInt(Query, 3, C.UDTType, esBad, QStringLiteral("UDTType is Null in ")) : -1;
    // A null base type raises an esBad alert and leaves BaseType unchanged.
    if (Query.Field(4).IsNull())
        NullCheck(TLoadValue::Null(), C.BaseType, esBad, QStringLiteral("BaseType is Null in "));
    else
        C.BaseType = ExternalGetTypeName(Query.Field(4).AsInteger());
    C.Precision = ReadInt(Query, 6, 0, esIgnore, QString());
    C.Scale = ReadInt(Query, 7, 0, esIgnore, QString());
    C.SetRawSize(ReadInt(Query, 5, -1, esIgnore, QString()));
    C.Computed = ReadBool(Query, 14, C.Computed, esBad, QStringLiteral("Computed is Null in "));
    C.ComputedValue = ReadText(Query, 22, QString(), esIgnore, QString());
    // The size is read first but reset to 0 for a computed column, so computed columns always
    // carry size 0.
    if (C.Computed)
        C.SetRawSize(0);
    FColumnStep = 39;
    C.Collation = ReadText(Query, 8, QString(), esIgnore, QString());
    C.Nullable = ReadBool(Query, 9, C.Nullable, esBad, QStringLiteral("Nullable is Null in "));
    C.DefaultID = ReadInt(Query, 10, C.DefaultID, esBad, QStringLiteral("DefaultID is Null in "));
    if (C.DefaultID != 0) {
        C.SetDefaultName(ReadText(Query, 17, QString(), esIgnore, QString()));
        C.SetDefaultOwner(ReadText(Query, 18, QString(), esIgnore, QString()));
        // A default constraint has its text in position 19; a bound default has null there, so the
        // value becomes the reference DefaultReference builds from owner and name.
        C.DefaultValue = ReadText(Query, 19, DefaultReference(C.DefaultOwner(), C.DefaultName()), esIgnore, QString());
    } else {
        C.SetDefaultName(QString());
        C.SetDefaultOwner(QString());
        C.DefaultValue.clear();
    }
    FColumnStep = 40;
    C.RuleID = ReadInt(Query, 11, C.RuleID, esBad, QStringLiteral("RuleID is Null in "));
    if (C.RuleID != 0) {
        C.RuleName = ReadText(Query, 20, QString(), esIgnore, QString());
        C.RuleOwner = ReadText(Query, 21, QString(), esIgnore, QString());
    } else {
        C.RuleName.clear();
        C.RuleOwner.clear();
    }
    C.IdentitySettings = ReadText(Query, 12, QString(), esIgnore, QString());
    // IdentitySettings is the "(seed, increment)" text, e.g. "(1, 1)" for seed 1 and step 1; it is
    // null for non-identity columns, so an empty text means no identity.
    C.Identity = !C.IdentitySettings.isEmpty();
    C.NotForReplication =
        ReadInt(Query, 13, C.NotForReplication ? 1 : 0, esBad, QStringLiteral("NotForReplication is Null in ")) == 1;
    C.GUIDCol = ReadBool(Query, 15, C.GUIDCol, esBad, QStringLiteral("GuidCol is Null in "));
    // svAZ reads only the persisted flag from this group, so ANSI padding and XML collection
    // fields keep the values the new column object starts with.
    if (Version == svAZ) {
        C.Persisted = ReadBool(Query, 27, C.Persisted, esIgnore, QString());
    } else {
        C.AnsiPadded = ReadBool(Query, 16, C.AnsiPadded, esBad, QStringLiteral("AnsiPadded is Null in "));
        C.CollectionID = ReadInt(Query, 23, C.CollectionID, esBad, QStringLiteral("CollectionID is Null in "));
        FColumnStep = 41;
        if (C.CollectionID != 0) {
            C.CollectionName = ReadText(Query, 24, QString(), esIgnore, QString());
            C.CollectionOwner = ReadText(Query, 25, QString(), esIgnore, QString());
        } else {
            C.CollectionName.clear();
            C.CollectionOwner.clear();
        }
        // The document flag is set only for an xml column with a non-null true value; any other
        // type gets false whatever the field holds.
        C.IsXMLDocument = !Query.Field(26).IsNull() && C.DataType.toLower() == QStringLiteral("xml")
            && Query.Field(26).AsBoolean();
        C.Persisted = ReadBool(Query, 27, C.Persisted, esIgnore, QString());
    }
    FColumnStep = 42;
    auto* Later = dynamic_cast<TSQL2008Column*>(Column.get());
    // Azure V12 selects these columns but has none to read, so it is left out even when its column
    // is a TSQL2008Column.
    if (Later && ReadsSparseFlags(Version)) {
        Later->IsSparse = ReadBool(Query, 29, Later->IsSparse, esIgnore, QString());
        Later->IsColumnSet = ReadBool(Query, 30, Later->IsColumnSet, esIgnore, QString());
        Later->IsFilestream = ReadBool(Query, 31, Later->IsFilestream, esIgnore, QString());
    }
    // Positions 33 to 38 and 41 form one block and 39 to 40 another, so a read that throws in the
    // first block leaves the mask settings to be read on their own.
    if (Later && InTemporalGroup(Version)) {
        // Each block is read as far as it goes: a server that lacks a
        // setting leaves the rest of its block at the defaults.
        try {
            Later->GenAlwaysType = ReadInt(Query, 33, Later->GenAlwaysType, esIgnore, QString());
            Later->IsHidden = ReadBool(Query, 34, Later->IsHidden, esIgnore, QString());
            Later->EncType = ReadInt(Query, 35, Later->EncType, esIgnore, QString());
            Later->EncName = ReadText(Query, 36, QString(), esIgnore, QString());
            Later->ColEncKeyID = ReadInt(Query, 37, 0, esIgnore, QString());
            Later->ColKeyDB = ReadText(Query, 38, QString(), esIgnore, QString());
            Later->ColEncKey = ReadText(Query, 41, QString(), esIgnore, QString());
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::logic_error&) {
            throw;
        } catch (const std::exception&) {
            // The block's remaining settings keep their defaults.
        }
        try {
            Later->IsMasked = ReadBool(Query, 39, false, esIgnore, QString());
            Later->MaskFunction = ReadText(Query, 40, QString(), esIgnore, QString());
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::logic_error&) {
            throw;
        } catch (const std::exception&) {
            // The mask settings keep their defaults.
        }
    }
    // Position 42 exists only for these versions; a null gives 0, which LoadTableColumns treats as
    // not a graph column.
    if (Later && In2017Group(Version))
        Later->GraphType = ReadInt(Query, 42, 0, esIgnore, QString());
    return Column;
}
