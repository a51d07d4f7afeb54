#include "sqltext/func_params.h"

#include "core/text_routines.h"
#include "sqltext/data_map_list.h"
#include "sqltext/dialect_quotes.h"

namespace {

QString TrimSpaces(const QString& Text)
{
    qsizetype start = 0;
    qsizetype end = Text.size();
    while (start < end && Text[start] == QLatin1Char(' ')) {
        ++start;
    }
    while (end > start && Text[end - 1] == QLatin1Char(' ')) {
        --end;
    }
    return Text.mid(start, end - start);
}

bool IsOpeningQuote(QChar C)
{
    return C == QLatin1Char('"') || C == QLatin1Char('\'') || C == QLatin1Char('`');
}

bool IsClosingQuote(QChar C)
{
    return IsOpeningQuote(C) || C == QLatin1Char(']');
}

bool IsOutput(const QString& Style)
{
    const QString style = Style.trimmed();
    return SameText(style, QLatin1StringView("out")) || SameText(style, QLatin1StringView("output"))
        || SameText(style, QLatin1StringView("inout"));
}

} // namespace

void TFuncParamItem::SetValue(const QString& Text)
{
    FValue = Text;
    Ignore = true;
    QString text = TrimSpaces(Text);
    if (text.isEmpty()) {
        return;
    }
    StartCRLF = text.startsWith(QLatin1Char('\n')) || text.startsWith(QLatin1Char('\r'));
    text = text.trimmed();
    Ignore = false;
    if (!text.contains(QLatin1Char(' '))) {
        FType.clear();
        PDefault.clear();
        const qsizetype at = text.indexOf(QLatin1Char('@'));
        HasAt = at >= 0;
        PName = HasAt ? text.mid(at + 1) : text;
        return;
    }
    ReadWords(text);
}

void TFuncParamItem::ReadWords(const QString& Text)
{
    QString word;
    int depth = 0;
    bool typeRead = false;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == QLatin1Char(' ') && depth == 0) {
            if (!word.isEmpty()) {
                PlaceWord(word, typeRead);
                word.clear();
                if (typeRead) {
                    PlaceRest(Text.mid(i));
                    return;
                }
            }
        } else if (c == QLatin1Char('[') || (depth == 0 && IsOpeningQuote(c))) {
            ++depth;
            word += c;
        } else if (depth > 0 && IsClosingQuote(c)) {
            // Kept, so that a qualified type ([dbo].[Flag]) stays whole.
            --depth;
            word += c;
        } else if (c == QLatin1Char(' ')) {
            // blanks inside a quoted name are dropped
        } else if (c == QLatin1Char('@')) {
            HasAt = HasAt || i == 0;
        } else {
            word += c;
        }
    }
    PlaceRest(word);
}

void TFuncParamItem::PlaceWord(const QString& Word, bool& TypeRead)
{
    if (FOwner.CvtFrom == ctMySQL && PName.isEmpty()
        && (SameText(Word, QLatin1StringView("in")) || SameText(Word, QLatin1StringView("out"))
            || SameText(Word, QLatin1StringView("inout")))) {
        PStyle = Word;
    } else if (PName.isEmpty()) {
        PName = StripDialectQuotes(Word, FOwner.CvtFrom);
    } else if (FOwner.CvtFrom == ctOracle && FType.isEmpty()
               && (SameText(Word, QLatin1StringView("in")) || SameText(Word, QLatin1StringView("out"))
                   || SameText(Word, QLatin1StringView("nocopy")))) {
        // Oracle writes the mode after the name: IN, OUT, IN OUT, with
        // NOCOPY as a hint that changes nothing of the meaning.
        if (SameText(Word, QLatin1StringView("out"))) {
            PStyle = PStyle.isEmpty() ? QStringLiteral("out") : QStringLiteral("inout");
        } else if (SameText(Word, QLatin1StringView("in"))) {
            PStyle = QStringLiteral("in");
        }
    } else {
        FType = Word;
        TypeRead = true;
    }
}

void TFuncParamItem::PlaceRest(const QString& Rest)
{
    if (PName.isEmpty()) {
        PName = Rest;
        return;
    }
    if (FType.isEmpty()) {
        FType = Rest;
        return;
    }
    QString rest = Rest;
    if (FOwner.CvtFrom == ctSqlSvr) {
        rest.remove(QLatin1String("varying"), Qt::CaseInsensitive);
        if (rest.contains(QLatin1String("out"), Qt::CaseInsensitive)) {
            PStyle += QLatin1String(" OUT");
            while (PStyle.endsWith(QLatin1Char(' '))) {
                PStyle.chop(1);
            }
            rest.remove(QLatin1String("output"), Qt::CaseInsensitive);
            rest.remove(QLatin1String("out"), Qt::CaseInsensitive);
        }
    }
    PDefault = rest;
}

