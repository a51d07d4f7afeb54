#pragma once

#include "sqltext/cvt_type.h"
#include "sqltext/lang_type.h"

#include <QChar>
#include <QString>

// The identifier quotes of a dialect: "[" "]" for SQL Server, back quotes for
// MySQL, double quotes for Oracle.
struct TQuotePair {
    QChar Open;
    QChar Close;
};

TQuotePair DialectQuotes(TCvtType Dialect);
// The tokenizer language of a dialect.
TLangType LangOf(TCvtType Dialect);
// For a name longer than two characters: drops a leading opening quote and
// a trailing closing quote of the dialect.
QString StripDialectQuotes(const QString& Name, TCvtType Dialect);
// The reverse of QuoteWith: a Name enclosed in Open and its closing
// delimiter loses them and every doubled closing delimiter inside becomes
// one; any other Name is returned as it stands.
QString UnquoteWith(QStringView Name, QChar Open);
// The quotes of a name written in Src, exchanged for those Tgt reads.
QString RequoteName(const QString& Name, TCvtType Src, TCvtType Tgt);
