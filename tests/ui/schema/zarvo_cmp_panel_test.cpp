/*
 * Tests TZarvoCmpPanel, a side-by-side comparison of two texts in two SQL editors. SetLeftText and
 * SetRightText take the lines, and Compare aligns them into rows, filling gaps with empty rows,
 * then fills both editors with their gutters, colours and in-line marks. Most tests compare two
 * versions of a procedure whose 11 aligned rows hold one modified, one added and one deleted row,
 * then probe the editors through Scintilla messages, keys, the wheel, the mouse and screen grabs.
 * LastDiff counts rows from 1, while editor lines count from 0. Further tests hand the panel host
 * editors, highlighters and buttons and check that it wires them up as its own.
 */
#include "ui/schema/zarvo_cmp_panel.h"

#include "ui/controls/color_arithmetic.h"
#include "ui/schema/cmp_find_dialog.h"

#include <Qsci/qscilexersql.h>

#include <QAction>
#include <QApplication>
#include <QPixmap>
#include <QPointer>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>

namespace zarvo_cmp_panel_test {

namespace {

// A procedure and its changed version: lines modified, added and removed.
QStringList OldProcedure()
{
    QStringList lines;
    lines << "CREATE PROCEDURE dbo.GetOrders @CustomerId int"
          << "AS"
          << "BEGIN"
          << "    SET NOCOUNT ON;"
          << "    SELECT o.OrderId, o.OrderDate, o.Total"
          << "    FROM dbo.Orders o"
          << "    WHERE o.CustomerId = @CustomerId"
          << "    ORDER BY o.OrderDate;"
          << "    RETURN 0;"
          << "END";
    return lines;
}

QStringList NewProcedure()
{
    // It differs from the old version in three places: the SELECT column, the added JOIN and the
    // dropped RETURN.
    QStringList lines;
    lines << "CREATE PROCEDURE dbo.GetOrders @CustomerId int"
          << "AS"
          << "BEGIN"
          << "    SET NOCOUNT ON;"
          << "    SELECT o.OrderId, o.ShippedDate, o.Total"
          << "    FROM dbo.Orders o"
          << "    JOIN dbo.Customers c ON c.Id = o.CustomerId"
          << "    WHERE o.CustomerId = @CustomerId"
          << "    ORDER BY o.OrderDate;"
          << "END";
    return lines;
}

class ZarvoCmpPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Panel = std::make_unique<TZarvoCmpPanel>();
        // Beep is counted so that tests can tell a navigation that beeps from one that stops
        // silently.
        Panel->Beep = [this] { ++Beeps; };
        Panel->resize(900, 400);
        Panel->show();
    }

    void CompareTexts(const QStringList& Left, const QStringList& Right)
    {
        Panel->SetLeftText(Left);
        Panel->SetRightText(Right);
        Panel->Compare();
        // Runs the events queued by Compare, so the editors have settled before a test reads them.
        QApplication::processEvents();
    }

    // Rows: 4 modified, 6 added, 9 deleted, in a procedure of 11 rows.
    void CompareProcedures() { CompareTexts(OldProcedure(), NewProcedure()); }

    // firstVisibleLine counts from 0.
    int LeftTop() const { return Panel->SynEditLeft()->firstVisibleLine(); }
    int RightTop() const { return Panel->SynEditRight()->firstVisibleLine(); }

    std::unique_ptr<TZarvoCmpPanel> Panel;
    int Beeps = 0;
};

TEST_F(ZarvoCmpPanelTest, FillsBothEditorsWithTheAlignedRows)
{
    CompareProcedures();
    EXPECT_EQ(Panel->DiffCount(), 3);
    // Row 6 holds the added JOIN with an empty row facing it on the left, and row 9 holds the
    // deleted RETURN with an empty row on the right. text() of such an empty row is only its line
    // break.
    ASSERT_EQ(Panel->SynEditLeft()->lines(), 11);
    ASSERT_EQ(Panel->SynEditRight()->lines(), 11);
    EXPECT_EQ(Panel->SynEditLeft()->text(6), "\n");
    EXPECT_EQ(Panel->SynEditRight()->text(6).trimmed(), "JOIN dbo.Customers c ON c.Id = o.CustomerId");
    EXPECT_EQ(Panel->SynEditLeft()->text(9).trimmed(), "RETURN 0;");
    EXPECT_EQ(Panel->SynEditRight()->text(9), "\n");
    EXPECT_TRUE(Panel->DiffNextBtn()->isVisible());
}

struct TFillCase {
    const char* Title;
    QStringList Left;
    QStringList Right;
    // What each editor holds: the rows of its side, one line each.
    QStringList LeftRows;
    QStringList RightRows;
};