namespace {

// A type without its owner qualifier ([dbo].[Flag] gives [Flag]): the
// other dialects know no owners of types.
QString WithoutQualifier(const QString& Type)
{
    int depth = 0;
    qsizetype lastDot = -1;
    for (qsizetype i = 0; i < Type.size(); ++i) {
        const QChar c = Type[i];
        if (c == QLatin1Char('[') || (depth == 0 && (c == QLatin1Char('"') || c == QLatin1Char('`')))) {
            ++depth;
        } else if (depth > 0 && (c == QLatin1Char(']') || c == QLatin1Char('"') || c == QLatin1Char('`'))) {
            --depth;
        } else if (depth == 0 && c == QLatin1Char('(')) {
            break;
        } else if (depth == 0 && c == QLatin1Char('.')) {
            lastDot = i;
        }
    }
    return Type.mid(lastDot + 1);
}

// A type name without its quotes, its size kept: [nvarchar](max) gives
// nvarchar(max).
QString BareType(const QString& Type)
{
    if (Type.isEmpty() || (!IsOpeningQuote(Type.front()) && Type.front() != QLatin1Char('['))) {
        return Type;
    }
    const QChar open = Type.front();
    const QChar close = open == QLatin1Char('[') ? QLatin1Char(']') : open;
    const qsizetype end = Type.indexOf(close, 1);
    if (end < 0) {
        return Type.mid(1);
    }
    return Type.mid(1, end - 1) + Type.mid(end + 1);
}

} // namespace

bool TFuncParamItem::TypeKnown() const
{
    TDataItemMap* row = nullptr;
    return FOwner.DataMapList && FOwner.DataMapList->MapSrc(BareType(WithoutQualifier(FType)), row);
}

QString TFuncParamItem::PType() const
{
    const QString type = WithoutQualifier(FType);
    TDataItemMap* row = nullptr;
    if (!FOwner.DataMapList || !FOwner.DataMapList->MapSrc(BareType(type), row)) {
        return type == FType ? FType : RequoteName(type, FOwner.CvtFrom, FOwner.CvtTo);
    }
    row->CheckSx();
    return row->MappedType();
}

TFuncParamItem& TFuncParams::Add()
{
    FItems.push_back(std::make_unique<TFuncParamItem>(*this));
    return *FItems.back();
}

QString TFuncParams::ExportAsSQLSvr(bool AsProc) const
{
    return BuildParamText(AsProc ? TParamForm::SqlServerProcedure : TParamForm::SqlServerFunction);
}

QString TFuncParams::ExportAsMySQL() const
{
    return BuildParamText(TParamForm::MySql);
}

QString TFuncParams::ExportAsOracle() const
{
    return BuildParamText(TParamForm::Oracle);
}

QString TFuncParams::BuildParamText(TParamForm Form) const
{
    const bool sqlServer = Form == TParamForm::SqlServerFunction || Form == TParamForm::SqlServerProcedure;
    QString text = Form == TParamForm::SqlServerProcedure ? QStringLiteral(" ") : QStringLiteral("(");
    bool first = true;
    for (const auto& item : FItems) {
        if (item->PName.trimmed().isEmpty() || item->Ignore) {
            continue;
        }
        // The separator follows the parameters written, so a skipped first
        // one leaves no leading comma.
        if (!first) {
            text += QLatin1Char(',');
        }
        first = false;
        if (item->StartCRLF) {
            text += QStringLiteral("\r\n");
        }
        if (Form == TParamForm::MySql && IsOutput(item->PStyle)) {
            text += SameText(item->PStyle.trimmed(), QLatin1StringView("inout")) ? QStringLiteral("INOUT ")
                                                                                 : QStringLiteral("OUT ");
        }
        // A SQL Server name loses its "@", which the other dialects do not
        // allow, and gets a prefix in its place; other names stay.
        text += (sqlServer ? QStringLiteral("@") : (CvtFrom == ctSqlSvr ? QStringLiteral("at_") : QString())) + item->PName;
        QString type = item->PType();
        while (!type.isEmpty() && type.back().isSpace()) {
            type.chop(1);
        }
        if (Form == TParamForm::Oracle && IsOutput(item->PStyle)) {
            text += SameText(item->PStyle.trimmed(), QLatin1StringView("inout")) ? QStringLiteral(" IN OUT")
                                                                                 : QStringLiteral(" OUT");
        }
        text += QLatin1Char(' ') + type;
        // MySQL parameters have no default value (the converter reports it).
        if (!item->PDefault.isEmpty() && Form != TParamForm::MySql) {
            text += QLatin1Char(' ') + item->PDefault.trimmed();
        }
        if (sqlServer && IsOutput(item->PStyle)) {
            text += QStringLiteral(" OUT");
        }
    }
    if (Form == TParamForm::Oracle && first) {
        // No parameter written: Oracle has no empty brackets.
        return {};
    }
    if (Form != TParamForm::SqlServerProcedure) {
        text += QLatin1Char(')');
    }
    return text;
}
