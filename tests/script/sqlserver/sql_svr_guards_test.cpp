/*
 * Checks the existence tests that TSQLSvrScript writes in front of a statement. DescribeIfExists
 * builds an IF test for a numbered form of object, and Describe_IfE_Def puts a statement behind
 * such a test through sp_executesql. A fixture with guards, GO rows and brackets turned on feeds
 * every form through one script and compares the whole text with a golden file. Parameterised
 * cases then pin the exact test at the 2000, 2005 and 2016 levels. Names from HostileNames go
 * through the type, schema and check forms, and the mode cases check that only scripter mode
 * writes a test. Every test builds its own fixture, so options set in one case never reach
 * another.
 */
#include "script/sqlserver/sql_svr_script.h"

#include "core/qstring_printer.h"
#include "model/general_definition.h"
#include "project/options/script_options.h"
#include "script/sqlserver/sql_svr_names.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

namespace sql_svr_guards_test {

namespace {

// Frames one case of the golden text as a comment row naming it, then the text, each row ending in
// CRLF. For label "form 3 create" and text T it gives "-- form 3 create\r\nT\r\n", so each case
// stays easy to find in guards.sql.
QString Section(const QString& Label, const QString& Text)
{
    return QStringLiteral("-- ") + Label + QStringLiteral("\r\n") + Text + QStringLiteral("\r\n");
}

class SqlSvrGuardsTest : public ::testing::Test {
protected:
    // Turns on the existence check and GO rows, leaves out the single transaction and shows
    // brackets. gtest builds a new fixture for each TEST_F, so these settings hold in every test
    // of this class.
    SqlSvrGuardsTest()
    {
        Fx.ScriptOptions().AddNotExistCheck = true;
        Fx.ScriptOptions().SingleTransaction = false;
        Fx.ScriptOptions().AddGO = true;
        Fx.ScriptOptions().ShowBrackets = true;
    }

    TSqlScriptFixture Fx;
};

TEST_F(SqlSvrGuardsTest, EveryFormBothWays)
{
    // No object is needed, because each call passes the name to test.
    auto script = Fx.Script(nullptr);
    // Both names hold a single quote, so every literal in the golden must show it doubled, for
    // example N'[dbo].[It''em]'.
    const QString item = QStringLiteral("[dbo].[It'em]");
    const QString other = QStringLiteral("Oth'er");
    QString text;
    // Walks forms 0 to 26, each as a create test (IF NOT EXISTS or IS NULL) and as an exists test
    // (IF EXISTS or IS NOT NULL). That gives 54 cases from the loop before the extra ones below.
    for (int form = 0; form < 27; ++form) {
        for (const bool create : {true, false}) {
            const QString label = QStringLiteral("form %1 %2").arg(form).arg(create ? u"create" : u"exists");
            text += Section(label, script->DescribeIfExists(item, create, form, other));
            // Form 2 also runs with an empty other name. At level 2000 this form then drops its
            // owner clause, as NamedNoOwner2000 shows.
            if (form == 2) {
                text += Section(label + QStringLiteral(" no schema"), script->DescribeIfExists(item, create, form, {}));
            }
        }
    }
    // Form 16 gets a ready-made list of N literals as the other name. ColumnList2000 shows this
    // becoming a name IN (...) test.
    for (const bool create : {true, false}) {
        text += Section(QStringLiteral("form 16 list %1").arg(create ? u"create" : u"exists"),
                        script->DescribeIfExists(item, create, 16, QStringLiteral("N'a', N'b''c'")));
    }
    // Form 27, one past the loop, and form -1 below zero record in the golden what out-of-range
    // forms give.
    text += Section(QStringLiteral("form 27 create"), script->DescribeIfExists(item, true, 27, other));
    text += Section(QStringLiteral("form -1 create"), script->DescribeIfExists(item, true, -1, other));
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("guards.sql")));
}

TEST_F(SqlSvrGuardsTest, AColumnNameWithACommaIsTestedAsOneName)
{
    auto script = Fx.Script(nullptr);
    // The column name holds a comma, a quote and a closing parenthesis. It must reach the test as
    // one literal with its quote doubled, not split into two names.
    const QString test = script->DescribeIfExists(QStringLiteral("[dbo].[t]"), true, 16, QStringLiteral("a,b'); DROP"));
    EXPECT_TRUE(test.contains(QStringLiteral("col.name = N'a,b''); DROP' )"))) << test.toStdString();
    EXPECT_TRUE(WellFormedTsql(test));
}