// Lets gtest name a case by its title instead of printing its lists.
void PrintTo(const TFillCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class ZarvoCmpPanelFillTest : public ZarvoCmpPanelTest, public ::testing::WithParamInterface<TFillCase> {};

// Each editor holds its side's rows as UTF-8, as the rows joined and
// encoded at once read, also where a character takes more bytes than the
// code units it has; a comparison leaves nothing to undo, and the next one
// replaces the text.
TEST_P(ZarvoCmpPanelFillTest, EachEditorHoldsItsRowsAsOneText)
{
    // A long comparison runs first, so that any of its text left behind would fail the length
    // check.
    CompareTexts(QStringList(200, QStringLiteral("a longer text before")), QStringList());
    CompareTexts(GetParam().Left, GetParam().Right);
    for (const auto& [editor, rows] : {std::pair{Panel->SynEditLeft(), GetParam().LeftRows},
                                       std::pair{Panel->SynEditRight(), GetParam().RightRows}}) {
        // The expected bytes are the rows joined by line breaks and encoded once, so a character
        // outside ASCII counts all of its two to four UTF-8 bytes.
        const QByteArray expected = rows.join(QLatin1Char('\n')).toUtf8();
        // One byte more for the terminating null that SCI_GETTEXT writes; chopped(1) drops it
        // before comparing.
        QByteArray shown(expected.size() + 1, '\0');
        editor->SendScintilla(QsciScintillaBase::SCI_GETTEXT, static_cast<unsigned long>(shown.size()),
                              shown.data());
        const std::string side = editor->objectName().toStdString();
        EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH), expected.size()) << side;
        EXPECT_EQ(shown.chopped(1), expected) << side;
        // Filling the editor during Compare leaves no undo history.
        EXPECT_FALSE(editor->isUndoAvailable()) << side;
    }
}

// Its UTF-8 form is whatever toUtf8 makes of it. The expected rows go through the same conversion,
// so the editor must hold exactly those bytes.
const QString kCmpTestLoneSurrogate = QString(QChar(0xD800)) + QStringLiteral("x");

// In FillerRows, a,c,d against a,b,c puts b opposite an empty left row and d opposite an empty
// right one. In OneSideEmpty, the two right lines face two empty rows, so the left text is a
// single line break.
INSTANTIATE_TEST_SUITE_P(
    Texts, ZarvoCmpPanelFillTest,
    ::testing::Values(
        TFillCase{"FillerRows", {"a", "c", "d"}, {"a", "b", "c"}, {"a", "", "c", "d"}, {"a", "b", "c", ""}},
        TFillCase{"WiderThanItsCodeUnits",
                  {QString::fromUtf8("SELECT '日本語' -- 😀😀"), "x"},
                  {QString::fromUtf8("SELECT '日本語' -- 😀😀"), "y"},
                  {QString::fromUtf8("SELECT '日本語' -- 😀😀"), "x"},
                  {QString::fromUtf8("SELECT '日本語' -- 😀😀"), "y"}},
        TFillCase{"LoneSurrogate", {kCmpTestLoneSurrogate}, {kCmpTestLoneSurrogate}, {kCmpTestLoneSurrogate},
                  {kCmpTestLoneSurrogate}},
        TFillCase{"EmptyLines", {"", "a", ""}, {"", "a", ""}, {"", "a", ""}, {"", "a", ""}},
        TFillCase{"OneSideEmpty", {}, {"a", "b"}, {"", ""}, {"a", "b"}}));

// The text of an editor's gutter on one row.
QString GutterText(TSQLEditor* Editor, int Row)
{
    // Called first with a null buffer, SCI_MARGINGETTEXT returns the text's length; the second
    // call fills a buffer of that size.
    const long length = Editor->SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT, static_cast<unsigned long>(Row),
                                              static_cast<const char*>(nullptr));
    QByteArray text(static_cast<int>(length), '\0');
    Editor->SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT, static_cast<unsigned long>(Row), text.data());
    // Trimmed, so tests compare the bare number.
    return QString::fromUtf8(text).trimmed();
}

struct TGutterCase {
    const char* Title;
    bool OnlyDiffs;
    // Per shown row: the left and the right gutter text.
    std::vector<std::pair<QString, QString>> Rows;
};

