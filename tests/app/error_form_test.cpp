/*
 * Tests TfError, the error window. Load turns "<br>" in any letter case into a newline and leaves
 * other tags alone. Closing reports once through OnErrDone, with the contact request already
 * settled. The copy button puts the text on the clipboard and adds checkpoint data only when
 * RegDetails is set. Each parametrised case carries a name that becomes its test name.
 */
#include "app/error_form.h"

#include "core/run_control.h"
#include "project/reg_details.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include <gtest/gtest.h>

namespace error_form_test {

// Name gives the test name, Message is what Load receives, and Shown is what ErrorText must
// return.
struct TBreakCase {
    const char* Name;
    QString Message;
    QString Shown;
};

class ErrorFormBreakTest : public ::testing::TestWithParam<TBreakCase> {};

TEST_P(ErrorFormBreakTest, BreakTagsBecomeLineBreaks)
{
    TfError form;
    form.Load(GetParam().Message);
    EXPECT_EQ(form.ErrorText(), GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorFormBreakTest,
    ::testing::Values(TBreakCase{"lower", QStringLiteral("first<br>second"), QStringLiteral("first\nsecond")},
                      TBreakCase{"capitals", QStringLiteral("first<BR>second"), QStringLiteral("first\nsecond")},
                      TBreakCase{"mixed", QStringLiteral("a<Br>b<bR>c"), QStringLiteral("a\nb\nc")},
                      TBreakCase{"other tags stay", QStringLiteral("a<b>c</b>"), QStringLiteral("a<b>c</b>")},
                      TBreakCase{"no break", QStringLiteral("plain"), QStringLiteral("plain")}),
    [](const auto& Info) {
        // gtest names take only letters, digits and underscores, so "other tags stay" becomes
        // "other_tags_stay".
        QString name = QString::fromLatin1(Info.param.Name);
        return name.replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
    });

// Ticked and Typed set the checkbox and the address; ContactAtDone and EmailAtDone are what the
// handler must read.
struct TCloseCase {
    const char* Name;
    bool Ticked;
    QString Typed;
    bool ContactAtDone;
    QString EmailAtDone;
};

class ErrorFormCloseTest : public ::testing::TestWithParam<TCloseCase> {};

// The report reads the window as OnErrDone sees it: the contact request
// only with an address, the address only with the request.
TEST_P(ErrorFormCloseTest, ContactRequestIsSettledBeforeTheReport)
{
    // Made on the heap because the test expects closing to schedule the window's deletion; the
    // QPointer turns null once that deletion runs.
    auto* form = new TfError();
    QPointer<TfError> alive(form);
    form->Load(QStringLiteral("boom"));
    form->cbTell->setChecked(GetParam().Ticked);
    form->eEmail->setText(GetParam().Typed);
    int done = 0;
    bool contact = false;
    QString email;
    // Records how often the handler runs and what the window held at that moment.
    form->OnErrDone = [&](TfError* Sender) {
        ++done;
        contact = Sender->ContactMe();
        email = Sender->Email();
    };
    form->bCloseClick();
    form->bCloseClick();   // a second click reports nothing more
    EXPECT_EQ(done, 1);
    EXPECT_EQ(contact, GetParam().ContactAtDone);
    EXPECT_EQ(email, GetParam().EmailAtDone);
    // Runs the deferred deletion that the close scheduled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorFormCloseTest,
    ::testing::Values(
        TCloseCase{"ticked without address", true, QString(), false, QString()},
        TCloseCase{"ticked with blanks", true, QStringLiteral("   "), false, QString()},
        TCloseCase{"ticked with address", true, QStringLiteral("ann@example.com"), true,
                   QStringLiteral("ann@example.com")},
        TCloseCase{"address without tick", false, QStringLiteral("ann@example.com"), false, QString()}),
    [](const auto& Info) {
        QString name = QString::fromLatin1(Info.param.Name);
        return name.replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
    });

TEST(ErrorFormTest, CopyTextAddsLoggingDataOnlyWithTheFolderObject)
{
    // Checkpoints are process-wide, so they are cleared before and after the test; 4242 is only a
    // marker to search for.
    ClearTraceCheckpoints();
    LogCheckpoint(4242);
    TfError form;
    form.Load(QStringLiteral("it broke<br>here"));
    form.bCopyClick();
    // Without RegDetails the copy is the message alone, with its break turned into a newline.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("it broke\nhere"));

    TRegDetails details;
    form.RegDetails = &details;
    form.bCopyClick();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("it broke\nhere\n"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("Checkpoints: 4242,"))) << copied.toStdString();
    ClearTraceCheckpoints();
}

} // namespace error_form_test
