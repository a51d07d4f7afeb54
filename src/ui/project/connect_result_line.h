#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QWidget;

// The result line of a server frame for a connection result Value: the
// start text "**STARTUP**" clears and hides it (false is returned); an "OK"
// text reads "Test connection successful" in green; any other text shows
// its part before "|" (or "Connection Error (More...)") in red. True when
// the line shows something, which the frame then times out.
bool ShowConnectResult(QLabel* Line, const QString& Value);

// The dialog a click on the result line opens: caption Caption, the heading
// "Connection Error" and the full result text.
void ShowConnectResultDialog(QWidget* Parent, const QString& Caption, const QString& Value);

// A server frame's result line: shows each connection result, keeps its
// whole text and, when clicked, hides itself and shows the whole text in the
// dialog captioned Caption. Owned by the line.
class TConnectResultLine : public QObject {
public:
    TConnectResultLine(QLabel* Line, const QString& Caption);

    // ShowConnectResult for Value; true when the line shows something.
    bool Show(const QString& Value);
    void ShowDetails();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QLabel* FLine;
    QString FCaption;
    QString FFullText;
};
