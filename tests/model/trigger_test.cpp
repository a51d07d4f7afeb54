#include "model/trigger.h"

#include "model/class_registry.h"

#include <gtest/gtest.h>

TEST(Trigger, StartsAsAnEnabledQuotedTableTrigger)
{
    const TTrigger trigger;
    EXPECT_EQ(trigger.ObjectType(), otTrigger);
    EXPECT_TRUE(trigger.Quoted);
    EXPECT_TRUE(trigger.AnsiNulls);
    EXPECT_TRUE(trigger.Enabled);
    EXPECT_TRUE(trigger.OwnerFound);
    EXPECT_EQ(trigger.ParentID, 0);
    EXPECT_EQ(trigger.TriggerType, ttSQL);
    EXPECT_EQ(trigger.TriggerOwner, toTable);
}

TEST(Trigger, ScriptsAfterTablesAndSkipsItsParentID)
{
    const TTrigger trigger;
    EXPECT_EQ(trigger.ObjectScriptPosition(), 55);
    EXPECT_EQ(trigger.ScriptClass(), "TSQLSvrTriggerScript");
    EXPECT_EQ(trigger.NoCompareList(), " Active, MappedTablespace,  ID, Modified, ParentID, ");
}

TEST(Trigger, PublishesItsOwnPropertiesLast)
{
    QStringList names;
    for (const TPropInfo& prop : TClassRegistry::Find(u"TTrigger")->Properties()) {
        names << prop.Name();
    }
    EXPECT_EQ(names.mid(names.indexOf("IsSystem") + 1),
              QStringList({"ParentID", "TriggerType", "TriggerOwner", "Enabled", "OwnerOwner", "OwnerName",
                           "OwnerFound"}));
    const TPropInfo* owner = TClassRegistry::Find(u"TTrigger")->FindProperty(u"TriggerOwner");
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->Kind(), TPropKind::Enumeration);
}
