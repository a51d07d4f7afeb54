#pragma once

#include "core/date_time.h"

#include <QString>
#include <QStringView>
#include <QVariant>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <stdexcept>
#include <type_traits>

// Raised when a format text and its arguments do not agree.
class EFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One argument of FormatInvariant: an integer, a decimal number or a text.
// Booleans are refused at compile time so that a stray pointer never turns
// into one.
class TFormatArg {
public:
    enum class TKind { Int32, Int64, UInt64, Float, Text, Unsupported };

    TFormatArg(int Value) : FKind(TKind::Int32), FInt(Value) {}
    TFormatArg(unsigned Value) : FKind(TKind::Int64), FInt(Value) {}
    TFormatArg(long Value) : FKind(TKind::Int64), FInt(Value) {}
    TFormatArg(long long Value) : FKind(TKind::Int64), FInt(Value) {}
    TFormatArg(unsigned long Value) : FKind(TKind::UInt64), FUInt(Value) {}
    TFormatArg(unsigned long long Value) : FKind(TKind::UInt64), FUInt(Value) {}
    TFormatArg(double Value) : FKind(TKind::Float), FFloat(Value) {}
    TFormatArg(float Value) : FKind(TKind::Float), FFloat(Value) {}
    TFormatArg(TDateTime Value) : FKind(TKind::Float), FFloat(Value.Value) {}
    TFormatArg(const QString& Value) : FKind(TKind::Text), FText(Value) {}
    TFormatArg(QStringView Value) : FKind(TKind::Text), FText(Value.toString()) {}
    TFormatArg(const char16_t* Value) : FKind(TKind::Text), FText(QString::fromUtf16(Value)) {}
    TFormatArg(const char* Utf8) : FKind(TKind::Text), FText(QString::fromUtf8(Utf8)) {}
    TFormatArg(QChar Value) : FKind(TKind::Text), FText(Value) {}
    // Strings, integers and numbers; any other variant is refused on use.
    TFormatArg(const QVariant& Value);
    TFormatArg(bool) = delete;

    TKind Kind() const { return FKind; }
    bool IsInteger() const { return FKind != TKind::Float && FKind != TKind::Text; }
    qint64 Int() const { return FInt; }
    quint64 UInt() const { return FUInt; }
    double Float() const { return FFloat; }
    const QString& Text() const { return FText; }

private:
    TKind FKind;
    union {
        qint64 FInt = 0;
        quint64 FUInt;
        double FFloat;
    };
    QString FText;
};

// Formats with Delphi-style directives
//   %[index:][-][width][.precision]type
// where type is d (integer; precision = least digits), u (unsigned),
// x (upper-case hexadecimal), s (text; precision = most characters),
// f (fixed, 2 decimals by default), n (as f with thousands separators),
// m (money: "$" and thousands separators), e (scientific) or g (general),
// and "%%" writes "%". Width and precision may be "*" to take an integer
// argument. Numbers always use "." for decimals and "," for thousands,
// whatever the locale of the process, so generated SQL reads the same
// everywhere. Integers are accepted where a decimal number is expected.
// Throws EFormatError when the directives and arguments do not agree.
// The directives are interpreted here, never handed to printf.
QString FormatInvariant(const QString& Format, std::span<const TFormatArg> Args);
inline QString FormatInvariant(const QString& Format, std::initializer_list<TFormatArg> Args)
{
    return FormatInvariant(Format, std::span<const TFormatArg>(Args.begin(), Args.size()));
}

template <class... TArgs>
    requires(std::is_constructible_v<TFormatArg, const TArgs&> && ...)
QString FormatInvariant(const QString& Format, const TArgs&... Args)
{
    return FormatInvariant(Format, {TFormatArg(Args)...});
}

// FormatInvariant into a text on the heap for handing across threads or
// queued events; nullptr when formatting fails.
std::unique_ptr<QString> FormatInvariantNew(const QString& Format, std::span<const TFormatArg> Args);
inline std::unique_ptr<QString> FormatInvariantNew(const QString& Format, std::initializer_list<TFormatArg> Args)
{
    return FormatInvariantNew(Format, std::span<const TFormatArg>(Args.begin(), Args.size()));
}

template <class... TArgs>
    requires(std::is_constructible_v<TFormatArg, const TArgs&> && ...)
std::unique_ptr<QString> FormatInvariantNew(const QString& Format, const TArgs&... Args)
{
    return FormatInvariantNew(Format, {TFormatArg(Args)...});
}

// The text of a block from FormatInvariantNew, which is freed; empty for
// nullptr.
QString TakeFormattedString(std::unique_ptr<QString> Block);
