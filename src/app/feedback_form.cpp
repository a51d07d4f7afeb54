/*
 * Builds and runs the feedback panel, which holds a kind of feedback, a comment, an e-mail
 * address, a contact choice and an optional screen capture. LoadFeedback picks the entry to edit
 * and encodes the main window picture as a JPEG for the thumbnail. It also creates the drop-down
 * that DropDown later pops over a control. Send copies the controls into the chosen TFeedbackData
 * and posts a message so that other forms send it. Closing the panel saves the contact choice and
 * address into the settings; FFeedbackList owns the entries.
 */
#include "app/feedback_form.h"

#include "project/system_settings.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/default_browser.h"
#include "ui/controls/drop_down_panel.h"

#include <QBuffer>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const QString FeedbackPrivacyPage = QStringLiteral("https://www.sqlqrx.com/privacy.php");
// The panel's starting size and the fixed thumbnail size, in pixels.
constexpr int FeedbackPanelWidth = 560;
constexpr int FeedbackPanelHeight = 330;
constexpr int FeedbackThumbWidth = 150;
constexpr int FeedbackThumbHeight = 100;

// Returns empty bytes when the picture is null, the buffer cannot open or encoding at
// TfGeneral::ScreenCapQuality fails.
QByteArray FeedbackJpeg(const QImage& Picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (Picture.isNull() || !buffer.open(QIODevice::WriteOnly) ||
        !Picture.save(&buffer, "JPG", TfGeneral::ScreenCapQuality)) {
        return QByteArray();
    }
    return bytes;
}

} // namespace

// Each byte becomes two lower-case hex digits, so a 3-byte input gives 6 characters.
QByteArray JpegHexOf(const QByteArray& Jpeg)
{
    return Jpeg.toHex();
}

TfGeneral::TfGeneral(QWidget* Parent)
    : QWidget(Parent)
    , OpenAddress(OpenInDefaultBrowser)
{
    setObjectName(QStringLiteral("fGeneral"));
    setWindowTitle(QStringLiteral("General"));
    // The form itself stays hidden; DropDown shows the panel instead.
    hide();
    BuildPanel();
    // OpenAddress, ShowNoteSink and PostSend are replaceable hooks, and the constructor sets their
    // defaults.
    ShowNoteSink = [this](const QString& Text, int Milliseconds) {
        ShowNote(pFeedbackPanel, Text, QImage(), Milliseconds);
    };
    // This only posts WM_SEND_FEEDBACK; the sending happens wherever that message is handled.
    PostSend = [] { PostToAllForms(MakeMessage(WM_SEND_FEEDBACK, 0, 0)); };
}

TfGeneral::~TfGeneral() = default;

