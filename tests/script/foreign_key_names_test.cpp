#include "script/foreign_key_names.h"

#include "model/base_list.h"
#include "model/base_table.h"
#include "model/foreign_key.h"
#include "model/permission.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace foreign_key_names_test {

namespace {

TForeignKey* Key(std::vector<std::unique_ptr<TBasicObject>>& Objects, const QString& Name)
{
    auto key = std::make_unique<TForeignKey>();
    key->KeyName = Name;
    Objects.push_back(std::move(key));
    return static_cast<TForeignKey*>(Objects.back().get());
}

} // namespace

// The names each side sorts and matches by; a side that is no key has no
// key name and no display name here, and sorts by its object's name when
// it has one of its own, else first.
TEST(ForeignKeyNamesTest, ReadsEachSidesNamesOnce)
{
    std::vector<std::unique_ptr<TBasicObject>> objects;
    auto table = std::make_unique<TBaseTable>();
    table->SetOwner(QStringLiteral("dbo"));
    table->SetName(QStringLiteral("Orders"));
    TBaseTable* orders = table.get();
    objects.push_back(std::move(table));
    auto permission = std::make_unique<TPermission>();
    permission->User = QStringLiteral("Clerk");
    TPermission* grant = permission.get();
    objects.push_back(std::move(permission));
    TForeignKey* remade = Key(objects, QStringLiteral("FK_Remade"));

    TBaseList items(QStringLiteral("Keys"));
    auto add = [&items](TBasicObject* Source, TBasicObject* Target, TDescription Drop, TDescription Create) {
        auto item = std::make_unique<TDependItem>(Source, nullptr, Target, nullptr, false);
        item->DropAction = Drop;
        item->CreateAction = Create;
        items.Add(std::move(item));
    };
    add(remade, remade, tdDropRefFK, tdCreateRefFK);
    add(orders, grant, tdDropPerm, tdNone);
    add(nullptr, nullptr, tdNone, tdNone);
    TForeignKeyNames names(items);

    using N = TForeignKeyNames;
    struct TCase {
        size_t Position;
        N::TName Which;
        QString Expected;
    };
    const std::vector<TCase> cases{
        // A key dropped and made again.
        {0, N::TargetSort, "FK_Remadezzz"},
        {0, N::SourceSort, "FK_Remade"},
        {0, N::TargetKey, "FK_Remade"},
        {0, N::SourceKey, "FK_Remade"},
        {0, N::TargetDisplay, "FK_Remade"},
        {0, N::SourceDisplay, "FK_Remade"},
        // No key on either side: a table, and a permission without a name
        // of its own.
        {1, N::TargetSort, ""},
        {1, N::SourceSort, "dbo.Orders"},
        {1, N::TargetKey, ""},
        {1, N::SourceKey, ""},
        {1, N::TargetDisplay, ""},
        {1, N::SourceDisplay, ""},
        // No objects at all.
        {2, N::TargetSort, ""},
        {2, N::SourceSort, ""},
    };
    ASSERT_EQ(names.Count(), 3u);
    for (const TCase& spec : cases) {
        EXPECT_EQ(names.Name(spec.Position, spec.Which).toString(), spec.Expected)
            << spec.Position << " " << spec.Which;
    }
}

// Sorting ignores case and keeps equal names in their order; the names
// then move with their positions, so that the next sort and every look-up
// by position read the entry's own names.
TEST(ForeignKeyNamesTest, OrderIgnoresCaseKeepsTiesAndNamesMoveWithTheirEntries)
{
    std::vector<std::unique_ptr<TBasicObject>> objects;
    TBaseList items(QStringLiteral("Keys"));
    const std::vector<QString> targets{"fk_b", "FK_A", "fk_a", "FK_C"};
    const std::vector<QString> sources{"s3", "s1", "S0", "s2"};
    for (size_t i = 0; i < targets.size(); ++i) {
        items.Add(std::make_unique<TDependItem>(Key(objects, sources[i]), nullptr, Key(objects, targets[i]), nullptr,
                                                false));
    }
    TForeignKeyNames names(items);
    const std::vector<size_t> byTarget = names.OrderBy(TForeignKeyNames::TargetSort);
    EXPECT_EQ(byTarget, (std::vector<size_t>{1, 2, 0, 3}));

    names.Reorder(byTarget);
    std::vector<QString> moved;
    for (size_t i = 0; i < names.Count(); ++i) {
        moved.push_back(names.Name(i, TForeignKeyNames::SourceKey).toString());
    }
    EXPECT_EQ(moved, (std::vector<QString>{"s1", "S0", "s3", "s2"}));
    EXPECT_EQ(names.OrderBy(TForeignKeyNames::SourceSort), (std::vector<size_t>{1, 0, 3, 2}));
}

// Names of ASCII alone are sorted by their lower-case forms, others by a
// compare without regard to case: both give the order of the latter, also
// where lower and upper case lie on either side of a punctuation mark.
struct TOrderCase {
    const char* Name;
    std::vector<QString> Targets;
};
class ForeignKeyNamesOrderTest : public ::testing::TestWithParam<TOrderCase> {};

TEST_P(ForeignKeyNamesOrderTest, SortsAsACompareWithoutRegardToCase)
{
    std::vector<std::unique_ptr<TBasicObject>> objects;
    TBaseList items(QStringLiteral("Keys"));
    for (const QString& target : GetParam().Targets) {
        items.Add(std::make_unique<TDependItem>(nullptr, nullptr, Key(objects, target), nullptr, false));
    }
    std::vector<size_t> expected(GetParam().Targets.size());
    std::iota(expected.begin(), expected.end(), size_t{0});
    std::stable_sort(expected.begin(), expected.end(), [&](size_t A, size_t B) {
        return GetParam().Targets[A].compare(GetParam().Targets[B], Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(TForeignKeyNames(items).OrderBy(TForeignKeyNames::TargetSort), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ForeignKeyNamesOrderTest,
    ::testing::Values(TOrderCase{"Ascii", {"K_", "KA", "ka", "K[", "k^", "K", "K_1", "kz", "K`", "k@"}},
                      // The sort compares the first eight characters apart
                      // from the rest: names that share them, that end
                      // within them or right after them, and empty names.
                      TOrderCase{"LongSharedStarts",
                                 {"FK_Orders_Customers", "fk_orders_customer", "FK_ORDERS", "fk_orders_CUSTOMERS",
                                  "FK_Order", "", "fk_order_", "FK_Orders_Customers2", "FK_Ord", "FK_ORDER",
                                  "fk_orders_customers_", "FK_Orders_Customers"}},
                      TOrderCase{"AsciiAndOthers",
                                 {"K_", "KA", "\u00c9tat", "\u00e9TAT", "ka", "K[", "k^", "K", "Kz", "k@"}}),
    [](const ::testing::TestParamInfo<TOrderCase>& Info) { return std::string(Info.param.Name); });

} // namespace foreign_key_names_test
