#pragma once

#include <QString>

#include <functional>

class QWidget;

// Saves a zoomed value to the file the user names: asks through
// AskFileName (a file dialog titled "Save Text" when empty), writes the value
// as UTF-16 with a byte-order mark, and tells a failure through Failed (a
// warning box when empty) instead of swallowing it.
void SaveZoomValueAs(QWidget* Parent, const QString& Value, const std::function<QString()>& AskFileName,
                     const std::function<void(const QString&)>& Failed);
