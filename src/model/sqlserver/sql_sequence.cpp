/*
 * Turns an Oracle sequence, whose bounds and steps arrive as number texts, into a SQL Server
 * bigint sequence. SetTableView reads each text through a TSequenceReader, which parses it with
 * ReadOracleNumber and falls back to a default when the text is no number. Values beyond the
 * 64-bit range are clamped, with a warning in the owning schema's conversion alerts unless the
 * value is Oracle's open-bound marker. Other properties are translated too: string values pass
 * through TBasicObject, and integer values come over unchanged.
 */
#include "model/sqlserver/sql_sequence.h"

#include "core/class_name_match.h"
#include "core/class_registry.h"
#include "model/conversion_alert.h"
#include "model/schema.h"
#include "model/sqlserver/sql_bases.h"
#include "model/sqlserver/sql_permission.h"
#include "core/format_invariant.h"
#include "sqltext/data_map_list.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr qint64 BigintMin = std::numeric_limits<qint64>::min();
constexpr qint64 BigintMax = std::numeric_limits<qint64>::max();
// Oracle writes an open bound as a number of 26 to 28 nines.
constexpr double OracleOpenBound = 1e25;

// One number of an Oracle sequence text.
struct TOracleNumber {
    qint64 Value = 0;
    bool Cut = false;      // beyond bigint: Value is bigint's limit
    double Magnitude = 0;  // the text's value, for the open-bound test
};

// Nothing when the text is no number.
std::optional<TOracleNumber> ReadOracleNumber(const QString& Text)
{
    const QString trimmed = Text.trimmed();
    bool ok = false;
    const qint64 exact = trimmed.toLongLong(&ok);
    if (ok) {
        return TOracleNumber{exact, false, static_cast<double>(exact)};
    }
    // Texts such as "1.5e3" or "99999999999999999999" fail as integers and are read as doubles;
    // NaN counts as no number.
    const double approximate = trimmed.toDouble(&ok);
    if (!ok || std::isnan(approximate)) {
        return std::nullopt;
    }
    // 2^63 is exact as a double, so the bounds test has no rounding gap.
    constexpr double Limit = 9223372036854775808.0;
    if (approximate >= Limit) {
        return TOracleNumber{BigintMax, true, approximate};
    }
    if (approximate < -Limit) {
        return TOracleNumber{BigintMin, true, approximate};
    }
    // Fractions are truncated toward zero without a warning, so "2.9" gives 2.
    return TOracleNumber{static_cast<qint64>(approximate), false, approximate};
}

class TSequenceReader {
public:
    TSequenceReader(const TBaseObject& Target, TPersistent* Owner) : FTarget(Target), FOwner(Owner) {}

    // Text's number, or Fallback when it is no number. Cutting a value the
    // user set is reported; an open bound is not.
    qint64 Read(const QString& Text, const char* What, qint64 Fallback, bool MayBeOpenBound) const
    {
        const std::optional<TOracleNumber> number = ReadOracleNumber(Text);
        if (!number) {
            return Fallback;
        }
        // A cut value is reported unless the caller allows an open bound and its magnitude reaches
        // 1e25. So a maximum of 28 nines becomes bigint's maximum silently, while "1e20" becomes
        // it with a warning, as does any cut increment or last number.
        if (number->Cut && !(MayBeOpenBound && std::fabs(number->Magnitude) >= OracleOpenBound)) {
            Warn(Text, What, number->Value);
        }
        return number->Value;
    }

private:
    void Warn(const QString& Text, const char* What, qint64 Used) const
    {
        TSchema* schema = dynamic_cast<TSchema*>(FOwner);
        // When the new owner is no schema, the schema is taken from the target's function map list
        // if it has one.
        if (!schema && FTarget.FunctionMapList()) {
            schema = FTarget.FunctionMapList()->OwnerSchema;
        }
        const QString text = FormatInvariant(QStringLiteral("Sequence %s: %s %s does not fit bigint; %s is used"),
                                             FTarget.DisplayName(), QString::fromLatin1(What), Text.trimmed(),
                                             QString::number(Used));
        AddConversionWarning(schema, text);
    }

    const TBaseObject& FTarget;
    TPersistent* FOwner;
};

} // namespace

TSequence::TSequence()
{
    SetObjectType(otSequence);
    SetItemClass<TSQLPermission>(*Permissions());
}

QString TSequence::ScriptClass() const
{
    return QStringLiteral("TSQLSvrSequenceScript");
}

QString TSequence::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                            TDataMapList* FuncMapList)
{
    // Calls TBasicObject's version directly, so any override between it and this class is passed
    // over.
    return TBasicObject::TransStr(Value, PropName, ObjClass, FuncMapList);
}

int TSequence::TransInt(int Value, const QString&, const TPersistent*, TDataMapList*)
{
    return Value;
}

void TSequence::SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject)
{
    const auto* source = dynamic_cast<const TBaseSequence*>(OriginalObject);
    // Only a TBaseSequence whose class name contains "ora" is read; anything else leaves this
    // sequence as it is.
    if (!source || !ClassNameContains(OriginalObject, QLatin1StringView("ora"))) {
        return;
    }
    const TSequenceReader reader(*this, TableViewObject);
    Increment = reader.Read(source->IncValue, "increment", 0, false);
    Minimum = reader.Read(source->MinValue, "minimum", BigintMin, true);
    Maximum = reader.Read(source->MaxValue, "maximum", BigintMax, true);
    isCycling = source->Cycle;
    SysType = QStringLiteral("bigint");
    UserType = SysType;
    Size = QStringLiteral("19, 0");
    // The Oracle last number becomes both the start and the current value, defaulting to 1.
    StartValue = reader.Read(source->LastNumber, "last number", 1, false);
    CurrentValue = StartValue;
    // A zero increment, from a zero or non-numeric text, is raised to 1 only when the minimum is
    // also 0.
    if (Increment == 0 && Minimum == 0) {
        Increment = 1;
    }
}

void RegisterSQLServerSequenceClasses()
{
    RegisterClass<TSequence>();
}
