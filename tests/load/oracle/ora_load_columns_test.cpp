/*
 * Replays catalog rows through the Oracle loader's column step to check how it reads columns,
 * their types, comments, REF, LOB and VARRAY storage, and nested tables. Each test adds tables or
 * clusters to the schema with Add, records the column select and the three storage selects, runs
 * LoadColumns and then inspects the objects it filled. The server version set with UseVersion
 * decides which LOB select is expected and which LOB class is built. Other tests call the query
 * builders directly to check the column filter, and check that the step sends nothing when there
 * are no tables and stops with one alert when a storage query fails.
 */
#include "load/oracle/ora_load.h"

#include "load/oracle/ora_replay_load.h"

#include "model/base_list.h"
#include "model/oracle/ora_cluster.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_extended_property.h"
#include "model/oracle/ora_lob.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"

#include <gtest/gtest.h>

#include <memory>

namespace ora_load_columns_test {

namespace {

using ora_replay::Cells;
using ora_replay::GoldenSql;

// Positions of the column select.
enum { Owner, TableName, ColumnId, ColumnName, TypeOwner, DataType, TypeMod, DataLength, Precision, Scale,
    // ColumnFields, after the last position Comments, is the number of cells in a column row.
    CharLength, CharUsed, Nullable, Default, Virtual, Hidden, NestTable, NestReturn, Substitutable, ConsTypeOwner,
    ConsTypeName, ConsTypeOnly, Comments, ColumnFields };

// Cell counts of the REF, LOB and VARRAY selects. Their rows below are built with plain cell
// indexes because these selects have no named positions.
enum { RefFields = 7, LobFields = 20, VArrayFields = 9 };

class OracleLoadColumnsTest : public ora_replay::OracleReplayLoad {
protected:
    // Makes a T owned by the schema's table list and keyed by its DisplayName, and returns a raw
    // pointer that stays valid while the list holds the object. Clusters go into the same list,
    // and the column step fills them the same way. UseOraName, owner and name are set before
    // DisplayName is read for the key.
    template <class T>
    T* Add(const char* Owner, const char* Name)
    {
        auto Made = std::make_unique<T>();
        Made->UseOraName = true;
        Made->SetOwner(QString::fromLatin1(Owner));
        Made->SetName(QString::fromLatin1(Name));
        T* Result = Made.get();
        const QString Key = Result->DisplayName();
        Load.OraSchema()->Tables()->AddDict(Key, std::move(Made));
        return Result;
    }

    // The storage queries of a version, with the rows given.
    void UseStorage(const char* LobGolden, const std::vector<Cells>& Refs, const std::vector<Cells>& Lobs,
        const std::vector<Cells>& VArrays)
    {
        // Only the LOB file changes with the server version; the REF and VARRAY files are the same
        // for every version.
        Use("refs.sql", RefFields, Refs);
        Use(LobGolden, LobFields, Lobs);
        Use("varrays.sql", VArrayFields, VArrays);
    }

