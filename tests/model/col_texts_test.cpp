/*
 * TColTexts holds a row of cell texts in one block of memory. These tests fill a row in every way
 * it offers and check that the cells read back the same by index, through View, by iteration, and
 * through front and back. The ways are Assign, push_back, list assignment, and Append of QString
 * or UTF-8 after Reserve. Further tests cover copies and moves, and packing a row into memory the
 * caller owns with PackedBytes and PackInto. Others cover how AllocatedBytes follows Reserve,
 * Squeeze, clear and Latin-1 versus wider text, and whether a cell viewed from the same row
 * survives being appended to that row.
 */
#include "model/col_texts.h"

#include "core/qstring_printer.h"

#include <QByteArray>
#include <QStringList>
#include <QUtf8StringView>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <utility>
#include <vector>

namespace col_texts_test {
namespace {

// One row of parameters: a title, which also names the generated test, and the cells.
struct CellsCase {
    const char* Title;
    QStringList Cells;
};

void PrintTo(const CellsCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

// Reads every cell through a range-for, so iteration is checked alongside index access.
QStringList TextsOf(const TColTexts& Texts)
{
    QStringList Read;
    for (const TColData& Cell : Texts)
        Read.append(Cell.Text);
    return Read;
}

class ColTextsTest : public ::testing::TestWithParam<CellsCase> {};

// The same cells go into three rows built three different ways, and all three are held to
// identical reads.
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
    // Each character takes at least one UTF-8 byte, so the byte total is never below the character
    // count and is enough room.
    std::vector<QByteArray> Utf8;
    qsizetype Bytes = 0;
    for (const QString& Cell : Cells)
        Bytes += Utf8.emplace_back(Cell.toUtf8()).size();
    FromUtf8.Reserve(Utf8.size(), Bytes);
    for (const QByteArray& Cell : Utf8)
        FromUtf8.Append(QUtf8StringView(Cell));
    // Squeezing after filling must leave every read unchanged.
    FromUtf8.Squeeze();
    // For each row, the size and emptiness must match, and every cell must equal its given text
    // both by index and through View.
    for (const TColTexts* Texts : {&Assigned, &Appended, &FromUtf8}) {
        ASSERT_EQ(Texts->size(), size_t(Cells.size()));
        EXPECT_EQ(Texts->empty(), Cells.isEmpty());
        for (qsizetype Index = 0; Index < Cells.size(); ++Index) {
            EXPECT_EQ((*Texts)[size_t(Index)].Text, Cells[Index]) << "cell " << Index;
            EXPECT_EQ(Texts->View(size_t(Index)).toString(), Cells[Index]) << "cell " << Index;
        }
        EXPECT_EQ(TextsOf(*Texts), Cells);
    }
    // front and back are only read on a row that has cells.
    if (!Cells.isEmpty()) {
        EXPECT_EQ(Assigned.front().Text, Cells.front());
        EXPECT_EQ(Assigned.back().Text, Cells.back());
    }
}

// Copy construction, copy assignment over a row that held other text, and move construction must
// all keep the same cells.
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
    // Clearing the original gives back its whole block, and the row copy-assigned from it still
    // reads its cells, so that copy holds cells of its own.
    Original.clear();
    EXPECT_TRUE(Original.empty());
    EXPECT_EQ(Original.AllocatedBytes(), 0u);
    EXPECT_EQ(TextsOf(Assigned), Cells);
}

// A row packed into memory it does not own reads as before and takes
// exactly its cells; a change moves it into a block of its own, after
// which the memory it was packed into is no longer read, and neither the
// row nor its copies ever free that memory (a free of it would fail under
// the address sanitizer). A row with room beyond its cells packs them
// closer; one of exactly their size (as Assign makes it) is copied as it
// lies.
TEST_P(ColTextsTest, APackedRowReadsTheSameAndLeavesItsMemoryOnChange)
{
    const QStringList& Cells = GetParam().Cells;
    TColTexts Roomy;
    // Room for four cells more than given and 200000 characters, well above the 70003 of the
    // longest case.
    Roomy.Reserve(size_t(Cells.size()) + 4, 200000);
    for (const QString& Cell : Cells)
        Roomy.Append(Cell);
    TColTexts Exact;
    Exact.Assign(std::vector<QString>(Cells.begin(), Cells.end()));
    for (TColTexts* Texts : {&Roomy, &Exact}) {
        SCOPED_TRACE(Texts == &Roomy ? "room beyond the cells" : "exactly the cells");
        // The packed size is measured before packing and must be the same both before and after.
        const size_t Bytes = Texts->PackedBytes();
        // quint32 elements keep the buffer four-byte aligned. One extra word is added beyond the
        // packed size, and everything starts filled with a pattern.
        std::vector<quint32> Memory(Bytes / sizeof(quint32) + 1, 0xA5A5A5A5u);
        Texts->PackInto(Memory.data());
        EXPECT_EQ(TextsOf(*Texts), Cells);
        // Once packed, the row counts exactly the packed bytes as its allocation.
        EXPECT_EQ(Texts->AllocatedBytes(), Bytes);
        EXPECT_EQ(Texts->PackedBytes(), Bytes);
        TColTexts Copied(*Texts);
        TColTexts Moved(std::move(*Texts));
        EXPECT_EQ(TextsOf(Moved), Cells);
        // The append is the change that moves the row into a block of its own. Overwriting the
        // buffer afterwards shows that neither the moved row nor the earlier copy still reads from
        // it.
        Moved.Append(QStringLiteral("added"));
        std::fill(Memory.begin(), Memory.end(), 0xFFFFFFFFu);
        EXPECT_EQ(TextsOf(Moved), Cells + QStringList{QStringLiteral("added")});
        EXPECT_EQ(TextsOf(Copied), Cells);
        // Clearing the row that left the packed memory gives back the block it took for itself.
        Moved.clear();
        EXPECT_EQ(Moved.AllocatedBytes(), 0u);
    }
}

// A cell of 70003 characters, more than a 16-bit length can hold.
QString LongText()
{
    return QString(70000, QLatin1Char('x')) + QStringLiteral("end");
}

// Cases cover: no cells, text that only looks like null, null QStrings, Latin-1 beyond ASCII,
// characters beyond Latin-1 including one stored as a surrogate pair, plain and wide text mixed in
// both orders, one long cell, and eleven cells. The lambda turns each title into the test name.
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

// Assigning a list replaces all earlier cells, and push_back afterwards extends the new row.
TEST(ColTexts, AListOfCellsReplacesTheRow)
{
    TColTexts Texts = {TColData{QStringLiteral("one")}, TColData{QStringLiteral("two")},
                       TColData{QStringLiteral("three")}};
    Texts = {TColData{QStringLiteral("message")}, TColData{QStringLiteral("1")}};
    EXPECT_EQ(TextsOf(Texts), (QStringList{QStringLiteral("message"), QStringLiteral("1")}));
    Texts.push_back(TColData{QStringLiteral("more")});
    EXPECT_EQ(TextsOf(Texts), (QStringList{QStringLiteral("message"), QStringLiteral("1"), QStringLiteral("more")}));
}

// Text copied out of a cell stays valid after the row that held it is destroyed.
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
    // View(1) points into the row's own block, yet the text must still arrive whole as the third
    // cell while that block moves.
    Texts.Append(Texts.View(1));
    EXPECT_EQ(TextsOf(Texts), (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("second")}));
}

