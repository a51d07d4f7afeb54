/*
 * Decides how an identifier is written in an Oracle script. QuoteOracleName passes empty and
 * already quoted names through, and otherwise quotes only when NeedsQuotes finds a reason. The
 * alerting overload then checks the text Oracle would store once the quotes are taken off.
 */
#include "model/oracle/ora_name_quoting.h"

#include "model/alert_list.h"
#include "model/oracle/ora_reserved_words.h"
#include "core/name_quoting.h"

namespace {

bool HasLowerCaseLetter(QStringView Name)
{
    for (const QChar c : Name) {
        if (c >= u'a' && c <= u'z') {
            return true;
        }
    }
    return false;
}

bool StartsWithCapital(QStringView Name)
{
    // Reads the first character, so Name must not be empty; QuoteOracleName returns before
    // reaching here on an empty name.
    return Name.front() >= u'A' && Name.front() <= u'Z';
}

// A bare identifier may not hold "." either: Oracle would read it as owner
// and object.
bool NeedsQuotes(QStringView Name)
{
    // Example: EMP_1 stays bare, while emp, 1ABC and A.B each need quotes.
    return HasLowerCaseLetter(Name) || IsOracleReservedWord(Name) || !StartsWithCapital(Name)
        || HasNonNameChars(Name) || Name.contains(u'.');
}

// The name that a quoted identifier stands for: the inner text with every
// doubled quote made single.
QString UnquotedOracleName(QStringView Quoted)
{
    // Example: "a""b" gives a"b.
    return Quoted.mid(1, Quoted.size() - 2).toString().replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

} // namespace

bool IsQuotedOracleName(QStringView Name)
{
    // The minimum of three characters rules out "", so an empty quoted name does not count as
    // quoted.
    if (Name.size() < 3 || Name.front() != u'"' || Name.back() != u'"') {
        return false;
    }
    const QStringView inner = Name.mid(1, Name.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] != u'"') {
            continue;
        }
        // Each inner quote must be followed by a second one, which the ++i then skips. Example:
        // "a"b" fails.
        if (i + 1 == inner.size() || inner[i + 1] != u'"') {
            return false;
        }
        ++i;
    }
    return true;
}

bool OracleCanHoldName(QStringView Name)
{
    return !Name.contains(u'"') && !Name.contains(QChar(u'\0'));
}

QString QuoteOracleName(QStringView Name)
{
    if (Name.isEmpty() || IsQuotedOracleName(Name)) {
        return Name.toString();
    }
    return NeedsQuotes(Name) ? QuoteWith(Name, u'"') : Name.toString();
}

QString QuoteOracleName(QStringView Name, TAlertList* Alerts)
{
    const QString result = QuoteOracleName(Name);
    // Only the stored text is checked, so enclosing quotes never raise the alert, while a quote
    // inside the name does.
    const QString held = IsQuotedOracleName(result) ? UnquotedOracleName(result) : result;
    if (Alerts && !OracleCanHoldName(held)) {
        Alerts->AddAlert(esWarning, QStringLiteral("Invalid Oracle name"),
                         QStringLiteral("Oracle cannot hold the name %1: an identifier may not contain a double "
                                        "quote or a NUL character.")
                             .arg(result));
    }
    return result;
}