void PrintTo(const TGutterCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class ZarvoCmpPanelGutterTest : public ZarvoCmpPanelTest, public ::testing::WithParamInterface<TGutterCase> {};

// Filler rows are unnumbered; every other row shows its number in the full
// comparison, in both modes.
TEST_P(ZarvoCmpPanelGutterTest, NumbersTheRowsOfTheFullComparison)
{
    // Set before comparing. In this mode the three shown rows keep their full-comparison numbers
    // 5, 7 and 10, and the empty side of a row stays blank.
    Panel->SetShowOnlyDiffs(GetParam().OnlyDiffs);
    CompareProcedures();
    for (size_t row = 0; row < GetParam().Rows.size(); ++row) {
        EXPECT_EQ(GutterText(Panel->SynEditLeft(), static_cast<int>(row)), GetParam().Rows[row].first) << row;
        EXPECT_EQ(GutterText(Panel->SynEditRight(), static_cast<int>(row)), GetParam().Rows[row].second) << row;
    }
}

// Full-mode numbers are row numbers, not source line numbers: the left text's seventh line sits on
// row 7 and shows 8, after the empty row 6.
INSTANTIATE_TEST_SUITE_P(
    Modes, ZarvoCmpPanelGutterTest,
    ::testing::Values(TGutterCase{"Full", false,
                                  {{"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}, {"5", "5"}, {"6", "6"},
                                   {"", "7"}, {"8", "8"}, {"9", "9"}, {"10", ""}, {"11", "11"}}},
                      TGutterCase{"OnlyDiffs", true, {{"5", "5"}, {"", "7"}, {"10", ""}}}));

// Lines "line 1" to "line Count" without the ones numbered in Missing.
QStringList NumberedLines(int Count, std::initializer_list<int> Missing = {})
{
    QStringList lines;
    for (int number = 1; number <= Count; ++number) {
        if (std::find(Missing.begin(), Missing.end(), number) == Missing.end())
            lines << QStringLiteral("line %1").arg(number);
    }
    return lines;
}

// A long comparison numbers the rows it brings on screen, and a new
// comparison leaves none of the old numbers on rows shown again.
TEST_F(ZarvoCmpPanelTest, NumbersTheRowsScrolledIntoViewAfterEachComparison)
{
    struct TScrolledRow {
        int Row;
        QString Left;
        QString Right;
    };
    // Reads after queued events have run, and first requires the right editor to follow the left
    // one's top line.
    const auto expectRows = [this](const std::vector<TScrolledRow>& Rows) {
        QApplication::processEvents();
        ASSERT_EQ(RightTop(), LeftTop());
        for (const TScrolledRow& row : Rows) {
            EXPECT_EQ(GutterText(Panel->SynEditLeft(), row.Row), row.Left) << row.Row;
            EXPECT_EQ(GutterText(Panel->SynEditRight(), row.Row), row.Right) << row.Row;
        }
    };
    CompareTexts(NumberedLines(3000), NumberedLines(3000, {2000}));
    Panel->SynEditLeft()->setFirstVisibleLine(1995);
    expectRows({{1995, "1996", "1996"}, {1999, "2000", ""}, {2000, "2001", "2001"}});
    // Now the gap is at row 9, so row 1999 must show both numbers again and not keep the blank
    // from before.
    CompareTexts(NumberedLines(3000), NumberedLines(3000, {10}));
    Panel->SynEditLeft()->setFirstVisibleLine(1995);
    expectRows({{1995, "1996", "1996"}, {1999, "2000", "2000"}, {2000, "2001", "2001"}});
    // The caret taken to the right side's end scrolls both sides there.
    Panel->SynEditRight()->setFocus();
    // Ctrl+End takes the caret to the end of the right text.
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(Panel->SynEditRight(), &end);
    expectRows({{2998, "2999", "2999"}, {2999, "3000", "3000"}});
    Panel->SynEditLeft()->setFirstVisibleLine(0);
    // Row 9 holds the right side's empty row of the second comparison.
    expectRows({{0, "1", "1"}, {9, "10", ""}});
}

// A comparison made while the panel is hidden shows its numbers once the
// panel shows again.
TEST_F(ZarvoCmpPanelTest, NumbersTheRowsOfAComparisonMadeWhileHidden)
{
    // Compared while hidden, so the numbers can only be checked once the panel shows and queued
    // events have run.
    Panel->hide();
    CompareTexts(NumberedLines(3000), NumberedLines(3000, {2}));
    Panel->show();
    QApplication::processEvents();
    EXPECT_EQ(GutterText(Panel->SynEditLeft(), 1), "2");
    EXPECT_EQ(GutterText(Panel->SynEditRight(), 1), "");
    EXPECT_EQ(GutterText(Panel->SynEditRight(), 2), "3");
    // A panel that never showed yet, as the details pane's first.
    TZarvoCmpPanel fresh;
    fresh.SetLeftText(NumberedLines(3000));
    fresh.SetRightText(NumberedLines(3000, {2}));
    // Compared before the panel has a size or was ever shown; row 20, well inside the first
    // screen, must still get its number.
    fresh.Compare();
    fresh.resize(900, 400);
    fresh.show();
    QApplication::processEvents();
    EXPECT_EQ(GutterText(fresh.SynEditLeft(), 20), "21");
    EXPECT_EQ(GutterText(fresh.SynEditRight(), 20), "21");
}

// A smaller font, the panel's or the editor's own zoom, brings more rows on
// screen: each shows its number.
TEST_F(ZarvoCmpPanelTest, NumbersTheRowsASmallerFontBringsOnScreen)
{
    CompareTexts(NumberedLines(3000), NumberedLines(3000));
    TSQLEditor* left = Panel->SynEditLeft();
    // The last row on screen is the first visible line plus the lines that fit, minus one.
    const auto lastRowShown = [left] {
        QApplication::processEvents();
        return left->firstVisibleLine() + static_cast<int>(left->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN)) - 1;
    };
    const int before = lastRowShown();
    // Both the panel's zoom and the editor's own zoomOut shrink the text. The texts are equal, so
    // there are no empty rows and row n shows n+1.
    Panel->Zoom(-4);
    const int afterPanelZoom = lastRowShown();
    ASSERT_GT(afterPanelZoom, before);
    EXPECT_EQ(GutterText(left, afterPanelZoom), QString::number(afterPanelZoom + 1));
    left->zoomOut(3);
    const int afterEditorZoom = lastRowShown();
    ASSERT_GT(afterEditorZoom, afterPanelZoom);
    EXPECT_EQ(GutterText(left, afterEditorZoom), QString::number(afterEditorZoom + 1));
}

// For looking at: the panel scrolled into a long comparison, in
// /tmp/zarvo_cmp_panel.png.
TEST_F(ZarvoCmpPanelTest, DISABLED_RenderScrolledPanel)
{
    // gtest skips DISABLED_ tests unless disabled tests are asked for. This one only writes a
    // picture to be checked by eye.
    CompareTexts(NumberedLines(3000), NumberedLines(3000, {2000, 2003}));
    Panel->SynEditLeft()->setFirstVisibleLine(1990);
    Panel->SynEditRight()->setCursorPosition(1999, 0);
    QApplication::processEvents();
    EXPECT_TRUE(Panel->grab().save("/tmp/zarvo_cmp_panel.png"));
}

TEST_F(ZarvoCmpPanelTest, TwoEmptyTextsGiveNoRowsAndNoButtons)
{
    // With no rows, the navigation buttons hide and NextDiff is a silent no-op.
    CompareTexts({}, {});
    EXPECT_EQ(Panel->DiffCount(), 0);
    EXPECT_EQ(Panel->Engine().RowCount(), 0);
    EXPECT_FALSE(Panel->DiffNextBtn()->isVisible());
    Panel->NextDiff();
    EXPECT_EQ(Beeps, 0);
}

TEST_F(ZarvoCmpPanelTest, NextDiffWalksTheDifferencesAndStopsAfterTheLast)
{
    // The right text differs only on rows 4 and 7, so LastDiff steps through 5 and 8, counted from
    // 1, and ShowLine follows it.
    QStringList right = OldProcedure();
    right[4] = "    SELECT o.OrderId";
    right[7] = "    ORDER BY o.Total;";
    CompareTexts(OldProcedure(), right);
    Panel->NextDiff();
    EXPECT_EQ(Panel->LastDiff(), 5);
    EXPECT_EQ(Panel->ShowLine(), 5);
    Panel->NextDiff();
    EXPECT_EQ(Panel->LastDiff(), 8);
    // No later difference: nothing happens, no beep.
    Panel->NextDiff();
    EXPECT_EQ(Panel->LastDiff(), 8);
    EXPECT_EQ(Beeps, 0);
    Panel->PrevDiff();
    EXPECT_EQ(Panel->LastDiff(), 5);
}

TEST_F(ZarvoCmpPanelTest, NextDiffBeyondTheLastRowBeeps)
{
    CompareProcedures();
    // The last difference sits in the row before the last; then the last row.
    QStringList right = NewProcedure();
    right.last() = "END;";
    CompareTexts(OldProcedure(), right);
    const int rows = Panel->Engine().RowCount();
    // The differences sit at rows 5, 7, 10 and 11, counted from 1, so five steps are enough to
    // reach the last row.
    for (int i = 0; i < 5 && Panel->LastDiff() != rows; ++i)
        Panel->NextDiff();
    ASSERT_EQ(Panel->LastDiff(), rows);
    // Only a step asked for from the last row beeps, and only once. Stopping after the last
    // difference elsewhere stays silent, as the test before shows.
    Panel->NextDiff();
    EXPECT_EQ(Beeps, 1);
    EXPECT_EQ(Panel->LastDiff(), rows);
}

TEST_F(ZarvoCmpPanelTest, CtrlDownAndCtrlUpNavigate)
{
    CompareProcedures();
    // Ctrl+Down works and is accepted in either editor: 5 is the modified row and 7 the added one.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier);
    QApplication::sendEvent(Panel->SynEditRight(), &down);
    EXPECT_EQ(Panel->LastDiff(), 5);
    EXPECT_TRUE(down.isAccepted());
    QApplication::sendEvent(Panel->SynEditLeft(), &down);
    EXPECT_EQ(Panel->LastDiff(), 7);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier);
    QApplication::sendEvent(Panel->SynEditLeft(), &up);
    EXPECT_EQ(Panel->LastDiff(), 5);
}

