/*
 * Tests the SQL Server 2000 loading of views, procedures, functions and triggers over replayed
 * catalog answers. Each kind runs a count query, an object query and a definition query. A test
 * answers just the goldens it expects, so any other statement fails the load. Further cases cover
 * the object filter, encrypted objects and their placeholder text, stops and failing queries. They
 * also cover how `MapTrigger` walks the parent lists with a cursor, and the stub text written for
 * an encrypted view.
 */
#include "load/sqlserver/sql_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/encrypted_definition.h"
#include "load/sqlserver/sql_load_2000_support.h"
#include "model/sqlserver/sql_routines.h"
#include "model/sqlserver/sql_triggers.h"

#include <gtest/gtest.h>

#include <functional>

namespace sql_load_code_test {

namespace {

// All tests here answer from code_queries.golden.
class Code2000Test : public Load2000Test {
protected:
    Code2000Test()
        : Load2000Test("code_queries.golden")
    {
    }

    // Records a failure naming the index when `ItemAs` gives null for type `T`.
    template <typename T> T& Item(TBaseList* List, int Index)
    {
        T* Found = List->ItemAs<T>(Index);
        EXPECT_NE(Found, nullptr) << Index;
        return *Found;
    }
};

// Each kind's count, object and definition queries, with and without the
// objects shipped with the server: the replay answers only the golden texts.
struct CodeQueryCase {
    // Prefix of the golden names: for example "view" gives "view count", "view" and "view
    // definitions".
    const char* Kind; // golden name prefix
    // When true, each golden name gains the suffix " system objects" and `LoadSystemDatabases` is
    // set.
    bool SystemObjects;
    // Fixture body answering the object query.
    const char* Rows;
    // Fixture body answering the definition query.
    const char* Definitions;
    // Loader member called through the pointer to run this kind's load.
    bool (TSQLLoad::*Load)();
    // Schema member giving the list the load fills.
    TBaseList* (TBaseSchema::*List)() const;
    // Number of objects the count query reports and the list must hold afterwards.
    int Count;
};

class CodeQueryTest : public Code2000Test, public ::testing::WithParamInterface<CodeQueryCase> {};

// Golden names are built from kind and suffix, so the view case with system objects answers "view
// count system objects", "view system objects" and "view definitions system objects".
TEST_P(CodeQueryTest, RunsTheGoldenQueries)
{
    const CodeQueryCase& Case = GetParam();
    Info.LoadSystemDatabases = Case.SystemObjects;
    const QString Suffix = Case.SystemObjects ? QStringLiteral(" system objects") : QString();
    const QString Kind = QString::fromLatin1(Case.Kind);
    AnswerCount(Kind + QStringLiteral(" count") + Suffix, Case.Count);
    Answer(Kind + Suffix, ReadFixtureBody(Case.Rows));
    Answer(Kind + QStringLiteral(" definitions") + Suffix, ReadFixtureBody(Case.Definitions));

    // The extra parentheses are needed so that `.*` binds before the call.
    EXPECT_TRUE((Loader.*Case.Load)());
    EXPECT_EQ(AlertTexts(), QStringList());
    TBaseList* List = (Schema().*Case.List)();
    ASSERT_EQ(List->Count(), Case.Count);
    // Every loaded object must have a non-empty definition and an extended definition.
    for (int Index = 0; Index < List->Count(); ++Index) {
        const auto& Object = Item<TComplexDefinition>(List, Index);
        EXPECT_FALSE(Object.Definition().isEmpty()) << Object.Name().toStdString();
        EXPECT_TRUE(Object.HasExtDef());
    }
}

// Each kind runs twice, once with system objects and once without, against the same row fixtures.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CodeQueryTest,
    ::testing::Values(CodeQueryCase{"view", false, "views_2000.rows", "view_definitions_2000.rows",
                                    &TSQLLoad::LoadViews, &TBaseSchema::Views, 3},
                      CodeQueryCase{"view", true, "views_2000.rows", "view_definitions_2000.rows", &TSQLLoad::LoadViews,
                                    &TBaseSchema::Views, 3},
                      CodeQueryCase{"procedure", false, "procedures_2000.rows", "procedure_definitions_2000.rows",
                                    &TSQLLoad::LoadProcedures, &TBaseSchema::Procedures, 2},
                      CodeQueryCase{"procedure", true, "procedures_2000.rows", "procedure_definitions_2000.rows",
                                    &TSQLLoad::LoadProcedures, &TBaseSchema::Procedures, 2},
                      CodeQueryCase{"function", false, "functions_2000.rows", "function_definitions_2000.rows",
                                    &TSQLLoad::LoadFunctions, &TBaseSchema::Functions, 3},
                      CodeQueryCase{"function", true, "functions_2000.rows", "function_definitions_2000.rows",
                                    &TSQLLoad::LoadFunctions, &TBaseSchema::Functions, 3}));

// With a filter set, the object query is the "view filtered" golden instead of "view"; count and
// definitions stay the same.
TEST_F(Code2000Test, FilteredViewsEachGetTheirOwnDefinition)
{
    Connect.SetObjFilter(QStringLiteral("tmp%"));
    AnswerCount(QStringLiteral("view count"), 3);
    Answer(QStringLiteral("view filtered"), ReadFixtureBody("views_2000.rows"));
    Answer(QStringLiteral("view definitions"), ReadFixtureBody("view_definitions_2000.rows"));
    ASSERT_TRUE(Loader.LoadViews());
    EXPECT_EQ(AlertTexts(), QStringList());
    TBaseList* Views = Schema().Views();
    ASSERT_EQ(Views->Count(), 3);

    // Orders is at index 0, owned by the schema under test, and carries both the schema-bound and
    // quoted flags.
    const auto& Orders = Item<TSQLView>(Views, 0);
    EXPECT_EQ(Orders.Name(), QStringLiteral("Orders"));
    EXPECT_EQ(Orders.ParentSchema, &Schema());
    EXPECT_TRUE(Orders.SchemaBound);
    EXPECT_TRUE(Orders.Quoted);
    // Two syscomments rows joined in row order without a separator.
    EXPECT_EQ(Orders.Definition(), QStringLiteral("CREATE VIEW Orders\r\nAS SELECT 1 AS One"));
    EXPECT_FALSE(Orders.Encrypted);

    // The rows of the view the filter left out go to nobody.
    const auto& Stock = Item<TSQLView>(Views, 1);
    EXPECT_EQ(Stock.Owner(), QStringLiteral("shop"));
    EXPECT_EQ(Stock.Definition(), QStringLiteral("CREATE VIEW shop.Stock AS SELECT 3"));
    EXPECT_FALSE(Stock.SchemaBound);
    EXPECT_FALSE(Stock.Quoted);

    // The encrypted view gets the placeholder definition instead of text, and keeps its
    // system-object and ANSI NULLS flags from the object row.
    const auto& Secret = Item<TSQLView>(Views, 2);
    EXPECT_TRUE(Secret.Encrypted);
    EXPECT_EQ(Secret.Definition(), EncryptedObjectPlaceholder());
    EXPECT_TRUE(Secret.SystemObject());
    EXPECT_FALSE(Secret.AnsiNulls);
}

// An encrypted procedure gets the fixed placeholder text and no mapped definition, while its plain
// neighbour keeps its real text.
TEST_F(Code2000Test, AnEncryptedProcedureIsOnlyThePlaceholder)
{
    AnswerCount(QStringLiteral("procedure count"), 2);
    Answer(QStringLiteral("procedure"), ReadFixtureBody("procedures_2000.rows"));
    Answer(QStringLiteral("procedure definitions"), ReadFixtureBody("procedure_definitions_2000.rows"));
    ASSERT_TRUE(Loader.LoadProcedures());
    TBaseList* Procedures = Schema().Procedures();
    ASSERT_EQ(Procedures->Count(), 2);
    const auto& Hidden = Item<TSQLStoredProcedure>(Procedures, 0);
    EXPECT_TRUE(Hidden.Encrypted);
    EXPECT_EQ(Hidden.Definition(),
              QStringLiteral("/****** Encrypted object is not transferable, and script can not be generated. ******/"));
    EXPECT_TRUE(Hidden.MappedDef.isEmpty());
    const auto& Plain = Item<TSQLStoredProcedure>(Procedures, 1);
    EXPECT_FALSE(Plain.Encrypted);
    EXPECT_EQ(Plain.Definition(), QStringLiteral("CREATE PROCEDURE ListOrders AS SELECT * FROM Orders"));
}

// Each function's type is taken from its catalog row: inline, scalar, then table-valued, in list
// order.
TEST_F(Code2000Test, FunctionTypesFollowTheirXType)
{
    AnswerCount(QStringLiteral("function count"), 3);
    Answer(QStringLiteral("function"), ReadFixtureBody("functions_2000.rows"));
    Answer(QStringLiteral("function definitions"), ReadFixtureBody("function_definitions_2000.rows"));
    ASSERT_TRUE(Loader.LoadFunctions());
    TBaseList* Functions = Schema().Functions();
    ASSERT_EQ(Functions->Count(), 3);
    EXPECT_EQ(Item<TSQLUserFunction>(Functions, 0).FunctionType, ftInline);
    EXPECT_TRUE(Item<TSQLUserFunction>(Functions, 0).SchemaBound);
    EXPECT_EQ(Item<TSQLUserFunction>(Functions, 1).FunctionType, ftScalar);
    EXPECT_EQ(Item<TSQLUserFunction>(Functions, 2).FunctionType, ftTable);
    EXPECT_EQ(Item<TSQLUserFunction>(Functions, 2).Definition(),
              QStringLiteral("CREATE FUNCTION fnList() RETURNS @t TABLE (a int) AS BEGIN RETURN END"));
}

// A kind without objects, or skipped by the filter, asks no more than its
// count, or nothing at all.
struct EmptyKindCase {
    const char* Count; // golden of the count query; nullptr: nothing asked
    // Object filter for the run: the empty string leaves no filter, while "{View}" and "{Trigger}"
    // skip those kinds entirely.
    const char* Filter;
    bool (TSQLLoad::*Load)();
};

class EmptyKindTest : public Code2000Test, public ::testing::WithParamInterface<EmptyKindCase> {};

// A count of zero, or a filtered-out kind, must return true with no alert.
TEST_P(EmptyKindTest, AnswersTrueWithoutReading)
{
    // The nullptr cases answer nothing, so any query the load made would fail it.
    if (GetParam().Count)
        AnswerCount(QString::fromLatin1(GetParam().Count), 0);
    Connect.SetObjFilter(QString::fromLatin1(GetParam().Filter));
    EXPECT_TRUE((Loader.*GetParam().Load)());
    EXPECT_EQ(AlertTexts(), QStringList());
    // No second session was needed.
    EXPECT_LE(Connect.DB().SessionCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EmptyKindTest,
                         ::testing::Values(EmptyKindCase{"view count", "", &TSQLLoad::LoadViews},
                                           EmptyKindCase{"procedure count", "", &TSQLLoad::LoadProcedures},
                                           EmptyKindCase{"function count", "", &TSQLLoad::LoadFunctions},
                                           EmptyKindCase{"trigger count", "", &TSQLLoad::LoadTriggers},
                                           EmptyKindCase{nullptr, "{View}", &TSQLLoad::LoadViews},
                                           EmptyKindCase{nullptr, "{Trigger}", &TSQLLoad::LoadTriggers}));

// The definitions golden is left unanswered, so the third query fails and the whole kind returns
// false with one alert.
TEST_F(Code2000Test, AFailingDefinitionQueryFailsTheKind)
{
    AnswerCount(QStringLiteral("view count"), 3);
    Answer(QStringLiteral("view"), ReadFixtureBody("views_2000.rows"));
    EXPECT_FALSE(Loader.LoadViews());
    ASSERT_EQ(AlertTexts().size(), 1);
    EXPECT_TRUE(AlertTexts()[0].startsWith(QStringLiteral("Within:Views - "))) << AlertTexts()[0].toStdString();
}

// Builds twelve procedure rows so the progress callback fires during the object rows.
TEST_F(Code2000Test, AStopDuringTheObjectRowsAnswersFalse)
{
    QString Body = QStringLiteral("column: \"id\" int 10 0\ncolumn: \"objectname\" QString 128 0\n"
                                  "column: \"owner\" QString 128 0\ncolumn: \"Quoted\" int 10 0\n"
                                  "column: \"AnsiNulls\" int 10 0\ncolumn: \"systemobject\" int 10 0\n");
    // Each row holds id, name "p<id>", owner dbo, quoted 1, ANSI NULLS 1 and system object 0.
    for (int ID = 1; ID <= 12; ++ID)
        Body += QStringLiteral("row: \"%1\" \"p%1\" \"dbo\" \"1\" \"1\" \"0\"\n").arg(ID);
    AnswerCount(QStringLiteral("procedure count"), 12);
    Answer(QStringLiteral("procedure"), Body);
    // The progress callback sets the stop on its first call.
    Loader.SetOnProcess([this](const QString&, int, int, TRunStatus) { Loader.SetStopLoad(true); });
    // A stop returns false without an alert. Because the definitions golden is never answered, the
    // empty alert list also shows the load stopped before that query.
    EXPECT_FALSE(Loader.LoadProcedures());
    EXPECT_EQ(AlertTexts(), QStringList());
}

// Parent tables have ids 100, 200 (owner shop) and 400, at list indices 0, 1 and 2; the single
// view, id 300, is at index 0 of the views.
class Triggers2000Test : public Code2000Test {
protected:
    Triggers2000Test()
    {
        Authors = &AddTable(100, QStringLiteral("Authors"));
        Sales = &AddTable(200, QStringLiteral("Sales"), QStringLiteral("shop"));
        Later = &AddTable(400, QStringLiteral("Later"));
        StockView = &AddView(300, QStringLiteral("StockView"));
    }

    TSQL2000Table* Authors;
    TSQL2000Table* Sales;
    TSQL2000Table* Later;
    TSQLView* StockView;
};

TEST_F(Triggers2000Test, TriggersAttachToTheirTablesAndViews)
{
    // The whole replay comes from one fixture file, not from goldens answered one by one.
    UseFixtureFile("triggers_2000.fixture");
    ASSERT_TRUE(Loader.LoadTriggers());
    EXPECT_EQ(AlertTexts(), QStringList());

    // A table trigger gets `ParentID`, owner kind, `OwnerFound` and owner name from its parent.
    ASSERT_EQ(Authors->Triggers()->Count(), 1);
    const auto& Insert = Item<TSQLTrigger>(Authors->Triggers(), 0);
    EXPECT_EQ(Insert.Name(), QStringLiteral("trAuthorsIns"));
    EXPECT_EQ(Insert.ParentID, 100);
    EXPECT_EQ(Insert.TriggerOwner, toTable);
    EXPECT_EQ(Insert.TriggerType, ttSQL);
    EXPECT_TRUE(Insert.OwnerFound);
    EXPECT_EQ(Insert.OwnerName, QStringLiteral("Authors"));
    EXPECT_EQ(Insert.Definition(), QStringLiteral("CREATE TRIGGER trAuthorsIns ON Authors FOR INSERT\r\nAS SELECT 1"));
    EXPECT_TRUE(Insert.HasExtDef());

    // The trigger of table 150, which was not loaded, is attached nowhere,
    // and both triggers of the next table still find it.
    ASSERT_EQ(Sales->Triggers()->Count(), 2);
    const auto& Delete = Item<TSQLTrigger>(Sales->Triggers(), 0);
    EXPECT_EQ(Delete.Name(), QStringLiteral("trSalesDel"));
    EXPECT_EQ(Delete.Owner(), QStringLiteral("shop"));
    EXPECT_EQ(Delete.OwnerOwner, QStringLiteral("shop"));
    const auto& Secret = Item<TSQLTrigger>(Sales->Triggers(), 1);
    EXPECT_TRUE(Secret.Encrypted);
    EXPECT_EQ(Secret.Definition(), EncryptedObjectPlaceholder());
    EXPECT_FALSE(Secret.Quoted);
    // Table 400 follows every trigger's parent, so it gets none.
    EXPECT_EQ(Later->Triggers()->Count(), 0);

    // The view's INSTEAD trigger is placed on the view with owner kind `toView`, and none of these
    // triggers lands among the DDL triggers.
    ASSERT_EQ(StockView->Triggers()->Count(), 1);
    const auto& Instead = Item<TSQLTrigger>(StockView->Triggers(), 0);
    EXPECT_EQ(Instead.TriggerOwner, toView);
    EXPECT_TRUE(Instead.OwnerFound);
    EXPECT_EQ(Schema().DDLTriggers()->Count(), 0);
}

struct TriggerQueryCase {
    // Selects the golden names with or without the " system objects" suffix, and sets
    // `LoadSystemDatabases`.
    bool SystemObjects;
};

class TriggerQueryTest : public Triggers2000Test, public ::testing::WithParamInterface<TriggerQueryCase> {};

TEST_P(TriggerQueryTest, RunsTheGoldenQueries)
{
    Info.LoadSystemDatabases = GetParam().SystemObjects;
    const QString Suffix = GetParam().SystemObjects ? QStringLiteral(" system objects") : QString();
    AnswerCount(QStringLiteral("trigger count") + Suffix, 1);
    Answer(QStringLiteral("trigger") + Suffix,
           QStringLiteral(
               "column: \"id\" int 10 0\ncolumn: \"objectname\" QString 128 0\ncolumn: \"owner\" QString 128 0\n"
               "column: \"Quoted\" int 10 0\ncolumn: \"AnsiNulls\" int 10 0\ncolumn: \"parentid\" int 10 0\n"
               "column: \"TableTrigger\" int 10 0\ncolumn: \"systemobject\" int 10 0\n"
               "column: \"parent_name\" QString 128 0\ncolumn: \"parent_owner\" QString 128 0\n"
               "row: \"501\" \"trA\" \"dbo\" \"1\" \"1\" \"100\" \"1\" \"0\" \"Authors\" \"dbo\"\n"));
    // The trigger text is asked for per trigger id, so the golden name carries id 501 from the
    // object row.
    Answer(QStringLiteral("trigger text 501") + Suffix,
           QStringLiteral("column: \"id\" int 10 0\ncolumn: \"text\" QString 4000 0\ncolumn: \"encrypted\" int 1 0\n"
                          "row: \"501\" \"CREATE TRIGGER trA ON Authors FOR INSERT AS SELECT 1\" \"0\"\n"));
    ASSERT_TRUE(Loader.LoadTriggers());
    EXPECT_EQ(AlertTexts(), QStringList());
    ASSERT_EQ(Authors->Triggers()->Count(), 1);
    EXPECT_EQ(Item<TSQLTrigger>(Authors->Triggers(), 0).Definition(),
              QStringLiteral("CREATE TRIGGER trA ON Authors FOR INSERT AS SELECT 1"));
}

INSTANTIATE_TEST_SUITE_P(Options, TriggerQueryTest, ::testing::Values(TriggerQueryCase{false}, TriggerQueryCase{true}));

// MapTrigger walks each parent list forward only, as its callers' cursors.
struct MapCase {
    // Id looked up in the list chosen by `Owner`.
    int ParentID;
    TTriggerOwner Owner;
    // Index into the parent list where the search starts.
    int CursorBefore;
    // Whether `MapTrigger` placed the trigger, and so took it over.
    bool Placed;
    // Cursor value expected once the call returns.
    int CursorAfter;
};

class MapTriggerTest : public Triggers2000Test, public ::testing::WithParamInterface<MapCase> {};

TEST_P(MapTriggerTest, PlacesByParentIDFromTheCursorOn)
{
    const MapCase& Case = GetParam();
    // When placed, `MapTrigger` takes the trigger and leaves the pointer null.
    std::unique_ptr<TTrigger> Trigger = std::make_unique<TSQLTrigger>();
    Trigger->ParentID = Case.ParentID;
    Trigger->TriggerOwner = Case.Owner;
    // The raw pointer keeps the trigger readable after a move; in either case the table or the
    // `unique_ptr` still owns it.
    TTrigger* Raw = Trigger.get();
    int Cursor = Case.CursorBefore;
    EXPECT_EQ(Loader.MapTrigger(Trigger, Cursor), Case.Placed);
    EXPECT_EQ(Cursor, Case.CursorAfter);
    EXPECT_EQ(Trigger == nullptr, Case.Placed);
    EXPECT_EQ(Raw->OwnerFound, Case.Placed);
}

// With tables [100,200,400]: 200 moves the cursor to 1. 150 is missing and leaves the cursor on
// 200 at index 1. 500 runs past the end to 3. Starting at 1, id 100 is behind the cursor and is
// not found. View 300 is index 0 of the views, and a `toDB` trigger is placed without moving the
// cursor.
INSTANTIATE_TEST_SUITE_P(Cursors, MapTriggerTest,
                         ::testing::Values(MapCase{100, toTable, 0, true, 0}, MapCase{200, toTable, 0, true, 1},
                                           // Not loaded: the cursor waits on the next higher id.
                                           MapCase{150, toTable, 0, false, 1}, MapCase{500, toTable, 0, false, 3},
                                           // A cursor already past the parent finds nothing.
                                           MapCase{100, toTable, 1, false, 1}, MapCase{300, toView, 0, true, 0},
                                           MapCase{0, toDB, 0, true, 0}));

// The substitute of an encrypted view selects NULL for every column, each
// name quoted.
struct StubCase {
    // Column names of the view, written into the stub as given.
    QStringList Columns;
    // Expected CREATE line, with the bracketed column list.
    QString FirstLine;
    // Expected SELECT line.
    QString SelectLine;
};

class EncryptedViewStubTest : public ::testing::TestWithParam<StubCase> {};

// The stub ends with CRLF, so the split gives six parts and the last is empty.
TEST_P(EncryptedViewStubTest, SelectsNullForEachQuotedColumn)
{
    const QStringList Lines
        = EncryptedViewText(QStringLiteral("[dbo].[V1]"), GetParam().Columns).split(QStringLiteral("\r\n"));
    ASSERT_EQ(Lines.size(), 6);
    EXPECT_EQ(Lines[0], GetParam().FirstLine);
    EXPECT_EQ(Lines[1], QStringLiteral("WITH ENCRYPTION"));
    EXPECT_EQ(Lines[2], QStringLiteral("AS"));
    EXPECT_EQ(Lines[3], GetParam().SelectLine);
    EXPECT_EQ(Lines[4], QStringLiteral("-- This view is encrypted and the definition is unknown"));
    EXPECT_EQ(Lines[5], QString());
}

// A ']' in a column name is doubled in both lines; an empty column list yields "()" and a bare
// "SELECT ".
INSTANTIATE_TEST_SUITE_P(
    Columns, EncryptedViewStubTest,
    ::testing::Values(StubCase{{QStringLiteral("A"), QStringLiteral("B")},
                               QStringLiteral("CREATE VIEW [dbo].[V1] ([A],[B])"),
                               QStringLiteral("SELECT NULL as [A],NULL as [B]")},
                      StubCase{{QStringLiteral("a]b")},
                               QStringLiteral("CREATE VIEW [dbo].[V1] ([a]]b])"),
                               QStringLiteral("SELECT NULL as [a]]b]")},
                      StubCase{{}, QStringLiteral("CREATE VIEW [dbo].[V1] ()"), QStringLiteral("SELECT ")}));

} // namespace

}  // namespace sql_load_code_test
