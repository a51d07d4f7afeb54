/*
 * Drives the two-sided TfZoomData dialog through its setters, header buttons, keys and actions,
 * then reads the results back from the compare panel's left and right editors. Each test gets a
 * fresh, shown dialog from the fixture. ShowValues sets the source and target and then calls
 * SetData to render them. Result reports go through OnSubsResult, which the fixture records.
 * Saving is redirected through AskSaveFileName.
 */
#include "ui/data/zoom_data.h"

#include "ui/controls/sql_editor.h"
#include "ui/data/zoom_header.h"
#include "ui/schema/zarvo_cmp_panel.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zoom_data_test {

namespace {

// sendEvent delivers the key synchronously, so its effect can be checked as soon as this returns.
void PressKey(QWidget* Target, int Key)
{
    QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier);
    QApplication::sendEvent(Target, &press);
}

QString NumberedLines(int Count, int ChangedLine)
{
    QStringList lines;
    for (int i = 1; i <= Count; ++i)
        lines << (i == ChangedLine ? QStringLiteral("changed line %1").arg(i) : QStringLiteral("line %1").arg(i));
    return lines.join(QLatin1Char('\n'));
}

class ZoomDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Dialog is a QPointer so it reads null once the dialog deletes itself; TearDown's delete
        // is then a no-op on nullptr.
        Dialog = new TfZoomData;
        Dialog->resize(900, 300);
        // Records the call count and the last arguments; the initial "unset" and -1 tell "never
        // called" apart from a reported empty name and 0.
        Dialog->OnSubsResult = [this](QObject* Sender, const QString& Name, int Result) {
            ++Calls;
            LastSender = Sender;
            LastName = Name;
            LastResult = Result;
        };
        Dialog->show();
    }
    void TearDown() override { delete Dialog.data(); }

    void ShowValues(const QString& Source, const QString& Target)
    {
        Dialog->SetSource(Source);
        Dialog->SetTarget(Target);
        Dialog->SetData();
    }
    TSQLEditor* Left() const { return Dialog->ComparePanel()->SynEditLeft(); }
    TSQLEditor* Right() const { return Dialog->ComparePanel()->SynEditRight(); }
    // Returns the zero-based caret line.
    int CaretLine(TSQLEditor* Editor) const
    {
        int line = -1, index = -1;
        Editor->getCursorPosition(&line, &index);
        return line;
    }

    QPointer<TfZoomData> Dialog;
    int Calls = 0;
    QObject* LastSender = nullptr;
    QString LastName = QStringLiteral("unset");
    int LastResult = -1;
};

TEST_F(ZoomDataTest, ValuesDifferingOnlyInCaseShowNoDifference)
{
    // The comparison ignores letter case, so these count as equal; each side is 11 + 1 + 14 = 26
    // characters.
    ShowValues(QStringLiteral("Select Name\nFrom Customers"), QStringLiteral("SELECT name\nFROM customers"));
    EXPECT_EQ(Dialog->ComparePanel()->DiffCount(), 0);
    EXPECT_EQ(Dialog->Header()->lSize->text(), "Source Size: 26 bytes Target Size: 26 bytes");
    // "Names" differs beyond case, giving exactly one difference.
    ShowValues(QStringLiteral("Select Name"), QStringLiteral("Select Names"));
    EXPECT_EQ(Dialog->ComparePanel()->DiffCount(), 1);
}

TEST_F(ZoomDataTest, NextDiffGoesToTheFirstDifferingLine)
{
    ShowValues(NumberedLines(60, 3), NumberedLines(60, 0));
    // The caret starts below the difference, yet the search still begins at the top.
    Left()->setCursorPosition(40, 0);
    Dialog->NextDiffButton()->click();
    EXPECT_EQ(CaretLine(Left()), 2);
    // The first difference from the top, also when asked again.
    Dialog->NextDiff();
    EXPECT_EQ(CaretLine(Left()), 2);
}

TEST_F(ZoomDataTest, NextDiffFindsTheLineOfTheShownHexadecimalCodes)
{
    // With hex and wrap on, each 3000-character value becomes many display lines of codes, though
    // each source is a single line.
    Dialog->SetGoHex(true);
    Dialog->SetGoWrap(true);
    QString target(3000, u'A');
    target[2500] = u'B';
    ShowValues(QString(3000, u'A'), target);
    Dialog->NextDiff();
    const int line = CaretLine(Left());
    EXPECT_GT(line, 0);
    EXPECT_NE(Left()->text(line), Right()->text(line));
    EXPECT_EQ(Left()->text(line - 1), Right()->text(line - 1));
}

