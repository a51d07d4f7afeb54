/*
 * Keeps a process-wide table of reflected classes, each reachable by lower-cased name, by Qt
 * meta-object and by C++ type. Register adds one TClassInfo per class after its parent and builds
 * its property list from the Qt meta-object. It resolves which registered class declares each
 * property and each stored predicate. The Find overloads and ClassOf read the table under a shared
 * lock. FindClassName and CreateInstance are the name-based front ends.
 */
#include "core/class_registry.h"

#include <QHash>
#include <QMetaClassInfo>

#include <algorithm>
#include <deque>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

namespace {

// A class info whose key is this prefix plus a property name gives, as its value, the name of that
// property's stored predicate method.
const char StoredInfoPrefix[] = "stored:";

// Registry faults surface as std::logic_error, with the message converted to a UTF-8 std::string.
[[noreturn]] void Fault(const QString& Message)
{
    throw std::logic_error(Message.toStdString());
}

struct TRegistryState {
    std::shared_mutex Lock;
    // A deque keeps element addresses when emplace_back or pop_back runs at the end, so the
    // pointers held by the three indexes and by parents stay valid.
    std::deque<TClassInfo> Classes;   // stable addresses
    QHash<QString, const TClassInfo*> ByName;   // lower-cased name
    QHash<const QMetaObject*, const TClassInfo*> ByMeta;
    std::unordered_map<std::type_index, const TClassInfo*> ByType;
};

TRegistryState& State()
{
    // Function-local static, so the state exists before the first registration regardless of
    // static initialization order.
    static TRegistryState state;
    return state;
}

// The registered class in Cls's chain that is described by Meta.
const TClassInfo& DeclaringClass(const TClassInfo& Cls, const QMetaObject* Meta)
{
    // Walks from Cls toward the root. A member declared in a gadget that was never registered
    // matches no entry and faults.
    for (const TClassInfo* c = &Cls; c; c = c->Parent()) {
        if (c->MetaObject() == Meta) {
            return *c;
        }
    }
    Fault(QStringLiteral("%1 inherits from the unregistered class %2").arg(Cls.Name(), QLatin1String(Meta->className())));
}

} // namespace

