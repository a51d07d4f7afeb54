#pragma once

#include "model/definition.h"

#include <memory>

class TBaseList;

// A definition object that carries permissions and extended properties.
// Per-server classes may change the lists' item classes.
class TGeneralDefinition : public TBaseDefinition {
    Q_GADGET

public:
    TGeneralDefinition();
    ~TGeneralDefinition() override;

    // "Properties" of TExtendedProperty and "Permissions" of TPermission,
    // owned by the object.
    TBaseList* Properties() const { return FProperties.get(); }
    TBaseList* Permissions() const { return FPermissions.get(); }

private:
    std::unique_ptr<TBaseList> FProperties;
    std::unique_ptr<TBaseList> FPermissions;
};

// A definition created under server settings that change how its text is
// read: quoted identifiers and ANSI nulls.
class TComplexDefinition : public TGeneralDefinition {
    Q_GADGET
    Q_PROPERTY(bool Quoted MEMBER Quoted)
    Q_PROPERTY(bool AnsiNulls MEMBER AnsiNulls)
    Q_PROPERTY(bool Encrypted MEMBER Encrypted)
    Q_PROPERTY(bool IsSystem MEMBER IsSystem)

public:
    TComplexDefinition() = default;

    bool Quoted = false;      // created with quoted identifiers on
    bool AnsiNulls = true;
    bool Encrypted = false;
    bool IsSystem = false;
};
