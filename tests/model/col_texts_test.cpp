#include "model/col_texts.h"

#include "core/qstring_printer.h"

#include <QByteArray>
#include <QStringList>
#include <QUtf8StringView>

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

namespace col_texts_test {
namespace {

struct CellsCase {
    const char* Title;
    QStringList Cells;
};

void PrintTo(const CellsCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

QStringList TextsOf(const TColTexts& Texts)
{
    QStringList Read;
    for (const TColData& Cell : Texts)
        Read.append(Cell.Text);
    return Read;
}

class ColTextsTest : public ::testing::TestWithParam<CellsCase> {};

TEST_P(ColTextsTest, EveryWayOfFillingReadsBackTheSameCells)
{
    const QStringList& Cells = GetParam().Cells;
    const std::vector<QString> Given(Cells.begin(), Cells.end());
    TColTexts Assigned;
    Assigned.Assign(Given);
    // Appended one by one the block grows several times on the way.
    TColTexts Appended;
    for (const QString& Cell : Cells)
        Appended.push_back(TColData{Cell});
    // As a server sends them: UTF-8 bytes, into room reserved for as many
    // characters as there are bytes, then given back.
    TColTexts FromUtf8;
    std::vector<QByteArray> Utf8;
    qsizetype Bytes = 0;
    for (const QString& Cell : Cells)
        Bytes += Utf8.emplace_back(Cell.toUtf8()).size();
    FromUtf8.Reserve(Utf8.size(), Bytes);
    for (const QByteArray& Cell : Utf8)
        FromUtf8.Append(QUtf8StringView(Cell));
    FromUtf8.Squeeze();
    for (const TColTexts* Texts : {&Assigned, &Appended, &FromUtf8}) {
        ASSERT_EQ(Texts->size(), size_t(Cells.size()));
        EXPECT_EQ(Texts->empty(), Cells.isEmpty());
        for (qsizetype Index = 0; Index < Cells.size(); ++Index) {
            EXPECT_EQ((*Texts)[size_t(Index)].Text, Cells[Index]) << "cell " << Index;
            EXPECT_EQ(Texts->View(size_t(Index)).toString(), Cells[Index]) << "cell " << Index;
        }
        EXPECT_EQ(TextsOf(*Texts), Cells);
    }
    if (!Cells.isEmpty()) {
        EXPECT_EQ(Assigned.front().Text, Cells.front());
        EXPECT_EQ(Assigned.back().Text, Cells.back());
    }
}

TEST_P(ColTextsTest, CopiesAndMovesKeepTheCells)
{
    const QStringList& Cells = GetParam().Cells;
    TColTexts Original;
    Original.Assign(std::vector<QString>(Cells.begin(), Cells.end()));
    TColTexts Copied(Original);
    TColTexts Assigned = {TColData{QStringLiteral("replaced")}};
    Assigned = Original;
    TColTexts Moved(std::move(Copied));
    EXPECT_TRUE(Copied.empty());  // NOLINT(bugprone-use-after-move): a moved-from row is empty
    EXPECT_EQ(TextsOf(Assigned), Cells);
    EXPECT_EQ(TextsOf(Moved), Cells);
    EXPECT_EQ(TextsOf(Original), Cells);
    Original.clear();
    EXPECT_TRUE(Original.empty());
    EXPECT_EQ(Original.AllocatedBytes(), 0u);
    EXPECT_EQ(TextsOf(Assigned), Cells);
}

QString LongText()
{
    return QString(70000, QLatin1Char('x')) + QStringLiteral("end");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ColTextsTest,
    ::testing::Values(
        CellsCase{"NoCells", {}},
        CellsCase{"Values", {QStringLiteral("1"), QStringLiteral("name 1"), QStringLiteral("0.14")}},
        CellsCase{"NullsAsTheyShow", {QStringLiteral("(null)"), QStringLiteral("x"), QStringLiteral("(null)")}},
        CellsCase{"EmptyStrings", {QString(), QStringLiteral("a"), QString(), QString()}},
        CellsCase{"OnlyEmptyStrings", {QString(), QString()}},
        CellsCase{"WideText",
                  {QStringLiteral("Gr\u00FC\u00DFe"), QStringLiteral("\u6F22\u5B57"),
                   QStringLiteral("\U0001F600 smile"), QStringLiteral("\U0001F600")}},
        CellsCase{"Latin1BeyondAscii", {QStringLiteral("caf\u00E9"), QStringLiteral("\u00A3 5"), QStringLiteral("\u00FF")}},
        CellsCase{"WideTextAfterPlainAndPlainAfterWide",
                  {QStringLiteral("id 1"), QStringLiteral("\u00E9t\u00E9"), QStringLiteral("\u20AC 12"),
                   QStringLiteral("plain"), QString(), QStringLiteral("\u00FC")}},
        CellsCase{"ALongCellAmongShortOnes", {QStringLiteral("a"), LongText(), QStringLiteral("b")}},
        CellsCase{"ManyCells",
                  {QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3"), QStringLiteral("c4"),
                   QStringLiteral("c5"), QStringLiteral("c6"), QStringLiteral("c7"), QStringLiteral("c8"),
                   QStringLiteral("c9"), QString(), QStringLiteral("c11")}}),
    [](const ::testing::TestParamInfo<CellsCase>& Info) { return Info.param.Title; });

TEST(ColTexts, AListOfCellsReplacesTheRow)
{
    TColTexts Texts = {TColData{QStringLiteral("one")}, TColData{QStringLiteral("two")},
                       TColData{QStringLiteral("three")}};
    Texts = {TColData{QStringLiteral("message")}, TColData{QStringLiteral("1")}};
    EXPECT_EQ(TextsOf(Texts), (QStringList{QStringLiteral("message"), QStringLiteral("1")}));
    Texts.push_back(TColData{QStringLiteral("more")});
    EXPECT_EQ(TextsOf(Texts), (QStringList{QStringLiteral("message"), QStringLiteral("1"), QStringLiteral("more")}));
}

TEST(ColTexts, ACopiedCellOutlivesItsRow)
{
    QString Kept;
    {
        TColTexts Texts = {TColData{QStringLiteral("kept text")}};
        Kept = Texts[0].Text;
    }
    EXPECT_EQ(Kept, QStringLiteral("kept text"));
}

TEST(ColTexts, ACellOfTheSameRowAppendedSurvivesTheBlockGrowing)
{
    TColTexts Texts;
    // Assigned at exactly its size, so the next cell moves the block.
    Texts.Assign(std::vector<QString>{QStringLiteral("first"), QStringLiteral("second")});
    Texts.Append(Texts.View(1));
    EXPECT_EQ(TextsOf(Texts), (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("second")}));
}

TEST(ColTexts, ACellOfTheSameRowAppendedSurvivesTheBlockTurningWide)
{
    TColTexts Texts;
    Texts.Assign(std::vector<QString>{QStringLiteral("plain")});
    Texts.Append(Texts.View(0));
    Texts.Append(QStringLiteral("\u6F22"));
    Texts.Append(Texts.View(1));
    EXPECT_EQ(TextsOf(Texts), (QStringList{QStringLiteral("plain"), QStringLiteral("plain"), QStringLiteral("\u6F22"),
                                  QStringLiteral("plain")}));
}

// A row of Latin-1 texts, however they are handed in, keeps a byte a
// character: the same row with one text beyond Latin-1 takes more room.
TEST(ColTexts, Latin1TextsTakeLessRoomThanWideOnes)
{
    const QString Long(40, u'a');
    TColTexts Plain;
    Plain.Assign(std::vector<QString>{Long, Long + QStringLiteral("\u00E9")});
    TColTexts Wide;
    Wide.Assign(std::vector<QString>{Long, Long + QStringLiteral("\u20AC")});
    EXPECT_LE(Plain.AllocatedBytes() + 80, Wide.AllocatedBytes());
    EXPECT_EQ(TextsOf(Plain)[1], Long + QStringLiteral("\u00E9"));
    EXPECT_EQ(TextsOf(Wide)[1], Long + QStringLiteral("\u20AC"));
}

TEST(ColTexts, SqueezeGivesBackTheRoomBeyondTheCells)
{
    TColTexts Texts;
    Texts.Reserve(8, 100);
    Texts.Append(QStringLiteral("abc"));
    Texts.Append(QUtf8StringView("d\xC3\xA9" "f"));
    const size_t Reserved = Texts.AllocatedBytes();
    Texts.Squeeze();
    EXPECT_LT(Texts.AllocatedBytes(), Reserved);
    EXPECT_EQ(TextsOf(Texts), (QStringList{QStringLiteral("abc"), QStringLiteral("d\u00E9f")}));
    TColTexts Emptied;
    Emptied.Reserve(2, 10);
    Emptied.Squeeze();
    EXPECT_EQ(Emptied.AllocatedBytes(), 0u);
    EXPECT_TRUE(Emptied.empty());
}

TEST(ColTexts, ReservedRoomTakesTheCellsWithoutGrowing)
{
    TColTexts Texts;
    Texts.Reserve(3, 9);
    const size_t Reserved = Texts.AllocatedBytes();
    EXPECT_GT(Reserved, 0u);
    for (const char* Cell : {"abc", "def", "ghi"})
        Texts.Append(QString::fromLatin1(Cell));
    EXPECT_EQ(Texts.AllocatedBytes(), Reserved);
    EXPECT_EQ(TextsOf(Texts), (QStringList{QStringLiteral("abc"), QStringLiteral("def"), QStringLiteral("ghi")}));
}

} // namespace
} // namespace col_texts_test