TEST_F(ZarvoCmpPanelTest, ZoomOutStopsAtThreeAndResetGivesNine)
{
    // Zooming out stops at 3 however often it runs; one zoom-in gives 4, and restore returns to 9.
    for (int i = 0; i < 10; ++i)
        Panel->mZoomOut();
    EXPECT_EQ(Panel->FontSize(), 3);
    Panel->mZoomIt();
    EXPECT_EQ(Panel->FontSize(), 4);
    Panel->mRestoreZoom();
    EXPECT_EQ(Panel->FontSize(), 9);
}

TEST_F(ZarvoCmpPanelTest, BothEditorsKeepTheSameTopLine)
{
    QStringList left;
    QStringList right;
    for (int i = 0; i < 300; ++i) {
        left << QString("line %1").arg(i);
        right << QString(i % 17 == 0 ? "changed %1" : "line %1").arg(i);
    }
    CompareTexts(left, right);
    // Moving the left scrollbar moves the right top at once, without processing events. The
    // right-to-left sync below is read only after processEvents.
    Panel->SynEditLeft()->verticalScrollBar()->setValue(120);
    EXPECT_EQ(LeftTop(), 120);
    EXPECT_EQ(RightTop(), 120);
    Panel->SynEditRight()->setFirstVisibleLine(40);
    QApplication::processEvents();
    EXPECT_EQ(LeftTop(), 40);
    // Two wheel notches down (angle delta -240, 120 per notch) on the right viewport scroll the
    // left editor along to the same top.
    QWheelEvent wheel(QPointF(20, 20), Panel->SynEditRight()->viewport()->mapToGlobal(QPointF(20, 20)),
                      QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Panel->SynEditRight()->viewport(), &wheel);
    EXPECT_GT(LeftTop(), 40);
    EXPECT_EQ(RightTop(), LeftTop());
}

