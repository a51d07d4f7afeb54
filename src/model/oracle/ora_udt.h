#pragma once

#include "model/udt.h"

#include <QString>

// An Oracle object or collection type, with its supertype, element type
// and body.
class TOracleUDT : public TUDT {
    Q_GADGET
    Q_PROPERTY(QString SuperOwner MEMBER SuperOwner)
    Q_PROPERTY(QString SuperName MEMBER SuperName)
    Q_PROPERTY(QString ElementOwner MEMBER ElementOwner)
    Q_PROPERTY(QString ElementName MEMBER ElementName)
    Q_PROPERTY(QString TypeBody MEMBER TypeBody)
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(QString BodyTitle MEMBER BodyTitle)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    TOracleUDT();

    QString SuperOwner;     // the supertype
    QString SuperName;
    QString ElementOwner;   // the element type of a collection type
    QString ElementName;
    QString TypeBody;
    QString BodyTitle;
    QString MappedTypeBody;
    // Precision and scale of a collection's element, -1 where the catalog
    // has none. They hide the type's own published precision and scale,
    // which stay as TUDT::Precision and TUDT::Scale.
    int Precision = -1;
    int Scale = -1;

    QString NoCompareList() const override;
    // From SQL Server the name is shortened.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    QString GetDictName(const TPersistent* AObject) const override;
    QString ScriptClass() const override { return QStringLiteral("TOracleUDTScript"); }
    QString GetFilledDefinition() const override { return QStringLiteral("CREATE TYPE ") + Definition(); }
    // Stores the size, then writes the element type's size text.
    void SetRawSize(int Value) override;

private:
    QString ElementSizeText(int Value) const;
};
