#pragma once

#include <QMetaObject>
#include <QString>

class TClassInfo;

// Root of every class whose published properties the persistence, copy,
// convert and compare engines walk by reflection.
//
// A descendant declares Q_GADGET and one Q_PROPERTY per published property,
// in published order, and is registered once at start-up with
// RegisterClass<T>() (class_registry.h); the registry then gives every object
// its real class, its property list and its factory.
//
// Conventions the engines rely on:
// - A published object property (a pointer to a reflected class) owns its
//   value: its setter takes ownership of the object it is given and frees the
//   one it held.
// - STORED false in the Q_PROPERTY marks a property that is never stored.
//   A property stored only for some objects names its predicate, a
//   Q_INVOKABLE member taking no arguments and returning bool:
//       Q_PROPERTY(int Size READ Size WRITE SetSize)
//       Q_CLASSINFO("stored:Size", "IsSizeStored")
//       Q_INVOKABLE bool IsSizeStored() const;
// - A property published again by a descendant keeps the place of its first
//   declaration and uses the descendant's accessors.
// - Events are published as std::function properties.
class TPersistent {
    Q_GADGET

public:
    TPersistent() = default;
    virtual ~TPersistent() = default;
    TPersistent(const TPersistent&) = delete;
    TPersistent& operator=(const TPersistent&) = delete;

    // The registered class of this object; throws std::logic_error when the
    // object's class was never registered.
    const TClassInfo& ClassType() const;
    const QMetaObject* metaObject() const;
    QString ClassName() const;
    bool InheritsFrom(const TClassInfo& Ancestor) const;
};
