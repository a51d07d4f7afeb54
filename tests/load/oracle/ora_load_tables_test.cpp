/*
 * Tests loading Oracle tables from replayed query results. SelectListCount checks that each
 * version's table query selects as many expressions as the column enum names, and the enum gives
 * each column's position so rows can be built by name. The fixture registers the tables statement
 * and the external-tables statement; every successful LoadTables call here has both registered.
 * Tests cover the choice of query text by version, mapping row cells to table fields under two
 * default locales, skipping queue and IOT overflow tables, a failing query, the object filter and
 * the progress reports.
 */
#include "load/oracle/ora_load.h"

#include "load/oracle/ora_replay_load.h"

#include "core/string_list.h"
#include "load/db/db_fixture.h"
#include "load/db/db_query.h"
#include "load/db/replay_driver.h"
#include "load/db/tick_clock.h"
#include "load/oracle/ora_physical_connect.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/oracle/ora_extended_property.h"
#include "model/oracle/ora_other_objects.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"
#include "project/server_connections.h"

#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace ora_load_tables_test {

namespace {

using ora_replay::Cells;
using ora_replay::GoldenSql;

// The select-list expressions of a statement: the commas outside brackets
// between its Select and its first From.
int SelectListCount(const QStringList& Lines)
{
    // Lines are joined with spaces so a line break cannot split a keyword. The scan runs from
    // after "Select " (7 characters) to the first " From ", counting commas outside brackets;
    // Count starts at 1 because n expressions have n-1 commas, e.g. "Select a, NVL(b,c), d From t"
    // gives 3.
    const QString Text = Lines.join(u' ');
    const qsizetype Start = Text.indexOf(QLatin1String("Select ")) + 7;
    const qsizetype End = Text.indexOf(QLatin1String(" From "));
    int Depth = 0;
    int Count = 1;
    for (qsizetype Pos = Start; Pos < End; ++Pos) {
        if (Text[Pos] == u'(')
            ++Depth;
        else if (Text[Pos] == u')')
            --Depth;
        else if (Text[Pos] == u',' && Depth == 0)
            ++Count;
    }
    return Count;
}

// Positions 0 to 48 of the table query's select list; TableColumns is therefore 49, the count the
// query test expects.
enum { Name, Owner, Comments, Tablespace, ClusterOwner, ClusterName, IotType, IotName, PctFree, PctUsed, IniTrans,
    MaxTrans, InitialExtent, NextExtent, MinExtents, MaxExtents, PctIncrease, Freelists, FreelistGroups, Logging,
    Degree, Instances, Cache, TableLock, TypeOwner, TypeName, Temporary, Duration, Secondary, Nested, ReadOnly,
    BufferPool, FlashCache, CellFlashCache, RowMovement, Dependencies, Compression, CompressFor, PartitioningType,
    SubpartitioningType, PartitionCount, SubpartitionCount, RefConstraint, Interval, ParentTable, ParentColumn,
    ReturnType, QueueType, Partitioned, TableColumns };

class OracleLoadTablesTest : public ora_replay::OracleReplayLoad {
protected:
    void UseTables(const char* Golden, const std::vector<Cells>& Rows)
    {
        const QString Sql = GoldenSql(Golden);
        // An empty text means the golden file was not found, which would otherwise show only as an
        // unmatched query; the ASSERT leaves only this helper.
        ASSERT_FALSE(Sql.isEmpty()) << Golden;
        Fixtures->Add(Statement(Sql, TableColumns, Rows));
    }

    void UseExternal(const std::vector<Cells>& Rows)
    {
        // Seven columns: owner, table, access type, directory, access parameters, reject limit and
        // one location per row.
        Fixtures->Add(Statement(GoldenSql("external_tables.sql"), 7, Rows));
    }

