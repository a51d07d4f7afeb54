/*
 * Checks the message dialog routines: modal ShowMsg and its wrappers, input and replace dialogs,
 * dimmed forms, block forms, wait overlays and non-blocking dialogs. Most tests first call
 * WhenDialogShows with a callback that receives the dialog while the modal call is still running.
 * The callback clicks a button or closes the dialog by name, and the test then checks the number
 * the call returns. Dialogs are tracked by name, which IsDialogOpen reads. The global flags
 * QuietMode, RunRequested and AppClosing switch the routines off their interactive paths, so
 * TearDown resets them and runs deferred deletions before the next test.
 */
#include "ui/controls/msg_dialog.h"

#include "core/run_control.h"
#include "core/sqlqrx_error.h"
#include "project/window_messages.h"
#include "ui/controls/control_test_support.h"
#include "ui/controls/dimmer.h"
#include "ui/controls/new_button.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace msg_dialog_test {

namespace {

// Each test gets a shown 800 x 600 area to parent its dialogs.
class MsgDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FArea = std::make_unique<QWidget>();
        FArea->resize(800, 600);
        FArea->show();
    }

    void TearDown() override
    {
        QuietMode = false;
        RunRequested = false;
        AppClosing = false;
        // Destroys widgets whose deletion was deferred, such as closed dialogs and dimmers, so
        // none leak into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<QWidget> FArea;
};

TEST_F(MsgDialogTest, YesNoGivesSixOrSevenAndCloseDialogGivesTwo)
{
    struct TMsgDlgAnswerCase {
        QString Click;
        int Expected;
    };
    // Yes gives 6 and No gives 7, while an empty Click closes the dialog by name through
    // CloseDialog, which gives 2.
    const TMsgDlgAnswerCase cases[] = {{QStringLiteral("&Yes"), 6}, {QStringLiteral("&No"), 7}, {QString(), 2}};
    for (const TMsgDlgAnswerCase& c : cases) {
        WhenDialogShows(FArea.get(), [c](TfMsgDialog* Dialog) {
            if (c.Click.isEmpty()) {
                CloseDialog(QStringLiteral("Ask"));
            } else {
                ClickButtonCaptioned(Dialog, c.Click);
            }
        });
        EXPECT_EQ(ShowMsg(QStringLiteral("Ask"), FArea.get(), nullptr, QStringLiteral("Question"),
                          QStringLiteral("Go on?"), bttYesNo),
                  c.Expected)
            << c.Click.toStdString();
        // The name is released once the call returns, so the next case can reuse "Ask".
        EXPECT_FALSE(IsDialogOpen(QStringLiteral("Ask")));
    }
}

TEST_F(MsgDialogTest, WidthFollowsTheAreaAndLongTextsGrowThePanelOrScroll)
{
    struct TMsgDlgSizeCase {
        int AreaWidth;
        QString Msg;
        int Width;
        bool Grown;
        bool Scrolls;
    };
    // Each spelling of <br> counts as a break, giving the five text blocks checked below.
    const QString fiveLines = QStringLiteral("one<BR>two<br>three<Br>four<bR>five");
    const QString manyLines = QString(QStringLiteral("line<br>")).repeated(40);
    // A 300-pixel area gives a 298-pixel dialog, and an 800-pixel area stops at 430. The height
    // stays 179 unless five lines grow the panel, while forty lines stop growing and scroll
    // instead.
    const TMsgDlgSizeCase cases[] = {
        {300, QStringLiteral("short"), 298, false, false},
        {800, QStringLiteral("short"), 430, false, false},
        {800, fiveLines, 430, true, false},
        {800, manyLines, 430, false, true},
    };
    for (const TMsgDlgSizeCase& c : cases) {
        FArea->resize(c.AreaWidth, 700);
        QSize seen;
        int lines = 0;
        bool scrolls = false;
        WhenDialogShows(FArea.get(), [&](TfMsgDialog* Dialog) {
            seen = Dialog->size();
            lines = Dialog->lMsgDlgInfo->document()->blockCount();
            // A scroll bar maximum above zero means the text does not fit.
            scrolls = Dialog->lMsgDlgInfo->verticalScrollBar()->maximum() > 0;
            CloseDialog(QStringLiteral("Size"));
        });
        ShowMsgOK(QStringLiteral("Size"), FArea.get(), nullptr, QStringLiteral("Sizes"), c.Msg);
        EXPECT_EQ(seen.width(), c.Width) << c.AreaWidth;
        EXPECT_EQ(seen.height() > 179, c.Grown) << c.Msg.toStdString();
        if (!c.Grown) {
            EXPECT_EQ(seen.height(), 179);
        }
        EXPECT_EQ(scrolls, c.Scrolls) << c.Msg.toStdString();
        if (c.Msg == fiveLines) {
            EXPECT_EQ(lines, 5);
        }
    }
}