TEST_F(ZarvoCmpPanelTest, OnlyDifferencesModeHidesEqualRowsAndKeepsTheHighlights)
{
    Panel->SetShowOnlyDiffs(true);
    CompareProcedures();
    EXPECT_EQ(Panel->DiffCount(), 3);
    // Only the three difference rows are shown, and row 0 is the modified SELECT.
    ASSERT_EQ(Panel->SynEditLeft()->lines(), 3);
    EXPECT_EQ(Panel->SynEditLeft()->text(0).trimmed(), "SELECT o.OrderId, o.OrderDate, o.Total");
    // The changed word of the first row is marked on its own characters.
    TSQLEditor* right = Panel->SynEditRight();
    // On row 0 of this ASCII text a character index equals the document position. The changed word
    // carries indicator value 1, while SELECT, at position 4 after four blanks, carries none.
    const long at = right->text(0).indexOf("ShippedDate");
    EXPECT_EQ(right->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, TSQLEditor::kWrongIndicator, at), 1);
    EXPECT_EQ(right->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, TSQLEditor::kWrongIndicator, 4), 0);
}

TEST_F(ZarvoCmpPanelTest, HighlightsSitOnTheRightCharactersAfterNonAsciiLetters)
{
    // Indicator positions are UTF-8 byte offsets, and ö and ß take two bytes each.
    CompareTexts({"SELECT 'Größe', 'Maße' FROM t"}, {"SELECT 'Größe', 'Höhe' FROM t"});
    for (TSQLEditor* editor : {Panel->SynEditLeft(), Panel->SynEditRight()}) {
        const QString line = editor->text(0);
        const int word = static_cast<int>(line.indexOf(editor == Panel->SynEditLeft() ? "'Maße'" : "'Höhe'"));
        // The marked run starts at the comma that ended the word before, and
        // ends with the changed word.
        const long from = line.left(word - 2).toUtf8().size();
        // On the left, word is 16, left(14) ends at the comma and is 16 bytes, and left(22) ends
        // after 'Maße' and is 25 bytes. 'Höhe' on the right gives the same 16 and 25.
        const long to = line.left(word + 6).toUtf8().size();
        // The quote before the comma is unmarked, and the marked run starts exactly at the comma
        // and ends after the word.
        EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, TSQLEditor::kWrongIndicator, from - 1), 0);
        EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_INDICATORSTART, TSQLEditor::kWrongIndicator, from + 1), from);
        EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_INDICATOREND, TSQLEditor::kWrongIndicator, from), to);
    }
}

TEST_F(ZarvoCmpPanelTest, GraphClickGoesToTheFirstAndTheLastRow)
{
    QStringList left;
    QStringList right;
    for (int i = 0; i < 200; ++i) {
        left << QString("line %1").arg(i);
        right << QString(i == 150 ? "changed %1" : "line %1").arg(i);
    }
    CompareTexts(left, right);
    // Found by object name, and it must be visible after this comparison.
    QWidget* graph = Panel->findChild<QWidget*>("GraphPanel");
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(graph->isVisible());
    const auto click = [graph](int Y) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, Y), graph->mapToGlobal(QPointF(3, Y)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(graph, &press);
    };
    int line = -1;
    int index = -1;
    // The bottom pixel row takes the caret to the last row, 199, and the top one to row 0, with
    // both editors scrolled alike.
    click(graph->height() - 1);
    Panel->SynEditLeft()->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 199);
    EXPECT_EQ(RightTop(), LeftTop());
    click(0);
    Panel->SynEditLeft()->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(LeftTop(), 0);
}

TEST_F(ZarvoCmpPanelTest, RowsAreColouredByKindOnEachSide)
{
    // Three distinct colours, so each sampled pixel tells which kind was painted.
    Panel->SetDiffModLineCol(QColor(0xE7, 0xFA, 0xDA));
    Panel->SetDiffAddLineCol(QColor(0xF5, 0xF5, 0xF5));
    Panel->SetDiffDelLineCol(QColor(0xF0, 0xF0, 0xF0));
    CompareProcedures();
    QApplication::processEvents();
    // Samples near the right edge, past the text, at the vertical middle of a row, counting rows
    // from the top of the view.
    const auto background = [](TSQLEditor* Editor, int Row) {
        const QImage image = Editor->viewport()->grab().toImage();
        const int height = static_cast<int>(Editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0));
        return image.pixelColor(image.width() - 3, Row * height + height / 2).rgb();
    };
    // Each side paints the row that has text in the modified colour and the empty row facing it in
    // the colour of its kind: added at row 6 on the left, deleted at row 9 on the right. Equal
    // rows keep the plain background.
    EXPECT_EQ(background(Panel->SynEditLeft(), 6), QColor(0xF5, 0xF5, 0xF5).rgb());
    EXPECT_EQ(background(Panel->SynEditRight(), 6), QColor(0xE7, 0xFA, 0xDA).rgb());
    EXPECT_EQ(background(Panel->SynEditLeft(), 9), QColor(0xE7, 0xFA, 0xDA).rgb());
    EXPECT_EQ(background(Panel->SynEditRight(), 9), QColor(0xF0, 0xF0, 0xF0).rgb());
    EXPECT_EQ(background(Panel->SynEditLeft(), 0), background(Panel->SynEditLeft(), 1));
    EXPECT_NE(background(Panel->SynEditLeft(), 0), QColor(0xE7, 0xFA, 0xDA).rgb());
}

