#pragma once

#include <QMetaEnum>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class TClassInfo;
class TPersistent;

// Binary data published as a property (a byte array, not single-byte text):
// files hold it as hexadecimal digits, two per byte.
struct TBytes : QByteArray {
    TBytes() = default;
    TBytes(const QByteArray& Value) : QByteArray(Value) {}   // NOLINT: converts as QByteArray does
};
Q_DECLARE_METATYPE(TBytes)

// The kinds of published properties the engines tell apart. Booleans count
// as ordinals and date-times as floats wherever a rule speaks of
// "enumerations" or "floats"; see IsOrdinalKind and IsFloatKind.
enum class TPropKind {
    Unknown,      // arrays, interfaces and anything else no engine stores
    Integer,
    Boolean,
    Enumeration,
    Set,
    Char,
    Float,
    DateTime,
    Int64,
    String,       // QString
    AnsiString,   // QByteArray holding single-byte text in the system code page
    Variant,
    Bytes,        // TBytes
    Record,       // a value type such as TGUID
    Class,        // a pointer to a reflected class
    Method,       // an event
};

bool IsOrdinalKind(TPropKind Kind);   // Integer, Boolean, Enumeration
bool IsFloatKind(TPropKind Kind);     // Float, DateTime
bool IsStringKind(TPropKind Kind);    // String, AnsiString

// Whether a property's value is stored: written to files, copied, compared.
enum class TStoredRule { Always, Never, PerObject };

// One published property of a registered class. Values are read and written
// through the property's own accessors; the typed getters and setters throw
// std::logic_error when used on a property of another kind, since that is a
// fault in the calling engine, never in the data.
class TPropInfo {
public:
    const QString& Name() const { return FName; }
    TPropKind Kind() const { return FKind; }
    // The type as files and rules name it: "Boolean", "TDateTime", "TGUID",
    // the enumeration's name, the declared class of a class property.
    const QString& TypeName() const { return FTypeName; }
    // Value names of an enumeration or set declared with Q_ENUM or Q_FLAG.
    const QMetaEnum& Enumerator() const { return FEnumerator; }
    // The declared class of a class property; throws std::logic_error when
    // that class is not registered, nullptr for other kinds.
    const TClassInfo* DeclaredClass() const;

    bool HasSetter() const { return FProperty.isWritable(); }
    TStoredRule StoredRule() const { return FStoredRule; }
    bool IsStored(const TPersistent* Instance) const;

    // Untyped access; SetValue converts where Qt can and answers false when
    // the property has no setter or the value does not convert.
    QVariant GetValue(const TPersistent* Instance) const;
    bool SetValue(TPersistent* Instance, const QVariant& Value) const;

    // Integer, Boolean, Enumeration, Set and Char as their ordinal.
    qint64 GetOrd(const TPersistent* Instance) const;
    bool SetOrd(TPersistent* Instance, qint64 Value) const;
    // Float and DateTime (days since 30 December 1899).
    double GetFloat(const TPersistent* Instance) const;
    bool SetFloat(TPersistent* Instance, double Value) const;
    qint64 GetInt64(const TPersistent* Instance) const;
    bool SetInt64(TPersistent* Instance, qint64 Value) const;
    // String and AnsiString; the latter converts through the system code page.
    QString GetStr(const TPersistent* Instance) const;
    bool SetStr(TPersistent* Instance, const QString& Value) const;
    // Class properties. SetObject hands Value to the property's setter, which
    // takes ownership; on false (no setter, or Value is not of the declared
    // class) Value is freed.
    TBytes GetBytes(const TPersistent* Instance) const;
    bool SetBytes(TPersistent* Instance, const TBytes& Value) const;
    TPersistent* GetObject(const TPersistent* Instance) const;
    bool SetObject(TPersistent* Instance, std::unique_ptr<TPersistent> Value) const;

private:
    friend class TPropListBuilder;
    TPropInfo(const QMetaProperty& Property, const TClassInfo& Owner,
              const QMetaMethod& StoredMethod, const TClassInfo* StoredOwner);

    void RequireKind(bool Matches, const char* Access) const;
    void* Gadget(const TClassInfo& Declaring, const TPersistent* Instance) const;
    bool Write(TPersistent* Instance, const QVariant& Value) const;

    QMetaProperty FProperty;
    const TClassInfo* FOwner;          // the class that declares FProperty
    QString FName;
    TPropKind FKind;
    QString FTypeName;
    QMetaEnum FEnumerator;
    TStoredRule FStoredRule;
    QMetaMethod FStoredMethod;         // the per-object predicate
    const TClassInfo* FStoredOwner;    // the class that declares it
};

using TPropList = std::vector<TPropInfo>;
