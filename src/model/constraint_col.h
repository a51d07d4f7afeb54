#pragma once

#include "model/base_column.h"
#include "model/key_enums.h"

// One column of a key or index, with its sort direction, or the indexed
// expression when the entry is not a plain column.
class TConstraintCol : public TBaseColumn {
    Q_GADGET
    Q_PROPERTY(TSortDirection SortDir MEMBER SortDir)

public:
    TConstraintCol() = default;

    TSortDirection SortDir = sdAsc;
    QString Expression;

    // An Oracle key column's name loses its double quotes; an unnamed one
    // takes its plain expression instead, and a function expression gives
    // an empty name.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
};
