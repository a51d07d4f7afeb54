/*
 * Shows the program's in-window dialogs: a message, input, find-and-replace or wait panel drawn
 * inside a dimming overlay over a parent widget, and caller-built forms shown the same way. Every
 * open dialog is recorded in one list kept sorted by name, each entry with an id of its own; the
 * Close, Is and Refresh functions find dialogs there, and a blocking call ends when its entry
 * disappears. Blocking calls run a nested event loop, polled every few milliseconds, until an
 * answer arrives, the entry goes, the dialog is destroyed or the application ends. Text answers
 * are copied into file-level variables before the dialog deletes itself. Non-blocking calls
 * register the dialog or dimmer and return at once, leaving closing to a later call.
 */
#include "ui/controls/msg_dialog.h"

#include "core/run_control.h"
#include "core/sqlqrx_error.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/dimmer.h"
#include "ui/controls/new_button.h"
#include "ui/controls/new_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdio>

namespace {

// Pixel sizes of the panels. A panel height counts the title bar, body and button bar;
// MsgDlgLayOut adds 2 for the frame when it sizes the dialog.
constexpr int kMsgDlgTitleHeight = 29;
constexpr int kMsgDlgButtonBarHeight = 41;
constexpr int kMsgDlgPanelHeight = 177;
// SetMessageText grows the message panel for long text only while the grown height stays below
// this; past it the text scrolls instead.
constexpr int kMsgDlgPanelLimit = 400;
constexpr int kEditDlgPanelHeight = 161;
constexpr int kReplaceDlgPanelHeight = 209;
constexpr int kWaitDlgPanelHeight = 161;
constexpr int kMsgDlgWidth = 430;
constexpr int kMsgDlgFontPixels = 15;
// How often the nested loop of MsgDlgRunLoop re-checks its condition, since that condition is a
// plain predicate that no signal reports.
constexpr int kMsgDlgLoopPollMs = 10;
// Name of the dynamic property holding a control's tag, read by ControlTag and used in the keys of
// ShowDimWait and CloseDimMsg.
const char* const kMsgDlgTagProperty = "sqlqrxControlTag";

// Every open dialog has an entry of its own, so that nested dialogs of one
// name each wait for their own answer.
struct TOpenDialogEntry {
    // The dialog name, compared case-insensitively by most lookups.
    QString Key;
    // Guarded pointer, so a destroyed dialog, form or dimmer reads as null instead of dangling.
    QPointer<QObject> Object;
    // Unique per entry, so a caller can remove or test just its own entry even when several share
    // a name.
    quint64 Id = 0;
};

// Function-local static, so the list is built on first use.
std::vector<TOpenDialogEntry>& MsgDlgOpenList()
{
    static std::vector<TOpenDialogEntry> list;
    return list;
}

// Pre-incremented before use, so the first id is 1 and an id of 0 never matches an entry.
quint64 MsgDlgNextId = 0;
// Count of ShowDimMsg calls still running, nested calls included; IsDimMsgShowing reads it.
int MsgDlgDimDepth = 0;
// The last answers of the input and replace panels, stored by the button handlers because the
// dialog is deleted soon after it answers; InputMsg, ReplaceMsg and LastDialogInput read them.
QString MsgDlgLastInput;
QString MsgDlgLastReplace;
TDFindOptions MsgDlgLastOptions = 0;

// Inserts at the upper bound of Key, so the list stays sorted case-insensitively and a new entry
// goes after every entry of the same name. With "Find" already open, a second "find" lands behind
// it, and MsgDlgFind then keeps returning the older one.
quint64 MsgDlgEnter(const QString& Key, QObject* Object)
{
    auto& list = MsgDlgOpenList();
    const auto at = std::upper_bound(list.begin(), list.end(), Key, [](const QString& A, const TOpenDialogEntry& B) {
        return QString::compare(A, B.Key, Qt::CaseInsensitive) < 0;
    });
    const quint64 id = ++MsgDlgNextId;
    list.insert(at, TOpenDialogEntry{Key, Object, id});
    return id;
}

// Looks up by id, not by name, so removing a different dialog of the same name does not end this
// caller's wait.
bool MsgDlgEntryOpen(quint64 Id)
{
    const auto& list = MsgDlgOpenList();
    return std::any_of(list.begin(), list.end(), [Id](const TOpenDialogEntry& E) { return E.Id == Id; });
}

void MsgDlgLeave(quint64 Id)
{
    auto& list = MsgDlgOpenList();
    std::erase_if(list, [Id](const TOpenDialogEntry& E) { return E.Id == Id; });
}

// True once the program has set AppClosing or Qt has started shutting down; every wait loop stops
// then.
bool MsgDlgAppEnding()
{
    return AppClosing.load() || QCoreApplication::closingDown();
}

// Runs a nested event loop until Done answers true or the program ends.
void MsgDlgRunLoop(const std::function<bool()>& Done)
{
    // Done is checked once before exec, so an already-met condition returns without entering the
    // loop; otherwise the timer re-checks it every kMsgDlgLoopPollMs and quits the loop.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (Done() || MsgDlgAppEnding()) {
            loop.quit();
        }
    });
    poll.start(kMsgDlgLoopPollMs);
    if (!Done() && !MsgDlgAppEnding()) {
        loop.exec();
    }
}

// Both flags must be set; quiet mode alone still shows dialogs.
bool MsgDlgQuietRun()
{
    return QuietMode.load() && RunRequested.load();
}

// The answer that does no harm in an unattended run: OK for a box that can
// only say OK, else No or Cancel.
int MsgDlgSafeAnswer(int Kind, TBtnType Style)
{
    // For a message box with bttMsgOK the answer is mrDlgOK, with bttYesNo mrDlgNo; every other
    // style, and every input, replace or wait panel, gives mrDlgCancel.
    if (Kind == kDialogKindMessage) {
        if (Style == bttMsgOK) {
            return mrDlgOK;
        }
        if (Style == bttYesNo) {
            return mrDlgNo;
        }
    }
    return mrDlgCancel;
}