    // Tables are keyed "OWNER.NAME", with a lower-case name quoted in the key.
    TOracleTable* Table(const QString& Key) const
    {
        return dynamic_cast<TOracleTable*>(Load.OraSchema()->Tables()->GetDict(Key));
    }
};

struct VersionQueryCase {
    QString Version;
    const char* Golden;
};

class OracleTableQueryTest : public OracleLoadTablesTest, public ::testing::WithParamInterface<VersionQueryCase> {};

// The loader reads cells by position, so each version's query must select exactly TableColumns
// expressions as well as match its golden text.
TEST_P(OracleTableQueryTest, SelectsFortyNineExpressionsInTheGoldenText)
{
    UseVersion(GetParam().Version);
    const QStringList Lines = Load.TableQueryLines(Connect.ServerVersion());
    EXPECT_EQ(SelectListCount(Lines), TableColumns);
    EXPECT_EQ(Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), GoldenSql(GetParam().Golden));
}

// 19c shares the 11.2 text.
INSTANTIATE_TEST_SUITE_P(Versions, OracleTableQueryTest,
    ::testing::Values(VersionQueryCase{QStringLiteral("9.2.0.8"), "tables_9i.sql"},
        VersionQueryCase{QStringLiteral("10.2.0.5"), "tables_10g.sql"},
        VersionQueryCase{QStringLiteral("11.1.0.7.0"), "tables_11_1.sql"},
        VersionQueryCase{QStringLiteral("11.2.0.4.0"), "tables_11_2.sql"},
        VersionQueryCase{QStringLiteral("19.0.0.0.0"), "tables_11_2.sql"}));

// The rows of a 19c server, read in the user's locale and in one that
// writes numbers with a decimal comma.
class OracleTableRowsTest : public OracleLoadTablesTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The default locale is saved and replaced by the parameter's, and TearDown puts it back so
    // later tests see the user's locale again.
    void SetUp() override
    {
        Previous = QLocale();
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
    }
    void TearDown() override { QLocale::setDefault(Previous); }

    QLocale Previous;
};

