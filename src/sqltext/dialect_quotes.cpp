#include "sqltext/dialect_quotes.h"

#include "core/name_quoting.h"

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

QString UnquoteWith(QStringView Name, QChar Open)
{
    const QChar close = ClosingQuote(Open);
    if (Name.size() < 2 || Name.front() != Open || Name.back() != close) {
        return Name.toString();
    }
    return Name.mid(1, Name.size() - 2).toString().replace(QString(2, close), QString(close));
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
    if (Src == ctSqlSvr && Tgt == ctMySQL && result.front() == QLatin1Char('"') && result.back() == QLatin1Char('"')) {
        // A SQL Server name in double quotes is a name, not a MySQL string.
        return QuoteWith(UnquoteWith(result, QLatin1Char('"')), target.Open);
    }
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