void MsgDlgReportQuiet(const QString& Title, const QString& Msg, int Answer)
{
    // The two-argument arg fills %1 and %2 in one pass, so a percent sign inside Title is not
    // taken as a marker by the Msg step. The line goes to stderr and is flushed at once.
    const QString line = QStringLiteral("%1: %2 -> answered %3\n").arg(Title, Msg).arg(Answer);
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

TNewButton* MsgDlgButton(QWidget* Parent, const QString& Caption, int Width)
{
    auto* button = new TNewButton(Parent);
    button->setText(Caption);
    button->SetShowCaption(true);
    button->SetShowFrame(true);
    button->setFixedSize(Width, 30);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

QWidget* MsgDlgColoured(QWidget* Parent, const QColor& Color)
{
    auto* widget = new QWidget(Parent);
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Color);
    widget->setPalette(palette);
    return widget;
}

// A panel with its frame, title bar, body and button bar; answers the body
// and the button bar's layout.
QWidget* MsgDlgPanel(QWidget* Dialog, QLabel*& Title, QWidget*& Body, QHBoxLayout*& Buttons)
{
    // The dark grey panel colour shows through the 1 pixel layout margins as the frame.
    QWidget* panel = MsgDlgColoured(Dialog, QColor(0x5B, 0x5B, 0x5B));
    auto* frame = new QVBoxLayout(panel);
    frame->setContentsMargins(1, 1, 1, 1);
    frame->setSpacing(0);
    QWidget* titleBar = MsgDlgColoured(panel, QColor(0x61, 0xAC, 0xE4));
    // Every panel's title bar gets this name; the constructor finds them all by it to install the
    // drag filter.
    titleBar->setObjectName(QStringLiteral("TitleBar"));
    titleBar->setFixedHeight(kMsgDlgTitleHeight);
    auto* titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(16, 0, 4, 0);
    Title = new QLabel(titleBar);
    QPalette white = Title->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    Title->setPalette(white);
    titleLayout->addWidget(Title);
    Body = MsgDlgColoured(panel, QColor(0xF4, 0xFA, 0xFF));
    QWidget* buttonBar = MsgDlgColoured(panel, QColor(0xDB, 0xEB, 0xFD));
    buttonBar->setFixedHeight(kMsgDlgButtonBarHeight);
    // Buttons comes back to the caller, and the stretch added first pushes every button the caller
    // adds afterwards to the right edge.
    Buttons = new QHBoxLayout(buttonBar);
    Buttons->setContentsMargins(8, 5, 8, 6);
    Buttons->addStretch();
    frame->addWidget(titleBar);
    frame->addWidget(Body, 1);
    frame->addWidget(buttonBar);
    // Panels start hidden; ShowPanel shows exactly one of them.
    panel->hide();
    return panel;
}

// The 24 x 24 picture at the top left of a panel's body.
QLabel* MsgDlgIcon(QWidget* Body, QChar Sign)
{
    // A blue circle 22 pixels across on a transparent square, with Sign drawn over it in white
    // bold 15-pixel type. The label is placed at 12,12 by geometry, outside any layout, which is
    // why the bodies keep a left margin of 48.
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x61, 0xAC, 0xE4));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(1, 1, 22, 22));
    painter.setPen(Qt::white);
    QFont font = Body->font();
    font.setBold(true);
    font.setPixelSize(15);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QString(Sign));
    painter.end();
    auto* icon = new QLabel(Body);
    icon->setPixmap(picture);
    icon->setGeometry(12, 12, 24, 24);
    return icon;
}

