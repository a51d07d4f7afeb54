#pragma once

#include "model/basic_object.h"
#include "core/date_time.h"
#include "sqltext/model_enums.h"

#include <atomic>
#include <functional>
#include <memory>

class TAlertList;
class TMapParser;

// "owner.name" when AOwner is not blank, else the trimmed name: the form in
// which objects are displayed and filed by name.
QString JoinOwnerAndName(const QString& AOwner, const QString& AName);

// Asked for an object's owner whenever it is read; the handler may rewrite
// the stored owner (AOwner). IsTgt tells which side of a comparison the
// object belongs to.
using TOwnerEvent = std::function<void(TPersistent* Sender, QString& AOwner, bool IsTgt)>;

// Every named schema object: its identity, name and owner, the name forms the
// scripts and windows use, and its own dialect mapper.
class TBaseObject : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(int ID MEMBER FID)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(QString Owner READ Owner WRITE SetOwner)
    Q_PROPERTY(TObjectType ObjectType MEMBER FObjectType)
    Q_PROPERTY(bool SystemObject MEMBER FSystemObject)
    Q_PROPERTY(QString Principal MEMBER FPrincipal)
    Q_PROPERTY(TDateTime Modified MEMBER FModified)

public:
    TBaseObject();
    ~TBaseObject() override;

    int ID() const { return FID; }
    void SetID(int Value) { FID = Value; }
    virtual QString Name() const { return FName; }
    void SetName(const QString& Value);
    // The stored owner, after OnWantOwner (when set) has had its say; an
    // exception from the handler leaves the stored owner as it was.
    QString Owner() const;
    void SetOwner(const QString& Value) { FOwner = Value; }
    TObjectType ObjectType() const { return FObjectType; }
    void SetObjectType(TObjectType Value) { FObjectType = Value; }
    bool SystemObject() const { return FSystemObject; }
    void SetSystemObject(bool Value) { FSystemObject = Value; }
    QString Principal() const { return FPrincipal; }
    void SetPrincipal(const QString& Value) { FPrincipal = Value; }
    TDateTime Modified() const { return FModified; }
    void SetModified(TDateTime Value) { FModified = Value; }

    QString Get_SortValue() const override;
    QString NoCompareList() const override;
    // "owner.name" when the owner is not blank, else the trimmed name.
    QString DisplayName() const override;
    // Removes double quotes from a "Name" that comes from an Oracle object.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;

    // As DisplayName, from the stored name.
    virtual QString RawDisplayName() const;
    // A 32-bit identity for servers without numeric object IDs: lookup3 over
    // the UTF-16LE code units of the upper-cased OraQuotedName.
    virtual int OraID() const;
    // The stored name, without its double quotes when it starts with one.
    virtual QString OraName() const;
    // The stored owner, without double quotes when Oracle naming is on and it
    // starts with one.
    virtual QString CleanOwner() const;
    // The class name of the script writer that produces the object's DDL.
    virtual QString ScriptClass() const;

    // "owner"."name" (or "name" without an owner), from OraName.
    QString OraQuotedName() const;
    QString IDAsStr() const;
    // An application-role password: "@" and ten characters drawn from the
    // 64 of "0"-"9", ":", "@", "A"-"Z", "a"-"z" by the system's secure
    // random generator.
    static QString GenPassword();

    QString SortName() const;
    QString SortOWner() const { return FOwner; }
    // Asks for the stored name's text ahead of its reading. The text lies
    // apart from the object, so a pass naming tens of thousands of objects
    // in an order unrelated to where they lie waits for it after the
    // object, one object after another, unless it is asked for early.
    void PrefetchName() const { __builtin_prefetch(FName.constData()); }

    // Made on first use and freed with the object.
    TMapParser* MapParser() const;

    // Name look-ups of lists (TBaseList::NamedCandidates) file objects by
    // name; renaming a filed object moves this stamp on, which tells every
    // look-up table that it may be stale.
    static quint64 FiledRenameStamp();
    void MarkFiledByName() const { FFiledByName.store(true, std::memory_order_relaxed); }

protected:
    // Every display name reads the name, the owner and the owner hook:
    // they lie right after the base's members, within the object's first
    // 128 bytes, beside the type that a name's reader checks first; a pass
    // naming tens of thousands of objects reads two cache lines of each
    // where it read three or four.
    QString FName;
    mutable QString FOwner;    // OnWantOwner may rewrite it on read

public:
    TOwnerEvent OnWantOwner;
    // Where a failing OnWantOwner is recorded (the alerts of the schema or
    // comparison that installed it); not owned. Without it the handler's
    // error reaches the reader of Owner.
    TAlertList* OwnerAlerts = nullptr;
    bool UseOraName = false;   // Oracle naming: names may carry double quotes
    bool IsTgt = false;        // the object belongs to the target side

protected:
    // lookup3 over the UTF-16LE code units of Key: the identity behind OraID.
    static int OraHash(const QString& Key);

    int FID = 0;
    TObjectType FObjectType = otTable;
    bool FSystemObject = false;
    QString FPrincipal;
    TDateTime FModified;

private:
    mutable std::unique_ptr<TMapParser> FMapParser;
    mutable std::atomic<bool> FFiledByName{false};
};
