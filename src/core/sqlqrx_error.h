#pragma once

#include <QString>

#include <stdexcept>

// The common base of the errors this system raises with a text for the user.
// The text is kept as a QString (what the user sees) and as UTF-8 for what().
class ESqlqrxError : public std::runtime_error {
public:
    explicit ESqlqrxError(const QString& Message)
        : std::runtime_error(Message.toStdString())
        , FMessage(Message)
    {
    }

    const QString& Message() const noexcept { return FMessage; }

private:
    QString FMessage;
};