// The lines Text takes when wrapped at Width in Font, as the rich edit shows it.
int MsgDlgLineCount(const QString& Text, const QFont& Font, int Width)
{
    int lines = 0;
    // Each paragraph is laid out on its own, and every line the layout creates at Width is
    // counted; the total is the number of wrapped lines across all paragraphs.
    for (const QString& paragraph : Text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, Font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(Width);
            ++lines;
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace

int ControlTag(const QWidget* Control)
{
    // A null control, or one never tagged, gives 0.
    return Control == nullptr ? 0 : Control->property(kMsgDlgTagProperty).toInt();
}

void SetControlTag(QWidget* Control, int Tag)
{
    Control->setProperty(kMsgDlgTagProperty, Tag);
}

TfMsgDialog::TfMsgDialog(QWidget* Parent) : QWidget(Parent)
{
    // The 15-pixel font and text colour are set on the dialog before any child exists, so every
    // child inherits them; SetMessageText relies on the text edit's pixel size.
    QFont font = this->font();
    font.setPixelSize(kMsgDlgFontPixels);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, QColor(0x42, 0x42, 0x42));
    palette.setColor(QPalette::Window, QColor(0xDB, 0xEB, 0xFD));
    setPalette(palette);
    setAutoFillBackground(true);

    QHBoxLayout* buttons = nullptr;
    QLabel* editTitle = nullptr;
    // Each MsgDlgPanel call replaces buttons with the new panel's button bar, so the buttons added
    // after a call belong to that panel.
    pMsgDlg = MsgDlgPanel(this, lTitle, MsgBody, buttons);
    MsgDlgIcon(MsgBody, QLatin1Char('i'));
    lMsgDlgInfo = new QTextEdit(MsgBody);
    lMsgDlgInfo->setReadOnly(true);
    lMsgDlgInfo->setFrameShape(QFrame::NoFrame);
    lMsgDlgInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lMsgDlgInfo->setAcceptRichText(false);
    QPalette bodyPalette = lMsgDlgInfo->palette();
    bodyPalette.setColor(QPalette::Base, QColor(0xF4, 0xFA, 0xFF));
    lMsgDlgInfo->setPalette(bodyPalette);
    // These captions hold only until ApplyButtonStyle relabels the four buttons for the requested
    // style.
    const std::array<QString, 4> captions{tr("&Replace"), tr("&Skip"), tr("Replace &All"), tr("&Cancel")};
    for (std::size_t i = 0; i < bMsgDlgB.size(); ++i) {
        bMsgDlgB[i] = MsgDlgButton(pMsgDlg, captions[i], 78);
        buttons->addWidget(bMsgDlgB[i]);
        // The click reads RetResult[i] when it happens, not when connected, so ApplyButtonStyle
        // and FillPanel can change what each slot answers later.
        connect(bMsgDlgB[i], &QAbstractButton::clicked, this, [this, i] { SetResult(RetResult[i]); });
    }

    QWidget* editBody = nullptr;
    pEditDlg = MsgDlgPanel(this, editTitle, editBody, buttons);
    MsgDlgIcon(editBody, QLatin1Char('?'));
    auto* editLayout = new QVBoxLayout(editBody);
    editLayout->setContentsMargins(48, 10, 16, 10);
    lEditCaption = new QLabel(editBody);
    eEdit = new TNewEdit(editBody);
    editLayout->addWidget(lEditCaption);
    editLayout->addWidget(eEdit);
    editLayout->addStretch();
    bYes = MsgDlgButton(pEditDlg, tr("&Yes"), 83);
    bNo = MsgDlgButton(pEditDlg, tr("&No"), 83);
    buttons->addWidget(bYes);
    buttons->addWidget(bNo);
    connect(bYes, &QAbstractButton::clicked, this, [this] {
        // The text is saved before SetResult, because SetResult may close the dialog and InputMsg
        // reads the saved copy.
        MsgDlgLastInput = eEdit->text();
        SetResult(mrDlgYes);
    });
    // No answers whatever slot 3 holds; FillPanel sets it to mrDlgCancel for an input panel.
    connect(bNo, &QAbstractButton::clicked, this, [this] { SetResult(RetResult[3]); });
    // Return in the edit acts as a click on Yes, saving the text the same way.
    connect(eEdit, &QLineEdit::returnPressed, bYes, &QAbstractButton::click);
    QWidget* replaceBody = nullptr;
    QLabel* replaceTitle = nullptr;
    pReplaceDlg = MsgDlgPanel(this, replaceTitle, replaceBody, buttons);
    replaceTitle->setObjectName(QStringLiteral("ReplaceTitle"));
    auto* replaceLayout = new QGridLayout(replaceBody);
    replaceLayout->setContentsMargins(48, 8, 16, 8);
    eFind = new TNewEdit(replaceBody);
    eReplace = new TNewEdit(replaceBody);
    replaceLayout->addWidget(new QLabel(tr("Find Text:"), replaceBody), 0, 0);
    replaceLayout->addWidget(eFind, 0, 1);
    replaceLayout->addWidget(new QLabel(tr("Replace Text:"), replaceBody), 1, 0);
    replaceLayout->addWidget(eReplace, 1, 1);
    cbCase = new QCheckBox(tr("Match Case"), replaceBody);
    cbWholeWords = new QCheckBox(tr("Match Whole Words"), replaceBody);
    cbPrompt = new QCheckBox(tr("Prompt on Replace"), replaceBody);
    cbReverse = new QCheckBox(tr("Reverse Direction"), replaceBody);
    cbRegEx = new QCheckBox(tr("Use RegEx Evaluation"), replaceBody);
    replaceLayout->addWidget(cbCase, 2, 0);
    replaceLayout->addWidget(cbWholeWords, 2, 1);
    replaceLayout->addWidget(cbPrompt, 3, 0);
    replaceLayout->addWidget(cbReverse, 3, 1);
    replaceLayout->addWidget(cbRegEx, 4, 0);
    bReplace = MsgDlgButton(pReplaceDlg, tr("&Replace"), 83);
    bReplaceAll = MsgDlgButton(pReplaceDlg, tr("Replace &All"), 83);
    bRepCancel = MsgDlgButton(pReplaceDlg, tr("&Cancel"), 83);
    // Each replace button stores the find text, the replace text and the option bits before
    // answering with its own result, so ReplaceMsg can copy them back after the dialog is gone.
    const std::array<std::pair<TNewButton*, int>, 3> replaceButtons{
        {{bReplace, mrDlgReplace}, {bReplaceAll, mrDlgReplaceAll}, {bRepCancel, mrDlgCancel}}};
    for (const auto& [button, result] : replaceButtons) {
        buttons->addWidget(button);
        connect(button, &QAbstractButton::clicked, this, [this, result = result] {
            MsgDlgLastInput = eFind->text();
            MsgDlgLastReplace = eReplace->text();
            MsgDlgLastOptions = static_cast<TDFindOptions>(
                (cbCase->isChecked() ? FindOptionBit(frMatchCase) : 0) |
                (cbWholeWords->isChecked() ? FindOptionBit(frWholeWord) : 0) |
                (cbPrompt->isChecked() ? FindOptionBit(frPrompt) : 0) | (cbReverse->isChecked() ? FindOptionBit(frUp) : 0) |
                (cbRegEx->isChecked() ? FindOptionBit(frRegEx) : 0));
            SetResult(result);
        });
    }
    QWidget* waitBody = nullptr;
    QLabel* waitTitle = nullptr;
    pWaitDlg = MsgDlgPanel(this, waitTitle, waitBody, buttons);
    waitTitle->setObjectName(QStringLiteral("WaitTitle"));
    MsgDlgIcon(waitBody, QLatin1Char('i'));
    auto* waitLayout = new QVBoxLayout(waitBody);
    waitLayout->setContentsMargins(48, 10, 16, 10);
    lWaitCaption = new QLabel(waitBody);
    PB = new QProgressBar(waitBody);
    // A range of 0 to 0 makes the bar a busy indicator with no progress value.
    PB->setRange(0, 0);
    PB->setTextVisible(false);
    waitLayout->addWidget(lWaitCaption);
    waitLayout->addWidget(PB);
    waitLayout->addStretch();
    bWaitCancel = MsgDlgButton(pWaitDlg, tr("&Cancel"), 83);
    buttons->addWidget(bWaitCancel);
    // Cancel on the wait panel answers slot 3, which FillPanel sets to 0 for a wait.
    connect(bWaitCancel, &QAbstractButton::clicked, this, [this] { SetResult(RetResult[3]); });
    // Every title bar shows the title; the first is lTitle.
    editTitle->setObjectName(QStringLiteral("EditTitle"));
    // Matches all four title bars, since each was given the name "TitleBar", so any panel can be
    // dragged.
    for (QWidget* bar : findChildren<QWidget*>(QStringLiteral("TitleBar"))) {
        bar->installEventFilter(this);
    }
}

void TfMsgDialog::SetTitle(const QString& Title)
{
    lTitle->setText(Title);
    // The other three titles are found by object name; a missing label is simply skipped.
    for (const char* name : {"EditTitle", "ReplaceTitle", "WaitTitle"}) {
        if (auto* other = findChild<QLabel*>(QLatin1String(name))) {
            other->setText(Title);
        }
    }
}

void TfMsgDialog::ApplyButtonStyle(TBtnType Style)
{
    struct TMsgDlgStyleButton {
        QString Caption;
        int Result;
    };
    // Slots default to an empty caption and result 0, and an empty caption hides that button.
    // Slots 2 and 3 are the right-most, so bttYesNo shows Yes and No there; bttOK and bttNone
    // leave all four hidden.
    std::array<TMsgDlgStyleButton, 4> set{};
    switch (Style) {
    case bttYesNo:
        set[2] = {tr("&Yes"), mrDlgYes};
        set[3] = {tr("&No"), mrDlgNo};
        break;
    case bttOKCancel:
    case bttMsgCancel:
        set[2] = {tr("&OK"), mrDlgOK};
        set[3] = {tr("&Cancel"), mrDlgCancel};
        break;
    case bttMsgOK:
        set[3] = {tr("&OK"), mrDlgOK};
        break;
    case bttMsgReplace:
        set = {{{tr("&Replace"), mrDlgReplace},
                {tr("&Skip"), mrDlgSkip},
                {tr("Replace &All"), mrDlgReplaceAll},
                {tr("&Cancel"), mrDlgCancel}}};
        break;
    case bttOK:
    case bttNone:
        break;
    }
    // Caption, visibility and result are set together for each slot, so a hidden button never
    // keeps a result from an earlier style.
    for (std::size_t i = 0; i < set.size(); ++i) {
        bMsgDlgB[i]->setVisible(!set[i].Caption.isEmpty());
        bMsgDlgB[i]->setText(set[i].Caption);
        RetResult[i] = set[i].Result;
    }
}

void TfMsgDialog::LoadRepOptions(TDFindOptions Options)
{
    // Each check box mirrors one find option bit; the replace buttons pack the same bits back into
    // MsgDlgLastOptions.
    cbCase->setChecked((Options & FindOptionBit(frMatchCase)) != 0);
    cbWholeWords->setChecked((Options & FindOptionBit(frWholeWord)) != 0);
    cbPrompt->setChecked((Options & FindOptionBit(frPrompt)) != 0);
    cbReverse->setChecked((Options & FindOptionBit(frUp)) != 0);
    cbRegEx->setChecked((Options & FindOptionBit(frRegEx)) != 0);
}

void TfMsgDialog::FillPanel(int Kind, const QString& Title, const QString& Msg, TBtnType Style, const QString& EditText,
                            const QString& ReplaceText, TDFindOptions RepOptions)
{
    BtnType = Style;
    SetTitle(Title);
    if (Kind == kDialogKindMessage) {
        // A message box accepts no style ordered after bttMsgReplace, and throws ESqlqrxError for
        // one.
        if (Style > bttMsgReplace) {
            throw ESqlqrxError(QStringLiteral("Internal ShowMsg - Button Style not compaitible with this type of message."));
        }
        ApplyButtonStyle(Style);
    } else if (Kind == kDialogKindInput) {
        eEdit->setText(EditText);
        lEditCaption->setText(Msg);
        // Resetting the slots makes the No button answer mrDlgCancel. With bttOK the single
        // visible button is that No button relabelled OK, so it too answers mrDlgCancel.
        RetResult = {mrDlgReplace, mrDlgSkip, mrDlgReplaceAll, mrDlgCancel};
        if (Style == bttOK) {
            bNo->setText(tr("&OK"));
            bYes->hide();
        }
    } else if (Kind == kDialogKindReplace) {
        // The replace panel ignores Style; its own three buttons fix the results.
        eFind->setText(EditText);
        eReplace->setText(ReplaceText);
        LoadRepOptions(RepOptions);
    } else if (Kind == kDialogKindWait) {
        lWaitCaption->setText(Msg);
        PB->setEnabled(true);
        // Cancelling a wait gives 0.
        RetResult[3] = 0;
    }
}

// Breaks the message at every "<br>" and grows the panel to the lines, up
// to a limit past which the text scrolls; short texts are centred vertically.
void TfMsgDialog::SetMessageText(const QString& Msg)
{
    QString text = Msg;
    text.replace(QRegularExpression(QStringLiteral("<br>"), QRegularExpression::CaseInsensitiveOption), QStringLiteral("\n"));
    lMsgDlgInfo->setPlainText(text);
    int panelHeight = kMsgDlgPanelHeight;
    int bodyHeight = panelHeight - 2 - kMsgDlgTitleHeight - kMsgDlgButtonBarHeight;
    // With the default sizes: body height 177 - 2 - 29 - 41 = 105 and text width 430 - 2 - 48 - 16
    // - 20 = 344, the 20 left for the scroll bar.
    const int textWidth = std::max(50, kMsgDlgWidth - 2 - 48 - 16 - 20);
    const int lines = MsgDlgLineCount(text, lMsgDlgInfo->font(), textWidth);
    const int lineHeight = lMsgDlgInfo->font().pixelSize() > 0 ? lMsgDlgInfo->font().pixelSize() + 3
                                                               : lMsgDlgInfo->fontMetrics().height() + 3;
    // A line takes the font's pixel size plus 3, 18 at 15 pixels, and text of three or more lines
    // gets one spare line. Three lines need 72, so they sit (105 - 72) / 2 = 16 from the top.
    const int need = lines * lineHeight + (lines > 2 ? lineHeight : 0);
    // Growth needs more than three lines. Eight lines need 8 * 18 + 18 = 162, so the panel grows
    // by 57 to 234; twenty lines need 378, which would make 450, past the 400 limit, so the panel
    // stays at 177 and the text scrolls.
    if (lines > 3 && need > bodyHeight && panelHeight + (need - bodyHeight) < kMsgDlgPanelLimit) {
        panelHeight += need - bodyHeight;
        bodyHeight = need;
    }
    // PanelHeight reads this property back, which is why MsgDlgLayOut calls SetMessageText before
    // sizing the dialog.
    pMsgDlg->setProperty("designedHeight", panelHeight);
    const int top = need < bodyHeight ? (bodyHeight - need) / 2 : 0;
    lMsgDlgInfo->setGeometry(48, top, textWidth + 20, bodyHeight - top - 1);
}

int TfMsgDialog::PanelHeight(int Kind) const
{
    if (Kind == kDialogKindInput) {
        return kEditDlgPanelHeight;
    }
    if (Kind == kDialogKindReplace) {
        return kReplaceDlgPanelHeight;
    }
    if (Kind == kDialogKindWait) {
        return kWaitDlgPanelHeight;
    }
    // A message panel never measured by SetMessageText falls back to the default height.
    const QVariant grown = pMsgDlg->property("designedHeight");
    return grown.isValid() ? grown.toInt() : kMsgDlgPanelHeight;
}

void TfMsgDialog::ShowPanel(int Kind)
{
    QWidget* panel = Kind == kDialogKindInput     ? pEditDlg
                     : Kind == kDialogKindReplace ? pReplaceDlg
                     : Kind == kDialogKindWait    ? pWaitDlg
                                                  : pMsgDlg;
    for (QWidget* each : {pMsgDlg, pEditDlg, pReplaceDlg, pWaitDlg}) {
        each->setVisible(each == panel);
    }
    // The chosen panel fills the dialog, so this must follow the dialog's resize.
    panel->setGeometry(rect());
    if (panel == pMsgDlg) {
        // The text width follows the dialog, less the frame, the 48-pixel icon margin and the
        // 16-pixel right margin: at 430 that is 364, the same width SetMessageText uses.
        lMsgDlgInfo->resize(width() - 2 - 48 - 16, lMsgDlgInfo->height());
    }
}

void TfMsgDialog::FocusFirst(int Kind)
{
    if (Kind == kDialogKindInput) {
        eEdit->setFocus();
        return;
    }
    if (Kind == kDialogKindReplace) {
        eFind->setFocus();
        return;
    }
    // The first visible message button gets focus; on the wait panel these buttons sit on a hidden
    // panel, so none is visible and focus stays where it was.
    for (TNewButton* button : bMsgDlgB) {
        if (button->isVisible() && button->focusPolicy() != Qt::NoFocus) {
            button->setFocus();
            return;
        }
    }
}

void TfMsgDialog::SetResult(int Value)
{
    ResultValue = Value;
    HaveResult = true;
    // OnResult lets a blocking caller see the answer without owning the dialog.
    if (OnResult) {
        OnResult(Value);
    }
    // With OnCloseDialog set, the callback gets the dialog, its Token and the value, and the
    // dialog is not closed here; otherwise it closes itself.
    if (OnCloseDialog) {
        OnCloseDialog(this, Token, Value);
    } else {
        CloseDlg();
    }
}

void TfMsgDialog::CloseDlg()
{
    // FClosing makes repeat calls harmless, and deleteLater lets the current click or event
    // handler finish before the object goes.
    if (FClosing) {
        return;
    }
    FClosing = true;
    hide();
    deleteLater();
}

bool TfMsgDialog::event(QEvent* Event)
{
    // The message sent by CloseDialog answers mrDlgCancel through OnResult and closes the dialog
    // without calling OnCloseDialog.
    if (static_cast<quint32>(Event->type()) == WM_DIALOG_DONE) {
        ResultValue = mrDlgCancel;
        HaveResult = true;
        if (OnResult) {
            OnResult(mrDlgCancel);
        }
        CloseDlg();
        return true;
    }
    return QWidget::event(Event);
}

// Dragging the title bar moves the dialog; a moved dialog is no longer
// re-centred by its dimmer.
bool TfMsgDialog::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        if (mouse->button() == Qt::LeftButton) {
            FMoving = true;
            // Global positions are used because the title bar moves with the dialog, so a local
            // position would shift under the cursor.
            FMoveStart = mouse->globalPosition().toPoint();
        }
    } else if (Event->type() == QEvent::MouseMove && FMoving) {
        const QPoint now = static_cast<QMouseEvent*>(Event)->globalPosition().toPoint();
        move(pos() + now - FMoveStart);
        FMoveStart = now;
        if (Dimmer) {
            Dimmer->Moved = true;
        }
    } else if (Event->type() == QEvent::MouseButtonRelease) {
        FMoving = false;
    }
    // The events still reach the title bar; the filter only watches them.
    return QWidget::eventFilter(Watched, Event);
}

