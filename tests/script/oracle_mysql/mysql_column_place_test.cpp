/*
 * Tests three helpers used when a MySQL table is compared. The first lists the column indexes to
 * move so the target's columns end in the source's order. The second finds the column an added
 * column should follow, and the third decides whether a foreign key's name is one the server would
 * give by itself. The move test also replays the moves through Moved, a model of placing each
 * column after its predecessor, and expects the replay to give the wanted order. The other two
 * tests build small in-memory tables and compare results directly.
 */
#include "script/oracle_mysql/mysql_column_place.h"
#include "script/oracle_mysql/mysql_key_naming.h"

#include "model/base_list.h"
#include "model/mysql/mysql_column.h"
#include "model/mysql/mysql_keys.h"
#include "model/mysql/mysql_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace mysql_column_place_test {
namespace {

// ---- moves into the source's order ----

struct TMoveCase {
    const char* Name;
    // The source's column order. Moves holds indexes into this list, in the order they are
    // applied.
    QStringList Wanted;
    // The target's column order before any additions or drops.
    QStringList Current;
    std::vector<int> Moves;

    friend void PrintTo(const TMoveCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

// Applies the moves as MySQL would, each column after its predecessor in
// Wanted (or first), to what the target holds after its additions.
QStringList Moved(const TMoveCase& Case)
{
    // Start from the target's order and append every wanted column it lacks, matched without
    // regard to letter case, as additions would land at the end.
    QStringList order = Case.Current;
    for (const QString& name : Case.Wanted) {
        if (!order.contains(name, Qt::CaseInsensitive)) {
            order.append(name);
        }
    }
    // Each move takes the column out and inserts it right after its predecessor in Wanted, or at
    // the front for index 0. In LastToSecond the order id,a,b,c with move 1 takes c out and
    // inserts it after id, giving id,c,a,b.
    for (const int index : Case.Moves) {
        const QString name = Case.Wanted.at(index);
        order.removeAt(order.indexOf(name));
        const int after = index == 0 ? -1 : order.indexOf(Case.Wanted.at(index - 1));
        order.insert(after + 1, name);
    }
    // Dropped columns the target still holds are filtered out, so only the wanted columns' order
    // is compared.
    QStringList kept;
    for (const QString& name : order) {
        if (Case.Wanted.contains(name)) {
            kept.append(name);
        }
    }
    return kept;
}

class MySqlColumnMovesTest : public ::testing::TestWithParam<TMoveCase> {};

TEST_P(MySqlColumnMovesTest, MovesTheFewestColumnsIntoTheSourcesOrder)
{
    const TMoveCase& test = GetParam();
    EXPECT_EQ(MySqlColumnMoves(test.Wanted, test.Current), test.Moves);
    // With no moves the replay is skipped. In InOrderWithDropsAndAdditions it would append x at
    // the end and give id,b,x, so the model only holds for orders reached through moves.
    if (!test.Moves.empty()) {
        EXPECT_EQ(Moved(test), test.Wanted);
    }
}

// Swapped moves a after b, ToTheFront moves c to position 0, and FirstToLast moves id after c.
// Matching ignores letter case, so ID,A against id,a needs no move.
INSTANTIATE_TEST_SUITE_P(
    Orders, MySqlColumnMovesTest,
    ::testing::Values(
        TMoveCase{"InOrder", {"id", "a", "b"}, {"id", "a", "b"}, {}},
        TMoveCase{"InOrderWithDropsAndAdditions", {"id", "x", "b"}, {"id", "gone", "b"}, {}},
        TMoveCase{"LastToSecond", {"id", "c", "a", "b"}, {"id", "a", "b", "c"}, {1}},
        TMoveCase{"FirstToLast", {"a", "b", "c", "id"}, {"id", "a", "b", "c"}, {3}},
        TMoveCase{"ToTheFront", {"c", "id", "a"}, {"id", "a", "c"}, {0}},
        TMoveCase{"LetterCaseIsNoMove", {"ID", "A"}, {"id", "a"}, {}},
        // An added column is moved too once anything moves: where the
        // target holds it is not known.
        TMoveCase{"AddedColumnFollows", {"id", "c", "x", "a", "b"}, {"id", "a", "b", "c"}, {1, 2}},
        TMoveCase{"Swapped", {"b", "a"}, {"a", "b"}, {1}}),
    [](const ::testing::TestParamInfo<TMoveCase>& Info) { return std::string(Info.param.Name); });

// ---- the predecessor of an added column ----

class MySqlColumnBeforeTest : public ::testing::Test {
protected:
    // Builds table t with columns id, a, b and c at positions 1 to 4, each with InTable pointing
    // back at the table.
    MySqlColumnBeforeTest()
    {
        Table.SetName(QStringLiteral("t"));
        for (const char* name : {"id", "a", "b", "c"}) {
            auto column = std::make_unique<TMySQLColumn>();
            column->SetColName(QString::fromLatin1(name));
            column->SetColPos(Table.Columns()->Count() + 1);
            column->InTable = &Table;
            Table.Columns()->Add(std::move(column));
        }
    }

    const TColumn& Column(int Index) const { return *Table.Columns()->ItemAs<TColumn>(Index); }

    TMySQLTable Table;
};

TEST_F(MySqlColumnBeforeTest, IsThePreviousColumnNotYetMissing)
{
    // The second argument lists missing columns, matched without regard to case. For c with B
    // missing, the answer skips b and gives a. For a with id missing, nothing is left before it
    // and the result is null, as for the first column.
    EXPECT_EQ(MySqlColumnBefore(Column(0), {}), nullptr);
    EXPECT_EQ(MySqlColumnBefore(Column(2), {}), &Column(1));
    EXPECT_EQ(MySqlColumnBefore(Column(3), {QStringLiteral("B")}), &Column(1));
    EXPECT_EQ(MySqlColumnBefore(Column(1), {QStringLiteral("id")}), nullptr);
}

// ---- keys the server names ----

struct TKeyNameCase {
    const char* Name;
    const char* Key;
    std::vector<const char*> TargetKeys;
    bool ServerNames;

    friend void PrintTo(const TKeyNameCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class MySqlServerWouldNameKeyTest : public ::testing::TestWithParam<TKeyNameCase> {};

// Source and target tables share the name Child. The tested key belongs to the source, and the
// target's keys are given by name only.
TEST_P(MySqlServerWouldNameKeyTest, OnlyTheNameTheServerWouldGive)
{
    TMySQLTable source;
    source.SetName(QStringLiteral("Child"));
    TMySQLTable target;
    target.SetName(QStringLiteral("Child"));
    TMySQLForeignKey key;
    key.KeyName = QString::fromLatin1(GetParam().Key);
    key.FKTable = &source;
    for (const char* name : GetParam().TargetKeys) {
        auto other = std::make_unique<TMySQLForeignKey>();
        other->KeyName = QString::fromLatin1(name);
        target.ForeignKeys()->Add(std::move(other));
    }
    EXPECT_EQ(MySqlServerWouldNameKey(key, &target), GetParam().ServerNames);
    // Every case also expects false when no target table is given.
    EXPECT_FALSE(MySqlServerWouldNameKey(key, nullptr));
}

// A name counts only in the form table name, in any letter case, then _ibfk_ and a number not
// below the highest such number the target holds. So 1 against Child_ibfk_1 and 3 against
// Child_ibfk_2 are accepted, 1 against Child_ibfk_2 is not, and the padded 01 is refused.
INSTANTIATE_TEST_SUITE_P(
    Names, MySqlServerWouldNameKeyTest,
    ::testing::Values(TKeyNameCase{"TheKeyItReplaces", "Child_ibfk_1", {"Child_ibfk_1"}, true},
                      TKeyNameCase{"AnyLetterCase", "child_ibfk_2", {"Child_ibfk_1"}, true},
                      TKeyNameCase{"NextAfterTheOthers", "Child_ibfk_3", {"Child_ibfk_2", "fk_own"}, true},
                      TKeyNameCase{"BelowAnother", "Child_ibfk_1", {"Child_ibfk_2"}, false},
                      TKeyNameCase{"OwnName", "fk_child", {}, false},
                      TKeyNameCase{"AnotherTablesForm", "Other_ibfk_1", {}, false},
                      TKeyNameCase{"NotANumber", "Child_ibfk_01", {}, false}),
    [](const ::testing::TestParamInfo<TKeyNameCase>& Info) { return std::string(Info.param.Name); });

} // namespace
} // namespace mysql_column_place_test
