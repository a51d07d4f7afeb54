/*
 * Checks that the data export options turn a chosen index into delimiter and qualifier text, and
 * that their option lists line up with those indices. A shared suite also runs the common defaults
 * check on this class.
 */
#include "project/options/data_export_options.h"

#include "core/qstring_printer.h"
#include "project/options/option_test_support.h"

#include <gtest/gtest.h>

#include <ostream>

namespace data_export_options_test {

namespace {

// Runs the shared defaults suite from the test support header against this class.
INSTANTIATE_TEST_SUITE_P(DataExportOptions, OptionDefaultsTest, ::testing::Values(
    TOptionDefaultsCase{"TBaseDataExportOptions"}),
    OptionDefaultsCaseName);

// The text each index of the three delimiter options writes; "" past the
// end of a list.
struct TDelimiterCase {
    int Index;
    QString Row;
    QString Column;
    QString Qualifier;
};

void PrintTo(const TDelimiterCase& Case, std::ostream* os)
{
    *os << "index " << Case.Index;
}

class DelimiterValueTest : public ::testing::TestWithParam<TDelimiterCase> {};

TEST_P(DelimiterValueTest, WritesTheChosenText)
{
    // One index is set on all three options, so a single case checks one row of the three tables
    // at once.
    TBaseDataExportOptions options;
    options.RowDelimiter = GetParam().Index;
    options.ColumnDelimiter = GetParam().Index;
    options.TextQualifier = GetParam().Index;
    EXPECT_EQ(options.GetRowDelimiterValue(), GetParam().Row);
    EXPECT_EQ(options.GetColumnDelimiterValue(), GetParam().Column);
    EXPECT_EQ(options.GetTextQualifierValue(), GetParam().Qualifier);
}

// Row and column lists hold seven entries each, in different orders: index 0 is "\r\n" for rows
// but "," for columns. The qualifier has three, with index 0 writing "". Index -1 and index 7 fall
// outside the lists and write "".
INSTANTIATE_TEST_SUITE_P(DataExportOptions, DelimiterValueTest, ::testing::Values(
    TDelimiterCase{-1, "", "", ""},
    TDelimiterCase{0, "\r\n", ",", ""},
    TDelimiterCase{1, "\r", ";", "\""},
    TDelimiterCase{2, "\n", "\t", "'"},
    TDelimiterCase{3, ";", "|", ""},
    TDelimiterCase{4, ",", "\r\n", ""},
    TDelimiterCase{5, "\t", "\r", ""},
    TDelimiterCase{6, "|", "\n", ""},
    TDelimiterCase{7, "", "", ""}));

// Entry i of a list names value i of its option.
TEST(DataExportOptions, ListsTheValuesOfItsChoices)
{
    TBaseDataExportOptions options;
    EXPECT_EQ(options.GetOptionsList("RowDelimiter"), "{CR}/{LF},{CR},{LF},SemiColon,Comma,Tab,Vertical Bar (|)");
    EXPECT_EQ(options.GetOptionsList("ColumnDelimiter"), "Comma,SemiColon,Tab,Vertical Bar (|),{CR}/{LF},{CR},{LF}");
    EXPECT_EQ(options.GetOptionsList("OutputFormat"), "Unicode,ANSI,UTF-8,UTF-7,Big Endian Unicode");
    // Entries after the first keep the blank after the comma, so entry 1 is " Double Quote(\")".
    EXPECT_EQ(options.GetOptionsValueByName(1, "TextQualifier"), " Double Quote(\")");
    EXPECT_EQ(options.GetOptionsValueByName(2, "TextQualifier"), " Single Quote (')");
    EXPECT_EQ(options.GetOptionsValueByName(5, "RowDelimiter"), "Tab");
    // NullAs has no choice list.
    EXPECT_TRUE(options.GetOptionsList("NullAs").isEmpty());
}

} // namespace

}  // namespace data_export_options_test
