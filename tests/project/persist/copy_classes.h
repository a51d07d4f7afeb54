#pragma once

// Small model-like classes for the copier and converter tests: an owner
// (table-like) with scalars, an object list, a string list, a collection and
// a nested object, and a second family with other property lists and
// conversion hooks to convert into.

#include "model/base_list.h"
#include "model/basic_object.h"
#include "core/collection.h"
#include "model/schema.h"
#include "core/string_list.h"

#include <QStringList>

#include <memory>
#include <stdexcept>

class TCopyEntry : public TCollectionItem {
    Q_GADGET
    Q_PROPERTY(QString Caption MEMBER FCaption)

public:
    QString FCaption;
};

class TCopyItem : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(QString Name MEMBER FName)
    Q_PROPERTY(int Size MEMBER FSize)

public:
    QString GetDictName(const TPersistent*) const override { return FName; }
    Q_INVOKABLE void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject)
    {
        FTableView = TableViewObject;
        FOriginal = OriginalObject;
    }

    QString FName;
    int FSize = 0;
    TPersistent* FTableView = nullptr;
    TPersistent* FOriginal = nullptr;
};

class TCopyOwner : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(QString Name MEMBER FName)
    Q_PROPERTY(int Count MEMBER FCount)
    Q_PROPERTY(double Ratio MEMBER FRatio)
    Q_PROPERTY(bool Flag MEMBER FFlag)
    Q_PROPERTY(QString Secret MEMBER FSecret STORED false)
    Q_PROPERTY(QChar Mark MEMBER FMark)
    Q_PROPERTY(QVariant Extra MEMBER FExtra)
    Q_PROPERTY(TBaseList* Items READ Items)
    Q_PROPERTY(TStringList* Strings READ Strings)
    Q_PROPERTY(TCollection* Entries READ Entries)
    Q_PROPERTY(TCopyItem* Child READ Child WRITE SetChild)

public:
    TCopyOwner();
    TBaseList* Items() const { return FItems.get(); }
    TStringList* Strings() const { return FStrings.get(); }
    TCollection* Entries() const { return FEntries.get(); }
    TCopyItem* Child() const { return FChild.get(); }
    void SetChild(TCopyItem* Value) { FChild.reset(Value); }

    QString FName;
    int FCount = 0;
    double FRatio = 0;
    bool FFlag = false;
    QString FSecret;
    QChar FMark;
    QVariant FExtra;
    std::unique_ptr<TBaseList> FItems;
    std::unique_ptr<TStringList> FStrings;
    std::unique_ptr<TCollection> FEntries;
    std::unique_ptr<TCopyItem> FChild;
};

// The target family of a conversion. Its table publishes its properties in
// another order, lacks Legacy and records what its hooks saw.
class TTgtColumn : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(QString Name MEMBER FName)
    Q_PROPERTY(int Size MEMBER FSize)

public:
    QString GetDictName(const TPersistent*) const override { return FName; }
    // A column named "drop ..." cannot exist in the target dialect.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    // Sizes double in the target dialect.
    int TransInt(int Value, const QString& PropName, const TPersistent* ObjClass, TDataMapList* FuncMapList) override;
    Q_INVOKABLE void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject)
    {
        FTableView = TableViewObject;
        FOriginal = OriginalObject;
    }

    QString FName;
    int FSize = 0;
    TPersistent* FTableView = nullptr;
    TPersistent* FOriginal = nullptr;
};

class TTgtTable : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(TBaseList* Items READ Items)
    Q_PROPERTY(QVariant Extra MEMBER FExtra)
    Q_PROPERTY(int Count MEMBER FCount)
    Q_PROPERTY(QString Name MEMBER FName)
    Q_PROPERTY(TStringList* Strings READ Strings)
    Q_PROPERTY(TCollection* Entries READ Entries)
    Q_PROPERTY(TTgtColumn* Child READ Child WRITE SetChild)

public:
    TTgtTable();
    TBaseList* Items() const { return FItems.get(); }
    TStringList* Strings() const { return FStrings.get(); }
    TCollection* Entries() const { return FEntries.get(); }
    TTgtColumn* Child() const { return FChild.get(); }
    void SetChild(TTgtColumn* Value) { FChild.reset(Value); }

    // A table named "abort" cannot exist in the target dialect.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    void TransUnkStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass) override;
    QVariant TransVariant(const QVariant& Value, const QString& PropName, const TPersistent* ObjClass,
                          TDataMapList* FuncMapList) override;

    QString FName;
    int FCount = 0;
    QVariant FExtra;
    QStringList FUnknown;   // "PropName=Value" for each source string it lacks
    TDataMapList* FSeenMapList = nullptr;
    std::unique_ptr<TBaseList> FItems;
    std::unique_ptr<TStringList> FStrings;
    std::unique_ptr<TCollection> FEntries;
    std::unique_ptr<TTgtColumn> FChild;
};

// The source table adds a string the target does not publish.
class TSrcTable : public TCopyOwner {
    Q_GADGET
    Q_PROPERTY(QString Legacy MEMBER FLegacy)

public:
    QString FLegacy;
};

// A class whose only constructor needs an argument.
class TNeedsOwner : public TBasicObject {
    Q_GADGET

public:
    explicit TNeedsOwner(TPersistent* Owner) : FOwner(Owner) {}
    TPersistent* FOwner;
};

// Its hooks fail with run-time errors.
class TThrowingItem : public TBasicObject {
    Q_GADGET

public:
    Q_INVOKABLE void SetTableView(TPersistent*, TPersistent*) { throw std::runtime_error("no table view"); }
    Q_INVOKABLE void FixUpSnapshot() { throw std::runtime_error("no fix-up"); }
};

class TCopySchema : public TSchema {
    Q_GADGET

public:
    Q_INVOKABLE void SetFK(TPersistent* SourceObject) { FSetFKSource = SourceObject; }
    TPersistent* FSetFKSource = nullptr;
};

void RegisterCopyClasses();
