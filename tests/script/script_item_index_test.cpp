#include "script/script_item_index.h"

#include "model/base_list.h"
#include "model/base_table.h"
#include "model/index.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace script_item_index_test {

namespace {

// A working list over a few tables and indexes; items are added in the
// order a test names them.
class ItemIndexTest : public ::testing::Test {
protected:
    TBaseTable* Table(const QString& Name)
    {
        auto table = std::make_unique<TBaseTable>();
        table->SetOwner(QStringLiteral("dbo"));
        table->SetName(Name);
        FObjects.push_back(std::move(table));
        return static_cast<TBaseTable*>(FObjects.back().get());
    }

    TIndex* Index(const QString& Name)
    {
        auto index = std::make_unique<TIndex>();
        index->SetIndexName(Name);
        FObjects.push_back(std::move(index));
        return static_cast<TIndex*>(FObjects.back().get());
    }

    TDependItem* Item(TBasicObject* Source, TBaseObject* SourceParent, TBasicObject* Target, TBaseObject* TargetParent)
    {
        auto item = std::make_unique<TDependItem>(Source, SourceParent, Target, TargetParent, false);
        TDependItem* added = item.get();
        FList.Add(std::move(item));
        return added;
    }

    std::vector<std::unique_ptr<TBasicObject>> FObjects;
    TBaseList FList{QStringLiteral("Working")};
};

using TKey = TItemIndex::TKey;

} // namespace

TEST_F(ItemIndexTest, FindAnswersLiveItemsOnceInListOrderWithoutSkip)
{
    TBaseTable* orders = Table("Orders");
    TBaseTable* lines = Table("Lines");
    TIndex* byDate = Index("IX_Date");
    TDependItem* dropIndex = Item(nullptr, nullptr, byDate, orders);
    TDependItem* dropOrders = Item(nullptr, nullptr, orders, nullptr);
    TDependItem* createLines = Item(lines, nullptr, nullptr, nullptr);
    TDependItem* alterOrders = Item(orders, nullptr, orders, nullptr);
    TItemIndex index(FList);

    // Filed under the target and under the target's parent: each item once,
    // in list order, whatever the order of the look-ups.
    const std::vector<TItemIndex::TLookup> onOrders{{TKey::TargetParent, orders}, {TKey::Target, orders}};
    EXPECT_EQ(index.Find(nullptr, onOrders), (std::vector<TDependItem*>{dropIndex, dropOrders, alterOrders}));
    EXPECT_EQ(index.Find(dropOrders, onOrders), (std::vector<TDependItem*>{dropIndex, alterOrders}));

    index.Forget(dropIndex);
    EXPECT_FALSE(index.Holds(dropIndex));
    EXPECT_TRUE(index.Holds(dropOrders));
    EXPECT_EQ(index.Find(nullptr, onOrders), (std::vector<TDependItem*>{dropOrders, alterOrders}));

    // Items without a target are filed under no target at all.
    EXPECT_EQ(index.Find(nullptr, {{TKey::Target, nullptr}}), (std::vector<TDependItem*>{createLines}));
    EXPECT_EQ(index.Find(nullptr, {{TKey::Source, lines}}), (std::vector<TDependItem*>{createLines}));
    EXPECT_TRUE(index.Find(nullptr, {{TKey::SourceParent, orders}}).empty());
}

TEST_F(ItemIndexTest, FindByCreatedNameMatchesTheWholeNameExactly)
{
    TBaseTable* orders = Table("Orders");
    TBaseTable* upper = Table("ORDERS");
    TBaseTable* other = Table("Orders2");
    TDependItem* createOrders = Item(orders, nullptr, nullptr, nullptr);
    Item(upper, nullptr, nullptr, nullptr);
    Item(other, nullptr, nullptr, nullptr);
    TDependItem* createAgain = Item(orders, nullptr, nullptr, nullptr);
    Item(nullptr, nullptr, orders, nullptr);   // creates nothing
    TItemIndex index(FList);

    const QString name = orders->DisplayName();
    EXPECT_EQ(index.Find(nullptr, {}, &name), (std::vector<TDependItem*>{createOrders, createAgain}));
    EXPECT_EQ(index.Find(createAgain, {}, &name), (std::vector<TDependItem*>{createOrders}));
    const QString missing = QStringLiteral("dbo.Missing");
    EXPECT_TRUE(index.Find(nullptr, {}, &missing).empty());
}

