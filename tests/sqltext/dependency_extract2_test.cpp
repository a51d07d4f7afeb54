#include "sqltext/dependency_extract2.h"
#include "sqltext/sql_tokenizer.h"

#include <gtest/gtest.h>

#include <QThread>

#include <chrono>
#include <memory>
#include <ostream>

namespace dependency_extract2_test {

namespace {

using Names = QStringList;

struct ExtractCase {
    const char* Name;
    QString Sql;
    Names Tables;
    Names Functions = {};
    Names Columns = {};
    Names DataTypes = {};
    Names Indexes = {};
    TCvtType Dialect = ctSqlSvr;
};

void PrintTo(const ExtractCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

// The entries joined, for readable failure messages.
std::string Joined(const QStringList& Names)
{
    return Names.join(u'|').toStdString();
}

std::string CaseName(const ::testing::TestParamInfo<ExtractCase>& Info)
{
    return Info.param.Name;
}

class Extract2Test : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(Extract2Test, RecordsTheReferencesInOrder)
{
    const ExtractCase& c = GetParam();
    TDependencyExtract2 extract(c.Dialect);
    ASSERT_TRUE(extract.ProcessObject(true, c.Sql));
    EXPECT_EQ(Joined(extract.Tables().ToStringList()), Joined(c.Tables));
    EXPECT_EQ(Joined(extract.Functions().ToStringList()), Joined(c.Functions));
    EXPECT_EQ(Joined(extract.Columns().ToStringList()), Joined(c.Columns));
    EXPECT_EQ(Joined(extract.DataTypes().ToStringList()), Joined(c.DataTypes));
    EXPECT_EQ(Joined(extract.Indexes().ToStringList()), Joined(c.Indexes));
    EXPECT_EQ(extract.Others().Count(), 0);
}

// The token loop, name reading and recording rules.
INSTANTIATE_TEST_SUITE_P(Core, Extract2Test, ::testing::Values(
    ExtractCase{"EmptyText", "", {}},
    ExtractCase{"NameRecordedWhenItsReaderEnds", "SELECT a.b, c FROM dbo.T1 t JOIN [x].[T2] ON t.id = T2.id",
                {"x.T2", "dbo.T1"}, {}, {"a.b", "t.id", "T2.id", "c"}},
    ExtractCase{"OneEntryIgnoringCaseAndQuotes", "SELECT a FROM [dbo].[Orders], dbo.Orders o, DBO.ORDERS", {"dbo.Orders"}, {}, {"a"}},
    // Case folding outside ASCII: the Kelvin sign is a K, the long s an s.
    ExtractCase{"OneEntryIgnoringCaseOutsideAscii",
                "SELECT s.Stra\u00dfe, S.STRA\u00dfE, s.\u212Aey, s.key, s.KEY FROM dbo.\u017Fales, dbo.sales",
                {"dbo.\u017Fales"}, {}, {"s.Stra\u00dfe", "s.\u212Aey"}},
    ExtractCase{"NamesLongerThanUsual",
                "SELECT x.[ThisColumnNameIsLongerThanTheRoomANameUsuallyTakes_0123456789], y.ShortName "
                "FROM [SchemaWithAVeryLongName_abcdefghijklmnopqrstuvwxyz].[TableWithAVeryLongName_abcdefghijklmnopqrstuvwxyz] x "
                "JOIN SchemaWithAVeryLongName_abcdefghijklmnopqrstuvwxyz.OtherTableWithALongName_abcdefghijklmnopqrstuvwxyz y "
                "ON y.id = x.id",
                {"SchemaWithAVeryLongName_abcdefghijklmnopqrstuvwxyz.OtherTableWithALongName_abcdefghijklmnopqrstuvwxyz",
                 "SchemaWithAVeryLongName_abcdefghijklmnopqrstuvwxyz.TableWithAVeryLongName_abcdefghijklmnopqrstuvwxyz"},
                {}, {"x.ThisColumnNameIsLongerThanTheRoomANameUsuallyTakes_0123456789", "y.id", "x.id", "y.ShortName"}},
    ExtractCase{"DoubleQuotedNames", "SELECT \"a\" FROM \"dbo\".\"T\"", {"dbo.T"}, {}, {"a"}},
    ExtractCase{"StarAfterADot", "SELECT t.* FROM dbo.T t", {"dbo.T"}, {}, {"t.*"}},
    ExtractCase{"TemporaryTablesAreNoReferences", "SELECT a INTO #t FROM #s; INSERT INTO #t (a) SELECT 1; UPDATE #t SET a = 2",
                {}, {}, {"a"}},
    ExtractCase{"LiteralsVariablesAndOperatorsSeparate", "SELECT a + 'x' + @v, b*2, c/N'y' FROM t WHERE d LIKE 'e%' AND NOT f IS NULL",
                {"t"}, {}, {"a", "b", "c", "d", "f"}},
    ExtractCase{"CommentsArePassedOver", "SELECT /* x */ a -- y\r\nFROM t", {"t"}, {}, {"a"}},
    ExtractCase{"TopLevelWordsAreNotNames", "foo bar; PRINT 'x'", {}},
    ExtractCase{"SystemTypesAreSkippedWithTheirArguments", "DECLARE @a varchar(10), @b dbo.Name, @c int",
                {}, {}, {}, {"dbo.Name"}},
    ExtractCase{"CastToAUserType", "SELECT CAST(x AS dbo.MyType), CAST(y AS int), CAST(z AS decimal(10, 2))",
                {}, {}, {"x", "y", "z"}, {"dbo.MyType"}},
    ExtractCase{"YearIsAFunctionWordInSQLServer", "SELECT CAST(x AS year)", {}, {}, {"x"}, {"year"}},
    ExtractCase{"YearAndEnumAreMySQLTypes", "SELECT CAST(x AS year), CAST(y AS enum)", {}, {}, {"x", "y"}, {}, {}, ctMySQL},
    ExtractCase{"HierarchyMethodRecordsItsColumn", "SELECT col.GetLevel(), t.node.ToString() FROM t",
                {"t"}, {}, {"col", "t.node"}},
    ExtractCase{"SystemFunctionWordAsAName", "SELECT year, t.month FROM dbo.Log", {"dbo.Log"}, {}, {"year", "t.month"}},
    ExtractCase{"StatementEndsStartAfresh", "SELECT a; SELECT b FROM dbo.T2 GO SELECT c FROM dbo.T3",
                {"dbo.T2", "dbo.T3"}, {}, {"a", "b", "c"}}), CaseName);

// Queries, data changes and expressions.
INSTANTIATE_TEST_SUITE_P(Queries, Extract2Test, ::testing::Values(
    ExtractCase{"FunctionCall", "SELECT dbo.fn(a) FROM t", {"t"}, {"dbo.fn"}, {"a"}},
    ExtractCase{"BuiltInCallsAreNoReferences", "SELECT getdate(), count(*), isnull(a, 0) FROM t", {"t"}, {}, {"a"}},
    ExtractCase{"TableValuedFunctionWithArguments", "SELECT a FROM dbo.tvf(1, b) x", {}, {"dbo.tvf"}, {"b", "a"}},
    ExtractCase{"TableValuedFunctionWithoutArguments", "SELECT a FROM dbo.tvf() x", {}, {"dbo.tvf"}, {"a"}},
    ExtractCase{"WithHint", "SELECT a FROM t WITH (NOLOCK) WHERE b = 1", {"t"}, {}, {"b", "a"}},
    ExtractCase{"BracketedHint", "SELECT a FROM t (NOLOCK)", {"t"}, {}, {"a"}},
    ExtractCase{"CommonTableExpression", "WITH cte AS (SELECT a FROM dbo.T) SELECT * FROM cte",
                {"dbo.T", "cte"}, {}, {"a"}},
    ExtractCase{"CommonTableExpressionInABody", "CREATE PROCEDURE p AS BEGIN WITH c (x) AS (SELECT a FROM dbo.T) SELECT x FROM c END",
                {"dbo.T", "c"}, {}, {"a", "x"}},
    ExtractCase{"SubQuery", "SELECT a FROM t WHERE b IN (SELECT c FROM dbo.U)", {"dbo.U", "t"}, {}, {"b", "c", "a"}},
    ExtractCase{"InsertValues", "INSERT INTO dbo.T (a, b) VALUES (1, 2)", {"dbo.T"}, {}, {"a", "b"}},
    ExtractCase{"InsertSelect", "INSERT dbo.T (a) SELECT b FROM dbo.S", {"dbo.S", "dbo.T"}, {}, {"a", "b"}},
    ExtractCase{"Update", "UPDATE dbo.T SET a = 1 WHERE b = 2", {"dbo.T"}, {}, {"a", "b"}},
    ExtractCase{"UpdateFrom", "UPDATE t SET a = s.a FROM dbo.T t JOIN dbo.S s ON s.id = t.id",
                {"dbo.S", "dbo.T"}, {}, {"a", "s.id", "t.id", "s.a"}},
    ExtractCase{"UpdateFromAliasWithAs", "UPDATE [p] SET Price = 1 FROM dbo.Products AS p WHERE p.Id = 2",
                {"dbo.Products"}, {}, {"Price", "p.Id"}},
    ExtractCase{"UpdateFromTargetTable", "UPDATE Orders SET a = 1 FROM Orders JOIN dbo.S s ON s.id = Orders.id",
                {"Orders", "dbo.S"}, {}, {"a", "s.id", "Orders.id"}},
    ExtractCase{"UpdateAliasOfOtherStatementKept", "UPDATE p SET a = 1; SELECT b FROM dbo.Q p",
                {"p", "dbo.Q"}, {}, {"a", "b"}},
    ExtractCase{"Delete", "DELETE FROM dbo.T WHERE a = 1", {"dbo.T"}, {}, {"a"}},
    ExtractCase{"Merge", "MERGE dbo.T AS t USING dbo.S AS s ON t.id = s.id WHEN MATCHED THEN DELETE;",
                {"dbo.S", "dbo.T"}, {}, {"t.id", "s.id"}},
    ExtractCase{"NextValueFor", "SELECT NEXT VALUE FOR dbo.seq", {"dbo.seq"}},
    ExtractCase{"OpenRowset", "SELECT * FROM OPENROWSET('SQLNCLI', 'Server=x;', 'SELECT 1')", {}},
    ExtractCase{"OpenQuery", "SELECT * FROM OPENQUERY(srv, 'SELECT 1')", {"srv"}},
    ExtractCase{"Convert", "SELECT CONVERT(dbo.MyType, x), CONVERT(varchar(10), y)", {}, {}, {"x", "y"}, {"dbo.MyType"}},
    ExtractCase{"CaseExpression", "SELECT CASE WHEN a = 1 THEN b ELSE dbo.f(c) END FROM t",
                {"t"}, {"dbo.f"}, {"a", "b", "c"}},
    ExtractCase{"OrderByInsideOverIsPassedOver", "SELECT ROW_NUMBER() OVER (PARTITION BY a ORDER BY b) FROM t ORDER BY c",
                {"t"}, {}, {"c"}},
    ExtractCase{"UnionEndsTheFirstSelect", "SELECT a FROM dbo.T UNION SELECT b FROM dbo.U",
                {"dbo.T", "dbo.U"}, {}, {"a", "b"}},
    ExtractCase{"TopCount", "SELECT TOP 10 a FROM t; SELECT TOP (5) b FROM u", {"t", "u"}, {}, {"a", "b"}}), CaseName);

// Statements and definitions.
INSTANTIATE_TEST_SUITE_P(Statements, Extract2Test, ::testing::Values(
    ExtractCase{"View", "CREATE VIEW dbo.V AS SELECT a FROM dbo.T", {"dbo.T"}, {}, {"a"}},
    ExtractCase{"ViewWithOptions", "CREATE VIEW dbo.V WITH SCHEMABINDING AS SELECT a FROM dbo.T", {"dbo.T"}, {}, {"a"}},
    ExtractCase{"ProcedureWithTypeParameterAndExec", "CREATE PROCEDURE dbo.P @a dbo.MyType READONLY, @b int AS EXEC dbo.Q @a",
                {}, {"dbo.Q"}, {}, {"dbo.MyType"}},
    ExtractCase{"ExecResult", "EXEC @r = dbo.Q 1, 2", {}, {"dbo.Q"}},
    ExtractCase{"Function", "CREATE FUNCTION dbo.f(@a dbo.T1) RETURNS dbo.T2 AS BEGIN RETURN (SELECT x FROM dbo.T3) END",
                {"dbo.T3"}, {}, {"x"}, {"dbo.T1", "dbo.T2"}},
    ExtractCase{"TableWithConstraintAndType", "CREATE TABLE dbo.T (id int, c dbo.MyType, CONSTRAINT PK_T PRIMARY KEY (id))",
                {"dbo.T"}, {}, {"id", "c"}, {"dbo.MyType"}, {"PK_T"}},
    ExtractCase{"TableWithReferencesAndDefault", "CREATE TABLE t (id int REFERENCES dbo.P (id), d datetime DEFAULT dbo.Now)",
                {"t", "dbo.P"}, {"dbo.Now"}, {"id", "d"}},
    ExtractCase{"Index", "CREATE INDEX IX_T ON dbo.T (a)", {"dbo.T"}, {}, {"a"}, {}, {"IX_T"}},
    ExtractCase{"RoleSchemaAndAssemblyRecordNothing",
                "CREATE ROLE r AUTHORIZATION dbo; CREATE SCHEMA s AUTHORIZATION dbo; CREATE ASSEMBLY a FROM 0x00;", {}},
    ExtractCase{"Declare", "DECLARE @x dbo.MyType, @y int = 5", {}, {}, {}, {"dbo.MyType"}},
    ExtractCase{"DeclareOfABuiltInType", "DECLARE @x int", {}},
    ExtractCase{"Synonym", "CREATE SYNONYM dbo.S FOR dbo.T", {"dbo.T"}},
    ExtractCase{"TriggerTable", "CREATE TRIGGER dbo.tr ON dbo.T AFTER INSERT AS SELECT a FROM inserted",
                {"dbo.T"}, {}, {"a"}},
    ExtractCase{"TriggerBodyStartingWithAnEventWord", "CREATE TRIGGER tr ON dbo.T AFTER INSERT AS INSERT INTO dbo.Log (a) SELECT a FROM inserted",
                {"dbo.T", "dbo.Log"}, {}, {"a"}},
    ExtractCase{"ClrTrigger", "CREATE TRIGGER tr ON dbo.T AFTER INSERT AS EXTERNAL NAME asm.cls.m", {"dbo.T", "asm.cls.m"}},
    ExtractCase{"TriggerBodyInBeginEnd", "CREATE TRIGGER dbo.tr ON dbo.T FOR UPDATE AS BEGIN INSERT INTO dbo.Log (a) SELECT a FROM deleted END",
                {"dbo.T", "dbo.Log"}, {}, {"a"}},
    ExtractCase{"DatabaseTrigger", "CREATE TRIGGER tr ON DATABASE FOR CREATE_TABLE AS INSERT dbo.Log (e) VALUES (1)",
                {"dbo.Log"}, {}, {"e"}},
    ExtractCase{"SetAndIf", "SET NOCOUNT ON IF EXISTS (SELECT 1 FROM dbo.T) SELECT a FROM dbo.U",
                {"dbo.T", "dbo.U"}, {}, {"a"}},
    ExtractCase{"Sequence", "CREATE SEQUENCE dbo.s AS dbo.MyInt START WITH 1;", {}, {}, {}, {"dbo.MyInt"}}), CaseName);

// How tokens reach the name reader: punctuation, quoted names with a doubled
// closing quote, names and punctuation outside ASCII.
INSTANTIATE_TEST_SUITE_P(Tokens, Extract2Test, ::testing::Values(
    // A closing quote written twice inside a quoted part is one character
    // of the name.
    ExtractCase{"DoubledClosingQuotesDoNotSplitTheName", "SELECT [a]]b].c, \"d\"\"e\" FROM [dbo].[T]]x]",
                {"dbo.T]x"}, {}, {"a]b.c", "d\"e"}},
    ExtractCase{"DoubledClosingQuotesAtTheEdgesAndInARow", "SELECT []]a], [b]]]]], \"\"\"\"\"c\", [d]]].[e]]]",
                {}, {}, {"]a", "b]]", "\"\"c", "d].e]"}},
    // A quote of another kind inside a quoted part is a character too.
    ExtractCase{"OtherQuotesInsideAQuotedPart", "SELECT [a\"b].c, \"d[e]f\" FROM [dbo].[T`x], [dbo].[U\"\"y]",
                {"dbo.T`x", "dbo.U\"\"y"}, {}, {"a\"b.c", "d[e]f"}},
    ExtractCase{"MySQLOtherQuotesInsideBackQuotes", "SELECT `a\"b`.`c[d]` FROM `shop`.`e]f`",
                {"shop.e]f"}, {}, {"a\"b.c[d]"}, {}, {}, ctMySQL},
    ExtractCase{"UpdateAliasWithDoubledQuote", "UPDATE [a]]b] SET c = 1 FROM dbo.T AS [a]]b]",
                {"dbo.T"}, {}, {"c"}},
    ExtractCase{"OperatorCharactersSeparateNames", "SELECT a+b, c-d, e*f, g/h, i%j, k&l, m|n, o^p, q~r, s!t FROM t WHERE u<v AND w>x",
                {"t"}, {}, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s",
                            "u", "v", "w", "x", "t"}},
    ExtractCase{"DollarSignIsPassedOver", "SELECT $a, b$c FROM dbo.T$1", {"dbo.T$1"}, {}, {"$a", "b$c"}},
    ExtractCase{"NamesOutsideAscii", "SELECT é.ü, [Größe] FROM dbo.Tëst é JOIN [Ωmega].[Straße] ON é.x = 1",
                {"Ωmega.Straße", "dbo.Tëst"}, {}, {"é.ü", "é.x", "Größe"}},
    // Only ASCII operator characters separate names; the word after another
    // character is read as an alias.
    ExtractCase{"PunctuationOutsideAsciiIsNoSeparator", "SELECT a § b, c « d FROM t", {"t"}, {}, {"a", "c"}},
    // Quoted and plain parts in any order; a quoted part that ends with a
    // dot keeps the word after it a name part.
    ExtractCase{"QuotedAndPlainPartsMixed",
                "SELECT [a].b.[c], d.\"e\".f, [g].[h.].year, [i]]j].[k] FROM [dbo].T x, s.[U] JOIN [v].[w]]] ON 1 = 1",
                {"dbo.T", "v.w]", "s.U"}, {}, {"a.b.c", "d.e.f", "g.h..year", "i]j.k"}},
    ExtractCase{"MySQLQuotedAndPlainPartsMixed", "SELECT `a`.b, c.`d`, `e`.`f.`.g, `h``i`.`j` FROM `shop`.t, s.`u`",
                {"shop.t", "s.u"}, {}, {"a.b", "c.d", "e.f..g", "h`i.j"}, {}, {}, ctMySQL},
    // Words of a keyword's length and first and last letters, in any case,
    // and keywords written in several cases: each is told apart by all its
    // characters, however often the words were looked up before.
    ExtractCase{"WordsShapedLikeKeywords",
                "SELECT form, GETUTCDATE(), getutxdate(), GetUtcDate(), dbo.f(frym), getutcdatE() fRoM fram "
                "WHERE xyz = 1",
                {"fram"}, {"getutxdate", "dbo.f"}, {"form", "frym", "xyz"}},
    // The parts of a name are joined alike whether they follow each other
    // in the text or stand apart, around blanks or a comment, quoted or not.
    ExtractCase{"NamePartsTogetherOrApart",
                "SELECT a . b, c/*x*/.d, e.\n f, g.h.[i], j.k.l, [m].n.o, p.q.\"r\" FROM dbo . T, dbo.U, x.y.z",
                {"dbo.T", "dbo.U", "x.y.z"}, {}, {"a.b", "c.d", "e.f", "g.h.i", "j.k.l", "m.n.o", "p.q.r"}},
    // A backslash is a character of a back-quoted name, never an escape.
    ExtractCase{"MySQLDoubledBackQuotesAndABackslashEndingAName", "SELECT `a``b`.`c`, `d\\` FROM `shop`.`örders`",
                {"shop.örders"}, {}, {"a`b.c", "d\\"}, {}, {}, ctMySQL},
    // The inside of a quoted name is looked at in runs of several
    // characters: a quote or a character beyond ASCII is found at the
    // first, a middle and the last place of names of every run length.
    ExtractCase{"MySQLQuotesAndLettersBeyondAsciiInsideNamesOfEveryLength",
                "SELECT `é`, `ab`, ```b`, `abcé`, `a``bc`, `abcdefg``h`, `éabcdefgh`, `abcdefghijklmnoö`, "
                "`abcdefghijklmnop`, `abcdefghijklmnopq``` FROM `t`",
                {"t"}, {}, {"é", "ab", "`b", "abcé", "a`bc", "abcdefg`h", "éabcdefgh", "abcdefghijklmnoö",
                            "abcdefghijklmnop", "abcdefghijklmnopq`"}, {}, {}, ctMySQL},
    // A quote of another kind, a character beyond ASCII or a keyword
    // inside back quotes: each is part of the name, at its first, a middle
    // and its last place.
    ExtractCase{"MySQLOtherQuotesAndKeywordsInsideBackQuotedNames",
                "SELECT `a\"b`, `[cd`, `e]f`, `from`, `x`.`日本`, `ab翻`, `y`.`z\"` FROM `s`.`t\"u`",
                {"s.t\"u"}, {}, {"a\"b", "[cd", "e]f", "from", "x.日本", "ab翻", "y.z\""}, {}, {}, ctMySQL}),
    CaseName);

// A name or a quoted name may be cut where the tokenizer refills its
// window: the text behind blanks that end the first window at every
// character of the statement gives the references of the statement alone.
TEST(Extract2, ReadsTheSameReferencesWhereverTheWindowIsRefilled)
{
    const struct {
        TCvtType Dialect;
        QString Sql;
    } statements[] = {
        {ctSqlSvr, "SELECT [a]]b].c,x+é.ü FROM dbo.T$1(\"q\"\"r\")"},
        {ctMySQL, "SELECT `a``b`.`c`,x FROM `örders`"},
    };
    for (const auto& statement : statements) {
        TDependencyExtract2 alone(statement.Dialect);
        ASSERT_TRUE(alone.ProcessObject(true, statement.Sql));
        for (qsizetype cut = 0; cut <= statement.Sql.size(); ++cut) {
            TDependencyExtract2 extract(statement.Dialect);
            const QString text = QString(TSQLTokenizer::MaxWindowChars - cut, u' ') + statement.Sql;
            ASSERT_TRUE(extract.ProcessObject(true, text));
            const std::string where = statement.Sql.left(cut).toStdString() + "|";
            EXPECT_EQ(Joined(extract.Tables().ToStringList()), Joined(alone.Tables().ToStringList())) << where;
            EXPECT_EQ(Joined(extract.Functions().ToStringList()), Joined(alone.Functions().ToStringList())) << where;
            EXPECT_EQ(Joined(extract.Columns().ToStringList()), Joined(alone.Columns().ToStringList())) << where;
        }
    }
}

TEST(Extract2, KeywordTableBindsByName)
{
    TDependencyExtract2 extract(ctSqlSvr);
    ASSERT_NE(extract.Reserved(), nullptr);
    for (int i = 0; i < extract.Reserved()->Count(); ++i) {
        EXPECT_NE(TDependencyExtract2::HandlerNamed(QString::fromLatin1(extract.Reserved()->Handler(i))), nullptr)
            << extract.Reserved()->Keyword(i).toStdString();
    }
    EXPECT_EQ(extract.WordTest("FROM"), &TDependencyExtract2::FromMode);
    EXPECT_EQ(extract.WordTest("("), &TDependencyExtract2::OpenBracket);
    EXPECT_EQ(extract.WordTest("GetDate"), &TDependencyExtract2::SystemFunction);
    EXPECT_EQ(extract.WordTest("partition"), &TDependencyExtract2::IgnoreToken);
    EXPECT_EQ(extract.WordTest("Database"), &TDependencyExtract2::TriggerOnNameMode);
    EXPECT_EQ(extract.WordTest("trigger"), &TDependencyExtract2::TriggerMode);
    EXPECT_EQ(extract.WordTest("nosuchword"), nullptr);
    EXPECT_FALSE(extract.LoadReservedWords()) << "the table is built once";
}

TEST(Extract2, KeywordTableClearedAndLoadedAgainReadsAsBefore)
{
    TDependencyExtract2 extract(ctSqlSvr);
    const void* shared = extract.Reserved()->Identity();
    extract.ClearReservedWords();
    EXPECT_EQ(extract.Reserved(), nullptr);
    EXPECT_EQ(extract.WordTest("FROM"), nullptr);
    ASSERT_TRUE(extract.LoadReservedWords());
    ASSERT_NE(extract.Reserved(), nullptr);
    EXPECT_EQ(extract.Reserved()->Identity(), shared) << "the class's table, not a copy of its entries";
    EXPECT_EQ(extract.WordTest("FROM"), &TDependencyExtract2::FromMode);
    ASSERT_TRUE(extract.ProcessObject(true, "SELECT a FROM dbo.T"));
    EXPECT_EQ(extract.Tables().ToStringList(), Names{"dbo.T"});
    EXPECT_EQ(extract.Columns().ToStringList(), Names{"a"});
}

// Each text is read with its own setting for double quotes, whatever the
// reader read before.
TEST(Extract2, EachTextTakesItsOwnQuoteSetting)
{
    TDependencyExtract2 extract(ctSqlSvr);
    const QString text = "SELECT \"a\" FROM t";
    for (const bool quoteIdentifier : {true, false, true}) {
        ASSERT_TRUE(extract.ProcessObject(quoteIdentifier, text));
        EXPECT_EQ(extract.Columns().ToStringList(), quoteIdentifier ? Names{"a"} : Names{}) << quoteIdentifier;
        EXPECT_EQ(extract.Tables().ToStringList(), Names{"t"});
    }
}

TEST(Extract2, ListsAreEmptiedForEachTextButOthers)
{
    TDependencyExtract2 extract(ctSqlSvr);
    extract.Others().Add("kept");
    ASSERT_TRUE(extract.ProcessObject(true, "SELECT a FROM dbo.T"));
    ASSERT_TRUE(extract.ProcessObject(true, "SELECT b FROM dbo.U"));
    EXPECT_EQ(extract.Tables().ToStringList(), Names{"dbo.U"});
    EXPECT_EQ(extract.Columns().ToStringList(), Names{"b"});
    EXPECT_EQ(extract.Others().ToStringList(), Names{"kept"});
    EXPECT_EQ(extract.PopCount(), 0);
}

// Names outlive the reader and the texts it read, and each stays as it was
// when another is changed, however the reader keeps their characters.
TEST(Extract2, NamesOutliveTheReaderAndStayApart)
{
    QStringList names;
    {
        TDependencyExtract2 extract(ctSqlSvr);
        QString text = "SELECT a.b, [c]]d].e, f FROM x.y, [z]";
        ASSERT_TRUE(extract.ProcessObject(true, text));
        text.fill(u'?');
        names = extract.Columns().ToStringList() + extract.Tables().ToStringList();
    }
    names[0].append(QString(200, u'#'));
    names[1].prepend(u'<');
    names[1][2] = u'!';
    EXPECT_EQ(Joined(names), Joined({"a.b" + QString(200, u'#'), "<c!d.e", "f", "x.y", "z"}));
}

// The same for lists that compare as the caller chose, which take their
// names another way.
TEST(Extract2, NamesOfListsWithTheCallersComparisonOutliveTheText)
{
    TDependencyExtract2 extract(ctMySQL);
    extract.Tables().SetSorted(true);
    extract.Columns().SetCaseSensitive(true);
    QString text = "SELECT b, `c` FROM t, `u`";
    ASSERT_TRUE(extract.ProcessObject(true, text));
    text.fill(u'?');
    EXPECT_EQ(Joined(extract.Columns().ToStringList() + extract.Tables().ToStringList()), "b|c|t|u");
}

TEST(Extract2, ListsKeepTheComparisonTheCallerChose)
{
    TDependencyExtract2 extract(ctSqlSvr);
    extract.Tables().SetCaseSensitive(true);
    extract.Columns().SetSorted(true);
    ASSERT_TRUE(extract.ProcessObject(true, "SELECT b, a, B FROM dbo.T, DBO.T, dbo.T"));
    EXPECT_EQ(extract.Tables().ToStringList(), (Names{"dbo.T", "DBO.T"}));
    EXPECT_EQ(extract.Columns().ToStringList(), (Names{"a", "b"}));
}

TEST(Extract2, DoubleQuotesAreStringsWithoutQuotedIdentifiers)
{
    TDependencyExtract2 extract(ctSqlSvr);
    ASSERT_TRUE(extract.ProcessObject(false, "SELECT \"a\" FROM t"));
    EXPECT_EQ(extract.Columns().Count(), 0);
    EXPECT_EQ(extract.Tables().ToStringList(), Names{"t"});
}

// Unbalanced text and nesting deeper than the guard end without failure,
// with what was read up to there.
TEST(Extract2, MalformedAndDeeplyNestedTextEndsQuietly)
{
    TDependencyExtract2 extract(ctSqlSvr);
    EXPECT_TRUE(extract.ProcessObject(true, "SELECT a FROM dbo.T WHERE (b = (c"));
    EXPECT_EQ(extract.Tables().ToStringList(), Names{"dbo.T"});

    const QString nested = "SELECT a FROM dbo.T WHERE x IN " + QString(20000, u'(') + "SELECT b FROM dbo.Deep" +
                           QString(20000, u')');
    EXPECT_TRUE(extract.ProcessObject(true, nested));
    EXPECT_TRUE(extract.Tables().ToStringList().contains("dbo.T"));
    EXPECT_EQ(extract.PopCount(), 0);
}

// The depth the reader unwinds at is bounded by the stack it holds as well
// as by its count of open constructs: a thread with a smaller stack than
// the main one's reads nesting deeper than the count allows, in each
// dialect, and ends with what it read.
TEST(Extract2, DeepNestingEndsOnAThreadWithASmallStack)
{
    const QString depth(20000, u'(');
    const QString close(20000, u')');
    const struct {
        TCvtType Dialect;
        QString Sql;
        QString Outer;
    } cases[] = {
        {ctSqlSvr, "SELECT a FROM dbo.T WHERE x IN " + depth + "SELECT b FROM dbo.Deep" + close, "dbo.T"},
        {ctMySQL, "SELECT a FROM `db`.`t` WHERE f(" + depth + "g(b" + close + ")", "db.t"},
    };
    for (const auto& Case : cases) {
        SCOPED_TRACE(Case.Outer.toStdString());
        QStringList tables;
        int open = -1;
        bool walked = false;
        std::unique_ptr<QThread> thread(QThread::create([&] {
            TDependencyExtract2 extract(Case.Dialect);
            walked = extract.ProcessObject(true, Case.Sql);
            tables = extract.Tables().ToStringList();
            open = extract.PopCount();
        }));
        thread->setStackSize(2 * 1024 * 1024);
        thread->start();
        ASSERT_TRUE(thread->wait(std::chrono::minutes(2)));
        EXPECT_TRUE(walked);
        EXPECT_TRUE(tables.contains(Case.Outer)) << Joined(tables);
        EXPECT_EQ(open, 0);
    }
}

} // namespace

}  // namespace dependency_extract2_test