    // Linear search by column name that skips entries which are not TOracleColumn. It returns null
    // when nothing matches, so tests check the result with ASSERT_NE before using it.
    static TOracleColumn* Column(const TBaseColumnObject& Owner, const QString& Name)
    {
        for (int Index = 0; Index < Owner.Columns()->Count(); ++Index) {
            auto* Found = Owner.Columns()->ItemAs<TOracleColumn>(Index);
            if (Found && Found->ColName() == Name)
                return Found;
        }
        return nullptr;
    }
};

// A column row of APP.T.
Cells Col(int Id, const char* Name, const char* Type, Cells Extra = {})
{
    // The defaults make the column nullable, visible and not virtual, so the loader keeps it.
    // Extra then overwrites cells or adds new ones by position.
    Cells Row{{Owner, QStringLiteral("APP")}, {TableName, QStringLiteral("T")}, {ColumnId, QString::number(Id)},
        {ColumnName, QString::fromLatin1(Name)}, {DataType, QString::fromLatin1(Type)}, {Nullable, QStringLiteral("Y")},
        {Hidden, QStringLiteral("NO")}, {Virtual, QStringLiteral("NO")}};
    for (const auto& [Pos, Value] : Extra)
        Row[Pos] = Value;
    return Row;
}

// What a loaded column's type reads as.
struct TypeCase {
    QString Column;
    QString DataType;
    QString SizeType;
    int Precision;
    int Scale;
    QString Size;
    QString UDTOwner;
};

TEST_F(OracleLoadColumnsTest, ReadsTypesStorageReferencesCommentsAndNestedTables)
{
    // With version 19 the loader must send the LOB select of lobs_11_2.sql, and the LOB check
    // further down expects a TOracle11Lob.
    UseVersion(QStringLiteral("19.0.0.0.0"));
    TOracleTable* Table = Add<TOracleTable>("APP", "T");
    TOracleCluster* Cluster = Add<TOracleCluster>("APP", "CLU");
    // The expected value where the loader leaves a text unset.
    const QString Null;
    // The first row belongs to the cluster. NO_ID has no column id, SYS_NC00014$ is hidden, and
    // GONE.X belongs to a table that was never added.
    Use("columns.sql", ColumnFields,
        {Cells{{Owner, QStringLiteral("APP")}, {TableName, QStringLiteral("CLU")}, {ColumnId, QStringLiteral("1")},
             {ColumnName, QStringLiteral("DEPTNO")}, {DataType, QStringLiteral("NUMBER")},
             {Precision, QStringLiteral("4")}, {Scale, QStringLiteral("0")},
             {Comments, QStringLiteral("comment on a cluster column")}},
            Col(1, "V_CHAR", "VARCHAR2", {{DataLength, QStringLiteral("80")}, {CharLength, QStringLiteral("20")},
                {CharUsed, QStringLiteral("C")}, {Comments, QStringLiteral("The name")}, {Nullable, QStringLiteral("N")}}),
            Col(2, "V_BYTE", "VARCHAR2", {{DataLength, QStringLiteral("20")}, {CharLength, QStringLiteral("20")},
                {CharUsed, QStringLiteral("B")}}),
            Col(3, "NV", "NVARCHAR2", {{DataLength, QStringLiteral("40")}, {CharLength, QStringLiteral("20")},
                {CharUsed, QStringLiteral("C")}}),
            Col(4, "N_10_2", "NUMBER", {{DataLength, QStringLiteral("22")}, {Precision, QStringLiteral("10")},
                {Scale, QStringLiteral("2")}, {CharLength, QStringLiteral("0")}}),
            Col(5, "N_STAR", "NUMBER", {{DataLength, QStringLiteral("22")}, {Scale, QStringLiteral("0")}}),
            Col(6, "N_PLAIN", "NUMBER", {{DataLength, QStringLiteral("22")}}),
            Col(7, "F126", "FLOAT", {{Precision, QStringLiteral("126")}}),
            Col(8, "F53", "FLOAT", {{Precision, QStringLiteral("53")}}),
            Col(9, "TS", "TIMESTAMP(3) WITH LOCAL TIME ZONE", {{DataLength, QStringLiteral("11")},
                {Scale, QStringLiteral("3")}}),
            Col(10, "R16", "RAW", {{DataLength, QStringLiteral("16")}, {CharLength, QStringLiteral("0")}}),
            Col(11, "ADDR", "Address_T", {{TypeOwner, QStringLiteral("APP")}, {DataLength, QStringLiteral("1")},
                {Substitutable, QStringLiteral("Y")}}),
            Col(12, "DOC", "XMLTYPE", {{TypeOwner, QStringLiteral("SYS")}}),
            Col(13, "VIRT", "NUMBER", {{Virtual, QStringLiteral("YES")}, {Default, QStringLiteral("N_10_2 * 2")}}),
            Col(14, "SYS_NC00014$", "RAW", {{Hidden, QStringLiteral("YES")}}),
            Cells{{Owner, QStringLiteral("APP")}, {TableName, QStringLiteral("T")}, {ColumnName, QStringLiteral("NO_ID")},
                {DataType, QStringLiteral("NUMBER")}},
            Col(15, "C_LOB", "CLOB", {{DataLength, QStringLiteral("4000")}}),
            Col(16, "V_ARR", "PHONES_T", {{TypeOwner, QStringLiteral("APP")}}),
            Col(17, "R_B", "DEPT_T", {{TypeOwner, QStringLiteral("APP")}, {TypeMod, QStringLiteral("REF")}}),
            Col(18, "R_A", "DEPT_T", {{TypeOwner, QStringLiteral("APP")}, {TypeMod, QStringLiteral("REF")}}),
            Col(19, "NEST", "ITEMS_T", {{TypeOwner, QStringLiteral("APP")}, {NestTable, QStringLiteral("NEST_STORE")},
                {NestReturn, QStringLiteral("VALUE")}}),
            Cells{{Owner, QStringLiteral("APP")}, {TableName, QStringLiteral("GONE")}, {ColumnId, QStringLiteral("1")},
                {ColumnName, QStringLiteral("X")}, {DataType, QStringLiteral("NUMBER")}}});
    // The REF rows come by column name, not in column order.
    UseStorage("lobs_11_2.sql",
        {Cells{{0, QStringLiteral("APP")}, {1, QStringLiteral("T")}, {2, QStringLiteral("R_A")},
             {3, QStringLiteral("NO")}, {4, QStringLiteral("YES")}, {5, QStringLiteral("APP")},
             {6, QStringLiteral("DEPT_TAB")}},
            Cells{{0, QStringLiteral("APP")}, {1, QStringLiteral("T")}, {2, QStringLiteral("R_B")},
                {3, QStringLiteral("YES")}, {4, QStringLiteral("NO")}}},
        {Cells{{0, QStringLiteral("APP")}, {1, QStringLiteral("GONE")}, {2, QStringLiteral("X")}},
            Cells{{0, QStringLiteral("APP")}, {1, QStringLiteral("T")}, {2, QStringLiteral("C_LOB")},
                {3, QStringLiteral("SYS_LOB0000074565C00015$$")}, {4, QStringLiteral("APP_DATA")},
                {5, QStringLiteral("SYS_IL0000074565C00015$$")}, {6, QStringLiteral("8192")}, {10, QStringLiteral("NO")},
                {11, QStringLiteral("YES")}, {15, QStringLiteral("YES")}, {16, QStringLiteral("ENDIAN NEUTRAL")},
                {17, QStringLiteral("NO")}}},
        {Cells{{0, QStringLiteral("APP")}, {1, QStringLiteral("T")}, {2, QStringLiteral("V_ARR")},
            {3, QStringLiteral("APP")}, {4, QStringLiteral("PHONES_T")}, {5, QStringLiteral("SYS_LOB0000074565C00016$$")},
            {6, QStringLiteral("DEFAULT")}, {7, QStringLiteral("VALUE")}, {8, QStringLiteral("N")}}});

    // The LOB row for GONE.X has no column to attach to and is passed over without an alert.
    ASSERT_TRUE(Load.LoadColumns()) << AlertTexts().join(u'\n').toStdString();
    EXPECT_TRUE(AlertTexts().isEmpty()) << AlertTexts().join(u'\n').toStdString();
    // The column rows and the three storage queries were open together.
    EXPECT_EQ(Factory.MostOpenResults(), 4);

    // For built-in types the cases expect -99 where the row has no precision or scale. The user
    // type ADDR instead keeps the values of a new TOracleColumn.
    const int Unset = TOracleColumn().Precision;
    // V_CHAR's size is its char length 20, not its byte length 80. NUMBER with only scale 0 reads
    // "*, 0", and with neither value it has no size text. FLOAT 126 has no size text while FLOAT
    // 53 shows "53". The TIMESTAMP text is kept whole in SizeType, DataType is cut to TIMESTAMP,
    // and scale 3 becomes the size.
    const TypeCase Cases[] = {
        {QStringLiteral("V_CHAR"), QStringLiteral("VARCHAR2"), QStringLiteral("CHAR"), -99, -99, QStringLiteral("20"), Null},
        {QStringLiteral("V_BYTE"), QStringLiteral("VARCHAR2"), QStringLiteral("BYTE"), -99, -99, QStringLiteral("20"), Null},
        {QStringLiteral("NV"), QStringLiteral("NVARCHAR2"), Null, -99, -99, QStringLiteral("20"), Null},
        {QStringLiteral("N_10_2"), QStringLiteral("NUMBER"), Null, 10, 2, QStringLiteral("10, 2"), Null},
        {QStringLiteral("N_STAR"), QStringLiteral("NUMBER"), Null, -99, 0, QStringLiteral("*, 0"), Null},
        {QStringLiteral("N_PLAIN"), QStringLiteral("NUMBER"), Null, -99, -99, Null, Null},
        {QStringLiteral("F126"), QStringLiteral("FLOAT"), Null, 126, -99, Null, Null},
        {QStringLiteral("F53"), QStringLiteral("FLOAT"), Null, 53, -99, QStringLiteral("53"), Null},
        {QStringLiteral("TS"), QStringLiteral("TIMESTAMP"), QStringLiteral("TIMESTAMP(3) WITH LOCAL TIME ZONE"), -99, 3,
            QStringLiteral("3"), Null},
        {QStringLiteral("R16"), QStringLiteral("RAW"), Null, -99, -99, QStringLiteral("16"), Null},
        {QStringLiteral("ADDR"), QStringLiteral("\"Address_T\""), Null, Unset, TOracleColumn().Scale, Null,
            QStringLiteral("APP")},
        {QStringLiteral("DOC"), QStringLiteral("XMLTYPE"), Null, -99, -99, Null, Null},
    };
    for (const TypeCase& Case : Cases) {
        SCOPED_TRACE(Case.Column.toStdString());
        const TOracleColumn* Loaded = Column(*Table, Case.Column);
        ASSERT_NE(Loaded, nullptr);
        EXPECT_EQ(Loaded->DataType, Case.DataType);
        EXPECT_EQ(Loaded->SizeType, Case.SizeType);
        EXPECT_EQ(Loaded->Precision, Case.Precision);
        EXPECT_EQ(Loaded->Scale, Case.Scale);
        EXPECT_EQ(Loaded->Size(), Case.Size);
        // DOC's type owner SYS does not reach UDTOwner but ADDR's owner APP does, and only ADDR's
        // mixed-case type name is quoted.
        EXPECT_EQ(Loaded->UDTOwner, Case.UDTOwner);
        // Every loaded column points back to the table it was added to.
        EXPECT_EQ(Loaded->InTable, Table);
    }
    // V_CHAR's RawSize is its char length 20, and R16 keeps its byte length 16 in Raw as well as
    // in RawSize.
    EXPECT_EQ(Column(*Table, QStringLiteral("V_CHAR"))->RawSize(), 20);
    EXPECT_FALSE(Column(*Table, QStringLiteral("V_CHAR"))->Nullable);
    EXPECT_TRUE(Column(*Table, QStringLiteral("V_BYTE"))->Nullable);
    EXPECT_EQ(Column(*Table, QStringLiteral("R16"))->Raw, 16);
    EXPECT_EQ(Column(*Table, QStringLiteral("R16"))->RawSize(), 16);
    EXPECT_TRUE(Column(*Table, QStringLiteral("ADDR"))->Substitutable);

    // A virtual column's expression comes in the default cell and is kept as DefaultValue.
    const TOracleColumn* Virt = Column(*Table, QStringLiteral("VIRT"));
    EXPECT_TRUE(Virt->VirtualColumn);
    EXPECT_EQ(Virt->DefaultValue, QStringLiteral("N_10_2 * 2"));

    // Hidden columns, columns without an id and columns of tables not
    // loaded are left out; the rest keep the catalog's order.
    QStringList Names;
    for (int Index = 0; Index < Table->Columns()->Count(); ++Index)
        Names << Table->Columns()->ItemAs<TOracleColumn>(Index)->ColName();
    EXPECT_EQ(Names,
        (QStringList{QStringLiteral("V_CHAR"), QStringLiteral("V_BYTE"), QStringLiteral("NV"), QStringLiteral("N_10_2"),
            QStringLiteral("N_STAR"), QStringLiteral("N_PLAIN"), QStringLiteral("F126"), QStringLiteral("F53"),
            QStringLiteral("TS"), QStringLiteral("R16"), QStringLiteral("ADDR"), QStringLiteral("DOC"),
            QStringLiteral("VIRT"), QStringLiteral("C_LOB"), QStringLiteral("V_ARR"), QStringLiteral("R_B"),
            QStringLiteral("R_A"), QStringLiteral("NEST")}));

    // Lob() is set only for a column that has a LOB row. The segment and index names in cells 3
    // and 5 do not reach Segment and Index. PCTVersion reads 10 even though no cell gives it. Cell
    // 10 feeds Cache, where NO gives lcmNo, and cell 16 feeds Format.
    const TOracleLob* Lob = Column(*Table, QStringLiteral("C_LOB"))->Lob();
    ASSERT_NE(Lob, nullptr);
    EXPECT_NE(dynamic_cast<const TOracle11Lob*>(Lob), nullptr);
    EXPECT_EQ(Lob->Segment, QString());
    EXPECT_EQ(Lob->Index, QString());
    EXPECT_EQ(Lob->Tablespace, QStringLiteral("APP_DATA"));
    EXPECT_EQ(Lob->Chunk, 8192);
    EXPECT_EQ(Lob->PCTVersion, 10);
    EXPECT_EQ(Lob->Cache, lcmNo);
    EXPECT_TRUE(Lob->Logging);
    EXPECT_TRUE(Lob->InRow);
    EXPECT_EQ(Lob->Format, lfNeutral);
    EXPECT_EQ(Column(*Table, QStringLiteral("V_CHAR"))->Lob(), nullptr);

    // The VARRAY keeps its LOB name, unlike the LOB row's segment. DEFAULT, VALUE and N give
    // default storage, a value return and no substitution.
    const TOracleVArray* VArray = Column(*Table, QStringLiteral("V_ARR"))->VArray();
    ASSERT_NE(VArray, nullptr);
    EXPECT_EQ(VArray->TypeName, QStringLiteral("PHONES_T"));
    EXPECT_EQ(VArray->LobName, QStringLiteral("SYS_LOB0000074565C00016$$"));
    EXPECT_TRUE(VArray->DefaultStorage);
    EXPECT_TRUE(VArray->ReturnValue);
    EXPECT_FALSE(VArray->Substitutable);

    // In the REF rows, cell 3 is the ROWID flag, cell 4 the scope flag, and cells 5 and 6 name the
    // scope table, which only R_A has. DataType stays the target type and REF moves to
    // DataTypeMod.
    const TOracleColumn* RefA = Column(*Table, QStringLiteral("R_A"));
    const TOracleColumn* RefB = Column(*Table, QStringLiteral("R_B"));
    EXPECT_FALSE(RefA->RowID);
    EXPECT_TRUE(RefA->Scoped);
    EXPECT_EQ(RefA->ScopedOwner, QStringLiteral("APP"));
    EXPECT_EQ(RefA->ScopedName, QStringLiteral("DEPT_TAB"));
    EXPECT_TRUE(RefB->RowID);
    EXPECT_FALSE(RefB->Scoped);
    EXPECT_EQ(RefA->DataType, QStringLiteral("DEPT_T"));
    EXPECT_EQ(RefA->DataTypeMod, QStringLiteral("REF"));

    // Only V_CHAR has a comment, so the table gets exactly one property, naming the column, its
    // table and the table's owner. The cluster's comment adds nothing here.
    ASSERT_EQ(Table->Properties()->Count(), 1);
    const auto* Comment = Table->Properties()->ItemAs<TOracleExtendedProperty>(0);
    EXPECT_EQ(Comment->OwnerType(), QStringLiteral("Column"));
    EXPECT_EQ(Comment->OwnerName(), QStringLiteral("V_CHAR"));
    EXPECT_EQ(Comment->Parent(), QStringLiteral("T"));
    EXPECT_EQ(Comment->ParentOwner(), QStringLiteral("APP"));
    EXPECT_EQ(Comment->PropValue().toString(), QStringLiteral("The name"));

    // The nested table list is keyed by column name and holds the same object the table's column
    // list has.
    const TBaseList& Nested = *Load.OraSchema()->NestedTables();
    ASSERT_EQ(Nested.Count(), 1);
    EXPECT_EQ(Nested.GetDict(QStringLiteral("NEST")), Column(*Table, QStringLiteral("NEST")));
    EXPECT_EQ(Column(*Table, QStringLiteral("NEST"))->NestTable, QStringLiteral("NEST_STORE"));

    // The cluster takes its columns the same way; its column comment has
    // nowhere to go and is passed over quietly.
    ASSERT_EQ(Cluster->Columns()->Count(), 1);
    EXPECT_EQ(Cluster->Columns()->ItemAs<TOracleColumn>(0)->ColName(), QStringLiteral("DEPTNO"));
    EXPECT_EQ(Cluster->Columns()->ItemAs<TOracleColumn>(0)->Size(), QStringLiteral("4, 0"));
}

// Neither missing cell drops its column: both rows are kept, the step still succeeds, and the
// alerts follow row order, with the missing name first.
TEST_F(OracleLoadColumnsTest, NullNamesAndTypesKeepTheColumnWithAnAlert)
{
    UseVersion(QStringLiteral("19.0.0.0.0"));
    TOracleTable* Table = Add<TOracleTable>("APP", "T");
    Use("columns.sql", ColumnFields,
        {Cells{{Owner, QStringLiteral("APP")}, {TableName, QStringLiteral("T")}, {ColumnId, QStringLiteral("1")},
            {DataType, QStringLiteral("NUMBER")}},
            Cells{{Owner, QStringLiteral("APP")}, {TableName, QStringLiteral("T")}, {ColumnId, QStringLiteral("2")},
                {ColumnName, QStringLiteral("B")}}});
    // The storage queries are recorded with no rows.
    UseStorage("lobs_11_2.sql", {}, {}, {});
    ASSERT_TRUE(Load.LoadColumns()) << AlertTexts().join(u'\n').toStdString();
    EXPECT_EQ(Table->Columns()->Count(), 2);
    const QStringList Alerts = AlertTexts();
    ASSERT_EQ(Alerts.size(), 2);
    EXPECT_TRUE(Alerts[0].contains(QStringLiteral("Column name is null for table APP.T"))) << Alerts[0].toStdString();
    EXPECT_TRUE(Alerts[1].contains(QStringLiteral("Column datatype is null for table APP.T"))) << Alerts[1].toStdString();
}

TEST_F(OracleLoadColumnsTest, AnEmptyTableListSendsNoQuery)
{
    // No statement is replayed: any query would fail the step.
    EXPECT_TRUE(Load.LoadColumns());
    EXPECT_TRUE(AlertTexts().isEmpty());
    // A MostOpenResults of zero shows that no result set was opened at any point.
    EXPECT_EQ(Factory.MostOpenResults(), 0);
}

// refs.sql is recorded to fail with a catalog error. The step then returns false with a single
// alert prefixed by its name, and leaves no query active on the connection.
TEST_F(OracleLoadColumnsTest, AFailingStorageQueryEndsTheStepWithOneAlert)
{
    UseVersion(QStringLiteral("19.0.0.0.0"));
    Add<TOracleTable>("APP", "T");
    Use("columns.sql", ColumnFields, {Col(1, "A", "NUMBER")});
    DbFixtureStatement Failing;
    Failing.Sql = GoldenSql("refs.sql");
    Failing.Fails = true;
    Failing.ErrorText = QStringLiteral("ORA-00942: table or view does not exist");
    Fixtures->Add(Failing);
    EXPECT_FALSE(Load.LoadColumns());
    ASSERT_EQ(AlertTexts().size(), 1);
    EXPECT_TRUE(AlertTexts()[0].startsWith(QStringLiteral("Within:Load Columns - "))) << AlertTexts()[0].toStdString();
    EXPECT_FALSE(Connect.Q().Active());
}

TEST_F(OracleLoadColumnsTest, TheColumnFilterReachesEveryQuery)
{
    // The filter is a LIKE pattern. Each of the four builders puts it, negated, into a WHERE line
    // that sits just before the builder's last line. LobQueryLines is given a server version, here
    // svo19.
    Connect.SetColFilter(QStringLiteral("AUDIT_%"));
    for (const QStringList& Lines : {Load.ColumnQueryLines(), Load.RefQueryLines(), Load.LobQueryLines(svo19),
             Load.VArrayQueryLines()}) {
        ASSERT_GE(Lines.size(), 2);
        EXPECT_TRUE(Lines[Lines.size() - 2].startsWith(QStringLiteral(" WHERE ")));
        EXPECT_TRUE(Lines[Lines.size() - 2].contains(QStringLiteral("NOT LIKE 'AUDIT_%'")));
    }
}

// The LOB class and the LOB columns a server has.
struct LobCase {
    QString Version;
    const char* Golden;
    bool Oracle11Class;
};

class OracleLoadLobTest : public OracleLoadColumnsTest, public ::testing::WithParamInterface<LobCase> {};

TEST_P(OracleLoadLobTest, MakesTheLobClassOfTheServer)
{
    UseVersion(GetParam().Version);
    TOracleTable* Table = Add<TOracleTable>("APP", "T");
    Use("columns.sql", ColumnFields, {Col(1, "C_LOB", "CLOB")});
    // Cell 3 is the segment and cell 10 the cache mode; CACHEREADS gives lcmCacheReads.
    Cells Lob{{0, QStringLiteral("APP")}, {1, QStringLiteral("T")}, {2, QStringLiteral("C_LOB")},
        {3, QStringLiteral("DOCS_SEG")}, {10, QStringLiteral("CACHEREADS")}};
    // The encryption, compression, deduplication and SecureFile cells are filled only for 11.x.
    // Without them the loaded LOB reads the None values and SecureFile stays false.
    if (GetParam().Version.startsWith(QLatin1String("11"))) {
        Lob[12] = QStringLiteral("NO");
        Lob[13] = QStringLiteral("MEDIUM");
        Lob[14] = QStringLiteral("LOB");
        Lob[18] = QStringLiteral("YES");
    }
    // Cell 19 is set only where a TOracle11Lob is expected, and SegmentCreated follows it.
    if (GetParam().Oracle11Class)
        Lob[19] = QStringLiteral("YES");
    UseStorage(GetParam().Golden, {}, {Lob}, {});
    ASSERT_TRUE(Load.LoadColumns()) << AlertTexts().join(u'\n').toStdString();
    const TOracleLob* Loaded = Column(*Table, QStringLiteral("C_LOB"))->Lob();
    ASSERT_NE(Loaded, nullptr);
    EXPECT_EQ(dynamic_cast<const TOracle11Lob*>(Loaded) != nullptr, GetParam().Oracle11Class);
    EXPECT_EQ(Loaded->Segment, QStringLiteral("DOCS_SEG"));
    EXPECT_EQ(Loaded->Cache, lcmCacheReads);
    const bool Eleven = GetParam().Version.startsWith(QLatin1String("11"));
    EXPECT_EQ(Loaded->Encrypt, Eleven ? leNo : leNone);
    EXPECT_EQ(Loaded->Compression, Eleven ? lcMedium : lcNone);
    EXPECT_EQ(Loaded->Deduplication, Eleven ? ldLob : ldNone);
    EXPECT_EQ(Loaded->SecureFile, Eleven);
    EXPECT_EQ(Loaded->SegmentCreated, GetParam().Oracle11Class);
}

// 11.1 has its own LOB select and shows that SecureFile details can arrive without the
// TOracle11Lob class.
INSTANTIATE_TEST_SUITE_P(Versions, OracleLoadLobTest,
    ::testing::Values(LobCase{QStringLiteral("10.2.0.5"), "lobs_10g.sql", false},
        LobCase{QStringLiteral("11.1.0.7.0"), "lobs_11_1.sql", false},
        LobCase{QStringLiteral("11.2.0.4.0"), "lobs_11_2.sql", true}));

} // namespace

}  // namespace ora_load_columns_test
