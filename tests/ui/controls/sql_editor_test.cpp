#include "ui/controls/sql_editor.h"

#include "compare/text_compare.h"
#include "ui/controls/virtual_string_list.h"
#include "ui/controls/virtual_text_view.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sql_editor_test {
namespace {

class SqlEditorTest : public ::testing::Test {
protected:
    SqlEditorTest()
    {
        // Not shown: only centring needs a view on screen.
        FEditor.resize(640, 400);
    }

    // A script of numbered rows, with Needle on one row when given.
    QString WriteScript(int Rows, int NeedleRow = -1)
    {
        QByteArray bytes;
        for (int r = 0; r < Rows; ++r) {
            bytes += "INSERT INTO t (id, name) VALUES (" + QByteArray::number(r) + ", 'row');\n";
            if (r == NeedleRow)
                bytes += "-- the needle\n";
        }
        const QString path = FDir.filePath(QStringLiteral("script.sql"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    void WaitForCount()
    {
        while (FEditor.VirtualLines()->Counting())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    bool Marked(int Indicator, int Position)
    {
        return FEditor.SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, Indicator, Position) != 0;
    }

    QTemporaryDir FDir;
    TSQLEditor FEditor;
};

TEST_F(SqlEditorTest, VirtualModeEmptiesTheEditorAndLeavesItReadOnly)
{
    FEditor.setText("SELECT 1;");
    FEditor.SetVirtualMode(true);
    EXPECT_TRUE(FEditor.text().isEmpty());
    EXPECT_TRUE(FEditor.isReadOnly());
    ASSERT_NE(FEditor.VirtualView(), nullptr);
    FEditor.SetVirtualMode(false);
    EXPECT_TRUE(FEditor.text().isEmpty());
    EXPECT_TRUE(FEditor.isReadOnly());
    EXPECT_EQ(FEditor.VirtualLines(), nullptr);
}

TEST_F(SqlEditorTest, LoadingOutsideVirtualModeDoesNothing)
{
    FEditor.setText("SELECT 1;");
    FEditor.VirtualLoadFromFile(WriteScript(10));
    EXPECT_EQ(FEditor.text(), "SELECT 1;");
    EXPECT_TRUE(FEditor.VirtualFileName().isEmpty());
}

TEST_F(SqlEditorTest, WordWrapReloadsWithSmallerPages)
{
    FEditor.SetVirtualMode(true);
    const QString path = WriteScript(60000);
    FEditor.VirtualLoadFromFile(path);
    WaitForCount();
    EXPECT_EQ(FEditor.VirtualFileName(), path);
    const int rows = FEditor.VirtualLines()->Count();
    const int pages = FEditor.VirtualLines()->PageCount();
    FEditor.SetWordWrap(true);
    EXPECT_EQ(FEditor.VirtualLines()->PageSize(), kVirtualWrapPageSize);
    WaitForCount();
    EXPECT_EQ(FEditor.VirtualLines()->Count(), rows);
    EXPECT_GT(FEditor.VirtualLines()->PageCount(), pages);
    FEditor.SetWordWrap(false);
    EXPECT_EQ(FEditor.VirtualLines()->PageSize(), kVirtualPageSize);
}

TEST_F(SqlEditorTest, VirtualSearchSelectsAHitOrLeavesTheWindowAtTheTopLine)
{
    FEditor.SetVirtualMode(true);
    const int needleRow = 70000;
    FEditor.VirtualLoadFromFile(WriteScript(80000, needleRow));
    WaitForCount();
    TVirtualStringList* lines = FEditor.VirtualLines();
    TVirtualTextView* view = FEditor.VirtualView();

    EXPECT_EQ(FEditor.VirtualSearchReplace("no such text", "", {}), 0);
    EXPECT_LE(lines->PageRowStart(), view->TopLine());
    EXPECT_LT(view->TopLine(), lines->PageRowEnd());

    EXPECT_EQ(FEditor.VirtualSearchReplace("NEEDLE", "", {}), 1);
    EXPECT_EQ(view->CaretRow(), needleRow + 1);
    EXPECT_EQ(view->CaretColumn(), 7);
    EXPECT_LE(view->TopLine(), needleRow + 1);
    EXPECT_LT(needleRow + 1, view->TopLine() + view->LinesInWindow());
    EXPECT_LE(lines->PageRowStart(), view->TopLine());
    EXPECT_EQ(FEditor.VirtualSearchReplace("NEEDLE", "", ssoMatchCase | ssoEntireScope), 0);
}

struct BracketCase {
    const char* Name;
    const char* Text;
    // The caret sits after the first occurrence of this text.
    const char* CaretAfter;
    int Partner;  // byte offset of the partner, -1 for no marking at all
};

void PrintTo(const BracketCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class SqlEditorBracketTest : public SqlEditorTest,
                             public ::testing::WithParamInterface<BracketCase> {};

TEST_P(SqlEditorBracketTest, MarksTheBracketPairAtTheCaret)
{
    const BracketCase& c = GetParam();
    FEditor.setText(c.Text);
    const QByteArray text(c.Text);
    const int caret = static_cast<int>(text.indexOf(c.CaretAfter) + qstrlen(c.CaretAfter));
    FEditor.SendScintilla(QsciScintilla::SCI_GOTOPOS, caret);
    FEditor.PaintMatchingBrackets();
    if (c.Partner < 0) {
        for (int p = 0; p < text.size(); ++p)
            EXPECT_FALSE(Marked(TSQLEditor::kBracketIndicator, p)) << "at " << p;
        return;
    }
    EXPECT_TRUE(Marked(TSQLEditor::kBracketIndicator, caret - 1));
    EXPECT_TRUE(Marked(TSQLEditor::kBracketIndicator, c.Partner));
    EXPECT_FALSE(Marked(TSQLEditor::kBracketIndicator, c.Partner + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Brackets, SqlEditorBracketTest,
    ::testing::Values(
        BracketCase{"AfterClosingParenthesis", "SELECT f(a, (b)) FROM t", "(b))", 8},
        BracketCase{"AngleBrackets", "SELECT <col> FROM t", "<col>", 7},
        BracketCase{"InsideString", "SELECT '(a)' FROM t", "(a)", -1},
        BracketCase{"InsideComment", "SELECT 1 -- (a)\nFROM t", "(a)", -1},
        BracketCase{"SquareBracket", "SELECT [a] FROM t", "[a]", -1}),
    [](const ::testing::TestParamInfo<BracketCase>& Info) { return Info.param.Name; });

TEST_F(SqlEditorTest, SearchHighlightMarksEveryOccurrenceAndClears)
{
    FEditor.setText(QString::fromUtf8("SELECT naïve FROM t\n-- café naïve, NAÏVE\n"));
    FEditor.AddSearchHighlight(QString::fromUtf8("naïve"), THighlightOperator::hoText, true);
    const QByteArray bytes = FEditor.text().toUtf8();
    int marks = 0;
    for (qsizetype at = 0; (at = bytes.toLower().indexOf("na\xc3\xafve", at)) >= 0; ++at) {
        EXPECT_TRUE(Marked(TSQLEditor::kSearchIndicator, static_cast<int>(at)));
        EXPECT_TRUE(Marked(TSQLEditor::kSearchIndicator, static_cast<int>(at) + 5));
        ++marks;
    }
    EXPECT_EQ(marks, 2);
    EXPECT_TRUE(Marked(TSQLEditor::kSearchIndicator, static_cast<int>(bytes.indexOf("NA\xc3\x8f"))));
    EXPECT_FALSE(Marked(TSQLEditor::kSearchIndicator, static_cast<int>(bytes.indexOf("caf"))));
    FEditor.ClearSearchHighlight();
    for (int p = 0; p < bytes.size(); ++p)
        EXPECT_FALSE(Marked(TSQLEditor::kSearchIndicator, p));
}

TEST_F(SqlEditorTest, WrongListMarksTheCharactersOfItsSideOnly)
{
    FEditor.setText(QString::fromUtf8("SELECT 1\nSELECT 'äö', x\n"));
    // Row 1: characters 8 to 11 ('äö') on the left, 12 to 14 (", x") on the right.
    std::vector<TWordDiff> diffs{{1, rkModified, 0, 8, 4, 12, 3}};
    const int row = static_cast<int>(FEditor.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, 1));
    const auto markedBytes = [this, row] {
        std::vector<int> marked;
        for (int p = row; p < row + 17; ++p) {
            if (Marked(TSQLEditor::kWrongIndicator, p))
                marked.push_back(p - row);
        }
        return marked;
    };
    FEditor.SetWrongList(&diffs);
    // 'äö' is six bytes.
    EXPECT_EQ(markedBytes(), (std::vector<int>{7, 8, 9, 10, 11, 12}));
    FEditor.SetSide(2);
    EXPECT_EQ(markedBytes(), (std::vector<int>{13, 14, 15}));
    FEditor.SetWrongList(nullptr);
    EXPECT_TRUE(markedBytes().empty());
}

TEST_F(SqlEditorTest, GotoLineAndCenterPutsTheLineInTheMiddle)
{
    QString text;
    for (int r = 1; r <= 10000; ++r)
        text += QStringLiteral("SELECT %1;\n").arg(r);
    FEditor.show();
    FEditor.setText(text);
    FEditor.GotoLineAndCenter(5000);
    const int onScreen = static_cast<int>(FEditor.SendScintilla(QsciScintilla::SCI_LINESONSCREEN));
    ASSERT_GT(onScreen, 2);
    EXPECT_EQ(FEditor.firstVisibleLine() + onScreen / 2, 4999);
    int line = 0;
    int index = 0;
    FEditor.getCursorPosition(&line, &index);
    EXPECT_EQ(line, 4999);
}

} // namespace
} // namespace sql_editor_test
