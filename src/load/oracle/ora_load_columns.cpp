// The column step of the Oracle loader: every column of the loaded tables
// and clusters with its type, size, REF scope, LOB or VARRAY storage and
// comment. The REF, LOB and VARRAY rows are read in full before the column
// rows and found by key, so the column walk sends no further queries and
// does not depend on the server sorting two results alike.

#include "load/oracle/ora_load.h"

#include "core/format_invariant.h"
#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "load/oracle/ora_load_step.h"
#include "load/oracle/ora_physical_connect.h"
#include "load/sqlserver/sql_load_support.h"
#include "model/base_list.h"
#include "model/oracle/ora_cluster.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_extended_property.h"
#include "model/oracle/ora_lob.h"
#include "model/oracle/ora_name_quoting.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"

#include <memory>
#include <unordered_map>

namespace {

// Positions of the column select.
enum ColumnField {
    // Order matches the select list of ColumnQueryLines one for one, so each name is the position
    // of its value in a column row. cfColumnName reads qualified_col_name, not column_name.
    cfOwner, cfTableName, cfColumnId, cfColumnName, cfTypeOwner, cfDataType, cfTypeMod, cfDataLength,
    cfPrecision, cfScale, cfCharLength, cfCharUsed, cfNullable, cfDefault, cfVirtual, cfHidden, cfNestTable,
    cfNestReturnType, cfSubstitutable, cfConsTypeOwner, cfConsTypeName, cfConsTypeOnly, cfComments
};

// Positions of the REF, LOB and VARRAY selects: owner, table and column
// first in each.
enum KeyField { kfOwner, kfTable, kfColumn };
// Numbering starts at 3 because owner, table and column fill positions 0 to 2 of RefQueryLines.
// rfWithRowid through rfScopeName follow its with_rowid, is_scoped, scope_table_owner and
// scope_table_name.
enum RefField { rfWithRowid = 3, rfScoped, rfScopeOwner, rfScopeName };
// These are positions 3 to 19 of LobQueryLines, segment_name through segment_created. The version
// branches there select null for columns a server lacks, so these positions hold on every server
// version.
enum LobField {
    lfSegment = 3, lfTablespace, lfIndex, lfChunk, lfPctVersion, lfRetention, lfFreepools, lfCache, lfLogging,
    lfEncrypt, lfCompression, lfDeduplication, lfInRow, lfFormat, lfPartitioned, lfSecureFile, lfSegmentCreated
};
// These are positions 3 to 8 of VArrayQueryLines, after parent owner, parent table and parent
// column in the three key slots.
enum VArrayField { vaTypeOwner = 3, vaTypeName, vaLobName, vaStorage, vaReturnType, vaSubstitutable };

// Every column of the catalog's column views, for both halves of the union.
const QString CatalogColumns = QStringLiteral(
    "OWNER, TABLE_NAME, COLUMN_NAME, DATA_TYPE, DATA_TYPE_MOD, DATA_TYPE_OWNER, DATA_LENGTH, DATA_PRECISION, "
    "DATA_SCALE, NULLABLE, COLUMN_ID, DEFAULT_LENGTH, DATA_DEFAULT, NUM_DISTINCT, LOW_VALUE, HIGH_VALUE, DENSITY, "
    "NUM_NULLS, CHARACTER_SET_NAME, CHAR_COL_DECL_LENGTH, AVG_COL_LEN, CHAR_LENGTH, CHAR_USED, V80_FMT_IMAGE, "
    "DATA_UPGRADED, HIDDEN_COLUMN, VIRTUAL_COLUMN, SEGMENT_COLUMN_ID, INTERNAL_COLUMN_ID, QUALIFIED_COL_NAME");

// The REF attributes of one column.
struct TRefRow {
    bool RowID = false;
    bool Scoped = false;
    // Filled only when Scoped is set; otherwise both stay empty.
    QString ScopedOwner;
    QString ScopedName;
};

// A system-generated segment or index name is not scripted.
QString UnlessSystemName(const QString& Name)
{
    // Compares the first four characters without regard to case. A name such as sys_lob_x or
    // SYS_IL_X gives an empty string, while EMP_PHOTO_SEG comes back unchanged. A name shorter
    // than four characters never matches.
    return Name.left(4).compare(QLatin1String("SYS_"), Qt::CaseInsensitive) == 0 ? QString() : Name;
}

// YES gives lcmYes and CACHEREADS gives lcmCacheReads. Any other value, such as NO, gives lcmNo.
TLobCacheMode CacheOf(const TOraStepRows& Rows)
{
    if (Rows.Flag(lfCache, QStringLiteral("YES")))
        return lcmYes;
    if (Rows.Flag(lfCache, QStringLiteral("CACHEREADS")))
        return lcmCacheReads;
    return lcmNo;
}

// leNone covers a value that is neither YES nor NO, as with the null that LobQueryLines selects
// for encrypt on servers before svo11i.
TLobEncrypt EncryptOf(const TOraStepRows& Rows)
{
    if (Rows.Flag(lfEncrypt, QStringLiteral("YES")))
        return leYes;
    if (Rows.Flag(lfEncrypt, QStringLiteral("NO")))
        return leNo;
    return leNone;
}

// Tries LOW, MEDIUM, HIGH and NO in that order and returns the kind of the first word Flag
// accepts. No match, as with the null selected before svo11i, gives lcNone.
TLobCompression CompressionOf(const TOraStepRows& Rows)
{
    static const std::pair<QLatin1String, TLobCompression> Kinds[] = {{QLatin1String("LOW"), lcLow},
        {QLatin1String("MEDIUM"), lcMedium}, {QLatin1String("HIGH"), lcHigh}, {QLatin1String("NO"), lcNo}};
    for (const auto& [Word, Kind] : Kinds) {
        if (Rows.Flag(lfCompression, Word))
            return Kind;
    }
    return lcNone;
}

// LOB maps to ldLob and NO to ldNo; any other value, including the null selected before svo11i,
// gives ldNone.
TLobDeduplication DeduplicationOf(const TOraStepRows& Rows)
{
    if (Rows.Flag(lfDeduplication, QStringLiteral("LOB")))
        return ldLob;
    if (Rows.Flag(lfDeduplication, QStringLiteral("NO")))
        return ldNo;
    return ldNone;
}

// The two endian spellings map to their formats; anything else gives lfNA.
TLobFormat FormatOf(const TOraStepRows& Rows)
{
    if (Rows.Flag(lfFormat, QStringLiteral("ENDIAN SPECIFIC")))
        return lfSpecific;
    if (Rows.Flag(lfFormat, QStringLiteral("ENDIAN NEUTRAL")))
        return lfNeutral;
    return lfNA;
}

// Builds one LOB from the current row of Rows, which the caller has already positioned; nothing
// here moves the query.
std::unique_ptr<TOracleLob> ReadLob(TOraStepRows& Rows, TOracleVersion Version)
{
    std::unique_ptr<TOracleLob> Lob;
    // Servers from svo11_2i on get a TOracle11Lob, older ones a TOracle8Lob. Both are filled
    // through the same TOracleLob members below.
    if (Version >= svo11_2i)
        Lob = std::make_unique<TOracle11Lob>();
    else
        Lob = std::make_unique<TOracle8Lob>();
    Lob->Segment = UnlessSystemName(Rows.Text(lfSegment));
    Lob->Tablespace = Rows.Name(lfTablespace);
    Lob->Index = UnlessSystemName(Rows.Text(lfIndex));
    Lob->Chunk = Rows.Int(lfChunk, 0);
    // The second argument of Int is the fallback value: 0 for the other counts, 10 for PCTVersion.
    Lob->PCTVersion = Rows.Int(lfPctVersion, 10);
    Lob->Retention = Rows.Int(lfRetention, 0);
    Lob->Freepools = Rows.Int(lfFreepools, 0);
    Lob->Cache = CacheOf(Rows);
    Lob->Logging = Rows.Flag(lfLogging, QStringLiteral("YES"));
    Lob->Encrypt = EncryptOf(Rows);
    Lob->Compression = CompressionOf(Rows);
    Lob->Deduplication = DeduplicationOf(Rows);
    Lob->InRow = Rows.Flag(lfInRow, QStringLiteral("YES"));
    Lob->Format = FormatOf(Rows);
    Lob->Partitioned = Rows.Flag(lfPartitioned, QStringLiteral("YES"));
    Lob->SecureFile = Rows.Flag(lfSecureFile, QStringLiteral("YES"));
    Lob->SegmentCreated = Rows.Flag(lfSegmentCreated, QStringLiteral("YES"));
    return Lob;
}

// Reads the VARRAY storage of the current row. DefaultStorage is set when storage_spec reads
// DEFAULT, ReturnValue when return_type reads VALUE, and Substitutable when element_substitutable
// reads Y.
std::unique_ptr<TOracleVArray> ReadVArray(TOraStepRows& Rows)
{
    auto VArray = std::make_unique<TOracleVArray>();
    VArray->TypeOwner = Rows.Name(vaTypeOwner);
    VArray->TypeName = Rows.Name(vaTypeName);
    VArray->LobName = Rows.Name(vaLobName);
    VArray->DefaultStorage = Rows.Flag(vaStorage, QStringLiteral("DEFAULT"));
    VArray->ReturnValue = Rows.Flag(vaReturnType, QStringLiteral("VALUE"));
    VArray->Substitutable = Rows.Flag(vaSubstitutable, QStringLiteral("Y"));
    return VArray;
}

// Adds " WHERE " and Filter as the last line but one, when there is one.
void AddFilter(QStringList& Lines, const QString& Filter)
{
    // An empty filter, as ColumnFilter returns without a connection, adds nothing, and the select
    // then reads every row of its view. The callers append their Order By after this.
    if (!Filter.isEmpty())
        Lines << QStringLiteral(" WHERE ") + Filter;
}

// What one walk over the storage queries leaves: the objects by quoted
// owner.table.column, until a column takes them; the rest is freed with the
// maps.
struct TColumnStorage {
    // REF rows are kept by value and copied into each matching column, so an entry stays after
    // use.
    std::unordered_map<QString, TRefRow> Refs;
    // LOBs and VARRAYs are owned here until LoadColumns releases one into its column and erases
    // the entry. Entries no column claimed are destroyed with the map.
    std::unordered_map<QString, std::unique_ptr<TOracleLob>> Lobs;
    std::unordered_map<QString, std::unique_ptr<TOracleVArray>> VArrays;
};

// Builds the lookup key from the three leading positions every storage select shares, for example
// HR.EMP.PHOTO. Name reads each part in the form table and column names are stored in, so it can
// meet the key LoadColumns builds from a loaded column.
QString KeyOf(TOraStepRows& Rows)
{
    return Rows.Name(kfOwner) + u'.' + Rows.Name(kfTable) + u'.' + Rows.Name(kfColumn);
}

} // namespace

