/*
 * Classifies each published Qt property into a TPropKind once, when a TPropInfo is built, and then
 * serves kind-checked reads and writes on objects of registered classes. The constructor first
 * derives the kind, then uses it to find the enumerator and to form the type name. Each typed
 * accessor calls RequireKind first. It then goes through GetValue, or through SetValue and Write.
 * These turn the TPersistent into the gadget pointer of the declaring class via Gadget before
 * calling Qt's readOnGadget or writeOnGadget. The stored rule is fixed at construction, and only
 * the PerObject rule calls a predicate at run time.
 */
#include "core/prop_info.h"

#include "core/class_registry.h"
#include "core/date_time.h"
#include "core/persistent.h"
#include "core/code_page.h"

#include <QUuid>

#include <limits>
#include <stdexcept>

namespace {

bool IsFlagsType(const QMetaProperty& Property)
{
    // isFlagType sees flags linked by moc; a QFlags type that moc did not link is still caught by
    // its spelled name, such as "QFlags<TOption>".
    return Property.isFlagType() || QByteArray(Property.typeName()).startsWith("QFlags<");
}

TPropKind KindOfBuiltin(int TypeId)
{
    // Integers of 32 bits or fewer are Integer, while long and 64-bit ones are Int64. QUuid counts
    // as a record, so TypeNameOf can name it TGUID. Anything else is Unknown, which lets KindOf go
    // on to its gadget and function tests.
    switch (TypeId) {
    case QMetaType::Bool:
        return TPropKind::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return TPropKind::Integer;
    case QMetaType::Char:
    case QMetaType::QChar:
    case QMetaType::Char16:
        return TPropKind::Char;
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return TPropKind::Int64;
    case QMetaType::Double:
    case QMetaType::Float:
        return TPropKind::Float;
    case QMetaType::QString:
        return TPropKind::String;
    case QMetaType::QByteArray:
        return TPropKind::AnsiString;
    case QMetaType::QVariant:
        return TPropKind::Variant;
    case QMetaType::QUuid:
        return TPropKind::Record;
    default:
        return TPropKind::Unknown;
    }
}

// The tests run in a fixed order and the first match wins: sets, enumerations, TDateTime, TBytes,
// built-in types, then pointers, gadgets and std::function.
TPropKind KindOf(const QMetaProperty& Property)
{
    const QMetaType type = Property.metaType();
    if (IsFlagsType(Property)) {
        return TPropKind::Set;
    }
    if (Property.isEnumType() || type.flags().testFlag(QMetaType::IsEnumeration)) {
        return TPropKind::Enumeration;
    }
    if (type == QMetaType::fromType<TDateTime>()) {
        return TPropKind::DateTime;
    }
    if (type == QMetaType::fromType<TBytes>()) {
        return TPropKind::Bytes;
    }
    if (const TPropKind builtin = KindOfBuiltin(type.id()); builtin != TPropKind::Unknown) {
        return builtin;
    }
    // A gadget pointer is a class property only when its class derives from TPersistent; other
    // pointers stay Unknown.
    if (type.flags().testFlag(QMetaType::PointerToGadget)) {
        const QMetaObject* declared = type.metaObject();
        return declared && declared->inherits(&TPersistent::staticMetaObject) ? TPropKind::Class
                                                                               : TPropKind::Unknown;
    }
    if (type.flags().testFlag(QMetaType::IsGadget)) {
        return TPropKind::Record;
    }
    // Events are recognised only by the spelled std::function type name.
    if (QByteArray(type.name()).startsWith("std::function<")) {
        return TPropKind::Method;
    }
    return TPropKind::Unknown;
}

// moc links an enumeration to the property only when it is declared in the
// same class; for one declared elsewhere the meta type still knows where.
QMetaEnum EnumeratorOf(const QMetaProperty& Property, TPropKind Kind)
{
    if (Property.isEnumType()) {
        return Property.enumerator();
    }
    const QMetaObject* scope = Property.metaType().metaObject();
    if (!scope || (Kind != TPropKind::Enumeration && Kind != TPropKind::Set)) {
        return {};
    }
    // For a set, the "QFlags<" prefix and the closing ">" are cut first. Then any scope is cut, so
    // "QFlags<NS::TOption>" becomes "TOption".
    QByteArray name = Property.typeName();
    if (Kind == TPropKind::Set) {
        name = name.mid(qstrlen("QFlags<"));
        name.chop(1);
    }
    name = name.mid(name.lastIndexOf(':') + 1);
    // Only enumerators declared in scope itself are searched, starting at enumeratorOffset, not
    // those of its base classes.
    for (int i = scope->enumeratorOffset(); i < scope->enumeratorCount(); ++i) {
        const QMetaEnum candidate = scope->enumerator(i);
        // For a Q_FLAG, name is the flags name and enumName the underlying enum, so a match on
        // either is accepted.
        if (name == candidate.name() || name == candidate.enumName()) {
            return candidate;
        }
    }
    return {};
}

// For Class and for non-QUuid Record kinds, the name comes from the meta object that KindOf
// required those types to have.
QString TypeNameOf(const QMetaProperty& Property, TPropKind Kind, const QMetaEnum& Enumerator)
{
    switch (Kind) {
    case TPropKind::Boolean:
        return QStringLiteral("Boolean");
    case TPropKind::DateTime:
        return QStringLiteral("TDateTime");
    case TPropKind::Enumeration:
    case TPropKind::Set:
        return Enumerator.isValid() ? QString::fromLatin1(Enumerator.name())
                                    : QString::fromLatin1(Property.typeName());
    case TPropKind::Record:
        if (Property.metaType() == QMetaType::fromType<QUuid>()) {
            return QStringLiteral("TGUID");
        }
        return QString::fromLatin1(Property.metaType().metaObject()->className());
    case TPropKind::Class:
        return QString::fromLatin1(Property.metaType().metaObject()->className());
    default:
        return QString::fromLatin1(Property.typeName());
    }
}

} // namespace