QString LastDialogInput()
{
    // Empty until an input Yes or a replace button has stored text.
    return MsgDlgLastInput;
}

namespace {

QPoint MsgDlgPlace(const QWidget* Parent, QSize Size, QPoint Pos)
{
    // (-1, -1) asks for centring across and a third of the way down: a 430 x 179 dialog on a 1000
    // x 700 parent goes to 285, lround(521 / 3) = 174.
    if (Pos == QPoint(-1, -1)) {
        return {(Parent->width() - Size.width()) / 2,
                static_cast<int>(std::lround((Parent->height() - Size.height()) / 3.0))};
    }
    // A dialog that would overflow the right edge is pulled in to end 5 pixels inside; a negative
    // start, given or computed, becomes 5.
    int left = Pos.x() + Size.width() > Parent->width() ? Parent->width() - Size.width() - 5 : Pos.x();
    if (Pos.x() < 0 || left < 0) {
        left = 5;
    }
    // A dialog that would overflow the bottom is put above Pos, its height plus 12 higher; if that
    // goes off the top it is placed 5 from the top.
    int top = Size.height() + Pos.y() > Parent->height() ? Pos.y() - Size.height() - 12 : Pos.y();
    if (top < 0) {
        top = 5;
    }
    return {left, top};
}

// Sizes, fills, places and shows a filled dialog inside Host.
void MsgDlgLayOut(TfMsgDialog* Dialog, QWidget* Host, const QWidget* Parent, TfDimmer* Dimmer, const QString& Title,
                  const QString& Msg, int Kind, QPoint Pos)
{
    Dialog->setParent(Host);
    Dialog->Dimmer = Dimmer;
    Dialog->SetTitle(Title);
    if (Kind == kDialogKindMessage) {
        Dialog->SetMessageText(Msg);
    }
    // Hosts narrower than the dialog width get a dialog 2 pixels narrower than the host, and the
    // height is likewise kept 2 below the host's.
    const int width = Host->width() >= kMsgDlgWidth ? kMsgDlgWidth : Host->width() - 2;
    const int height = std::min(Dialog->PanelHeight(Kind) + 2, Host->height() - 2);
    Dialog->resize(width, height);
    Dialog->move(MsgDlgPlace(Parent, Dialog->size(), Pos));
    // ShowPanel comes after the resize because it fits the panel to the dialog's rectangle.
    Dialog->ShowPanel(Kind);
    Dialog->show();
    Dialog->raise();
    Dialog->FocusFirst(Kind);
}

QObject* MsgDlgFind(const QString& Key)
{
    // The list order means the oldest entry of a name is the one returned.
    for (const TOpenDialogEntry& entry : MsgDlgOpenList()) {
        if (QString::compare(entry.Key, Key, Qt::CaseInsensitive) == 0) {
            return entry.Object;
        }
    }
    return nullptr;
}

void MsgDlgFadeAndClose(TfDimmer* Dimmer)
{
    // A dimmer already closing is left alone; the fade is skipped while the application shuts
    // down, but the dimmer is closed either way.
    if (Dimmer == nullptr || Dimmer->Closing()) {
        return;
    }
    if (!AppClosing.load()) {
        Dimmer->CloseWithAni();
    }
    Dimmer->CloseDimmer();
}

void MsgDlgFailedNote(const QString& Message)
{
    ShowNote(nullptr, QStringLiteral("Dialog failed ") + Message, QImage(), 10000);
}

QString MsgDlgControlKey(const QWidget* Control)
{
    // The key is the object name followed by the tag, so a control named "grid" with tag 3 gives
    // "grid3" and an untagged one "grid0"; several controls can each hold one wait.
    return QStringLiteral("%1%2").arg(Control->objectName()).arg(ControlTag(Control));
}

} // namespace

