/*
 * Normalises SQL definitions token by token so that two texts compare as plain strings, and
 * compares them. Convert opens a TRun, which gives the converter a stream and a tokenizer for that
 * call, and passes each token to ConvertToken. ConvertToken either appends the token normalised or
 * hands over to ReadObjectName, ReadWithValues or ReadSetStatement, which pull further tokens
 * themselves through ProcessToken. The progress of one pass lives in a TConvertState, while the
 * cut-out WITH clause and object name stay in WithValues and FoundObjectName. CompareConvert and
 * CompareFunctionHeader compare the Convert output of both texts.
 */
#include "sqltext/def_convert.h"

#include "core/text_routines.h"
#include "core/class_registry.h"
#include "core/string_list.h"
#include "sqltext/sql_tokenizer.h"
#include "sqltext/string_stream.h"

using namespace SqlToken;

namespace {

// Words that end a definition's header. The test is a substring test of the
// word followed by a comma, so short words such as "s" or "in" match too;
// normalising both sides the same way is all that matters.
const QString BodyStartWords = QStringLiteral("AFTER, AS, BEGIN, FOR, INSTEAD, RETURN, ");

// Object kind words that may be followed by a further kind word, each in
// double quotes and followed by a blank.
const QString KindWords = QStringLiteral(
    "\"application\" \"asymmetric\" \"audit specification\" \"column\" \"broker\" \"cryptographic\" "
    "\"database audit\" \"database encryption\" \"event\" \"fulltext\" \"master\" \"message\" \"partition\" "
    "\"remote\" \"remote service\" \"search\" \"search property\" \"resource\" \"server\" \"server audit\" "
    "\"spatial\" \"symmetric\" \"workload\" \"xml\" \"xml schema\" ");

bool StartsBody(const QString& Word)
{
    return BodyStartWords.contains(Word + u',', Qt::CaseInsensitive);
}

bool IsLineEnd(const QString& Text)
{
    return Text == u"\r" || Text == u"\n";
}

// The items of a WITH clause, trimmed, sorted ignoring case, duplicates
// dropped. Trimmed before sorting: the blank after a comma would otherwise
// decide the order, and reordered items would not compare equal.
QStringList WithItems(const QString& Values)
{
    TStringList parts;
    // Strict: only the delimiter splits, so "EXECUTE AS OWNER" stays one item.
    parts.SetStrictDelimiter(true);
    parts.SetDelimitedText(Values);
    TStringList items;
    items.SetSorted(true);
    for (int i = 0; i < parts.Count(); ++i) {
        items.Add(parts[i].trimmed());
    }
    return items.ToStringList();
}

int FindHeaderWord(const QString& Text, QLatin1StringView Word)
{
    // Case-sensitive and unanchored: -1 when absent, and a hit may lie inside a longer word, so
    // the callers rely on lower-cased Convert output.
    return int(Text.indexOf(Word));
}

} // namespace

// Progress of one Convert: BodyStarted stops WITH from being cut out once a body word appeared;
// InTop and TopDepth follow the TOP bracket being dropped; TopDone stops any further TOP from
// being tracked.
struct TDefConvert::TConvertState {
    bool CreateSeen = false;
    bool BodyStarted = false;
    bool InTop = false;
    bool TopDone = true;
    int TopDepth = 0;
};

TDefConvert::TRun::TRun(TDefConvert& Owner, const QString& Def, bool UseLang) : FOwner(Owner)
{
    FOwner.FEOF = false;
    FOwner.CurValue.clear();
    FOwner.FProcStream = std::make_unique<TStringStream>(Def);
    FOwner.Lex = std::make_unique<TSQLTokenizer>();
    // Only with UseLang does Lang pick the dialect, codes other than MySQL and Oracle meaning SQL
    // Server; otherwise SetLanguage is never called.
    if (UseLang) {
        switch (FOwner.Lang) {
        case LangMySQL: FOwner.Lex->SetLanguage(TLangType::ltMYSQL); break;
        case LangOracle: FOwner.Lex->SetLanguage(TLangType::ltOracle); break;
        default: FOwner.Lex->SetLanguage(TLangType::ltSQLSvr); break;
        }
    }
    FOwner.Lex->Initialize(FOwner.FProcStream.get(), TTokenizerState::tsNormal);
}

