/*
 * Tests two SQL dependency readers: the base reader (TDependencyExtract) for SQL Server and MySQL
 * text, and its Oracle subclass. Each object text is fed to ProcessObject. The test then compares
 * the recorded tables, functions, data types and indexes with expected lists, joined in order.
 * Table-driven suites cover the grammar, and stand-alone tests cover the name helpers NameQuotes
 * and CopyShort. Other tests cover deep or unbalanced nesting, names that straddle the tokenizer's
 * read window, and the keyword-to-handler table. They also check that recorded names outlive the
 * reader and stay independent of one another.
 */
#include "sqltext/dependency_extract.h"
#include "sqltext/ora_dependency_extract.h"
#include "sqltext/sql_tokenizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <ostream>

namespace dependency_extract_test {

namespace {

using Names = QStringList;

// One table-driven case. Name is the test's name, and Sql is the object text. Each list holds the
// entries expected in the order the reader records them. Lists left out default to empty.
struct LegacyCase {
    const char* Name;
    QString Sql;
    Names Tables;
    Names Functions = {};
    Names DataTypes = {};
    Names Indexes = {};
    // Only the base suite reads this field; the Oracle suite always builds its reader for
    // ctOracle.
    TCvtType Dialect = ctSqlSvr;
};

// Google Test picks up this overload to print a parameter, so a failing case is shown by its name
// rather than as raw bytes.
void PrintTo(const LegacyCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

// Gives each instantiated test its case name, so the case names must be unique and use only
// letters, digits and underscores.
std::string CaseName(const ::testing::TestParamInfo<LegacyCase>& Info)
{
    return Info.param.Name;
}

// The entries joined, for readable failure messages.
std::string Joined(const QStringList& Names)
{
    // Joining keeps the order, so one string comparison checks both the entries and the order they
    // were recorded in.
    return Names.join(u'|').toStdString();
}

// Reads one object and checks every list the reader keeps. The ASSERT stops the comparisons when
// ProcessObject reports failure, since the lists would be meaningless then.
void ExpectReferences(TDependencyExtract& Extract, const LegacyCase& Case)
{
    ASSERT_TRUE(Extract.ProcessObject(true, Case.Sql));
    EXPECT_EQ(Joined(Extract.Tables().ToStringList()), Joined(Case.Tables));
    EXPECT_EQ(Joined(Extract.Functions().ToStringList()), Joined(Case.Functions));
    EXPECT_EQ(Joined(Extract.DataTypes().ToStringList()), Joined(Case.DataTypes));
    EXPECT_EQ(Joined(Extract.Indexes().ToStringList()), Joined(Case.Indexes));
    EXPECT_EQ(Extract.Columns().Count(), 0) << "the older reader records no columns";
    // Every case in both suites expects PopCount() to read zero once the object has been read.
    EXPECT_EQ(Extract.PopCount(), 0);
}

class LegacyExtractTest : public ::testing::TestWithParam<LegacyCase> {};

TEST_P(LegacyExtractTest, RecordsTheReferences)
{
    // The reader is built for the case's dialect, so the ctMySQL cases get backquoted names read
    // as quotes.
    TDependencyExtract extract(GetParam().Dialect);
    ExpectReferences(extract, GetParam());
}

// Expected order is the reader's recording order, not text order. In Join, dbo.T2 comes before
// dbo.T1, and in SubQueryAndCallInWhere, dbo.U comes before dbo.T. Spellings that differ only in
// case or quoting collapse to the first one read, as in dbo.Orders. Built-ins such as getdate, int
// and decimal are not recorded. Neither are temporary tables like #x, the trigger tables inserted
// and deleted, or common table expression names.
INSTANTIATE_TEST_SUITE_P(Legacy, LegacyExtractTest, ::testing::Values(
    LegacyCase{"EmptyText", "", {}},
    LegacyCase{"Join", "SELECT a FROM dbo.T1 t JOIN dbo.T2 ON t.id = T2.id", {"dbo.T2", "dbo.T1"}},
    LegacyCase{"OneEntryIgnoringCaseAndQuotes", "SELECT a FROM [dbo].[Orders], dbo.Orders o, DBO.ORDERS", {"dbo.Orders"}},
    LegacyCase{"DoubledClosingBracketIsOneBracket", "SELECT a FROM [dbo].[T]]x], dbo.[t]]X] t, [dbo].[Tx], [a]]]]b]",
               {"dbo.T]x", "dbo.Tx", "a]]b"}},
    LegacyCase{"OtherQuotesInsideAQuotedPartAreCharacters", "SELECT a FROM [dbo].[T\"x], [dbo].[U`y], \"hr\".\"V[z]\"",
               {"dbo.T\"x", "dbo.U`y", "hr.V[z]"}},
    LegacyCase{"DoubledBackQuoteIsOneBackQuote", "SELECT a FROM `shop`.`a``b`, `shop`.`ab`", {"shop.a`b", "shop.ab"},
               {}, {}, {}, ctMySQL},
    LegacyCase{"Calls", "SELECT dbo.fn(x), x.GetLevel(), getdate() FROM t", {"t"}, {"dbo.fn"}},
    LegacyCase{"NestedCalls", "SELECT dbo.f(dbo.g(a), b) FROM t WHERE c = dbo.h(d)", {"t"}, {"dbo.f", "dbo.g", "dbo.h"}},
    LegacyCase{"CommonTableExpressionIsNoTable", "WITH cte AS (SELECT a FROM dbo.T) SELECT * FROM cte", {"dbo.T"}},
    LegacyCase{"CommonTableExpressionWithColumns", "WITH cte (a) AS (SELECT a FROM dbo.T) SELECT * FROM cte JOIN dbo.U ON 1 = 1",
               {"dbo.T", "dbo.U"}},
    LegacyCase{"TriggerPseudoTablesAndTemporaryTables",
               "CREATE TRIGGER tr ON dbo.T FOR INSERT AS SELECT a FROM inserted JOIN deleted ON 1 = 1 JOIN #x ON 2 = 2 "
               "JOIN dbo.U ON 3 = 3",
               {"dbo.T", "dbo.U"}},
    LegacyCase{"CastAndConvertTypes",
               "SELECT CAST(x AS dbo.MyType), CONVERT(dbo.MyType2, x), CAST(y AS int), CONVERT(varchar(10), z), "
               "CAST(w AS decimal(10, 2))",
               {}, {}, {"dbo.MyType", "dbo.MyType2"}},
    LegacyCase{"MySQLSystemTypes", "SELECT CAST(x AS year), CAST(y AS enum), CAST(z AS dbo.t)", {}, {}, {"dbo.t"}, {}, ctMySQL},
    LegacyCase{"SemicolonEmptiesTheStack", "SELECT a FROM (SELECT b FROM dbo.T; SELECT c FROM dbo.U", {"dbo.T", "dbo.U"}},
    LegacyCase{"Procedure", "CREATE PROCEDURE dbo.P @a dbo.MyType, @b int AS EXEC dbo.Q @a", {}, {"dbo.Q"}, {"dbo.MyType"}},
    LegacyCase{"Function", "CREATE FUNCTION dbo.f(@a dbo.T1) RETURNS dbo.T2 AS BEGIN RETURN (SELECT x FROM dbo.T3) END",
               {"dbo.T3"}, {}, {"dbo.T1", "dbo.T2"}},
    LegacyCase{"View", "CREATE VIEW dbo.V (a) AS SELECT a FROM dbo.T", {"dbo.T"}},
    LegacyCase{"Insert", "INSERT INTO dbo.T (a, b) VALUES (1, 2)", {"dbo.T"}},
    LegacyCase{"Update", "UPDATE dbo.T SET a = 1 WHERE b = 2", {"dbo.T"}},
    LegacyCase{"Delete", "DELETE FROM dbo.T WHERE a = 1", {"dbo.T"}},
    LegacyCase{"Merge", "MERGE INTO dbo.T AS t USING dbo.S AS s ON t.id = s.id WHEN MATCHED THEN DELETE;", {"dbo.S", "dbo.T"}},
    LegacyCase{"Truncate", "TRUNCATE TABLE dbo.T", {"dbo.T"}},
    LegacyCase{"NextValueFor", "SELECT NEXT VALUE FOR dbo.seq", {"dbo.seq"}},
    LegacyCase{"Hints", "SELECT a FROM t WITH (NOLOCK, INDEX(IX_a)) WHERE b = 1", {"t"}, {}, {}, {"IX_a"}},
    LegacyCase{"TableColumnTypes", "CREATE TABLE dbo.T (id int, c dbo.MyType, d decimal(10, 2))", {}, {}, {"dbo.MyType"}},
    LegacyCase{"Declare", "DECLARE @x dbo.MyType; SELECT a FROM dbo.V", {"dbo.V"}, {}, {"dbo.MyType"}},
    LegacyCase{"TypeFromABaseType", "CREATE TYPE dbo.T FROM dbo.Base", {}, {}, {"dbo.Base"}},
    LegacyCase{"Top", "SELECT TOP 10 a FROM dbo.T; SELECT TOP (5) PERCENT b FROM dbo.U", {"dbo.T", "dbo.U"}},
    LegacyCase{"SubQueryAndCallInWhere", "SELECT a FROM dbo.T WHERE b IN (SELECT c FROM dbo.U) AND d = dbo.f(e)",
               {"dbo.U", "dbo.T"}, {"dbo.f"}},
    LegacyCase{"FunctionWordAfterADotIsAName", "INSERT INTO dbo.Log (a) SELECT year(d) FROM dbo.T", {"dbo.Log", "dbo.T"}},
    LegacyCase{"UnionJoinsTwoQueries", "SELECT a FROM dbo.T UNION SELECT dbo.f(b) FROM dbo.U; SELECT c FROM dbo.V",
               {"dbo.U", "dbo.T", "dbo.V"}, {"dbo.f"}},
    LegacyCase{"TriggerOpenOnlyInItsOwnStatement",
               "CREATE TRIGGER tr ON dbo.T FOR INSERT AS INSERT INTO dbo.L (a) SELECT a FROM inserted; "
               "INSERT INTO dbo.M (b) SELECT b FROM dbo.N; UPDATE dbo.P SET c = 1",
               {"dbo.T", "dbo.L", "dbo.M", "dbo.N", "dbo.P"}}),
    CaseName);

// Reuses LegacyCase, but the Dialect field is ignored here.
class OracleExtractTest : public ::testing::TestWithParam<LegacyCase> {};

TEST_P(OracleExtractTest, RecordsTheReferences)
{
    // Always ctOracle, whatever the case's Dialect says.
    TOraDependencyExtract extract(ctOracle);
    ExpectReferences(extract, GetParam());
}

// Quoted Oracle names keep their case and lose their quotes, and a doubled quote becomes one. Bare
// calls after BEGIN, THEN, ELSE, LOOP or EXCEPTION count as functions. A sequence used with
// NEXTVAL or CURRVAL, and dual, count as tables. A built-in is skipped unless it has an owner or a
// character beyond ASCII. LongNamesAreWhole uses names of 90, 70 and 200 characters.
INSTANTIATE_TEST_SUITE_P(Oracle, OracleExtractTest, ::testing::Values(
    LegacyCase{"ObjectAttributes", "CREATE TYPE addr_t AS OBJECT (street VARCHAR2(30), owner person_t, n NUMBER(5));",
               {}, {}, {"person_t"}},
    LegacyCase{"LastAttributeWithoutTheSemicolon", "CREATE TYPE addr_t AS OBJECT (street VARCHAR2(30), owner person_t)",
               {}, {}, {"person_t"}},
    LegacyCase{"UnderRecordsTheSupertype", "CREATE TYPE t UNDER super_t", {}, {}, {"super_t"}},
    LegacyCase{"SubtypeWithAttributes",
               "CREATE OR REPLACE TYPE hr.manager_t UNDER hr.employee_t (bonus NUMBER(8,2), office hr.office_t) "
               "NOT FINAL;",
               {}, {}, {"hr.employee_t", "hr.office_t"}},
    LegacyCase{"QuotedSupertype", "CREATE TYPE \"HR\".\"SUB_T\" UNDER \"HR\".\"SUPER_T\";", {}, {}, {"HR.SUPER_T"}},
    LegacyCase{"PackageBodyFunction",
               "CREATE OR REPLACE PACKAGE BODY pkg IS FUNCTION f RETURN NUMBER IS BEGIN SELECT a INTO b FROM hr.emp; "
               "RETURN 1; END; END pkg;",
               {"hr.emp"}},
    LegacyCase{"ViewWithJoin", "CREATE OR REPLACE VIEW v AS SELECT a FROM hr.emp e JOIN hr.dept d ON e.d = d.id",
               {"hr.dept", "hr.emp"}},
    LegacyCase{"TriggerBody",
               "CREATE OR REPLACE TRIGGER trg BEFORE INSERT ON hr.emp FOR EACH ROW BEGIN INSERT INTO hr.log (a) "
               "VALUES (1); END;",
               {"hr.log", "hr.emp"}},
    LegacyCase{"QuotedNamesLoseTheirQuotes", R"(SELECT e.a FROM "HR"."Emp""s" e, "hr"."dept" d WHERE e.d = d.id)",
               {"HR.Emp\"s", "hr.dept"}},
    LegacyCase{"OuterJoinMarkerAmongBlanksAndCommentsAndCallsWithAPlus",
               "SELECT a FROM hr.emp e, hr.dept d WHERE e.d = d.id ( /* m */ + ) AND e.x = hr.fn(+ 1) AND "
               "e.y = hr.g(+",
               {"hr.emp", "hr.dept"}, {"hr.fn", "hr.g"}},
    LegacyCase{"EndIfAndEndLoopAcrossLinesAndComments",
               "CREATE OR REPLACE PROCEDURE hr.p IS BEGIN IF a THEN log_a; END /* x */ IF; BEGIN log_b; END; "
               "LOOP step_c; END\nLOOP; log_d; END;",
               {}, {"log_a", "log_b", "step_c", "log_d"}},
    LegacyCase{"DoubledQuotesInEveryList",
               R"(CREATE OR REPLACE PROCEDURE hr.p IS BEGIN "hr"."Log""It"(1); UPDATE "HR"."A""B" SET a = 1; END;)",
               {"HR.A\"B"}, {"hr.Log\"It"}},
    LegacyCase{"DoubledQuoteInASupertype", R"(CREATE TYPE "HR"."SUB_T" UNDER "HR"."Super""T";)", {}, {}, {"HR.Super\"T"}},
    LegacyCase{"LowerCaseQuotedNames",
               R"(CREATE OR REPLACE PROCEDURE hr.p IS BEGIN "log_it"; "hr"."pkg"."run"(1); UPDATE "hr"."emp" SET a = 1; END;)",
               {"hr.emp"}, {"log_it", "hr.pkg.run"}},
    // A built-in is one however it is quoted; with an owner, or with a
    // character beyond ASCII, the name is the schema's own.
    LegacyCase{"BuiltInsQuotedOrNot",
               QString::fromUtf8(R"(CREATE OR REPLACE VIEW hr.v AS SELECT "NVL"(a, 0) x, "hr"."nvl"(b) y, nvl(c, 1) z, )"
                                 R"("Trunc"(d) t, trunc2(e) w, nvlé(f) u, "nvl2"(g, 1, 2) s FROM hr.t)"),
               {"hr.t"}, {"hr.nvl", "trunc2", QString::fromUtf8("nvlé")}},
    LegacyCase{"NamesOutsideAscii",
               QString::fromUtf8("CREATE OR REPLACE PROCEDURE hr.p IS BEGIN UPDATE hr.Größe SET a = 1; journal_été; "
                                 "hr.prüfe(2); SELECT x INTO v FROM hr.côté WHERE y = 1; END;"),
               {QString::fromUtf8("hr.Größe"), QString::fromUtf8("hr.côté")},
               {QString::fromUtf8("journal_été"), QString::fromUtf8("hr.prüfe")}},
    LegacyCase{"CallsAfterThenElseLoopAndException",
               "CREATE OR REPLACE PROCEDURE hr.p IS BEGIN IF a > 1 THEN log_a; ELSE log_b; END IF; LOOP step_c; "
               "END LOOP; x := 1; EXCEPTION WHEN OTHERS THEN log_error; END;",
               {}, {"log_a", "log_b", "step_c", "log_error"}},
    LegacyCase{"CallsOutsideAsciiAfterThenAndElse",
               QString::fromUtf8("CREATE OR REPLACE PROCEDURE hr.p IS BEGIN IF a THEN ÉLSE_log; ELSE lôg_b; END IF; END;"),
               {}, {QString::fromUtf8("ÉLSE_log"), QString::fromUtf8("lôg_b")}},
    LegacyCase{"SequencesInAnyCase",
               "CREATE OR REPLACE TRIGGER hr.t BEFORE INSERT ON hr.emp FOR EACH ROW BEGIN "
               "SELECT hr.emp_seq.NEXTVAL, hr.other_seq.currval INTO :NEW.id, :NEW.x FROM dual; END;",
               {"hr.emp_seq", "hr.other_seq", "dual", "hr.emp"}},
    LegacyCase{"BuiltInWordAfterADotIsAName", "SELECT hr.pkg.count(a), hr.max(b), count(c) FROM hr.t", {"hr.t"},
               {"hr.pkg.count", "hr.max"}},
    // Names longer than most, each followed by a short one read into the
    // same name.
    LegacyCase{"LongNamesAreWhole",
               "SELECT dbo." + QString(90, u'f') + "(a), dbo.g(b) FROM [dbo].[" + QString(70, u'T') + "], dbo.U, " +
                   "dbo." + QString(200, u'v') + " v",
               {"dbo." + QString(70, u'T'), "dbo.U", "dbo." + QString(200, u'v')}, {"dbo." + QString(90, u'f'), "dbo.g"}}),
    CaseName);

// Each call's name is read while the calls around it are still open.
// A name's first quote is found at every place of names longer than a few
// runs of eight characters, and only the four quote characters count: not
// their neighbours in value, nor characters beyond ASCII that share their
// low byte.
TEST(NameQuotes, FirstQuoteIsFoundAtEveryPlace)
{
    // 26 characters and no quote among them, so each prefix from length 0 to 26 has no quote.
    // FirstQuote must then return the prefix's length, which stands for "not found".
    const QString plain = QStringLiteral("Ab_9#$@zY0cdEFgh1Xy_z9QrSt");
    // Characters that must not count as quotes. They are ASCII neighbours of the four quotes (such
    // as '!' and '#' beside '"'), plus characters beyond ASCII whose low byte matches a quote. For
    // example, U+0122 has low byte 0x22, the same as '"'.
    const QString others = QString::fromUtf16(u"!#\\^_{|}~a\u015b\u0160\u015d\uff3b\u0122\u2022Z");
    for (qsizetype length = 0; length <= plain.size(); ++length) {
        const QString name = plain.left(length);
        // With no quote present, the result equals the length; for the empty prefix that is 0.
        EXPECT_EQ(NameQuotes::FirstQuote(name), length) << name.toStdString();
        for (qsizetype at = 0; at < length; ++at) {
            for (const char16_t quote : {u'"', u'`', u'[', u']'}) {
                QString quoted = name;
                // One quote goes at every position, with each of the four quote characters in
                // turn.
                quoted[at] = QChar(quote);
                if (at + 1 < length) {
                    // A second quote right after the first makes sure the earliest position is
                    // reported, not a later match.
                    quoted[at + 1] = QChar(u'"');
                }
                EXPECT_EQ(NameQuotes::FirstQuote(quoted), at) << quoted.toStdString();
            }
            QString unquoted = name;
            // Cycles through the non-quote characters by position, so each one is tried at several
            // offsets.
            unquoted[at] = others[at % others.size()];
            // A single lookalike anywhere must leave the result at "not found".
            EXPECT_EQ(NameQuotes::FirstQuote(unquoted), length) << unquoted.toStdString();
        }
    }
}

// A quoted name's inside is ASCII and quote-free only when no character
// is a quote or beyond ASCII, at every place of every length the runs of
// four and eight characters cover; above all the characters of U+8000 and
// up, which a signed view of the code unit takes for small.
TEST(NameQuotes, IsAsciiQuoteFreeAtEveryPlace)
{
    // 23 characters, the last being U+007F, the highest ASCII code, which must still count as
    // ASCII.
    const QString plain = QStringLiteral("Ab_9#$@zY0cdEFgh1Xy_z9\x7f");
    for (qsizetype length = 0; length <= plain.size(); ++length) {
        const QString name = plain.left(length);
        // Every prefix, including the empty one, is ASCII and free of quotes.
        EXPECT_TRUE(NameQuotes::IsAsciiQuoteFree(name)) << name.toStdString();
        for (qsizetype at = 0; at < length; ++at) {
            // The four quotes, the lowest non-ASCII code U+0080, the boundary U+7FFF/U+8000, a
            // surrogate, and U+FFFF. Any one of them at any position must make the name fail.
            for (const char16_t other : {char16_t(u'"'), char16_t(u'`'), char16_t(u'['), char16_t(u']'),
                                         char16_t(0x0080), char16_t(0x00E9), char16_t(0x7FFF), char16_t(0x8000),
                                         char16_t(0xD55C), char16_t(0xD83D), char16_t(0xFF3B), char16_t(0xFFFF)}) {
                QString marked = name;
                marked[at] = other;
                EXPECT_FALSE(NameQuotes::IsAsciiQuoteFree(marked))
                    << "length " << length << " at " << at << " U+" << std::hex << unsigned(other);
            }
        }
    }
}

// A short copy takes its characters in overlapping runs: at every count,
// up to several runs, it writes exactly the characters given and none
// beside them (a name part follows the last in the same slot).
TEST(CopyShort, CopiesExactlyTheCountAtEveryLength)
{
    // Counts from 0 to 40 are tested.
    constexpr qsizetype longest = 40;
    // Fill character used to detect any write outside the requested range.
    constexpr char16_t guard = u'~';
    char16_t from[longest];
    for (qsizetype i = 0; i < longest; ++i) {
        from[i] = char16_t(u'A' + i);
    }
    for (qsizetype count = 0; count <= longest; ++count) {
        // Two slots more than the largest count. Writing starts at to + 1, leaving one guard
        // before the copy and at least one after it.
        char16_t to[longest + 2];
        std::fill(std::begin(to), std::end(to), guard);
        CopyShort(to + 1, from, count);
        // Nothing may be written before the destination.
        EXPECT_EQ(to[0], guard) << count;
        // The copied characters must match the source exactly.
        EXPECT_EQ(QStringView(to + 1, count), QStringView(from, count)) << count;
        // Every slot after the copied count must still hold the guard. At count 40 that is only
        // to[41].
        EXPECT_TRUE(std::all_of(to + 1 + count, std::end(to), [](char16_t c) { return c == guard; })) << count;
    }
}

// Forty nested calls must all be recorded, outermost first, with the call after the nest last.
TEST(LegacyExtract, CallsNestedDeeplyAreAllRecorded)
{
    constexpr int Depth = 40;
    QString sql = "SELECT ";
    QStringList calls;
    for (int i = 0; i < Depth; ++i) {
        calls << "dbo.f" + QString::number(i);
        sql += calls.back() + "(a, ";
    }
    // With Depth 2 the text would be "SELECT dbo.f0(a, dbo.f1(a, x)), dbo.g(y) FROM dbo.T".
    sql += "x" + QString(Depth, u')') + ", dbo.g(y) FROM dbo.T";
    calls << "dbo.g";
    TDependencyExtract extract(ctSqlSvr);
    ASSERT_TRUE(extract.ProcessObject(true, sql));
    EXPECT_EQ(Joined(extract.Tables().ToStringList()), "dbo.T");
    EXPECT_EQ(Joined(extract.Functions().ToStringList()), Joined(calls));
    EXPECT_EQ(extract.PopCount(), 0);
}

// Nesting far deeper than any real code (each level runs a handler inside
// the one before) ends quietly with the names read before it, instead of
// exhausting the stack; the next object is read as usual.
TEST(LegacyExtract, AbsurdlyDeepNestingEndsQuietly)
{
    // Fifty thousand levels, far beyond the forty of the test above.
    constexpr int Depth = 50000;
    const auto repeated = [](const QString& Part) {
        QString text;
        // Reserving once keeps the loop from reallocating the text as it grows.
        text.reserve(Part.size() * Depth);
        for (int i = 0; i < Depth; ++i) {
            text += Part;
        }
        return text;
    };
    struct DeepCase {
        const char* Name;
        TCvtType Dialect;
        QString Sql;
        std::string Functions;
    };
    // Only the functions read before the nesting is cut short are expected. In Calls, every level
    // is the same dbo.f, so the list holds one entry.
    const DeepCase cases[] = {
        {"Calls", ctSqlSvr, "SELECT " + repeated("dbo.f(") + "x" + QString(Depth, u')') + " FROM dbo.T", "dbo.f"},
        {"SubqueriesInFrom", ctSqlSvr,
            "SELECT dbo.g(a) FROM " + repeated("(SELECT a FROM ") + "dbo.Deep" + repeated(") s"), "dbo.g"},
        {"OracleSubqueriesInFrom", ctOracle,
            "CREATE VIEW v AS SELECT hr.g(a) FROM " + repeated("(SELECT a FROM ") + "hr.deep" + repeated(") s"),
            "hr.g"},
    };
    for (const DeepCase& Case : cases) {
        SCOPED_TRACE(Case.Name);
        std::unique_ptr<TDependencyExtract> extract;
        // The Oracle subclass is chosen for ctOracle and the base reader otherwise. Both are held
        // through the base pointer.
        if (Case.Dialect == ctOracle) {
            extract = std::make_unique<TOraDependencyExtract>(Case.Dialect);
        } else {
            extract = std::make_unique<TDependencyExtract>(Case.Dialect);
        }
        // Even when the nesting is cut short, ProcessObject still returns true.
        ASSERT_TRUE(extract->ProcessObject(true, Case.Sql));
        EXPECT_EQ(Joined(extract->Functions().ToStringList()), Case.Functions);
        EXPECT_EQ(extract->PopCount(), 0);
        // Reusing the same reader shows it recovers. The lists then hold only the new object's
        // names.
        ASSERT_TRUE(extract->ProcessObject(true, "SELECT a FROM dbo.Other"));
        EXPECT_EQ(Joined(extract->Tables().ToStringList()), "dbo.Other");
    }
}

// A word after a dot is a part of the name, also a word the reader takes
// for a keyword elsewhere.
TEST(LegacyExtract, KeywordsAfterADotArePartsOfTheName)
{
    // Words that act as keywords in at least one reader. After "dbo." or "hr." each must be read
    // as a name part.
    for (const QString word : {"Next", "Open", "Value", "Fetch", "Begin", "Loop", "Type", "Count"}) {
        SCOPED_TRACE(word.toStdString());
        TDependencyExtract extract(ctSqlSvr);
        ASSERT_TRUE(extract.ProcessObject(true, "SELECT x.a FROM dbo." + word + " x JOIN dbo.T t ON t.id = x.id"));
        // The joined table is recorded before the first table, matching the Join case.
        EXPECT_EQ(Joined(extract.Tables().ToStringList()), Joined({"dbo.T", "dbo." + word}));
        TOraDependencyExtract oracle(ctOracle);
        ASSERT_TRUE(oracle.ProcessObject(true, "SELECT x.a FROM hr." + word + " x, hr.t WHERE t.id = x.id"));
        EXPECT_EQ(Joined(oracle.Tables().ToStringList()), Joined({"hr." + word, "hr.t"}));
    }
}

// A caller may keep a list sorted or tell case apart: entries then go in
// by the list's own rules.
TEST(LegacyExtract, ListsFollowTheirOwnOrderAndCase)
{
    TDependencyExtract extract(ctSqlSvr);
    // A sorted table list comes out ordered, "dbo.T1|dbo.T2", and case-folded duplicates still
    // merge: DBO.t2 joins dbo.T2.
    extract.Tables().SetSorted(true);
    // When case-sensitive, dbo.F and DBO.f stay apart, while the exact repeat dbo.g merges.
    extract.Functions().SetCaseSensitive(true);
    ASSERT_TRUE(extract.ProcessObject(
        true, "SELECT dbo.g(a), dbo.F(b), DBO.f(c), dbo.g(d) FROM dbo.T2, [dbo].[T1], DBO.t2"));
    EXPECT_EQ(Joined(extract.Tables().ToStringList()), "dbo.T1|dbo.T2");
    EXPECT_EQ(Joined(extract.Functions().ToStringList()), "dbo.g|dbo.F|DBO.f");
}

// The tokenizer reads the text through a window; a name whose characters
// straddle its edge is read whole, whichever character the edge falls on.
TEST(OracleExtract, NamesAcrossTheReadWindowAreWhole)
{
    // The body holds plain, dotted, three-part and quoted names, including a doubled quote, plus
    // END; so the window edge can land in each of them.
    const QString body = QString::fromUtf8(
        "CREATE OR REPLACE PROCEDURE hr.p IS BEGIN SELECT a INTO b FROM hr.employees e WHERE x = hr.fn(1); "
        "hr.pkg.run(2); log_it; UPDATE \"Hr\".\"Emp\"\"s\" SET a = 1; END;");
    // The window size is taken from the tokenizer itself, so the test still lines up if that size
    // changes.
    const qsizetype window = TSQLTokenizer::MaxWindowChars;
    // Where in the body the edge falls: its start, inside each name, on a
    // dot, between the doubled quotes, in END; and before the body.
    for (const qsizetype edge : {0, 66, 70, 90, 105, 115, 138, 140, 154, -2}) {
        SCOPED_TRACE(edge);
        // The padding is pad characters long, so body offset edge sits exactly at the window's
        // edge. Edge -2 puts the edge two characters before the body, inside the comment.
        const qsizetype pad = window - edge;
        TOraDependencyExtract extract(ctOracle);
        const QString padded = "/*" + QString(pad - 4, u' ') + "*/" + body;
        ASSERT_TRUE(extract.ProcessObject(true, padded));
        // "Hr"."Emp""s" must come out as Hr.Emp"s, whichever character the edge falls on.
        EXPECT_EQ(Joined(extract.Tables().ToStringList()), "hr.employees|Hr.Emp\"s");
        EXPECT_EQ(Joined(extract.Functions().ToStringList()), "hr.fn|hr.pkg.run|log_it");
        EXPECT_EQ(extract.PopCount(), 0);
    }
}

// Each reserved word's handler is stored by name and must resolve through HandlerNamed. WordTest
// matches words in any case and maps them to handler member pointers.
TEST(LegacyExtract, KeywordTableBindsByNameOnTheRunningClass)
{
    TDependencyExtract legacy(ctSqlSvr);
    for (int i = 0; i < legacy.Reserved()->Count(); ++i) {
        EXPECT_NE(legacy.HandlerNamed(QString::fromLatin1(legacy.Reserved()->Handler(i))), nullptr)
            << legacy.Reserved()->Keyword(i).toStdString();
    }
    EXPECT_EQ(legacy.WordTest("under"), &TDependencyExtract::UnderMode);
    EXPECT_EQ(legacy.WordTest("IsNull"), &TDependencyExtract::SystemFunction);
    // type and is have no handler in the base reader.
    EXPECT_EQ(legacy.WordTest("type"), nullptr);
    EXPECT_EQ(legacy.WordTest("is"), nullptr);

    TOraDependencyExtract oracle;
    // Eleven extra reserved words; under is not counted again because the base already has it.
    EXPECT_EQ(oracle.Reserved()->Count(), legacy.Reserved()->Count() + 11) << "under is there already";
    // The subclass's handlers are cast to the base member-pointer type so they can be compared
    // with what WordTest returns.
    EXPECT_EQ(oracle.WordTest("under"), static_cast<TDependencyExtract::THandler>(&TOraDependencyExtract::UnderMode));
    EXPECT_EQ(oracle.WordTest("type"), static_cast<TDependencyExtract::THandler>(&TOraDependencyExtract::TypeMode));
    EXPECT_EQ(oracle.WordTest("IS"), static_cast<TDependencyExtract::THandler>(&TOraDependencyExtract::AsMode));
    EXPECT_EQ(oracle.WordTest("declare"),
              static_cast<TDependencyExtract::THandler>(&TOraDependencyExtract::DeclareMode));
    // Words the subclass does not remap keep the base handlers.
    EXPECT_EQ(oracle.WordTest("function"), &TDependencyExtract::CreateFunctionMode);
    EXPECT_EQ(oracle.WordTest("FROM"), &TDependencyExtract::FromMode);
}

// Names outlive the reader and the texts it read, and each stays as it was
// when another is changed, however the reader keeps their characters.
TEST(LegacyExtract, NamesOutliveTheReaderAndStayApart)
{
    // These lists are declared outside the block so they outlive the reader.
    QStringList first;
    QStringList second;
    {
        TDependencyExtract extract(ctSqlSvr);
        QString text = "SELECT dbo.f(a) FROM x.y, [z]]w], dbo.T";
        ASSERT_TRUE(extract.ProcessObject(true, text));
        // Overwriting the source text after reading must leave the recorded names unchanged.
        text.fill(u'?');
        // Tables then functions: x.y, z]w, dbo.T, dbo.f.
        first = extract.Tables().ToStringList() + extract.Functions().ToStringList();
        // The second read replaces the table list with dbo.U alone.
        ASSERT_TRUE(extract.ProcessObject(true, "SELECT b FROM dbo.U"));
        second = extract.Tables().ToStringList();
    }
    first[0].append(QString(200, u'#'));
    // "z]w" becomes "<z]w", and then index 2 changes it to "<z!w". Only this copy may change.
    first[1].prepend(u'<');
    first[1][2] = u'!';
    // Changing the second list must leave the first untouched, and the reverse.
    second[0].append(u'2');
    EXPECT_EQ(Joined(first), Joined({"x.y" + QString(200, u'#'), "<z!w", "dbo.T", "dbo.f"}));
    EXPECT_EQ(Joined(second), "dbo.U2");
}

TEST(LegacyExtract, UnbalancedTextEndsQuietly)
{
    TDependencyExtract extract(ctSqlSvr);
    // Two parentheses are left open, yet the read succeeds and keeps dbo.T.
    EXPECT_TRUE(extract.ProcessObject(true, "SELECT a FROM dbo.T WHERE (b = (c"));
    EXPECT_EQ(Joined(extract.Tables().ToStringList()), "dbo.T");
    // Three thousand unmatched '(' come before the statement; only dbo.U must be recorded, with
    // nothing left over from the previous object.
    EXPECT_TRUE(extract.ProcessObject(true, QString(3000, u'(') + "SELECT b FROM dbo.U"));
    EXPECT_EQ(Joined(extract.Tables().ToStringList()), "dbo.U");
}

} // namespace

}  // namespace dependency_extract_test
