#include "script/sqlserver/sql_svr_script.h"

#include "core/qstring_printer.h"
#include "model/general_definition.h"
#include "project/options/script_options.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

namespace {

QString Section(const QString& Label, const QString& Text)
{
    return QStringLiteral("-- ") + Label + QStringLiteral("\r\n") + Text + QStringLiteral("\r\n");
}

class SqlSvrGuardsTest : public ::testing::Test {
protected:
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
    auto script = Fx.Script(nullptr);
    const QString item = QStringLiteral("[dbo].[It'em]");
    const QString other = QStringLiteral("Oth'er");
    QString text;
    for (int form = 0; form < 27; ++form) {
        for (const bool create : {true, false}) {
            const QString label = QStringLiteral("form %1 %2").arg(form).arg(create ? u"create" : u"exists");
            text += Section(label, script->DescribeIfExists(item, create, form, other));
            if (form == 2) {
                text += Section(label + QStringLiteral(" no schema"), script->DescribeIfExists(item, create, form, {}));
            }
        }
    }
    for (const bool create : {true, false}) {
        text += Section(QStringLiteral("form 16 list %1").arg(create ? u"create" : u"exists"),
                        script->DescribeIfExists(item, create, 16, QStringLiteral("N'a', N'b''c'")));
    }
    text += Section(QStringLiteral("form 27 create"), script->DescribeIfExists(item, true, 27, other));
    text += Section(QStringLiteral("form -1 create"), script->DescribeIfExists(item, true, -1, other));
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("guards.sql")));
}

TEST_F(SqlSvrGuardsTest, AColumnNameWithACommaIsTestedAsOneName)
{
    auto script = Fx.Script(nullptr);
    const QString test = script->DescribeIfExists(QStringLiteral("[dbo].[t]"), true, 16, QStringLiteral("a,b'); DROP"));
    EXPECT_TRUE(test.contains(QStringLiteral("col.name = N'a,b''); DROP' )"))) << test.toStdString();
    EXPECT_TRUE(WellFormedTsql(test));
}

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
    TSQLSvrScript script(nullptr, nullptr, view, nullptr, nullptr);
    script.SetOptions(c.HasScriptOptions ? &fx.Options() : nullptr);
    script.GenScriptMode = c.Mode;
    EXPECT_EQ(script.DescribeIfExists(QStringLiteral("[dbo].[v]"), false, 0, {}).isEmpty(), !c.Written);
    const QString wrapped = script.Describe_IfE_Def(view, QStringLiteral("CREATE VIEW v AS SELECT 1"), 0);
    EXPECT_EQ(wrapped == QStringLiteral("CREATE VIEW v AS SELECT 1"), !c.Written) << wrapped.toStdString();
}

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
    EXPECT_EQ(script->Describe_IfE_Def(view, def, 0),
              QStringLiteral("IF NOT EXISTS  ( SELECT 1 FROM sys.objects WHERE object_id = "
                             "OBJECT_ID(N'[dbo].[v]') )\r\n"
                             "exec sp_executesql N'CREATE VIEW v AS SELECT ''x'' AS c'"));
    EXPECT_EQ(script->Describe_IfE_Def(view, def, -1),
              QStringLiteral("IF EXISTS ( SELECT 1 FROM sys.objects WHERE object_id = OBJECT_ID(N'[dbo].[v]') )\r\n"
                             "exec sp_executesql N'CREATE VIEW v AS SELECT ''x'' AS c'"));
    EXPECT_EQ(script->Describe_IfE_Def(view, def, 27),
              QStringLiteral("exec sp_executesql N'CREATE VIEW v AS SELECT ''x'' AS c'"));
    // The schema test asks for the schema the statement creates.
    EXPECT_EQ(script->Describe_IfE_Def(view, QStringLiteral("CREATE SCHEMA [dbo]"), 8),
              QStringLiteral("IF SCHEMA_ID(N'dbo') IS NULL\r\nexec sp_executesql N'CREATE SCHEMA [dbo]'"));
    // A name-compared test gets the plain name, brackets and all.
    auto* odd = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("[x]"), otView);
    EXPECT_EQ(script->Describe_IfE_Def(odd, QStringLiteral("x"), 3),
              QStringLiteral("IF NOT EXISTS  ( SELECT 1 FROM sys.fulltext_catalogs WHERE name = N'[x]' )\r\n"
                             "exec sp_executesql N'x'"));
}

TEST_F(SqlSvrGuardsTest, AStatementHoldingAGoRowIsRefused)
{
    auto* view = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("v"), otView);
    auto script = Fx.Script(view);
    EXPECT_THROW(script->Describe_IfE_Def(view, QStringLiteral("SELECT 1\r\nGO\r\nSELECT 2"), 0), EScriptError);
}

} // namespace
