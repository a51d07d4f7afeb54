/*
 * Declares a gadget hierarchy over TPersistent with one property of each kind. It covers plain
 * members, accessor pairs, a read-only getter, a property marked not stored, an enum, a flag set,
 * an event and an object pointer. Size is stored only when the invokable predicate named in its
 * class info says so. TSampleChild republishes Caption with a setter, owns the object behind Inner
 * and adds invokable methods; TSampleGrandChild redeclares Describe. The last four classes are
 * malformed cases the registry must refuse: no gadget macro, an unregistered parent, and a
 * predicate name with no matching method. RegisterSampleClasses in the .cpp registers only the
 * well-formed ones.
 */
#pragma once

// A small reflected hierarchy with one property of every kind, used by the
// reflection tests.

#include "core/date_time.h"
#include "core/persistent.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <functional>
#include <memory>

namespace SampleTypes {
// Q_NAMESPACE and Q_ENUM_NS put the colour names into the meta-object system, so the Colour
// property can be read and written as a named enum.
Q_NAMESPACE
enum TSampleColour { scRed, scGreen, scBlue };
Q_ENUM_NS(TSampleColour)
} // namespace SampleTypes
using SampleTypes::TSampleColour;
using enum SampleTypes::TSampleColour;

using TSampleEvent = std::function<void(TPersistent* Sender)>;

class TSampleBase : public TPersistent {
    Q_GADGET
public:
    // Each style is a distinct power of two so values combine, for example ssBold | ssUnderline
    // gives 5.
    enum TSampleStyle { ssBold = 1, ssItalic = 2, ssUnderline = 4 };
    Q_DECLARE_FLAGS(TSampleStyles, TSampleStyle)
    Q_FLAG(TSampleStyles)

private:
    // Active is marked STORED false, and the Q_CLASSINFO entry "stored:Size" names IsSizeStored as
    // the predicate that decides whether Size is stored.
    Q_PROPERTY(int ID MEMBER FID)
    Q_PROPERTY(QString Name MEMBER FName)
    Q_PROPERTY(QString Caption READ Caption)
    Q_PROPERTY(bool Active MEMBER FActive STORED false)
    Q_PROPERTY(double Ratio MEMBER FRatio)
    Q_PROPERTY(TDateTime Modified MEMBER FModified)
    Q_PROPERTY(qint64 Total MEMBER FTotal)
    Q_PROPERTY(QByteArray Flags MEMBER FFlags)
    Q_PROPERTY(QVariant Extra MEMBER FExtra)
    Q_PROPERTY(QChar Mark MEMBER FMark)
    Q_PROPERTY(QUuid Guid MEMBER FGuid)
    Q_PROPERTY(TSampleColour Colour MEMBER FColour)
    Q_PROPERTY(TSampleStyles Styles READ Styles WRITE SetStyles)
    Q_PROPERTY(TSampleEvent OnChange READ OnChange WRITE SetOnChange)
    Q_PROPERTY(int Size MEMBER FSize)
    Q_CLASSINFO("stored:Size", "IsSizeStored")

public:
    QString Caption() const { return FCaption; }
    TSampleStyles Styles() const { return FStyles; }
    void SetStyles(TSampleStyles Value) { FStyles = Value; }
    TSampleEvent OnChange() const { return FOnChange; }
    void SetOnChange(const TSampleEvent& Value) { FOnChange = Value; }
    // Invokable so it can be found by the name given in the class info; Size counts as stored only
    // when positive, so the default 0 gives false.
    Q_INVOKABLE bool IsSizeStored() const { return FSize > 0; }
    // Returns "base " followed by Name, for example "base X" when FName is "X"; the grandchild's
    // own Describe replaces this text.
    Q_INVOKABLE QString Describe() const { return QStringLiteral("base ") + FName; }

    // Fields are public so tests can set and read them directly; FActive defaults to true even
    // though Active is not stored.
    int FID = 0;
    QString FName;
    QString FCaption;
    bool FActive = true;
    double FRatio = 0;
    TDateTime FModified;
    qint64 FTotal = 0;
    QByteArray FFlags;
    QVariant FExtra;
    QChar FMark;
    QUuid FGuid;
    TSampleColour FColour = scRed;
    TSampleStyles FStyles;
    TSampleEvent FOnChange;
    int FSize = 0;
};

// Publishes Caption again, now with a setter, and owns a nested object.
class TSampleChild : public TSampleBase {
    Q_GADGET
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(TSampleBase* Inner READ Inner WRITE SetInner)
    Q_PROPERTY(QString Note MEMBER FNote)

public:
    void SetCaption(const QString& Value) { FCaption = Value; }
    // Hands out the owned object without giving up ownership; the child still deletes it.
    TSampleBase* Inner() const { return FInner.get(); }
    // reset deletes any object held before, and the child then owns the new one; passing nullptr
    // just frees the old one.
    void SetInner(TSampleBase* Value) { FInner.reset(Value); }

    Q_INVOKABLE int Sum(int A, int B) const { return A + B; }
    // Only records the pointer; the item is not owned, so the caller must keep it alive.
    Q_INVOKABLE void Adopt(TSampleBase* Item) { FAdopted = Item; }
    Q_INVOKABLE void Fail() const;

    QString FNote;
    // Owns the object published as Inner; it is freed with the child.
    std::unique_ptr<TSampleBase> FInner;
    TSampleBase* FAdopted = nullptr;
};

// Redeclares Describe, so invoking it by name on a grandchild gives "grandchild" rather than the
// base text.
class TSampleGrandChild : public TSampleChild {
    Q_GADGET
public:
    Q_INVOKABLE QString Describe() const { return QStringLiteral("grandchild"); }
};

// Run is pure virtual, so the class cannot be instantiated.
class TSampleAbstract : public TPersistent {
    Q_GADGET
public:
    virtual void Run() = 0;
};

// Has no default constructor, only one that takes an int.
class TSampleNeedsArgs : public TPersistent {
    Q_GADGET
public:
    explicit TSampleNeedsArgs(int Value) : FValue(Value) {}
    int FValue;
};

// Written to files as "Tally", which starts with a capital T itself.
class TTally : public TPersistent {
    Q_GADGET
};

// Faulty declarations the registry must refuse.
class TSampleNoGadget : public TSampleBase {};

// Declared as a gadget but never registered, so a class deriving from it has no registered parent.
class TSampleUnregisteredParent : public TPersistent {
    Q_GADGET
};

class TSampleOrphan : public TSampleUnregisteredParent {
    Q_GADGET
};

// Its class info names IsCountStored as the stored predicate for Count, but the class declares no
// such invokable method.
class TSampleBadPredicate : public TPersistent {
    Q_GADGET
    Q_PROPERTY(int Count MEMBER FCount)
    Q_CLASSINFO("stored:Count", "IsCountStored")

public:
    int FCount = 0;
};

// Registers the well-formed sample classes; safe to call more than once.
void RegisterSampleClasses();
