/*
 * Checks two nested lists: TPropsList, whose items carry sub-items, and TInfoProp, whose topics
 * carry properties. Each add returns the new entry's position within its own level. Each reader
 * returns an empty string, or 0, for an index outside the list instead of failing. Clear empties
 * the outer level, so numbering starts again from 0.
 */
#include "ui/schema/details_props_list.h"

#include <gtest/gtest.h>

namespace details_props_list_test {

// Sub-items are numbered per item, so the first sub of item 1 gets 0 even though item 0 exists.
TEST(PropsListTest, KeepsItemsWithTheirSubItemsInOrder)
{
    TPropsList list;
    EXPECT_EQ(list.AddItem(QStringLiteral("Identity"), QStringLiteral("Yes"), 3), 0);
    EXPECT_EQ(list.AddItem(QStringLiteral("Collation"), QStringLiteral("Latin1"), 0), 1);
    // The arguments are parent, name, image and value, so the value comes last here, unlike in
    // AddItem.
    EXPECT_EQ(list.AddSubItem(1, QStringLiteral("Code page"), 0, QStringLiteral("1252")), 0);
    EXPECT_EQ(list.AddSubItem(1, QStringLiteral("Accent"), 0, QStringLiteral("AS")), 1);

    EXPECT_EQ(list.CountNames(), 2);
    EXPECT_EQ(list.GetItemName(0), QStringLiteral("Identity"));
    EXPECT_EQ(list.GetItemValue(0), QStringLiteral("Yes"));
    EXPECT_EQ(list.GetItemImage(0), 3);
    // An item given no sub-items counts 0.
    EXPECT_EQ(list.CountSubs(0), 0);
    EXPECT_EQ(list.CountSubs(1), 2);
    EXPECT_EQ(list.GetSubName(1, 1), QStringLiteral("Accent"));
    EXPECT_EQ(list.GetSubValue(1, 0), QStringLiteral("1252"));
    // A sub records its parent's position as FParentID and its own position within that parent as
    // FID, here 1 and 1.
    EXPECT_EQ(list.ValueList[1]->FValueList[1]->FParentID, 1);
    EXPECT_EQ(list.ValueList[1]->FValueList[1]->FID, 1);

    list.Clear();
    EXPECT_EQ(list.CountNames(), 0);
    // After Clear the next item is numbered 0 again.
    EXPECT_EQ(list.AddItem(QStringLiteral("After"), QString(), 0), 0);
}

TEST(PropsListTest, InvalidPositionsAddNothingAndReadEmpty)
{
    TPropsList list;
    list.AddItem(QStringLiteral("Only"), QStringLiteral("1"), 7);
    // Both -1 and any position at or past the item count, here 1 and 5, are rejected with -1.
    for (int parent : {-1, 1, 5}) {
        EXPECT_EQ(list.AddSubItem(parent, QStringLiteral("Lost"), 0, QStringLiteral("x")), -1) << parent;
    }
    // The rejected adds left the only valid item without subs.
    EXPECT_EQ(list.CountSubs(0), 0);
    for (int index : {-1, 1}) {
        EXPECT_TRUE(list.GetItemName(index).isEmpty()) << index;
        EXPECT_TRUE(list.GetItemValue(index).isEmpty()) << index;
        // An invalid item reads as image 0 and 0 subs.
        EXPECT_EQ(list.GetItemImage(index), 0) << index;
        EXPECT_EQ(list.CountSubs(index), 0) << index;
    }
    // A valid property without that sub, and a sub of an invalid property.
    EXPECT_TRUE(list.GetSubName(0, 0).isEmpty());
    EXPECT_TRUE(list.GetSubValue(0, -1).isEmpty());
    EXPECT_TRUE(list.GetSubName(3, 0).isEmpty());
}

// Topics and their properties follow the same per-level numbering as the props list.
TEST(InfoPropTest, KeepsTopicsWithTheirProperties)
{
    TInfoProp info;
    EXPECT_EQ(info.AddTopic(QStringLiteral("Storage"), 1), 0);
    EXPECT_EQ(info.AddTopic(QStringLiteral("Keys"), 2), 1);
    // Topic 1 gets properties 0 and 1 while topic 0 stays empty.
    EXPECT_EQ(info.AddTopicProp(1, QStringLiteral("PK_Orders"), 0), 0);
    EXPECT_EQ(info.AddTopicProp(1, QStringLiteral("UQ_Orders"), 0), 1);

    EXPECT_EQ(info.CountTopics(), 2);
    EXPECT_EQ(info.GetTopic(0), QStringLiteral("Storage"));
    EXPECT_EQ(info.CountProps(0), 0);
    EXPECT_EQ(info.CountProps(1), 2);
    EXPECT_EQ(info.GetProperty(1, 1), QStringLiteral("UQ_Orders"));
    info.Clear();
    EXPECT_EQ(info.CountTopics(), 0);
}

TEST(InfoPropTest, InvalidTopicsAddNothingAndReadEmpty)
{
    TInfoProp info;
    info.AddTopic(QStringLiteral("Storage"), 0);
    // A negative topic and the first one past the end are both rejected.
    for (int topic : {-1, 1}) {
        EXPECT_EQ(info.AddTopicProp(topic, QStringLiteral("Lost"), 0), -1) << topic;
        EXPECT_TRUE(info.GetTopic(topic).isEmpty()) << topic;
        EXPECT_EQ(info.CountProps(topic), 0) << topic;
        EXPECT_TRUE(info.GetProperty(topic, 0).isEmpty()) << topic;
    }
    // A valid topic with no properties reads empty for property 0.
    EXPECT_TRUE(info.GetProperty(0, 0).isEmpty());
    EXPECT_EQ(info.CountProps(0), 0);
}

} // namespace details_props_list_test