QStringList TOracleLoad::ColumnQueryLines() const
{
    // The nested-table, attribute, constraint-type and comment joins are all left joins, so a
    // column with none of them still gives a row with nulls there. substitutable takes the object
    // column attribute first and falls back to the nested table's element flag through COALESCE.
    QStringList Lines{QStringLiteral("Select cols.owner, cols.table_name, cols.column_id, cols.qualified_col_name,"),
        QStringLiteral("cols.data_type_owner, cols.data_type, cols.data_type_mod, cols.data_length,"),
        QStringLiteral("cols.data_precision, cols.data_scale, cols.char_length, cols.char_used,"),
        QStringLiteral("cols.nullable, cols.data_default, cols.virtual_column, cols.hidden_column,"),
        QStringLiteral("nest.table_name as nest_table_name, nest.return_type as nest_return_type,"),
        QStringLiteral("COALESCE(attr.substitutable, nest.element_substitutable) as substitutable,"),
        QStringLiteral("cons.cons_type_owner, cons.cons_type_name, cons.cons_type_only, com.comments"),
        FormatInvariant(QStringLiteral("FROM (SELECT %s FROM sys.all_tab_cols UNION ALL SELECT %s FROM "
                                       "sys.all_nested_table_cols) cols"),
            CatalogColumns, CatalogColumns),
        QStringLiteral("Left Join sys.all_nested_tables nest"), QStringLiteral("On cols.owner = nest.table_type_owner"),
        QStringLiteral("And cols.table_name = nest.parent_table_name"),
        QStringLiteral("And cols.qualified_col_name = nest.parent_table_column"),
        QStringLiteral("Left Join sys.all_obj_colattrs attr"), QStringLiteral("On cols.owner = attr.owner"),
        QStringLiteral("And cols.table_name = attr.table_name"), QStringLiteral("And cols.column_name = attr.column_name"),
        QStringLiteral("Left Join sys.all_cons_obj_columns cons"), QStringLiteral("On cols.owner = cons.owner"),
        QStringLiteral("And cols.table_name = cons.table_name"), QStringLiteral("And cols.column_name = cons.column_name"),
        QStringLiteral("Left Join sys.all_col_comments com"), QStringLiteral("On cols.owner = com.owner"),
        QStringLiteral("And cols.table_name = com.table_name"), QStringLiteral("And cols.column_name = com.column_name")};
    // Filters on qualified_col_name and owner, the same pair the column name and owner are read
    // from.
    AddFilter(Lines, ColumnFilter(QStringLiteral("cols.qualified_col_name"), QStringLiteral("cols.owner")));
    // Sorting by table and then owner keeps the rows of one table together, which lets LoadColumns
    // look the holder up once per run of rows. column_id then puts the columns in table order.
    Lines << QStringLiteral("Order By cols.table_name, cols.owner, cols.column_id");
    return Lines;
}

