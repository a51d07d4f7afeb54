/*
 * Asks for a file name, writes the value through SaveZoomValue and reports a failed write. A file
 * dialog and a warning box are used when no callbacks are given.
 */
#include "ui/data/zoom_save.h"

#include "ui/data/zoom_rendering.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

void SaveZoomValueAs(QWidget* Parent, const QString& Value, const std::function<QString()>& AskFileName,
                     const std::function<void(const QString&)>& Failed)
{
    const QString title = QCoreApplication::translate("TZoomSave", "Save Text");
    const QString name = AskFileName ? AskFileName() : QFileDialog::getSaveFileName(Parent, title);
    // An empty name counts as a cancel and returns without any message.
    if (name.isEmpty() || SaveZoomValue(name, Value))
        return;
    if (Failed)
        Failed(name);
    else
        QMessageBox::warning(Parent, title,
                             QCoreApplication::translate("TZoomSave", "Could not write the file %1.").arg(name));
}
