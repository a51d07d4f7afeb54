/*
 * Tests the SQL Server trigger classes. It checks how the three statement flags become a name and
 * how a MySQL event text sets them. It also checks which item classes, script class and position
 * each version level creates, and which properties each level publishes to the class registry.
 * Each case builds a fresh trigger, so no flag carries over between rows.
 */
#include "model/sqlserver/sql_triggers.h"

#include "dialect_fixtures.h"
#include "model/base_list.h"
#include "core/class_registry.h"
#include "project/persist/property_copier.h"

#include <gtest/gtest.h>

namespace sql_triggers_test {

namespace {

// ClassName must name a registered class, because the Find result is used without a check. The
// answer is true when FindProperty returns a non-null entry.
bool Publishes(const char* ClassName, const char* Property)
{
    return TClassRegistry::Find(QString::fromLatin1(ClassName))->FindProperty(QString::fromLatin1(Property));
}

} // namespace

TEST(SQLTrigger, NamesItsFiringStatementsInFixedOrder)
{
    // The order is always insert, update, delete, joined by a comma and space, whichever flags are
    // set. With no flag set the name is empty. For example, insert and delete give "INSERT,
    // DELETE".
    const struct { bool Insert, Update, Delete; const char* Expected; } cases[] = {
        {false, false, false, ""}, {true, false, true, "INSERT, DELETE"}, {false, true, false, "UPDATE"},
        {true, true, true, "INSERT, UPDATE, DELETE"}};
    for (const auto& c : cases) {
        TSQLTrigger trigger;
        trigger.IsInsert = c.Insert;
        trigger.IsUpdate = c.Update;
        trigger.IsDelete = c.Delete;
        EXPECT_EQ(trigger.TriggerTypeName(), QString::fromLatin1(c.Expected));
    }
}

TEST(SQLTrigger, MySQLEventSetsOnlyItsStatement)
{
    const struct { const char* Event; bool Insert, Update, Delete; } cases[] = {
        {"UPDATE", false, true, false}, {"insert", true, false, false}, {"Delete", false, false, true},
        {"REPLACE", false, false, false}};
    for (const auto& c : cases) {
        TSQLTrigger trigger;
        // IsInsteadOf and IsInsert start out true, so each row proves that SetFiringEvent clears
        // them. An event matched in any letter case sets exactly its own flag. An unknown one such
        // as REPLACE leaves all three false.
        trigger.IsInsteadOf = true;
        trigger.IsInsert = true;
        trigger.SetFiringEvent(QString::fromLatin1(c.Event));
        EXPECT_EQ(trigger.IsInsert, c.Insert) << c.Event;
        EXPECT_EQ(trigger.IsUpdate, c.Update) << c.Event;
        EXPECT_EQ(trigger.IsDelete, c.Delete) << c.Event;
        EXPECT_FALSE(trigger.IsInsteadOf) << c.Event;
    }
}

// Only the MySQL trigger class itself names its event this way.
TEST(SQLTrigger, EventOfAnotherClassIsIgnored)
{
    RegisterDialectFixtures();
    TFixtureMySQLTrigger source;
    source.TriggerEvent = QStringLiteral("UPDATE");
    TSQL2008Trigger target;
    // ASSERT stops the test if conversion fails. Without it, IsUpdate would stay false simply
    // because nothing was copied, and the check below would pass for the wrong reason.
    ASSERT_TRUE(ConvertPublishedProperties(&source, &target, false, nullptr));
    EXPECT_FALSE(target.IsUpdate);
}

TEST(SQLTrigger, ItemClassesAndStoredMembersPerLevel)
{
    const struct { const char* ClassName; const char* Permissions; } cases[] = {
        {"TSQLTrigger", "TSQLPermission"}, {"TSQLAZTrigger", "TSQLPermission"},
        {"TSQL2005Trigger", "TSQL2005Permission"}, {"TSQL2008Trigger", "TSQL2005Permission"},
        {"TSQL2014Trigger", "TSQL2005Permission"}};
    for (const auto& c : cases) {
        // Creating by class name also checks that each name is registered and yields a TSQLTrigger
        // or subclass.
        std::unique_ptr<TPersistent> made = CreateInstance(QString::fromLatin1(c.ClassName));
        auto* trigger = dynamic_cast<TSQLTrigger*>(made.get());
        ASSERT_NE(trigger, nullptr) << c.ClassName;
        EXPECT_EQ(trigger->Permissions()->StoreClass()->Name(), QString::fromLatin1(c.Permissions));
        EXPECT_EQ(trigger->ScriptClass(), QStringLiteral("TSQLSvrTriggerScript"));
        EXPECT_EQ(trigger->ObjectScriptPosition(), 55);
    }
    // Published flags differ by level. The base and 2005 classes do not publish IsInsert, while
    // Azure and 2008 do. ExecuteAs first appears at 2008, and GroupType, published at 2008, is
    // absent at 2014.
    EXPECT_FALSE(Publishes("TSQLTrigger", "IsInsert"));
    EXPECT_TRUE(Publishes("TSQLAZTrigger", "IsInsert"));
    EXPECT_FALSE(Publishes("TSQLAZTrigger", "ExecuteAs"));
    EXPECT_TRUE(Publishes("TSQL2005Trigger", "IsInsteadOf"));
    EXPECT_FALSE(Publishes("TSQL2005Trigger", "IsInsert"));
    EXPECT_TRUE(Publishes("TSQL2008Trigger", "IsInsert"));
    EXPECT_TRUE(Publishes("TSQL2008Trigger", "ExecuteAs"));
    EXPECT_TRUE(Publishes("TSQL2008Trigger", "GroupType"));
    EXPECT_FALSE(Publishes("TSQL2014Trigger", "GroupType"));
}

}  // namespace sql_triggers_test
