/*
 * Checks how TSQL2005Load reads full-text indexes. The index and column statements it builds for a
 * version and its settings are compared with golden texts, and LoadFullTextIndexes is run against
 * answered statements to see what lands on tables and views. Owners are added to the schema by ID
 * first, and rows are matched to them by object ID. So table 150, which has no row, gets no index,
 * and the row for object 300, which the schema lacks, leaves no alert. Column statements are per
 * object, so the golden for object 100 is rewritten for each other ID. Further tests cover
 * change-tracking codes, a failing column statement and a stop.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/sql2005_load_support.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_views.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace sql2005_load_fulltext_test {

namespace {

// Key of the golden file that holds the index and column statements.
const char* const Goldens = "fulltext_queries.golden";

class FullTextLoadTest : public ModernLoadTest {
protected:
    // Makes table ID with the name "T<ID>", hands it to the schema's table list keyed by ID, and
    // returns a reference to the object now owned there.
    TSQL2008Table& AddTable(int ID)
    {
        auto Table = std::make_unique<TSQL2008Table>();
        // The reference is taken before the move, since Table is empty afterwards.
        TSQL2008Table& Result = *Table;
        Table->SetID(ID);
        Table->SetName(QStringLiteral("T%1").arg(ID));
        Schema->Tables()->AddByID(ID, std::move(Table));
        return Result;
    }

    // Same as AddTable, but for a view named "V<ID>".
    TSQL2008View& AddView(int ID)
    {
        auto View = std::make_unique<TSQL2008View>();
        TSQL2008View& Result = *View;
        View->SetID(ID);
        View->SetName(QStringLiteral("V%1").arg(ID));
        Schema->Views()->AddByID(ID, std::move(View));
        return Result;
    }

    // The column query of one object, its golden taken from the query for
    // object 100.
    void AnswerColumns(const char* Golden, int ObjectID, const QString& Body)
    {
        auto Lines = ReadQueryGoldens(Goldens).value(QString::fromLatin1(Golden));
        // An ASSERT in a void helper ends only the helper, so a missing golden shows as this
        // failure and the test goes on without that answer.
        ASSERT_FALSE(Lines.isEmpty()) << Golden;
        for (QString& Line : Lines)
            Line.replace(QStringLiteral("fti.object_id = 100"), QStringLiteral("fti.object_id = %1").arg(ObjectID));
        UseFixtureText(StatementFor(Lines, Body));
    }

    // Expects exactly one full-text index on the table and returns the first one, read as
    // TSQLFullTextIndex.
    static const TSQLFullTextIndex& OnlyIndex(const TBaseTable& Table)
    {
        EXPECT_EQ(Table.FullTextIndexes()->Count(), 1);
        return *Table.FullTextIndexes()->ItemAs<TSQLFullTextIndex>(0);
    }

    // Gives one line per column, in list order; owned checks that the column points back to this
    // index and prints as 1 or 0.
    static QStringList ColumnTexts(const TFullTextIndex& Index)
    {
        QStringList Result;
        for (int Item = 0; Item < Index.FullTextColumns()->Count(); ++Item) {
            const auto* Column = Index.FullTextColumns()->ItemAs<TSQLFullTextColumn>(Item);
            // The two-string arg fills %1 and %2 at once, so a NULL typecol shows as "type=".
            Result << QStringLiteral("%1 type=%2 lang=%3 sem=%4 cat=%5 owned=%6")
                          .arg(Column->ColName, Column->TypeCol)
                          .arg(Column->Language)
                          .arg(Column->Semantics)
                          .arg(Column->Catalog)
                          .arg(Column->FullTextIndex == &Index);
        }
        return Result;
    }
};

// Header of the ten-column index result; the V12 form adds spl, and the 2005 form has only the
// first five columns.
const QString IndexColumnsV8 = QStringLiteral(
    "column: \"object_id\" int 10 0\ncolumn: \"catalog\" QString 128 0\ncolumn: \"indexname\" QString 128 0\n"
    "column: \"is_enabled\" bool 1 0\ncolumn: \"change_tracking_state\" QString 1 0\n"
    "column: \"stoplistname\" QString 128 0\ncolumn: \"objecttype\" int 10 0\ncolumn: \"filegroup\" QString 128 0\n"
    "column: \"is_default_fg\" bool 1 0\ncolumn: \"sid\" int 10 0\n");
const QString IndexColumnsV12 = IndexColumnsV8 + QStringLiteral("column: \"spl\" QString 128 0\n");
const QString IndexColumns2005 = QStringLiteral(
    "column: \"object_id\" int 10 0\ncolumn: \"catalog\" QString 128 0\ncolumn: \"indexname\" QString 128 0\n"
    "column: \"is_enabled\" bool 1 0\ncolumn: \"change_tracking_state\" QString 1 0\n");
// Header of the column result; the V12 form adds objecttype and semantics.
const QString ColumnColumns2005 = QStringLiteral(
    "column: \"object_id\" int 10 0\ncolumn: \"name\" QString 128 0\ncolumn: \"typecol\" QString 128 0\n"
    "column: \"language_id\" int 10 0\n");
const QString ColumnColumnsV12 =
    ColumnColumns2005 + QStringLiteral("column: \"objecttype\" int 10 0\ncolumn: \"semantics\" int 10 0\n");

struct FullTextQueryCase {
    const char* Version;
    bool SystemObjects;
    const char* Indexes;
    const char* Columns;
};

class FullTextQueryTest : public FullTextLoadTest, public ::testing::WithParamInterface<FullTextQueryCase> {};

// Both statements are compared; the column statement is the one built for object 100.
TEST_P(FullTextQueryTest, MatchesTheGoldenTexts)
{
    const FullTextQueryCase& Case = GetParam();
    UseVersion(QString::fromLatin1(Case.Version));
    UseSettings(Case.SystemObjects ? lsSystemObjects : lsDefaultSettings);
    const auto Texts = ReadQueryGoldens(Goldens);
    EXPECT_EQ(Loader.FullTextIndexQuery(), Texts.value(QString::fromLatin1(Case.Indexes)));
    EXPECT_EQ(Loader.FullTextColumnQuery(100), Texts.value(QString::fromLatin1(Case.Columns)));
}

// svAZ12 shares the sv9 goldens and sv19 shares the sv11 ones; the system-objects setting is tried
// only on sv10.
INSTANTIATE_TEST_SUITE_P(Versions, FullTextQueryTest,
    ::testing::Values(FullTextQueryCase{"sv9", false, "indexes sv9", "columns sv9 of 100"},
        FullTextQueryCase{"svAZ12", false, "indexes sv9", "columns sv9 of 100"},
        FullTextQueryCase{"sv10", false, "indexes sv10", "columns sv10 of 100"},
        FullTextQueryCase{"sv10", true, "indexes sv10 system objects", "columns sv10 system objects of 100"},
        FullTextQueryCase{"sv11", false, "indexes sv11", "columns sv11 of 100"},
        FullTextQueryCase{"sv19", false, "indexes sv11", "columns sv11 of 100"}),
    [](const ::testing::TestParamInfo<FullTextQueryCase>& Info) {
        // Each test name is the version plus "System" for the system-objects case, so the two sv10
        // cases get distinct names.
        return std::string(Info.param.Version) + (Info.param.SystemObjects ? "System" : "");
    });

TEST_F(FullTextLoadTest, TablesAndIndexedViewsGetTheirIndexesWithColumnsOnSQLServer2016)
{
    UseVersion(QStringLiteral("sv16"));
    // With "PRIMARY" as the default, row 100's "PRIMARY" file group reads back as empty.
    Schema->DefaultFileGroup = QStringLiteral("PRIMARY");
    TSQL2008Table& Table = AddTable(100);
    AddTable(150);
    TSQL2008View& View = AddView(200);
    // sv16 takes the sv11 index statement with the spl column; the rows are for table 100, for
    // object 300 that the schema lacks, and for view 200.
    Answer(Goldens, QStringLiteral("indexes sv11"),
           IndexColumnsV12
               + QStringLiteral(
                   "row: \"100\" \"Docs\" \"PK_T\" \"True\" \"A\" NULL \"0\" \"PRIMARY\" \"True\" NULL \"Props\"\n"
                   "row: \"300\" \"Docs\" \"PK_Gone\" \"True\" \"M\" NULL \"0\" \"PRIMARY\" \"True\" NULL NULL\n"
                   "row: \"200\" \"Views\" \"IX_V\" \"False\" \"O\" \"Words\" \"1\" \"FTData\" \"False\" \"5\" NULL\n"));
    AnswerColumns("columns sv11 of 100", 100,
                  ColumnColumnsV12
                      + QStringLiteral("row: \"100\" \"Body\" \"Ext\" \"1033\" \"0\" \"1\"\n"
                                       "row: \"100\" \"Title\" NULL \"1031\" \"0\" \"0\"\n"));
    // Object 200's column statement; its NULL semantics cell reads as sem=0 and its NULL typecol
    // as an empty type.
    AnswerColumns("columns sv11 of 100", 200,
                  ColumnColumnsV12 + QStringLiteral("row: \"200\" \"Name\" NULL \"0\" \"1\" NULL\n"));

    ASSERT_TRUE(Loader.LoadFullTextIndexes());

    const auto& TableIndex = dynamic_cast<const TSQL2012FullTextIndex&>(OnlyIndex(Table));
    EXPECT_EQ(TableIndex.Catalog, QStringLiteral("Docs"));
    EXPECT_EQ(TableIndex.UniqueIndex, QStringLiteral("PK_T"));
    EXPECT_TRUE(TableIndex.IndexActive);
    // Row 100's "A" gives tcAuto, and its NULL stoplist gives StopListOff with an empty Stoplist.
    EXPECT_EQ(TableIndex.TrackChanges, tcAuto);
    EXPECT_TRUE(TableIndex.StopListOff);
    EXPECT_EQ(TableIndex.Stoplist, QString());
    EXPECT_EQ(TableIndex.FileGroup(), QString()) << "the default filegroup reads as empty";
    EXPECT_EQ(TableIndex.SearchPropertyList, QStringLiteral("Props"));
    EXPECT_EQ(ColumnTexts(TableIndex), (QStringList{QStringLiteral("Body type=Ext lang=1033 sem=1 cat=Docs owned=1"),
                                                    QStringLiteral("Title type= lang=1031 sem=0 cat=Docs owned=1")}));

    // Position 1 is table 150, added second, which had no row.
    EXPECT_EQ(Schema->Tables()->ItemAs<TBaseTable>(1)->FullTextIndexes()->Count(), 0);
    // A view holds a single full-text index rather than a list.
    const auto* ViewIndex = dynamic_cast<const TSQL2012FullTextIndex*>(View.FullTextIndex());
    ASSERT_NE(ViewIndex, nullptr) << "an indexed view's index lands in the view";
    EXPECT_EQ(ViewIndex->UniqueIndex, QStringLiteral("IX_V"));
    EXPECT_FALSE(ViewIndex->IndexActive);
    // In row 200, "False" leaves the index inactive, "O" gives tcOff, and the stoplist "Words"
    // keeps StopListOff false.
    EXPECT_EQ(ViewIndex->TrackChanges, tcOff);
    EXPECT_FALSE(ViewIndex->StopListOff);
    EXPECT_EQ(ViewIndex->Stoplist, QStringLiteral("Words"));
    EXPECT_EQ(ViewIndex->FileGroup(), QStringLiteral("FTData"));
    EXPECT_EQ(ColumnTexts(*ViewIndex), QStringList{QStringLiteral("Name type= lang=0 sem=0 cat=Views owned=1")});
    EXPECT_EQ(AlertTexts(), QStringList());
}

TEST_F(FullTextLoadTest, AzureV12IndexesHaveNoStoplistOrFileGroup)
{
    // svAZ12 uses the five-column sv9 statement, and its index comes back as TSQL2008FullTextIndex
    // but not as the TSQL2012 subclass.
    UseVersion(QStringLiteral("svAZ12"));
    TSQL2008Table& Table = AddTable(100);
    Answer(Goldens, QStringLiteral("indexes sv9"),
           IndexColumns2005 + QStringLiteral("row: \"100\" \"Docs\" \"PK_T\" \"True\" \"M\"\n"));
    AnswerColumns("columns sv9 of 100", 100,
                  ColumnColumns2005 + QStringLiteral("row: \"100\" \"Body\" NULL \"1033\"\n"));

    ASSERT_TRUE(Loader.LoadFullTextIndexes());

    const auto* Index = dynamic_cast<const TSQL2008FullTextIndex*>(&OnlyIndex(Table));
    ASSERT_NE(Index, nullptr);
    EXPECT_EQ(dynamic_cast<const TSQL2012FullTextIndex*>(Index), nullptr);
    EXPECT_EQ(Index->Stoplist, QString());
    EXPECT_FALSE(Index->StopListOff);
    EXPECT_EQ(Index->FileGroup(), QString());
    // The "M" code gives tcManual; the columns carry no semantics, so sem reads 0.
    EXPECT_EQ(Index->TrackChanges, tcManual);
    EXPECT_EQ(ColumnTexts(*Index), QStringList{QStringLiteral("Body type= lang=1033 sem=0 cat=Docs owned=1")});
}

// A change-tracking code and the setting it gives.
struct TrackCase {
    const char* Code;   // the row's cell, NULL included
    TTrackChanges Expected;
};

class FullTextTrackTest : public FullTextLoadTest, public ::testing::WithParamInterface<TrackCase> {};

// Runs on sv9, so only the tracking code varies between cases.
TEST_P(FullTextTrackTest, ReadsTheChangeTrackingCode)
{
    UseVersion(QStringLiteral("sv9"));
    TSQL2008Table& Table = AddTable(100);
    // The code goes into the row as given, quoted or as a bare NULL; the column statement is
    // answered by a header with no rows.
    Answer(Goldens, QStringLiteral("indexes sv9"),
           IndexColumns2005
               + QStringLiteral("row: \"100\" \"Docs\" \"PK_T\" \"True\" %1\n").arg(QString::fromLatin1(GetParam().Code)));
    AnswerColumns("columns sv9 of 100", 100, ColumnColumns2005);

    ASSERT_TRUE(Loader.LoadFullTextIndexes());
    const TSQLFullTextIndex& Index = OnlyIndex(Table);
    EXPECT_EQ(Index.TrackChanges, GetParam().Expected);
    // On sv9 the index is exactly TSQLFullTextIndex, not one of its subclasses.
    EXPECT_STREQ(typeid(Index).name(), typeid(TSQLFullTextIndex).name());
}

// An unknown code such as "X" reads as tcOff, while NULL reads as tcManual, the same as "M".
INSTANTIATE_TEST_SUITE_P(Codes, FullTextTrackTest,
    ::testing::Values(TrackCase{"\"M\"", tcManual}, TrackCase{"\"A\"", tcAuto}, TrackCase{"\"O\"", tcOff},
        TrackCase{"\"X\"", tcOff}, TrackCase{"NULL", tcManual}));

// The index row is read and attached before the column statement fails. The load then returns
// false, keeps that index, leaves one bad alert named "Full Text Indexes" and closes the query.
TEST_F(FullTextLoadTest, AFailingColumnQueryFailsTheLoadAndKeepsTheIndexesAttached)
{
    UseVersion(QStringLiteral("sv9"));
    TSQL2008Table& Table = AddTable(100);
    Answer(Goldens, QStringLiteral("indexes sv9"),
           IndexColumns2005 + QStringLiteral("row: \"100\" \"Docs\" \"PK_T\" \"True\" \"M\"\n"));
    Fail(Goldens, QStringLiteral("columns sv9 of 100"), QStringLiteral("no access"));

    EXPECT_FALSE(Loader.LoadFullTextIndexes());
    EXPECT_EQ(Table.FullTextIndexes()->Count(), 1);
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    EXPECT_EQ(Alert(0)->AlertType, esBad);
    EXPECT_EQ(Alert(0)->ObjectName, QStringLiteral("Full Text Indexes"));
    EXPECT_FALSE(Connect.Q().Active());
}

TEST_F(FullTextLoadTest, AStopEndsTheLoadWithFalse)
{
    UseVersion(QStringLiteral("sv9"));
    AddTable(100);
    Answer(Goldens, QStringLiteral("indexes sv9"),
           IndexColumns2005 + QStringLiteral("row: \"100\" \"Docs\" \"PK_T\" \"True\" \"M\"\n"));
    // Progress reports are recorded from here on; the single report expected, for step 0, is all
    // the load issues before it returns false.
    RecordProgress(0);
    EXPECT_FALSE(Loader.LoadFullTextIndexes());
    EXPECT_EQ(Reports, QStringList{QStringLiteral("Loading Full-Text Indexes 0")});
}

} // namespace

}  // namespace sql2005_load_fulltext_test