QStringList TOracleLoad::RefQueryLines() const
{
    QStringList Lines{QStringLiteral("Select r.owner, r.table_name, r.column_name, r.with_rowid,"),
        QStringLiteral("r.is_scoped, r.scope_table_owner, r.scope_table_name"), QStringLiteral("From sys.all_refs r")};
    AddFilter(Lines, ColumnFilter(QStringLiteral("r.column_name"), QStringLiteral("r.owner")));
    Lines << QStringLiteral("Order By r.table_name, r.owner, r.column_name");
    return Lines;
}

QStringList TOracleLoad::LobQueryLines(TOracleVersion Version) const
{
    QStringList Lines{QStringLiteral("Select l.owner, l.table_name, l.column_name, l.segment_name,"),
        QStringLiteral("l.tablespace_name, l.index_name, l.chunk, l.pctversion, l.retention,"),
        QStringLiteral("l.freepools, l.cache, l.logging,")};
    // Servers before svo11i lack encrypt, compression and deduplication, so nulls are selected in
    // those three positions and lfEncrypt to lfDeduplication still line up.
    Lines << (Version < svo11i ? QStringLiteral("null as encrypt, null as compression, null as deduplication,")
                               : QStringLiteral("l.encrypt, l.compression, l.deduplication,"));
    Lines << QStringLiteral("l.in_row, l.Format, l.partitioned,");
    // securefile and segment_created are handled the same way. Before svo11i both are null; at
    // svo11i but below svo11_2i only segment_created is null; from svo11_2i on both are read.
    if (Version < svo11i)
        Lines << QStringLiteral("null as securefile, null as segment_created");
    else if (Version < svo11_2i)
        Lines << QStringLiteral("l.securefile, null as segment_created");
    else
        Lines << QStringLiteral("l.securefile, l.segment_created");
    Lines << QStringLiteral("From sys.all_lobs l");
    AddFilter(Lines, ColumnFilter(QStringLiteral("l.column_name"), QStringLiteral("l.owner")));
    Lines << QStringLiteral("Order By l.table_name, l.owner, l.column_name");
    return Lines;
}

