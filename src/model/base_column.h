#pragma once

#include "model/basic_object.h"

// The common base of table columns and of the column entries of keys and
// indexes.
class TBaseColumn : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(QString ColName READ ColName WRITE SetColName)
    Q_PROPERTY(int ColPos READ ColPos WRITE SetColPos)
    Q_PROPERTY(int ID READ ID WRITE SetID)

public:
    TBaseColumn() = default;

    QString ColName() const { return FColName; }
    void SetColName(const QString& Value) { FColName = Value; }
    // The column's position in its table.
    int ColPos() const { return FColPos; }
    void SetColPos(int Value) { FColPos = Value; }
    int ID() const { return FID; }
    void SetID(int Value) { FID = Value; }

    // Whether the column's data can be written into a data script.
    virtual bool ColIsDataScriptable() const { return true; }

    QString Get_SortValue() const override { return FColName; }
    QString DisplayName() const override { return FColName; }
    QString NoCompareList() const override;

protected:
    QString FColName;
    int FColPos = 0;
    int FID = -1;
};
