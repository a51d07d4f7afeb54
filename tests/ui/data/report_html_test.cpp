/*
 * Tests the report HTML helpers: template filling, ids, links and cell text that cannot break out
 * of their attribute or element, the SQL line highlighter, and the naming and creation of report
 * files. The SQL cases run twice, once through SqlLineToHtml and once appended to a buffer that
 * already holds text, so both paths must give the same markup. Each highlighted line is also
 * checked for balanced tags with html_balance.
 */
#include "ui/data/report_html.h"

#include "html_balance.h"
#include "ui/data/report_file_names.h"
#include "ui/data/sql_html_highlighter.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace report_html_test {

namespace {

// Each replacement value holds placeholders of its own. A filler that rescanned its output would
// change them, and the tests expect them untouched.
const TReportValues ReportHtmlValues{{QStringLiteral("{%TITLE%}"), QStringLiteral("{%INFO%} and {%RESULTS%}")},
                                     {QStringLiteral("{%INFO%}"), QStringLiteral("info")}};

TEST(FillReportTemplate, ReplacesEveryOccurrenceAndNeverAReplacement)
{
    // Both {%TITLE%} occurrences are replaced. The {%INFO%} inside the replacement stays as it is,
    // while the template's own {%INFO%} becomes "info".
    EXPECT_EQ(FillReportTemplate(u"<h1>{%TITLE%}</h1>{%INFO%}{%TITLE%}", ReportHtmlValues, Qt::CaseSensitive),
              QStringLiteral("<h1>{%INFO%} and {%RESULTS%}</h1>info{%INFO%} and {%RESULTS%}"));
}

TEST(FillReportTemplate, CutsAtTheBodyOnlyWhereTheTemplateHasIt)
{
    // In the case-sensitive run the cut is at the template's {%RESULTS%}, not at the one the
    // title's value brings in, and the lower-case {%results%} is neither a cut point nor replaced.
    EXPECT_EQ(FillReportTemplate(u"a{%TITLE%}b{%RESULTS%}c{%results%}d", ReportHtmlValues, QStringLiteral("{%RESULTS%}"),
                                 Qt::CaseSensitive),
              (QStringList{QStringLiteral("a{%INFO%} and {%RESULTS%}b"), QStringLiteral("c{%results%}d")}));
    // In the case-insensitive run lower-case names match, so {%title%} is replaced and {%results%}
    // is where the page is cut, leaving "c" after it.
    EXPECT_EQ(FillReportTemplate(u"a{%title%}b{%results%}c", ReportHtmlValues, QStringLiteral("{%RESULTS%}"),
                                 Qt::CaseInsensitive),
              (QStringList{QStringLiteral("a{%INFO%} and {%RESULTS%}b"), QStringLiteral("c")}));
}

TEST(FillReportTemplate, KeepsUnknownPlaceholdersAndLoneBraces)
{
    // An unknown name, an opening {% with no close, and a name without its closing %} all pass
    // through unchanged.
    EXPECT_EQ(FillReportTemplate(u"{%OTHER%} {% {%INFO", ReportHtmlValues, Qt::CaseSensitive),
              QStringLiteral("{%OTHER%} {% {%INFO"));
}

TEST(ReportHtml, IdsAndHrefsCannotLeaveTheirAttribute)
{
    // Each character other than an ASCII letter, digit or underscore becomes one underscore, the
    // Cyrillic letter included, so Tab'le" gives Tab_le_.
    EXPECT_EQ(ReportElementId(u"Tab'le\" <x>1_ы"), QStringLiteral("Tab_le___x_1__"));
    // Only the file name is kept and its folder is dropped. Unsafe characters are percent-encoded
    // over UTF-8: the quote gives %22, the space %20 and the ampersand %26.
    EXPECT_EQ(ReportHref(QStringLiteral("/r/DCD_a\"b <c>&d_ы.html")),
              QStringLiteral("DCD_a%22b%20%3Cc%3E%26d_%D1%8B.html"));
    // An empty cell becomes a non-breaking space, so the table cell still has content.
    EXPECT_EQ(ReportCellText(u""), QStringLiteral("&nbsp;"));
}

struct TSqlHtmlCase {
    const char16_t* Line;
    const char16_t* Html;
    // The language defaults to SQL Server. The MySQL cases set it so that backquoted names are
    // read as identifiers.
    TLangType Language = TLangType::ltSQLSvr;
};

class SqlLineToHtmlTest : public ::testing::TestWithParam<TSqlHtmlCase> {};

TEST_P(SqlLineToHtmlTest, EncodesEveryTokenAndMarksItsKind)
{
    const QString html = SqlLineToHtml(GetParam().Line, GetParam().Language);
    EXPECT_EQ(html, QString::fromUtf16(GetParam().Html));
    // An empty string from CheckHtmlBalance means every opened tag is closed.
    EXPECT_EQ(html_balance::CheckHtmlBalance(html), QString());
}

// The report appends many lines to one buffer.
TEST_P(SqlLineToHtmlTest, AppendsTheSameAfterWhatTheBufferHolds)
{
    QString html = QStringLiteral("<pre>");
    AppendSqlLineHtml(html, QString::fromUtf16(GetParam().Line), GetParam().Language);
    EXPECT_EQ(html, QStringLiteral("<pre>") + QString::fromUtf16(GetParam().Html));
}

// Across the cases, a string that is never closed runs to the end of the line, and keywords match
// in any letter case. A run of keyword letters with no break between them is not a keyword, and
// non-ASCII letters pass through as plain text.
INSTANTIATE_TEST_SUITE_P(
    Lines, SqlLineToHtmlTest,
    ::testing::Values(
        TSqlHtmlCase{u"  select a from `t<1>`;",
                     u"  <span class=\"sql1-keyword\">select</span> a <span class=\"sql1-keyword\">from</span> "
                     u"<span class=\"sql1-identifier\">`t&lt;1&gt;`</span>;",
                     TLangType::ltMYSQL},
        TSqlHtmlCase{u"x = '<script>alert(1)</script>' -- a & b",
                     u"x = <span class=\"sql1-string\">&#39;&lt;script&gt;alert(1)&lt;/script&gt;&#39;</span> "
                     u"<span class=\"sql1-comment\">-- a &amp; b</span>"},
        TSqlHtmlCase{u"DEFAULT 12.5 \"q\"", u"<span class=\"sql1-keyword\">DEFAULT</span> "
                                           u"<span class=\"sql1-number\">12.5</span> "
                                           u"<span class=\"sql1-string\">&quot;q&quot;</span>"},
        TSqlHtmlCase{u"'unclosed <b>", u"<span class=\"sql1-string\">&#39;unclosed &lt;b&gt;</span>"},
        TSqlHtmlCase{u"  `c1` VarChar(50) not NULL,",
                     u"  <span class=\"sql1-identifier\">`c1`</span> <span class=\"sql1-keyword\">VarChar</span>("
                     u"<span class=\"sql1-number\">50</span>) <span class=\"sql1-keyword\">not</span> "
                     u"<span class=\"sql1-keyword\">NULL</span>,",
                     TLangType::ltMYSQL},
        TSqlHtmlCase{u"selectselectselect", u"selectselectselect"},
        TSqlHtmlCase{u"имя_таблицы", u"имя_таблицы"}));

TEST(SqlLineToHtml, KeepsTheTextAfterANul)
{
    // The NUL is added with QChar so the string really holds text after it. The result must keep
    // the escaped tail and drop the NUL.
    const QString line = QStringLiteral("a") + QChar(0) + QStringLiteral("<b>");
    const QString html = SqlLineToHtml(line);
    EXPECT_TRUE(html.endsWith(QStringLiteral("&lt;b&gt;"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QChar(0)));
}

TEST(ReportFileNames, PartsOfTheNameCannotNameAFolder)
{
    // Slashes and the .. step are taken out of each part while an inner dot stays, so no part can
    // add a folder to the path.
    EXPECT_EQ(ReportNameStem(QStringLiteral("DCD_"), QStringLiteral("P/q"), QStringLiteral("../x.a/b")),
              QStringLiteral("DCD_Pqx.ab"));
    // Empty parts give NotDefined after the prefix.
    EXPECT_EQ(ReportNameStem(QStringLiteral("SC"), QString(), QString()), QStringLiteral("SCNotDefined"));
}

TEST(ReportFileNames, CreatesOnlyNewFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.path() + u'/';
    quint32 next = 7;
    const auto numbers = [&next] { return next; };
    const QString first = CreateNewReportFile(path, QStringLiteral("SCp"), numbers);
    // The number is right-aligned in six places, so 7 gives five spaces followed by 7.
    EXPECT_EQ(first, path + QStringLiteral("SCp_     7.html"));
    // The same number again, then a free one.
    quint32 calls = 0;
    // The first call returns 7, which names the file just created, so the creator asks again and
    // gets 8, leaving calls at 2.
    const QString second = CreateNewReportFile(path, QStringLiteral("SCp"), [&calls] { return calls++ == 0 ? 7u : 8u; });
    EXPECT_EQ(second, path + QStringLiteral("SCp_     8.html"));
    EXPECT_EQ(calls, 2u);
    // A folder that does not exist makes creation throw instead of returning a name.
    EXPECT_THROW(CreateNewReportFile(path + QStringLiteral("missing/"), QStringLiteral("SCp"), numbers), std::exception);
}

} // namespace

} // namespace report_html_test
