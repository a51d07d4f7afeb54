/*
 * Tests TDC_Result, the per-pair comparison result. The cases cover how it shows the target name,
 * how selecting a row category sets its total and state, the defaults of a new result, the index
 * file name it derives, and the order and kinds of the properties it publishes to the class
 * registry. The category tests are parameterized by member pointers and lambdas, so one test body
 * checks the Different, InTarget and InSource fields in turn.
 */
#include "project/dc_result.h"

#include "core/class_registry.h"
#include "core/qstring_printer.h"
#include "core/string_list.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace dc_result_test {

// One DisplayTargetTest row: the owner and name set on a result, and the text DisplayTarget must
// return for them.
struct DisplayTargetCase {
    QString Owner;
    QString Name;
    QString Display;
};

// gtest calls this to name a failing parameter; printing only the expected display keeps that name
// short.
void PrintTo(const DisplayTargetCase& Case, std::ostream* os)
{
    PrintTo(Case.Display, os);
}

class DisplayTargetTest : public ::testing::TestWithParam<DisplayTargetCase> {};

// The cases show that an empty owner drops the dot ("T"), while an empty name still keeps it
// ("HR.").
TEST_P(DisplayTargetTest, PutsTheOwnerBeforeTheName)
{
    TDC_Result result;
    result.TgtOwner = GetParam().Owner;
    result.TgtName = GetParam().Name;
    EXPECT_EQ(result.DisplayTarget(), GetParam().Display);
}

INSTANTIATE_TEST_SUITE_P(Targets, DisplayTargetTest, ::testing::Values(
    DisplayTargetCase{"dbo", "T", "dbo.T"},
    DisplayTargetCase{"", "T", "T"},
    DisplayTargetCase{"HR", "", "HR."}));

// One row category: its selection flag, setter, row count, selected total
// and state.
struct CategoryCase {
    const char* Name;
    // Calls the category's setter, such as SetDiffSel, so the test goes through the same path the
    // UI would use.
    std::function<void(TDC_Result&, bool)> Select;
    std::function<bool(const TDC_Result&)> Flag;
    // Member pointers let one body read and write the category's own fields through result.*c.Rows
    // on any TDC_Result.
    qint64 TDC_Result::*Rows;
    qint64 TDC_Result::*SelTotal;
    int TDC_Result::*SelState;
    // Passed to HadManual and ClearHadManual; the values used in the cases below follow the
    // comment on this line.
    int Kind;   // 1 only in the source, 2 only in the target, 3 different
};

