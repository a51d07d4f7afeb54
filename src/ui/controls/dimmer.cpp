/*
 * Lays a darkened overlay over a control while a dialog or a wait message is shown. ShowWait and
 * ShowDlg2 attach the overlay to the background through AttachTo, snapshot it in CopyBackground
 * and fade in through DrawBackground. Each frame comes from DrawFrame, which darkens a copy of
 * FBackGround into FDim for paintEvent. Resizes of the background reach resizeEvent through the
 * event filter and turn the backdrop into flat darkened silver, and the custom dimmer events close
 * or redraw it. CloseWithAni fades out, and CloseDimmer unlocks the panel and schedules deletion,
 * guarded by FClosing so it runs once.
 */
#include "ui/controls/dimmer.h"

#include "project/system_settings.h"
#include "project/window_messages.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDimmerFixedAlpha = 150;
constexpr int kDimmerWaitWidth = 500;
constexpr int kDimmerWaitHeight = 250;
const QColor kDimmerSilver(0xC0, 0xC0, 0xC0);

// With no settings object the fade is skipped, as if transparency effects were turned off.
bool DimmerHideTrans()
{
    const TSystemSettings* settings = GlobalSystemSettings();
    return settings == nullptr || settings->HideTrans;
}

// The fade step grows with the square of the width above 500 pixels, which
// keeps the number of frames down on wide windows.
int DimmerStep(int ClientWidth, int Default)
{
    // Example: width 750 gives 1.5 squared, truncated to step 2; width 1000 gives 4; at 500 or
    // less the caller's default is used.
    if (ClientWidth <= kDimmerWaitWidth) {
        return Default;
    }
    const double ratio = static_cast<double>(ClientWidth) / kDimmerWaitWidth;
    return std::max(1, static_cast<int>(std::trunc(ratio * ratio)));
}

} // namespace

// Expects a 32-bit pixel format, since each scan line is read as QRgb; the dimmer passes RGB32
// images. Alpha 150 keeps 106 of 256 parts, so a channel of 255 becomes 105, and Alpha 0 leaves
// pixels unchanged. The output pixels are opaque.
void DarkenImage(QImage& Image, int Alpha)
{
    const int keep = 256 - Alpha;
    for (int y = 0; y < Image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(Image.scanLine(y));
        for (int x = 0; x < Image.width(); ++x) {
            const QRgb pixel = line[x];
            line[x] = qRgb(keep * qRed(pixel) / 256, keep * qGreen(pixel) / 256, keep * qBlue(pixel) / 256);
        }
    }
}

TfDimmer::TfDimmer(QWidget* Owner) : QWidget(Owner)
{
    // Tells Qt not to erase the background before paintEvent, as the overlay draws its whole
    // image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont font = this->font();
    // The wait label later copies this font.
    font.setPixelSize(15);
    setFont(font);
    // Stays hidden until one of the Show methods attaches and shows it.
    hide();
}

TfDimmer::~TfDimmer()
{
    // Gives back any children still locked if the dimmer is destroyed without CloseDimmer.
    DoLockPanel(true);
    if (FOriginalBackground) {
        FOriginalBackground->removeEventFilter(this);
    }
}

void TfDimmer::AttachTo(QWidget* Background)
{
    // Only one background is watched at a time.
    if (FOriginalBackground) {
        FOriginalBackground->removeEventFilter(this);
    }
    FOriginalBackground = Background;
    // Reparenting hides a widget in Qt, so it has to be shown again afterwards, which
    // DrawBackground does.
    setParent(Background);
    setGeometry(0, 0, Background->width(), Background->height());
    // The dimmer follows the dimmed control's size, as if anchored to it.
    Background->installEventFilter(this);
}

void TfDimmer::ShowWait(QWidget* Background, bool /*Centered*/, QWidget* LockPanel, bool WithWait, const QString& Msg)
{
    // The lock panel is recorded even when Background is null and nothing else happens.
    FLockPanel = LockPanel;
    if (Background == nullptr) {
        return;
    }
    AttachTo(Background);
    FOrgDlgForm = nullptr;
    CopyBackground();
    show();
    raise();
    // The message is kept in FWaitMsg so a resize can redraw the panel.
    if (WithWait && !Msg.isEmpty()) {
        FWaitMsg = Msg;
        DrawWaitMsg(Msg);
    }
    DrawBackground(false);
    DoLockPanel(false);
    // FReady lets resizeEvent react only once a frame exists.
    FReady = true;
}

