#pragma once

#include "model/base_list.h"
#include "model/base_object.h"
#include "core/class_registry.h"
#include "model/general_definition.h"
#include "model/list_helpers.h"

#include <memory>

// The common bases of the SQL Server objects: named objects without a
// definition text, and objects defined by SQL text. Both carry extended
// properties and permissions.
class TSQLBaseObject : public TBaseObject {
    Q_GADGET
    Q_PROPERTY(TBaseList* Properties READ Properties)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    TSQLBaseObject();
    ~TSQLBaseObject() override;

    // "Properties" of TExtendedProperty and "Permissions" of
    // TSQL2005Permission, owned; descendants may change the item classes.
    TBaseList* Properties() const { return FProperties.get(); }
    TBaseList* Permissions() const { return FPermissions.get(); }

private:
    std::unique_ptr<TBaseList> FProperties;
    std::unique_ptr<TBaseList> FPermissions;
};

class TSQLDefinition : public TComplexDefinition {
    Q_GADGET
    Q_PROPERTY(TBaseList* Properties READ Properties)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    // Permissions hold TSQLPermission entries.
    TSQLDefinition();
};

// Registers the bases; the permission classes must be registered first.
void RegisterSQLServerBaseClasses();
