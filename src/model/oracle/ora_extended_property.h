#pragma once

#include "model/extended_property.h"

// An Oracle comment on a table, view or column.
class TOracleExtendedProperty : public TExtendedProperty {
    Q_GADGET

public:
    TOracleExtendedProperty() = default;

    // A property of another server becomes a comment: it loses its name,
    // and its owner fields name the commented object in Oracle quoting.
    QString TransStr(const QString& Value, const QString& APropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    // Oracle has no comments on constraints and indexes; such a property of
    // another server is dropped.
    Q_INVOKABLE void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject) override;
};