bool TClassInfo::InheritsFrom(const TClassInfo& Ancestor) const
{
    // Identity is by address, because Register hands out the stored entry for each class.
    for (const TClassInfo* c = this; c; c = c->FParent) {
        if (c == &Ancestor) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<TPersistent> TClassInfo::CreateInstance() const
{
    return FFactory ? FFactory() : nullptr;
}

const TPropInfo* TClassInfo::FindProperty(QStringView Name) const
{
    for (const TPropInfo& prop : FProperties) {
        if (prop.Name() == Name) {
            return &prop;
        }
    }
    return nullptr;
}

void* TClassInfo::ToGadget(const TPersistent* Instance) const
{
    // Null gives null without calling FToGadget. For classes bound through RegistrationOf,
    // FToGadget is a dynamic_cast, so an instance of another class also gives nullptr.
    return Instance ? FToGadget(const_cast<TPersistent*>(Instance)) : nullptr;
}

TPersistent* TClassInfo::FromGadget(void* Gadget) const
{
    return FFromGadget(Gadget);
}

class TPropListBuilder {
public:
    explicit TPropListBuilder(const TClassInfo& Cls) : FCls(Cls) {}

    // Qt lists a property that a descendant publishes again a second time;
    // it keeps its first place here, with the descendant's accessors.
    TPropList Build() const
    {
        TPropList list;
        const QMetaObject* meta = FCls.MetaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            TPropInfo prop = Make(meta->property(i));
            // A linear search per property makes the build quadratic in property count, but it
            // runs once per class at registration.
            auto same = std::find_if(list.begin(), list.end(),
                                     [&](const TPropInfo& p) { return p.Name() == prop.Name(); });
            if (same != list.end()) {
                *same = prop;
            } else {
                list.push_back(prop);
            }
        }
        return list;
    }

private:
    TPropInfo Make(const QMetaProperty& Property) const
    {
        // enclosingMetaObject is the gadget that declared the property, mapped back to its
        // registered TClassInfo for TPropInfo.
        const TClassInfo& owner = DeclaringClass(FCls, Property.enclosingMetaObject());
        const QMetaMethod predicate = StoredPredicate(Property);
        const TClassInfo* predicateOwner =
            predicate.isValid() ? &DeclaringClass(FCls, predicate.enclosingMetaObject()) : nullptr;
        return TPropInfo(Property, owner, predicate, predicateOwner);
    }

    // The most derived "stored:Name" class info names the predicate.
    QMetaMethod StoredPredicate(const QMetaProperty& Property) const
    {
        const QMetaObject* meta = FCls.MetaObject();
        // For a property Width, the key is "stored:Width".
        const QByteArray key = QByteArray(StoredInfoPrefix) + Property.name();
        const int info = meta->indexOfClassInfo(key.constData());
        if (info < 0) {
            return {};
        }
        const QByteArray method = meta->classInfo(info).value();
        // The method is looked up with an empty parameter list: a value IsWidthStored becomes the
        // signature IsWidthStored(), so overloads taking arguments never match.
        const int index = meta->indexOfMethod(method + "()");
        if (index < 0 || meta->method(index).returnMetaType() != QMetaType::fromType<bool>()) {
            Fault(QStringLiteral("%1: the stored predicate of %2 must be a Q_INVOKABLE bool %3() const")
                      .arg(FCls.Name(), QLatin1String(Property.name()), QLatin1String(method)));
        }
        return meta->method(index);
    }

    const TClassInfo& FCls;
};

const TClassInfo& TClassRegistry::Register(const TClassBinding& Binding)
{
    TRegistryState& state = State();
    // TPersistent is registered first so every chain can end at the root. This happens before the
    // unique lock is taken, because the nested Register locks the same std::shared_mutex, which is
    // not recursive. Once TPersistent is present, the nested call returns at the type check.
    if (Binding.Meta != &TPersistent::staticMetaObject) {
        Register(TClassBinding{&TPersistent::staticMetaObject, &typeid(TPersistent),
                               [] { return std::make_unique<TPersistent>(); },
                               [](TPersistent* p) -> void* { return p; },
                               [](void* p) { return static_cast<TPersistent*>(p); }});
    }
    std::unique_lock lock(state.Lock);

    const QString name = QLatin1String(Binding.Meta->className());
    // A type that is already registered returns its first entry unchanged.
    if (auto known = state.ByType.find(std::type_index(*Binding.Type)); known != state.ByType.end()) {
        return *known->second;
    }
    // The same meta-object under a different C++ type means a class that inherits its parent's
    // staticMetaObject instead of declaring its own.
    if (const TClassInfo* other = state.ByMeta.value(Binding.Meta)) {
        Fault(QStringLiteral("a class registered as %1 has no Q_GADGET of its own").arg(other->Name()));
    }
    // Names collide case-insensitively, matching how Find(QStringView) looks them up.
    if (state.ByName.contains(name.toLower())) {
        Fault(QStringLiteral("two classes are named %1").arg(name));
    }
    const QMetaObject* parentMeta = Binding.Meta->superClass();
    // superClass gives the parent gadget, which must already have an entry.
    const TClassInfo* parent = parentMeta ? state.ByMeta.value(parentMeta) : nullptr;
    if (parentMeta && !parent) {
        Fault(QStringLiteral("register %1 before its descendant %2").arg(QLatin1String(parentMeta->className()), name));
    }

    TClassInfo cls;
    cls.FName = name;
    cls.FMeta = Binding.Meta;
    cls.FParent = parent;
    cls.FFactory = Binding.Factory;
    cls.FToGadget = Binding.ToGadget;
    cls.FFromGadget = Binding.FromGadget;
    // The entry is stored before its properties are built, so the owner references that TPropInfo
    // keeps point at the entry's final address.
    TClassInfo& stored = state.Classes.emplace_back(std::move(cls));
    try {
        stored.FProperties = TPropListBuilder(stored).Build();
    } catch (...) {
        state.Classes.pop_back();
        throw;
    }

    state.ByName.insert(name.toLower(), &stored);
    state.ByMeta.insert(Binding.Meta, &stored);
    state.ByType.emplace(std::type_index(*Binding.Type), &stored);
    return stored;
}

const TClassInfo* TClassRegistry::Find(QStringView Name)
{
    TRegistryState& state = State();
    std::shared_lock lock(state.Lock);
    // The name is lower-cased to match the stored keys; "tsqlcolumn" finds TSQLColumn.
    return state.ByName.value(Name.toString().toLower());
}

const TClassInfo* TClassRegistry::Find(const QMetaObject* Meta)
{
    TRegistryState& state = State();
    std::shared_lock lock(state.Lock);
    return state.ByMeta.value(Meta);
}

const TClassInfo* TClassRegistry::Find(const std::type_info& Type)
{
    TRegistryState& state = State();
    std::shared_lock lock(state.Lock);
    auto found = state.ByType.find(std::type_index(Type));
    return found == state.ByType.end() ? nullptr : found->second;
}

const TClassInfo& TClassRegistry::ClassOf(const std::type_info& Type)
{
    TRegistryState& state = State();
    std::shared_lock lock(state.Lock);
    auto found = state.ByType.find(std::type_index(Type));
    if (found == state.ByType.end()) {
        Fault(QStringLiteral("the class %1 is not registered").arg(QLatin1String(Type.name())));
    }
    return *found->second;
}

QString FindClassName(const QString& Value)
{
    QString name = Value.trimmed();
    if (name.isEmpty()) {
        return {};
    }
    // The prefix test is case-sensitive, unlike the lookup, so a value beginning with a lowercase
    // t still gets a T in front.
    if (!name.startsWith(QLatin1Char('T'))) {
        name.prepend(QLatin1Char('T'));
    }
    const TClassInfo* found = TClassRegistry::Find(name);
    if (!found) {
        found = TClassRegistry::Find(QLatin1Char('T') + name);
    }
    // Returns the registered spelling of the name, not the spelling of the input.
    return found ? found->Name() : QString();
}

std::unique_ptr<TPersistent> CreateInstance(QStringView ClassName)
{
    const TClassInfo* cls = TClassRegistry::Find(ClassName);
    return cls ? cls->CreateInstance() : nullptr;
}