TDefConvert::TRun::~TRun()
{
    // The tokenizer goes before the stream it reads; afterwards Lex is null, which AppendText
    // tests.
    FOwner.Lex.reset();
    FOwner.FProcStream.reset();
}

TDefConvert::TDefConvert() = default;

TDefConvert::~TDefConvert() = default;

char16_t TDefConvert::ProcessToken(QString& Value)
{
    // The tokenizer joins a token that a window refill would cut, so one
    // call always yields the whole token.
    FToken = Lex->NextToken();
    Value = Lex->TokenString();
    return FToken;
}

bool TDefConvert::AnyNormaliseFlag() const
{
    // IgnoreCase is not listed: with only it set, Convert lower-cases the text without tokenizing.
    return IgnoreTabs || IgnoreWITHOrder || IgnoreCRLF || IgnoreSetStatements || IgnoreWhiteSpace || IgnoreWITH ||
           IgnoreSquareBrackets || IgnoreDoubleQuotes || IgnoreTopBracket || IgnoreComments;
}

QString TDefConvert::Normalised(const QString& Text) const
{
    QString result = Text;
    if (IgnoreWhiteSpace) {
        result.remove(u' ');
    }
    if (IgnoreCRLF) {
        result.remove(u'\r');
        result.remove(u'\n');
    }
    if (IgnoreTabs) {
        result.remove(u'\t');
    }
    return IgnoreCase ? result.toLower() : result;
}

void TDefConvert::AppendText(QString& Result, const QString& Text) const
{
    // The rest of a block comment left open at the end of the text.
    if (IgnoreComments && Lex && Lex->State() == TTokenizerState::tsComment) {
        return;
    }
    Result += Normalised(Text);
}

void TDefConvert::AppendComment(QString& Result, const QString& Text) const
{
    Result += Normalised(Text);
}

QString TDefConvert::Convert(const QString& Def)
{
    WithValues.clear();
    FoundObjectName.clear();
    if (!AnyNormaliseFlag() || Def.isEmpty()) {
        return IgnoreCase ? Def.toLower() : Def;
    }
    const TRun run(*this, Def, false);
    TConvertState state;
    // With TopDone already true the "top" test in ConvertToken never fires, so TOP is followed
    // only under IgnoreTopBracket.
    state.TopDone = !IgnoreTopBracket;
    QString result;
    for (;;) {
        const char16_t kind = ProcessToken(CurValue);
        if (kind == tkEnd) {
            FEOF = true;
            break;
        }
        ConvertToken(kind, state, result);
    }
    return result;
}

