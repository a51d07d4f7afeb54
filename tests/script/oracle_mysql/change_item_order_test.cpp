// The order of pending column changes, and the check that lets a manager
// skip sorting a list already in that order.

#include "script/oracle_mysql/change_item_order.h"

#include "model/base_list.h"
#include "model/column.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace change_item_order_test {

namespace {

// One change: its action and the position of its source column, 0 for a
// change without a source column.
struct TChangeSpec {
    int Action;
    int Position;
};

struct TInOrderCase {
    const char* Name;
    std::vector<TChangeSpec> Changes;
    bool InOrder;
};

class ColumnChangesInOrderTest : public ::testing::TestWithParam<TInOrderCase> {
protected:
    void Fill()
    {
        for (const TChangeSpec& spec : GetParam().Changes) {
            auto change = std::make_unique<TChangeItem>();
            change->Action = spec.Action;
            if (spec.Position > 0) {
                auto column = std::make_unique<TColumn>();
                column->SetColPos(spec.Position);
                (spec.Action == 3 ? change->TgtItem : change->SrcItem) = column.get();
                Columns.push_back(std::move(column));
            }
            Changes.Add(std::move(change));
        }
    }

    std::vector<TPersistent*> Entries() const
    {
        std::vector<TPersistent*> entries;
        for (int i = 0; i < Changes.Count(); ++i) {
            entries.push_back(Changes.Items(i));
        }
        return entries;
    }

    std::vector<std::unique_ptr<TColumn>> Columns;
    TBaseList Changes{QStringLiteral("Changes")};
};

// A list said to be in order is one the sort would leave as it is, so
// skipping the sort never changes the script.
TEST_P(ColumnChangesInOrderTest, AnswersWhetherTheSortWouldLeaveTheListAsItIs)
{
    Fill();
    EXPECT_EQ(ColumnChangesInOrder(Changes), GetParam().InOrder);
    const std::vector<TPersistent*> before = Entries();
    Changes.CustomSort(&CompareColumnChanges);
    if (GetParam().InOrder) {
        EXPECT_EQ(Entries(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ColumnChangesInOrderTest,
    ::testing::Values(TInOrderCase{"Empty", {}, true},
                      TInOrderCase{"DropsAlterationsThenAdditionsByPosition",
                                   {{3, 4}, {3, 1}, {2, 1}, {2, 5}, {1, 2}, {1, 3}},
                                   true},
                      TInOrderCase{"AdditionsOutOfPosition", {{1, 3}, {1, 2}}, false},
                      TInOrderCase{"AnAdditionBeforeADrop", {{1, 1}, {3, 1}}, false},
                      TInOrderCase{"AnAdditionWithoutASourceColumn", {{1, 0}}, false},
                      TInOrderCase{"ADropWithoutAColumn", {{3, 0}, {1, 1}}, true}),
    [](const ::testing::TestParamInfo<TInOrderCase>& Info) { return std::string(Info.param.Name); });

// Checked from a place on, the check looks at the changes from there and
// the one just before, and trusts the front.
TEST(ColumnChangesInOrderFromTest, ChecksOnlyTheChangesFromThePlaceOn)
{
    std::vector<std::unique_ptr<TColumn>> columns;
    TBaseList changes{QStringLiteral("Changes")};
    for (const int position : {3, 1, 2, 4}) {
        auto column = std::make_unique<TColumn>();
        column->SetColPos(position);
        auto change = std::make_unique<TChangeItem>();
        change->Action = 1;
        change->SrcItem = column.get();
        columns.push_back(std::move(column));
        changes.Add(std::move(change));
    }
    const struct {
        int From;
        bool InOrder;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, true}, {-1, false}};
    for (const auto& check : cases) {
        EXPECT_EQ(ColumnChangesInOrder(changes, check.From), check.InOrder) << check.From;
    }
}

} // namespace

} // namespace change_item_order_test
