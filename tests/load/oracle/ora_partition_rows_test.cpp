/*
 * Tests the three readers that turn one row of the LOB, index or table partition select into a
 * TOraclePartition, and the shape of those selects. Read records a single row of the right width,
 * points the loader's query at it, opens it and calls one reader on the current row. Each
 * table-driven ReaderCase fills only the cells it checks, and its Check lambda looks at the
 * result. The select test counts the expressions of each union part of the generated queries,
 * which ties the column counts of the queries to the positions that the readers use.
 */
#include "load/oracle/ora_partition_rows.h"

#include "load/oracle/ora_replay_load.h"
#include "load/sqlserver/sql_load_support.h"
#include "model/oracle/ora_partition.h"

#include <gtest/gtest.h>

#include <functional>

namespace ora_partition_rows_test {

namespace {

using ora_replay::Cells;

// Turns a UTF-8 literal into a QString for the cells and the expected values.
QString Text(const char* Value)
{
    return QString::fromUtf8(Value);
}

// Chooses the reader, and with it the row width and the expected PartitionItemType.
enum TReader { rdLob, rdIndex, rdTable };

// Column counts of the three selects.
enum { LobFields = 37, IndexFields = 29, TableFields = 30 };

// Positions the cases fill: LOB rows.
enum {
    // LOB row positions from 0 to 36, so lSegmentCreated + 1 equals LobFields, which is 37.
    lOwner, lTable, lColumn, lLobName, lPartition, lLobPartition, lLobIndexPartition, lLobIndexSubpartition,
    lPartitionPosition, lSubpartitionPosition, lSubpartition, lLobSubpartition, lTablespace, lComposite, lChunk,
    lPctVersion, lCache, lInRow, lInitialExtent, lNextExtent, lMinExtents, lMaxExtents, lMaxSize, lRetention,
    lMinRetention, lPctIncrease, lFreelists, lFreelistGroups, lLogging, lBufferPool, lFlashCache, lCellFlashCache,
    lEncrypt, lCompression, lDeduplication, lSecureFile, lSegmentCreated
};
// Index and table rows share their first 21 positions.
enum {
    // Shared index and table positions from 0 to 20. The owner is at 0 and the name is at 1, as in
    // LOB rows, so Read can fill both without knowing the kind.
    pOwner, pName, pPartition, pPartitionPosition, pSubpartitionPosition, pSubpartition, pTablespace, pComposite,
    pInitialExtent, pNextExtent, pMinExtent, pMaxExtent, pMaxSize, pPctIncrease, pFreelists, pFreelistGroups,
    pLogging, pBufferPool, pFlashCache, pCellFlashCache, pCompression
};
// Index-only positions from 21 to 28, so iInterval + 1 equals IndexFields, which is 29.
enum { iSegmentCreated = 21, iHighValue, iHighValueLength, iPctFree, iIniTrans, iMaxTrans, iParameters, iInterval };
// Table-only positions from 21 to 29, so tInterval + 1 equals TableFields, which is 30.
// Compression for and PCTUSED come before the positions that the index row has too.
enum {
    tCompressFor = 21, tSegmentCreated, tHighValue, tHighValueLength, tPctFree, tPctUsed, tIniTrans, tMaxTrans,
    tInterval
};

// The fixture base gives Fixtures, Load and AlertTexts, and Read drives one reader through them.
class OraclePartitionRowsTest : public ora_replay::OracleReplayLoad {
protected:
    // Reads Row, with its owner and name filled, by the reader of Kind.
    bool Read(TReader Kind, Cells Row, TOraclePartition& Item)
    {
        // The recorded row is as wide as the real select, so a reader that reads past its last
        // position fails here too.
        const int Count = Kind == rdLob ? LobFields : Kind == rdIndex ? IndexFields : TableFields;
        // emplace leaves alone a cell that the case has already set. That is how the null-owner
        // case keeps its null owner.
        Row.emplace(0, Text("APP"));
        Row.emplace(1, Text("T"));
        if (Kind == rdLob)
            Row.emplace(lColumn, Text("BODY"));
        // The recorded text is the query's single line followed by CRLF, which is what the query
        // sends after SetLines.
        Fixtures->Add(Statement(QStringLiteral("Select row\r\n"), Count, {Row}));
        SetLines(Load.Q(), {QStringLiteral("Select row")});
        // A reader reads the current row and expects the query to be open on it already.
        Load.Q().Open();
        switch (Kind) {
        case rdLob:
            return ReadLobPartitionRow(Item, Load);
        case rdIndex:
            return ReadIndexPartitionRow(Item, Load);
        case rdTable:
            return ReadTablePartitionRow(Item, Load);
        }
        // Reached only when Kind is outside the three enumerators.
        return false;
    }
};

// Name labels the case in messages and in the generated test names. Check holds the case's own
// assertions.
struct ReaderCase {
    const char* Name;
    TReader Kind;
    Cells Row;
    std::function<void(const TOraclePartition&)> Check;
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const ReaderCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class OraclePartitionReaderTest : public OraclePartitionRowsTest, public ::testing::WithParamInterface<ReaderCase> {};

TEST_P(OraclePartitionReaderTest, FillsTheItemFromTheRow)
{
    TOraclePartition Item;
    ASSERT_TRUE(Read(GetParam().Kind, GetParam().Row, Item)) << AlertTexts().join(u'\n').toStdString();
    EXPECT_TRUE(AlertTexts().isEmpty()) << AlertTexts().join(u'\n').toStdString();
    // A reader must leave the query open on its row, so that the loop calling it can move on.
    EXPECT_TRUE(Load.Q().Active()) << "a reader never moves or closes the query";
    EXPECT_EQ(Item.Owner(), QStringLiteral("APP"));
    EXPECT_EQ(Item.Name(), QStringLiteral("T"));
    // The item type follows the reader, whatever the row holds.
    EXPECT_EQ(Item.PartitionItemType, GetParam().Kind == rdLob ? piLob : GetParam().Kind == rdIndex ? piIndex : piTable);
    GetParam().Check(Item);
}

INSTANTIATE_TEST_SUITE_P(Rows, OraclePartitionReaderTest,
    ::testing::Values(
        ReaderCase{"TableSubpartitionTakesItsSubpartitionPosition", rdTable,
            {{pPartition, Text("P1")}, {pSubpartition, Text("P1_SP2")}, {pPartitionPosition, Text("3")},
                {pSubpartitionPosition, Text("2")}},
            [](const TOraclePartition& Item) {
                EXPECT_EQ(Item.Partition, QStringLiteral("P1"));
                EXPECT_EQ(Item.Subpartition, QStringLiteral("P1_SP2"));
                // A named subpartition takes the subpartition position, which is 2, over the
                // partition position, which is 3.
                EXPECT_EQ(Item.Position, 2);
            }},
        ReaderCase{"TablePartitionTakesItsPartitionPosition", rdTable,
            {{pPartition, Text("P1")}, {pPartitionPosition, Text("3")}, {pSubpartitionPosition, Text("2")}},
            [](const TOraclePartition& Item) { EXPECT_EQ(Item.Position, 3); }},
        ReaderCase{"IndexSubpartitionWithoutPositionIsAtZero", rdIndex,
            {{pSubpartition, Text("SP")}, {pPartitionPosition, Text("4")}},
            [](const TOraclePartition& Item) { EXPECT_EQ(Item.Position, 0); }},
        ReaderCase{"LobSubpartitionTakesItsSubpartitionNames", rdLob,
            {{lSubpartition, Text("SP1")}, {lLobSubpartition, Text("LSP1")}, {lLobIndexSubpartition, Text("LISP1")},
                {lLobPartition, Text("LP1")}, {lPartitionPosition, Text("5")}, {lSubpartitionPosition, Text("1")},
                {lLobName, Text("lob_body")}},
            [](const TOraclePartition& Item) {
                // A LOB subpartition row takes subpartition position 1 over partition position 5,
                // and it reads the subpartition names. The lower-case LOB name is quoted, while
                // the upper-case column BODY stays bare.
                EXPECT_EQ(Item.Position, 1);
                EXPECT_EQ(Item.LobSubpartition, QStringLiteral("LSP1"));
                EXPECT_EQ(Item.LobIndexSubPartition, QStringLiteral("LISP1"));
                EXPECT_EQ(Item.LobPartition, QStringLiteral("LP1"));
                EXPECT_EQ(Item.LobName, QStringLiteral("\"lob_body\""));
                EXPECT_EQ(Item.Column, QStringLiteral("BODY"));
            }},
        ReaderCase{"LobPartitionLeavesTheSubpartitionNamesOut", rdLob,
            {{lLobSubpartition, Text("LSP1")}, {lLobIndexSubpartition, Text("LISP1")}, {lPartitionPosition, Text("5")}},
            [](const TOraclePartition& Item) {
                EXPECT_EQ(Item.Position, 5);
                // Without a subpartition name the subpartition cells are not read, even when they
                // are filled, and the position is the partition's 5.
                EXPECT_TRUE(Item.LobSubpartition.isEmpty());
                EXPECT_TRUE(Item.LobIndexSubPartition.isEmpty());
            }},
        ReaderCase{"HashPartitionHasHighValueZero", rdTable, {{pPartition, Text("SYS_P1")}},
            [](const TOraclePartition& Item) {
                // A row with no bound reads as the text 0 with length 0.
                EXPECT_EQ(Item.HighValue, QStringLiteral("0"));
                EXPECT_EQ(Item.HighValueLength, 0);
            }},
        ReaderCase{"RangePartitionKeepsItsBound", rdIndex,
            {{iHighValue, Text("TO_DATE(' 2013-01-01', 'SYYYY-MM-DD')")}, {iHighValueLength, Text("38")},
                {iParameters, Text("LAYER_GTYPE=POINT")}, {iInterval, Text("YES")}, {iPctFree, Text("5")},
                {iIniTrans, Text("3")}, {iMaxTrans, Text("200")}},
            [](const TOraclePartition& Item) {
                EXPECT_EQ(Item.HighValue, QStringLiteral("TO_DATE(' 2013-01-01', 'SYYYY-MM-DD')"));
                EXPECT_EQ(Item.HighValueLength, 38);
                EXPECT_EQ(Item.Parameters, QStringLiteral("LAYER_GTYPE=POINT"));
                EXPECT_TRUE(Item.Interval);
                EXPECT_EQ(Item.PCTFree, 5);
                EXPECT_EQ(Item.IniTrans, 3);
                EXPECT_EQ(Item.MaxTrans, 200);
                // An index partition has no PCTUSED and no compression kind.
                EXPECT_EQ(Item.PCTUsed, 30);
                EXPECT_EQ(Item.CompressFor, cfOff);
            }},
        ReaderCase{"TableExtentsOfDefaultAreEmpty", rdTable,
            {{pInitialExtent, Text("DEFAULT")}, {pNextExtent, Text("default")}, {pMinExtent, Text("1")},
                {pMaxExtent, Text("2147483645")}, {pMaxSize, Text("DEFAULT")}, {pPctIncrease, Text("DEFAULT")},
                {pTablespace, Text("users2")}},
            [](const TOraclePartition& Item) {
                // DEFAULT in any letter case, such as DEFAULT and default, reads as an empty text.
                // Numbers, even 2147483645, are kept as text.
                EXPECT_TRUE(Item.InitialExtent.isEmpty());
                EXPECT_TRUE(Item.NextExtent.isEmpty());
                EXPECT_EQ(Item.MinExtent, QStringLiteral("1"));
                EXPECT_EQ(Item.MaxExtent, QStringLiteral("2147483645"));
                EXPECT_TRUE(Item.MaxSize.isEmpty());
                EXPECT_TRUE(Item.PCTIncrease.isEmpty());
                // The lower-case tablespace is quoted.
                EXPECT_EQ(Item.Tablespace, QStringLiteral("\"users2\""));
            }},
        ReaderCase{"IndexExtentsOfDefaultAreEmpty", rdIndex,
            {{pInitialExtent, Text("Default")}, {pMaxExtent, Text("DEFAULT")}},
            [](const TOraclePartition& Item) {
                EXPECT_TRUE(Item.InitialExtent.isEmpty());
                EXPECT_TRUE(Item.MaxExtent.isEmpty());
                // Unread texts read as empty, not as the item's start values.
                EXPECT_TRUE(Item.PCTIncrease.isEmpty());
                EXPECT_TRUE(Item.Freelists.isEmpty());
            }},
        ReaderCase{"LobKeepsDefaultInMaxSizeAndPctIncrease", rdLob,
            {{lInitialExtent, Text("DEFAULT")}, {lMaxSize, Text("DEFAULT")}, {lPctIncrease, Text("DEFAULT")}},
            [](const TOraclePartition& Item) {
                // For LOB rows only the extents are emptied for DEFAULT. MaxSize and PctIncrease
                // keep the word.
                EXPECT_TRUE(Item.InitialExtent.isEmpty());
                EXPECT_EQ(Item.MaxSize, QStringLiteral("DEFAULT"));
                EXPECT_EQ(Item.PCTIncrease, QStringLiteral("DEFAULT"));
            }},
        ReaderCase{"LobCacheNo", rdLob, {{lCache, Text("NO")}},
            [](const TOraclePartition& Item) { EXPECT_EQ(Item.Cache, lcmNo); }},
        // The catalog writes "NO" in capitals: it is a retention of its
        // own, not an unknown one.
        ReaderCase{"LobRetentionNo", rdLob, {{lRetention, Text("NO")}},
            [](const TOraclePartition& Item) { EXPECT_EQ(Item.Retention, reNo); }},
        ReaderCase{"LobCacheReads", rdLob, {{lCache, Text("CACHEREADS")}},
            [](const TOraclePartition& Item) { EXPECT_EQ(Item.Cache, lcmCacheReads); }},
        ReaderCase{"LobSecureFileSettings", rdLob,
            {{lCache, Text("YES")}, {lRetention, Text("AUTO")}, {lEncrypt, Text("YES")}, {lCompression, Text("MEDIUM")},
                {lDeduplication, Text("LOB")}, {lSecureFile, Text("YES")}, {lInRow, Text("YES")}, {lChunk, Text("8192")},
                {lSegmentCreated, Text("YES")}},
            [](const TOraclePartition& Item) {
                // The cells YES, AUTO, MEDIUM and LOB map to their enumerators, and the YES flags
                // read as true.
                EXPECT_EQ(Item.Cache, lcmYes);
                EXPECT_EQ(Item.Retention, reAuto);
                EXPECT_EQ(Item.Encrypt, leYes);
                EXPECT_EQ(Item.Compression, lcMedium);
                EXPECT_EQ(Item.Deduplication, ldLob);
                EXPECT_TRUE(Item.SecureFile);
                EXPECT_TRUE(Item.InRow);
                EXPECT_EQ(Item.Chunk, 8192);
                EXPECT_TRUE(Item.SegmentCreated);
            }},
        ReaderCase{"TableCompressionDisabled", rdTable, {{pCompression, Text("DISABLED")}},
            [](const TOraclePartition& Item) { EXPECT_EQ(Item.Compression, lcDisabled); }},
        ReaderCase{"TableCompressionNone", rdTable, {{pCompression, Text("NONE")}},
            [](const TOraclePartition& Item) { EXPECT_EQ(Item.Compression, lcNone); }},
        ReaderCase{"TableCompressionEnabledForOltp", rdTable,
            {{pCompression, Text("ENABLED")}, {tCompressFor, Text("OLTP")}, {tPctUsed, Text("40")},
                {tSegmentCreated, Text("YES")}},
            [](const TOraclePartition& Item) {
                EXPECT_EQ(Item.Compression, lcEnabled);
                EXPECT_EQ(Item.CompressFor, cfOLTP);
                EXPECT_EQ(Item.PCTUsed, 40);
                EXPECT_TRUE(Item.SegmentCreated);
                // A table row has no parameters cell, so Parameters stays empty.
                EXPECT_TRUE(Item.Parameters.isEmpty());
            }}),
    [](const ::testing::TestParamInfo<ReaderCase>& Info) { return std::string(Info.param.Name); });

TEST_F(OraclePartitionRowsTest, ANullOwnerLeavesOneAlert)
{
    // A null owner is not a failure. The reader still returns true, with an empty owner and
    // exactly this one alert.
    TOraclePartition Item;
    ASSERT_TRUE(Read(rdTable, {{pOwner, QVariant()}}, Item));
    EXPECT_TRUE(Item.Owner().isEmpty());
    EXPECT_EQ(AlertTexts(), QStringList{QStringLiteral("Within:Value Assign - Partition owner is null")});
}

TEST_F(OraclePartitionRowsTest, AValueThatDoesNotConvertFailsTheReaderAndClosesTheQuery)
{
    TOraclePartition Item;
    // The text long cannot become the integer HighValueLength, so the reader returns false and
    // closes the query. Partition, read before it, is kept on the item.
    EXPECT_FALSE(Read(rdTable, {{pPartition, Text("P1")}, {tHighValueLength, Text("long")}}, Item));
    EXPECT_FALSE(Load.Q().Active());
    EXPECT_EQ(Item.Partition, QStringLiteral("P1"));
    ASSERT_EQ(AlertTexts().size(), 1);
    EXPECT_TRUE(AlertTexts()[0].startsWith(QStringLiteral("Within:Table Partition - "))) << AlertTexts()[0].toStdString();
}

// The expressions of each part of a union select, counted at the commas
// outside parentheses.
QList<int> SelectListSizes(const QStringList& Lines)
{
    // Each part is taken from after its "Select " (7 characters) up to its first line starting
    // "From ". Count starts at 1 and grows by one for each comma at depth 0. For example, "Select
    // a, f(b, c)\nFrom t" counts 2, because the comma inside f(...) is skipped.
    QList<int> Sizes;
    const QString Text = Lines.join(u'\n');
    for (const QString& Part : Text.split(QStringLiteral("Union All"))) {
        const qsizetype Start = Part.indexOf(QStringLiteral("Select ")) + 7;
        const qsizetype End = Part.indexOf(QStringLiteral("\nFrom "));
        int Depth = 0;
        int Count = 1;
        for (const QChar Char : Part.mid(Start, End - Start)) {
            if (Char == u'(')
                ++Depth;
            else if (Char == u')')
                --Depth;
            else if (Char == u',' && Depth == 0)
                ++Count;
        }
        Sizes << Count;
    }
    return Sizes;
}

class OraclePartitionSelectTest : public ::testing::TestWithParam<TOracleVersion> {};

// The filter's commas are inside parentheses. Both the empty and the filled filter must leave each
// of the two union parts as wide as its reader's row.
TEST_P(OraclePartitionSelectTest, EachPartHasTheColumnsItsReaderReads)
{
    for (const QString& Filter : {QString(), QStringLiteral("NVL(p.owner,'$') IN ('A','B')")}) {
        EXPECT_EQ(SelectListSizes(LobPartitionQueryLines(GetParam(), Filter)), (QList<int>{LobFields, LobFields}));
        EXPECT_EQ(
            SelectListSizes(IndexPartitionQueryLines(GetParam(), Filter)), (QList<int>{IndexFields, IndexFields}));
        EXPECT_EQ(
            SelectListSizes(TablePartitionQueryLines(GetParam(), Filter)), (QList<int>{TableFields, TableFields}));
    }
}

// Every version enumerator, including svoNA, must build selects of the right width.
INSTANTIATE_TEST_SUITE_P(Versions, OraclePartitionSelectTest,
    ::testing::Values(svoNA, svo8i, svo9i, svo10i, svo11i, svo11_2i, svo12, svo18, svo19));

} // namespace

}  // namespace ora_partition_rows_test