TEST_F(MsgDialogTest, InputGivesTheTextAfterYesAndNothingAfterNo)
{
    for (const bool yes : {true, false}) {
        // Yes copies the edited text out. No clears the variable, dropping both its old content
        // and the default "first".
        WhenDialogShows(FArea.get(), [yes](TfMsgDialog* Dialog) {
            Dialog->eEdit->setText(QStringLiteral("Orders"));
            (yes ? Dialog->bYes : Dialog->bNo)->click();
        });
        QString text = QStringLiteral("left over");
        InputMsg(QStringLiteral("Input"), FArea.get(), nullptr, QStringLiteral("Name"), QStringLiteral("Table:"),
                 QStringLiteral("first"), text);
        EXPECT_EQ(text, yes ? QStringLiteral("Orders") : QString());
    }
}

TEST_F(MsgDialogTest, InputExLocksEveryPanelAndGivesThemBackAlsoAfterAnException)
{
    QWidget first(FArea.get());
    QWidget second(FArea.get());
    auto* firstButton = new QPushButton(&first);
    auto* secondButton = new QPushButton(&second);
    bool lockedWhileUp = false;
    WhenDialogShows(FArea.get(), [&](TfMsgDialog* Dialog) {
        // Both panels' buttons must be disabled while the dialog is up, and enabled again after
        // No.
        lockedWhileUp = !firstButton->isEnabled() && !secondButton->isEnabled();
        Dialog->bNo->click();
    });
    QString text = QStringLiteral("old");
    InputMsgEx(QStringLiteral("InputEx"), FArea.get(), {&first, &second}, QStringLiteral("Name"),
               QStringLiteral("Table:"), QString(), text);
    EXPECT_TRUE(lockedWhileUp);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(firstButton->isEnabled());
    EXPECT_TRUE(secondButton->isEnabled());

    // Without a parent the dialog fails after the panels were locked.
    EXPECT_THROW(InputMsgEx(QStringLiteral("InputEx"), nullptr, {&first, &second}, QStringLiteral("Name"),
                            QStringLiteral("Table:"), QString(), text),
                 ESqlqrxError);
    // The second panel is enabled again even though the call threw, and the name is released.
    EXPECT_TRUE(secondButton->isEnabled());
    EXPECT_FALSE(IsDialogOpen(QStringLiteral("InputEx")));
}

TEST_F(MsgDialogTest, QuietRunAnswersSafelyWithoutShowingAndTellsStandardError)
{
    QuietMode = true;
    RunRequested = true;
    struct TMsgDlgQuietCase {
        TBtnType Style;
        int Expected;
    };
    // With no one to answer, each style gets a fixed reply: Yes/No gives 7, OK/Cancel 2, OK 1 and
    // no buttons 2. The message and the reply are written to standard error.
    const TMsgDlgQuietCase cases[] = {{bttYesNo, 7}, {bttOKCancel, 2}, {bttMsgOK, 1}, {bttNone, 2}};
    for (const TMsgDlgQuietCase& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(ShowMsg(QStringLiteral("Quiet"), FArea.get(), nullptr, QStringLiteral("Drop"),
                          QStringLiteral("Drop table Orders?"), c.Style),
                  c.Expected);
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find("Drop table Orders?"), std::string::npos);
        EXPECT_NE(told.find(std::to_string(c.Expected)), std::string::npos);
    }
    QWidget form;
    // In quiet mode a dim form answers 1 without creating any dialog or dimmer.
    EXPECT_EQ(ShowDimMsg(QStringLiteral("Form"), FArea.get(), nullptr, &form), 1);
    EXPECT_TRUE(FArea->findChildren<TfMsgDialog*>().isEmpty());
    EXPECT_TRUE(FArea->findChildren<TfDimmer*>().isEmpty());
}