TEST_P(OracleTableRowsTest, ReadsStorageOrganisationCompressionAndExternalTables)
{
    UseVersion(QStringLiteral("19.0.0.0.0"));
    // Degree and Cache come padded with spaces: Degree is kept with its padding, and "    N" reads
    // as false.
    const Cells Plain{{Owner, QStringLiteral("APP")}, {PctFree, QStringLiteral("10")}, {IniTrans, QStringLiteral("2")},
        {Logging, QStringLiteral("YES")}, {Degree, QStringLiteral("         1")}, {Cache, QStringLiteral("    N")},
        {TableLock, QStringLiteral("ENABLED")}, {BufferPool, QStringLiteral("KEEP")}};
    auto With = [&Plain](Cells Extra) {
        Cells Row = Plain;
        for (const auto& [Pos, Value] : Extra)
            Row[Pos] = Value;
        return Row;
    };
    // Twelve rows. AQ_TAB, with QueueType set, and SYS_IOT_OVER_1, an overflow segment, are
    // skipped. In PART_T the NULL PctFree and the "DEFAULT" and "default" extents, of either case,
    // test the defaults.
    UseTables("tables_11_2.sql",
        {With({{Name, QStringLiteral("AQ_TAB")}, {QueueType, QStringLiteral("FIXED")}}),
            With({{Name, QStringLiteral("IOT_T")}, {IotType, QStringLiteral("IOT")}}),
            With({{Name, QStringLiteral("SYS_IOT_OVER_1")}, {IotType, QStringLiteral("IOT_OVERFLOW")},
                {IotName, QStringLiteral("IOT_T")}}),
            With({{Name, QStringLiteral("SYS_IOT_MAP_1")}, {IotType, QStringLiteral("IOT_MAPPING")},
                {IotName, QStringLiteral("IOT_T")}}),
            With({{Name, QStringLiteral("PART_T")}, {PctFree, QVariant()}, {InitialExtent, QStringLiteral("DEFAULT")},
                {NextExtent, QStringLiteral("1048576")}, {PctIncrease, QStringLiteral("default")},
                {Partitioned, QStringLiteral("YES")}, {PartitioningType, QStringLiteral("RANGE")},
                {SubpartitioningType, QStringLiteral("HASH")}, {PartitionCount, QStringLiteral("4")},
                {Interval, QStringLiteral("NUMTOYMINTERVAL(1,'MONTH')")}}),
            With({{Name, QStringLiteral("C_BASIC")}, {Compression, QStringLiteral("ENABLED")},
                {CompressFor, QStringLiteral("BASIC")}}),
            With({{Name, QStringLiteral("C_OFF")}, {Compression, QStringLiteral("DISABLED")},
                {CompressFor, QStringLiteral("OLTP")}}),
            With({{Name, QStringLiteral("C_QH")}, {Compression, QStringLiteral("ENABLED")},
                {CompressFor, QStringLiteral("QUERY HIGH")}}),
            With({{Name, QStringLiteral("MLOG$_T")}, {Comments, QStringLiteral("Snapshot log for master table APP.T")}}),
            With({{Name, QStringLiteral("orders")}, {Comments, QStringLiteral("Open orders")},
                {Temporary, QStringLiteral("Y")}, {Duration, QStringLiteral("SYS$SESSION")}}),
            With({{Name, QStringLiteral("EXT")}}), With({{Name, QStringLiteral("NO_OWNER")}, {Owner, QVariant()}})});
    std::vector<Cells> External;
    // One external row per location; the three EXT rows must gather into one ordered location
    // list.
    for (const char* Location : {"a.csv", "b.csv", "c.csv"}) {
        External.push_back({{0, QStringLiteral("APP")}, {1, QStringLiteral("EXT")}, {2, QStringLiteral("ORACLE_LOADER")},
            {3, QStringLiteral("DATA_DIR")}, {4, QStringLiteral("fields terminated by ','")},
            {5, QStringLiteral("UNLIMITED")}, {6, QString::fromLatin1(Location)}});
    }
    // This row names a table absent from the tables query and must not add one.
    External.push_back({{0, QStringLiteral("APP")}, {1, QStringLiteral("GONE")}, {2, QStringLiteral("ORACLE_LOADER")},
        {6, QStringLiteral("x.csv")}});
    UseExternal(External);

    ASSERT_TRUE(Load.LoadTables()) << AlertTexts().join(u'\n').toStdString();
    const TBaseList& Tables = *Load.OraSchema()->Tables();
    // Twelve rows less the queue table and the overflow segment.
    EXPECT_EQ(Tables.Count(), 10);
    EXPECT_EQ(Table(QStringLiteral("APP.AQ_TAB")), nullptr);
    EXPECT_EQ(Table(QStringLiteral("APP.SYS_IOT_OVER_1")), nullptr);

    const TOracleTable* Iot = Table(QStringLiteral("APP.IOT_T"));
    ASSERT_NE(Iot, nullptr);
    EXPECT_EQ(Iot->IOTType, itBase);
    EXPECT_EQ(Iot->PCTFree, 10);
    EXPECT_EQ(Iot->IniTrans, 2);
    EXPECT_TRUE(Iot->Logging);
    EXPECT_EQ(Iot->Degree, QStringLiteral("         1"));
    EXPECT_FALSE(Iot->Cache);
    EXPECT_TRUE(Iot->TableLock);
    EXPECT_EQ(Iot->BufferPool, QStringLiteral("KEEP"));
    EXPECT_EQ(Iot->ID(), Iot->OraID());
    EXPECT_TRUE(Iot->UseOraName);

    const TOracleTable* Mapping = Table(QStringLiteral("APP.SYS_IOT_MAP_1"));
    ASSERT_NE(Mapping, nullptr);
    EXPECT_EQ(Mapping->IOTType, itMapping);
    EXPECT_EQ(Mapping->IOTName, QStringLiteral("IOT_T"));

    const TOracleTable* Part = Table(QStringLiteral("APP.PART_T"));
    ASSERT_NE(Part, nullptr);
    // A NULL PctFree keeps the value a fresh TOracleTable has.
    EXPECT_EQ(Part->PCTFree, TOracleTable().PCTFree);
    EXPECT_EQ(Part->InitialExtent, QString());
    EXPECT_EQ(Part->NextExtent, QStringLiteral("1048576"));
    EXPECT_EQ(Part->PCTIncrease, QString());
    EXPECT_TRUE(Part->IsPartitioned);
    EXPECT_EQ(Part->PartitionType, ptRange);
    EXPECT_EQ(Part->PartitionSubType, ptHash);
    EXPECT_EQ(Part->PartitionCount, 4);
    EXPECT_EQ(Part->PartitionInterval, QStringLiteral("NUMTOYMINTERVAL(1,'MONTH')"));

    EXPECT_EQ(Table(QStringLiteral("APP.C_BASIC"))->CompressFor, cfBasic);
    // Compression "DISABLED" gives cfOff even though CompressFor says OLTP.
    EXPECT_EQ(Table(QStringLiteral("APP.C_OFF"))->CompressFor, cfOff);
    EXPECT_EQ(Table(QStringLiteral("APP.C_QH"))->CompressFor, cfQueryHigh);

    const TOracleTable* Log = Table(QStringLiteral("APP.MLOG$_T"));
    ASSERT_NE(Log, nullptr);
    // The snapshot-log table is hidden, while a plain table is not.
    EXPECT_TRUE(Log->Hidden);
    EXPECT_FALSE(Table(QStringLiteral("APP.IOT_T"))->Hidden);

    // The lower-case name is quoted in both key and Name, and its comment becomes an extended
    // property tied to the quoted parent.
    const TOracleTable* Lower = Table(QStringLiteral("APP.\"orders\""));
    ASSERT_NE(Lower, nullptr);
    EXPECT_EQ(Lower->Name(), QStringLiteral("\"orders\""));
    EXPECT_TRUE(Lower->Temporary);
    // Temporary "Y" with duration "SYS$SESSION" gives a session-duration temporary table.
    EXPECT_EQ(Lower->Duration, tdSession);
    ASSERT_EQ(Lower->Properties()->Count(), 1);
    const auto* Comment = Lower->Properties()->ItemAs<TOracleExtendedProperty>(0);
    ASSERT_NE(Comment, nullptr);
    EXPECT_EQ(Comment->PropValue().toString(), QStringLiteral("Open orders"));
    EXPECT_EQ(Comment->Parent(), QStringLiteral("\"orders\""));
    EXPECT_EQ(Comment->ParentOwner(), QStringLiteral("APP"));
    EXPECT_EQ(Comment->OwnerType(), QStringLiteral("Table"));

    const TOracleTable* Ext = Table(QStringLiteral("APP.EXT"));
    ASSERT_NE(Ext, nullptr);
    EXPECT_EQ(Ext->ExternalName, QStringLiteral("ORACLE_LOADER"));
    EXPECT_EQ(Ext->ExternalDirectory, QStringLiteral("DATA_DIR"));
    EXPECT_EQ(Ext->ExternalAccess, QStringLiteral("fields terminated by ','"));
    EXPECT_EQ(Ext->ExternalRejectLimit, QStringLiteral("UNLIMITED"));
    EXPECT_EQ(Ext->ExternalLocations()->ToStringList(),
        (QStringList{QStringLiteral("a.csv"), QStringLiteral("b.csv"), QStringLiteral("c.csv")}));

    // The row without an owner is kept, under its name alone, with its alert.
    EXPECT_NE(Tables.GetDict(QStringLiteral("NO_OWNER")), nullptr);
    // The ownerless row is the only one to raise an alert.
    ASSERT_EQ(AlertTexts().size(), 1);
    EXPECT_TRUE(AlertTexts()[0].contains(QStringLiteral("Value Assign")));
    EXPECT_TRUE(AlertTexts()[0].contains(QStringLiteral("Table owner is null")));
}

