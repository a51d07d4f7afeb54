#pragma once

#include "model/basic_object.h"

#include <QString>
#include <QVariant>

#include <vector>

// A named value attached to a schema object or to one of its sub-objects
// (a column, an index): descriptions and other annotations.
class TExtendedProperty : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(QString Parent READ Parent WRITE SetParent)
    Q_PROPERTY(QString ParentType READ ParentType WRITE SetParentType)
    Q_PROPERTY(QString ParentOwner READ ParentOwner WRITE SetParentOwner)
    Q_PROPERTY(QString OwnerName READ OwnerName WRITE SetOwnerName)
    Q_PROPERTY(QString OwnerType READ OwnerType WRITE SetOwnerType)
    Q_PROPERTY(QString TypeDesc READ TypeDesc WRITE SetTypeDesc)
    Q_PROPERTY(QString PropName READ PropName WRITE SetPropName)
    Q_PROPERTY(QVariant PropValue READ PropValue WRITE SetPropValue)
    Q_PROPERTY(bool ForeignKey READ ForeignKey WRITE SetForeignKey)
    Q_PROPERTY(QString PropValueDT READ PropValueDT WRITE SetPropValueDT)

public:
    TExtendedProperty();

    // The object one level below the schema that the property belongs to.
    const QString& Parent() const { return FParent; }
    void SetParent(const QString& Value) { FParent = Value; }
    const QString& ParentType() const { return FParentType; }
    void SetParentType(const QString& Value) { FParentType = Value; }
    const QString& ParentOwner() const { return FParentOwner; }
    void SetParentOwner(const QString& Value) { FParentOwner = Value; }
    // The sub-object (column, index) the property belongs to, if any.
    const QString& OwnerName() const { return FOwnerName; }
    void SetOwnerName(const QString& Value) { FOwnerName = Value; }
    const QString& OwnerType() const { return FOwnerType; }
    void SetOwnerType(const QString& Value) { FOwnerType = Value; }
    const QString& TypeDesc() const { return FTypeDesc; }
    void SetTypeDesc(const QString& Value) { FTypeDesc = Value; }
    const QString& PropName() const { return FPropName; }
    void SetPropName(const QString& Value) { FPropName = Value; }
    const QVariant& PropValue() const { return FPropValue; }
    void SetPropValue(const QVariant& Value) { FPropValue = Value; }
    bool ForeignKey() const { return FForeignKey; }
    void SetForeignKey(bool Value) { FForeignKey = Value; }
    // The SQL type of the value, as text.
    const QString& PropValueDT() const { return FPropValueDT; }
    void SetPropValueDT(const QString& Value) { FPropValueDT = Value; }

    QString DisplayName() const override;
    QString Get_SortValue() const override;
    QString NoCompareList() const override;
    int Get_ObjectScriptPosition() const override;
    // From an Oracle source: comments become "MS_Description" properties of
    // the object they describe, and double quotes are dropped.
    QString TransStr(const QString& Value, const QString& APropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    QVariant TransVariant(const QVariant& Value, const QString& APropName, const TPersistent* ObjClass,
                          TDataMapList* FuncMapList) override;

    // Called by the converter with the new owner and the source object;
    // nothing to bind here.
    Q_INVOKABLE virtual void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject);

    // Orders properties by owner name, type description, owner type and
    // name, ignoring letter case; 0 unless both items are extended
    // properties.
    static int SortProperty(const TPersistent* Item1, const TPersistent* Item2);

private:
    QString TransOracleStr(const QString& Value, const QString& APropName);

    QString FParent;
    QString FParentType;
    QString FParentOwner;
    QString FOwnerName;
    QString FOwnerType;
    QString FTypeDesc;
    QString FPropName;
    QVariant FPropValue;
    bool FForeignKey = false;
    QString FPropValueDT;
};

// Extended properties found in a list; not owned.
using TExtPropArray = std::vector<TExtendedProperty*>;