TEST_F(ZarvoCmpPanelTest, TheCaretRowOfADifferenceShowsDarker)
{
    const QColor added(0xF5, 0xF5, 0xF5);
    Panel->SetDiffAddLineCol(added);
    CompareProcedures();
    TSQLEditor* left = Panel->SynEditLeft();
    const int height = static_cast<int>(left->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0));
    const auto background = [left, height](int Row) {
        const QImage image = left->viewport()->grab().toImage();
        return image.pixelColor(image.width() - 3, Row * height + height / 2).rgb();
    };
    EXPECT_EQ(background(6), added.rgb());
    left->setCursorPosition(6, 0);
    // The difference row holding the caret is drawn darker by DarkenColor with 40, and moving the
    // caret off it restores the colour.
    EXPECT_EQ(background(6), DarkenColor(added, 40).rgb());
    left->setCursorPosition(7, 0);
    EXPECT_EQ(background(6), added.rgb());
    // From one difference to another, and through a new comparison that
    // leaves the caret on the first row: one row at most shows darker.
    left->setCursorPosition(6, 0);
    left->setCursorPosition(9, 0);
    EXPECT_EQ(background(6), added.rgb());
    left->setCursorPosition(6, 0);
    CompareProcedures();
    // The new comparison clears the darkened row, though the caret was on row 6 before it.
    EXPECT_EQ(background(6), added.rgb());
    left->setCursorPosition(6, 0);
    // Putting the caret on row 6 again darkens the row anew.
    EXPECT_EQ(background(6), DarkenColor(added, 40).rgb());
}

TEST_F(ZarvoCmpPanelTest, FindSearchesTheLeftEditorInTheChosenDirection)
{
    CompareProcedures();
    // mFind opens the find dialog. OnFind searches the left editor, selects the match and hides
    // the dialog.
    Panel->mFind();
    TCmpFindDialog* dialog = Panel->FindDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    dialog->SetFindText("OrderDate");
    emit dialog->OnFind();
    int line = -1;
    int index = -1;
    int lineTo = -1;
    int indexTo = -1;
    Panel->SynEditLeft()->getSelection(&line, &index, &lineTo, &indexTo);
    EXPECT_EQ(line, 4);
    EXPECT_EQ(Panel->SynEditLeft()->selectedText(), "OrderDate");
    EXPECT_FALSE(dialog->isVisible());
    // Row 8: row 6 is the filler facing the added line.
    Panel->mFindNext();
    Panel->SynEditLeft()->getSelection(&line, &index, &lineTo, &indexTo);
    EXPECT_EQ(line, 8);
}

TEST_F(ZarvoCmpPanelTest, DifferencesOnlyCommandShowsTheNoticeAndComparesAgain)
{
    CompareProcedures();
    QAction item;
    item.setCheckable(true);
    item.setChecked(true);
    // mSetDiff follows the action's checked state: checked shows the notice and only the three
    // difference rows, unchecked the full 11 rows.
    Panel->mSetDiff(&item);
    EXPECT_TRUE(Panel->IsHintVisible());
    EXPECT_EQ(Panel->SynEditLeft()->lines(), 3);
    item.setChecked(false);
    Panel->mSetDiff(&item);
    EXPECT_FALSE(Panel->IsHintVisible());
    EXPECT_EQ(Panel->SynEditLeft()->lines(), 11);
}

TEST_F(ZarvoCmpPanelTest, ExtendedMenuShowsAndHidesTheGraphAndTheLineNumbers)
{
    Panel->SetShowExtendedMenu(true);
    CompareProcedures();
    QAction* graph = nullptr;
    QAction* numbers = nullptr;
    // The items are looked up by their menu texts, ampersands included.
    for (QAction* action : Panel->CmpPopMenu()->actions()) {
        if (action->text() == "Show &Graphic Overview")
            graph = action;
        if (action->text() == "Hide &Line Numbers")
            numbers = action;
    }
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(numbers, nullptr);
    EXPECT_TRUE(graph->isChecked());
    graph->trigger();
    EXPECT_FALSE(Panel->GraphVisible());
    graph->trigger();
    EXPECT_TRUE(Panel->GraphVisible());
    // The line-number item toggles its wording between Hide and Show, and hiding sets margin 0 of
    // the editor to width 0.
    numbers->trigger();
    EXPECT_FALSE(Panel->ShowLineNums());
    EXPECT_EQ(Panel->SynEditLeft()->marginWidth(0), 0);
    EXPECT_EQ(numbers->text(), "Show &Line Numbers");
}

// Whether the indicator of in-line differences covers Word on a row.
bool WordMarked(TSQLEditor* Editor, int Row, const QString& Word)
{
    const QString line = Editor->text(Row);
    const qsizetype at = line.indexOf(Word);
    if (at < 0)
        return false;
    // The word's document position is the line's start plus the UTF-8 bytes before the word, since
    // Scintilla counts in bytes.
    const long position = Editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, Row)
                          + line.left(at).toUtf8().size();
    return Editor->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, TSQLEditor::kWrongIndicator, position) != 0;
}

struct TEditorSideCase {
    const char* Title;
    int Side;
    // The changed word of row 4 on that side.
    QString ChangedWord;
};

