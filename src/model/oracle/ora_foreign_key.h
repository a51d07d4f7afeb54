#pragma once

#include "model/foreign_key.h"

#include <QString>

// A foreign key of an Oracle table, with Oracle's deferral and validation
// states and the referenced key and table by name.
class TOracleForeignKey : public TForeignKey {
    Q_GADGET
    Q_PROPERTY(bool Deferrable MEMBER Deferrable)
    Q_PROPERTY(bool Deferred MEMBER Deferred)
    Q_PROPERTY(bool Validated MEMBER Validated)
    Q_PROPERTY(QString RefConstraintOwner MEMBER RefConstraintOwner)
    Q_PROPERTY(QString RefConstraintName MEMBER RefConstraintName)
    Q_PROPERTY(QString RefTableName MEMBER RefTableName)
    Q_PROPERTY(QString RefTableOwner MEMBER RefTableOwner)
    Q_PROPERTY(bool SysName MEMBER SysName)
    Q_PROPERTY(bool Rely MEMBER Rely)

public:
    TOracleForeignKey();

    bool Deferrable = false;
    bool Deferred = false;
    bool Validated = false;
    bool SysName = false;
    bool Rely = false;
    // The display name of the source key's referenced table, kept by a
    // conversion.
    QString InternalRefTableName;

    // The key name without double quotes.
    QString GetCompareName() const override;
    // From another class: names shortened and quoted.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    // From another class: no update action, which Oracle lacks.
    int TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                 TDataMapList* FuncMapList) override;
    // Binds the key to its table and names the referenced table as the
    // converted schema names it.
    Q_INVOKABLE void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject) override;
};
