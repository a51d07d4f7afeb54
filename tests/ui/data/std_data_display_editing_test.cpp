/*
 * Tests the editing commands of TfStdDataDisplay on scripts loaded into its editor: comment
 * toggling, the text size limits, numbered bookmarks, the menu's enabled actions, searching the
 * word at the caret, and replacing with prompts, whole words and regular expressions. Each test
 * builds a fresh display in the fixture and loads text with Load. It then acts through the
 * display's methods or its QActions found by object name, and reads the editor state back through
 * DataSQL.
 */
#include "ui/data/std_data_display.h"

#include "model/schema.h"
#include "ui/controls/msg_dialog.h"
#include "ui/controls/sql_editor.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace std_data_display_editing_test {
namespace {

class StdDataDisplayEditingTest : public ::testing::Test {
protected:
    StdDataDisplayEditingTest()
    {
        Display = std::make_unique<TfStdDataDisplay>();
        Display->resize(800, 500);
    }

    // Looks the action up by its object name and triggers it Times times; the ASSERT ends only
    // this helper when no action has that name, so the calling test still runs its own checks.
    void Trigger(const char* Name, int Times = 1)
    {
        auto* Action = Display->findChild<QAction*>(QString::fromLatin1(Name));
        ASSERT_NE(Action, nullptr) << Name;
        for (int Time = 0; Time < Times; ++Time)
            Action->trigger();
    }

    TSchema Schema;
    std::unique_ptr<TfStdDataDisplay> Display;
};

TEST_F(StdDataDisplayEditingTest, ToggleCommentLeavesOutTheLineTheSelectionEndsIn)
{
    Display->Load(&Schema, QStringLiteral("l1\nl2\nSELECT 3;\n--SELECT 4;\nSELECT 5;\nl6"));
    // Lines 3 to 5, ending inside line 5.
    Display->DataSQL()->setSelection(2, 0, 4, 3);
    Display->ToggleComment();
    EXPECT_EQ(Display->DataSQL()->text(), QStringLiteral("l1\nl2\n--SELECT 3;\nSELECT 4;\nSELECT 5;\nl6"));
}

TEST_F(StdDataDisplayEditingTest, ToggleCommentWithoutSelectionTogglesTheCaretLineAndMovesDown)
{
    Display->Load(&Schema, QStringLiteral("SELECT 1;\n  --SELECT 2;\nSELECT 3;"));
    // The caret sits in the middle of the first line, with no selection.
    Display->DataSQL()->setCursorPosition(0, 4);
    Display->ToggleComment();
    // The marker goes at the start of the line, and the caret then lands on the next line.
    EXPECT_EQ(Display->DataSQL()->text(0), QStringLiteral("--SELECT 1;\n"));
    int Line = 0;
    int Column = 0;
    Display->DataSQL()->getCursorPosition(&Line, &Column);
    EXPECT_EQ(Line, 1);
    // A marker after indentation: only the marker goes, the indentation stays.
    Display->DataSQL()->setSelection(1, 2, 2, 0);
    // The selection ends at column 0 of the third line, so only the second line is toggled.
    Display->ToggleComment();
    EXPECT_EQ(Display->DataSQL()->text(1), QStringLiteral("  SELECT 2;\n"));
}

TEST_F(StdDataDisplayEditingTest, TextSizeStaysBetweenThreeAndTwentyOne)
{
    Display->Load(&Schema, QStringLiteral("SELECT 1;"));
    // Thirty steps are more than enough to reach either end, so the size is held at 21 going up
    // and at 3 going down, and it is 9 after a reset.
    Trigger("mIncreaseSize", 30);
    EXPECT_EQ(Display->FontSize(), 21);
    Trigger("mDecreaseSize", 30);
    EXPECT_EQ(Display->FontSize(), 3);
    Trigger("mResetSize");
    EXPECT_EQ(Display->FontSize(), 9);
}

TEST_F(StdDataDisplayEditingTest, ABookmarkSetIsJumpedToAndToggledOff)
{
    Display->Load(&Schema, QStringLiteral("a\nb\nc\nd\ne\nf"));
    Display->DataSQL()->setCursorPosition(4, 0);
    Display->ToggleBookmark(3);
    Display->DataSQL()->setCursorPosition(0, 0);
    Display->GotoBookmark(3);
    int Line = 0;
    int Column = 0;
    Display->DataSQL()->getCursorPosition(&Line, &Column);
    EXPECT_EQ(Line, 4);
    // Another digit does not move the caret; toggling on the line removes it.
    Display->GotoBookmark(5);
    Display->ToggleBookmark(3);
    Display->DataSQL()->setCursorPosition(1, 0);
    Display->GotoBookmark(3);
    Display->DataSQL()->getCursorPosition(&Line, &Column);
    EXPECT_EQ(Line, 1);
}

TEST_F(StdDataDisplayEditingTest, TheMenuEnablesWhatTheScriptAllows)
{
    // Yields false both for a disabled action and for a name that matches no action.
    const auto Enabled = [this](const char* Name) {
        auto* Action = Display->findChild<QAction*>(QString::fromLatin1(Name));
        return Action && Action->isEnabled();
    };
    Display->Load(&Schema, QString());
    // The menu sets its actions' enabled state when it is about to show, so the signal is emitted
    // by hand before every round of checks.
    emit Display->popTextActions()->aboutToShow();
    EXPECT_FALSE(Enabled("mSaveToFile"));
    EXPECT_FALSE(Enabled("mPrint"));
    EXPECT_FALSE(Enabled("mCopyAsRtf"));
    Display->Load(&Schema, QStringLiteral("SELECT 1;"));
    emit Display->popTextActions()->aboutToShow();
    EXPECT_TRUE(Enabled("mSaveToFile"));
    EXPECT_TRUE(Enabled("mPrint"));
    // Without a selection both copy actions stay off, even though the script has text.
    EXPECT_FALSE(Enabled("mCopy"));
    EXPECT_FALSE(Enabled("mCopyAsRtf"));
    Display->DataSQL()->selectAll();
    emit Display->popTextActions()->aboutToShow();
    EXPECT_TRUE(Enabled("mCopy"));
    EXPECT_TRUE(Enabled("mCopyAsRtf"));
}

TEST_F(StdDataDisplayEditingTest, SearchingTheSelectionOrTheWordAtTheCaretFillsTheSearchEdit)
{
    Display->Load(&Schema, QStringLiteral("SELECT name FROM customers;"));
    // Column 19 falls inside customers, which starts at column 17 after "SELECT name FROM ", so
    // the word around the caret is taken.
    Display->DataSQL()->setCursorPosition(0, 19);
    Display->SearchSelectedWord();
    EXPECT_EQ(Display->eFind()->text(), QStringLiteral("customers"));
    // A selection is taken as it is, with its space, rather than as a single word.
    Display->DataSQL()->setSelection(0, 0, 0, 11);
    Display->SearchSelectedWord();
    EXPECT_EQ(Display->eFind()->text(), QStringLiteral("SELECT name"));
}

// One prompt answer: Answer is returned for every match, Expected is the text afterwards and
// Replaced is the count ReplaceInScript should return.
struct TPromptCase {
    const char* Name;
    TSynReplaceAction Answer;
    const char* Expected;
    int Replaced;
};

class StdDataDisplayReplaceTest : public StdDataDisplayEditingTest,
                                  public ::testing::WithParamInterface<TPromptCase> {};

TEST_P(StdDataDisplayReplaceTest, EveryPromptAnswerDoesWhatItSays)
{
    const TPromptCase& Case = GetParam();
    Display->Load(&Schema, QStringLiteral("a a\na"));
    Display->DataSQL()->setCursorPosition(0, 0);
    int Asked = 0;
    // Answers the prompt for each match, checking the found and replacement texts and returning
    // the case's answer.
    Display->DataSQL()->OnReplaceText = [&](const QString& Found, const QString& Replacement, int, int) {
        EXPECT_EQ(Found, QStringLiteral("a"));
        EXPECT_EQ(Replacement, QStringLiteral("b"));
        ++Asked;
        return Case.Answer;
    };
    // All three lowercase a matches are candidates: cancel and skip leave the text alone and
    // return 0, while replace and replace all change all three. The last argument false asks for
    // every occurrence rather than one.
    const int Replaced = Display->ReplaceInScript(QStringLiteral("a"), QStringLiteral("b"),
        FindOptionBit(frPrompt) | FindOptionBit(frMatchCase), false);
    EXPECT_EQ(Display->DataSQL()->text(), QString::fromLatin1(Case.Expected));
    EXPECT_EQ(Replaced, Case.Replaced);
    // Only a lower bound on the number of prompts is checked, since it holds for every answer.
    EXPECT_GE(Asked, 1);
}

// The name function turns each case's Name into the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Answers, StdDataDisplayReplaceTest,
    ::testing::Values(TPromptCase{"NoToAll", raCancel, "a a\na", 0}, TPromptCase{"EachYes", raReplace, "b b\nb", 3},
        TPromptCase{"EachNo", raSkip, "a a\na", 0}, TPromptCase{"AllRemaining", raReplaceAll, "b b\nb", 3}),
    [](const ::testing::TestParamInfo<TPromptCase>& Info) { return std::string(Info.param.Name); });