TEST_F(MsgDialogTest, DimMsgShowsTheFormAndIsSeenWhileItRuns)
{
    auto* form = new QWidget();
    form->resize(200, 100);
    bool showingAny = false;
    bool showingNamed = false;
    // Fires 10 ms into ShowDimMsg's loop. An empty name asks whether any dim form is showing, and
    // setting ModalResult to 1 on the form ends the loop with that result.
    QTimer::singleShot(10, FArea.get(), [&] {
        showingAny = IsDimMsgShowing(QString());
        showingNamed = IsDimMsgShowing(QStringLiteral("Dim"));
        form->setProperty("ModalResult", 1);
    });
    EXPECT_EQ(ShowDimMsg(QStringLiteral("Dim"), FArea.get(), nullptr, form), 1);
    EXPECT_TRUE(showingAny);
    EXPECT_TRUE(showingNamed);
    EXPECT_FALSE(IsDimMsgShowing(QString()));
    // The form was made without a parent, so the test deletes it.
    delete form;
}

TEST_F(MsgDialogTest, AppClosingEndsEveryLoopWithTwo)
{
    int inner = -1;
    // The outer dialog's callback opens an inner dialog whose callback sets AppClosing; both
    // nested loops then end with 2.
    WhenDialogShows(FArea.get(), [&](TfMsgDialog*) {
        WhenDialogShows(FArea.get(), [](TfMsgDialog*) { AppClosing = true; });
        inner = ShowMsg(QStringLiteral("Inner"), FArea.get(), nullptr, QStringLiteral("Inner"),
                        QStringLiteral("Inner?"), bttYesNo);
    });
    EXPECT_EQ(ShowMsg(QStringLiteral("Outer"), FArea.get(), nullptr, QStringLiteral("Outer"),
                      QStringLiteral("Outer?"), bttYesNo),
              2);
    EXPECT_EQ(inner, 2);
}

TEST_F(MsgDialogTest, NestedDialogsOfOneNameEachGetTheirOwnAnswer)
{
    int inner = -1;
    // The inner dialog answers No and returns 7, while the outer dialog of the same name stays
    // registered and then answers Yes with 6.
    WhenDialogShows(FArea.get(), [&](TfMsgDialog* Outer) {
        WhenDialogShows(FArea.get(), [](TfMsgDialog* Inner) { ClickButtonCaptioned(Inner, QStringLiteral("&No")); });
        inner = ShowMsg(QStringLiteral("Same"), FArea.get(), nullptr, QStringLiteral("Inner"),
                        QStringLiteral("Inner?"), bttYesNo);
        EXPECT_TRUE(IsDialogOpen(QStringLiteral("Same")));
        ClickButtonCaptioned(Outer, QStringLiteral("&Yes"));
    });
    EXPECT_EQ(ShowMsg(QStringLiteral("Same"), FArea.get(), nullptr, QStringLiteral("Outer"),
                      QStringLiteral("Outer?"), bttYesNo),
              6);
    EXPECT_EQ(inner, 7);
}

TEST_F(MsgDialogTest, BadCallsRaiseTheirTexts)
{
    struct TMsgDlgErrorCase {
        std::function<void()> Call;
        QString Text;
    };
    // An out-of-range button style, a null parent for a dim form and a null block form each raise
    // ESqlqrxError with exactly these messages.
    const TMsgDlgErrorCase cases[] = {
        {[this] { ShowMsg(QStringLiteral("Bad"), FArea.get(), nullptr, QString(), QString(), static_cast<TBtnType>(7)); },
         QStringLiteral("Internal ShowMsg - Button Style not compaitible with this type of message.")},
        {[] {
             QWidget form;
             ShowDimMsg(QStringLiteral("Bad"), nullptr, nullptr, &form);
         },
         QStringLiteral("Cannot have a Nil parent in ShowDimMsg-With D")},
        {[] { ShowBlockMsg(nullptr, nullptr, nullptr); }, QStringLiteral("Cannot have a Nil form in Show Block Msg")},
    };
    for (const TMsgDlgErrorCase& c : cases) {
        try {
            c.Call();
            ADD_FAILURE() << "no error for " << c.Text.toStdString();
        } catch (const ESqlqrxError& error) {
            EXPECT_EQ(error.Message(), c.Text);
        }
        EXPECT_FALSE(IsDialogOpen(QStringLiteral("Bad")));
    }
    // After deferred deletions run, no dimmer may remain under the area.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(FArea->findChildren<TfDimmer*>().isEmpty());
}