int ShowMsgDialog(const QString& Name, QWidget* Parent, QWidget* LockPanel, const QString& Title,
                  const QString& Msg, QPoint Pos, TBtnType BtnType, bool Dim, int Kind, const QString& EditText,
                  const QString& ReplaceText, TDFindOptions RepOptions)
{
    LogCheckpoint(17101);
    // In a quiet requested run nothing is shown: the harmless answer is logged to stderr and
    // returned.
    if (MsgDlgQuietRun()) {
        const int answer = MsgDlgSafeAnswer(Kind, BtnType);
        MsgDlgReportQuiet(Title, Msg, answer);
        return answer;
    }
    if (Parent == nullptr) {
        throw ESqlqrxError(QStringLiteral("Cannot have a Nil parent in ShowDimMsg-With D"));
    }
    QPointer<TfDimmer> dimmer;
    if (Dim) {
        dimmer = new TfDimmer();
        dimmer->MakeDlgCenter = true;
        dimmer->ShowWait(Parent, true, LockPanel, false, QString());
    }
    // id stays 0 until the dialog is registered, and MsgDlgLeave(0) removes nothing, so the catch
    // below is correct at any stage.
    quint64 id = 0;
    int result = 0;
    bool answered = false;
    int answer = 0;
    QPointer<TfMsgDialog> dialog;
    try {
        dialog = new TfMsgDialog();
        // OnResult writes into this frame's locals, so it is cleared below before the dialog,
        // which outlives this call until deleteLater runs, is closed.
        dialog->OnResult = [&answered, &answer](int Value) {
            answered = true;
            answer = Value;
        };
        dialog->FillPanel(Kind, Title, Msg, BtnType, EditText, ReplaceText, RepOptions);
        QWidget* host = Dim ? static_cast<QWidget*>(dimmer.data()) : Parent;
        // The dialog is made without a parent and reparented here to the dimmer, or to Parent when
        // not dimmed.
        MsgDlgLayOut(dialog, host, Parent, dimmer, Title, Msg, Kind, Pos);
        id = MsgDlgEnter(Name, dialog);
        // The wait also ends when RemoveDialogName or a Close call removes the entry, or when the
        // dialog is destroyed; without an answer the result is then 0.
        MsgDlgRunLoop([&] { return answered || !MsgDlgEntryOpen(id) || !dialog; });
        // A shutdown always reports mrDlgCancel, whatever was clicked.
        result = MsgDlgAppEnding() ? mrDlgCancel : answer;
        if (dialog) {
            dialog->OnResult = nullptr;
            dialog->CloseDlg();
        }
    } catch (...) {
        // On any exception the entry, dialog and dimmer are removed before the exception is passed
        // on.
        MsgDlgLeave(id);
        if (dialog) {
            dialog->CloseDlg();
        }
        if (dimmer) {
            dimmer->CloseDimmer();
        }
        throw;
    }
    if (dimmer) {
        if (!AppClosing.load()) {
            dimmer->CloseWithAni();
        }
        dimmer->CloseDimmer();
    }
    MsgDlgLeave(id);
    return result;
}