// The third cell brings in a character beyond Latin-1. The fourth then appends a view taken from
// the row after that change.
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
    // Both rows hold 81 characters. At one byte a character against two, the wide row needs at
    // least 81 bytes more, which is above the 80 checked.
    EXPECT_LE(Plain.AllocatedBytes() + 80, Wide.AllocatedBytes());
    EXPECT_EQ(TextsOf(Plain)[1], Long + QStringLiteral("\u00E9"));
    EXPECT_EQ(TextsOf(Wide)[1], Long + QStringLiteral("\u20AC"));
}

TEST(ColTexts, SqueezeGivesBackTheRoomBeyondTheCells)
{
    TColTexts Texts;
    Texts.Reserve(8, 100);
    Texts.Append(QStringLiteral("abc"));
    // The UTF-8 form reads back as the second text of the expected list below.
    Texts.Append(QUtf8StringView("d\xC3\xA9" "f"));
    const size_t Reserved = Texts.AllocatedBytes();
    // Squeezing gives back the room beyond the two cells. A row that was reserved but never filled
    // drops to zero bytes and stays empty.
    Texts.Squeeze();
    EXPECT_LT(Texts.AllocatedBytes(), Reserved);
    EXPECT_EQ(TextsOf(Texts), (QStringList{QStringLiteral("abc"), QStringLiteral("d\u00E9f")}));
    TColTexts Emptied;
    Emptied.Reserve(2, 10);
    Emptied.Squeeze();
    EXPECT_EQ(Emptied.AllocatedBytes(), 0u);
    EXPECT_TRUE(Emptied.empty());
}