TEST_F(MsgDialogTest, EveryRoutineLeavesItsCheckpoint)
{
    // The tracing state is saved and restored around the test. Quiet mode lets every routine
    // answer without being shown, and standard error is captured only to keep the quiet replies
    // out of the output.
    const bool wasTracing = TracingOn();
    SetTracing(true);
    ClearTraceCheckpoints();
    QuietMode = true;
    RunRequested = true;
    testing::internal::CaptureStderr();
    ShowMsg(QStringLiteral("T"), FArea.get(), nullptr, QString(), QString(), bttYesNo);
    ShowMsgOK(QStringLiteral("T"), FArea.get(), nullptr, QString(), QString());
    QString text;
    InputMsg(QStringLiteral("T"), FArea.get(), nullptr, QString(), QString(), QString(), text);
    InputMsgEx(QStringLiteral("T"), FArea.get(), {}, QString(), QString(), QString(), text);
    QWidget form;
    ShowDimMsg(QStringLiteral("T"), FArea.get(), nullptr, &form);
    QString findText;
    QString replaceText;
    TDFindOptions options = 0;
    ReplaceMsg(QStringLiteral("T"), FArea.get(), nullptr, QString(), findText, replaceText, options, false);
    testing::internal::GetCapturedStderr();
    CloseMsgNonBlocking(QStringLiteral("T"));
    form.setObjectName(QStringLiteral("T"));
    RefreshDimMsg(FArea.get(), nullptr, &form);
    CloseDimMsg(FArea.get(), nullptr, &form);
    CloseDialog(QStringLiteral("T"));
    IsDimMsgShowing(QStringLiteral("T"));
    RemoveDialogName(QStringLiteral("T"));
    IsDialogOpen(QStringLiteral("T"));
    const std::vector<int> seen = TraceCheckpoints();
    SetTracing(wasTracing);
    std::set<int> distinct(seen.begin(), seen.end());
    // ShowMsgDialog, its wrappers, the close and refresh routines and the list routines: one each.
    EXPECT_EQ(distinct.size(), 14u);
}

