#pragma once

#include "model/base_object.h"

#include <QString>

#include <memory>

class TBaseList;

// A full-text catalog (the server classes also use it for storage such as
// tablespaces).
class TCatalog : public TBaseObject {
    Q_GADGET
    Q_PROPERTY(QString Path MEMBER Path)
    Q_PROPERTY(bool Default MEMBER Default)

public:
    TCatalog();
    ~TCatalog() override;

    // "Permissions" of TPermission, owned.
    TBaseList* Permissions() const { return FPermissions.get(); }

    // The file group, read as empty when it is the default one.
    QString FileGroup() const { return FFileGroup == DefaultFileGroup ? QString() : FFileGroup; }
    void SetFileGroup(const QString& Value) { FFileGroup = Value; }

    QString NoCompareList() const override;
    int Get_ObjectScriptPosition() const override;
    QString ScriptClass() const override;

    QString Path;
    bool Default = false;
    bool AccentSensitive = false;
    QString DefaultFileGroup;

private:
    std::unique_ptr<TBaseList> FPermissions;
    QString FFileGroup;
};
