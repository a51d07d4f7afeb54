/*
 * Tests TfReleaseNotes. Load with no argument shows the notes kept with the build as rich text
 * with list items. Load with a resource that is missing or holds only whitespace returns false and
 * replaces the text with two fallback lines. The close button reports once through OnClosed and
 * schedules the window's deletion.
 */
#include "app/release_notes_form.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace release_notes_form_test {

// The notes the build made from the release notes document: headings and
// list items arrive as such.
TEST(ReleaseNotesFormTest, ShowsTheNotesTheBuildKept)
{
    TfReleaseNotes form;
    ASSERT_TRUE(form.Load());
    const QString text = form.reRelNotes->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("SQL Zarvo Release Notes"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Known limits")));
    const QString html = form.reRelNotes->document()->toHtml();
    EXPECT_TRUE(html.contains(QStringLiteral("<li"))) << "the list items are lost";
    // Plain text keeps no list marker when the item became a real list item.
    EXPECT_FALSE(text.contains(QStringLiteral("- Schema comparison"))) << "a list item stayed plain text";
}

TEST(ReleaseNotesFormTest, MissingOrEmptyNotesLeaveTheFallbackLines)
{
    QTemporaryDir folder;
    const QString empty = folder.filePath(QStringLiteral("empty.html"));
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("  \n");
    file.close();
    for (const QString& resource : {QStringLiteral(":/documents/NoSuchNotes.html"), empty}) {
        TfReleaseNotes form;
        // A successful load comes first, so the fallback must replace notes already shown.
        form.Load();
        EXPECT_FALSE(form.Load(resource));
        EXPECT_EQ(form.reRelNotes->toPlainText(), QStringLiteral("SQL Zarvo Release Notes\nError loading data.."));
    }
}

TEST(ReleaseNotesFormTest, CloseTellsOnceAndFreesTheWindow)
{
    auto* form = new TfReleaseNotes();
    QPointer<TfReleaseNotes> alive(form);
    int closed = 0;
    form->OnClosed = [&] { ++closed; };
    form->bCloseClick();
    form->bCloseClick();
    EXPECT_EQ(closed, 1);
    // The form is gone only after posted deferred deletes run, so closing scheduled its deletion
    // rather than deleting it on the spot.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

} // namespace release_notes_form_test
