/*
 * Tests the two directions between default texts. CvtDefaultTo2005 brackets every bare number, and
 * in a chain it also brackets each partial result, so '(1+2+3)' becomes '(((1)+(2))+(3))'.
 * CvtDefaultTo2000 undoes this. Round-trip cases must convert exactly both ways. Digits inside
 * names, quoted names, strings and hex literals are left alone.
 */
#include "sqltext/default_forms.h"

#include <gtest/gtest.h>

#include <ostream>

namespace default_forms_test {

namespace {

struct FormCase {
    QString Form2000;
    QString Form2005;
};

void PrintTo(const FormCase& Case, std::ostream* os)
{
    *os << '"' << Case.Form2000.toStdString() << "\" / \"" << Case.Form2005.toStdString() << '"';
}

class DefaultFormsTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(DefaultFormsTest, ConvertsBetweenTheTwoForms)
{
    // The round trip uses false for all three To2005 flags and true for To2000. The flag test
    // below shows what other values do.
    EXPECT_EQ(CvtDefaultTo2005(GetParam().Form2000, false, false, false).toStdString(),
              GetParam().Form2005.toStdString());
    EXPECT_EQ(CvtDefaultTo2000(GetParam().Form2005, true).toStdString(), GetParam().Form2000.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Texts, DefaultFormsTest, ::testing::Values(
    FormCase{"(0)", "((0))"},
    FormCase{"(-1)", "((-1))"},
    FormCase{"(1.5)", "((1.5))"},
    FormCase{"(1+2)", "((1)+(2))"},
    FormCase{"(1*2)", "((1)*(2))"},
    FormCase{"(getdate())", "(getdate())"},
    FormCase{"(dateadd(day,1,getdate()))", "(dateadd(day,(1),getdate()))"},
    FormCase{"('a b')", "('a b')"},
    FormCase{"('it''s 1')", "('it''s 1')"},
    FormCase{"(N'x2')", "(N'x2')"},
    FormCase{"([a]-1)", "([a]-(1))"},
    // digits inside names are no numbers
    FormCase{"([col1])", "([col1])"},
    FormCase{"(dbo.fn2())", "(dbo.fn2())"},
    FormCase{"([my col 2]>0)", "([my col 2]>(0))"},
    FormCase{"(\"c3\"=1)", "(\"c3\"=(1))"},
    FormCase{"(0x1F)", "(0x1F)"}));

struct OneWayCase {
    QString Text;
    QString Expected;
};

void PrintTo(const OneWayCase& Case, std::ostream* os)
{
    *os << '"' << Case.Text.toStdString() << '"';
}

class DefaultTo2005Test : public ::testing::TestWithParam<OneWayCase> {};

TEST_P(DefaultTo2005Test, GivesThe2005Form)
{
    EXPECT_EQ(CvtDefaultTo2005(GetParam().Text, false, false, false).toStdString(),
              GetParam().Expected.toStdString());
}

// Blanks around operators are dropped but kept between words. '(1+)' keeps the number before a
// trailing operator, '1e5' counts as one number, and '(-a)' has no number to bracket.
INSTANTIATE_TEST_SUITE_P(Texts, DefaultTo2005Test, ::testing::Values(
    OneWayCase{"(1 + 2)", "((1)+(2))"},
    OneWayCase{"(1+2+3)", "(((1)+(2))+(3))"},
    OneWayCase{"(1 + 2 - 3 + 4)", "((((1)+(2))-(3))+(4))"},
    OneWayCase{"(getdate() + 1)", "(getdate()+(1))"},
    // blanks between words stay, so keywords are not run together
    OneWayCase{"([a] > 0 AND [b] < 5)", "([a]>(0) AND [b]<(5))"},
    OneWayCase{"(case when [a]=1 then 2 end)", "(case when [a]=(1) then (2) end)"},
    // a number that an operator follows to the end is not lost
    OneWayCase{"(1+)", "((1)+)"},
    OneWayCase{"(-a)", "(-a)"},
    OneWayCase{"(1e5)", "((1e5))"},
    OneWayCase{"", ""}));

// CvtDefaultTo2005's first flag leaves '(0)' as it is, and its second wraps an unbracketed '0' in
// both pairs. CvtDefaultTo2000 with false returns its input, and an empty text stays empty.
TEST(DefaultForms, FlagsThatLeaveTheTextAlone)
{
    EXPECT_EQ(CvtDefaultTo2005(QStringLiteral("(0)"), true, false, false), "(0)");
    EXPECT_EQ(CvtDefaultTo2005(QStringLiteral("0"), false, true, false), "((0))");
    EXPECT_EQ(CvtDefaultTo2000(QStringLiteral("((0))"), false), "((0))");
    EXPECT_EQ(CvtDefaultTo2000(QString(), true), "");
}

} // namespace

}  // namespace default_forms_test