int ShowMsg(const QString& Name, QWidget* Parent, QWidget* LockPanel, const QString& Title, const QString& Msg,
            TBtnType BtnType)
{
    LogCheckpoint(17102);
    return ShowMsgDialog(Name, Parent, LockPanel, Title, Msg, QPoint(-1, -1), BtnType, true, kDialogKindMessage, QString());
}

int ShowMsgOK(const QString& Name, QWidget* Parent, QWidget* LockPanel, const QString& Title, const QString& Msg)
{
    LogCheckpoint(17103);
    return ShowMsgDialog(Name, Parent, LockPanel, Title, Msg, QPoint(-1, -1), bttMsgOK, true, kDialogKindMessage, QString());
}

void InputMsg(const QString& Name, QWidget* Parent, QWidget* LockPanel, const QString& Title,
              const QString& Caption, const QString& InitialText, QString& Text)
{
    LogCheckpoint(17104);
    // Text is cleared first, so any answer but Yes leaves it empty.
    Text.clear();
    const int result = ShowMsgDialog(Name, Parent, LockPanel, Title, Caption, QPoint(-1, -1), bttYesNo, true,
                                     kDialogKindInput, InitialText);
    if (result == mrDlgYes) {
        // The dialog is gone by now, so the text comes from the copy the Yes handler saved.
        Text = MsgDlgLastInput;
    }
}

