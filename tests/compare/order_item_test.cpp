/*
 * Tests how TOrderItem orders source and target keys. Each item's key comes from its source or,
 * when the source is null, its target. The type-name comparison orders keys by their type number
 * read as text, then by name ignoring case. Keys of different kinds, or an empty item, compare as
 * equal.
 */
#include "compare/order_item.h"

#include "model/constraint.h"
#include "model/foreign_key.h"
#include "model/index.h"

#include <gtest/gtest.h>

#include <memory>

namespace order_item_test {

namespace {

// Read as text, "10" sorts before "2" because '1' < '2'. Both type 2 keys then go by name without
// regard to case, so "a" comes before "B". A case-sensitive ASCII order would put 'B' (66) before
// 'a' (97).
TEST(OrderItemTest, OrdersKeysByTypeNumberAsText)
{
    TIndex typeTen;
    typeTen.IndexType = static_cast<TIndexType>(10);
    typeTen.SetIndexName(QStringLiteral("a"));
    TIndex typeTwo;
    typeTwo.IndexType = static_cast<TIndexType>(2);
    typeTwo.SetIndexName(QStringLiteral("a"));
    TIndex typeTwoB;
    typeTwoB.IndexType = static_cast<TIndexType>(2);
    typeTwoB.SetIndexName(QStringLiteral("B"));

    TOrderItems items;
    items.push_back(std::make_unique<TOrderItem>(&typeTwoB, nullptr));
    // This item has no source, so Key() must fall back to its target, typeTwo.
    items.push_back(std::make_unique<TOrderItem>(nullptr, &typeTwo));
    items.push_back(std::make_unique<TOrderItem>(&typeTen, &typeTen));
    SortOrderItems(items, &TOrderItem::SortOrderItemTypeName);
    EXPECT_EQ(items[0]->Key(), &typeTen);
    EXPECT_EQ(items[1]->Key(), &typeTwo);
    EXPECT_EQ(items[2]->Key(), &typeTwoB);
}

TEST(OrderItemTest, OrdersForeignKeysByNameWithoutRegardToCase)
{
    TForeignKey upper;
    upper.KeyName = QStringLiteral("FK_B");
    TForeignKey lower;
    lower.KeyName = QStringLiteral("fk_a");
    TOrderItem first(&upper, nullptr);
    TOrderItem second(nullptr, &lower);
    // "fk_a" sorts before "FK_B" once case is ignored, so the item holding FK_B compares greater.
    EXPECT_GT(TOrderItem::SortOrderItemTypeName(&first, &second), 0);
    EXPECT_LT(TOrderItem::SortOrderItemTypeName(&second, &first), 0);
}

TEST(OrderItemTest, KeysOfDifferentKindsCompareEqual)
{
    TIndex index;
    TConstraint constraint;
    TOrderItem first(&index, nullptr);
    TOrderItem second(&constraint, nullptr);
    TOrderItem empty;
    // An index and a constraint give 0, so a sort keeps whatever order these items already had.
    EXPECT_EQ(TOrderItem::SortOrderItemTypeName(&first, &second), 0);
    EXPECT_EQ(TOrderItem::SortOrderItemTypeName(&first, &empty), 0);
    EXPECT_EQ(TOrderItem::SortOrderItemNameOwner(&first, &second), 0);
}

} // namespace

}  // namespace order_item_test