void TfGeneral::BuildPanel()
{
    pFeedbackPanel = new TZarvoDropPanel(this);
    pFeedbackPanel->setObjectName(QStringLiteral("pFeedbackPanel"));
    pFeedbackPanel->setFrameShape(QFrame::Box);
    pFeedbackPanel->setAutoFillBackground(true);
    QPalette palette = pFeedbackPanel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    pFeedbackPanel->setPalette(palette);
    pFeedbackPanel->resize(FeedbackPanelWidth, FeedbackPanelHeight);

    auto* layout = new QGridLayout(pFeedbackPanel);
    layout->setContentsMargins(12, 10, 12, 10);
    auto* heading = new QLabel(QStringLiteral("Feedback"), pFeedbackPanel);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    heading->setFont(bold);
    // The link target is ignored, and any activation opens the privacy page through lPrivacyClick.
    lPrivacy = new QLabel(QStringLiteral("<a href=\"privacy\">Privacy Information</a>"), pFeedbackPanel);
    lPrivacy->setObjectName(QStringLiteral("lPrivacy"));
    connect(lPrivacy, &QLabel::linkActivated, this, [this] { lPrivacyClick(); });
    auto* intro = new QLabel(QStringLiteral("Your feedback is invaluable to us for product improvement. If asked we "
                                            "will do our best to contact you."),
                             pFeedbackPanel);
    intro->setWordWrap(true);
    auto* top = new QHBoxLayout();
    top->addWidget(heading);
    top->addStretch();
    top->addWidget(lPrivacy);
    layout->addLayout(top, 0, 0, 1, 2);
    layout->addWidget(intro, 1, 0, 1, 2);

    auto* kinds = new QVBoxLayout();
    rbThought = new QRadioButton(QStringLiteral("Thoughts.."), pFeedbackPanel);
    rbImprove = new QRadioButton(QStringLiteral("Improvement"), pFeedbackPanel);
    rbBug = new QRadioButton(QStringLiteral("Report a bug"), pFeedbackPanel);
    rbWasFeature = new QRadioButton(QStringLiteral("Feature was in V5"), pFeedbackPanel);
    // Thoughts is the default kind, and bSendClick sets it back after each send.
    rbThought->setChecked(true);
    for (QRadioButton* kind : {rbThought, rbImprove, rbBug, rbWasFeature}) {
        kinds->addWidget(kind);
    }
    iScreenCap = new QLabel(pFeedbackPanel);
    iScreenCap->setObjectName(QStringLiteral("iScreenCap"));
    iScreenCap->setFixedSize(FeedbackThumbWidth, FeedbackThumbHeight);
    iScreenCap->setAlignment(Qt::AlignCenter);
    iScreenCap->setFrameShape(QFrame::Box);
    kinds->addStretch();
    kinds->addWidget(iScreenCap);
    layout->addLayout(kinds, 2, 0);

    eComment = new QTextEdit(pFeedbackPanel);
    eComment->setObjectName(QStringLiteral("eComment"));
    eComment->setAcceptRichText(false);
    layout->addWidget(eComment, 2, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);

    auto* bottom = new QHBoxLayout();
    eEmail = new QLineEdit(pFeedbackPanel);
    eEmail->setObjectName(QStringLiteral("eEmail"));
    eEmail->setPlaceholderText(QStringLiteral("Email Address"));
    cbContact = new QCheckBox(QStringLiteral("Please contact me"), pFeedbackPanel);
    cbContact->setObjectName(QStringLiteral("cbContact"));
    cbScreenCap = new QCheckBox(QStringLiteral("Include Screen Capture"), pFeedbackPanel);
    cbScreenCap->setObjectName(QStringLiteral("cbScreenCap"));
    bSend = new QPushButton(QStringLiteral("Send"), pFeedbackPanel);
    bSend->setObjectName(QStringLiteral("bSend"));
    bottom->addWidget(eEmail, 1);
    bottom->addWidget(cbContact);
    bottom->addWidget(cbScreenCap);
    bottom->addWidget(bSend);
    layout->addLayout(bottom, 3, 0, 1, 2);
    connect(bSend, &QPushButton::clicked, this, &TfGeneral::bSendClick);

    // The drop-down panel calls these hooks when it closes and when it drops.
    pFeedbackPanel->OnClose = [this](QObject* Sender, bool Selected) { pFeedbackPanelClose(Sender, Selected); };
    pFeedbackPanel->OnDrop = [this](QObject* Sender) { pFeedbackPanelDrop(Sender); };
    pFeedbackPanel->hide();
}

// Raw pointers to entries owned by FFeedbackList; they stay valid while the form keeps the list.
QList<TFeedbackData*> TfGeneral::FeedbackList() const
{
    QList<TFeedbackData*> list;
    for (const auto& entry : FFeedbackList) {
        list.append(entry.get());
    }
    return list;
}

// The first entry not yet sent is edited; with all sent, the current one is
// filled again. The first load makes the list with the remembered contact.
void TfGeneral::ChooseEntry()
{
    // Later loads leave the controls as the user left them; only the entry pointer may move.
    if (!FFeedbackList.empty()) {
        for (const auto& entry : FFeedbackList) {
            if (!entry->Sent) {
                FFeedback = entry.get();
                return;
            }
        }
        return;
    }
    // Only the first load creates an entry and copies the saved contact choice and address into
    // the controls.
    auto entry = std::make_unique<TFeedbackData>();
    if (FSettings) {
        entry->AllowContact = FSettings->FBContactAllowed;
        entry->Email = FSettings->FBEmail;
    }
    cbContact->setChecked(entry->AllowContact);
    eEmail->setText(entry->Email);
    FFeedback = entry.get();
    FFeedbackList.push_back(std::move(entry));
}

