#pragma once

#include "core/persistent.h"
#include "core/prop_info.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <type_traits>
#include <typeinfo>

// One registered class: its name, its place in the hierarchy, its factory and
// its published properties. Engines that work "by class" hold a pointer to
// one of these.
class TClassInfo {
public:
    using TFactory = std::unique_ptr<TPersistent> (*)();
    using TToGadget = void* (*)(TPersistent*);
    using TFromGadget = TPersistent* (*)(void*);

    // The class name as files and dialect rules spell it ("TSQL2019Schema").
    const QString& Name() const { return FName; }
    const QMetaObject* MetaObject() const { return FMeta; }
    const TClassInfo* Parent() const { return FParent; }
    // True for the class itself and every descendant of Ancestor.
    bool InheritsFrom(const TClassInfo& Ancestor) const;

    // A new object made by the class's parameterless constructor; nullptr for
    // an abstract class or one whose constructor needs arguments.
    std::unique_ptr<TPersistent> CreateInstance() const;
    bool CanCreate() const { return FFactory != nullptr; }

    // Published properties in reflection order: the root class's first, then
    // each descendant's own in declaration order.
    const TPropList& Properties() const { return FProperties; }
    // Exact name; nullptr when the class has no such property.
    const TPropInfo* FindProperty(QStringView Name) const;

    // Qt calls a gadget's accessors with a pointer to the declaring class;
    // these convert between that pointer and the root pointer.
    void* ToGadget(const TPersistent* Instance) const;   // nullptr when Instance is not of this class
    TPersistent* FromGadget(void* Gadget) const;

private:
    friend class TClassRegistry;
    TClassInfo() = default;

    QString FName;
    const QMetaObject* FMeta = nullptr;
    const TClassInfo* FParent = nullptr;
    TFactory FFactory = nullptr;
    TToGadget FToGadget = nullptr;
    TFromGadget FFromGadget = nullptr;
    TPropList FProperties;
};

// What RegisterClass<T> tells the registry about T.
struct TClassBinding {
    const QMetaObject* Meta;
    const std::type_info* Type;
    TClassInfo::TFactory Factory;
    TClassInfo::TToGadget ToGadget;
    TClassInfo::TFromGadget FromGadget;
};

// The classes known by name. Classes are registered at start-up, before the
// first file is read; look-ups are safe from any thread.
class TClassRegistry {
public:
    // Registers a class once; registering it again returns the first entry.
    // Throws std::logic_error for a class without its own Q_GADGET, a class
    // whose parent is not registered yet, a name taken by another class, or
    // a malformed stored predicate.
    static const TClassInfo& Register(const TClassBinding& Binding);

    // By name, ignoring letter case as class names do; nullptr when unknown.
    static const TClassInfo* Find(QStringView Name);
    static const TClassInfo* Find(const QMetaObject* Meta);
    // The class of an object's dynamic type; nullptr when it was never
    // registered.
    static const TClassInfo* Find(const std::type_info& Type);
    // The class of an object's dynamic type; throws std::logic_error when it
    // was never registered.
    static const TClassInfo& ClassOf(const std::type_info& Type);
};

template <class T>
TClassBinding RegistrationOf()
{
    TClassBinding binding{};
    binding.Meta = &T::staticMetaObject;
    binding.Type = &typeid(T);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        binding.Factory = []() -> std::unique_ptr<TPersistent> { return std::make_unique<T>(); };
    }
    binding.ToGadget = [](TPersistent* Instance) -> void* { return dynamic_cast<T*>(Instance); };
    binding.FromGadget = [](void* Gadget) -> TPersistent* { return static_cast<T*>(Gadget); };
    return binding;
}

template <class T>
const TClassInfo& RegisterClass()
{
    static_assert(std::is_base_of_v<TPersistent, T>, "only TPersistent descendants are reflected");
    // Collections ask on every construction; a class stays registered for
    // the life of the process at a stable address, so it is registered once.
    static const TClassInfo& Registered = TClassRegistry::Register(RegistrationOf<T>());
    return Registered;
}

// Resolves a class name as files write it: the trimmed value, with "T" put in
// front unless it starts with a capital T, and when no class has that name,
// with one more "T" in front ("SQLColumn" and "TSQLColumn" give TSQLColumn,
// "Trigger" gives TTrigger). Empty when no registered class matches.
QString FindClassName(const QString& Value);

// A new object of the named class (exact registered name, any letter case);
// nullptr when the class is unknown or cannot be created.
std::unique_ptr<TPersistent> CreateInstance(QStringView ClassName);