void TfDimmer::ShowDlg2(QWidget* Background, QWidget* DialogFrm)
{
    if (Background == nullptr) {
        return;
    }
    AttachTo(Background);
    FOrgDlgForm = DialogFrm;
    CopyBackground();
    DrawBackground(false);
    FReady = true;
}

void TfDimmer::ShowDlg2(QWidget* Background, QWidget* DialogFrm, QWidget* LockPanel)
{
    FLockPanel = LockPanel;
    // Same steps as the two-argument form, with the panel locked at the end.
    ShowDlg2(Background, DialogFrm);
    DoLockPanel(false);
}

void TfDimmer::CopyBackground()
{
    if (!FOriginalBackground) {
        return;
    }
    const QSize size = FOriginalBackground->size();
    // A background whose size changed since the last snapshot is not grabbed again; the existing
    // image is filled with silver instead, and FDim keeps its last frame.
    if (FBackGround.width() > 0 && FBackGround.size() != size) {
        FBackGround.fill(kDimmerSilver);
        return;
    }
    if (FOriginalBackground->isVisible()) {
        // Captured before the dimmer itself shows, so the picture is the control's own.
        const bool wasVisible = isVisible();
        // grab renders child widgets too, so the overlay is hidden for the grab and its visibility
        // restored afterwards.
        setVisible(false);
        FBackGround = FOriginalBackground->grab(QRect(QPoint(0, 0), size)).toImage().convertToFormat(QImage::Format_RGB32);
        setVisible(wasVisible);
    } else {
        FBackGround = QImage(size, QImage::Format_RGB32);
        // A hidden control cannot be grabbed, so the snapshot is a flat fill of its
        // background-role colour.
        FBackGround.fill(FOriginalBackground->palette().color(FOriginalBackground->backgroundRole()));
    }
    FDim = FBackGround.copy();
}

void TfDimmer::DrawFrame(int Alpha)
{
    // Each frame starts from the undarkened snapshot, so darkness does not add up from frame to
    // frame.
    FDim = FBackGround.copy();
    DarkenImage(FDim, Alpha);
    if (FOnFrame) {
        FOnFrame(Alpha);
    }
    // repaint draws at once rather than queueing, which lets the blocking fade loops show each
    // frame.
    repaint();
}

void TfDimmer::DrawBackground(bool OverrideAnimate)
{
    show();
    raise();
    if (AnimateStart && !OverrideAnimate && !DimmerHideTrans()) {
        const int step = DimmerStep(width(), 1);
        // Example: width 500 gives step 1 and 150 frames at alpha 1..150, each followed by at
        // least a millisecond's sleep. Width 1000 gives step 4 and frames 1, 5, ..., 149.
        for (int alpha = 1; alpha <= MaxAlphaLevel; alpha += step) {
            DrawFrame(alpha);
            QThread::msleep(1);
        }
    } else {
        // The non-animated path always uses 150, whatever MaxAlphaLevel holds.
        DrawFrame(kDimmerFixedAlpha);
    }
}

void TfDimmer::CloseWithAni()
{
    const int step = DimmerStep(width(), 4);
    // Counts down while alpha stays above 1: MaxAlphaLevel 150 with step 4 draws 150, 146, ..., 2.
    // With HideTrans set, a single frame at 2 is drawn. The dimmer stays open; CloseDimmer ends
    // it.
    for (int alpha = DimmerHideTrans() ? 2 : MaxAlphaLevel; alpha > 1; alpha -= step) {
        DrawFrame(alpha);
        QThread::msleep(1);
    }
}

void TfDimmer::CloseDimmer()
{
    if (FClosing) {
        return;
    }
    // Set first so a second call, for example through the close event, does nothing.
    FClosing = true;
    DoLockPanel(true);
    hide();
    // deleteLater waits for the event loop, so the object outlives the current call chain.
    deleteLater();
}

// Locking disables the enabled direct children of the panel and remembers
// them; unlocking re-enables exactly those, so children that were disabled
// before stay disabled and nothing else is touched.
void TfDimmer::DoLockPanel(bool Unlock)
{
    if (Unlock) {
        // QPointer entries of children deleted while locked read as null and are skipped.
        for (const QPointer<QWidget>& child : std::as_const(FLockedChildren)) {
            if (child) {
                child->setEnabled(true);
            }
        }
        FLockedChildren.clear();
        return;
    }
    if (!FLockPanel) {
        return;
    }
    const auto children = FLockPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // The dimmer itself may be a direct child of the lock panel and must stay enabled.
        // WA_ForceDisabled marks children disabled explicitly, and these are left off the list.
        if (child != this && !child->testAttribute(Qt::WA_ForceDisabled)) {
            child->setEnabled(false);
            FLockedChildren.append(child);
        }
    }
}