void PrintTo(const TEditorSideCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class ZarvoCmpPanelEditorTest : public ZarvoCmpPanelTest, public ::testing::WithParamInterface<TEditorSideCase> {
protected:
    // Side 1 is the left editor and any other value the right one; these helpers route each call
    // to that side's getter or setter.
    TSQLEditor* SideEditor() const { return GetParam().Side == 1 ? Panel->SynEditLeft() : Panel->SynEditRight(); }
    void SetSideEditor(TSQLEditor* Editor)
    {
        if (GetParam().Side == 1)
            Panel->SetSynEditLeft(Editor);
        else
            Panel->SetSynEditRight(Editor);
    }
    void SetSideHighlighter(QsciLexer* Value)
    {
        if (GetParam().Side == 1)
            Panel->SetSynHighLeft(Value);
        else
            Panel->SetSynHighRight(Value);
    }
};

// A host's editor takes the replaced one's place and work: it shows the
// comparison with its side's marks, and its keys and scrolling reach the panel.
TEST_P(ZarvoCmpPanelEditorTest, AHostEditorTakesThePlaceOfThePanelsOwn)
{
    Panel->SetUseRegEx(true);
    CompareProcedures();
    // The replaced editor is deleted by the swap, which the QPointer shows by turning null.
    QPointer<TSQLEditor> replaced = SideEditor();
    TSQLEditor* other = GetParam().Side == 1 ? Panel->SynEditRight() : Panel->SynEditLeft();
    auto* host = new TSQLEditor;
    SetSideEditor(host);
    EXPECT_TRUE(replaced.isNull());
    ASSERT_EQ(SideEditor(), host);
    EXPECT_EQ(host->parent(), Panel.get());
    EXPECT_TRUE(host->isVisible());
    // The host takes its side number, the regex setting and the current comparison with its marks
    // at once.
    EXPECT_EQ(host->Side(), GetParam().Side);
    EXPECT_TRUE(host->RegExSearch());
    ASSERT_EQ(host->lines(), 11);
    EXPECT_TRUE(host->text(4).contains(GetParam().ChangedWord));
    EXPECT_TRUE(WordMarked(host, 4, GetParam().ChangedWord));
    EXPECT_FALSE(WordMarked(host, 4, "SELECT"));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier);
    QApplication::sendEvent(host, &down);
    EXPECT_EQ(Panel->LastDiff(), 5);
    // A later comparison fills it too.
    CompareTexts(NewProcedure(), NewProcedure());
    EXPECT_EQ(host->lines(), 10);
    EXPECT_EQ(Panel->DiffCount(), 0);
    // Nothing, the present editor and the other side's editor change nothing.
    SetSideEditor(nullptr);
    SetSideEditor(host);
    SetSideEditor(other);
    EXPECT_EQ(SideEditor(), host);
    EXPECT_NE(SideEditor(), other);
}

