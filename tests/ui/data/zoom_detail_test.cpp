/*
 * Drives the single-value TfZoomDetail dialog: its editor, the header's size label, hex, wrap and
 * close buttons, the font slider, the find bar and file saving. The fixture shows a fresh dialog
 * for each test and appends every OnSubsResult call to Calls. ShowValue sets the source and calls
 * SetData. After a flag setter, the tests call SetData again to rebuild the text.
 */
#include "ui/data/zoom_detail.h"

#include "ui/controls/sql_editor.h"
#include "ui/data/zoom_editor.h"
#include "ui/data/zoom_header.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zoom_detail_test {

namespace {

// Sent synchronously; Modifiers is needed for shortcuts such as Ctrl+F.
void PressKey(QWidget* Target, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, Key, Modifiers);
    QApplication::sendEvent(Target, &press);
}

// The defaults differ from any reported value, so an unfilled record stands out.
struct TResultCall {
    QObject* Sender = nullptr;
    QString DlgName = QStringLiteral("unset");
    int ModalResult = -1;
};

class ZoomDetailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Dialog is a QPointer, so it reads null once the dialog deletes itself on close.
        Dialog = new TfZoomDetail;
        Dialog->resize(800, 500);
        Dialog->OnSubsResult = [this](QObject* Sender, const QString& Name, int Result) {
            Calls.push_back({Sender, Name, Result});
        };
        Dialog->show();
    }
    void TearDown() override { delete Dialog.data(); }

    void ShowValue(const QString& Value)
    {
        Dialog->SetSource(Value);
        Dialog->SetData();
    }
    // The selection's start and end as positions in the text.
    std::pair<int, int> Selection() const
    {
        int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
        Dialog->Editor()->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        // Converts line and index pairs into absolute positions, so expected ranges can be written
        // as character offsets.
        return {Dialog->Editor()->positionFromLineIndex(lineFrom, indexFrom),
                Dialog->Editor()->positionFromLineIndex(lineTo, indexTo)};
    }

    QPointer<TfZoomDetail> Dialog;
    std::vector<TResultCall> Calls;
};

TEST_F(ZoomDetailTest, ShowsTheValueAsTextOrAsHexadecimalCodes)
{
    ShowValue(QStringLiteral("AB"));
    EXPECT_EQ(Dialog->Editor()->text(), "AB");
    // Sizes up to this range are shown as a byte count.
    EXPECT_EQ(Dialog->Header()->lSize->text(), "Source Size: 2 bytes");
    Dialog->SetGoHex(true);
    Dialog->SetData();
    EXPECT_EQ(Dialog->Editor()->text(), "4142");
    // The header's hex button mirrors the flag after SetData.
    EXPECT_TRUE(Dialog->Header()->bHex->isChecked());
    ShowValue(QString(1025, u'x'));
    // Above 1024 the size is shown in k with two decimals and no "bytes"; 1025 / 1024 rounds to
    // 1.00.
    EXPECT_EQ(Dialog->Header()->lSize->text(), "Source Size: 1.00k");
}

TEST_F(ZoomDetailTest, WrappedHexadecimalLinesFitTheEditor)
{
    // 2000 characters give 4000 hex characters, which must wrap into more than two lines.
    ShowValue(QString(2000, u'A'));
    Dialog->SetGoHex(true);
    Dialog->SetGoWrap(true);
    Dialog->SetData();
    TSQLEditor* editor = Dialog->Editor();
    ASSERT_GT(editor->lines(), 2);
    // The later lines are all equally long and one code longer than the first.
    const int secondLength = editor->text(1).trimmed().size();
    // Each code is two characters, so the first line is exactly one code shorter.
    EXPECT_EQ(editor->text(0).trimmed().size() + 2, secondLength);
    EXPECT_EQ(editor->text(2).trimmed().size(), secondLength);
    // Every line fits the editor's width, with room for less than one more code.
    const int fits = ZoomEditorTextChars(editor, 0);
    EXPECT_LE(secondLength, fits);
    EXPECT_GT(secondLength + 2, fits);
}

TEST_F(ZoomDetailTest, FunctionKeysSwitchTheFlags)
{
    // F4 toggles Wrap and clears WrapWord, F5 toggles WrapWord and clears Wrap, and F6 toggles
    // only Hex; every key press re-renders the text.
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
    ShowValue(QStringLiteral("AB"));
    for (const auto& c : cases) {
        Dialog->SetGoWrap(c.Wrap);
        Dialog->SetGoWrapWord(c.WrapWord);
        Dialog->SetGoHex(c.Hex);
        PressKey(Dialog->Editor(), c.Key);
        EXPECT_EQ(Dialog->GoWrap(), c.ExpectWrap) << c.Key;
        EXPECT_EQ(Dialog->GoWrapWord(), c.ExpectWrapWord) << c.Key;
        EXPECT_EQ(Dialog->GoHex(), c.ExpectHex) << c.Key;
        EXPECT_EQ(Dialog->Editor()->text(), c.ExpectHex ? "4142" : "AB") << c.Key;
        EXPECT_EQ(Dialog->Editor()->wrapMode() == QsciScintilla::WrapWord, c.ExpectWrapWord) << c.Key;
    }
}