TEST_F(ItemIndexTest, FirstOtherSkipsForgottenItemsAndTheOneAskingAtAnyPoint)
{
    std::vector<TDependItem*> items;
    for (int i = 0; i < 5; ++i) {
        items.push_back(Item(nullptr, nullptr, Table(QStringLiteral("T%1").arg(i)), nullptr));
    }
    TItemIndex index(FList);
    EXPECT_EQ(index.FirstOther(nullptr), items[0]);
    EXPECT_EQ(index.FirstOther(items[0]), items[1]);
    index.Forget(items[0]);
    index.Forget(items[2]);
    EXPECT_EQ(index.FirstOther(items[3]), items[1]);
    EXPECT_EQ(index.FirstOther(items[1]), items[3]);
    index.Forget(items[1]);
    EXPECT_EQ(index.FirstOther(nullptr), items[3]);
    index.Forget(items[3]);
    index.Forget(items[4]);
    EXPECT_EQ(index.FirstOther(nullptr), nullptr);
    // An item that was never filed is neither held nor forgotten twice.
    TDependItem stranger;
    index.Forget(&stranger);
    EXPECT_FALSE(index.Holds(&stranger));
}

// An index made over items that a later index has filed anew still finds
// them at its own places: the places the items carry are the later index's.
TEST_F(ItemIndexTest, AnOlderIndexAnswersAfterALaterOneFiledItsItems)
{
    TBaseTable* orders = Table("Orders");
    std::vector<TDependItem*> items;
    for (int i = 0; i < 4; ++i) {
        items.push_back(Item(nullptr, nullptr, Index(QStringLiteral("IX%1").arg(i)), orders));
    }
    TItemIndex older(FList);
    TBaseList reversed(QStringLiteral("Reversed"), nullptr, false);
    for (auto at = items.rbegin(); at != items.rend(); ++at) {
        reversed.AddRef(*at);
    }
    TItemIndex later(reversed);

    older.Forget(items[1]);
    EXPECT_FALSE(older.Holds(items[1]));
    EXPECT_TRUE(later.Holds(items[1]));
    const std::vector<TItemIndex::TLookup> onOrders{{TKey::TargetParent, orders}};
    EXPECT_EQ(older.Find(items[0], onOrders), (std::vector<TDependItem*>{items[2], items[3]}));
    EXPECT_EQ(later.Find(items[0], onOrders), (std::vector<TDependItem*>{items[3], items[2], items[1]}));
    EXPECT_EQ(older.FirstOther(items[0]), items[2]);
    later.Forget(items[3]);
    EXPECT_EQ(later.FirstOther(nullptr), items[2]);
    EXPECT_TRUE(older.Holds(items[3]));
}

// An item listed twice is filed once, at its first place.
TEST_F(ItemIndexTest, AnItemListedTwiceIsFiledAtItsFirstPlace)
{
    TBaseTable* orders = Table("Orders");
    TDependItem* first = Item(nullptr, nullptr, orders, nullptr);
    TDependItem* second = Item(nullptr, nullptr, Table("Lines"), orders);
    TBaseList twice(QStringLiteral("Twice"), nullptr, false);
    for (TDependItem* item : {first, second, first}) {
        twice.AddRef(item);
    }
    TItemIndex index(twice);
    const std::vector<TItemIndex::TLookup> onOrders{{TKey::Target, orders}, {TKey::TargetParent, orders}};
    EXPECT_EQ(index.Find(nullptr, onOrders), (std::vector<TDependItem*>{first, second}));
    index.Forget(first);
    EXPECT_FALSE(index.Holds(first));
    EXPECT_EQ(index.FirstOther(nullptr), second);
}

