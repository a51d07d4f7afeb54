#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TRegDetails;

// The window of an unhandled error, shown over the dimmed main window: the
// error text, the user's e-mail address and whether the user wants to be
// contacted. Closing it hands those to OnErrDone, which sends the report;
// the window then deletes itself.
class TfError : public QWidget {
    Q_OBJECT

public:
    explicit TfError(QWidget* Parent = nullptr);

    // Shows ErrMsg with every "<br>", in any letter case, as a line break.
    void Load(const QString& ErrMsg);

    void bCopyClick();
    void bCloseClick();

    QString ErrorText() const;
    QString Email() const;
    bool ContactMe() const;

    // The folder and registry object (not owned; may be nullptr): with it,
    // Copy Text adds the logging data.
    TRegDetails* RegDetails = nullptr;
    // Called once as the user closes the window, before it goes.
    std::function<void(TfError* Sender)> OnErrDone;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* mError = nullptr;
    QLineEdit* eEmail = nullptr;
    QCheckBox* cbTell = nullptr;
    QPushButton* bCopy = nullptr;
    QPushButton* bClose = nullptr;

private:
    bool FDone = false;
};

// Text with every "<br>" (any letter case) replaced by a line break.
QString BreakTagsToLines(const QString& Text);