TEST_F(ZoomDetailTest, EscapeReportsOnceAndCloseReportsThenClosesTheForm)
{
    PressKey(Dialog->Editor(), Qt::Key_Escape);
    // Escape reports exactly once, with the dialog as sender, an empty name and result 0.
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Sender, Dialog.data());
    EXPECT_EQ(Calls[0].DlgName, QString());
    EXPECT_EQ(Calls[0].ModalResult, 0);

    // Cleared, so the next check counts only the close report.
    Calls.clear();
    Dialog->Header()->bClose->click();
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].DlgName, QString());
    EXPECT_EQ(Calls[0].ModalResult, 0);
    // The close uses deferred deletion; flushing those events is what nulls the QPointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Dialog.isNull());
}

TEST_F(ZoomDetailTest, F7SavesTheRawValueAsUtf16WithByteOrderMark)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("zoom.txt");
    Dialog->AskSaveFileName = [name] { return name; };
    // The value is saved raw even while shown as hex. After the byte order mark, U+263A is stored
    // low byte first as 3A 26.
    ShowValue(QStringLiteral("A\u263A"));
    Dialog->SetGoHex(true);
    Dialog->SetData();
    PressKey(Dialog->Editor(), Qt::Key_F7);
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\xFF\xFE" "A\0" "\x3A\x26", 6));
}

TEST_F(ZoomDetailTest, AFailedSaveIsReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The subdirectory does not exist, so opening the file fails.
    const QString name = dir.filePath("missing/zoom.txt");
    QString failed;
    Dialog->AskSaveFileName = [name] { return name; };
    // The failure hook receives the name of the file that could not be written.
    Dialog->OnSaveFailed = [&failed](const QString& Name) { failed = Name; };
    ShowValue(QStringLiteral("x"));
    Dialog->SaveLeft();
    EXPECT_EQ(failed, name);
}

TEST_F(ZoomDetailTest, RepeatedFindMovesOnAndFindPreviousGoesBack)
{
    // Offsets: alpha 0-5, beta 6-10, alpha 11-16, gamma 17-22, alpha 23-28.
    ShowValue(QStringLiteral("alpha beta alpha gamma alpha"));
    PressKey(Dialog->Editor(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(Dialog->FindBarVisible());
    // The surrounding spaces are ignored, so the search still matches the bare word at offset 0.
    Dialog->FindBox()->setText(QStringLiteral(" alpha "));
    Dialog->DoFind(true);
    EXPECT_EQ(Selection(), std::make_pair(0, 5));
    // A repeated search starts after the current selection.
    Dialog->DoFind(true);
    EXPECT_EQ(Selection(), std::make_pair(11, 16));
    // F3 repeats the last direction.
    PressKey(Dialog->FindBox(), Qt::Key_F3);
    EXPECT_EQ(Selection(), std::make_pair(23, 28));
    // Searching backwards from the selection at 23 finds the previous match at 11.
    Dialog->DoFind(false);
    EXPECT_EQ(Selection(), std::make_pair(11, 16));
}

TEST_F(ZoomDetailTest, AFirstSearchBackwardsStartsAtTheEnd)
{
    ShowValue(QStringLiteral("alpha beta alpha"));
    Dialog->ShowFindBar(true);
    Dialog->FindBox()->setText(QStringLiteral("alpha"));
    // With no earlier search, a backward search starts from the end of the text.
    Dialog->DoFind(false);
    EXPECT_EQ(Selection(), std::make_pair(11, 16));
    Dialog->DoFind(false);
    EXPECT_EQ(Selection(), std::make_pair(0, 5));
}

TEST_F(ZoomDetailTest, FindOptionsAndANotFoundSearch)
{
    ShowValue(QStringLiteral("Alphabet alpha"));
    Dialog->ShowFindBar(true);
    Dialog->FindBox()->setText(QStringLiteral("alpha"));
    // Whole words skips the "Alpha" inside "Alphabet" and matches at 9.
    Dialog->WholeWordsBox()->setChecked(true);
    Dialog->DoFind(true);
    EXPECT_EQ(Selection(), std::make_pair(9, 14));

    Dialog->Editor()->setCursorPosition(0, 3);
    Dialog->CaseSensitiveBox()->setChecked(true);
    Dialog->FindBox()->setText(QStringLiteral("ALPHA"));
    // With case sensitivity on, "ALPHA" matches nothing, so the caret stays at (0, 3).
    Dialog->DoFind(true);
    int line = -1, index = -1;
    Dialog->Editor()->getCursorPosition(&line, &index);
    EXPECT_EQ(std::make_pair(line, index), std::make_pair(0, 3));
    // A failed search changes the find box's base colour to this value.
    EXPECT_EQ(Dialog->FindBox()->palette().color(QPalette::Base), QColor(0xFF, 0xC1, 0xC1));
}

TEST_F(ZoomDetailTest, TheSliderSetsTheFontSize)
{
    // The header slider drives the font size of style 0; the value 7 must give a size of 11.
    Dialog->Header()->TB->setValue(7);
    EXPECT_EQ(Dialog->Editor()->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, 0), 11);
}

} // namespace

} // namespace zoom_detail_test
