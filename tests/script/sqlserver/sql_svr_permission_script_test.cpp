// GRANT, DENY and REVOKE statements of the permission script: the three
// kinds, merged column grants, securable classes by level, database
// permissions, and what the options and the first Azure level leave out.

#include "script/sqlserver/sql_svr_permission_script.h"

#include "core/qstring_printer.h"
#include "model/base_list.h"
#include "model/general_definition.h"
#include "model/sqlserver/sql_permission.h"
#include "model/sqlserver/sql_schema.h"
#include "project/options/compare_options.h"
#include "project/options/script_options.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

namespace sql_svr_permission_script_test {

namespace {

// Grant adds to List, and every script from Script() reads List through SetPermissionList. Tests
// clear List between groups, so earlier grants do not leak into later sections.
class PermissionScriptTest : public ::testing::Test {
protected:
    // Kind becomes the protect type unchanged. An empty Column means a grant on the whole object.
    // The returned pointer stays valid only until List.Clear().
    TSQLPermission* Grant(const QString& User, const QString& Action, int Kind, const QString& Column = QString())
    {
        auto permission = std::make_unique<TSQLPermission>();
        permission->User = User;
        permission->ActionName = Action;
        permission->ProtectType = Kind;
        permission->Column = Column;
        permission->IncludeOwner = true;
        TSQLPermission* result = permission.get();
        List.Add(std::move(permission));
        return result;
    }

    std::unique_ptr<TSQLSvrPermissionScript> Script(TBasicObject* Object, int Level)
    {
        auto script = std::make_unique<TSQLSvrPermissionScript>(Fx.Schema(Level), Fx.Schema(Level), Object, nullptr,
                                                                nullptr);
        script->SetOptions(&Fx.Options());
        script->GenScriptMode = gsmScripter;
        script->GenScriptAs = Level;
        script->ShowHints = false;
        script->SetPermissionList(&List);
        return script;
    }

    // HasColumns decides whether column grants of one user and action are merged. The two column
    // sections show both settings.
    QString Written(TBasicObject* Object, int Level, bool HasColumns = false)
    {
        auto script = Script(Object, Level);
        script->SetHasColumns(HasColumns);
        EXPECT_TRUE(script->Describe());
        return AllLists(*script);
    }

    TSqlScriptFixture Fx;
    TBaseList List{QStringLiteral("Permissions")};
};

TEST_F(PermissionScriptTest, PermissionsGolden)
{
    auto* table = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("Orders"), otTable);
    QString text;
    auto section = [&text](const char* Label, const QString& Lists) {
        text += QStringLiteral("-- ") + QString::fromUtf8(Label) + QStringLiteral("\r\n") + Lists;
    };

    // One grant each for three distinct protect types and three users.
    Grant(QStringLiteral("u1"), QStringLiteral("SELECT"), 204);
    Grant(QStringLiteral("u2"), QStringLiteral("INSERT"), 205);
    Grant(QStringLiteral("u3"), QStringLiteral("DELETE"), 206);
    {
        auto script = Script(table, 2016);
        script->ShowHints = true;
        script->ShowPrint = true;
        ASSERT_TRUE(script->Describe());
        section("three kinds", AllLists(*script));
    }

    List.Clear();
    // Three SELECT columns and one UPDATE column for the same user, so merging has SELECT grants
    // to join and one other action to keep apart.
    Grant(QStringLiteral("u4"), QStringLiteral("SELECT"), 205, QStringLiteral("a"));
    Grant(QStringLiteral("u4"), QStringLiteral("SELECT"), 205, QStringLiteral("b"));
    Grant(QStringLiteral("u4"), QStringLiteral("SELECT"), 205, QStringLiteral("c"));
    Grant(QStringLiteral("u4"), QStringLiteral("UPDATE"), 205, QStringLiteral("d"));
    section("merged columns", Written(table, 2016, true));
    section("columns one by one", Written(table, 2016, false));

    List.Clear();
    auto* schema = Fx.Object<TBaseObject>(QString(), QStringLiteral("Sales"), otSchema);
    TSQLPermission* onSchema = Grant(QStringLiteral("u5"), QStringLiteral("SELECT"), 205);
    onSchema->OwnerClass = QStringLiteral("SCHEMA");
    // The SCHEMA class is written at 2005 and again at 2000, so the golden file shows how the
    // securable class depends on the level.
    section("schema class 2005", Written(schema, 2005));
    section("schema class 2000", Written(schema, 2000));