void TDefConvert::ConvertToken(char16_t Kind, TConvertState& State, QString& Result)
{
    switch (Kind) {
    case tkString: {
        // Strings get the same removals as Normalised, so blanks and case inside literals are
        // ignored too; any string sets TopDone, so no later TOP is tracked.
        QString text = CurValue;
        if (IgnoreCase) {
            text = text.toLower();
        }
        if (IgnoreCRLF) {
            text.remove(u'\r');
            text.remove(u'\n');
        }
        if (IgnoreTabs) {
            text.remove(u'\t');
        }
        if (IgnoreWhiteSpace) {
            text.remove(u' ');
        }
        Result += text;
        State.TopDone = true;
        return;
    }
    case tkWhiteSpace:
        AppendText(Result, CurValue);
        return;
    case tkLineComment:
    case tkBlockComment:
        if (!IgnoreComments) {
            AppendComment(Result, CurValue);
        }
        return;
    case tkQuotedIdentifier: {
        QString text = CurValue;
        // Brackets go under IgnoreSquareBrackets, so "[dbo]" and "dbo" compare equal; any quoted
        // identifier also sets TopDone.
        if (IgnoreSquareBrackets) {
            text.remove(u'[');
            text.remove(u']');
        }
        Result += IgnoreCase ? text.toLower() : text;
        State.TopDone = true;
        return;
    }
    case u'(':
        // E.g. "top (10) x": "top" sets InTop, "(" raises TopDepth to 1 and is dropped, ")"
        // returns it to 0, ends InTop and sets TopDone, giving "top 10 x"; later TOPs keep their
        // brackets.
        if (State.InTop && IgnoreTopBracket) {
            ++State.TopDepth;
            return;
        }
        break;
    case u')':
        if (State.InTop && IgnoreTopBracket) {
            if (--State.TopDepth <= 0) {
                State.InTop = false;
                State.TopDone = true;
            }
            return;
        }
        break;
    default:
        break;
    }

    // Only the first CREATE: unless StrictDefinitionCompare, the kind words after it stay while
    // the object name goes into FoundObjectName, so copies under other names compare equal.
    if (!State.CreateSeen && SameText(CurValue, u"create")) {
        AppendText(Result, CurValue);
        State.CreateSeen = true;
        if (!StrictDefinitionCompare) {
            ReadObjectName(Result);
        }
        return;
    }
    // The clause goes into WithValues and CurValue becomes the token that ended it, with any held
    // line ends before it, so the WITH word never reaches Result and the checks below see that
    // token.
    if (!State.BodyStarted && SameText(CurValue, u"with") && (IgnoreWITH || IgnoreWITHOrder)) {
        ReadWithValues();
    }
    if (!State.BodyStarted && StartsBody(CurValue)) {
        State.BodyStarted = true;
    }
    // Any SET, in header or body: ANSI_NULLS or QUOTED_IDENTIFIER followed by ON or OFF vanishes;
    // otherwise the SET text up to its next word is written back.
    if (SameText(CurValue, u"set")) {
        const QString statement = ReadSetStatement();
        if (!statement.isEmpty()) {
            AppendComment(Result, statement);
        }
        return;
    }
    if (SameText(CurValue, u"top") && !State.TopDone) {
        State.InTop = true;
    }
    AppendText(Result, CurValue);
}

void TDefConvert::ReadObjectName(QString& Result)
{
    QString kind;
    bool leading = true;
    QString value;
    for (;;) {
        // Tokens read here bypass ConvertToken: blanks around the kind words and comments are
        // dropped, and the blank that ends the name is consumed unwritten.
        const char16_t token = ProcessToken(value);
        if (token == tkEnd) {
            return;
        }
        if (token == tkWhiteSpace) {
            if (leading) {
                continue;
            }
            return;
        }
        if (token == tkLineComment || token == tkBlockComment) {
            continue;
        }
        const QString quotedKind = u'"' + kind.toLower() + u'"';
        const bool kindWord = kind.isEmpty() || (SameText(kind, u"server audit")
                                                     ? SameText(value, u"specification")
                                                     : KindWords.contains(quotedKind));
        // E.g. "SERVER AUDIT SPECIFICATION s": each word before "s" is a kind word and is written,
        // making "SERVERAUDITSPECIFICATION", and "s" goes to FoundObjectName.
        if (kindWord) {
            kind = (kind + u' ' + value).trimmed();
            AppendText(Result, value);
        } else {
            leading = false;
            FoundObjectName += value;
        }
    }
}

QString TDefConvert::ReadSetStatement()
{
    QString pending = CurValue;
    bool option = false;
    QString value;
    for (;;) {
        // E.g. "SET ANSI_NULLS ON" returns empty, while "SET NOCOUNT ON" returns "SET NOCOUNT" and
        // ON goes on through ConvertToken; at the end of the text everything read is dropped.
        switch (ProcessToken(value)) {
        case tkEnd:
            return {};
        case tkIdentifier:
            if (!option && (SameText(value, u"ansi_nulls") || SameText(value, u"quoted_identifier"))) {
                option = true;
                break;
            }
            if (option && (SameText(value, u"on") || SameText(value, u"off"))) {
                return {};
            }
            return pending + value;
        case tkWhiteSpace:
            pending += value;
            break;
        case tkLineComment:
        case tkBlockComment:
            if (!IgnoreComments) {
                pending += value;
            }
            break;
        default:
            return pending + value;
        }
    }
}

