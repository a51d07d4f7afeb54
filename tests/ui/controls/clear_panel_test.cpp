/*
 * Tests transient note panels. ShowNote stacks notes down the window's top-right corner. SetMsg
 * splits a marked-up message into text, link target, link text and trailing text. A press on a
 * shown note opens its link through the opener set by SetNoteLinkOpener and ends the note, and
 * NoteLinkTarget decides which targets may be opened. The fixture gives each test a shown 900 by
 * 700 window and records opened URLs rather than opening them; ended notes go only with deferred
 * deletes, which tests flush before checking.
 */
#include "ui/controls/clear_panel.h"

#include "core/run_control.h"
#include "project/system_settings.h"
#include "ui/controls/control_test_support.h"

#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace clear_panel_test {

namespace {

class ClearPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window is shown so that notes placed on it get real geometry.
        FWindow = std::make_unique<QWidget>();
        FWindow->resize(900, 700);
        FWindow->show();
        SetNoteLinkOpener([this](const QUrl& Url) { FOpened.push_back(Url); });
    }

    void TearDown() override
    {
        // QuietMode and the opener are global, so both are put back before the next test.
        SetNoteLinkOpener(nullptr);
        QuietMode = false;
        FWindow.reset();
        // Deletes still queued by ended notes are carried out here, so none outlive the test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Every note here goes on the fixture window with no image and a duration of 10000.
    TClearPanel* Show(const QString& Msg) { return ShowNote(FWindow.get(), Msg, QImage(), 10000); }

    void Press(TClearPanel* Note, QPoint At)
    {
        // The press carries both the note-local point and its global counterpart, as a real mouse
        // press does.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(At), Note->mapToGlobal(QPointF(At)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Note, &press);
    }

    std::unique_ptr<QWidget> FWindow;
    std::vector<QUrl> FOpened;
};

TEST_F(ClearPanelTest, NotesStackDownwardsAndGrowWithTheirText)
{
    TClearPanel* first = Show(QStringLiteral("Saved."));
    TClearPanel* second = Show(QString(QStringLiteral("A much longer notice that needs several lines to be read. ")).repeated(4));
    TClearPanel* third = Show(QStringLiteral("Third."));
    ASSERT_TRUE(first && second && third);
    // A note is 350 wide and at least 50 high, 10 from the top and 10 from the right edge: 900 -
    // 350 - 10 = 540.
    EXPECT_EQ(first->geometry(), QRect(900 - 360, 10, 350, 50));
    EXPECT_EQ(second->width(), 350);
    EXPECT_GT(second->height(), 50);
    // Each further note starts 10 below the one above, so the third is two gaps, 20, plus both
    // heights below the top margin.
    EXPECT_EQ(second->y(), 10 + first->height() + 10);
    EXPECT_EQ(third->y(), 10 + first->height() + second->height() + 20);
    EXPECT_EQ(ShownNotes().size(), 3u);
}

TEST_F(ClearPanelTest, MarkupGivesTextTargetLinkAndTrailingText)
{
    struct TNoteMarkupCase {
        QString Input;
        QString Msg;
        QString Ref;
        QString Jump;
        QString Post;
    };
    // Link markup is "<a>target;text</a>" in either letter case, and text after it is trimmed. A
    // link without a semicolon drops everything from "<a>" on, and a literal backslash-n becomes a
    // newline.
    const TNoteMarkupCase cases[] = {
        {QStringLiteral("Saved.<a>/tmp;Open folder</a>  done "), QStringLiteral("Saved."), QStringLiteral("/tmp"),
         QStringLiteral("Open folder"), QStringLiteral("done")},
        {QStringLiteral("Saved.<A>/tmp;Open</A>"), QStringLiteral("Saved."), QStringLiteral("/tmp"),
         QStringLiteral("Open"), QString()},
        {QStringLiteral("Saved.<a>/tmp without semicolon"), QStringLiteral("Saved."), QString(), QString(), QString()},
        {QStringLiteral("one\\ntwo"), QStringLiteral("one\ntwo"), QString(), QString(), QString()},
    };
    for (const TNoteMarkupCase& c : cases) {
        TClearPanel note;
        note.SetMsg(c.Input);
        EXPECT_EQ(note.Msg(), c.Msg) << c.Input.toStdString();
        EXPECT_EQ(note.ClickRef(), c.Ref) << c.Input.toStdString();
        EXPECT_EQ(note.ClickJump(), c.Jump) << c.Input.toStdString();
        EXPECT_EQ(note.PostMsg(), c.Post) << c.Input.toStdString();
    }
}

