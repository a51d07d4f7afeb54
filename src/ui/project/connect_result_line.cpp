/*
 * Shows connection results on a label and, when the label is clicked, in a warning dialog.
 * TConnectResultLine keeps the whole result text, because the label shows only the part before the
 * first "|". It also filters the label's mouse releases to open the dialog with that text.
 */
#include "ui/project/connect_result_line.h"

#include <QEvent>
#include <QLabel>
#include <QMessageBox>

bool ShowConnectResult(QLabel* Line, const QString& Value)
{
    if (Value == QStringLiteral("**STARTUP**")) {
        Line->clear();
        Line->setVisible(false);
        return false;
    }
    QPalette palette = Line->palette();
    if (Value.startsWith(QStringLiteral("OK"))) {
        Line->setText(QStringLiteral("Test connection successful"));
        palette.setColor(QPalette::WindowText, QColor(0, 128, 0));
    } else {
        // For "Timeout | host not found" the line reads "Timeout". A text that starts with "|"
        // leaves brief empty, so the fallback text is shown.
        const QString brief = Value.section(QLatin1Char('|'), 0, 0).trimmed();
        Line->setText(brief.isEmpty() ? QStringLiteral("Connection Error (More...)") : brief);
        palette.setColor(QPalette::WindowText, QColor(Qt::red));
    }
    Line->setPalette(palette);
    return true;
}

void ShowConnectResultDialog(QWidget* Parent, const QString& Caption, const QString& Value)
{
    QString details = Value;
    // Each "|" starts a new line in the dialog's details.
    details.replace(QLatin1Char('|'), QLatin1Char('\n'));
    QMessageBox box(QMessageBox::Warning, Caption, QStringLiteral("Connection Error"), QMessageBox::Ok, Parent);
    box.setInformativeText(details.trimmed());
    box.exec();
}

// The object is parented to the label, so it is deleted with the label.
TConnectResultLine::TConnectResultLine(QLabel* Line, const QString& Caption)
    : QObject(Line), FLine(Line), FCaption(Caption)
{
    FLine->installEventFilter(this);
}

bool TConnectResultLine::Show(const QString& Value)
{
    FFullText = Value;
    return ShowConnectResult(FLine, Value);
}

void TConnectResultLine::ShowDetails()
{
    FLine->setVisible(false);
    ShowConnectResultDialog(FLine->window(), FCaption, FFullText);
}

bool TConnectResultLine::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FLine && Event->type() == QEvent::MouseButtonRelease) {
        ShowDetails();
        // The release is consumed, so the label gets no further handling of it.
        return true;
    }
    return QObject::eventFilter(Watched, Event);
}
