/*
 * Shows toast notes over a window. ShowNoteAt creates a TClearPanel, stacks it below the notes
 * still running, records it in a list that all notes share, captures the owner's pixels under it
 * as a backdrop, and starts its timer. paintEvent blends the green face onto that backdrop over
 * several frames. A click opens the link when NoteLinkTarget accepts it, and then ends the note.
 * EndDisplay hides the note, takes it out of the list and deletes it later; the destructor also
 * takes it out, so the list keeps no deleted note.
 */
#include "ui/controls/clear_panel.h"

#include "core/run_control.h"
#include "project/system_settings.h"
#include "project/window_messages.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

namespace {

// The vertical space between stacked notes, and the top margin of a note placed by ShowNote.
constexpr int kNoteGap = 10;
constexpr int kNoteFadeFrameMs = 30;
constexpr int kNoteFaceAlpha = 245;
// The face's alpha is divided by these on the first four paints: 245/5 gives 49, then 61, 81 and
// 122, and every paint after them uses 245.
constexpr int kNoteFadeDivisors[] = {5, 4, 3, 2};

// A function-local static list holds the notes in the order they were shown; each note removes
// itself from it when it ends or is destroyed.
std::vector<TClearPanel*>& NoteList()
{
    static std::vector<TClearPanel*> notes;
    return notes;
}

std::function<void(const QUrl&)>& NoteOpener()
{
    static std::function<void(const QUrl&)> opener;
    return opener;
}

// Moves each colour channel of Work toward Face by Alpha/256, over the area the two images share.
// For example, D=0, S=200 and Alpha=49 give 0 + 49*200/256 = 38.
void NoteBlend(QImage& Work, const QImage& Face, int Alpha)
{
    for (int y = 0; y < std::min(Work.height(), Face.height()); ++y) {
        auto* dest = reinterpret_cast<QRgb*>(Work.scanLine(y));
        const auto* source = reinterpret_cast<const QRgb*>(Face.constScanLine(y));
        for (int x = 0; x < std::min(Work.width(), Face.width()); ++x) {
            const auto mix = [Alpha](int D, int S) { return D + Alpha * (S - D) / 256; };
            dest[x] = qRgb(mix(qRed(dest[x]), qRed(source[x])), mix(qGreen(dest[x]), qGreen(source[x])),
                           mix(qBlue(dest[x]), qBlue(source[x])));
        }
    }
}

} // namespace

const std::vector<TClearPanel*>& ShownNotes()
{
    return NoteList();
}

std::optional<QUrl> NoteLinkTarget(const QString& Ref)
{
    const QString ref = Ref.trimmed();
    // Accepted as a web link only with an http or https scheme and a host.
    const QUrl url(ref, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty()) {
        return url;
    }
    const QFileInfo info(ref);
    // Otherwise Ref must be an absolute path that exists, so a relative path is refused.
    if (ref.isEmpty() || !info.isAbsolute() || !info.exists()) {
        return std::nullopt;
    }
    // A folder, or a file that is not executable, opens through a file URL; an executable file
    // gives nothing.
    if (info.isDir() || (info.isFile() && !info.isExecutable())) {
        return QUrl::fromLocalFile(info.absoluteFilePath());
    }
    return std::nullopt;
}

void SetNoteLinkOpener(std::function<void(const QUrl&)> Opener)
{
    NoteOpener() = std::move(Opener);
}

TClearPanel::TClearPanel(QWidget* Owner) : QWidget(Owner)
{
    // paintEvent covers every pixel with the backdrop or the face, so Qt need not clear the widget
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
}

TClearPanel::~TClearPanel()
{
    // Also covers a note that is deleted along with its owner without EndDisplay ever running.
    std::erase(NoteList(), this);
}

void TClearPanel::SetMsg(const QString& Value)
{
    FMsg = Value;
    // A literal backslash followed by n in the message becomes a line break.
    FMsg.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    const int open = FMsg.indexOf(QStringLiteral("<a>"), 0, Qt::CaseInsensitive);
    if (open < 0) {
        return;
    }
    // The +3 skips "<a>". Without ';' only the text before the tag remains, and without "</a>" the
    // target is kept but no link text is set, so nothing clickable is drawn.
    const QString rest = FMsg.mid(open + 3);
    FMsg = FMsg.left(open);
    const int semicolon = rest.indexOf(QLatin1Char(';'));
    if (semicolon < 0) {
        return;
    }
    // "Saved<a>/data/out;open folder</a> done" gives the message "Saved", the target "/data/out",
    // the link text "open folder" and the trailing text "done".
    FClickRef = rest.left(semicolon);
    const QString afterRef = rest.mid(semicolon + 1);
    const int close = afterRef.indexOf(QStringLiteral("</a>"), 0, Qt::CaseInsensitive);
    if (close >= 0) {
        FClickJump = afterRef.left(close);
        FPostMsg = afterRef.mid(close + 4).trimmed();
    }
}