// "de_DE" writes numbers with a decimal comma, and the same rows must give the same fields as
// under "C".
INSTANTIATE_TEST_SUITE_P(Locales, OracleTableRowsTest, ::testing::Values("C", "de_DE"));

TEST_F(OracleLoadTablesTest, NineIQueueTablesAreKnownFromTheQueueList)
{
    // The 9i query has no queue-type column, so AQ_TAB is known as a queue table only through the
    // Queues list entry added first.
    UseVersion(QStringLiteral("9.2.0.8"));
    auto Queue = std::make_unique<TOracleQueue>();
    Load.OraSchema()->Queues()->AddDict(QStringLiteral("APP.AQ_TAB"), std::move(Queue));
    UseTables("tables_9i.sql",
        {Cells{{Name, QStringLiteral("AQ_TAB")}, {Owner, QStringLiteral("APP")}},
            Cells{{Name, QStringLiteral("T")}, {Owner, QStringLiteral("APP")}}});
    UseExternal({});
    ASSERT_TRUE(Load.LoadTables()) << AlertTexts().join(u'\n').toStdString();
    EXPECT_EQ(Load.OraSchema()->Tables()->Count(), 1);
    const TOracleTable* Plain = Table(QStringLiteral("APP.T"));
    ASSERT_NE(Plain, nullptr);
    // Cells the row leaves out give these defaults, with BufferPool "DEFAULT".
    EXPECT_FALSE(Plain->IsReadOnly);
    EXPECT_EQ(Plain->CompressFor, cfOff);
    EXPECT_EQ(Plain->FlashCache, QString());
    EXPECT_EQ(Plain->BufferPool, QStringLiteral("DEFAULT"));
}

