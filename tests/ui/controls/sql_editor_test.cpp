/*
 * Exercises TSQLEditor in its normal Scintilla mode and in virtual mode, where a file is paged
 * through a TVirtualStringList and shown by a TVirtualTextView. The fixtures write generated
 * INSERT scripts into a temporary directory and load them with VirtualLoadFromFile. They then run
 * the event loop until Counting() turns false, because row counts, pages and searches depend on
 * the finished count. The search and replace tests drive VirtualSearchReplace through the
 * OnReplaceText handler or a dialog prompt, and read the VirtualReplaceRefused signal. Further
 * tests cover the regex and plain search engines, the bracket, search and difference indicators,
 * text loading and undo, lexer ownership, centring, and the row colour, gutter and mouse cursor
 * handlers.
 */
#include "ui/controls/sql_editor.h"

#include "compare/text_compare.h"
#include "ui/controls/control_test_support.h"
#include "ui/controls/virtual_string_list.h"
#include "ui/controls/virtual_text_view.h"

#include <Qsci/qscilexersql.h>

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextEdit>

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
        // Each row is one INSERT line; a needle row adds a comment line right after it, so every
        // later row moves down one line.
        QByteArray bytes;
        for (int r = 0; r < Rows; ++r) {
            bytes += "INSERT INTO t (id, name) VALUES (" + QByteArray::number(r) + ", 'row');\n";
            if (r == NeedleRow)
                bytes += "-- the needle\n";
        }
        // QFile closes the file when it goes out of scope, before the path is handed back.
        const QString path = FDir.filePath(QStringLiteral("script.sql"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    void WaitForCount()
    {
        // WaitForMoreEvents blocks until an event arrives, so the loop sleeps rather than spins
        // while counting goes on.
        while (FEditor.VirtualLines()->Counting())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    bool Marked(int Indicator, int Position)
    {
        // A nonzero indicator value at a byte position means the indicator covers that byte.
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
    // Leaving virtual mode keeps the editor empty and read-only and drops the virtual line store.
    FEditor.SetVirtualMode(false);
    EXPECT_TRUE(FEditor.text().isEmpty());
    EXPECT_TRUE(FEditor.isReadOnly());
    EXPECT_EQ(FEditor.VirtualLines(), nullptr);
}

TEST_F(SqlEditorTest, LoadingOutsideVirtualModeDoesNothing)
{
    FEditor.setText("SELECT 1;");
    // Outside virtual mode, loading leaves both the text and the file name untouched.
    FEditor.VirtualLoadFromFile(WriteScript(10));
    EXPECT_EQ(FEditor.text(), "SELECT 1;");
    EXPECT_TRUE(FEditor.VirtualFileName().isEmpty());
}

TEST_F(SqlEditorTest, WordWrapReloadsWithSmallerPages)
{
    FEditor.SetVirtualMode(true);
    // 60000 rows span several pages, so a change of page size shows up in the page count.
    const QString path = WriteScript(60000);
    FEditor.VirtualLoadFromFile(path);
    WaitForCount();
    EXPECT_EQ(FEditor.VirtualFileName(), path);
    const int rows = FEditor.VirtualLines()->Count();
    const int pages = FEditor.VirtualLines()->PageCount();
    // Word wrap switches to kVirtualWrapPageSize and reloads; the row count stays the same while
    // the page count rises.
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

    // A miss returns 0 and leaves the view's top line inside the loaded page.
    EXPECT_EQ(FEditor.VirtualSearchReplace("no such text", "", {}), 0);
    EXPECT_LE(lines->PageRowStart(), view->TopLine());
    EXPECT_LT(view->TopLine(), lines->PageRowEnd());

    EXPECT_EQ(FEditor.VirtualSearchReplace("NEEDLE", "", {}), 1);
    EXPECT_EQ(view->SelectionBegin().Line, needleRow + 1);
    EXPECT_EQ(view->SelectionBegin().Char, 7);
    EXPECT_EQ(view->SelectedText(), "needle");
    // The caret after the hit: searching on finds nothing more.
    EXPECT_EQ(view->CaretColumn(), 13);
    // The next search starts from the caret past the only hit, so it finds nothing, yet the hit
    // stays inside both the window and the page.
    EXPECT_EQ(FEditor.VirtualSearchReplace("NEEDLE", "", {}), 0);
    EXPECT_LE(view->TopLine(), needleRow + 1);
    EXPECT_LT(needleRow + 1, view->TopLine() + view->LinesInWindow());
    EXPECT_LE(lines->PageRowStart(), view->TopLine());
    // Match case with the entire scope still finds nothing, because the text is lowercase.
    EXPECT_EQ(FEditor.VirtualSearchReplace("NEEDLE", "", ssoMatchCase | ssoEntireScope), 0);
}

// The counts each VirtualReplaceRefused told, while it lives.
class TRefusedReplaces {
public:
    explicit TRefusedReplaces(TSQLEditor* Editor)
    {
        QObject::connect(Editor, &TSQLEditor::VirtualReplaceRefused, &FContext,
                         [this](int Occurrences) { Counts.push_back(Occurrences); });
    }

    std::vector<int> Counts;

private:
    // The context of the connection: destroying the recorder disconnects the lambda before Counts
    // goes away.
    QObject FContext;
};

// A script with "-- the needle" rows after the rows given, in a window of
// its own so that the replace prompt has a parent.
class SqlEditorReplaceTest : public ::testing::Test {
protected:
    static constexpr int kRows = 80000;

    void SetUp() override
    {
        QByteArray bytes;
        for (int r = 0; r < kRows; ++r) {
            bytes += "INSERT INTO t (id, name) VALUES (" + QByteArray::number(r) + ", 'row');\n";
            if (r == 5 || r == 50000 || r == 70000)
                bytes += "-- the needle\n";
        }
        const QString path = FDir.filePath(QStringLiteral("script.sql"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closed explicitly so the bytes are on disk before the editor reads the path.
        file.close();
        FWindow.resize(800, 600);
        // The editor is a child of a shown window so that the replace prompt has a parent, and the
        // window deletes it.
        FEditor = new TSQLEditor(&FWindow);
        FEditor->resize(800, 600);
        FWindow.show();
        FEditor->SetVirtualMode(true);
        FEditor->VirtualLoadFromFile(path);
        while (FEditor->VirtualLines()->Counting())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    // Runs pending deferred deletions before the fixture's members are destroyed.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QTemporaryDir FDir;
    QWidget FWindow;
    TSQLEditor* FEditor = nullptr;
};

// Found is what VirtualSearchReplace returns, Asked the number of prompts, and Refused the count
// VirtualReplaceRefused reports, 0 meaning no signal.
struct ReplaceCase {
    const char* Name;
    TSynSearchOptions Options;
    std::vector<TSynReplaceAction> Answers;
    int Found;
    int Asked;
    int Refused;
};

// Gives googletest a readable name for the parameter in failure output.
void PrintTo(const ReplaceCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class SqlEditorReplaceActionTest : public SqlEditorReplaceTest,
                                   public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(SqlEditorReplaceActionTest, EachAnswerDecidesHowTheReplaceGoesOn)
{
    const ReplaceCase& c = GetParam();
    std::vector<std::pair<int, int>> asked;
    FEditor->OnReplaceText = [&](const QString& ASearch, const QString& AReplace, int Line, int Column) {
        EXPECT_EQ(ASearch, "needle");
        EXPECT_EQ(AReplace, "pin");
        asked.emplace_back(Line, Column);
        // Answers are handed out in prompt order, one per prompt.
        return c.Answers.at(asked.size() - 1);
    };
    TRefusedReplaces refused(FEditor);
    EXPECT_EQ(FEditor->VirtualSearchReplace("needle", "pin", c.Options), c.Found);
    EXPECT_EQ(static_cast<int>(asked.size()), c.Asked);
    // The prompt names each occurrence by its row and column, both 1-based.
    const std::pair<int, int> rows[] = {{7, 8}, {50003, 8}, {70004, 8}};
    // Only as many positions as prompts were made are compared.
    for (size_t i = 0; i < asked.size(); ++i)
        EXPECT_EQ(asked[i], rows[i]);
    EXPECT_EQ(refused.Counts, c.Refused == 0 ? std::vector<int>() : std::vector<int>{c.Refused});
}

// Refused counts the occurrences chosen for replacing: skip, replace, skip gives 1; skip followed
// by Replace All gives 2; no prompt gives all 3. Cancel stops after the first hit with none, and a
// plain search stops at its first hit without asking.
INSTANTIATE_TEST_SUITE_P(
    Answers, SqlEditorReplaceActionTest,
    ::testing::Values(
        ReplaceCase{"ReplaceOneAsksOnce", ssoReplace | ssoPrompt, {raReplace}, 1, 1, 1},
        ReplaceCase{"SkipsAreNotReplaced", ssoReplaceAll | ssoPrompt, {raSkip, raReplace, raSkip}, 3, 3, 1},
        ReplaceCase{"ReplaceAllStopsAsking", ssoReplaceAll | ssoPrompt, {raSkip, raReplaceAll}, 3, 2, 2},
        ReplaceCase{"CancelStops", ssoReplaceAll | ssoPrompt, {raCancel}, 1, 1, 0},
        ReplaceCase{"WithoutPromptNothingIsAsked", TSynSearchOptions(ssoReplaceAll), {}, 3, 0, 3},
        ReplaceCase{"ASearchAsksNothing", TSynSearchOptions(ssoPrompt), {}, 1, 0, 0}),
    [](const ::testing::TestParamInfo<ReplaceCase>& Info) { return Info.param.Name; });

TEST_F(SqlEditorReplaceTest, ThePromptIsTheDialogLayersBoxAndItsButtonsAnswer)
{
    // Makes VirtualSearchReplace ask through a dialog, which is answered below by clicking buttons
    // by their captions.
    FEditor->UseReplacePrompt(QStringLiteral("RepPromptScript"));
    QStringList messages;
    QList<QString> titles;
    const QStringList clicks{QStringLiteral("&Skip"), QStringLiteral("Replace &All")};
    int click = 0;
    // Each answer reads the dialog, clicks the next caption and re-arms WhenDialogShows, so Skip
    // answers the first dialog and Replace All the second.
    std::function<void(TfMsgDialog*)> answer = [&](TfMsgDialog* Dialog) {
        if (click == 0) {
            // Just below the first occurrence: row 7, column 8 (1-based).
            TVirtualTextView* view = FEditor->VirtualView();
            // 0-based row 6, column 7 is the first needle, mapped into window coordinates.
            const QPoint hit = view->viewport()->mapTo(&FWindow, view->PointOf({6, 7}));
            // The dialog's top edge lies below the hit but within three lines of it, and lines up
            // with the hit's x.
            EXPECT_GT(Dialog->y(), hit.y());
            EXPECT_LT(Dialog->y(), hit.y() + 3 * view->fontMetrics().lineSpacing());
            EXPECT_EQ(Dialog->x(), hit.x());
        }
        messages.append(Dialog->lMsgDlgInfo->toPlainText());
        titles.append(Dialog->lTitle->text());
        ClickButtonCaptioned(Dialog, clicks.at(click++));
        if (click < clicks.size())
            WhenDialogShows(&FWindow, answer);
    };
    WhenDialogShows(&FWindow, answer);
    TRefusedReplaces refused(FEditor);
    EXPECT_EQ(FEditor->VirtualSearchReplace("needle", "pin", ssoReplaceAll | ssoPrompt), 3);
    // There are only two prompts because Replace All on the second also answers for the third; the
    // two occurrences chosen for replacing are reported as refused.
    EXPECT_EQ(messages, QStringList(2, QStringLiteral("Found needle\nReplace with pin ?")));
    EXPECT_EQ(titles, QList<QString>(2, QStringLiteral("Confirm")));
    EXPECT_EQ(refused.Counts, std::vector<int>{2});
}

TEST_F(SqlEditorReplaceTest, CancellingThePromptReplacesNothing)
{
    FEditor->UseReplacePrompt(QStringLiteral("RepPromptScript"));
    // Cancel on the first prompt stops the search at one occurrence, and nothing is reported.
    WhenDialogShows(&FWindow, [](TfMsgDialog* Dialog) { ClickButtonCaptioned(Dialog, QStringLiteral("&Cancel")); });
    TRefusedReplaces refused(FEditor);
    EXPECT_EQ(FEditor->VirtualSearchReplace("needle", "pin", ssoReplaceAll | ssoPrompt), 1);
    EXPECT_TRUE(refused.Counts.empty());
}

TEST_F(SqlEditorReplaceTest, BackwardsFindsTheOccurrencesLastToFirst)
{
    FEditor->VirtualView()->SetSelection({kRows, 0}, {kRows, 0});
    std::vector<int> lines;
    FEditor->OnReplaceText = [&](const QString&, const QString&, int Line, int) {
        lines.push_back(Line);
        return raSkip;
    };
    EXPECT_EQ(FEditor->VirtualSearchReplace("needle", "pin", ssoBackwards | ssoReplaceAll | ssoPrompt), 3);
    // The prompted rows are 1-based, the same as in a forward search but in reverse order.
    EXPECT_EQ(lines, (std::vector<int>{70004, 50003, 7}));
    // Backwards the caret stays before the last hit.
    EXPECT_EQ(FEditor->VirtualView()->CaretRow(), 6);
    EXPECT_EQ(FEditor->VirtualView()->CaretColumn(), 7);
}

TEST_F(SqlEditorReplaceTest, SelectedOnlySearchesInsideTheSelection)
{
    FEditor->VirtualView()->SetSelection({40000, 0}, {60000, 0});
    EXPECT_EQ(FEditor->VirtualSearchReplace("needle", "", ssoSelectedOnly | ssoReplaceAll), 1);
    EXPECT_EQ(FEditor->VirtualView()->CaretRow(), 50002);
}

struct RegExSearchCase {
    const char* Name;
    bool RegEx;
    QString Pattern;
    TSynSearchOptions Options;
    int Found;
    // The row (0-based) and the text of the last occurrence selected.
    int Row;
    QString Selected;
};

void PrintTo(const RegExSearchCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// Searches with the case's engine and options; checks the count and the
// last occurrence selected.
void ExpectRegExSearch(TSQLEditor& Editor, const RegExSearchCase& Case)
{
    Editor.SetRegExSearch(Case.RegEx);
    EXPECT_EQ(Editor.VirtualSearchReplace(Case.Pattern, "", Case.Options), Case.Found);
    TVirtualTextView* view = Editor.VirtualView();
    if (Case.Found == 0) {
        EXPECT_FALSE(view->HasSelection());
        return;
    }
    // Row is 0-based, as the view reports it.
    EXPECT_EQ(view->SelectionBegin().Line, Case.Row);
    EXPECT_EQ(view->SelectedText(), Case.Selected);
}

// Over a store of several pages.
class SqlEditorRegExSearchTest : public SqlEditorReplaceTest,
                                 public ::testing::WithParamInterface<RegExSearchCase> {};

TEST_P(SqlEditorRegExSearchTest, TheSearchEngineReadsThePatternRowByRow)
{
    ExpectRegExSearch(*FEditor, GetParam());
}

// The needles sit on rows 6, 50002 and 70003; the last row holds the
// insert of 79999.
INSTANTIATE_TEST_SUITE_P(
    Patterns, SqlEditorRegExSearchTest,
    ::testing::Values(
        RegExSearchCase{"PlainFindsTheText", false, "the needle", {}, 1, 6, "the needle"},
        RegExSearchCase{"RegExFindsEveryOccurrenceAcrossPages", true, "ne+d[a-z]e", ssoReplaceAll, 3, 70003,
                        "needle"},
        RegExSearchCase{"RegExBackwardsTakesTheLast", true, "ne+dle", ssoBackwards | ssoEntireScope, 1, 70003,
                        "needle"},
        RegExSearchCase{"MatchOnTheLastRow", true, "\\(79999, '\\w+'\\);$", {}, 1, 80002, "(79999, 'row');"}),
    [](const ::testing::TestParamInfo<RegExSearchCase>& Info) { return Info.param.Name; });

// Over a short script: the cases that read every row.
class SqlEditorShortRegExSearchTest : public SqlEditorTest,
                                      public ::testing::WithParamInterface<RegExSearchCase> {
protected:
    // Twenty rows with the needle after row 5, loaded before each case.
    void SetUp() override
    {
        FEditor.SetVirtualMode(true);
        FEditor.VirtualLoadFromFile(WriteScript(20, 5));
        WaitForCount();
    }
};

TEST_P(SqlEditorShortRegExSearchTest, TheSearchEngineReadsThePatternRowByRow)
{
    ExpectRegExSearch(FEditor, GetParam());
}

// The needle sits on row 6, the insert of 19 on the last row, 20.
INSTANTIATE_TEST_SUITE_P(
    Patterns, SqlEditorShortRegExSearchTest,
    ::testing::Values(
        RegExSearchCase{"PlainReadsThePatternAsText", false, "ne+dle", {}, 0, 0, ""},
        RegExSearchCase{"RegExAlternativeTakesTheFirstRow", true, "\\(19,|needle", {}, 1, 6, "needle"},
        RegExSearchCase{"RegExFollowsMatchCase", true, "NEE+DLE", ssoMatchCase, 0, 0, ""},
        RegExSearchCase{"RegExIgnoresCaseOtherwise", true, "NEE+DLE", {}, 1, 6, "needle"},
        RegExSearchCase{"InvalidPatternFindsNothing", true, "(needle", {}, 0, 0, ""},
        RegExSearchCase{"MatchOnTheLastRow", true, "\\(19, '\\w+'\\);$", {}, 1, 20, "(19, 'row');"},
        RegExSearchCase{"WhiteSpaceDoesNotCrossRows", true, "needle\\s+INSERT", {}, 0, 0, ""},
        RegExSearchCase{"NegatedClassDoesNotCrossRows", true, "needle[^;]*VALUES", {}, 0, 0, ""},
        RegExSearchCase{"EmptyMatchesSelectNothing", true, "x*", {}, 0, 0, ""}),
    [](const ::testing::TestParamInfo<RegExSearchCase>& Info) { return Info.param.Name; });

TEST_F(SqlEditorTest, RegExSearchCountsCharactersOutsideTheBasicPlane)
{
    // UTF-16 with its byte order mark: the emoji takes two UTF-16 units.
    const QString text = QStringLiteral("SELECT 1;\n-- \U0001F600 \U0001F600 needle\n");
    const QString path = FDir.filePath(QStringLiteral("wide.sql"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // FF FE marks little-endian UTF-16, and the text's UTF-16 units follow at two bytes each.
    file.write("\xFF\xFE", 2);
    file.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    file.close();
    FEditor.SetVirtualMode(true);
    FEditor.VirtualLoadFromFile(path);
    WaitForCount();
    FEditor.SetRegExSearch(true);
    EXPECT_EQ(FEditor.VirtualSearchReplace(QStringLiteral("\U0001F600 ne+dle"), "", {}), 1);
    TVirtualTextView* view = FEditor.VirtualView();
    EXPECT_EQ(view->SelectionBegin().Line, 1);
    // '-- ' fills columns 0 to 2, the first emoji 3 and 4 and a space 5, so the match on the
    // second emoji starts at 6, counted in UTF-16 units.
    EXPECT_EQ(view->SelectionBegin().Char, 6);
    EXPECT_EQ(view->SelectedText(), QStringLiteral("\U0001F600 needle"));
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
    // The caret sits just past the CaretAfter text, so the bracket it follows is at caret - 1; for
    // '(b))' the caret is 16, and the bracket at 15 pairs with '(' at 8.
    const int caret = static_cast<int>(text.indexOf(c.CaretAfter) + qstrlen(c.CaretAfter));
    FEditor.SendScintilla(QsciScintilla::SCI_GOTOPOS, caret);
    // Painting is requested explicitly after the caret move.
    FEditor.PaintMatchingBrackets();
    if (c.Partner < 0) {
        for (int p = 0; p < text.size(); ++p)
            EXPECT_FALSE(Marked(TSQLEditor::kBracketIndicator, p)) << "at " << p;
        return;
    }
    EXPECT_TRUE(Marked(TSQLEditor::kBracketIndicator, caret - 1));
    EXPECT_TRUE(Marked(TSQLEditor::kBracketIndicator, c.Partner));
    // The byte after the partner must stay unmarked, so only the bracket itself carries the
    // indicator.
    EXPECT_FALSE(Marked(TSQLEditor::kBracketIndicator, c.Partner + 1));
}

// Angle brackets pair like parentheses; brackets inside a string or a comment, and square
// brackets, get no marking at all.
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
    // 'ï' takes two UTF-8 bytes, so each 'naïve' spans six bytes, offsets 0 to 5 from its start.
    FEditor.setText(QString::fromUtf8("SELECT naïve FROM t\n-- café naïve, NAÏVE\n"));
    FEditor.AddSearchHighlight(QString::fromUtf8("naïve"), THighlightOperator::hoText, true);
    const QByteArray bytes = FEditor.text().toUtf8();
    int marks = 0;
    for (qsizetype at = 0; (at = bytes.toLower().indexOf("na\xc3\xafve", at)) >= 0; ++at) {
        EXPECT_TRUE(Marked(TSQLEditor::kSearchIndicator, static_cast<int>(at)));
        // at + 5 is the last byte of the six-byte word.
        EXPECT_TRUE(Marked(TSQLEditor::kSearchIndicator, static_cast<int>(at) + 5));
        ++marks;
    }
    // QByteArray::toLower changes ASCII only, so the lowered 'NAÏVE' keeps its uppercase Ï bytes
    // and is not counted here; it is checked separately below, and 'café' must stay unmarked.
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
    // Collects the marked offsets within the first 17 bytes of row 1, relative to the row start.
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
    // Side 2 takes the right-hand span, characters 12 to 14, which are bytes 13 to 15 after the
    // two two-byte letters.
    FEditor.SetSide(2);
    EXPECT_EQ(markedBytes(), (std::vector<int>{13, 14, 15}));
    // A null list clears every mark.
    FEditor.SetWrongList(nullptr);
    EXPECT_TRUE(markedBytes().empty());
}

// The text replaces the old one byte for byte, whether the editor is
// read-only or not, with the caret at the start; the editor is unmodified
// with nothing to undo, and what is typed afterwards can be undone again.
TEST_F(SqlEditorTest, Utf8TextReplacesTheTextAndLeavesNothingToUndo)
{
    const QByteArray text = QStringLiteral("SELECT 'Größe'\ntail\n").toUtf8();
    for (const bool readOnly : {false, true}) {
        FEditor.setReadOnly(false);
        FEditor.setText(QStringLiteral("a longer text than the one that comes in its place"));
        // The insert makes undo available, so the checks below prove that SetUtf8Text clears the
        // history.
        FEditor.insertAt(QStringLiteral("x"), 0, 0);
        ASSERT_TRUE(FEditor.isUndoAvailable());
        FEditor.setReadOnly(readOnly);
        FEditor.SetUtf8Text(text);
        // SCI_GETTEXT writes a terminating zero, so the buffer gets one extra byte, chopped off
        // afterwards.
        QByteArray shown(text.size() + 1, '\0');
        FEditor.SendScintilla(QsciScintilla::SCI_GETTEXT, static_cast<unsigned long>(shown.size()), shown.data());
        shown.chop(1);
        EXPECT_EQ(shown, text) << readOnly;
        // Two newlines give three lines, the last one empty.
        EXPECT_EQ(FEditor.lines(), 3) << readOnly;
        EXPECT_EQ(FEditor.isReadOnly(), readOnly);
        EXPECT_EQ(FEditor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS), 0) << readOnly;
        EXPECT_FALSE(FEditor.isUndoAvailable()) << readOnly;
        EXPECT_FALSE(FEditor.isModified()) << readOnly;
    }
    FEditor.setReadOnly(false);
    FEditor.insertAt(QStringLiteral("-- "), 0, 0);
    ASSERT_TRUE(FEditor.isUndoAvailable());
    FEditor.undo();
    EXPECT_EQ(FEditor.text(0), QStringLiteral("SELECT 'Größe'\n"));
}

TEST_F(SqlEditorTest, AGivenHighlighterColoursTheTextUntilItsOwnerFreesIt)
{
    QFont font = FEditor.font();
    font.setPointSize(13);
    FEditor.SetEditorFont(font);
    FEditor.setText(QStringLiteral("SELECT 1"));
    // The editor's own lexer, which it returns to when a given one goes away.
    QsciLexer* own = FEditor.Highlighter();
    auto given = std::make_unique<QsciLexerSQL>();
    FEditor.SetHighlighter(given.get());
    EXPECT_EQ(FEditor.Highlighter(), given.get());
    EXPECT_EQ(FEditor.lexer(), given.get());
    // The given lexer takes the editor's font size of 13, set before it was handed over.
    EXPECT_EQ(given->font(QsciLexerSQL::Keyword).pointSize(), 13);
    // Colouring off and on again keeps the given highlighter.
    FEditor.SetHighlighting(false);
    EXPECT_EQ(FEditor.lexer(), nullptr);
    EXPECT_EQ(FEditor.Highlighter(), given.get());
    FEditor.SetHighlighting(true);
    EXPECT_EQ(FEditor.lexer(), given.get());
    // Destroying the given lexer makes the editor fall back to its own lexer at once.
    given.reset();
    EXPECT_EQ(FEditor.Highlighter(), own);
    EXPECT_EQ(FEditor.lexer(), own);
    FEditor.recolor();
    // Freed while colouring is off: colouring comes back with the own one.
    given = std::make_unique<QsciLexerSQL>();
    FEditor.SetHighlighter(given.get());
    FEditor.SetHighlighting(false);
    given.reset();
    FEditor.SetHighlighting(true);
    EXPECT_EQ(FEditor.lexer(), own);
    given = std::make_unique<QsciLexerSQL>();
    FEditor.SetHighlighter(given.get());
    // Passing null also returns the editor to its own lexer.
    FEditor.SetHighlighter(nullptr);
    EXPECT_EQ(FEditor.lexer(), own);
}

struct FindCase {
    const char* Title;
    bool RegEx;
    QString Pattern;
    // The text selected by the find; empty when nothing was found.
    QString Found;
};

void PrintTo(const FindCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class SqlEditorFindTest : public SqlEditorTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(SqlEditorFindTest, TheSearchEngineDecidesHowTheTextIsRead)
{
    FEditor.setText(QStringLiteral("INSERT INTO t (id, name) VALUES (42, 'row');"));
    FEditor.SetRegExSearch(GetParam().RegEx);
    FEditor.setCursorPosition(0, 0);
    const bool found = FEditor.FindText(GetParam().Pattern, false, false, true);
    EXPECT_EQ(found, !GetParam().Found.isEmpty());
    EXPECT_EQ(FEditor.selectedText(), GetParam().Found);
}

// The plain engine reads '|' and '(' literally, so 'id|name' is not found while '(id' is. The
// regex engine reads them as syntax: 'name|id' selects 'id', which comes first in the text, and
// the unbalanced '(id' finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Engines, SqlEditorFindTest,
    ::testing::Values(FindCase{"PlainAlternative", false, "id|name", ""},
                      FindCase{"RegExAlternative", true, "name|id", "id"},
                      FindCase{"PlainBracket", false, "(id", "(id"},
                      FindCase{"RegExInvalid", true, "(id", ""},
                      FindCase{"RegExClass", true, "VALUES \\(\\d+", "VALUES (42"}));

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

// Rows 2 and 4 (1-based) are special, row 3 goes unnumbered.
class SqlEditorRowEventTest : public SqlEditorTest {
protected:
    SqlEditorRowEventTest()
    {
        // Rows here are 1-based: rows 2 and FSecondSpecial, 4 at first, get blue text on the light
        // red background.
        FEditor.OnSpecialLineColors = [this](int Line, QColor& Foreground, QColor& Background) {
            if (Line != 2 && Line != FSecondSpecial)
                return false;
            Foreground = Qt::blue;
            Background = SqlEditorRowEventTest::Background();
            return true;
        };
        // Clearing the text of row 3 leaves its gutter blank; every other row keeps the number it
        // was given.
        FEditor.OnGutterGetText = [](int Line, QString& Text) {
            if (Line == 3)
                Text.clear();
        };
        FEditor.show();
    }

    bool HasBackground(int Row)
    {
        // A row counts as coloured when it carries any marker.
        return FEditor.SendScintilla(QsciScintilla::SCI_MARKERGET, Row) != 0;
    }

    QString GutterText(int Row)
    {
        const auto row = static_cast<unsigned long>(Row);
        // A first call with a null buffer returns the length, and the second fills a buffer of
        // that size.
        const long size = FEditor.SendScintilla(QsciScintilla::SCI_MARGINGETTEXT, row, static_cast<void*>(nullptr));
        QByteArray text(qMax(0L, size), '\0');
        FEditor.SendScintilla(QsciScintilla::SCI_MARGINGETTEXT, row, static_cast<void*>(text.data()));
        return QString::fromUtf8(text);
    }

    static QColor Background() { return {0xFF, 0xE0, 0xE0}; }
    int FSecondSpecial = 4;
};

TEST_F(SqlEditorRowEventTest, SpecialRowsAndGutterTextsAreAskedForTheRowsOnScreen)
{
    FEditor.setText("SELECT 1;\nSELECT 2;\nSELECT 3;\nSELECT 4;\nSELECT 5;\n");
    SettleEvents();
    // 0-based rows 1 and 3 are the 1-based special rows 2 and 4.
    const std::vector<bool> special{false, true, false, true, false};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(HasBackground(row), special[static_cast<size_t>(row)]) << "row " << row;
    // Gutter rows are 0-based here, so row 2 is 1-based row 3, left blank.
    EXPECT_EQ(GutterText(0), "1");
    EXPECT_EQ(GutterText(2), "");
    EXPECT_EQ(GutterText(3), "4");
    const int row1 = static_cast<int>(FEditor.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, 1));
    // The indicator value is the colour with SC_INDICVALUEBIT set; Scintilla stores colours as
    // BGR, so blue is 0xFF << 16.
    const long blue = (0xFF << 16) | QsciScintilla::SC_INDICVALUEBIT;
    EXPECT_EQ(FEditor.SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, TSQLEditor::kLineForegroundIndicator, row1),
              blue);
    const long row0 = 0;
    EXPECT_EQ(FEditor.SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, TSQLEditor::kLineForegroundIndicator, row0),
              0);

    // Painted: the special row's background shows right of its text.
    const QImage image = GrabbedImage(*FEditor.viewport());
    const int lineHeight = static_cast<int>(FEditor.SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0));
    // Sampled 30 pixels from the right edge, in the middle of screen row 1, beyond the text, so
    // only the background shows.
    EXPECT_EQ(RgbAt(image, image.width() - 30, lineHeight + lineHeight / 2), Background().rgb());
    EXPECT_NE(RgbAt(image, image.width() - 30, lineHeight / 2), Background().rgb());

    // A handler whose answers change has the rows asked again.
    FSecondSpecial = 5;
    // The handler's answers have changed, so InvalidateLines asks every row again: 0-based row 3
    // loses its colour and row 4 gains it.
    FEditor.InvalidateLines();
    EXPECT_FALSE(HasBackground(3));
    EXPECT_TRUE(HasBackground(4));
}

TEST_F(SqlEditorRowEventTest, RowsScrolledIntoViewAreAsked)
{
    QString text;
    for (int r = 1; r <= 2000; ++r)
        text += QStringLiteral("SELECT %1;\n").arg(r);
    // 1-based row 1500 is special but starts off screen, so it is asked for only after scrolling.
    FSecondSpecial = 1500;
    FEditor.setText(text);
    SettleEvents();
    EXPECT_FALSE(HasBackground(1499));
    FEditor.GotoLineAndCenter(1500);
    SettleEvents();
    EXPECT_TRUE(HasBackground(1499));
    // 0-based gutter row 1500 is numbered 1501.
    EXPECT_EQ(GutterText(1500), "1501");
}

TEST_F(SqlEditorRowEventTest, WithoutHandlersTheGutterNumbersTheRowsAgain)
{
    FEditor.setText("SELECT 1;\nSELECT 2;\n");
    SettleEvents();
    // With a gutter handler the margin holds right-justified text; clearing both handlers and
    // invalidating brings back plain line numbers and removes the row colours.
    EXPECT_EQ(FEditor.marginType(0), QsciScintilla::TextMarginRightJustified);
    FEditor.OnGutterGetText = nullptr;
    FEditor.OnSpecialLineColors = nullptr;
    FEditor.InvalidateLines();
    EXPECT_EQ(FEditor.marginType(0), QsciScintilla::NumberMargin);
    EXPECT_FALSE(HasBackground(1));
}

TEST_F(SqlEditorRowEventTest, VirtualRowsAskTheEditorsHandlers)
{
    FEditor.SetVirtualMode(true);
    FEditor.VirtualLoadFromFile(WriteScript(10));
    WaitForCount();
    TVirtualTextView* view = FEditor.VirtualView();
    QColor foreground;
    QColor background;
    ASSERT_TRUE(view->OnSpecialLineColors);
    // The view's handlers forward to the editor's: row 2 is special, row 3 is not, and row 3's
    // gutter text is cleared.
    EXPECT_TRUE(view->OnSpecialLineColors(2, foreground, background));
    EXPECT_EQ(background, Background());
    EXPECT_FALSE(view->OnSpecialLineColors(3, foreground, background));
    QString number = QStringLiteral("3");
    view->OnGutterGetText(3, number);
    EXPECT_TRUE(number.isEmpty());
}

TEST_F(SqlEditorTest, TheMouseCursorHandlerHasTheLastWordOverTheText)
{
    FEditor.show();
    FEditor.setText("SELECT 1;\nSELECT naïve, 2;\n");
    SettleEvents();
    int line = 0;
    int column = 0;
    FEditor.OnMouseCursor = [&](int Line, int Column, Qt::CursorShape& Cursor) {
        line = Line;
        column = Column;
        Cursor = Qt::PointingHandCursor;
    };
    // Just left of the comma after "naïve": the 13th character of row 2.
    const long position = FEditor.positionFromLineIndex(1, 12);
    // One pixel right and three pixels down from the character's top-left corner, inside its cell.
    const QPoint point(static_cast<int>(FEditor.SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, position)) + 1,
                       static_cast<int>(FEditor.SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, position)) + 3);
    QMouseEvent move(QEvent::MouseMove, QPointF(point), FEditor.viewport()->mapToGlobal(QPointF(point)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(FEditor.viewport(), &move);
    // The handler receives a 1-based row and column, 2 and 13, and the cursor shape it sets is
    // applied to the viewport.
    EXPECT_EQ(line, 2);
    EXPECT_EQ(column, 13);
    EXPECT_EQ(FEditor.viewport()->cursor().shape(), Qt::PointingHandCursor);
}

} // namespace
} // namespace sql_editor_test
