/*
 * Tests for TFuncMap, a list of function-conversion entries. AddMap builds one entry from its
 * arguments. BuildFuncMap copies the entries that match a name and dialect into a work list, which
 * it empties first. SortByPosition orders entries by their output position.
 */
#include "sqltext/func_map.h"

#include <gtest/gtest.h>

namespace func_map_test {

TEST(FuncMap, AddMapStoresTheEntryWithoutIgnore)
{
    TFuncMap map;
    // The five values given here come back unchanged on the item, and Ignore and CvtProc stay
    // false.
    map.AddMap(QStringLiteral("hex"), QStringLiteral("CONVERT"), TLangType::ltMYSQL, 1, QStringLiteral("x"), false);
    ASSERT_EQ(map.Count(), 1);
    const TFuncMapItem& item = map.GetItem(0);
    EXPECT_EQ(item.CvtFrom, "hex");
    EXPECT_EQ(item.CvtTo, "CONVERT");
    EXPECT_EQ(item.Lang, TLangType::ltMYSQL);
    EXPECT_EQ(item.OutputToPos, 1);
    EXPECT_EQ(item.Literal, "x");
    EXPECT_FALSE(item.HasBracket);
    EXPECT_FALSE(item.Ignore);
    EXPECT_FALSE(item.CvtProc);
    // An entry made by Add starts with HasBracket true, so the false HasBracket checked above was
    // set by AddMap.
    EXPECT_TRUE(TFuncMap().Add().HasBracket);
}

TEST(FuncMap, BuildFuncMapCopiesOnlyTheFirstEntryOfTheNameAndDialect)
{
    TFuncMap map;
    map.AddMap(QStringLiteral("Hex"), QStringLiteral("first"), TLangType::ltMYSQL, 1, {}, true);
    map.AddMap(QStringLiteral("hex"), QStringLiteral("second"), TLangType::ltMYSQL, 0, QStringLiteral("v"), true);
    map.AddMap(QStringLiteral("nvl"), QStringLiteral("isnull"), TLangType::ltOracle, 0, {}, true);
    TFuncMap work;
    work.Add();
    work.Add();
    // The name lookup ignores case, so "HEX" matches both "Hex" and "hex" in ltMYSQL. Only the
    // first, whose CvtTo is "first", is copied, and the two blank entries already in work are
    // dropped, which leaves one entry.
    ASSERT_TRUE(map.BuildFuncMap(QStringLiteral("HEX"), TLangType::ltMYSQL, work));
    ASSERT_EQ(work.Count(), 1);
    EXPECT_EQ(work.GetItem(0).CvtTo, "first");
    // A miss returns false and still leaves work emptied.
    EXPECT_FALSE(map.BuildFuncMap(QStringLiteral("hex"), TLangType::ltSQLSvr, work));
    EXPECT_EQ(work.Count(), 0);
    // "nvl" is held only for ltOracle, so the dialect has to match as well as the name.
    EXPECT_FALSE(map.BuildFuncMap(QStringLiteral("nvl"), TLangType::ltMYSQL, work));
}

TEST(FuncMap, SortsByOutputPositionKeepingTiesInOrder)
{
    TFuncMap map;
    // Value holds the count just after each Add, so the items are numbered 1 to 4 with positions
    // 2, 0, 1, 0.
    for (const int position : {2, 0, 1, 0}) {
        TFuncMapItem& item = map.Add();
        item.OutputToPos = position;
        item.Value = QString::number(map.Count());
    }
    map.SortByPosition();
    QStringList order;
    for (int i = 0; i < map.Count(); ++i) {
        order << map.GetItem(i).Value;
    }
    // Traced: position 0 holds items 2 and 4, which keep the order they were added in; position 1
    // holds item 3; position 2 holds item 1.
    EXPECT_EQ(order, QStringList({"2", "4", "3", "1"}));
    // The comparison looks at positions only: item 0 has position 0 and item 3 has position 2,
    // while items 0 and 1 both have position 0.
    EXPECT_EQ(CompareFuncMapPositions(map.GetItem(0), map.GetItem(3)), -1);
    EXPECT_EQ(CompareFuncMapPositions(map.GetItem(3), map.GetItem(0)), 1);
    EXPECT_EQ(CompareFuncMapPositions(map.GetItem(0), map.GetItem(1)), 0);
}

}  // namespace func_map_test
