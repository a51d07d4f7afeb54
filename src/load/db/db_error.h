#pragma once

#include "core/sqlqrx_error.h"

#include <QString>

class QSqlError;

// A failure of the database client: the driver's message, the SQLSTATE and
// the server's native error code where the driver gives them, and the
// statement that failed (empty for a failed connect).
class EDbError : public ESqlqrxError {
public:
    explicit EDbError(const QString& Message, const QString& SqlState = QString(), int NativeCode = 0,
        const QString& Statement = QString());

    const QString& SqlState() const noexcept { return FSqlState; }
    int NativeCode() const noexcept { return FNativeCode; }
    const QString& Statement() const noexcept { return FStatement; }

private:
    QString FSqlState;
    int FNativeCode;
    QString FStatement;
};

// The SQLSTATE and native code a driver reported for an error.
struct DbErrorCodes {
    QString SqlState;
    int NativeCode = 0;
};

// The text of a driver error: the server's text, and the driver's own when it
// adds something.
QString DbErrorText(const QSqlError& Error);
