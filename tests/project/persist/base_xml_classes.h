#pragma once

// Settings-like classes for the DOM document tests: one property of every
// kind, a collection with and one without properties of its own, an object
// list with a derived item class and an unrelated class, a nested object and
// a plain value list.

#include "core/base_collection.h"
#include "model/base_list.h"
#include "model/basic_object.h"
#include "core/date_time.h"
#include "core/string_list.h"
#include "project/persist/plain_list.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <functional>
#include <memory>

using TCfgEvent = std::function<void(TPersistent* Sender)>;

class TCfgEntry : public TCollectionItem {
    Q_GADGET
    Q_PROPERTY(QString Caption MEMBER FCaption)
    Q_PROPERTY(int Width MEMBER FWidth)

public:
    QString FCaption;
    int FWidth = 0;
};

// Publishes nothing of its own: the writer puts its items in an inner element.
class TCfgEntries : public TBaseCollection {
    Q_GADGET

public:
    TCfgEntries();
    void Loaded() override { ++FLoadedCalls; }
    int FLoadedCalls = 0;
};

// Publishes a property: its items stand beside the inner element.
class TCfgVersioned : public TBaseCollection {
    Q_GADGET
    Q_PROPERTY(int Version MEMBER FVersion)

public:
    TCfgVersioned();
    int FVersion = 0;
};

class TCfgItem : public TBasicObject {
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
    Q_INVOKABLE void FixUpSnapshot() { FFixedUp = true; }

    QString FName;
    int FSize = 0;
    TPersistent* FTableView = nullptr;
    TPersistent* FOriginal = nullptr;
    bool FFixedUp = false;
};

class TCfgDerivedItem : public TCfgItem {
    Q_GADGET
    Q_PROPERTY(QString Extra MEMBER FExtra)

public:
    QString FExtra;
};

// Not an item, not a nested settings object: files that name it where one of
// those belongs are refused.
class TCfgUnrelated : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(QString Name MEMBER FName)

public:
    QString FName;
};

class TCfgNested : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(QString Title MEMBER FTitle)
    Q_PROPERTY(int Level MEMBER FLevel)

public:
    QString FTitle;
    int FLevel = 0;
};

class TCfgSettings : public TBasicObject {
    Q_GADGET

public:
    enum TCfgMode { cmOff, cmLow, cmHigh };
    Q_ENUM(TCfgMode)
    enum TCfgOption { coOne = 1, coTwo = 2 };
    Q_DECLARE_FLAGS(TCfgOptions, TCfgOption)
    Q_FLAG(TCfgOptions)

private:
    Q_PROPERTY(int Count MEMBER FCount)
    Q_PROPERTY(bool Flag MEMBER FFlag)
    Q_PROPERTY(TCfgMode Mode MEMBER FMode)
    Q_PROPERTY(TCfgOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(QChar Mark MEMBER FMark)
    Q_PROPERTY(double Ratio MEMBER FRatio)
    Q_PROPERTY(TDateTime Stamp MEMBER FStamp)
    Q_PROPERTY(qint64 Big MEMBER FBig)
    Q_PROPERTY(QString Name MEMBER FName)
    Q_PROPERTY(QByteArray Ansi MEMBER FAnsi)
    Q_PROPERTY(QString Email_password MEMBER FEmailPassword)
    Q_PROPERTY(QVariant Extra MEMBER FExtra)
    Q_PROPERTY(QUuid Guid MEMBER FGuid)
    Q_PROPERTY(TCfgEvent OnChange READ OnChange WRITE SetOnChange)
    Q_PROPERTY(QString Secret MEMBER FSecret STORED false)
    Q_PROPERTY(int Fixed READ Fixed)
    Q_PROPERTY(TStringList* Strings READ Strings)
    Q_PROPERTY(TCfgEntries* Entries READ Entries)
    Q_PROPERTY(TCfgVersioned* Versioned READ Versioned)
    Q_PROPERTY(TBaseList* Items READ Items)
    Q_PROPERTY(TList* Widths READ Widths)
    Q_PROPERTY(TCfgNested* Nested READ Nested WRITE SetNested)

public:
    TCfgSettings();
    TCfgOptions Options() const { return FOptions; }
    void SetOptions(TCfgOptions Value) { FOptions = Value; }
    TCfgEvent OnChange() const { return FOnChange; }
    void SetOnChange(const TCfgEvent& Value) { FOnChange = Value; }
    int Fixed() const { return FFixed; }
    TStringList* Strings() const { return FStrings.get(); }
    TCfgEntries* Entries() const { return FEntries.get(); }
    TCfgVersioned* Versioned() const { return FVersioned.get(); }
    TBaseList* Items() const { return FItems.get(); }
    TList* Widths() const { return FWidths.get(); }
    TCfgNested* Nested() const { return FNested.get(); }
    void SetNested(TCfgNested* Value) { FNested.reset(Value); }

    int FCount = 0;
    bool FFlag = false;
    TCfgMode FMode = cmOff;
    TCfgOptions FOptions;
    QChar FMark;
    double FRatio = 0;
    TDateTime FStamp;
    qint64 FBig = 0;
    QString FName;
    QByteArray FAnsi;
    QString FEmailPassword;
    QVariant FExtra;
    QUuid FGuid;
    TCfgEvent FOnChange;
    QString FSecret;
    int FFixed = 0;
    std::unique_ptr<TStringList> FStrings;
    std::unique_ptr<TCfgEntries> FEntries;
    std::unique_ptr<TCfgVersioned> FVersioned;
    std::unique_ptr<TBaseList> FItems;
    std::unique_ptr<TList> FWidths;
    std::unique_ptr<TCfgNested> FNested;
};

// Its nested object and list are made by the reader: a nil object property
// with a setter, and lists declared by their plain classes.
class TCfgHolder : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(TCfgNested* Nested READ Nested WRITE SetNested)
    Q_PROPERTY(TBaseList* Loose READ Loose WRITE SetLoose)

public:
    TCfgNested* Nested() const { return FNested.get(); }
    void SetNested(TCfgNested* Value) { FNested.reset(Value); }
    TBaseList* Loose() const { return FLoose.get(); }
    void SetLoose(TBaseList* Value) { FLoose.reset(Value); }

    std::unique_ptr<TCfgNested> FNested;
    std::unique_ptr<TBaseList> FLoose;
};

// Only events: written as empty elements, never read.
class TCfgEventsOnly : public TPersistent {
    Q_GADGET
    Q_PROPERTY(TCfgEvent OnOpen READ OnOpen WRITE SetOnOpen)
    Q_PROPERTY(TCfgEvent OnClose READ OnClose WRITE SetOnClose)

public:
    TCfgEvent OnOpen() const { return FOnOpen; }
    void SetOnOpen(const TCfgEvent& Value) { FOnOpen = Value; }
    TCfgEvent OnClose() const { return FOnClose; }
    void SetOnClose(const TCfgEvent& Value) { FOnClose = Value; }

    TCfgEvent FOnOpen;
    TCfgEvent FOnClose;
};

void RegisterCfgClasses();