// Older servers: queue tables known by their queue type from 10g on, and
// the columns a server before 11g lacks read as NULL.
struct OlderServerCase {
    QString Version;
    const char* Golden;
    bool ReadsReadOnly;
};

class OracleOlderTablesTest : public OracleLoadTablesTest, public ::testing::WithParamInterface<OlderServerCase> {};

TEST_P(OracleOlderTablesTest, SkipsQueueTablesAndReadsWhatTheServerHas)
{
    UseVersion(GetParam().Version);
    Cells ReadOnlyTable{{Name, QStringLiteral("RO")}, {Owner, QStringLiteral("APP")}};
    // Only the 11.1 row carries read-only and compression cells; the 10g row leaves them NULL.
    if (GetParam().ReadsReadOnly) {
        ReadOnlyTable[ReadOnly] = QStringLiteral("YES");
        ReadOnlyTable[Compression] = QStringLiteral("ENABLED");
        ReadOnlyTable[CompressFor] = QStringLiteral("OLTP");
    }
    // From 10g on, a queue table is known by its QueueType cell, here "NORMAL".
    UseTables(GetParam().Golden,
        {Cells{{Name, QStringLiteral("AQ_TAB")}, {Owner, QStringLiteral("APP")}, {QueueType, QStringLiteral("NORMAL")}},
            ReadOnlyTable});
    UseExternal({});
    ASSERT_TRUE(Load.LoadTables()) << AlertTexts().join(u'\n').toStdString();
    EXPECT_EQ(Load.OraSchema()->Tables()->Count(), 1);
    const TOracleTable* Read = Table(QStringLiteral("APP.RO"));
    ASSERT_NE(Read, nullptr);
    EXPECT_EQ(Read->IsReadOnly, GetParam().ReadsReadOnly);
    EXPECT_EQ(Read->CompressFor, GetParam().ReadsReadOnly ? cfOLTP : cfOff);
    EXPECT_EQ(Read->FlashCache, QString());
}

