/*
 * Checks the source-to-target name map: how its items mark a side as new, how look-ups behave when
 * the map is active or inactive, and how turning it off or assigning it changes its items. It also
 * covers listing the mapped schemas of one side, telling a default name, swapping sides, removing
 * unmapped items and sorting. Every test builds its pairs through AddPair, which sets both names
 * through the setters so that their side effects apply.
 */
#include "project/map_list.h"

#include <gtest/gtest.h>

namespace map_list_test {

namespace {

// Going through the setters matters, because an empty name marks its side new.
TMapItem* AddPair(TMapList& Map, const QString& Source, const QString& Target)
{
    TMapItem* item = Map.Add();
    item->SetSourceName(Source);
    item->SetTargetName(Target);
    return item;
}

TEST(MapItemTest, AnEmptyNameMarksItsSideNewAndForgetsTheIdentifier)
{
    TMapList map;
    TMapItem* item = AddPair(map, QStringLiteral("dbo"), QString());
    EXPECT_FALSE(item->SourceIsNew);
    EXPECT_TRUE(item->TargetIsNew);
    // A non-empty rename keeps the identifier. Only an empty name resets it to -1.
    item->FSourceID = 3;
    item->FTargetID = 4;
    item->SetSourceName(QStringLiteral("sales"));
    EXPECT_EQ(item->FSourceID, 3);
    item->SetSourceName(QString());
    EXPECT_TRUE(item->SourceIsNew);
    EXPECT_EQ(item->FSourceID, -1);
    item->SetTargetName(QString());
    EXPECT_EQ(item->FTargetID, -1);
}

TEST(MapListTest, AnInactiveMapReturnsEveryValueUnchanged)
{
    TMapList map;
    AddPair(map, QStringLiteral("A"), QStringLiteral("X"));
    // While the map is inactive, both look-ups return their input, even for names that are mapped.
    EXPECT_EQ(map.MappedTargetValue(QStringLiteral("A"), false), QStringLiteral("A"));
    EXPECT_EQ(map.MappedValue(QStringLiteral("X"), false), QStringLiteral("X"));
}

TEST(MapListTest, LookUpsTakeTheFirstSourceAndTheLastTarget)
{
    TMapList map;
    map.SetActive(true);
    AddPair(map, QStringLiteral("A"), QStringLiteral("X"));
    AddPair(map, QStringLiteral("B"), QStringLiteral("X"));
    AddPair(map, QStringLiteral("A"), QStringLiteral("Y"));
    // MappedTargetValue uses the first pair whose source matches (A gives X, not Y). MappedValue
    // uses the last pair whose target matches (X gives B). The second argument makes the match
    // ignore case, and an unmatched name comes back unchanged.
    EXPECT_EQ(map.MappedTargetValue(QStringLiteral("A"), false), QStringLiteral("X"));
    EXPECT_EQ(map.MappedValue(QStringLiteral("X"), false), QStringLiteral("B"));
    EXPECT_EQ(map.MappedTargetValue(QStringLiteral("a"), false), QStringLiteral("a"));
    EXPECT_EQ(map.MappedTargetValue(QStringLiteral("a"), true), QStringLiteral("X"));
    EXPECT_EQ(map.MappedValue(QStringLiteral("y"), true), QStringLiteral("A"));
    EXPECT_EQ(map.MappedValue(QStringLiteral("Z"), true), QStringLiteral("Z"));
}

TEST(MapListTest, TurningTheMapOffEmptiesIt)
{
    TMapList map;
    map.SetActive(true);
    map.ApplyAsFilter = true;
    AddPair(map, QStringLiteral("A"), QStringLiteral("X"));
    // Turning the map on again while it is on keeps its items.
    map.SetActive(true);
    EXPECT_EQ(map.Count(), 1);
    // Turning the map off deletes the items and clears ApplyAsFilter, and turning it on again does
    // not bring them back.
    map.SetActive(false);
    EXPECT_EQ(map.Count(), 0);
    EXPECT_FALSE(map.ApplyAsFilter);
    map.SetActive(true);
    EXPECT_EQ(map.Count(), 0);
}

TEST(MapListTest, AssignCopiesAnInactiveMapWithItsItems)
{
    TMapList source;
    AddPair(source, QStringLiteral("A"), QStringLiteral("X"))->FSourceFailed = true;
    source.ApplyAsFilter = true;
    TMapList copy;
    copy.SetActive(true);
    AddPair(copy, QStringLiteral("old"), QStringLiteral("old"));
    // Assign replaces the target's items with copies of the source's, failed flags included. The
    // copy also takes the source's inactive state and its ApplyAsFilter.
    copy.Assign(&source);
    EXPECT_FALSE(copy.Active());
    EXPECT_TRUE(copy.ApplyAsFilter);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.GetItem(0)->TargetName(), QStringLiteral("X"));
    EXPECT_TRUE(copy.GetItem(0)->FSourceFailed);
}

TEST(MapListTest, SchemaMapListNamesTheMappedSchemasOfOneSide)
{
    TMapList map;
    AddPair(map, QStringLiteral("dbo"), QStringLiteral("sales"));
    AddPair(map, QStringLiteral("hr"), QString());
    AddPair(map, QStringLiteral("gone"), QStringLiteral("lost"))->FTargetFailed = true;
    AddPair(map, QStringLiteral("t1"), QStringLiteral("t2"))->ObjectType = mtTable;
    // Table items are left out and names come back in upper case. The source side keeps "hr",
    // whose target is empty, and "gone", whose target failed. The target side drops both.
    EXPECT_EQ(map.SchemaMapList(msSource), QStringLiteral("DBO,HR,GONE"));
    EXPECT_EQ(map.SchemaMapList(msTarget), QStringLiteral("SALES"));
    map.FAllowSingle = false;
    // Without FAllowSingle, a pair with one empty side no longer counts, so "hr" goes.
    EXPECT_EQ(map.SchemaMapList(msSource), QStringLiteral("DBO,GONE"));
}

TEST(MapListTest, IsDefaultComparesWholeNames)
{
    TMapList map;
    // An empty map treats every name as default.
    EXPECT_TRUE(map.IsDefault(QStringLiteral("any"), false));
    TMapItem* first = AddPair(map, QStringLiteral("sales"), QStringLiteral("presales"));
    first->Orignal = QStringLiteral("sales,presales");
    AddPair(map, QStringLiteral("hr"), QStringLiteral("hr"));

    // Orignal holds the source and target names of the default pair. The second argument picks the
    // target side, so "presales" matches there and "sales" does not.
    EXPECT_TRUE(map.IsDefault(QStringLiteral("sales"), false));
    EXPECT_TRUE(map.IsDefault(QStringLiteral("presales"), true));
    // A tail of a listed name is not that name.
    EXPECT_FALSE(map.IsDefault(QStringLiteral("ales"), false));
    EXPECT_FALSE(map.IsDefault(QStringLiteral("sales"), true));
    // The default pair's name must also be mapped; case is ignored there only.
    first->Orignal = QStringLiteral("SALES,x");
    EXPECT_FALSE(map.IsDefault(QStringLiteral("sales"), false));
    EXPECT_TRUE(map.IsDefault(QStringLiteral("SALES"), false));
    first->Orignal.clear();
    EXPECT_TRUE(map.IsDefault(QStringLiteral("HR"), true));
    EXPECT_FALSE(map.IsDefault(QStringLiteral("other"), true));
}

TEST(MapListTest, SwapMapTwiceRestoresEveryItem)
{
    TMapList map;
    TMapItem* item = AddPair(map, QStringLiteral("dbo"), QString());
    item->SourceBaseType = 1;
    item->TargetBaseType = 2;
    item->FSourceID = 5;
    item->FSourceFailed = true;
    item->IsDefaultItem = true;
    item->Orignal = QStringLiteral("dbo,");
    AddPair(map, QStringLiteral("a"), QStringLiteral("b"))->FTargetID = 7;

    // SwapMap exchanges names, new flags, base types, identifiers and failed flags between the
    // sides of each item. Orignal stays as it was.
    map.SwapMap();
    EXPECT_TRUE(item->SourceName().isEmpty());
    EXPECT_TRUE(item->SourceIsNew);
    EXPECT_EQ(item->TargetName(), QStringLiteral("dbo"));
    EXPECT_EQ(item->SourceBaseType, 2);
    EXPECT_EQ(item->FTargetID, 5);
    EXPECT_EQ(item->FSourceID, -1);
    EXPECT_TRUE(item->FTargetFailed);
    EXPECT_EQ(item->Orignal, QStringLiteral("dbo,"));
    EXPECT_EQ(map.GetItem(1)->FSourceID, 7);

    map.SwapMap();
    EXPECT_EQ(item->SourceName(), QStringLiteral("dbo"));
    EXPECT_FALSE(item->SourceIsNew);
    EXPECT_TRUE(item->TargetIsNew);
    EXPECT_EQ(item->SourceBaseType, 1);
    EXPECT_EQ(item->TargetBaseType, 2);
    EXPECT_EQ(item->FSourceID, 5);
    EXPECT_TRUE(item->FSourceFailed);
    EXPECT_FALSE(item->FTargetFailed);
    EXPECT_TRUE(item->IsDefaultItem);
    EXPECT_EQ(map.GetItem(1)->FTargetID, 7);
    EXPECT_EQ(map.GetItem(1)->FSourceID, -1);
}

TEST(MapListTest, RemovingUnmappedAndBlankItems)
{
    TMapList map;
    AddPair(map, QStringLiteral("a"), QStringLiteral("b"));
    AddPair(map, QStringLiteral("c"), QString());
    AddPair(map, QStringLiteral("d"), QStringLiteral("e"))->FTargetFailed = true;
    AddPair(map, QStringLiteral(" "), QStringLiteral("f"));
    // With FAllowSingle set, pairs with an empty or failed side count as mapped, so nothing is
    // removed.
    map.RemoveUnmapped();
    EXPECT_EQ(map.Count(), 4);
    map.FAllowSingle = false;
    // Without FAllowSingle, "c" (empty target) and "d" (failed target) are removed.
    map.RemoveUnmapped();
    ASSERT_EQ(map.Count(), 2);
    // Validate removes the pair whose source name is only a space.
    map.Validate();
    ASSERT_EQ(map.Count(), 1);
    EXPECT_EQ(map.GetItem(0)->SourceName(), QStringLiteral("a"));
}

TEST(MapListTest, SortByNameIsOrdinalAndAscending)
{
    TMapList map;
    for (const char* name : {"b", "B", "a", "C"}) {
        AddPair(map, QLatin1String(name), QStringLiteral("x"));
    }
    // Sorting by owner leaves these ownerless items in their order.
    map.SortList(mssOwner, true);
    EXPECT_EQ(map.GetItem(0)->SourceName(), QStringLiteral("b"));
    map.SortList(mssName, false);
    QStringList names;
    for (int i = 0; i < map.Count(); ++i) {
        names.append(map.GetItem(i)->SourceName());
    }
    // The order is ordinal, so upper-case letters sort before lower-case ones.
    EXPECT_EQ(names, (QStringList{"B", "C", "a", "b"}));
}

} // namespace

}  // namespace map_list_test
