#pragma once

#include "model/sequence.h"

#include <QString>

// A sequence of SQL Server 2012 and later. From an Oracle sequence it takes
// the numbers of the source's texts as bigint values.
class TSequence : public TBaseSequence {
    Q_GADGET
    Q_PROPERTY(qint64 StartValue MEMBER StartValue)
    Q_PROPERTY(qint64 Increment MEMBER Increment)
    Q_PROPERTY(qint64 Minimum MEMBER Minimum)
    Q_PROPERTY(qint64 Maximum MEMBER Maximum)
    Q_PROPERTY(qint64 CurrentValue MEMBER CurrentValue)
    Q_PROPERTY(int CacheSize MEMBER CacheSize)
    Q_PROPERTY(bool isCycling MEMBER isCycling)
    Q_PROPERTY(bool isCached MEMBER isCached)
    Q_PROPERTY(bool IsExhausted MEMBER IsExhausted)
    Q_PROPERTY(QString SysType MEMBER SysType)
    Q_PROPERTY(QString UserType MEMBER UserType)
    Q_PROPERTY(QString Size MEMBER Size)
    Q_PROPERTY(TBaseList* Properties READ Properties)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    // Permissions hold TSQLPermission entries.
    TSequence();

    int Get_ObjectScriptPosition() const override { return 13; }
    QString ScriptClass() const override;
    // Values come over as they are.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    int TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                 TDataMapList* FuncMapList) override;

    // After a conversion from an Oracle sequence (OriginalObject): the
    // numbers from its texts as a bigint sequence. A number beyond bigint is
    // cut to bigint's limit with a warning in the alerts of the new owner
    // (TableViewObject, the schema) — except Oracle's markers of an open
    // bound, which simply become bigint's limits.
    Q_INVOKABLE virtual void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject);
};

void RegisterSQLServerSequenceClasses();