TEST_F(StdDataDisplayEditingTest, ReplaceOnceChangesOnlyTheFirstOccurrenceAndWholeWordsSkipsParts)
{
    Display->Load(&Schema, QStringLiteral("id ids id"));
    Display->DataSQL()->setCursorPosition(0, 0);
    // With true, one replacement is made: the first whole-word id from the caret.
    EXPECT_EQ(Display->ReplaceInScript(QStringLiteral("id"), QStringLiteral("key"), FindOptionBit(frWholeWord), true),
        1);
    EXPECT_EQ(Display->DataSQL()->text(), QStringLiteral("key ids id"));
    Display->DataSQL()->setCursorPosition(0, 0);
    // From the start again every occurrence is tried. key no longer matches and ids is skipped as
    // only part of a word, so just the last id changes and the count is 1.
    EXPECT_EQ(Display->ReplaceInScript(QStringLiteral("id"), QStringLiteral("key"), FindOptionBit(frWholeWord), false),
        1);
    EXPECT_EQ(Display->DataSQL()->text(), QStringLiteral("key ids key"));
}

TEST_F(StdDataDisplayEditingTest, ARegularExpressionReplacesThroughTheEditorsSearch)
{
    Display->Load(&Schema, QStringLiteral("t1 t22 x3"));
    Display->DataSQL()->setCursorPosition(0, 0);
    // t[0-9]+ matches t1 and t22 but not x3, which gives 2 replacements.
    EXPECT_EQ(Display->ReplaceInScript(QStringLiteral("t[0-9]+"), QStringLiteral("T"), FindOptionBit(frRegEx), false),
        2);
    EXPECT_EQ(Display->DataSQL()->text(), QStringLiteral("T T x3"));
}

} // namespace
} // namespace std_data_display_editing_test