TEST_F(ZoomDataTest, HexadecimalLiteralsShowAsTextOrUnchanged)
{
    // A zero byte shows as a dot. With hex on, a 0x literal is shown unchanged and plain text is
    // shown as its codes. With IsUtf, the bytes are decoded as UTF-8; without it, each byte
    // becomes one character.
    const struct {
        const char* Value;
        bool IsUtf;
        bool Hex;
        const char16_t* Shown;
    } cases[] = {
        {"0x0041", false, false, u".A"},
        {"0x0041", false, true, u"0x0041"},
        {"0xC3A9", true, false, u"\u00E9"},
        {"0xC3A9", false, false, u"\u00C3\u00A9"},
        {"AB", false, true, u"4142"},
        {"AB", false, false, u"AB"},
    };
    for (const auto& c : cases) {
        Dialog->SetSrcIsUTF(c.IsUtf);
        Dialog->SetTgtIsUTF(c.IsUtf);
        Dialog->SetGoHex(c.Hex);
        ShowValues(QString::fromLatin1(c.Value), QString::fromLatin1(c.Value));
        EXPECT_EQ(Left()->text(), QString::fromUtf16(c.Shown)) << c.Value;
        EXPECT_EQ(Right()->text(), QString::fromUtf16(c.Shown)) << c.Value;
    }
}

TEST_F(ZoomDataTest, FunctionKeysSwitchTheFlags)
{
    // F4 toggles Wrap and clears WrapWord, F5 toggles WrapWord and clears Wrap, and F6 toggles
    // only Hex.
    const struct {
        int Key;
        bool Wrap, WrapWord, Hex;
        bool ExpectWrap, ExpectWrapWord, ExpectHex;
    } cases[] = {
        {Qt::Key_F4, false, true, false, true, false, false},
        {Qt::Key_F4, true, false, true, false, false, true},
        {Qt::Key_F5, true, false, false, false, true, false},
        {Qt::Key_F5, false, true, true, false, false, true},
        {Qt::Key_F6, true, false, false, true, false, true},
        {Qt::Key_F6, false, true, true, false, true, false},
    };
    // The values are shown once; each key press must re-render them with the new flags.
    ShowValues(QStringLiteral("AB"), QStringLiteral("AC"));
    for (const auto& c : cases) {
        Dialog->SetGoWrap(c.Wrap);
        Dialog->SetGoWrapWord(c.WrapWord);
        Dialog->SetGoHex(c.Hex);
        PressKey(Right(), c.Key);
        EXPECT_EQ(Dialog->GoWrap(), c.ExpectWrap) << c.Key;
        EXPECT_EQ(Dialog->GoWrapWord(), c.ExpectWrapWord) << c.Key;
        EXPECT_EQ(Dialog->GoHex(), c.ExpectHex) << c.Key;
        EXPECT_EQ(Right()->text(), c.ExpectHex ? "4143" : "AC") << c.Key;
        // The editor uses word wrapping exactly when the WrapWord flag is set.
        EXPECT_EQ(Left()->wrapMode() == QsciScintilla::WrapWord, c.ExpectWrapWord) << c.Key;
    }
}

TEST_F(ZoomDataTest, TheWrapButtonsCutHexadecimalLinesOnlyWithBothDown)
{
    ShowValues(QString(3000, u'A'), QString(3000, u'B'));
    // Hex alone leaves the 3000 codes on one unbroken line.
    Dialog->Header()->bHex->click();
    EXPECT_TRUE(Dialog->GoHex());
    EXPECT_FALSE(Dialog->GoWrap());
    EXPECT_EQ(Left()->lines(), 1);
    // The word-wrap button also sets GoWrap, and only then are the hex lines cut.
    Dialog->Header()->bWordWrap->click();
    EXPECT_TRUE(Dialog->GoWrapWord());
    EXPECT_TRUE(Dialog->GoWrap());
    EXPECT_GT(Left()->lines(), 2);
    // The cuts are "\r\n" breaks written into the hex text itself, one fewer than the editor's
    // line count.
    EXPECT_EQ(Dialog->SourceHex().count(u"\r\n"), Left()->lines() - 1);
}