void PrintTo(const CategoryCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class SelectCategoryTest : public ::testing::TestWithParam<CategoryCase> {};

// 5,000,000,000 is above the 32-bit limit of 2,147,483,647, so getting it back whole shows the
// count and the selected total are 64-bit. Selecting all or none from a fresh result must not set
// the manual mark.
TEST_P(SelectCategoryTest, SelectsAllOrNoneOfSixtyFourBitCounts)
{
    const CategoryCase& c = GetParam();
    TDC_Result result;
    result.*c.Rows = 5'000'000'000LL;
    c.Select(result, true);
    EXPECT_TRUE(c.Flag(result));
    EXPECT_EQ(result.*c.SelTotal, 5'000'000'000LL);
    EXPECT_EQ(result.*c.SelState, TDC_Result::AllSelected);
    EXPECT_FALSE(result.HadManual(c.Kind));

    c.Select(result, false);
    EXPECT_FALSE(c.Flag(result));
    EXPECT_EQ(result.*c.SelTotal, 0);
    EXPECT_EQ(result.*c.SelState, TDC_Result::NoneSelected);
    EXPECT_FALSE(result.HadManual(c.Kind));
}

TEST_P(SelectCategoryTest, ReplacingAPartialSelectionMarksItManual)
{
    const CategoryCase& c = GetParam();
    TDC_Result result;
    // Starts with 3 of 10 rows chosen one by one (SomeSelected), which the select-all then
    // replaces.
    result.*c.Rows = 10;
    result.*c.SelTotal = 3;
    result.*c.SelState = TDC_Result::SomeSelected;
    c.Select(result, true);
    EXPECT_TRUE(result.HadManual(c.Kind));
    EXPECT_EQ(result.*c.SelTotal, 10);
    // Only that kind's single choices are stale.
    for (int kind = 1; kind <= 3; ++kind) {
        EXPECT_EQ(result.HadManual(kind), kind == c.Kind) << kind;
    }
    // Clearing the mark is left to the caller; it does not reset by itself after it has been read.
    result.ClearHadManual(c.Kind);
    EXPECT_FALSE(result.HadManual(c.Kind));
}

INSTANTIATE_TEST_SUITE_P(Categories, SelectCategoryTest, ::testing::Values(
    CategoryCase{"Different", [](TDC_Result& r, bool v) { r.SetDiffSel(v); },
                 [](const TDC_Result& r) { return r.DiffSel(); }, &TDC_Result::Different,
                 &TDC_Result::DiffSelTotal, &TDC_Result::DiffSelState, 3},
    CategoryCase{"InTarget", [](TDC_Result& r, bool v) { r.SetInTargetSel(v); },
                 [](const TDC_Result& r) { return r.InTargetSel(); }, &TDC_Result::InTarget,
                 &TDC_Result::InTgtTotal, &TDC_Result::InTgtSelState, 2},
    CategoryCase{"InSource", [](TDC_Result& r, bool v) { r.SetInSourceSel(v); },
                 [](const TDC_Result& r) { return r.InSourceSel(); }, &TDC_Result::InSource,
                 &TDC_Result::InSrcTotal, &TDC_Result::InSrcSelState, 1}));

// A new result has zero counts, no selection flags, not Completed, default script options and an
// empty, non-null ConvertError list.
TEST(DC_Result, StartsEmptyAndNamesItsIndexFile)
{
    TDC_Result result;
    EXPECT_EQ(result.Identical + result.Different + result.InSource + result.InTarget + result.Errors, 0);
    EXPECT_FALSE(result.DiffSel() || result.InSourceSel() || result.InTargetSel() || result.Completed);
    EXPECT_EQ(result.Options, TDC_ScriptOptions());
    ASSERT_NE(result.ConvertError(), nullptr);
    EXPECT_EQ(result.ConvertError()->Count(), 0);

    // The folder name has a dot, so these two paths show that only the file's own extension is
    // swapped or added: ".dat" becomes ".zex", and a name with no extension gets ".zex" appended.
    result.Filename = QStringLiteral("/tmp/dc.v2/Pair_12.dat");
    EXPECT_EQ(result.IndexFilename(), QStringLiteral("/tmp/dc.v2/Pair_12.zex"));
    result.Filename = QStringLiteral("/tmp/dc.v2/Pair_12");
    EXPECT_EQ(result.IndexFilename(), QStringLiteral("/tmp/dc.v2/Pair_12.zex"));
}

// The registry gives the properties in declaration order, so the exact list fixes the order in
// which a stored result is written and read.
TEST(DC_Result, PublishesItsFieldsInFileOrderWithSixtyFourBitCounts)
{
    const TClassInfo* info = TClassRegistry::Find(u"TDC_Result");
    ASSERT_NE(info, nullptr);
    QStringList names;
    for (const TPropInfo& prop : info->Properties()) {
        names << prop.Name();
    }
    EXPECT_EQ(names, QStringList({"ObjectType", "SrcName", "SrcOwner", "TgtName", "TgtOwner", "Identical", "InSource",
                                  "InSourceSel", "InSrcTotal", "InSrcSelState", "Different", "DiffSel", "DiffSelTotal",
                                  "DiffSelState", "InTarget", "InTargetSel", "InTgtTotal", "InTgtSelState", "Options",
                                  "Errors", "Completed", "Filename", "MappedTableIndex"}));
    EXPECT_EQ(info->FindProperty(u"Different")->Kind(), TPropKind::Int64);
    EXPECT_EQ(info->FindProperty(u"Options")->Kind(), TPropKind::Set);

    // A reader restoring the selection goes through the setter.
    TDC_Result result;
    // InSource set to 7 before the flag is restored; an InSrcTotal of 7 afterwards proves SetOrd
    // ran the setter rather than only storing the flag.
    result.InSource = 7;
    ASSERT_TRUE(info->FindProperty(u"InSourceSel")->SetOrd(&result, 1));
    EXPECT_EQ(result.InSrcTotal, 7);
}

}  // namespace dc_result_test