// Each way of changing a packed row leaves the memory it was packed into.
TEST(ColTexts, EveryChangeOfAPackedRowLeavesItsMemory)
{
    const std::vector<QString> Cells{QStringLiteral("id 7"), QStringLiteral("caf\u00E9")};
    struct ChangeCase {
        const char* Title;
        void (*Change)(TColTexts&);
        QStringList Expected;
    };
    // Each case changes a freshly packed row in one way. The buffer is then overwritten with all
    // ones, so any cell still read from it would come back as wrong text.
    const ChangeCase Cases[] = {
        {"AppendWide", [](TColTexts& Row) { Row.Append(QStringLiteral("\u20AC")); },
            {QStringLiteral("id 7"), QStringLiteral("caf\u00E9"), QStringLiteral("\u20AC")}},
        {"AppendOwnCell", [](TColTexts& Row) { Row.Append(Row.View(1)); },
            {QStringLiteral("id 7"), QStringLiteral("caf\u00E9"), QStringLiteral("caf\u00E9")}},
        {"ReserveThenAppend",
            [](TColTexts& Row) {
                Row.Reserve(4, 40);
                Row.Append(QStringLiteral("x"));
            },
            {QStringLiteral("id 7"), QStringLiteral("caf\u00E9"), QStringLiteral("x")}},
        {"AssignedAList", [](TColTexts& Row) { Row = {TColData{QStringLiteral("new")}}; }, {QStringLiteral("new")}},
        {"SqueezedThenAppended",
            [](TColTexts& Row) {
                Row.Squeeze();
                Row.push_back(TColData{QStringLiteral("y")});
            },
            {QStringLiteral("id 7"), QStringLiteral("caf\u00E9"), QStringLiteral("y")}},
    };
    for (const ChangeCase& Case : Cases) {
        TColTexts Row;
        Row.Assign(Cells);
        std::vector<quint32> Memory(Row.PackedBytes() / sizeof(quint32) + 1);
        Row.PackInto(Memory.data());
        Case.Change(Row);
        std::fill(Memory.begin(), Memory.end(), 0xFFFFFFFFu);
        EXPECT_EQ(TextsOf(Row), Case.Expected) << Case.Title;
    }
    // A row without cells has nothing to pack and lets its block go.
    TColTexts Empty;
    Empty.Reserve(2, 10);
    EXPECT_EQ(Empty.PackedBytes(), 0u);
    // A row with no packed bytes accepts a null buffer and, in packing, gives up the block it had
    // reserved.
    Empty.PackInto(nullptr);
    EXPECT_EQ(Empty.AllocatedBytes(), 0u);
}

TEST(ColTexts, ReservedRoomTakesTheCellsWithoutGrowing)
{
    TColTexts Texts;
    // Three cells of three characters each fill the reservation exactly, so the appends below must
    // not change AllocatedBytes.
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