void TfGeneral::LoadFeedback(const QImage& MainWindowPicture)
{
    ChooseEntry();
    // The thumbnail is decoded from the encoded JPEG, so it shows the image that would be sent. A
    // null picture leaves both FOriginalJpeg and the thumbnail empty.
    FOriginalJpeg = FeedbackJpeg(MainWindowPicture);
    QImage shown;
    shown.loadFromData(FOriginalJpeg, "JPG");
    iScreenCap->setPixmap(shown.isNull() ? QPixmap()
                                         : QPixmap::fromImage(shown.scaled(iScreenCap->size(), Qt::KeepAspectRatio,
                                                                           Qt::SmoothTransformation)));
    // Created once and reused on later loads.
    if (!FFBDropDown) {
        FFBDropDown = new TDropDownPanel(this);
        FFBDropDown->setObjectName(QStringLiteral("FBDropDown"));
    }
}

void TfGeneral::DropDown(QWidget* Control)
{
    // Does nothing before the first LoadFeedback, because the drop-down does not exist yet.
    if (FFBDropDown && Control) {
        FFBDropDown->ShowPop(Control, pFeedbackPanel, true);
    }
}

int TfGeneral::CheckedKind() const
{
    const QRadioButton* kinds[] = {rbThought, rbImprove, rbBug, rbWasFeature};
    // Returns the 1-based position of the checked button in list order, for example 3 for Report a
    // bug, or 0 when none is checked.
    for (int index = 0; index < 4; ++index) {
        if (kinds[index]->isChecked()) {
            return index + 1;
        }
    }
    return 0;
}

void TfGeneral::bSendClick()
{
    // Without a LoadFeedback there is no entry, so Send does nothing.
    if (!FFeedback) {
        return;
    }
    // A blank or whitespace-only comment shows a note and leaves both the entry and the controls
    // untouched.
    if (eComment->toPlainText().trimmed().isEmpty()) {
        ShowNoteSink(QStringLiteral("Please enter some feedback"), NoteMs);
        return;
    }
    FFeedback->Comment = eComment->toPlainText();
    FFeedback->Email = eEmail->text();
    FFeedback->AllowContact = cbContact->isChecked();
    FFeedback->SendImage = cbScreenCap->isChecked();
    // Sent is cleared so that ChooseEntry treats this entry as unsent.
    FFeedback->Sent = false;
    FFeedback->FeedBackType = CheckedKind();
    // The picture leaves the machine only when the user ticked the box.
    FFeedback->ScreenCap = cbScreenCap->isChecked() ? JpegHexOf(FOriginalJpeg) : QByteArray();
    // Posted after every field is filled, so whatever handles the message reads the complete
    // entry.
    PostSend();
    // The form is reset for the next comment, but the e-mail address is kept.
    eComment->clear();
    rbThought->setChecked(true);
    cbContact->setChecked(false);
    cbScreenCap->setChecked(false);
    // If the drop-down is open it is closed; otherwise the contact settings are saved directly
    // here.
    if (FFBDropDown && FFBDropDown->isVisible()) {
        FFBDropDown->ClosePop(true, true);
    } else {
        pFeedbackPanelClose(this, true);
    }
}

void TfGeneral::lPrivacyClick()
{
    if (OpenAddress) {
        OpenAddress(FeedbackPrivacyPage);
    }
}

void TfGeneral::pFeedbackPanelClose(QObject* /*Sender*/, bool /*Selected*/)
{
    if (FSettings) {
        // Saved to the settings that ChooseEntry reads when a new form creates its first entry.
        FSettings->FBContactAllowed = cbContact->isChecked();
        FSettings->FBEmail = eEmail->text();
    }
}

void TfGeneral::pFeedbackPanelDrop(QObject* /*Sender*/)
{
    // Focus goes to the comment only when it can take it.
    if (eComment->isVisible() && eComment->isEnabled()) {
        eComment->setFocus();
    }
}