// Look-ups go by the objects' addresses: objects far apart (one on the
// stack, the others on the heap) or lying between filed ones must still
// be told apart exactly, each with all its items in list order.
TEST_F(ItemIndexTest, FindByObjectTellsObjectsApartWhereverTheyLie)
{
    TBaseTable onStack;
    std::vector<TBaseTable*> tables;
    for (int i = 0; i < 40; ++i) {
        tables.push_back(Table(QStringLiteral("T%1").arg(i)));
    }
    tables.push_back(&onStack);
    // Every third table is never filed; the others are filed twice, in
    // an order unrelated to where they lie.
    std::vector<std::vector<TDependItem*>> itemsOf(tables.size());
    for (int round = 0; round < 2; ++round) {
        for (size_t i = tables.size(); i-- > 0;) {
            const size_t at = (i * 7) % tables.size();
            if (at % 3 != 1) {
                itemsOf[at].push_back(Item(nullptr, nullptr, tables[at], nullptr));
            }
        }
    }
    TItemIndex index(FList);
    for (size_t at = 0; at < tables.size(); ++at) {
        EXPECT_EQ(index.Find(nullptr, {{TKey::Target, tables[at]}}), itemsOf[at]) << "table " << at;
    }
    TBaseTable unfiled;
    EXPECT_TRUE(index.Find(nullptr, {{TKey::Target, &unfiled}}).empty());
    EXPECT_TRUE(index.Find(nullptr, {{TKey::Target, Table("Later")}}).empty());
    EXPECT_TRUE(index.Find(nullptr, {{TKey::Target, nullptr}}).empty());
}

// An index told which keys its pass asks under reads their objects while
// it files the items: it must answer every look-up as one that reads them
// on the first look-up, for the items it filters out, an item listed twice
// and an item forgotten as well.
TEST_F(ItemIndexTest, ObjectsReadWhileFilingAnswerAsObjectsReadOnTheFirstLookUp)
{
    std::vector<TBaseTable*> tables;
    for (int i = 0; i < 6; ++i) {
        tables.push_back(Table(QStringLiteral("T%1").arg(i)));
    }
    TBaseList items(QStringLiteral("Items"), nullptr, false);
    for (int i = 0; i < 24; ++i) {
        TBaseTable* target = i % 5 == 0 ? nullptr : tables[static_cast<size_t>(i) % tables.size()];
        TBaseTable* parent = tables[static_cast<size_t>(i * 7 / 3) % tables.size()];
        TDependItem* item = Item(tables[static_cast<size_t>(i / 4)], parent, target, i % 3 == 0 ? nullptr : parent);
        item->DropAction = i % 4 == 0 ? tdNone : tdDropIndex;
        items.AddRef(item);
        if (i % 6 == 0) {
            items.AddRef(item);
        }
    }
    const auto files = [](const TDependItem& Item) { return Item.DropAction != tdNone; };
    const TItemIndex onFirstLookUp(items, files);
    TItemIndex whileFiling(items, files, {TKey::Target, TKey::TargetParent, TKey::Source, TKey::SourceParent});
    whileFiling.Forget(DependItemAt(items, 6));
    std::vector<const TBasicObject*> objects(tables.begin(), tables.end());
    objects.push_back(nullptr);
    for (const TKey key : {TKey::Target, TKey::TargetParent, TKey::Source, TKey::SourceParent}) {
        for (const TBasicObject* object : objects) {
            std::vector<TDependItem*> expected = onFirstLookUp.Find(nullptr, {{key, object}});
            std::erase(expected, DependItemAt(items, 6));
            EXPECT_EQ(whileFiling.Find(nullptr, {{key, object}}), expected)
                << "key " << static_cast<int>(key) << ", object " << object;
        }
    }
}

// The items an index filters out, and the second listing of an item, still
// count in the positions it gives back for the list it was made from.
TEST_F(ItemIndexTest, ListPlaceCountsTheEntriesTheIndexPassedOver)
{
    TBaseTable* orders = Table("Orders");
    TDependItem* passed = Item(nullptr, nullptr, orders, nullptr);
    TDependItem* first = Item(nullptr, nullptr, orders, nullptr);
    TDependItem* second = Item(nullptr, nullptr, Table("Lines"), nullptr);
    first->DropAction = tdDropTable;
    second->DropAction = tdDropTable;
    TBaseList list(QStringLiteral("Listed"), nullptr, false);
    for (TDependItem* item : {passed, first, first, passed, second}) {
        list.AddRef(item);
    }
    const TItemIndex index(list, [](const TDependItem& Item) { return Item.DropAction != tdNone; });
    ASSERT_EQ(index.Size(), 2u);
    EXPECT_EQ(index.ListPlace(static_cast<size_t>(index.PlaceOf(first))), 1u);
    EXPECT_EQ(index.ListPlace(static_cast<size_t>(index.PlaceOf(second))), 4u);
}

} // namespace script_item_index_test