// Each test reads what the target level has: SQL Server 2000 has no catalog
// views (sys.objects, sys.indexes, sys.stats, sys.columns), only its system
// tables; 2005 and later read the views. Names stay literals, whatever they
// hold.
struct GuardLevelCase {
    const char* Label;
    int Level;
    // Form and Create go straight to DescribeIfExists. Item is the name under test, and Other is
    // the second name some forms read, such as an index, owner, column or statistic.
    int Form;
    bool Create;
    const char* Item;
    const char* Other;
    // Holds the whole test text and is compared for equality, so even the double space after NOT
    // EXISTS matters.
    const char* Expected;
};

class GuardLevelTest : public ::testing::TestWithParam<GuardLevelCase> {};

TEST_P(GuardLevelTest, ReadsWhatTheTargetLevelHas)
{
    const GuardLevelCase& c = GetParam();
    // Each case has a fixture of its own with only the existence check set, so the cases do not
    // depend on SqlSvrGuardsTest's options.
    TSqlScriptFixture fx;
    fx.ScriptOptions().AddNotExistCheck = true;
    auto script = fx.Script(nullptr);
    // GenScriptAs picks what the test reads: system tables such as sysobjects and sysindexes at
    // 2000, and views or functions such as sys.objects and TYPE_ID from 2005 on.
    script->GenScriptAs = c.Level;
    const QString test =
        script->DescribeIfExists(QString::fromUtf8(c.Item), c.Create, c.Form, QString::fromUtf8(c.Other));
    EXPECT_EQ(test, QString::fromUtf8(c.Expected));
    // An IF needs a statement to govern, so a SELECT 1 follows before the check parses the text.
    EXPECT_TRUE(WellFormedTsql(test + QStringLiteral("\r\nSELECT 1")));
}