QStringList TOracleLoad::VArrayQueryLines() const
{
    // parent_table_name and parent_table_column fill the table and column key slots, so KeyOf
    // reads VARRAY rows the same way as REF and LOB rows.
    QStringList Lines{QStringLiteral("Select v.owner, v.parent_table_name, v.parent_table_column,"),
        QStringLiteral("v.type_owner, v.type_name, v.lob_name, v.storage_spec,"),
        QStringLiteral("v.return_type, v.element_substitutable"), QStringLiteral("From sys.all_varrays v")};
    AddFilter(Lines, ColumnFilter(QStringLiteral("v.parent_table_column"), QStringLiteral("v.owner")));
    Lines << QStringLiteral("Order By v.parent_table_name, v.owner, v.parent_table_column");
    return Lines;
}

QString TOracleLoad::ColumnFilter(const QString& ColumnName, const QString& OwnerColumn) const
{
    // Asks the connection for the filter on the given column and owner expressions. Without a
    // connection the result is an empty string, and AddFilter then adds no WHERE.
    return OraConnect() ? OraConnect()->GetColFilterQuery(ColumnName, OwnerColumn) : QString();
}

bool TOracleLoad::LoadColumns()
{
    return RunKindStep(QString(), QStringLiteral("Load Columns"), [this] {
        TOracleSchema* Target = OraSchema();
        if (!Target)
            throw ESqlqrxError(QStringLiteral("No Oracle schema to load the columns into"));
        TBaseList& Tables = *Target->Tables();
        // With no tables nothing can own a column, so the step succeeds without sending a query.
        if (Tables.Count() == 0)
            return true;
        // Version decides which columns the LOB select reads and which LOB class ReadLob builds.
        const TOracleVersion Version = OraConnect()->ServerVersion();

        // The column rows stay open on the shared query while the storage
        // queries run beside it, as Oracle's cursors allow.
        DbQuery& Query = Q();
        SetLines(Query, ColumnQueryLines());
        Query.Open();
        // Each storage query gets its own query object from the connection, owned by a unique_ptr
        // and destroyed when the lambda returns.
        const std::unique_ptr<DbQuery> RefQuery = OraConnect()->CreateQuery();
        const std::unique_ptr<DbQuery> LobQuery = OraConnect()->CreateQuery();
        const std::unique_ptr<DbQuery> VArrayQuery = OraConnect()->CreateQuery();
        SetLines(*RefQuery, RefQueryLines());
        RefQuery->Open();
        SetLines(*LobQuery, LobQueryLines(Version));
        LobQuery->Open();
        SetLines(*VArrayQuery, VArrayQueryLines());
        VArrayQuery->Open();

        // All three storage results are read to their end here, before the first column row is
        // touched.
        TColumnStorage Storage;
        TOraStepRows RefRows(*this, *RefQuery, QString());
        for (; !RefQuery->Eof(); RefQuery->Next()) {
            // Key is owner.table.column of the REF column itself, built as KeyOf does but with a
            // message for each null part.
            const QString Key = RefRows.Name(kfOwner, QString(), QStringLiteral("Scope table owner is null")) + u'.'
                + RefRows.Name(kfTable, QString(), QStringLiteral("Scope table name is null")) + u'.'
                + RefRows.Name(kfColumn, QString(), QStringLiteral("Scope table column is null"));
            TRefRow Ref;
            Ref.RowID = RefRows.Flag(rfWithRowid, QStringLiteral("YES"));
            Ref.Scoped = RefRows.Flag(rfScoped, QStringLiteral("YES"));
            // Scope owner and name are read only for scoped REFs, where a null in either is
            // reported with its message.
            if (Ref.Scoped) {
                Ref.ScopedOwner = RefRows.Name(rfScopeOwner, QString(), QStringLiteral("Scope table owner is null"));
                Ref.ScopedName = RefRows.Name(rfScopeName, QString(), QStringLiteral("Scope table name is null"));
            }
            // emplace keeps the first row for a key; a later row with the same owner.table.column
            // is dropped. The LOB and VARRAY loops below behave the same way.
            Storage.Refs.emplace(Key, std::move(Ref));
        }
        TOraStepRows LobRows(*this, *LobQuery, QString());
        for (; !LobQuery->Eof(); LobQuery->Next())
            Storage.Lobs.emplace(KeyOf(LobRows), ReadLob(LobRows, Version));
        TOraStepRows VArrayRows(*this, *VArrayQuery, QString());
        for (; !VArrayQuery->Eof(); VArrayQuery->Next())
            Storage.VArrays.emplace(KeyOf(VArrayRows), ReadVArray(VArrayRows));

        TOraStepRows Rows(*this, Query, QStringLiteral("Loading Columns"), Tables.Count(), 0);
        // PreviousKey and Owner carry the owner.table of the current run of rows and its column
        // holder. First forces the lookup on the first row.
        QString PreviousKey;
        TBaseColumnObject* Owner = nullptr;
        bool First = true;
        for (; !Query.Eof(); Query.Next()) {
            // A false Check stops the walk early; Finish below still gives the step's result.
            if (!Rows.Check())
                break;
            Rows.Advance(false);
            // Owner and table only, for example HR.EMP, the form the table list is looked up by.
            const QString Key = Rows.Name(cfOwner) + u'.' + Rows.Name(cfTableName);
            if (First || Key != PreviousKey) {
                // Only tables and clusters stand in the list at this time;
                // anything else found under the key takes no columns.
                TPersistent* Found = Tables.GetDict(Key);
                // Found is used only when it is a table or a cluster, cast to the shared holder
                // type TBaseColumnObject. Any other object, or a key not in the list, leaves Owner
                // null so that run of rows is skipped.
                Owner = dynamic_cast<TOracleTable*>(Found) || dynamic_cast<TOracleCluster*>(Found)
                    ? dynamic_cast<TBaseColumnObject*>(Found)
                    : nullptr;
                PreviousKey = Key;
                First = false;
            }
            // A row is skipped when its holder was not found, when the column is hidden, or when
            // the row has no column_id.
            if (!Owner || Rows.Flag(cfHidden, QStringLiteral("YES")) || Rows.IsNull(cfColumnId))
                continue;
            auto Column = std::make_unique<TOracleColumn>();
            ReadColumnRow(Rows, *Owner, *Column);

            // Key into the storage maps, for example HR.EMP.PHOTO, built from the holder's owner
            // and name and the column name just read.
            const QString ColumnKey = Owner->Owner() + u'.' + Owner->Name() + u'.' + Column->ColName();
            // REF attributes are copied, so the map entry stays in place.
            if (const auto Ref = Storage.Refs.find(ColumnKey); Ref != Storage.Refs.end()) {
                Column->RowID = Ref->second.RowID;
                Column->Scoped = Ref->second.Scoped;
                Column->ScopedOwner = Ref->second.ScopedOwner;
                Column->ScopedName = Ref->second.ScopedName;
            }
            if (const auto Lob = Storage.Lobs.find(ColumnKey); Lob != Storage.Lobs.end()) {
                // release gives up the map's ownership before SetLob takes the pointer. The
                // emptied entry is then erased, so the map holds only unclaimed LOBs.
                Column->SetLob(Lob->second.release());
                Storage.Lobs.erase(Lob);
            }
            if (const auto VArray = Storage.VArrays.find(ColumnKey); VArray != Storage.VArrays.end()) {
                Column->SetVArray(VArray->second.release());
                Storage.VArrays.erase(VArray);
            }
            // A column with a nested table is also registered in the schema's nested-table list
            // under its column name. The pointer stays valid after the move below, because moving
            // the unique_ptr does not move the column.
            if (!Column->NestTable.isEmpty())
                Target->NestedTables()->AddDictRef(Column->ColName(), Column.get());
            // InTable is set only when the holder is a TBaseTable; otherwise the cast gives null.
            Column->InTable = dynamic_cast<TBaseTable*>(Owner);
            Owner->Columns()->Add(std::move(Column));
        }
        // Finish's result is taken before the shared query is closed and then returned as the
        // step's outcome.
        const bool Completed = Rows.Finish();
        Query.Close();
        return Completed;
    });
}

