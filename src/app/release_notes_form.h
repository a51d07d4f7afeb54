#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;
class QTextBrowser;

// The release notes, shown over the dimmed main window; the notes are an
// HTML page the build makes from the program's release notes document and
// keeps among the program's resources. The window deletes itself when it
// closes.
class TfReleaseNotes : public QWidget {
    Q_OBJECT

public:
    // Where the build keeps the notes.
    static const QString DefaultResource;

    explicit TfReleaseNotes(QWidget* Parent = nullptr);

    // Shows the page at Resource; a missing, unreadable or empty page
    // leaves the two fallback lines. False then.
    bool Load(const QString& Resource = DefaultResource);
    void bCloseClick();

    // Called once as the window closes.
    std::function<void()> OnClosed;

    QTextBrowser* reRelNotes = nullptr;
    QPushButton* bClose = nullptr;

private:
    bool FClosed = false;
};