bool IsOrdinalKind(TPropKind Kind)
{
    // Set and Char are not ordinals here; GetOrd and SetOrd accept them alongside this test.
    return Kind == TPropKind::Integer || Kind == TPropKind::Boolean || Kind == TPropKind::Enumeration;
}

bool IsFloatKind(TPropKind Kind)
{
    return Kind == TPropKind::Float || Kind == TPropKind::DateTime;
}

bool IsStringKind(TPropKind Kind)
{
    return Kind == TPropKind::String || Kind == TPropKind::AnsiString;
}

TPropInfo::TPropInfo(const QMetaProperty& Property, const TClassInfo& Owner,
                     const QMetaMethod& StoredMethod, const TClassInfo* StoredOwner)
    : FProperty(Property),
      FOwner(&Owner),
      FName(QString::fromLatin1(Property.name())),
      FKind(KindOf(Property)),
      FEnumerator(EnumeratorOf(Property, FKind)),
      FStoredMethod(StoredMethod),
      FStoredOwner(StoredOwner)
{
    // FTypeName is declared before FEnumerator, so it is filled here, once the initializer list
    // has built FKind and FEnumerator.
    FTypeName = TypeNameOf(Property, FKind, FEnumerator);
    // STORED false wins over a given predicate; a predicate on a stored property makes the rule
    // PerObject.
    if (!Property.isStored()) {
        FStoredRule = TStoredRule::Never;
    } else if (StoredMethod.isValid()) {
        FStoredRule = TStoredRule::PerObject;
    } else {
        FStoredRule = TStoredRule::Always;
    }
}

const TClassInfo* TPropInfo::DeclaredClass() const
{
    if (FKind != TPropKind::Class) {
        return nullptr;
    }
    // The registry is searched on every call; the result is not kept.
    const TClassInfo* declared = TClassRegistry::Find(FProperty.metaType().metaObject());
    if (!declared) {
        throw std::logic_error("property " + FName.toStdString() + " of " + FOwner->Name().toStdString()
                               + " declares the unregistered class " + FTypeName.toStdString());
    }
    return declared;
}

bool TPropInfo::IsStored(const TPersistent* Instance) const
{
    switch (FStoredRule) {
    case TStoredRule::Always:
        return true;
    case TStoredRule::Never:
        return false;
    case TStoredRule::PerObject:
        break;
    }
    bool stored = false;
    // The predicate runs on the gadget of its own declaring class, FStoredOwner, which can differ
    // from FOwner.
    FStoredMethod.invokeOnGadget(Gadget(*FStoredOwner, Instance), Q_RETURN_ARG(bool, stored));
    return stored;
}

void* TPropInfo::Gadget(const TClassInfo& Declaring, const TPersistent* Instance) const
{
    // ToGadget gives null when Instance is not of the Declaring class; that is a caller fault, so
    // it throws instead of returning.
    void* gadget = Declaring.ToGadget(Instance);
    if (!gadget) {
        throw std::logic_error("property " + FName.toStdString() + " of " + Declaring.Name().toStdString()
                               + " used on an object of another class");
    }
    return gadget;
}

void TPropInfo::RequireKind(bool Matches, const char* Access) const
{
    if (!Matches) {
        throw std::logic_error(std::string(Access) + " used on property " + FName.toStdString() + " of "
                               + FOwner->Name().toStdString() + ", whose type is " + FTypeName.toStdString());
    }
}

bool TPropInfo::Write(TPersistent* Instance, const QVariant& Value) const
{
    // Without a setter the && stops before Gadget, so false is returned and nothing throws.
    return HasSetter() && FProperty.writeOnGadget(Gadget(*FOwner, Instance), Value);
}

QVariant TPropInfo::GetValue(const TPersistent* Instance) const
{
    return FProperty.readOnGadget(Gadget(*FOwner, Instance));
}

bool TPropInfo::SetValue(TPersistent* Instance, const QVariant& Value) const
{
    // A value of the exact type, or any value for a Variant property, is written as it is.
    // Otherwise Qt converts a copy, for example a qint64 3 into an int property. A failed
    // conversion returns false without writing.
    if (Value.metaType() == FProperty.metaType() || FKind == TPropKind::Variant) {
        return Write(Instance, Value);
    }
    QVariant converted = Value;
    return converted.convert(FProperty.metaType()) && Write(Instance, converted);
}