void TfDimmer::DrawWaitMsg(const QString& Msg)
{
    if (FWaitPanel == nullptr) {
        // Built once; later calls only reposition and raise it, and its text changes through
        // UpdateWaitMsg.
        FWaitPanel = new QWidget(this);
        FWaitPanel->resize(kDimmerWaitWidth, kDimmerWaitHeight);
        FWaitPanel->setAutoFillBackground(true);
        QPalette palette = FWaitPanel->palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        FWaitPanel->setPalette(palette);
        FWaitLabel = new QLabel(Msg, FWaitPanel);
        FWaitLabel->setGeometry(FWaitPanel->rect());
        FWaitLabel->setAlignment(Qt::AlignCenter);
        FWaitLabel->setWordWrap(true);
        FWaitLabel->setFont(font());
    }
    // Centred horizontally and placed a third of the way down: a 1000 x 750 dimmer puts the 500 x
    // 250 panel at (250, 166).
    FWaitPanel->move((width() - kDimmerWaitWidth) / 2, (height() - kDimmerWaitHeight) / 3);
    FWaitPanel->show();
    FWaitPanel->raise();
    FWaitPanel->repaint();
}

void TfDimmer::UpdateWaitMsg(const QString& Msg)
{
    if (FWaitLabel == nullptr) {
        return;
    }
    QString text = Msg;
    // Commas and bars both become line breaks, so "Saving,Please wait" shows on two lines.
    text.replace(QLatin1Char(','), QLatin1Char('\n'));
    text.replace(QLatin1Char('|'), QLatin1Char('\n'));
    FWaitLabel->setText(text);
    // Painted at once so the text updates even while the caller keeps the event loop busy.
    FWaitLabel->repaint();
}

bool TfDimmer::event(QEvent* Event)
{
    const auto type = static_cast<quint32>(Event->type());
    // The dimmer message ids are compared with the raw event type; returning true marks them
    // handled.
    if (type == WM_DIMMER_CLOSE) {
        CloseDimmer();
        return true;
    }
    if (type == WM_DIMMER_RESIZED) {
        RedrawAfterResize();
        return true;
    }
    return QWidget::event(Event);
}

bool TfDimmer::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FOriginalBackground && Event->type() == QEvent::Resize) {
        // Resizing the overlay here triggers resizeEvent, which redraws the backdrop.
        resize(FOriginalBackground->size());
    }
    // The background still receives its own resize event.
    return QWidget::eventFilter(Watched, Event);
}

void TfDimmer::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // Nothing is redrawn before the first frame, while closing, while hidden, or once the
    // background is gone.
    if (!FReady || FClosing || FDim.isNull() || !isVisible() || !FOriginalBackground) {
        return;
    }
    // A dialog the user has moved (Moved) stays put. Otherwise it is centred horizontally and
    // placed a third of the way down, rounded: height 700 with a 400-high dialog puts it at y 100.
    if (FOrgDlgForm && MakeDlgCenter && !Moved) {
        FOrgDlgForm->move((width() - FOrgDlgForm->width()) / 2,
                          static_cast<int>(std::lround((height() - FOrgDlgForm->height()) / 3.0)));
    }
    // The image only grows: an 800 x 600 image with a 700 x 650 background becomes 800 x 650. The
    // new image is filled with silver right after, in RedrawAfterResize.
    const QSize size = FOriginalBackground->size().expandedTo(FBackGround.size());
    if (size != FBackGround.size()) {
        FBackGround = QImage(size, QImage::Format_RGB32);
    }
    RedrawAfterResize();
}

// After a resize the old picture no longer fits: the backdrop becomes plain
// darkened silver.
void TfDimmer::RedrawAfterResize()
{
    // Keeps the wait panel centred in the new size.
    if (!FWaitMsg.isEmpty()) {
        DrawWaitMsg(FWaitMsg);
    }
    FBackGround.fill(kDimmerSilver);
    DrawFrame(kDimmerFixedAlpha);
}

void TfDimmer::paintEvent(QPaintEvent* /*Event*/)
{
    // There is nothing to paint before the first snapshot.
    if (FDim.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), FDim);
}
