/*
 * Tests TConstraintObject::DisplayColumns, which joins key column names into script text. Each
 * case sets the object's bracket pair, fills its Columns list with TConstraintCol items, and then
 * asks for the text with or without brackets and sort order. Another test passes an outside list
 * in place of the object's own, and the last checks a new object's defaults and its column list's
 * setup.
 */
#include "model/constraint_object.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/constraint_col.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace constraint_object_test {

namespace {

// Dir defaults to ascending, so a case lists only the descending columns.
struct KeyColumn {
    QString Name;
    TSortDirection Dir = sdAsc;
};

// Left and Right default to square brackets, so only the quoting cases set their own pair.
struct DisplayCase {
    const char* Name;
    std::vector<KeyColumn> Columns;
    bool UseBrackets;
    bool IgnoreSort;
    QString Expected;
    QString Left = QStringLiteral("[");
    QString Right = QStringLiteral("]");
};

void PrintTo(const DisplayCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

// The list takes ownership of the new column through the moved unique_ptr.
void AddColumn(TBaseList& List, const KeyColumn& Column)
{
    auto item = std::make_unique<TConstraintCol>();
    item->SetColName(Column.Name);
    item->SortDir = Column.Dir;
    List.Add(std::move(item));
}

class DisplayColumnsTest : public ::testing::TestWithParam<DisplayCase> {};

} // namespace

TEST_P(DisplayColumnsTest, ListsTheKeyColumns)
{
    const DisplayCase& c = GetParam();
    TConstraintObject key;
    // Brackets are set on the object before any column is added, and DisplayColumns reads them
    // when it builds the text.
    key.LeftBracket = c.Left;
    key.RightBracket = c.Right;
    for (const KeyColumn& column : c.Columns) {
        AddColumn(*key.Columns(), column);
    }
    EXPECT_EQ(key.DisplayColumns(nullptr, c.UseBrackets, c.IgnoreSort), c.Expected);
}

// An embedded closing bracket is doubled, as with "a]b" giving "[a]]b]". Names that look like
// expressions stay bare, and empty names are dropped along with their separator.
INSTANTIATE_TEST_SUITE_P(
    Forms, DisplayColumnsTest,
    ::testing::Values(
        DisplayCase{"BracketsAndDescending", {{"A"}, {"B", sdDesc}}, true, false, "[A], [B] DESC"},
        DisplayCase{"IgnoringTheSortOrder", {{"A"}, {"B", sdDesc}}, true, true, "[A], [B]"},
        DisplayCase{"WithoutBrackets", {{"A"}, {"B", sdDesc}}, false, false, "A, B DESC"},
        DisplayCase{"ExpressionsStayBare", {{"UPPER(NAME)"}, {"ID"}}, true, false, "UPPER(NAME), [ID]"},
        DisplayCase{"UnnamedEntriesAreLeftOut", {{""}, {"A"}, {""}, {"B"}}, true, false, "[A], [B]"},
        DisplayCase{"ClosingBracketInANameIsDoubled", {{"a]b"}}, true, false, "[a]]b]"},
        DisplayCase{"DoubleQuotesOfAServerClass", {{"a\"b"}}, true, false, "\"a\"\"b\"", "\"", "\""},
        DisplayCase{"UnusualPairStillEscapes", {{"a>b"}}, true, false, "<a>>b>", "<", ">"},
        DisplayCase{"NoColumns", {}, true, false, ""}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The passed list replaces the object's own columns entirely, and its TBasicObject entry is
// skipped, so only "[X] DESC" remains.
TEST(ConstraintObject, DisplaysAGivenListAndSkipsOtherItems)
{
    TConstraintObject key;
    AddColumn(*key.Columns(), {"Own"});
    TBaseList other;
    AddColumn(other, {"X", sdDesc});
    other.Add(std::make_unique<TBasicObject>());
    EXPECT_EQ(key.DisplayColumns(&other, true, false), "[X] DESC");
}

TEST(ConstraintObject, StartsAsAnActiveUnnamedNonKey)
{
    const TConstraintObject key;
    EXPECT_FALSE(key.IsPK());
    EXPECT_FALSE(key.IsIdxUnique());
    EXPECT_TRUE(key.IsActive());
    EXPECT_TRUE(key.CompareName().isEmpty());
    // The column list is named, stores TConstraintCol items and owns them.
    EXPECT_EQ(key.Columns()->ListName, "Constraint Columns");
    EXPECT_EQ(key.Columns()->StoreClass()->Name(), "TConstraintCol");
    EXPECT_TRUE(key.Columns()->OwnsObjects());
}

}  // namespace constraint_object_test
