#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QTimer;

// A toast note: a small green panel over a window that fades in, shows a
// short text with an optional icon and at most one link, and ends after its
// display time or when it is clicked. An ended note is deleted.
class TClearPanel : public QWidget {
    Q_OBJECT

public:
    explicit TClearPanel(QWidget* Owner = nullptr);
    ~TClearPanel() override;

    QString Msg() const { return FMsg; }
    QString ClickJump() const { return FClickJump; }
    QString ClickRef() const { return FClickRef; }
    QString PostMsg() const { return FPostMsg; }
    QRect ClickRefZone() const { return FClickRefZone; }
    // Takes the text apart: text, "<a>", target, ";", link text, "</a>", trailing text.
    void SetMsg(const QString& Value);
    void SetPicture(const QImage& Value) { FPicture = Value; }
    // The picture of what lies under the note, captured before it shows.
    void SetBackdrop(const QImage& Value) { FBackdrop = Value; }

    QColor StartColor{0xCD, 0xF3, 0xCE};
    QColor EndColor{0x45, 0xB3, 0x11};
    QColor BorderColor{0x14, 0x5C, 0x16};
    QColor TextColor{Qt::black};
    int TextSize = 9;

    void Start(int Pause);
    void EndDisplay();
    void ResizeFromText();
    bool DisplayRunning() const { return FRunning; }

protected:
    bool event(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    QFont TextFont() const;
    QRect TextBox(int RightMargin, int BottomMargin) const;

    QString FMsg;
    QString FClickJump;
    QString FClickRef;
    QString FPostMsg;
    QRect FClickRefZone;
    QImage FPicture;
    QImage FBackdrop;
    QTimer* FShowTimer = nullptr;
    int FFadeStep = 0;
    bool FRunning = false;
};

// The notes now on screen, in the order they were shown.
const std::vector<TClearPanel*>& ShownNotes();

// What a note's link may open: an http or https address, an existing folder
// or an existing file that is not executable; nothing else.
std::optional<QUrl> NoteLinkTarget(const QString& Ref);
// Opens a note's link; the tests put a recorder here. nullptr restores the desktop's.
void SetNoteLinkOpener(std::function<void(const QUrl&)> Opener);

TClearPanel* ShowNoteAt(QWidget* Owner, const QString& Msg, const QRect& Rect, const QImage& Image, int DisplayTime);
TClearPanel* ShowNote(QWidget* Control, const QString& Msg, const QImage& Image, int DisplayTime);
// A note on the main form for 8 seconds, just below Edit and kept inside the form.
TClearPanel* ShowNoteUnder(QWidget* Edit, const QString& Msg, const QImage& Image);