int ReplaceMsg(const QString& Name, QWidget* Parent, QWidget* LockPanel, const QString& Title, QString& FindText,
               QString& ReplaceText, TDFindOptions& Options, bool Dim)
{
    LogCheckpoint(17119);
    const int result = ShowMsgDialog(Name, Parent, LockPanel, Title, QString(), QPoint(-1, -1), bttYesNo, Dim,
                                     kDialogKindReplace, FindText, ReplaceText, Options);
    // Every result other than mrDlgCancel copies the values the clicked replace button saved; the
    // bttYesNo passed above is ignored by the replace panel.
    if (result != mrDlgCancel) {
        FindText = MsgDlgLastInput;
        ReplaceText = MsgDlgLastReplace;
        Options = MsgDlgLastOptions;
    }
    return result;
}

void InputMsgEx(const QString& Name, QWidget* Parent, const std::vector<QWidget*>& Panels, const QString& Title,
                const QString& Caption, const QString& InitialText, QString& Text)
{
    LogCheckpoint(17105);
    Text.clear();
    // The first panel is locked by the dialog's own dimmer; the rest are locked below.
    QWidget* lockPanel = Panels.empty() ? nullptr : Panels.front();
    // Every further panel is locked for the dialog's life by a dimmer of its
    // own that never shows; its end gives the children back, also on an exception.
    std::vector<std::unique_ptr<TfDimmer>> locks;
    for (std::size_t i = 1; i < Panels.size(); ++i) {
        auto lock = std::make_unique<TfDimmer>();
        lock->ShowWait(nullptr, false, Panels[i], false, QString());
        lock->DoLockPanel(false);
        locks.push_back(std::move(lock));
    }
    InputMsg(Name, Parent, lockPanel, Title, Caption, InitialText, Text);
}

int ShowDimMsg(const QString& Name, QWidget* Parent, QWidget* LockPanel, QWidget* Form)
{
    LogCheckpoint(17106);
    if (MsgDlgQuietRun()) {
        return mrDlgOK;
    }
    if (Parent == nullptr) {
        throw ESqlqrxError(QStringLiteral("Cannot have a Nil parent in ShowDimMsg-With D"));
    }
    // Form itself is registered under Name, so CloseDialog and RemoveDialogName reach it directly.
    const quint64 id = MsgDlgEnter(Name, Form);
    int result = -1;
    QPointer<QWidget> form = Form;
    QPointer<TfDimmer> dimmer;
    ++MsgDlgDimDepth;
    try {
        dimmer = new TfDimmer(Parent);
        dimmer->MakeDlgCenter = true;
        Form->move((Parent->width() - Form->width()) / 2,
                   static_cast<int>(std::lrint((Parent->height() - Form->height()) / 2.0)));
        dimmer->ShowDlg2(Parent, Form, LockPanel);
        // The form is parented to the dimmer so it is drawn above the dim layer.
        Form->setParent(dimmer);
        Form->setProperty("ModalResult", 0);
        Form->show();
        Form->raise();
        // The form answers by setting a nonzero ModalResult; the wait also ends if its entry is
        // removed or the form is destroyed.
        MsgDlgRunLoop([&] { return !MsgDlgEntryOpen(id) || !form || form->property("ModalResult").toInt() != 0; });
        result = form ? form->property("ModalResult").toInt() : -1;
    } catch (...) {
        // Unlike ShowMsgDialog, an exception here is not passed on; it gives -1, as a destroyed
        // form does.
        result = -1;
    }
    --MsgDlgDimDepth;
    if (!AppClosing.load()) {
        // The form is handed back to Parent so it survives the dimmer being closed.
        if (form && form->isVisible()) {
            form->hide();
            form->setParent(Parent);
        }
        if (dimmer && dimmer->isVisible()) {
            dimmer->CloseWithAni();
            dimmer->CloseDimmer();
        }
    }
    MsgDlgLeave(id);
    return result;
}

void CloseDialog(const QString& Name)
{
    LogCheckpoint(17107);
    // Targets are gathered first because handling the event can close dialogs and change the list.
    // Names here must match exactly, case included, unlike the other lookups.
    std::vector<QPointer<QObject>> targets;
    for (const TOpenDialogEntry& entry : MsgDlgOpenList()) {
        if (entry.Key == Name && entry.Object) {
            targets.push_back(entry.Object);
        }
    }
    for (const QPointer<QObject>& target : targets) {
        if (target) {
            // sendEvent delivers at once; a TfMsgDialog handles it in event, answering mrDlgCancel
            // and closing.
            TWindowMessageEvent done(MakeMessage(WM_DIALOG_DONE, 0, 0));
            QCoreApplication::sendEvent(target, &done);
        }
    }
}

bool IsDimMsgShowing(const QString& Name)
{
    LogCheckpoint(17108);
    if (Name.isEmpty()) {
        // An empty name asks whether any ShowDimMsg call is running; a named entry need not belong
        // to that call.
        return MsgDlgDimDepth > 0;
    }
    return IsDialogOpen(Name) && MsgDlgDimDepth >= 1;
}

void RemoveDialogName(const QString& Name)
{
    LogCheckpoint(17109);
    // Removing an entry ends the wait of any blocking call that registered it, at its next poll.
    std::erase_if(MsgDlgOpenList(), [&](const TOpenDialogEntry& E) { return QString::compare(E.Key, Name, Qt::CaseInsensitive) == 0; });
}

bool IsDialogOpen(const QString& Name)
{
    LogCheckpoint(17110);
    const auto& list = MsgDlgOpenList();
    return std::any_of(list.begin(), list.end(),
                       [&](const TOpenDialogEntry& E) { return QString::compare(E.Key, Name, Qt::CaseInsensitive) == 0; });
}