    // The scope follows the permission, never a coincidence of names.
    List.Clear();
    auto* user = Fx.Object<TBaseObject>(QString(), QStringLiteral("u6"), otUser);
    // DatabasePermission makes this a database-scope grant, even though the scripted object is a
    // user with the grantee's name. The next section is a table named like its grantee, and its
    // grant stays on the table.
    TSQLPermission* database = Grant(QStringLiteral("u6"), QStringLiteral("CREATE TABLE"), 205);
    database->DatabasePermission = true;
    section("database permission", Written(user, 2016));
    List.Clear();
    auto* namesake = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("u7"), otTable);
    Grant(QStringLiteral("u7"), QStringLiteral("SELECT"), 205);
    section("table named like its grantee", Written(namesake, 2016));
    {
        auto script = Script(namesake, 2016);
        ASSERT_TRUE(script->DescribeDrop(List.ItemAs<TSQLPermission>(0)));
        section("revoke from table named like its grantee", AllLists(*script));
    }

    List.Clear();
    TSQLPermission* withGrant = Grant(QStringLiteral("u1"), QStringLiteral("SELECT"), 204);
    // The same permission is dropped at 2016 and at 2006, and each output goes to the golden file.
    for (const int level : {2016, 2006}) {
        auto script = Script(table, level);
        ASSERT_TRUE(script->DescribeDrop(withGrant));
        section(level == 2016 ? "revoke grant option" : "revoke at 2006", AllLists(*script));
    }

    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("permissions.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

// At 2006 nothing is written. With IgnorePermissions on, Describe and DescribeDrop still return
// true but write nothing.
TEST_F(PermissionScriptTest, NoGrantsAtTheFirstAzureLevelOrWhenIgnored)
{
    auto* table = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("Orders"), otTable);
    TSQLPermission* permission = Grant(QStringLiteral("u1"), QStringLiteral("SELECT"), 205);
    EXPECT_EQ(Written(table, 2006), QString());
    Fx.CompareOptions().IgnorePermissions = true;
    EXPECT_EQ(Written(table, 2016), QString());
    auto script = Script(table, 2016);
    EXPECT_TRUE(script->DescribeDrop(permission));
    EXPECT_EQ(AllLists(*script), QString());
}

// One action that is not a keyword makes Describe return false with empty lists, so even the valid
// SELECT grant before it is not written. DescribeDrop of that permission also fails and writes
// nothing.
TEST_F(PermissionScriptTest, AnActionThatIsNoKeywordWritesNothing)
{
    auto* table = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("Orders"), otTable);
    Grant(QStringLiteral("u1"), QStringLiteral("SELECT"), 205);
    TSQLPermission* bad = Grant(QStringLiteral("u2"), QStringLiteral("SELECT ON x TO y; DROP TABLE z --"), 205);
    auto script = Script(table, 2016);
    EXPECT_FALSE(script->Describe());
    EXPECT_EQ(AllLists(*script), QString());
    EXPECT_FALSE(script->DescribeDrop(bad));
    EXPECT_EQ(AllLists(*script), QString());
}

// The permission lives on the view's own list and not on a fixture list. DescribePermissions,
// DescribePermission and DescribeDropPermission must each read it and write one statement.
// ClearAllScript empties the lists between the calls.
TEST_F(PermissionScriptTest, WritersOfEveryScriptUseTheObjectsList)
{
    auto* view = Fx.Object<TGeneralDefinition>(QStringLiteral("dbo"), QStringLiteral("V"), otView);
    auto permission = std::make_unique<TSQLPermission>();
    permission->User = QStringLiteral("reader");
    permission->ActionName = QStringLiteral("SELECT");
    permission->ProtectType = 205;
    TSQLPermission* single = permission.get();
    view->Permissions()->Add(std::move(permission));

    auto script = Fx.Script(view, Fx.Schema(2016), Fx.Schema(2016));
    script->GenScriptAs = 2016;
    script->ShowPrint = false;
    script->ShowHints = false;
    ASSERT_TRUE(script->DescribePermissions());
    EXPECT_EQ(AllLists(*script), QStringLiteral("GRANT SELECT ON [V] TO [reader]\r\nGO\r\n"));
    script->ClearAllScript();
    ASSERT_TRUE(script->DescribePermission(single));
    EXPECT_EQ(AllLists(*script), QStringLiteral("GRANT SELECT ON [V] TO [reader]\r\nGO\r\n"));
    script->ClearAllScript();
    ASSERT_TRUE(script->DescribeDropPermission(single));
    EXPECT_EQ(AllLists(*script), QStringLiteral("REVOKE SELECT ON [V] TO [reader]\r\nGO\r\n"));

    auto* table = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("T"), otTable);
    // A plain table object with no permissions of its own gives false from DescribePermissions.
    EXPECT_FALSE(Fx.Script(table)->DescribePermissions());
}

} // namespace

}  // namespace sql_svr_permission_script_test
