#include "project/window_messages.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <cxxabi.h>
#include <cstdlib>
#include <deque>
#include <memory>
#include <typeinfo>

std::atomic<bool> AppClosing{false};
std::atomic<bool> AppCloseRequested{false};

namespace {

std::atomic<TWindowMessageRouter*> Router{nullptr};

QMutex ErrorLock;
std::deque<TErrorRec> PendingErrors;   // guarded by ErrorLock

TCLI_Data SharedCLIData;
bool CommandLineRun = false;
QList<const void*> AutoRunItems;

QString ExceptionClassName(const std::exception& E)
{
    const char* mangled = typeid(E).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
}

void StoreAndPost(const QString& Text, const std::exception* E, TErrorMode Mode, bool Silent)
{
    TErrorRec report;
    report.EMsg = Text;
    if (E) {
        report.ExceptionClass = ExceptionClassName(*E);
        report.ExceptionMessage = QString::fromUtf8(E->what());
        report.EMsg += QStringLiteral("\r\n") + report.ExceptionMessage;
    }
    report.Mode = Mode;
    report.Silent = Silent;
    {
        const QMutexLocker lock(&ErrorLock);
        PendingErrors.push_back(std::move(report));
    }
    PostToMainForm(MakeMessage(WM_HANDLE_ERROR, 0, 0));
}

} // namespace

TMessage MakeMessage(quint32 Msg, qintptr WParam, qintptr LParam)
{
    return TMessage{Msg, WParam, LParam, 0};
}

TWindowMessageEvent::TWindowMessageEvent(const TMessage& AMessage)
    : QEvent(static_cast<QEvent::Type>(AMessage.Msg)), Message(AMessage)
{
}

TTextMessageEvent::TTextMessageEvent(quint32 Msg, qintptr WParam, const QString& AText)
    : TWindowMessageEvent(MakeMessage(Msg, WParam, 0)), Text(AText)
{
    Message.LParam = reinterpret_cast<qintptr>(&Text);
}

int TWindowMessageRouter::BroadcastText(quint32 Msg, qintptr WParam, const QString& Text)
{
    QString text = Text;
    TMessage message = MakeMessage(Msg, WParam, reinterpret_cast<qintptr>(&text));
    return Broadcast(message, false);
}

void SetWindowMessageRouter(TWindowMessageRouter* ARouter)
{
    Router.store(ARouter);
}

int BroadcastMessage(TMessage& Message, bool Post)
{
    TWindowMessageRouter* router = Router.load();
    return router ? router->Broadcast(Message, Post) : 0;
}

int PostToAllForms(const TMessage& Message)
{
    TMessage copy = Message;
    return BroadcastMessage(copy, true);
}

int PostTextToAllForms(quint32 Msg, qintptr WParam, const QString& Text)
{
    TWindowMessageRouter* router = Router.load();
    return router ? router->BroadcastText(Msg, WParam, Text) : 0;
}

void SendToProjectManager(TMessage& Message)
{
    if (TWindowMessageRouter* router = Router.load()) {
        router->SendToProjectManager(Message);
    }
}

void PostToProjectManager(const TMessage& Message)
{
    if (TWindowMessageRouter* router = Router.load()) {
        router->PostToProjectManager(Message);
    }
}

void PostToMainForm(const TMessage& Message)
{
    if (TWindowMessageRouter* router = Router.load()) {
        router->PostToMainForm(Message);
    }
}

TEventRec MakeEventRec(TEventTypeItem EventType, const QString& EventName)
{
    return TEventRec{EventType, EventName};
}

void ReportError(const QString& Text, const std::exception* E, TErrorMode Mode)
{
    StoreAndPost(Text, E, Mode, false);
}

void ReportErrorSilent(const QString& Text, const std::exception* E, TErrorMode Mode)
{
    StoreAndPost(Text, E, Mode, true);
}

void ReportErrorText(const QString& Text, const QString& Detail, TErrorMode Mode)
{
    ReportError(Detail.isEmpty() ? Text : Text + QStringLiteral("\r\n\r\n") + Detail, nullptr, Mode);
}

void ReportException(const QString& Text, const std::exception& E)
{
    ReportError(Text, &E, teReport);
}

std::optional<TErrorRec> TakeErrorRec()
{
    const QMutexLocker lock(&ErrorLock);
    if (PendingErrors.empty()) {
        return std::nullopt;
    }
    TErrorRec report = std::move(PendingErrors.front());
    PendingErrors.pop_front();
    return report;
}

int PendingErrorRecCount()
{
    const QMutexLocker lock(&ErrorLock);
    return static_cast<int>(PendingErrors.size());
}

void DiscardErrorRecs()
{
    const QMutexLocker lock(&ErrorLock);
    PendingErrors.clear();
}

TCLI_Data& CLIData()
{
    return SharedCLIData;
}

bool CLIRun()
{
    return CommandLineRun;
}

void SetCLIRun(bool Value)
{
    CommandLineRun = Value;
}

void AddAutoRunItem(const void* Item)
{
    if (CommandLineRun) {
        AutoRunItems.append(Item);
    }
}

bool IsAutoRunItem(const void* Item)
{
    return CommandLineRun && AutoRunItems.contains(Item);
}

void RemoveAutoRunItem(const void* Item)
{
    if (CommandLineRun) {
        AutoRunItems.removeAll(Item);
    }
}

void ClearAutoRunItems()
{
    AutoRunItems.clear();
}