qint64 TPropInfo::GetOrd(const TPersistent* Instance) const
{
    RequireKind(IsOrdinalKind(FKind) || FKind == TPropKind::Set || FKind == TPropKind::Char, "GetOrd");
    return GetValue(Instance).toLongLong();
}

bool TPropInfo::SetOrd(TPersistent* Instance, qint64 Value) const
{
    RequireKind(IsOrdinalKind(FKind) || FKind == TPropKind::Set || FKind == TPropKind::Char, "SetOrd");
    // A number from a file is no value of a declared enumeration until the
    // enumeration names it: storing another one in the enum type is
    // undefined, so it is refused and the property keeps its value.
    if (FKind == TPropKind::Enumeration && FEnumerator.isValid()
        && (Value < std::numeric_limits<int>::min() || Value > std::numeric_limits<int>::max()
            || FEnumerator.valueToKey(int(Value)) == nullptr)) {
        return false;
    }
    // Booleans are written as Value != 0, so 2 becomes true without going through conversion.
    if (FKind == TPropKind::Boolean) {
        return Write(Instance, QVariant(Value != 0));
    }
    // Other ordinals go through SetValue, so the qint64 is converted to the property's own type,
    // such as int, an enum or a QFlags.
    return SetValue(Instance, QVariant(Value));
}

double TPropInfo::GetFloat(const TPersistent* Instance) const
{
    RequireKind(IsFloatKind(FKind), "GetFloat");
    const QVariant value = GetValue(Instance);
    // A date-time holds its day count in TDateTime::Value, so it is unwrapped instead of
    // converted.
    return FKind == TPropKind::DateTime ? value.value<TDateTime>().Value : value.toDouble();
}

bool TPropInfo::SetFloat(TPersistent* Instance, double Value) const
{
    RequireKind(IsFloatKind(FKind), "SetFloat");
    if (FKind == TPropKind::DateTime) {
        return Write(Instance, QVariant::fromValue(TDateTime{Value}));
    }
    return SetValue(Instance, QVariant(Value));
}

qint64 TPropInfo::GetInt64(const TPersistent* Instance) const
{
    RequireKind(FKind == TPropKind::Int64, "GetInt64");
    return GetValue(Instance).toLongLong();
}

bool TPropInfo::SetInt64(TPersistent* Instance, qint64 Value) const
{
    RequireKind(FKind == TPropKind::Int64, "SetInt64");
    return SetValue(Instance, QVariant(Value));
}

QString TPropInfo::GetStr(const TPersistent* Instance) const
{
    RequireKind(IsStringKind(FKind), "GetStr");
    const QVariant value = GetValue(Instance);
    // AnsiString bytes are in the system code page and are turned into Unicode here; SetStr
    // converts back with UnicodeToAnsi.
    return FKind == TPropKind::AnsiString ? AnsiToUnicode(value.toByteArray()) : value.toString();
}

bool TPropInfo::SetStr(TPersistent* Instance, const QString& Value) const
{
    RequireKind(IsStringKind(FKind), "SetStr");
    if (FKind == TPropKind::AnsiString) {
        return Write(Instance, QVariant(UnicodeToAnsi(Value)));
    }
    return Write(Instance, QVariant(Value));
}

TBytes TPropInfo::GetBytes(const TPersistent* Instance) const
{
    RequireKind(FKind == TPropKind::Bytes, "GetBytes");
    return GetValue(Instance).value<TBytes>();
}

bool TPropInfo::SetBytes(TPersistent* Instance, const TBytes& Value) const
{
    RequireKind(FKind == TPropKind::Bytes, "SetBytes");
    return Write(Instance, QVariant::fromValue(Value));
}

TPersistent* TPropInfo::GetObject(const TPersistent* Instance) const
{
    RequireKind(FKind == TPropKind::Class, "GetObject");
    const QVariant value = GetValue(Instance);
    // A class property's QVariant holds the raw pointer, so its data is read as a void*. A null
    // pointer gives nullptr without consulting the registry.
    void* gadget = *static_cast<void* const*>(value.constData());
    return gadget ? DeclaredClass()->FromGadget(gadget) : nullptr;
}

bool TPropInfo::SetObject(TPersistent* Instance, std::unique_ptr<TPersistent> Value) const
{
    RequireKind(FKind == TPropKind::Class, "SetObject");
    // A non-null Value of another class gets no gadget and is refused. The unique_ptr then deletes
    // it on return.
    void* gadget = Value ? DeclaredClass()->ToGadget(Value.get()) : nullptr;
    if (Value && !gadget) {
        return false;
    }
    // The QVariant copies the pointer from &gadget in the property's pointer type. Ownership
    // passes to the setter only once Write succeeds, which is why the release comes after it.
    if (!Write(Instance, QVariant(FProperty.metaType(), &gadget))) {
        return false;
    }
    (void)Value.release();
    return true;
}