INSTANTIATE_TEST_SUITE_P(Versions, OracleOlderTablesTest,
    ::testing::Values(OlderServerCase{QStringLiteral("10.2.0.5"), "tables_10g.sql", false},
        OlderServerCase{QStringLiteral("11.1.0.7.0"), "tables_11_1.sql", true}));

TEST_F(OracleLoadTablesTest, AFailingQueryLeavesOneAlertAndEndsTheStep)
{
    UseVersion(QStringLiteral("19.0.0.0.0"));
    DbFixtureStatement Failing;
    Failing.Sql = GoldenSql("tables_11_2.sql");
    Failing.Fails = true;
    Failing.ErrorText = QStringLiteral("ORA-00942: table or view does not exist");
    Fixtures->Add(Failing);
    // A failing table query makes LoadTables return false, leaves one "Load Tables" alert and
    // closes the shared query.
    EXPECT_FALSE(Load.LoadTables());
    ASSERT_EQ(AlertTexts().size(), 1);
    EXPECT_TRUE(AlertTexts()[0].startsWith(QStringLiteral("Within:Load Tables - "))) << AlertTexts()[0].toStdString();
    EXPECT_FALSE(Connect.Q().Active());
}

TEST_F(OracleLoadTablesTest, TheObjectFilterCanSkipTheWholeKind)
{
    // With the whole Table kind filtered out, nothing is queried and nothing is registered, yet
    // the step returns true.
    Connect.SetObjFilter(QStringLiteral("{Table}"));
    EXPECT_TRUE(Load.LoadTables());
    EXPECT_EQ(Load.OraSchema()->Tables()->Count(), 0);
}

TEST_F(OracleLoadTablesTest, ProgressEveryTenthRowWithARollingTotal)
{
    UseVersion(QStringLiteral("19.0.0.0.0"));
    std::vector<Cells> Rows;
    for (int Index = 0; Index < 2500; ++Index)
        Rows.push_back({{Name, QStringLiteral("T%1").arg(Index, 4, 10, QChar(u'0'))}, {Owner, QStringLiteral("APP")}});
    UseTables("tables_11_2.sql", Rows);
    UseExternal({});
    std::vector<std::pair<int, int>> Reports;
    // Only the "Loading Tables" reports are recorded, as (Count, Total) pairs.
    Load.SetOnProcess([&](const QString& Msg, int Count, int Total, TRunStatus) {
        if (Msg == QLatin1String("Loading Tables"))
            Reports.emplace_back(Count, Total);
        // Time passes between reports, so that none is held back.
        Clock.Advance(1000);
    });
    ASSERT_TRUE(Load.LoadTables()) << AlertTexts().join(u'\n').toStdString();
    EXPECT_EQ(Load.OraSchema()->Tables()->Count(), 2500);
    // 2500 rows reported every tenth row give 250 reports, and two more, (90, 100) and (100, 100),
    // follow them.
    ASSERT_EQ(Reports.size(), 252u);
    EXPECT_EQ(Reports[0], std::make_pair(10, 1000));
    EXPECT_EQ(Reports[99], std::make_pair(1000, 1000));
    // Total rolls forward by 1000 once Count passes it: 1000 holds up to row 1000, and row 1010
    // brings 2000.
    EXPECT_EQ(Reports[100], std::make_pair(1010, 2000));
    EXPECT_EQ(Reports[199], std::make_pair(2000, 2000));
    EXPECT_EQ(Reports[200], std::make_pair(2010, 3000));
    EXPECT_EQ(Reports[249], std::make_pair(2500, 3000));
    EXPECT_EQ(Reports[250], std::make_pair(90, 100));
    EXPECT_EQ(Reports[251], std::make_pair(100, 100));
}

} // namespace

}  // namespace ora_load_tables_test
