/*
 * Checks that TMapParser rewrites a MySQL date_format call as a SQL Server CONVERT to varchar(25),
 * with the style number picked by the format string. Each case pairs the call with the exact text
 * expected. A format that no style writes keeps the CONVERT without a style and adds a block
 * comment naming the format. A call with no format gets style 112. A second test runs the same
 * rewrite inside a whole CREATE VIEW through CvtSrcToTgtDef.
 */
#include "sqltext/map_parser.h"

#include <gtest/gtest.h>

#include <ostream>

namespace date_format_test {

namespace {

struct DateFormatCase {
    QString Call;
    QString Expected;
};

// Prints only the call, so gtest names a failing case by its input and not by a dump of the
// struct's bytes.
void PrintTo(const DateFormatCase& Case, std::ostream* os)
{
    *os << Case.Call.toStdString();
}

class DateFormatTest : public ::testing::TestWithParam<DateFormatCase> {};

TEST_P(DateFormatTest, BecomesConvertWithTheMatchingStyle)
{
    TMapParser parser;
    // Both sides go through toStdString so that a mismatch prints two readable strings.
    EXPECT_EQ(parser.CvtForDefault(GetParam().Call, ctMySQL, ctSqlSvr).toStdString(),
              GetParam().Expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Styles, DateFormatTest, ::testing::Values(
    DateFormatCase{"date_format(d, '%d/%m/%Y')", "CONVERT(varchar(25),d, 103)"},
    DateFormatCase{"date_format(d, '%d.%m.%Y')", "CONVERT(varchar(25),d, 104)"},
    DateFormatCase{"date_format(d, \"%d.%m.%Y\")", "CONVERT(varchar(25),d, 104)"},
    DateFormatCase{"date_format(d, '%Y-%m-%d')", "CONVERT(varchar(25),d, 23)"},
    DateFormatCase{"date_format(d, '%m/%d/%Y')", "CONVERT(varchar(25),d, 101)"},
    DateFormatCase{"date_format(d, '%Y.%m.%d')", "CONVERT(varchar(25),d, 102)"},
    DateFormatCase{"date_format(d, '%e-%c-%y')", "CONVERT(varchar(25),d, 105)"},
    DateFormatCase{"date_format(d, '%D %b %Y')", "CONVERT(varchar(25),d, 106)"},
    DateFormatCase{"date_format(d, '%M %j,%Y')", "CONVERT(varchar(25),d, 107)"},
    DateFormatCase{"date_format(d, '%T')", "CONVERT(varchar(25),d, 108)"},
    DateFormatCase{"date_format(d, '%r')", "CONVERT(varchar(25),d, 108)"},
    DateFormatCase{"date_format(d, '%H:%i:%s')", "CONVERT(varchar(25),d, 108)"},
    DateFormatCase{"date_format(d, '%k:%i:%S')", "CONVERT(varchar(25),d, 108)"},
    DateFormatCase{"date_format(d, '%b %a %Y %l:%i%p')", "CONVERT(varchar(25),d, 0)"},
    DateFormatCase{"date_format(d, '%m-%U-%Y')", "CONVERT(varchar(25),d, 110)"},
    DateFormatCase{"date_format(d, '%Y/%m/%u')", "CONVERT(varchar(25),d, 111)"},
    DateFormatCase{"date_format(d, '%Y%m%V')", "CONVERT(varchar(25),d, 112)"},
    DateFormatCase{"date_format(d, '%v %M %Y %I:%i:%s:%f')", "CONVERT(varchar(25),d, 113)"},
    DateFormatCase{"date_format(d, '%h:%i:%s:%f')", "CONVERT(varchar(25),d, 114)"},
    DateFormatCase{"date_format(d, '%Y-%m-%d %H:%i:%s')", "CONVERT(varchar(25),d, 120)"},
    DateFormatCase{"date_format(d, '%Y-%m-%d %H:%i:%s.%f')", "CONVERT(varchar(25),d, 121)"},
    DateFormatCase{"date_format(d, '%Y-%m-%dT%H:%i:%s.%f')", "CONVERT(varchar(25),d, 126)"},
    // no format: the ISO style
    DateFormatCase{"date_format(d)", "CONVERT(varchar(25),d, 112)"},
    // no style writes this format: said in a comment rather than changed silently
    DateFormatCase{"date_format(d, '%Y-%m')",
                   "CONVERT(varchar(25),d) /* no CONVERT style for date_format '%Y-%m' */"},
    DateFormatCase{"date_format(d, '%W')", "CONVERT(varchar(25),d) /* no CONVERT style for date_format '%W' */"},
    DateFormatCase{"date_format(d, '*/%Y')",
                   "CONVERT(varchar(25),d) /* no CONVERT style for date_format '* /%Y' */"}));

TEST(DateFormat, ConvertsInsideADefinition)
{
    TMapParser parser;
    // The format has no blank after the comma and still maps to 104. The expected text also shows
    // CvtSrcToTgtDef breaking the view with CRLF after AS and before from.
    EXPECT_EQ(parser.CvtSrcToTgtDef(QStringLiteral("CREATE VIEW v AS select date_format(d,'%d.%m.%Y') from t"),
                                    ctMySQL, ctSqlSvr, nullptr, {})
                  .toStdString(),
              "CREATE VIEW v AS\r\nselect CONVERT(varchar(25),d, 104)\r\nfrom t");
}

} // namespace

}  // namespace date_format_test