// A host's highlighter colours that side's text; the row colours and the
// in-line marks stay, and the highlighter stays its owner's.
TEST_P(ZarvoCmpPanelEditorTest, AHostHighlighterColoursItsSideOnly)
{
    const QColor keywordPaper(0xFF, 0x00, 0x00);
    auto highlighter = std::make_unique<QsciLexerSQL>();
    highlighter->setPaper(keywordPaper, QsciLexerSQL::Keyword);
    // Setting nullptr afterwards is ignored, so the side keeps the first highlighter.
    SetSideHighlighter(highlighter.get());
    SetSideHighlighter(nullptr);
    CompareProcedures();
    QApplication::processEvents();
    EXPECT_EQ(GetParam().Side == 1 ? Panel->SynHighLeft() : Panel->SynHighRight(), highlighter.get());
    // Looks for the keyword paper colour along the middle of the first row, which holds the CREATE
    // PROCEDURE keywords.
    const auto paperShown = [keywordPaper](TSQLEditor* Editor) {
        const QImage image = Editor->viewport()->grab().toImage();
        const int height = static_cast<int>(Editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0));
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, height / 2) == keywordPaper)
                return true;
        }
        return false;
    };
    TSQLEditor* other = GetParam().Side == 1 ? Panel->SynEditRight() : Panel->SynEditLeft();
    EXPECT_TRUE(paperShown(SideEditor()));
    EXPECT_FALSE(paperShown(other));
    EXPECT_TRUE(WordMarked(SideEditor(), 4, GetParam().ChangedWord));
    // The row markers on row 4 match on both sides, so the host highlighter removes none of them.
    EXPECT_EQ(SideEditor()->markersAtLine(4), other->markersAtLine(4));
    Panel->SetShowSyntaxColor(false);
    EXPECT_FALSE(paperShown(SideEditor()));
    Panel->SetShowSyntaxColor(true);
    EXPECT_TRUE(paperShown(SideEditor()));
    // Destroying the highlighter takes its colours away, yet the editor still has a lexer.
    highlighter.reset();
    EXPECT_FALSE(paperShown(SideEditor()));
    EXPECT_NE(SideEditor()->lexer(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sides, ZarvoCmpPanelEditorTest,
                         ::testing::Values(TEditorSideCase{"Left", 1, "OrderDate"},
                                           TEditorSideCase{"Right", 2, "ShippedDate"}));

TEST_F(ZarvoCmpPanelTest, TheLeftEditorBringsItsTabWidthWhenThePanelHasNone)
{
    // The panel has no tab width yet, so the left editor's 3 becomes the panel's and reaches the
    // right editor.
    auto* left = new TSQLEditor;
    left->setTabWidth(3);
    Panel->SetSynEditLeft(left);
    EXPECT_EQ(Panel->TabWidth(), 3);
    EXPECT_EQ(Panel->SynEditRight()->tabWidth(), 3);
    // A panel with a tab width gives it to the editor it takes.
    Panel->SetTabWidth(5);
    auto* right = new TSQLEditor;
    right->setTabWidth(2);
    Panel->SetSynEditRight(right);
    EXPECT_EQ(right->tabWidth(), 5);
    auto* secondLeft = new TSQLEditor;
    secondLeft->setTabWidth(7);
    Panel->SetSynEditLeft(secondLeft);
    EXPECT_EQ(secondLeft->tabWidth(), 5);
    EXPECT_EQ(Panel->TabWidth(), 5);
}

// A host's button lends its look and words; the panel's buttons keep their
// place, size and command.
TEST_F(ZarvoCmpPanelTest, NavigationButtonsTakeTheGivenButtonsLook)
{
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    QToolButton source;
    source.setIcon(QIcon(picture));
    source.setText("Earlier");
    source.setToolTip("Go to the earlier change");
    source.setToolButtonStyle(Qt::ToolButtonIconOnly);
    source.setAutoRaise(false);
    source.setFixedSize(80, 40);
    struct TButtonCase {
        QToolButton* Button;
        void (TZarvoCmpPanel::*Assign)(const QToolButton*);
        const char* Name;
    };
    for (const TButtonCase& c : {TButtonCase{Panel->DiffPrevBtn(), &TZarvoCmpPanel::SetDiffPrevBtn, "BtnDiffPrev"},
                                 TButtonCase{Panel->DiffNextBtn(), &TZarvoCmpPanel::SetDiffNextBtn, "BtnDiffNext"}}) {
        // Each button's size is kept, to check that it does not take the source's fixed 80x40.
        const QSize size = c.Button->size();
        (Panel.get()->*c.Assign)(&source);
        (Panel.get()->*c.Assign)(nullptr);
        EXPECT_EQ(c.Button->text(), "Earlier") << c.Name;
        EXPECT_EQ(c.Button->toolTip(), "Go to the earlier change") << c.Name;
        // The accessible name is taken from the tooltip.
        EXPECT_EQ(c.Button->accessibleName(), "Go to the earlier change") << c.Name;
        EXPECT_EQ(c.Button->arrowType(), Qt::NoArrow) << c.Name;
        EXPECT_FALSE(c.Button->icon().isNull()) << c.Name;
        EXPECT_FALSE(c.Button->autoRaise()) << c.Name;
        EXPECT_EQ(c.Button->size(), size) << c.Name;
        EXPECT_EQ(c.Button->objectName(), c.Name);
    }
    CompareProcedures();
    EXPECT_TRUE(Panel->DiffPrevBtn()->isVisible());
    // The buttons still run their own commands: next goes to 5, and next followed by prev comes
    // back to 5.
    Panel->DiffNextBtn()->click();
    EXPECT_EQ(Panel->LastDiff(), 5);
    Panel->DiffNextBtn()->click();
    Panel->DiffPrevBtn()->click();
    EXPECT_EQ(Panel->LastDiff(), 5);
}

struct TRegExFindCase {
    const char* Title;
    bool UseRegEx;
    QString Pattern;
    // What the find selects in the left editor; empty when nothing.
    QString Found;
};

void PrintTo(const TRegExFindCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class ZarvoCmpPanelRegExTest : public ZarvoCmpPanelTest, public ::testing::WithParamInterface<TRegExFindCase> {};

TEST_P(ZarvoCmpPanelRegExTest, FindUsesTheChosenSearchEngineInBothEditors)
{
    CompareProcedures();
    // SetUseRegEx reaches the search setting of both editors, and the find runs on the left
    // editor.
    Panel->SetUseRegEx(GetParam().UseRegEx);
    EXPECT_EQ(Panel->SynEditLeft()->RegExSearch(), GetParam().UseRegEx);
    EXPECT_EQ(Panel->SynEditRight()->RegExSearch(), GetParam().UseRegEx);
    Panel->mFind();
    Panel->FindDialog()->SetFindText(GetParam().Pattern);
    emit Panel->FindDialog()->OnFind();
    EXPECT_EQ(Panel->SynEditLeft()->selectedText(), GetParam().Found);
}

// Plain search reads the bar literally and finds nothing. With regex, the first match in the text
// wins whatever the order of the alternatives: OrderDate comes before Total on row 4.
// Order(Id|Date) matches OrderId there, while GetOrders on row 0 does not fit the group.
INSTANTIATE_TEST_SUITE_P(
    Engines, ZarvoCmpPanelRegExTest,
    ::testing::Values(TRegExFindCase{"PlainReadsTheBar", false, "OrderDate|Total", ""},
                      TRegExFindCase{"RegExAlternative", true, "Total|OrderDate", "OrderDate"},
                      TRegExFindCase{"RegExGroup", true, "Order(Id|Date)", "OrderId"},
                      TRegExFindCase{"PlainDotIsADot", false, "o.Total", "o.Total"}));

} // namespace

} // namespace zarvo_cmp_panel_test