TEST_F(ZoomDataTest, AWiderDialogCutsTheHexadecimalCodesIntoLongerLines)
{
    Dialog->SetGoHex(true);
    Dialog->SetGoWrap(true);
    ShowValues(QString(3000, u'A'), QString(3000, u'B'));
    const qsizetype narrow = Left()->text(1).trimmed().size();
    Dialog->resize(1400, 300);
    // Resize events must be processed before the re-cut text can be read.
    QCoreApplication::processEvents();
    EXPECT_GT(Left()->text(1).trimmed().size(), narrow);
    // While the caller sizes the dialog nothing is rendered.
    Dialog->SetLockResize(true);
    const QString shown = Left()->text();
    Dialog->resize(900, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(Left()->text(), shown);
}

TEST_F(ZoomDataTest, EscapeReportsOnceAndCloseReportsThenClosesTheForm)
{
    PressKey(Left(), Qt::Key_Escape);
    EXPECT_EQ(Calls, 1);
    // Escape reports the dialog as sender, with an empty name and result 0.
    EXPECT_EQ(LastSender, Dialog.data());
    EXPECT_EQ(LastName, QString());
    EXPECT_EQ(LastResult, 0);

    Dialog->Header()->bClose->click();
    EXPECT_EQ(Calls, 2);
    EXPECT_EQ(LastName, QString());
    EXPECT_EQ(LastResult, 0);
    // Closing uses deferred deletion; flushing DeferredDelete events lets the QPointer observe it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Dialog.isNull());
}

TEST_F(ZoomDataTest, F7AndF8SaveTheRawValuesAsUtf16WithByteOrderMark)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString name;
    // The lambda captures name by reference, so each loop pass picks a new file without
    // reassigning the hook.
    Dialog->AskSaveFileName = [&name] { return name; };
    // The raw values are saved even though hex is showing: "0x41" is written as four characters,
    // not as its decoded form.
    Dialog->SetGoHex(true);
    ShowValues(QStringLiteral("0x41"), QStringLiteral("t\u00E9"));
    const struct {
        int Key;
        const char* File;
        QByteArray Expected;
    } cases[] = {
        {Qt::Key_F7, "left.txt", QByteArray("\xFF\xFE" "0\0x\0" "4\0" "1\0", 10)},
        {Qt::Key_F8, "right.txt", QByteArray("\xFF\xFE" "t\0" "\xE9\0", 6)},
    };
    for (const auto& c : cases) {
        name = dir.filePath(QString::fromLatin1(c.File));
        // Both keys go to the left editor; F7 saves the source and F8 saves the target.
        PressKey(Left(), c.Key);
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.File;
        EXPECT_EQ(file.readAll(), c.Expected) << c.File;
    }
}

TEST_F(ZoomDataTest, ACaretMoveInOneEditorIsReplayedInTheOther)
{
    ShowValues(NumberedLines(10, 0), NumberedLines(10, 5));
    PressKey(Left(), Qt::Key_Down);
    PressKey(Left(), Qt::Key_Down);
    EXPECT_EQ(CaretLine(Left()), 2);
    EXPECT_EQ(CaretLine(Right()), 2);
    PressKey(Right(), Qt::Key_Up);
    EXPECT_EQ(CaretLine(Left()), 1);
    EXPECT_EQ(CaretLine(Right()), 1);
}

TEST_F(ZoomDataTest, ActionsToggleThePanelViews)
{
    ShowValues(NumberedLines(10, 3), NumberedLines(10, 0));
    QList<QAction*> actions = Dialog->ActionsMenu()->actions();
    // The four actions, in order: line numbers, only differences, the graph, and whitespace with
    // line ends.
    ASSERT_EQ(actions.size(), 4);
    TZarvoCmpPanel* panel = Dialog->ComparePanel();
    const bool numbers = panel->ShowLineNums();
    actions[0]->trigger();
    EXPECT_EQ(panel->ShowLineNums(), !numbers);
    actions[1]->trigger();
    EXPECT_TRUE(panel->ShowOnlyDiffs());
    // With only one differing line, the only-diffs view leaves a single row.
    EXPECT_EQ(panel->Engine().RowCount(), 1);
    const bool graph = panel->GraphVisible();
    actions[2]->trigger();
    EXPECT_EQ(panel->GraphVisible(), !graph);
    actions[3]->trigger();
    EXPECT_EQ(Left()->whitespaceVisibility(), QsciScintilla::WsVisible);
    EXPECT_TRUE(Right()->eolVisibility());
}

} // namespace

} // namespace zoom_data_test