// The names show both escapes. In Type2000 the name [o]]w'n].[T'y.p]]e] splits only at the dot
// between brackets, giving type T'y.p]e and owner o]w'n. Each quote is then doubled inside N'...'.
// The last argument names each case by its Label.
INSTANTIATE_TEST_SUITE_P(
    Levels, GuardLevelTest,
    ::testing::Values(
        GuardLevelCase{"Object2000", 2000, 0, true, "[dbo].[T'1]]x]", "", "IF OBJECT_ID(N'[dbo].[T''1]]x]') IS NULL"},
        GuardLevelCase{"ObjectExists2000", 2000, 0, false, "[dbo].[T'1]", "",
                       "IF OBJECT_ID(N'[dbo].[T''1]') IS NOT NULL"},
        GuardLevelCase{"Object2005", 2005, 0, true, "[dbo].[T'1]", "",
                       "IF NOT EXISTS  ( SELECT 1 FROM sys.objects WHERE object_id = OBJECT_ID(N'[dbo].[T''1]') )"},
        GuardLevelCase{"Index2000", 2000, 1, true, "[dbo].[T'1]", "IX'a]",
                       "IF NOT EXISTS  ( SELECT 1 FROM sysindexes WHERE id = OBJECT_ID(N'[dbo].[T''1]') AND name = "
                       "N'IX''a]' AND indid BETWEEN 1 AND 254 AND INDEXPROPERTY(id, name, 'IsStatistics') = 0 )"},
        GuardLevelCase{"IndexExists2000", 2000, 1, false, "[dbo].[T]", "IX",
                       "IF EXISTS ( SELECT 1 FROM sysindexes WHERE id = OBJECT_ID(N'[dbo].[T]') AND name = N'IX' AND "
                       "indid BETWEEN 1 AND 254 AND INDEXPROPERTY(id, name, 'IsStatistics') = 0 )"},
        GuardLevelCase{"Index2016", 2016, 1, true, "[dbo].[T'1]", "IX'a]",
                       "IF NOT EXISTS  ( SELECT 1 FROM sys.indexes WHERE object_id = OBJECT_ID(N'[dbo].[T''1]') AND "
                       "name = N'IX''a]' )"},
        GuardLevelCase{"Statistics2000", 2000, 23, true, "[dbo].[T]", "ST'x",
                       "IF NOT EXISTS  ( SELECT 1 FROM sysindexes WHERE id = OBJECT_ID(N'[dbo].[T]') AND name = "
                       "N'ST''x' AND indid BETWEEN 1 AND 254 )"},
        GuardLevelCase{"Statistics2005", 2005, 23, false, "[dbo].[T]", "ST'x",
                       "IF EXISTS ( SELECT 1 FROM sys.stats WHERE object_id = OBJECT_ID(N'[dbo].[T]') AND name = "
                       "N'ST''x' )"},
        GuardLevelCase{"Named2000", 2000, 2, false, "DF'x", "o]w'n",
                       "IF EXISTS ( SELECT 1 FROM sysobjects WHERE name = N'DF''x' AND uid = USER_ID(N'o]w''n') )"},
        GuardLevelCase{"NamedNoOwner2000", 2000, 2, true, "DF'x", "",
                       "IF NOT EXISTS  ( SELECT 1 FROM sysobjects WHERE name = N'DF''x' )"},
        GuardLevelCase{"Named2016", 2016, 2, false, "DF'x", "o]w'n",
                       "IF EXISTS ( SELECT 1 FROM sys.objects WHERE name = N'DF''x' AND schema_id = "
                       "SCHEMA_ID(N'o]w''n') )"},
        GuardLevelCase{"Role2000", 2000, 18, true, "r'ole", "",
                       "IF NOT EXISTS  ( SELECT 1 FROM sysusers WHERE name = N'r''ole' )"},
        GuardLevelCase{"Column2000", 2000, 16, true, "[dbo].[T]", "c'ol",
                       "IF NOT EXISTS  ( SELECT 1 FROM syscolumns\r\n"
                       "                 WHERE id = OBJECT_ID(N'[dbo].[T]') and name = N'c''ol' )"},
        GuardLevelCase{"ColumnList2000", 2000, 16, false, "[dbo].[T]", "N'a', N'b''c'",
                       "IF EXISTS ( SELECT top 1 1 FROM syscolumns\r\n"
                       "            WHERE id = OBJECT_ID(N'[dbo].[T]') and name IN (N'a', N'b''c') )"},
        GuardLevelCase{"Column2016", 2016, 16, false, "[dbo].[T]", "c'ol",
                       "IF EXISTS ( SELECT 1 FROM sys.objects obj\r\n"
                       "            INNER JOIN sys.columns col on obj.object_id = col.object_id\r\n"
                       "            WHERE obj.object_id = OBJECT_ID(N'[dbo].[T]') and col.name = N'c''ol' )"},
        GuardLevelCase{"Type2000", 2000, 4, true, "[o]]w'n].[T'y.p]]e]", "",
                       "IF NOT EXISTS  ( SELECT 1 FROM systypes WHERE name = N'T''y.p]e' AND uid = "
                       "USER_ID(N'o]w''n') )"},
        GuardLevelCase{"TypeExists2000", 2000, 4, false, "dbo.T", "",
                       "IF EXISTS ( SELECT 1 FROM systypes WHERE name = N'T' AND uid = USER_ID(N'dbo') )"},
        GuardLevelCase{"TypeNoOwner2000", 2000, 4, true, "[T'y]", "",
                       "IF NOT EXISTS  ( SELECT 1 FROM systypes WHERE name = N'T''y' )"},
        GuardLevelCase{"Type2005", 2005, 4, true, "[dbo].[T'y]", "", "IF TYPE_ID(N'[dbo].[T''y]') IS NULL"},
        GuardLevelCase{"TypeExists2016", 2016, 4, false, "[dbo].[T'y]", "",
                       "IF TYPE_ID(N'[dbo].[T''y]') IS NOT NULL"},
        GuardLevelCase{"Schema2000", 2000, 8, true, "S'c]h", "",
                       "IF NOT EXISTS  ( SELECT 1 FROM sysusers WHERE name = N'S''c]h' )"},
        GuardLevelCase{"SchemaExists2000", 2000, 8, false, "S'c]h", "",
                       "IF EXISTS ( SELECT 1 FROM sysusers WHERE name = N'S''c]h' )"},
        GuardLevelCase{"Schema2005", 2005, 8, true, "S'c]h", "", "IF SCHEMA_ID(N'S''c]h') IS NULL"},
        GuardLevelCase{"SchemaExists2016", 2016, 8, false, "S'c]h", "", "IF SCHEMA_ID(N'S''c]h') IS NOT NULL"},
        GuardLevelCase{"Check2000", 2000, 22, false, "CK'x", "o]w'n",
                       "IF EXISTS ( SELECT 1 FROM sysobjects WHERE name = N'CK''x' AND xtype = 'C' AND uid = "
                       "USER_ID(N'o]w''n') )"},
        GuardLevelCase{"Check2016", 2016, 22, false, "CK'x", "o]w'n",
                       "IF EXISTS ( SELECT 1 FROM sys.check_constraints WHERE name = N'CK''x' AND schema_id = "
                       "SCHEMA_ID(N'o]w''n') )"}),
    [](const auto& Info) { return std::string(Info.param.Label); });