void ShowMsgNonBlocking(const QString& Name, QWidget* Parent, QWidget* LockPanel, const QString& Title,
                        const QString& Msg, std::function<void(QObject*, const QString&, int)> OnClose,
                        TBtnType BtnType, int Kind, const QString& EditText)
{
    LogCheckpoint(17113);
    // Only one non-blocking dialog per name; a second call while one is open does nothing.
    if (IsDialogOpen(Name)) {
        return;
    }
    if (Parent == nullptr) {
        throw ESqlqrxError(QStringLiteral("Cannot have a Nil parent in ShowDimMsg-With D"));
    }
    auto* dimmer = new TfDimmer();
    dimmer->MakeDlgCenter = true;
    dimmer->ShowWait(Parent, true, LockPanel, false, QString());
    auto* dialog = new TfMsgDialog();
    try {
        // Token is passed back to OnCloseDialog, so the callback knows which named dialog
        // answered.
        dialog->Token = Name;
        dialog->FillPanel(Kind, Title, Msg, BtnType, EditText);
    } catch (...) {
        dialog->CloseDlg();
        dimmer->CloseDimmer();
        throw;
    }
    dialog->OnCloseDialog = std::move(OnClose);
    // The dimmer is both host and dimmer; the dialog is entered last, so a failure in layout
    // leaves no entry. Both objects stay alive here, found later through the entry by
    // CloseMsgNonBlocking.
    MsgDlgLayOut(dialog, dimmer, Parent, dimmer, Title, Msg, Kind, QPoint(-1, -1));
    MsgDlgEnter(Name, dialog);
}

void CloseMsgNonBlocking(const QString& Name)
{
    LogCheckpoint(17114);
    auto* dialog = qobject_cast<TfMsgDialog*>(MsgDlgFind(Name));
    if (dialog != nullptr) {
        MsgDlgFadeAndClose(dialog->Dimmer);
        dialog->CloseDlg();
    }
    // When no dialog was found, this removes the entries whose objects are already destroyed, as
    // their guarded pointers read null.
    std::erase_if(MsgDlgOpenList(), [&](const TOpenDialogEntry& E) { return E.Object == dialog; });
}

void ShowBlockMsg(QWidget* Parent, QWidget* LockPanel, QWidget* Form)
{
    LogCheckpoint(17115);
    if (Form == nullptr) {
        throw ESqlqrxError(QStringLiteral("Cannot have a Nil form in Show Block Msg"));
    }
    // The form's object name is its dialog name; if one is already open nothing happens.
    if (IsDialogOpen(Form->objectName())) {
        return;
    }
    if (Parent == nullptr) {
        throw ESqlqrxError(QStringLiteral("Cannot have a Nil parent in ShowDimMsg-With D"));
    }
    try {
        auto* dimmer = new TfDimmer(Parent);
        dimmer->AnimateStart = true;
        dimmer->MakeDlgCenter = true;
        // The dimmer, not the form, is registered under the form's name, so RefreshDimMsg and
        // CloseDimMsg can find the dimmer from the form.
        MsgDlgEnter(Form->objectName(), dimmer);
        Form->move((Parent->width() - Form->width()) / 2,
                   static_cast<int>(std::lround((Parent->height() - Form->height()) / 3.0)));
        dimmer->ShowDlg2(Parent, Form, LockPanel);
        Form->setParent(dimmer);
        Form->setProperty("ModalResult", 0);
        Form->show();
        Form->raise();
    } catch (const std::exception& error) {
        // Only std::exception failures are caught; they are shown as a note instead of being
        // passed on.
        MsgDlgFailedNote(QString::fromUtf8(error.what()));
    }
}

void ShowDimWait(QWidget* Control, QWidget* LockPanel, const QString& Msg)
{
    LogCheckpoint(17116);
    if (Control == nullptr) {
        throw ESqlqrxError(QStringLiteral("Cannot have a Nil parent in ShowDimMsg-With D"));
    }
    const QString key = MsgDlgControlKey(Control);
    if (IsDialogOpen(key)) {
        return;
    }
    try {
        auto* dimmer = new TfDimmer(Control);
        dimmer->AnimateStart = true;
        MsgDlgEnter(key, dimmer);
        dimmer->ShowWait(Control, true, LockPanel, true, Msg);
    } catch (const std::exception& error) {
        MsgDlgFailedNote(QString::fromUtf8(error.what()));
    }
}

void RefreshDimMsg(QWidget* Parent, QWidget* /*LockPanel*/, QWidget* Form)
{
    LogCheckpoint(17117);
    if (Form == nullptr || Parent == nullptr) {
        return;
    }
    auto* dimmer = qobject_cast<TfDimmer*>(MsgDlgFind(Form->objectName()));
    if (dimmer == nullptr) {
        return;
    }
    if (Form->isVisible()) {
        // The form is hidden while the dimmer copies its background, then shown again over the new
        // copy.
        Form->hide();
        dimmer->CopyBackground();
        Form->show();
    }
    dimmer->update();
    // Re-centred across and a third down, the same placement ShowBlockMsg uses.
    Form->move((Parent->width() - Form->width()) / 2,
               static_cast<int>(std::lround((Parent->height() - Form->height()) / 3.0)));
}

void CloseDimMsg(QWidget* Control, QWidget* /*LockPanel*/, QWidget* Form)
{
    LogCheckpoint(17118);
    if (Form == nullptr && Control == nullptr) {
        return;
    }
    // A form is looked up by its object name, otherwise the control's wait by its name-and-tag
    // key, matching ShowBlockMsg and ShowDimWait.
    const QString key = Form != nullptr ? Form->objectName() : MsgDlgControlKey(Control);
    QObject* found = MsgDlgFind(key);
    if (found == nullptr) {
        return;
    }
    if (Form != nullptr) {
        Form->hide();
        // The form is detached from the dimmer before the dimmer closes, so it no longer belongs
        // to it.
        Form->setParent(nullptr);
    }
    MsgDlgFadeAndClose(qobject_cast<TfDimmer*>(found));
    std::erase_if(MsgDlgOpenList(), [&](const TOpenDialogEntry& E) { return E.Object == found; });
}