QFont TClearPanel::TextFont() const
{
    QFont font = this->font();
    font.setPointSize(TextSize);
    return font;
}

QRect TClearPanel::TextBox(int RightMargin, int BottomMargin) const
{
    // The text starts 13 pixels right of the picture, or of the left edge when there is none, and
    // 15 pixels from the top.
    const int left = (FPicture.isNull() ? 0 : FPicture.width()) + 13;
    return QRect(QPoint(left, 15), QPoint(width() - RightMargin - 1, height() - BottomMargin - 1));
}

// Only ever grows the note beyond the geometry set by ShowNoteAt. The text is measured
// word-wrapped to the text box's width, and 35 pixels are added for the space around it.
void TClearPanel::ResizeFromText()
{
    if (FMsg.isEmpty()) {
        return;
    }
    QString text = FMsg;
    // The link and the text after it stand 5 pixels below the text before them.
    int gaps = 0;
    if (!FClickJump.trimmed().isEmpty()) {
        text += QLatin1Char('\n') + FClickJump + QLatin1Char('\n') + FPostMsg;
        gaps = FPostMsg.isEmpty() ? 5 : 10;
    }
    const QRect box = TextBox(17, 17).adjusted(5, 0, -5, 0);
    // The 100000-pixel height leaves the wrapped text's height unlimited.
    const QRect measured = QFontMetrics(TextFont()).boundingRect(QRect(0, 0, box.width(), 100000), Qt::TextWordWrap, text);
    resize(std::max(width(), measured.width()), std::max(height(), measured.height() + gaps + 35));
}

void TClearPanel::Start(int Pause)
{
    // The timer is created once as a child of the note, so it is deleted along with it.
    if (FShowTimer == nullptr) {
        FShowTimer = new QTimer(this);
        FShowTimer->setSingleShot(true);
        connect(FShowTimer, &QTimer::timeout, this, &TClearPanel::EndDisplay);
    }
    FRunning = true;
    // A note without display time stays until it is clicked.
    if (Pause > 0) {
        FShowTimer->start(Pause);
    }
}

void TClearPanel::EndDisplay()
{
    // EndDisplay may run more than once (from a click, from the timer and from NoteStackOffset);
    // stopping the timer and erasing from the list do nothing the second time.
    if (FShowTimer != nullptr) {
        FShowTimer->stop();
    }
    FRunning = false;
    hide();
    std::erase(NoteList(), this);
    deleteLater();
}

bool TClearPanel::event(QEvent* Event)
{
    // These events are consumed here and never reach QWidget.
    if (static_cast<quint32>(Event->type()) == WM_DIALOG_DONE) {
        return true;
    }
    return QWidget::event(Event);
}

void TClearPanel::mousePressEvent(QMouseEvent* Event)
{
    // FClickRefZone is set only when paintEvent draws a link, so a click elsewhere or before the
    // first paint opens nothing; every click ends the note.
    if (!FClickRefZone.isEmpty() && FClickRefZone.contains(Event->position().toPoint())) {
        if (const std::optional<QUrl> target = NoteLinkTarget(FClickRef)) {
            if (NoteOpener()) {
                NoteOpener()(*target);
            } else {
                QDesktopServices::openUrl(*target);
            }
        }
    }
    EndDisplay();
}

void TClearPanel::paintEvent(QPaintEvent* /*Event*/)
{
    // The face is painted fresh on each paint: a vertical gradient with a one-pixel border.
    QImage face(size(), QImage::Format_RGB32);
    {
        QPainter painter(&face);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, StartColor);
        gradient.setColorAt(1, EndColor);
        painter.fillRect(face.rect(), gradient);
        painter.setPen(BorderColor);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(face.rect().adjusted(0, 0, -1, -1));
    }
    // Without a backdrop the face is blended onto itself, which shows the face unchanged.
    QImage work = FBackdrop.isNull() ? face : FBackdrop.copy(QRect(QPoint(0, 0), size()));
    // The first frames blend the face in ever stronger, one frame a tick.
    const int divisor = FFadeStep < std::ssize(kNoteFadeDivisors) ? kNoteFadeDivisors[FFadeStep] : 1;
    NoteBlend(work, face, kNoteFaceAlpha / divisor);
    if (FFadeStep < std::ssize(kNoteFadeDivisors)) {
        ++FFadeStep;
        // Each fade frame schedules the next repaint 30 ms later, until the four frames are used
        // up.
        QTimer::singleShot(kNoteFadeFrameMs, this, qOverload<>(&QWidget::update));
    }
    QPainter painter(this);
    painter.drawImage(0, 0, work);
    QRect box = TextBox(15, 18);
    if (!FPicture.isNull()) {
        painter.drawImage(5, 15, FPicture);
    }
    painter.setFont(TextFont());
    painter.setPen(TextColor);
    if (!FMsg.isEmpty()) {
        // A lone text is centred; one with a link below it starts at the top so the link fits.
        const int vertical = FClickJump.isEmpty() ? Qt::AlignVCenter : Qt::AlignTop;
        const QRect drawn = painter.boundingRect(box, Qt::TextWordWrap | vertical, FMsg);
        painter.drawText(drawn, Qt::TextWordWrap, FMsg);
        // The link, or the trailing text, starts 5 pixels below the drawn message.
        box.setTop(drawn.bottom() + 5);
    }
    if (!FClickJump.isEmpty()) {
        QFont underlined = TextFont();
        underlined.setUnderline(true);
        painter.setFont(underlined);
        // The drawn link's rectangle is kept for mousePressEvent to test clicks against.
        FClickRefZone = painter.boundingRect(box, Qt::TextWordWrap, FClickJump);
        painter.drawText(FClickRefZone, Qt::TextWordWrap, FClickJump);
        box.setTop(FClickRefZone.bottom() + 5);
        painter.setFont(TextFont());
    }
    if (!FPostMsg.isEmpty()) {
        const QRect drawn = painter.boundingRect(box, Qt::TextWordWrap, FPostMsg);
        painter.drawText(drawn, Qt::TextWordWrap, FPostMsg);
    }
}

