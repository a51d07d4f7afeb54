/*
 * Sends run-time errors that escape Qt event delivery to a replaceable handler, while allocation
 * and logic errors keep propagating. notify wraps each event dispatch. HandleUnhandledError calls
 * the installed handler, or without one queues the error's text with ReportErrorText as teReport.
 */
#include "app/sqlqrx_application.h"

#include "core/sqlqrx_error.h"
#include "project/window_messages.h"

#include <new>
#include <stdexcept>

namespace {

std::function<void(const std::exception&)>& UnhandledErrorHandler()
{
    // A function-local static is built on first use, and every caller shares the one handler for
    // the whole process.
    static std::function<void(const std::exception&)> handler;
    return handler;
}

} // namespace

TSqlqrxApplication::TSqlqrxApplication(int& Argc, char** Argv)
    : QApplication(Argc, Argv)
{
}

bool TSqlqrxApplication::notify(QObject* Receiver, QEvent* Event)
{
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::runtime_error& error) {
        HandleUnhandledError(error);
        // Answers false to Qt because the event's handling broke off part way.
        return false;
    }
}

void SetUnhandledErrorHandler(std::function<void(const std::exception& E)> Handler)
{
    UnhandledErrorHandler() = std::move(Handler);
}

bool HandleUnhandledError(const std::exception& E)
{
    // Checked again here because callers outside notify may pass any exception; false tells them
    // the error was not taken.
    if (dynamic_cast<const std::bad_alloc*>(&E) || dynamic_cast<const std::logic_error*>(&E)) {
        return false;
    }
    if (UnhandledErrorHandler()) {
        UnhandledErrorHandler()(E);
    } else {
        // An ESqlqrxError gives its own Message; any other exception gives the UTF-8 text of
        // what().
        const auto* own = dynamic_cast<const ESqlqrxError*>(&E);
        ReportErrorText(own ? own->Message() : QString::fromUtf8(E.what()), QString(), teReport);
    }
    return true;
}
