#pragma once

#include "model/definition_enums.h"
#include "model/general_definition.h"

#include <QString>

class TBaseSchema;

// A user-defined type: an alias of a base type, a CLR type or a table type.
class TUDT : public TGeneralDefinition {
    Q_GADGET
    Q_PROPERTY(QString BaseType MEMBER BaseType)
    Q_PROPERTY(QString Size READ Size)
    Q_PROPERTY(int Precision MEMBER Precision)
    Q_PROPERTY(int Scale MEMBER Scale)
    Q_PROPERTY(int RawSize READ RawSize WRITE SetRawSize)
    Q_PROPERTY(bool Nullable MEMBER Nullable)
    Q_PROPERTY(TUDTType UDTType MEMBER UDTType)

public:
    TUDT();

    const QString& Size() const { return FSize; }
    int RawSize() const { return FRawSize; }
    // Keeps the size in both its forms: the number and its text.
    virtual void SetRawSize(int Value);

    QString NoCompareList() const override;
    int Get_ObjectScriptPosition() const override;
    // Drops CLR and table types that cannot be carried over from the source's
    // level; the value itself is never changed.
    int TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                 TDataMapList* FuncMapList) override;

    // A type has nothing to bind after a conversion.
    Q_INVOKABLE virtual void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject);

    QString BaseType;
    int Precision = -1;
    int Scale = -1;
    bool Nullable = false;
    TUDTType UDTType = utUserDefined;

    bool AllowDefaultName = true;
    TBaseSchema* ParentSchema = nullptr;   // not owned
    int DefaultID = 0;
    QString DefaultName;
    QString DefaultOwner;
    int RuleID = 0;
    QString RuleName;
    QString RuleOwner;
    QString Assembly;
    QString AssemblyClass;

protected:
    // The size text as a server's SetRawSize builds it.
    void SetSizeText(const QString& Value) { FSize = Value; }

private:
    QString FSize;
    int FRawSize = 0;
};