namespace {

// Notes on screen push a new one down; notes whose display stopped are ended.
int NoteStackOffset()
{
    int offset = 0;
    // Iterates over a copy, because EndDisplay erases notes from the list during the loop.
    const std::vector<TClearPanel*> notes = NoteList();
    for (TClearPanel* note : notes) {
        if (note->DisplayRunning()) {
            offset += note->height() + kNoteGap;
        } else {
            note->EndDisplay();
        }
    }
    return offset;
}

} // namespace

TClearPanel* ShowNoteAt(QWidget* Owner, const QString& Msg, const QRect& Rect, const QImage& Image, int DisplayTime)
{
    LogCheckpoint(17111);
    // An empty message, quiet mode or a missing owner shows nothing and returns nullptr.
    if (Msg.isEmpty() || QuietMode.load() || Owner == nullptr) {
        return nullptr;
    }
    // The offset is taken before the new note joins the list, so only older notes push it down.
    const int offset = NoteStackOffset();
    auto* note = new TClearPanel(Owner);
    NoteList().push_back(note);
    note->setGeometry(Rect.left(), Rect.top() + offset, Rect.width(), Rect.height());
    note->SetMsg(Msg);
    note->SetPicture(Image);
    note->ResizeFromText();
    // Captured after resizing so that it covers the final geometry, and before show() so that the
    // note itself is not in the picture.
    note->SetBackdrop(Owner->grab(note->geometry()).toImage().convertToFormat(QImage::Format_RGB32));
    note->show();
    note->raise();
    note->Start(DisplayTime);
    return note;
}

namespace {

QWidget* NoteMainForm()
{
    const TSystemSettings* settings = GlobalSystemSettings();
    // nullptr when there are no global settings or the main form is not a widget.
    return settings == nullptr ? nullptr : qobject_cast<QWidget*>(settings->MainForm());
}

} // namespace

TClearPanel* ShowNote(QWidget* Control, const QString& Msg, const QImage& Image, int DisplayTime)
{
    LogCheckpoint(17112);
    QWidget* owner = Control;
    if (owner == nullptr) {
        owner = NoteMainForm();
    }
    if (owner == nullptr) {
        return nullptr;
    }
    // A 350 by 50 note, 10 pixels from the owner's top and 10 pixels in from its right edge.
    return ShowNoteAt(owner, Msg, QRect(owner->width() - 360, kNoteGap, 350, 50), Image, DisplayTime);
}

TClearPanel* ShowNoteUnder(QWidget* Edit, const QString& Msg, const QImage& Image)
{
    LogCheckpoint(17120);
    constexpr int underDisplayMs = 8000;
    QWidget* mainForm = NoteMainForm();
    // An edit missing or outside the main form falls back to the top-right note on the main form,
    // still shown for 8 seconds.
    if (Edit == nullptr || mainForm == nullptr || !mainForm->isAncestorOf(Edit)) {
        return ShowNote(nullptr, Msg, Image, underDisplayMs);
    }
    const QPoint below = Edit->mapTo(mainForm, QPoint(0, Edit->height() + 2));
    int x = below.x();
    // Pulled back so the note ends 10 pixels inside the right edge; the height is likewise pulled
    // back, allowing 100 pixels and a 10-pixel margin.
    if (x + 350 > mainForm->width()) {
        x = mainForm->width() - 360;
    }
    int y = below.y();
    if (y + 100 > mainForm->height()) {
        y = mainForm->height() - 110;
    }
    return ShowNoteAt(mainForm, Msg, QRect(x, y, 350, 50), Image, underDisplayMs);
}
