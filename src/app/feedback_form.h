#pragma once

#include "app/web/web_types.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class TDropDownPanel;
class TSystemSettings;
class TZarvoDropPanel;

// Keeps the user's feedback entries and hosts the panel that drops down
// from the main window's Feedback button; the window itself is never shown.
// Sending fills the current entry and tells every window with
// WM_SEND_FEEDBACK; the main window posts the entries not yet sent.
class TfGeneral : public QWidget {
    Q_OBJECT

public:
    static constexpr int ScreenCapQuality = 10;
    static constexpr int NoteMs = 10000;

    explicit TfGeneral(QWidget* Parent = nullptr);
    ~TfGeneral() override;

    // The settings that remember the contact choice and address (not owned;
    // may be nullptr).
    void SetSettings(TSystemSettings* Settings) { FSettings = Settings; }

    // Prepares the panel before it drops down: the entry to edit and the
    // picture of the main window, kept as a JPEG of low quality.
    void LoadFeedback(const QImage& MainWindowPicture);
    // Shows the panel under Control.
    void DropDown(QWidget* Control);

    void bSendClick();
    void lPrivacyClick();
    void pFeedbackPanelClose(QObject* Sender, bool Selected);
    void pFeedbackPanelDrop(QObject* Sender);

    TFeedbackData* Feedback() const { return FFeedback; }
    QList<TFeedbackData*> FeedbackList() const;
    // The picture of the main window as JPEG bytes.
    const QByteArray& OriginalJpeg() const { return FOriginalJpeg; }
    TDropDownPanel* FBDropDown() const { return FFBDropDown; }

    // Shows a note on the panel; replaceable for tests.
    std::function<void(const QString& Text, int Milliseconds)> ShowNoteSink;
    // Tells the windows that an entry waits; WM_SEND_FEEDBACK to every
    // window unless replaced.
    std::function<void()> PostSend;
    // Opens an address in the default browser; replaceable for tests.
    std::function<bool(const QString& Address)> OpenAddress;

    TZarvoDropPanel* pFeedbackPanel = nullptr;
    QLabel* lPrivacy = nullptr;
    QLabel* iScreenCap = nullptr;
    QRadioButton* rbThought = nullptr;
    QRadioButton* rbImprove = nullptr;
    QRadioButton* rbBug = nullptr;
    QRadioButton* rbWasFeature = nullptr;
    QTextEdit* eComment = nullptr;
    QLineEdit* eEmail = nullptr;
    QCheckBox* cbContact = nullptr;
    QCheckBox* cbScreenCap = nullptr;
    QPushButton* bSend = nullptr;

private:
    void BuildPanel();
    void ChooseEntry();
    int CheckedKind() const;

    TSystemSettings* FSettings = nullptr;
    std::vector<std::unique_ptr<TFeedbackData>> FFeedbackList;
    TFeedbackData* FFeedback = nullptr;
    QByteArray FOriginalJpeg;
    TDropDownPanel* FFBDropDown = nullptr;
};

// The lower-case hexadecimal text of Image saved as a JPEG of Quality;
// empty when the image cannot be encoded.
QByteArray JpegHexOf(const QByteArray& Jpeg);
