#pragma once

#include "model/base_object.h"

#include <QString>

#include <memory>

class TBaseList;

// A number generator. The per-server sequence classes set the object kind
// and publish what their servers report. The text forms hold the values as
// the server gave them; "NA" and "-999999" stand for a value it did not
// report.
class TBaseSequence : public TBaseObject {
    Q_GADGET

public:
    TBaseSequence();
    ~TBaseSequence() override;

    // "Properties" of TExtendedProperty and "Permissions" of TPermission,
    // owned.
    TBaseList* Properties() const { return FProperties.get(); }
    TBaseList* Permissions() const { return FPermissions.get(); }

    qint64 StartValue = 0;
    qint64 Increment = 0;
    qint64 Minimum = 0;
    qint64 Maximum = 0;
    qint64 CurrentValue = 0;
    int CacheSize = 0;
    bool isCached = false;
    bool isCycling = false;
    bool IsExhausted = false;
    bool Cycle = false;
    bool Order = false;
    QString SysType;
    QString UserType;
    QString Size;
    QString IncValue = QStringLiteral("-999999");
    QString Cache = QStringLiteral("-999999");
    QString MinValue = QStringLiteral("NA");
    QString MaxValue = QStringLiteral("NA");
    QString LastNumber = QStringLiteral("NA");

private:
    std::unique_ptr<TBaseList> FProperties;
    std::unique_ptr<TBaseList> FPermissions;
};
