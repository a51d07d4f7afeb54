/*
 * Tests CheckTsql from both sides. A table of broken scripts each expects one named problem text
 * among those reported. A script quoting a sentinel in every way must pass and split into three
 * batches. An empty script gives nothing. Last, every golden script in the build's golden folder
 * must pass WellFormedTsql.
 */
#include "tsql_check.h"

#include "core/qstring_printer.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace tsql_check_test {

namespace {

struct BrokenCase {
    const char* Name;
    QString Script;
    QString Sentinel;
    // Matched whole against one entry of Problems, so the wording must be exactly what
    // tsql_check.cpp produces.
    QString Problem;
};

class TsqlCheckBrokenTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(TsqlCheckBrokenTest, ReportsTheFault)
{
    const TTsqlCheck check = CheckTsql(GetParam().Script, GetParam().Sentinel);
    EXPECT_TRUE(check.Problems.contains(GetParam().Problem)) << check.Problems.join(u"; ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TsqlCheckBrokenTest,
    ::testing::Values(
        BrokenCase{"OpenLiteral", "PRINT N'O'Brien'\r\nGO\r\n", {}, "open literal"},
        BrokenCase{"OpenPlainLiteral", "SELECT 'abc\r\n", {}, "open literal"},
        BrokenCase{"OpenIdentifier", "DROP VIEW [dbo].[ab\r\n", {}, "open identifier"},
        BrokenCase{"IdentifierBreakout", "DROP VIEW [dbo].[a]b]\r\nGO\r\n", {}, "identifier breakout"},
        BrokenCase{"OpenComment", "/* note\r\nSELECT 1\r\n", {}, "open comment"},
        BrokenCase{"CommentBreakout", "/* Dropping x*/y */\r\nGO\r\n", {}, "comment breakout"},
        BrokenCase{"GoRowInLiteral", "PRINT N'a\r\nGO\r\nb'\r\nGO\r\n", {}, "GO row inside a literal"},
        BrokenCase{"GoRowInIdentifier", "DROP VIEW [a\r\ngo 2\r\nb]\r\nGO\r\n", {}, "GO row inside a identifier"},
        BrokenCase{"GoRowSplitsTheBatch", "PRINT N'a\r\nGO\r\nb'\r\n", {}, "batch 1: open literal"},
        BrokenCase{"SentinelInPlainText", "DROP VIEW dbo.xSENT\r\nGO\r\n", "SENT", "sentinel outside quoting at 15"},
        BrokenCase{"SentinelAfterBrokenQuote", "PRINT N'O'BrienSENT'\r\n", "SENT", "sentinel outside quoting at 15"},
        BrokenCase{"LoneLineFeed", "SELECT 1\nGO\r\n", {}, "line end other than CR LF at 8"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(TsqlCheckTest, PassesQuotedNamesAndSplitsAtGoRows)
{
    // The sentinel stands inside a literal with a doubled quote, an identifier with a doubled ']',
    // a nested block comment and a line comment. "go 2", in lower case with a count, must count as
    // a GO row.
    const QString script = QStringLiteral("PRINT N'Dropping View dbo.O''BrienSENT'\r\n"
                                          "GO\r\n"
                                          "IF EXISTS ( SELECT 1 FROM sys.objects WHERE object_id = "
                                          "OBJECT_ID(N'[dbo].[a]]bSENT]') )\r\n"
                                          "DROP VIEW [dbo].[a]]bSENT]\r\n"
                                          "go 2\r\n"
                                          "/* x*SENT nested /* inner */ still */ -- a--bSENT\r\n"
                                          "GO\r\n");
    const TTsqlCheck check = CheckTsql(script, QStringLiteral("SENT"));
    EXPECT_TRUE(check.Problems.isEmpty()) << check.Problems.join(u"; ").toStdString();
    ASSERT_EQ(check.Batches.size(), 3);
    EXPECT_EQ(check.Batches[0], QStringLiteral("PRINT N'Dropping View dbo.O''BrienSENT'\r\n"));
    EXPECT_TRUE(check.Batches[1].startsWith(u"IF EXISTS"));
    EXPECT_TRUE(check.Batches[2].startsWith(u"/* x*SENT"));
}

TEST(TsqlCheckTest, AnEmptyScriptHasNoBatches)
{
    const TTsqlCheck check = CheckTsql(QString());
    EXPECT_TRUE(check.Problems.isEmpty());
    EXPECT_TRUE(check.Batches.isEmpty());
}

} // namespace

namespace {

TEST(TsqlCheckTest, EveryGoldenScriptIsWellFormed)
{
    // The folder comes from a macro set by the build. The list must not be empty, so a wrong
    // folder fails instead of passing with nothing checked.
    const QDir folder(QStringLiteral(SQLQRX_SCRIPT_GOLDEN_DIR));
    const QStringList goldens = folder.entryList({QStringLiteral("*.sql")}, QDir::Files);
    ASSERT_FALSE(goldens.isEmpty());
    for (const QString& name : goldens) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_TRUE(WellFormedTsql(QString::fromUtf8(file.readAll()))) << name.toStdString();
    }
}

} // namespace

}  // namespace tsql_check_test