// Hostile type, schema and owner names through the forms that read a type
// or a schema: the 2000 type test takes the bracketed name apart, and what
// it tests must be the name itself.
TEST(GuardHostileTest, TypeAndSchemaTestsKeepHostileNamesWhole)
{
    // Names marked Refused are skipped, so only names the writers accept are tested here.
    for (const THostileName& hostile : HostileNames()) {
        if (hostile.Refused) {
            continue;
        }
        const QString& name = hostile.Name;
        for (const int level : {2000, 2005, 2016}) {
            TSqlScriptFixture fx;
            fx.ScriptOptions().AddNotExistCheck = true;
            auto script = fx.Script(nullptr);
            script->GenScriptAs = level;
            // The owner and the type both take the hostile name, each bracketed, as [n].[n] for a
            // name n, so the 2000 form must unbracket both halves.
            const QString qualified = SqlSvrBracketed(name) + u'.' + SqlSvrBracketed(name);
            QString text;
            for (const bool create : {true, false}) {
                // Per the level cases, form 4 tests a type, form 8 a schema and form 22 a check
                // constraint. The check form also gets the name as its owner.
                const QString type = script->DescribeIfExists(qualified, create, 4, QString());
                const QString schema = script->DescribeIfExists(name, create, 8, QString());
                const QString check = script->DescribeIfExists(name, create, 22, name);
                // At 2000 the type test must give back the plain name for both the type and the
                // owner. Splitting [n].[n] must therefore undo every doubled closing bracket
                // before the quotes are doubled.
                if (level == 2000) {
                    EXPECT_TRUE(type.contains(QStringLiteral("name = ") + SqlSvrLiteral(name) +
                                              QStringLiteral(" AND uid = USER_ID(") + SqlSvrLiteral(name) + u')'))
                        << hostile.Label << " " << type.toStdString();
                }
                for (const QString& test : {type, schema, check}) {
                    // Only the names stand in literals: a function or view of
                    // 2005 shows outside them.
                    const bool from2005 = test.contains(QStringLiteral("FROM sys.")) ||
                                          test.contains(QStringLiteral("TYPE_ID(N")) ||
                                          test.contains(QStringLiteral("SCHEMA_ID(N"));
                    EXPECT_EQ(from2005, level != 2000) << hostile.Label << " " << test.toStdString();
                    // A SELECT 1 after each IF gives it a statement, so the six tests of one level
                    // parse as one text.
                    text += test + QStringLiteral("\r\nSELECT 1\r\n");
                }
            }
            // The sentinel goes to the check only for names that carry one.
            EXPECT_TRUE(WellFormedTsql(text, hostile.HasSentinel ? HostileSentinel : QString()))
                << hostile.Label << " at " << level;
        }
    }
}

// One mode case. HasScriptOptions says whether the script gets the fixture's options or none at
// all, and Written says whether a test is expected.
struct GuardModeCase {
    const char* Label;
    TGenScriptMode Mode;
    bool HasScriptOptions;
    bool AddNotExistCheck;
    bool Written;
};

class GuardModeTest : public ::testing::TestWithParam<GuardModeCase> {};

