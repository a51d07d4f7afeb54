/*
 * Checks how the loader reads full-text stoplists and decides whether each list is based on the
 * system list. Each case answers the stoplist count, the list row and a count of missing
 * stopwords. It then answers either the dropped and added words or all words, whichever statements
 * the loader is expected to run for that kind of list. WordsOf checks that every stopword carries
 * the list's ID, language 1033 and the expected Dropped flag.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/sql2005_load_support.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_storage.h"

#include <gtest/gtest.h>

#include <vector>

namespace sql2005_load_stoplists_test {

namespace {

const char* const StoplistGoldens = "stoplist_queries.golden";

// A one-column, one-row answer; for example, CountOf(3) yields a single count row of "3".
QString CountOf(int Count)
{
    return QStringLiteral("column: \"count\" int 10 0\nrow: \"%1\"\n").arg(Count);
}

QString WordRows(const std::vector<const char*>& Words)
{
    // Every word gets language 1033 so that WordsOf can check it; an empty vector gives the
    // columns with no rows.
    QString Body = QStringLiteral("column: \"stopword\" QString 64 0\ncolumn: \"language_id\" int 10 0\n");
    for (const char* Word : Words)
        Body += QStringLiteral("row: \"%1\" \"1033\"\n").arg(QString::fromUtf8(Word));
    return Body;
}

QStringList WordsOf(const TBaseList& List, bool Dropped)
{
    QStringList Result;
    for (int Index = 0; Index < List.Count(); ++Index) {
        const auto& Word = dynamic_cast<const TSQLStopword&>(*List.Items(Index));
        // Added words must be kept with Dropped false and deleted ones with Dropped true, so a
        // word in the wrong list shows up here.
        EXPECT_EQ(Word.Dropped, Dropped) << Word.Word.toStdString();
        EXPECT_EQ(Word.ID(), 5);
        EXPECT_EQ(Word.LanguageID, 1033);
        Result << Word.Word;
    }
    return Result;
}

// Missing is the answer to the missing-stopword count, which decides which of the two answer sets
// the test registers.
struct StoplistCase {
    const char* Title;
    int Missing;
    std::vector<const char*> Dropped;   // answered when system-based
    std::vector<const char*> Added;     // the added words, or all words
    bool UseSystemList;
};

// Lets gtest name each instance by its title rather than by a byte dump of the struct.
void PrintTo(const StoplistCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class StoplistTest : public ModernLoadTest, public ::testing::WithParamInterface<StoplistCase> {};

TEST_P(StoplistTest, KeepsHowTheListDiffersFromTheSystemList)
{
    const StoplistCase& Case = GetParam();
    UseVersion(QStringLiteral("sv10"));
    Answer(StoplistGoldens, QStringLiteral("stoplist count"), CountOf(1));
    Answer(StoplistGoldens, QStringLiteral("stoplists"),
           QStringLiteral("column: \"stoplist_id\" int 10 0\ncolumn: \"name\" QString 128 0\n"
                          "column: \"owner\" QString 128 0\ncolumn: \"modify_date\" QDateTime 23 3\n"
                          "row: \"5\" \"Words\" \"dbo\" NULL\n"));
    Answer(StoplistGoldens, QStringLiteral("missing stopwords 5"), CountOf(Case.Missing));
    // Only the golden statements the loader is expected to run are answered; an unexpected
    // statement would find no answer and fail.
    if (Case.UseSystemList) {
        Answer(StoplistGoldens, QStringLiteral("dropped stopwords 5"), WordRows(Case.Dropped));
        Answer(StoplistGoldens, QStringLiteral("added stopwords 5"), WordRows(Case.Added));
    } else {
        Answer(StoplistGoldens, QStringLiteral("all stopwords 5"), WordRows(Case.Added));
    }
    ASSERT_TRUE(Loader.LoadStoplists()) << AlertTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(AlertTexts(), QStringList());
    auto& Lists = *dynamic_cast<TSQLSvrSchema&>(*Schema).Stoplists();
    ASSERT_EQ(Lists.Count(), 1);
    const auto& List = dynamic_cast<const TSQLStoplist&>(*Lists.Items(0));
    EXPECT_EQ(List.ID(), 5);
    EXPECT_EQ(List.Name(), QStringLiteral("Words"));
    EXPECT_EQ(List.Principal(), QStringLiteral("dbo"));
    EXPECT_EQ(List.UseSystemList, Case.UseSystemList);
    QStringList Added;
    for (const char* Word : Case.Added)
        Added << QString::fromUtf8(Word);
    QStringList Dropped;
    // Dropped words are expected only for system-based lists; for a list created empty,
    // DeletedStopwords must stay empty.
    if (Case.UseSystemList)
        for (const char* Word : Case.Dropped)
            Dropped << QString::fromUtf8(Word);
    EXPECT_EQ(WordsOf(*List.AddedStopwords(), false), Added);
    EXPECT_EQ(WordsOf(*List.DeletedStopwords(), true), Dropped);
}

// The 6999 and 7000 cases mark the boundary between the two kinds: 6999 missing words still counts
// as system-based, 7000 as created empty.
INSTANTIATE_TEST_SUITE_P(
    Lists, StoplistTest,
    ::testing::Values(StoplistCase{"unchanged system-based", 0, {}, {}, true},
                      StoplistCase{"one word dropped, one added", 1, {"about"}, {"sqlqrx"}, true},
                      StoplistCase{"created empty with words", 7500, {}, {"alpha", "beta"}, false},
                      StoplistCase{"6999 missing is system-based", 6999, {"a"}, {}, true},
                      StoplistCase{"7000 missing is created empty", 7000, {}, {"alpha"}, false}));

TEST_F(ModernLoadTest, StoplistWordStatementFailureFailsTheStep)
{
    UseVersion(QStringLiteral("sv10"));
    Answer(StoplistGoldens, QStringLiteral("stoplist count"), CountOf(1));
    Answer(StoplistGoldens, QStringLiteral("stoplists"),
           QStringLiteral("column: \"stoplist_id\" int 10 0\ncolumn: \"name\" QString 128 0\n"
                          "column: \"owner\" QString 128 0\ncolumn: \"modify_date\" QDateTime 23 3\n"
                          "row: \"5\" \"Words\" \"dbo\" NULL\n"));
    // The missing-stopword count fails after the list row has been read, which puts one alert
    // under Stop Lists.
    Fail(StoplistGoldens, QStringLiteral("missing stopwords 5"), QStringLiteral("denied"));
    EXPECT_FALSE(Loader.LoadStoplists());
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    EXPECT_EQ(Alert(0)->ObjectName, QStringLiteral("Stop Lists"));
    // A stoplist whose words could not be read is not kept.
    EXPECT_EQ(dynamic_cast<TSQLSvrSchema&>(*Schema).Stoplists()->Count(), 0);
}

} // namespace

}  // namespace sql2005_load_stoplists_test