// Fills Column from the current row without moving the query. Owner supplies names for the
// null-value messages and receives the comment property when it is a table.
void TOracleLoad::ReadColumnRow(TOraStepRows& Rows, TBaseColumnObject& Owner, TOracleColumn& Column)
{
    Column.SetColPos(Rows.Int(cfColumnId, 0));
    Column.SetColName(Rows.Name(cfColumnName, QString(),
        FormatInvariant(QStringLiteral("Column name is null for table %s.%s"), Owner.Owner(), Owner.Name())));
    Column.DataType = Rows.Text(cfDataType, QString(),
        FormatInvariant(QStringLiteral("Column datatype is null for table %s.%s"), Owner.Owner(), Owner.Name()));
    // Any type starting with TIMESTAMP keeps its full text in SizeType and is reduced to
    // TIMESTAMP. For example, TIMESTAMP(6) WITH TIME ZONE gives SizeType TIMESTAMP(6) WITH TIME
    // ZONE and DataType TIMESTAMP.
    if (Column.DataType.left(9) == QLatin1String("TIMESTAMP")) {
        Column.SizeType = Column.DataType;
        Column.DataType = QStringLiteral("TIMESTAMP");
    }
    // XMLTYPE skips the type owner, so UDTOwner is not set from the row, and unless it was already
    // filled the column takes the sized branch below like a built-in type.
    if (Column.DataType != QLatin1String("XMLTYPE"))
        Column.UDTOwner = Rows.Name(cfTypeOwner);
    Column.DataTypeMod = Rows.Text(cfTypeMod);
    if (!Column.UDTOwner.isEmpty()) {
        // An object, REF or other user-defined type: its name is an
        // identifier and it has no size of its own.
        Column.DataType = QuoteOracleName(Column.DataType);
    } else {
        // Nulls become the values -99 for precision and scale, and -1 for the byte and character
        // lengths.
        Column.Precision = Rows.Int(cfPrecision, -99);
        Column.Scale = Rows.Int(cfScale, -99);
        Column.Raw = Rows.Int(cfDataLength, -1);
        Column.SetRawSize(Rows.Int(cfCharLength, -1));
        // Only CHAR and VARCHAR2 record their length semantics: char_used B gives BYTE, and any
        // other value gives CHAR.
        if (Column.DataType == QLatin1String("CHAR") || Column.DataType == QLatin1String("VARCHAR2"))
            Column.SizeType = Rows.Flag(cfCharUsed, QStringLiteral("B")) ? QStringLiteral("BYTE") : QStringLiteral("CHAR");
    }
    Column.Nullable = Rows.Flag(cfNullable, QStringLiteral("Y"));
    Column.DefaultValue = Rows.Text(cfDefault);
    Column.VirtualColumn = Rows.Flag(cfVirtual, QStringLiteral("YES"));
    Column.HiddenColumn = Rows.Flag(cfHidden, QStringLiteral("YES"));
    Column.NestTable = Rows.Name(cfNestTable);
    Column.NestReturnType = Rows.Text(cfNestReturnType);
    Column.Substitutable = Rows.Flag(cfSubstitutable, QStringLiteral("Y"));
    // SubsValue keeps the raw substitutable text next to the Y flag read above.
    Column.SubsValue = Rows.Text(cfSubstitutable);
    Column.ConsTypeOwner = Rows.Name(cfConsTypeOwner);
    Column.ConsTypeName = Rows.Name(cfConsTypeName);
    Column.ConsTypeOnly = Rows.Flag(cfConsTypeOnly, QStringLiteral("Y"));

    // A cluster has no comment list; its column comments are passed over.
    auto* Table = dynamic_cast<TBaseTable*>(&Owner);
    // A comment becomes a Column extended property of the table, parented to the row's owner and
    // table name.
    if (!Rows.IsNull(cfComments) && Table) {
        auto Property = std::make_unique<TOracleExtendedProperty>();
        Property->SetParent(Rows.Name(cfTableName, QString(), QStringLiteral("Column Table Name is null")));
        Property->SetParentOwner(Rows.Name(cfOwner, QString(), QStringLiteral("Column owner is null")));
        Property->SetParentType(QStringLiteral("Table"));
        Property->SetOwnerType(QStringLiteral("Column"));
        Property->SetOwnerName(Column.ColName());
        Property->SetTypeDesc(Property->OwnerType());
        Property->SetPropValue(Rows.Text(cfComments));
        Table->Properties()->Add(std::move(Property));
    }
}