void TDefConvert::ReadWithValues()
{
    QString values;
    QString held;
    bool inExecute = false;
    QString value;
    for (;;) {
        const char16_t token = ProcessToken(value);
        if (token == tkEnd || token == tkString) {
            break;
        }
        if (token == tkWhiteSpace) {
            // Line ends are held; a later word inside the clause discards them, so only line ends
            // just before the ending word survive, moved into CurValue.
            if (!IgnoreCRLF && IsLineEnd(value)) {
                held += value;
            } else {
                values += value;
            }
            continue;
        }
        // After EXECUTE the next AS belongs to EXECUTE AS and does not end the clause; e.g. "WITH
        // EXECUTE AS OWNER AS" ends at the second AS.
        if (SameText(value, u"execute")) {
            inExecute = true;
        }
        if (!inExecute && StartsBody(value)) {
            break;
        }
        held.clear();
        if (inExecute && SameText(value, u"as")) {
            inExecute = false;
        }
        const bool comment = token == tkLineComment || token == tkBlockComment;
        if (!comment || !IgnoreComments) {
            values += value;
        }
    }
    // Line ends just before the word that ended the clause move with it.
    CurValue = held + value;
    WithValues = IgnoreCase ? values.toLower() : values;
}

bool TDefConvert::CompareConvert(const QString& DefSource, const QString& DefTarget)
{
    // Identical texts count as unchanged at once, except with HasOwnerMapping set, when they are
    // still converted.
    if (!HasOwnerMapping && DefSource == DefTarget) {
        return false;
    }
    const QString source = Convert(DefSource);
    const QString sourceWith = WithValues;
    const QString target = Convert(DefTarget);
    const QString targetWith = WithValues;
    if (source != target) {
        return true;
    }
    // Only IgnoreWITHOrder alone leaves a cut-out clause to compare: under IgnoreWITH it is
    // ignored, and without either flag it stayed in the text.
    if (IgnoreWITH || !IgnoreWITHOrder) {
        return false;
    }
    // E.g. " ENCRYPTION, SCHEMABINDING " and " SCHEMABINDING,ENCRYPTION " give the same sorted
    // items, so only the order differed and the result is false.
    const QStringList sourceItems = WithItems(sourceWith);
    const QStringList targetItems = WithItems(targetWith);
    if (sourceItems.size() != targetItems.size()) {
        return true;
    }
    for (qsizetype i = 0; i < sourceItems.size(); ++i) {
        if (sourceItems[i] != targetItems[i]) {
            return true;
        }
    }
    return false;
}

bool TDefConvert::CompareFunctionHeader(const QString& DefSource, const QString& DefTarget)
{
    const QString source = Convert(DefSource);
    const QString target = Convert(DefTarget);
    if (source == target) {
        return false;
    }
    const int sourceTable = FindHeaderWord(source, QLatin1StringView("returnstable"));
    const int targetTable = FindHeaderWord(target, QLatin1StringView("returnstable"));
    // When either has RETURNS TABLE only its position is compared; texts that differ elsewhere
    // count as the same header when both positions match.
    if (sourceTable >= 0 || targetTable >= 0) {
        return sourceTable != targetTable;
    }
    const int sourceReturns = FindHeaderWord(source, QLatin1StringView("returns"));
    const int targetReturns = FindHeaderWord(target, QLatin1StringView("returns"));
    if ((sourceReturns < 0) != (targetReturns < 0)) {
        return true;
    }
    const int sourceBegin = FindHeaderWord(source, QLatin1StringView("begin"));
    const int targetBegin = FindHeaderWord(target, QLatin1StringView("begin"));
    // Both need BEGIN with RETURNS before it; then the slices from RETURNS to BEGIN are compared,
    // e.g. "returnsintas" against "returnsbigintas" differ.
    if (sourceBegin < 0 || targetBegin < 0 || sourceReturns < 0 || sourceReturns > sourceBegin ||
        targetReturns > targetBegin) {
        return true;
    }
    return source.mid(sourceReturns, sourceBegin - sourceReturns) !=
           target.mid(targetReturns, targetBegin - targetReturns);
}

void RegisterDefConvertClasses()
{
    RegisterClass<TDefConvert>();
}