TEST_P(GuardModeTest, GuardsOnlyInScripterModeWhenAsked)
{
    const GuardModeCase& c = GetParam();
    TSqlScriptFixture fx;
    fx.ScriptOptions().AddNotExistCheck = c.AddNotExistCheck;
    auto* view = fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("v"), otView);
    // Built directly rather than through the fixture, so SetOptions can leave it with no options.
    TSQLSvrScript script(nullptr, nullptr, view, nullptr, nullptr);
    script.SetOptions(c.HasScriptOptions ? &fx.Options() : nullptr);
    script.GenScriptMode = c.Mode;
    // When a test is written, DescribeIfExists gives text and Describe_IfE_Def changes the
    // statement. Without a test the statement comes back unchanged.
    EXPECT_EQ(script.DescribeIfExists(QStringLiteral("[dbo].[v]"), false, 0, {}).isEmpty(), !c.Written);
    const QString wrapped = script.Describe_IfE_Def(view, QStringLiteral("CREATE VIEW v AS SELECT 1"), 0);
    EXPECT_EQ(wrapped == QStringLiteral("CREATE VIEW v AS SELECT 1"), !c.Written) << wrapped.toStdString();
}

// Only scripter mode writes tests, either with AddNotExistCheck set or with no options at all.
// Display and compare modes never write one, even when the check is asked for.
INSTANTIATE_TEST_SUITE_P(Modes, GuardModeTest,
                         ::testing::Values(GuardModeCase{"Asked", gsmScripter, true, true, true},
                                           GuardModeCase{"NotAsked", gsmScripter, true, false, false},
                                           GuardModeCase{"NoOptions", gsmScripter, false, false, true},
                                           GuardModeCase{"Display", gsmDisplay, true, true, false},
                                           GuardModeCase{"Compare", gsmCompare, true, true, false}),
                         [](const auto& Info) { return std::string(Info.param.Label); });

TEST_F(SqlSvrGuardsTest, WrappingPutsTheStatementIntoALiteralBehindItsTest)
{
    auto* view = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("v"), otView);
    auto script = Fx.Script(view);
    const QString def = QStringLiteral("CREATE VIEW v AS SELECT 'x' AS c");
    // Form 0 as a create test, then the statement as an N literal for sp_executesql with its
    // quotes doubled, so 'x' becomes ''x''.
    EXPECT_EQ(script->Describe_IfE_Def(view, def, 0),
              QStringLiteral("IF NOT EXISTS  ( SELECT 1 FROM sys.objects WHERE object_id = "
                             "OBJECT_ID(N'[dbo].[v]') )\r\n"
                             "exec sp_executesql N'CREATE VIEW v AS SELECT ''x'' AS c'"));
    // A negative form picks the exists test of form -form-1, so -1 is form 0 as IF EXISTS.
    EXPECT_EQ(script->Describe_IfE_Def(view, def, -1),
              QStringLiteral("IF EXISTS ( SELECT 1 FROM sys.objects WHERE object_id = OBJECT_ID(N'[dbo].[v]') )\r\n"
                             "exec sp_executesql N'CREATE VIEW v AS SELECT ''x'' AS c'"));
    // Form 27 writes no test and leaves only the wrapped statement.
    EXPECT_EQ(script->Describe_IfE_Def(view, def, 27),
              QStringLiteral("exec sp_executesql N'CREATE VIEW v AS SELECT ''x'' AS c'"));
    // The schema test asks for the schema the statement creates.
    EXPECT_EQ(script->Describe_IfE_Def(view, QStringLiteral("CREATE SCHEMA [dbo]"), 8),
              QStringLiteral("IF SCHEMA_ID(N'dbo') IS NULL\r\nexec sp_executesql N'CREATE SCHEMA [dbo]'"));
    // A name-compared test gets the plain name, brackets and all.
    auto* odd = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("[x]"), otView);
    // Form 3 reads sys.fulltext_catalogs by name alone, with no owner clause.
    EXPECT_EQ(script->Describe_IfE_Def(odd, QStringLiteral("x"), 3),
              QStringLiteral("IF NOT EXISTS  ( SELECT 1 FROM sys.fulltext_catalogs WHERE name = N'[x]' )\r\n"
                             "exec sp_executesql N'x'"));
}

TEST_F(SqlSvrGuardsTest, AStatementHoldingAGoRowIsRefused)
{
    auto* view = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("v"), otView);
    auto script = Fx.Script(view);
    // GO separates batches for client tools and is not T-SQL, so it cannot run inside
    // sp_executesql. A statement holding a GO row must throw EScriptError instead of being
    // wrapped.
    EXPECT_THROW(script->Describe_IfE_Def(view, QStringLiteral("SELECT 1\r\nGO\r\nSELECT 2"), 0), EScriptError);
}

} // namespace

}  // namespace sql_svr_guards_test