TEST_F(ClearPanelTest, ClickOnTheLinkOpensItAndEveryClickEndsTheNote)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).absolutePath();
    for (const bool onLink : {true, false}) {
        FOpened.clear();
        QPointer<TClearPanel> note = Show(QStringLiteral("Written.<a>%1;Open the folder</a>").arg(path));
        ASSERT_TRUE(note);
        // Grabbing paints the note, after which its link zone must have a size.
        note->grab();
        ASSERT_FALSE(note->ClickRefZone().isEmpty());
        // (2, 2) lies in the note's corner, away from the link.
        Press(note, onLink ? note->ClickRefZone().center() : QPoint(2, 2));
        EXPECT_EQ(FOpened.size(), onLink ? 1u : 0u);
        if (onLink) {
            // A local path given as target is opened as a file URL.
            EXPECT_EQ(FOpened.front(), QUrl::fromLocalFile(path));
        }
        // The note leaves ShownNotes at once, but the widget goes only with the deferred delete
        // below.
        EXPECT_TRUE(ShownNotes().empty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(note.isNull());
    }
}

TEST_F(ClearPanelTest, OnlyWebAddressesFoldersAndPlainFilesAreOpened)
{
    QTemporaryDir folder;
    const QString plain = folder.filePath(QStringLiteral("report.txt"));
    const QString program = folder.filePath(QStringLiteral("run.sh"));
    for (const QString& name : {plain, program}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // Only the owner-execute bit tells the two files apart.
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
    struct TNoteTargetCase {
        QString Ref;
        bool Opened;
    };
    // Accepted are http and https addresses, an existing folder and an existing file without
    // execute permission; refused are an executable, a file URL, other schemes, a missing file and
    // a relative path.
    const TNoteTargetCase cases[] = {
        {QStringLiteral("https://example.org/help"), true},
        {QStringLiteral("http://example.org"), true},
        {folder.path(), true},
        {plain, true},
        {program, false},
        {QStringLiteral("file:///bin/sh"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {folder.filePath(QStringLiteral("missing.txt")), false},
        {QStringLiteral("relative/path"), false},
    };
    for (const TNoteTargetCase& c : cases) {
        EXPECT_EQ(NoteLinkTarget(c.Ref).has_value(), c.Opened) << c.Ref.toStdString();
    }
}

TEST_F(ClearPanelTest, NothingIsShownInAQuietRunOrForAnEmptyMessage)
{
    // A null message shows nothing.
    EXPECT_EQ(Show(QString()), nullptr);
    QuietMode = true;
    EXPECT_EQ(Show(QStringLiteral("Saved.")), nullptr);
    // No note widget was made at all, not just left hidden.
    EXPECT_TRUE(FWindow->findChildren<TClearPanel*>().isEmpty());
}

TEST_F(ClearPanelTest, AnEndedNoteLeavesTheWidgetTree)
{
    QPointer<TClearPanel> note = Show(QStringLiteral("Saved."));
    ASSERT_TRUE(note);
    note->EndDisplay();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(note.isNull());
    EXPECT_TRUE(FWindow->findChildren<TClearPanel*>().isEmpty());
    TClearPanel* next = Show(QStringLiteral("Next."));
    // Stacking counts only notes still shown, so the next one is back at the top margin.
    EXPECT_EQ(next->y(), 10);
}

TEST_F(ClearPanelTest, NoteUnderAnEditStandsBelowItInsideTheMainForm)
{
    TSystemSettings settings;
    settings.SetMainForm(FWindow.get());
    // ShowNoteUnder takes its main form from the global settings, set back to null at the end.
    SetGlobalSystemSettings(&settings);
    QWidget box(FWindow.get());
    box.setGeometry(500, 200, 300, 100);
    QLineEdit near(&box);
    near.setGeometry(20, 30, 120, 24);
    QLineEdit far(&box);
    far.setGeometry(250, 70, 40, 24);
    box.show();
    TClearPanel* under = ShowNoteUnder(&near, QStringLiteral("Name needed."), QImage());
    ASSERT_NE(under, nullptr);
    // The note takes the edit's left edge and stands 2 below its bottom, in window coordinates: x
    // = 500 + 20, y = 200 + 30 + 24 + 2 = 256.
    EXPECT_EQ(under->pos(), QPoint(520, 200 + 30 + 24 + 2));
    under->EndDisplay();
    TClearPanel* capped = ShowNoteUnder(&far, QStringLiteral("Too far right."), QImage());
    ASSERT_NE(capped, nullptr);
    // The far edit's left edge is at 750, and a 350 wide note there would end at 1100, past the
    // 900 wide form, so x is held at 540.
    EXPECT_EQ(capped->x(), 900 - 360);
    TClearPanel* fallback = ShowNoteUnder(nullptr, QStringLiteral("On the form."), QImage());
    ASSERT_NE(fallback, nullptr);
    // Without an edit the note goes to the same right-hand spot on the main form.
    EXPECT_EQ(fallback->x(), 900 - 360);
    SetGlobalSystemSettings(nullptr);
}

} // namespace

}  // namespace clear_panel_test
