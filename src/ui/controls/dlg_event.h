#pragma once

#include <QString>

#include <functional>

class QObject;

// How a dialog shown over a dimmed host reports its end: the dialog's form,
// its name (empty for unnamed dialogs) and the modal result. The host
// removes the dimmer; it must not delete the form inside the call (use
// deleteLater), as the form may still close itself afterwards.
using TDlgEvent = std::function<void(QObject* FormSender, const QString& DlgName, int ModalResult)>;
