/*
 * Shows run problems of the edited project. Code 1 shows a lasting label about automatic mode,
 * while codes 10, 20, 22 and 11, 21 raise an 8-second note with the item's alert message. A code
 * of zero or less shows that alert in the error label when either status of the item failed, and
 * starts ErrTimer. While ErrTimer runs, every call is ignored.
 */
#include "ui/project/edit_project.h"

#include "project/project_list_item.h"
#include "ui/controls/clear_panel.h"

#include <QImage>
#include <QLabel>
#include <QTimer>

namespace {

constexpr int EditProjectRunNoteMs = 8000;

bool EditProjectFailedStatus(TItemStatus Status)
{
    // Only these four statuses count as failed.
    return Status == psMissing || Status == psLoadFailed || Status == psCntFailed || Status == psInternalFail;
}

// A note at the top right of the main window (of the editor's own window
// while there is no main window).
void EditProjectRunNote(QWidget* Editor, const QString& Text)
{
    // With a null parent the note goes to the main window; when that returns false, it goes to the
    // editor's own window.
    if (!ShowNote(nullptr, Text, QImage(), EditProjectRunNoteMs)) {
        ShowNote(Editor->window(), Text, QImage(), EditProjectRunNoteMs);
    }
}

} // namespace

void TfEditProject::ShowStatus(int Code)
{
    // While the timer runs, the shown error stays and the call does nothing.
    if (ErrTimer->isActive() || !FItem) {
        return;
    }
    lRunError->clear();
    lRunError->hide();
    const QString gap = QStringLiteral("\r\n");
    switch (Code) {
    case 1:
        lRunError->setText(QStringLiteral("Project Settings in Automatic Mode - Switched project to Manual"));
        lRunError->setToolTip(QStringLiteral(
            "Changing the project has no effect in Automatic mode\r\nThe project has been switched to manual mode. "
            "Automatic Data Compare projects compare all available tables.\r\nClick Settings to revert to "
            "Automatic mode."));
        lRunError->show();
        return;
    case 10:
    case 20:
    case 22:
        EditProjectRunNote(this, QStringLiteral("Could not run this project%1%2%3Please ensure all of the data is valid")
                                     .arg(gap, FItem->AlertMsg, gap));
        return;
    case 11:
    case 21:
        EditProjectRunNote(this,
                           QStringLiteral("Could not run this project%1%2%3To use empty passwords check the Save option")
                               .arg(gap, FItem->AlertMsg, gap));
        return;
    default:
        break;
    }
    // Only codes of zero or less reach this test; any other unlisted code just leaves the label
    // cleared.
    if (Code <= 0 && (EditProjectFailedStatus(FItem->ItemStatus) || EditProjectFailedStatus(FItem->DataItemStatus)) &&
        !FItem->AlertMsg.isEmpty()) {
        // WarnInEdit is cleared once the alert is on screen.
        FItem->WarnInEdit = false;
        lRunError->setText(FItem->AlertMsg);
        lRunError->show();
        ErrTimer->start();
    }
}
