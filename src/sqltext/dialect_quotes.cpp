#include "sqltext/dialect_quotes.h"

#include "model/util/name_quoting.h"

TQuotePair DialectQuotes(TCvtType Dialect)
{
    switch (Dialect) {
    case ctSqlSvr: return {QLatin1Char('['), QLatin1Char(']')};
    case ctMySQL: return {QLatin1Char('`'), QLatin1Char('`')};
    case ctOracle: break;
    }
    return {QLatin1Char('"'), QLatin1Char('"')};
}

TLangType LangOf(TCvtType Dialect)
{
    switch (Dialect) {
    case ctSqlSvr: return TLangType::ltSQLSvr;
    case ctMySQL: return TLangType::ltMYSQL;
    case ctOracle: break;
    }
    return TLangType::ltOracle;
}

QString StripDialectQuotes(const QString& Name, TCvtType Dialect)
{
    const TQuotePair quotes = DialectQuotes(Dialect);
    return StripEnclosingChars(Name, quotes.Open, quotes.Close);
}

namespace {

// The quotes a name converted from Src into Tgt is written with.
TQuotePair TargetQuotes(TCvtType Src, TCvtType Tgt)
{
    const TQuotePair doubleQuotes{QLatin1Char('"'), QLatin1Char('"')};
    switch (Src) {
    case ctSqlSvr: return Tgt == ctMySQL ? DialectQuotes(ctMySQL) : doubleQuotes;
    case ctMySQL: return Tgt == ctSqlSvr ? DialectQuotes(ctSqlSvr) : doubleQuotes;
    case ctOracle: break;
    }
    return Tgt == ctMySQL ? DialectQuotes(ctMySQL) : DialectQuotes(ctSqlSvr);
}

} // namespace

QString RequoteName(const QString& Name, TCvtType Src, TCvtType Tgt)
{
    QString result = Name;
    if (result.size() <= 2) {
        return result;
    }
    const TQuotePair source = DialectQuotes(Src);
    const TQuotePair target = TargetQuotes(Src, Tgt);
    if (result.front() == source.Open && result.back() == source.Close) {
        // Requoted whole, so that a target quote inside the name is doubled
        // and cannot end the name early.
        QString inner = result.mid(1, result.size() - 2);
        inner.replace(QString(2, source.Close), QString(source.Close));
        return QuoteWith(inner, target.Open);
    }
    if (result.front() == source.Open) {
        result.front() = target.Open;
    }
    if (result.back() == source.Close) {
        result.back() = target.Close;
    }
    return result;
}
