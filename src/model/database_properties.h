#pragma once

#include "model/base_list.h"
#include "model/base_object.h"

#include <memory>

// The extended properties of the database itself.
class TDatabaseProperties : public TBaseObject {
    Q_GADGET
    Q_PROPERTY(TBaseList* Properties READ Properties)

public:
    TDatabaseProperties();
    ~TDatabaseProperties() override;

    // "Properties" of TExtendedProperty, owned.
    TBaseList* Properties() const { return FProperties.get(); }

private:
    std::unique_ptr<TBaseList> FProperties;
};
