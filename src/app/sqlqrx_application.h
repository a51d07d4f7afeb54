#pragma once

#include <QApplication>

#include <exception>
#include <functional>

// The program's application object. An ESqlqrxError (or another run-time
// error) that escapes an event handler is handed to the error handler
// instead of ending the program; std::bad_alloc and logic errors still end
// it, as the program's state can no longer be trusted.
class TSqlqrxApplication : public QApplication {
public:
    TSqlqrxApplication(int& Argc, char** Argv);

    bool notify(QObject* Receiver, QEvent* Event) override;
};

// Where an escaped run-time error goes: by default into the error report
// queue for the main window. An empty function brings the default back.
void SetUnhandledErrorHandler(std::function<void(const std::exception& E)> Handler);
// Hands E to the current handler; answers whether E was one to hand on.
bool HandleUnhandledError(const std::exception& E);
