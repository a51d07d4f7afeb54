#include "script/foreign_key_names.h"

#include "model/base_list.h"
#include "model/base_table.h"
#include "model/foreign_key.h"
#include "model/permission.h"

#include <gtest/gtest.h>

#include <memory>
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

} // namespace foreign_key_names_test