TEST_F(MsgDialogTest, NonBlockingDialogAnswersThroughItsCallback)
{
    std::vector<int> answers;
    QString token;
    ShowMsgNonBlocking(QStringLiteral("Later"), FArea.get(), nullptr, QStringLiteral("Ask"), QStringLiteral("Keep?"),
                       [&](QObject*, const QString& Name, int Result) {
                           answers.push_back(Result);
                           token = Name;
                           CloseMsgNonBlocking(Name);
                       },
                       bttYesNo, kDialogKindMessage, QString());
    ASSERT_TRUE(IsDialogOpen(QStringLiteral("Later")));
    // A second call under an open name changes nothing.
    ShowMsgNonBlocking(QStringLiteral("Later"), FArea.get(), nullptr, QString(), QString(), nullptr, bttYesNo,
                       kDialogKindMessage, QString());
    const auto dialogs = FArea->findChildren<TfMsgDialog*>();
    ASSERT_EQ(dialogs.size(), 1);
    ClickButtonCaptioned(dialogs.front(), QStringLiteral("&Yes"));
    // Clicking Yes reaches the callback once, with 6 and the name "Later".
    EXPECT_EQ(answers, std::vector<int>{6});
    EXPECT_EQ(token, QStringLiteral("Later"));
    EXPECT_FALSE(IsDialogOpen(QStringLiteral("Later")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(FArea->findChildren<TfMsgDialog*>().isEmpty());
    EXPECT_TRUE(FArea->findChildren<TfDimmer*>().isEmpty());
}

TEST_F(MsgDialogTest, BlockFormsAndWaitOverlaysLastUntilCloseDimMsg)
{
    QWidget panel(FArea.get());
    auto* button = new QPushButton(&panel);
    QWidget form;
    form.setObjectName(QStringLiteral("OptionsForm"));
    form.resize(200, 100);
    // ShowBlockMsg registers the form under its object name, shows it and disables the panel's
    // button. CloseDimMsg hides the form, releases the name and enables the button again.
    ShowBlockMsg(FArea.get(), &panel, &form);
    EXPECT_TRUE(IsDialogOpen(QStringLiteral("OptionsForm")));
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(button->isEnabled());
    CloseDimMsg(FArea.get(), &panel, &form);
    EXPECT_FALSE(IsDialogOpen(QStringLiteral("OptionsForm")));
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(button->isEnabled());

    QWidget results(FArea.get());
    results.setObjectName(QStringLiteral("Results"));
    // A wait overlay is registered under the object name plus the tag, so "Results" and 3 give
    // "Results3". A second ShowDimWait reuses the one dimmer.
    SetControlTag(&results, 3);
    results.resize(600, 400);
    results.show();
    ShowDimWait(&results, nullptr, QStringLiteral("Waiting for compare results..."));
    EXPECT_TRUE(IsDialogOpen(QStringLiteral("Results3")));
    ShowDimWait(&results, nullptr, QStringLiteral("Again"));
    EXPECT_EQ(results.findChildren<TfDimmer*>().size(), 1);
    // Closing with only the widget removes the overlay, and its dimmer goes once deferred
    // deletions run.
    CloseDimMsg(&results, nullptr, nullptr);
    EXPECT_FALSE(IsDialogOpen(QStringLiteral("Results3")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(results.findChildren<TfDimmer*>().isEmpty());
}

TEST_F(MsgDialogTest, ReplaceGivesTheConfirmedValuesUnlessCancelled)
{
    struct TMsgDlgReplaceCase {
        bool Cancel;
        int Expected;
    };
    for (const TMsgDlgReplaceCase& c : {TMsgDlgReplaceCase{false, 12}, TMsgDlgReplaceCase{true, 2}}) {
        QString findText = QStringLiteral("old");
        QString replaceText = QStringLiteral("new");
        TDFindOptions options = FindOptionBit(frMatchCase);
        bool loaded = false;
        WhenDialogShows(FArea.get(), [&](TfMsgDialog* Dialog) {
            // The dialog must open with the passed texts and case option. Replace All (12) then
            // writes back the edited texts and an option set of only frRegEx, while cancelling (2)
            // leaves all three untouched.
            loaded = Dialog->eFind->text() == QStringLiteral("old") && Dialog->cbCase->isChecked();
            Dialog->eFind->setText(QStringLiteral("Orders"));
            Dialog->eReplace->setText(QStringLiteral("Sales"));
            Dialog->cbCase->setChecked(false);
            Dialog->cbRegEx->setChecked(true);
            (c.Cancel ? Dialog->bRepCancel : Dialog->bReplaceAll)->click();
        });
        EXPECT_EQ(ReplaceMsg(QStringLiteral("Replace"), FArea.get(), nullptr, QStringLiteral("Replace"), findText,
                             replaceText, options, false),
                  c.Expected);
        EXPECT_TRUE(loaded);
        EXPECT_EQ(findText, c.Cancel ? QStringLiteral("old") : QStringLiteral("Orders"));
        EXPECT_EQ(replaceText, c.Cancel ? QStringLiteral("new") : QStringLiteral("Sales"));
        EXPECT_EQ(options, c.Cancel ? FindOptionBit(frMatchCase) : FindOptionBit(frRegEx));
    }
}

TEST_F(MsgDialogTest, CancellingAWaitBoxGivesZero)
{
    bool marquee = false;
    WhenDialogShows(FArea.get(), [&](TfMsgDialog* Dialog) {
        // The wait kind shows its progress bar with maximum 0, a busy indicator without a known
        // end, and its Cancel button makes the call return 0.
        marquee = Dialog->PB->isVisible() && Dialog->PB->maximum() == 0;
        Dialog->bWaitCancel->click();
    });
    EXPECT_EQ(ShowMsgDialog(QStringLiteral("Wait"), FArea.get(), nullptr, QStringLiteral("Loading"),
                            QStringLiteral("Loading the schema..."), QPoint(-1, -1), bttNone, true, kDialogKindWait,
                            QString()),
              0);
    EXPECT_TRUE(marquee);
    EXPECT_FALSE(IsDialogOpen(QStringLiteral("Wait")));
}

} // namespace

}  // namespace msg_dialog_test
