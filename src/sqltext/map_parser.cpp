/*
 * Rewrites SQL text from one dialect into another, token by token. A TRun object sets up the
 * tokenizer over one script and releases it, with the per-run lists, when it goes out of scope.
 * ProcessToken keeps FToken and CurValue on the last token read, and the mapping methods share
 * that state. MapFunctionCall looks a word up in MasterFuncMap, and ReadCallArguments reads the
 * call's arguments, mapping each token through MapArgumentToken, which calls MapFunctionCall again
 * for nested names. The call is then written either by its entry's conversion procedure or by
 * WriteArguments; the Load methods fill MasterFuncMap for one source and target pair.
 */
#include "sqltext/map_parser.h"

#include "core/name_quoting.h"
#include "sqltext/data_map_list.h"
#include "sqltext/dialect_quotes.h"
#include "sqltext/func_lists.h"
#include "sqltext/map_name.h"
#include "sqltext/sql_tokenizer.h"
#include "sqltext/string_stream.h"

#include <algorithm>
#include <exception>
#include <new>

using namespace SqlToken;

namespace {

// Whitespace and both kinds of comment count as blanks: ReadBlanks skips them, and argument texts
// copy them unchanged.
bool IsBlank(char16_t Kind)
{
    return Kind == tkWhiteSpace || Kind == tkLineComment || Kind == tkBlockComment;
}

// Tokens an argument text takes over as they are.
bool IsCopiedArgumentToken(char16_t Kind)
{
    return IsBlank(Kind) || IsLiteralKind(Kind) || Kind == tkVariable;
}

} // namespace

TMapParser::TRun::TRun(TMapParser& Parser, const QString& Script, TCvtType Dialect, bool QuotedIdentifier)
    : FParser(Parser)
{
    // The parser's per-run state is reset first; the stream exists before the tokenizer is
    // initialized on it.
    FParser.FProcessedScript.clear();
    FParser.CurValue.clear();
    FParser.FEOF = false;
    FParser.FToken = tkNone;
    FParser.PopOffAll(QStringView());
    FParser.FProcStream = std::make_unique<TStringStream>(Script);
    FParser.FLex = std::make_unique<TSQLTokenizer>();
    FParser.FLex->SetLanguage(LangOf(Dialect));
    FParser.FLex->SetQuotedIdentifier(QuotedIdentifier);
    FParser.FLex->Initialize(FParser.FProcStream.get(), TTokenizerState::tsNormal);
}

TMapParser::TRun::~TRun()
{
    // Released in reverse order of creation, the tokenizer before the stream it reads; DataMapList
    // is cleared so that no run sees the previous run's types.
    FParser.FLex.reset();
    FParser.FProcStream.reset();
    FParser.DataMapList.reset();
    // The caller's lists are not owned and may be gone before the next run.
    FParser.CvtMapList = nullptr;
    FParser.CvtOwnerList = nullptr;
}

TMapParser::TMapParser() = default;

TMapParser::~TMapParser() = default;

char16_t TMapParser::ProcessToken()
{
    // The tokenizer joins a token that a window refill would cut, so one
    // call always yields the whole token.
    FToken = FLex->NextToken();
    // Every reader takes tokens through here, so FToken and CurValue always describe the last
    // token read.
    CurValue = FLex->TokenString();
    if (FToken == tkEnd) {
        FEOF = true;
    }
    return FToken;
}

QString TMapParser::ReadBlanks(bool Append)
{
    QString blanks;
    // The token that ends the blanks has already been read and sits in FToken and CurValue;
    // callers either use it or revert the tokenizer.
    while (IsBlank(ProcessToken())) {
        blanks += CurValue;
    }
    if (Append) {
        FProcessedScript += blanks;
    }
    return blanks;
}

bool TMapParser::IsKnownOwner(const QString& Name) const
{
    return CvtOwnerList && CvtOwnerList->contains(Name, Qt::CaseInsensitive);
}

QString TMapParser::MapQualifier(const QString& Name, TCvtType SrcDialect, TCvtType TgtDialect) const
{
    if (Name.isEmpty()) {
        return {};
    }
    TQuotePair quotes = DialectQuotes(TgtDialect);
    // The name as the catalog holds it, so that a pair matches a quoted
    // qualifier and a doubled closing quote inside it counts once.
    const QString key = Name.startsWith(QLatin1Char('"')) ? UnquoteWith(Name, QLatin1Char('"'))
                                                           : UnquoteWith(Name, quotes.Open);
    // Into MySQL, the qualifier of any other source dialect is dropped; into SQL Server or Oracle,
    // the qualifier of a MySQL source is dropped.
    bool drop = false;
    switch (TgtDialect) {
    case ctSqlSvr:
        if (IsQuotedName(Name) && SrcDialect == ctSqlSvr && Name.startsWith(QLatin1Char('"'))) {
            quotes = {QLatin1Char('"'), QLatin1Char('"')};
        }
        drop = SrcDialect == ctMySQL;
        break;
    case ctMySQL:
        drop = SrcDialect != ctMySQL;
        break;
    case ctOracle:
        drop = SrcDialect == ctMySQL;
        break;
    }
    if (drop) {
        // A dropped qualifier naming a known owner becomes empty, and callers then leave out its
        // dot as well; an unknown one stays as written.
        return IsKnownOwner(key) ? QString() : Name;
    }
    // Without a pair list the name is only requoted; with one, a matching pair gives its target
    // name in the target's quotes.
    if (!CvtMapList) {
        return RequoteName(Name, SrcDialect, TgtDialect);
    }
    if (const TMapNameItem* pair = CvtMapList->FindSource(key)) {
        return QuoteWith(pair->TgtName, quotes.Open);
    }
    return Name;
}

QString TMapParser::ConvertVariableName(const QString& Name, TCvtType SrcDialect)
{
    // From SQL Server, @x is recorded and written at_x, while a lone @ or a name without @ is
    // neither recorded nor changed. From other dialects every name is recorded, and only a SQL
    // Server target adds a missing @: MySQL total becomes @total.
    if (SrcDialect == ctSqlSvr) {
        if (Name.size() > 1 && Name.startsWith(QLatin1Char('@'))) {
            CvtUserVar.append(Name);
            return QStringLiteral("at_") + Name.mid(1);
        }
        return Name;
    }
    CvtUserVar.append(Name);
    if (FCvtTo != ctSqlSvr) {
        return Name;
    }
    return Name.startsWith(QLatin1Char('@')) ? Name : QLatin1Char('@') + Name;
}

QString TMapParser::MapVariableReference(const QString& Name, TCvtType SrcDialect, bool ConvertNew)
{
    // A name whose key (quotes and one leading @ removed) is already in CvtUserVar, compared
    // ignoring case, is rewritten without being recorded again; any other name is converted only
    // when ConvertNew.
    QString key = StripDialectQuotes(Name, SrcDialect);
    if (key.startsWith(QLatin1Char('@'))) {
        key.remove(0, 1);
    }
    if (CvtUserVar.contains(key, Qt::CaseInsensitive)) {
        if (SrcDialect == ctSqlSvr) {
            return QStringLiteral("at_") + Name;
        }
        if (FCvtTo != ctSqlSvr) {
            return Name;
        }
        return Name.startsWith(QLatin1Char('@')) ? Name : QLatin1Char('@') + Name;
    }
    return ConvertNew ? ConvertVariableName(Name, SrcDialect) : Name;
}

QString TMapParser::MapFunctionCall(const QString& Word, TCvtType SrcDialect, TCvtType TgtDialect)
{
    // A copy: callers pass the current token, which reading on replaces.
    const QString Name = Word;
    if (SrcDialect == ctMySQL) {
        // Character-set introducers before a string: a Unicode one makes a
        // national string, a single-byte one a plain string.
        const QString lower = Name.toLower();
        if (lower == QLatin1String("_latin1") || lower == QLatin1String("_ascii") || lower == QLatin1String("_binary")) {
            return {};
        }
        if (lower == QLatin1String("_utf8") || lower == QLatin1String("_utf8mb3") || lower == QLatin1String("_utf8mb4")
            || lower == QLatin1String("_ucs2") || lower == QLatin1String("_utf16") || lower == QLatin1String("_utf32")) {
            return QStringLiteral("N");
        }
    }
    TFuncMap work;
    // On a match, item 0 of work carries the target name, whether the entry applies only to calls,
    // and any conversion procedure. An unknown name comes back unchanged, which MapArgumentToken
    // reads as not a function.
    if (!MasterFuncMap.BuildFuncMap(Name, LangOf(SrcDialect), work)) {
        return Name;
    }
    const QString newName = work.GetItem(0).CvtTo;
    const bool callsOnly = work.GetItem(0).HasBracket;
    // The blanks after the name are written again after its new name.
    const QString blanks = ReadBlanks(false);
    if (FToken != u'(') {
        // No call: the next token is left for the caller to read.
        FLex->RevertToStart();
        return callsOnly ? Name + blanks : newName + blanks;
    }
    if (!ReadCallArguments(work, SrcDialect, TgtDialect)) {
        // An argument list that never closes is written as far as it was read.
        QStringList values;
        for (int i = 0; i < work.Count(); ++i) {
            values.append(work.GetItem(i).Value);
        }
        return Name + blanks + QLatin1Char('(') + values.join(QLatin1Char(','));
    }
    // The procedure writes the whole call itself, and its result is taken from CurValue.
    if (const TCvtProc proc = work.GetItem(0).CvtProc) {
        proc(work.GetItem(0), work);
        return CurValue;
    }
    const QString arguments = WriteArguments(work);
    // An empty argument text also drops the parentheses: f() whose entry renames it g is written
    // as g.
    return arguments.isEmpty() ? newName + blanks : newName + blanks + QLatin1Char('(') + arguments + QLatin1Char(')');
}

bool TMapParser::ReadCallArguments(TFuncMap& WorkMap, TCvtType SrcDialect, TCvtType TgtDialect)
{
    // depth counts open parentheses, so only a comma or closing parenthesis at depth 1 ends an
    // argument. flush stores the argument at the next position, adding an item when the map has
    // fewer. Worked: x, g(y, z)) with g unknown gives x and " g(y, z)".
    int depth = 1;
    int index = 0;
    QString argument;
    QString lastWord;
    const auto flush = [&] {
        if (index >= WorkMap.Count()) {
            WorkMap.Add().OutputToPos = index;
        }
        WorkMap.GetItem(index).Value = argument;
        argument.clear();
        ++index;
    };
    for (;;) {
        const char16_t kind = ProcessToken();
        if (kind == tkEnd || kind == u';') {
            // The list never closed: the tokenizer is reverted so the caller sees this token, and
            // a partly read argument is still kept.
            FLex->RevertToStart();
            if (!argument.isEmpty()) {
                flush();
            }
            return false;
        }
        if (kind == u'(') {
            argument += CurValue;
            ++depth;
        } else if (kind == u')' || kind == u',') {
            if (depth > 1) {
                argument += CurValue;
                depth -= kind == u')' ? 1 : 0;
                continue;
            }
            flush();
            if (kind == u')') {
                return true;
            }
        } else if (kind == tkVariable && SrcDialect == ctSqlSvr && TgtDialect != ctSqlSvr) {
            // A parameter or variable inside a call takes the target's form
            // as it does everywhere else in the body.
            argument += MapVariableReference(CurValue, SrcDialect, true);
        } else if (IsCopiedArgumentToken(kind)) {
            argument += CurValue;
        } else if (kind == u'.') {
            // Always written: only the qualifier before it may be mapped or dropped.
            if (!lastWord.isEmpty() && argument.endsWith(lastWord)) {
                argument.chop(lastWord.size());
                const QString qualifier = MapQualifier(lastWord, SrcDialect, TgtDialect);
                if (!qualifier.isEmpty()) {
                    argument += qualifier + QLatin1Char('.');
                }
            } else {
                argument += CurValue;
            }
            // Cleared so that a dot following no new word is copied as it is.
            lastWord.clear();
        } else {
            // The mapped text is remembered so that a following dot can find it at the end of the
            // argument.
            lastWord = MapArgumentToken(SrcDialect, TgtDialect);
            argument += lastWord;
        }
    }
}

QString TMapParser::MapArgumentToken(TCvtType SrcDialect, TCvtType TgtDialect)
{
    // A copy, because MapFunctionCall may read on and replace CurValue.
    const QString word = CurValue;
    if (FToken == tkQuotedIdentifier) {
        TDataItemMap* type = nullptr;
        // A quoted name known to the type map is written as the mapped type; any other quoted name
        // only changes its quotes.
        if (DataMapList && DataMapList->MapSrc(StripDialectQuotes(word, SrcDialect), type)) {
            type->CheckSx();
            return type->MappedType();
        }
        return RequoteName(word, SrcDialect, TgtDialect);
    }
    const QString mapped = MapFunctionCall(word, SrcDialect, TgtDialect);
    // An unchanged result means the word is not a known function, so it is tried as a variable
    // reference without recording new names.
    return mapped == word ? MapVariableReference(word, SrcDialect, false) : mapped;
}

QString TMapParser::WriteArguments(TFuncMap& WorkMap)
{
    QStringList values;
    const TFuncMapItem first = WorkMap.GetItem(0);
    if (!first.Literal.isEmpty()) {
        // A literal is an extra argument at its position; the call's own
        // arguments keep their order around it.
        for (int i = 0; i < WorkMap.Count(); ++i) {
            values.append(WorkMap.GetItem(i).Value);
        }
        // A call read as f() has one empty argument, counted as none. Worked: arguments a and b
        // with literal 'x' at position 1 give a,'x',b; a position past the end appends the
        // literal.
        const bool noArguments = values.size() == 1 && values.front().trimmed().isEmpty();
        if (noArguments) {
            values.clear();
        }
        values.insert(std::min<qsizetype>(first.OutputToPos, values.size()), first.Literal);
        return values.join(QLatin1Char(','));
    }
    // Items added while reading have the position of their place in the call, so only positions
    // set in the map's entries reorder them.
    WorkMap.SortByPosition();
    for (int i = 0; i < WorkMap.Count(); ++i) {
        values.append(WorkMap.GetItem(i).Value);
    }
    return values.join(QLatin1Char(','));
}

void TMapParser::LoadSSFuncs()
{
    // The shared table, then five entries whose rewriting needs this parser's procedures.
    LoadSqlServerToMySqlFuncs(MasterFuncMap);
    // The parser is neither copied nor moved, so the entries may keep it.
    MasterFuncMap.AddMap(QStringLiteral("cast"), QStringLiteral("CAST"), TLangType::ltSQLSvr, 0, QString(), true,
                         [this](TFuncMapItem& CoreItem, TFuncMap& AFuncMap) { CvtCast_ToMySQL(CoreItem, AFuncMap, true); });
    MasterFuncMap.AddMap(QStringLiteral("convert"), QStringLiteral("CONVERT"), TLangType::ltSQLSvr, 0, QString(),
                         true, [this](TFuncMapItem& CoreItem, TFuncMap& AFuncMap) {
                             CvtConvert_ToMySQL(CoreItem, AFuncMap);
                         });
    MasterFuncMap.AddMap(QStringLiteral("dateadd"), QStringLiteral("DATE_ADD"), TLangType::ltSQLSvr, 0, QString(),
                         true, [this](TFuncMapItem& CoreItem, TFuncMap& AFuncMap) {
                             CvtDateAdd_ToMySQL(CoreItem, AFuncMap);
                         });
    MasterFuncMap.AddMap(QStringLiteral("datediff"), QStringLiteral("DATEDIFF"), TLangType::ltSQLSvr, 0, QString(),
                         true, [this](TFuncMapItem& CoreItem, TFuncMap& AFuncMap) {
                             CvtDateDiff_ToMySQL(CoreItem, AFuncMap);
                         });
    MasterFuncMap.AddMap(QStringLiteral("datepart"), QStringLiteral("EXTRACT"), TLangType::ltSQLSvr, 0, QString(),
                         true, [this](TFuncMapItem& CoreItem, TFuncMap& AFuncMap) {
                             CvtDatePart_ToMySQL(CoreItem, AFuncMap);
                         });
}

void TMapParser::AddConversionAlert(const QString& Construct)
{
    // Each construct is recorded once, in the order first met, and compared case-sensitively.
    if (!FConversionAlerts.contains(Construct)) {
        FConversionAlerts.append(Construct);
    }
}

void TMapParser::LoadSSFuncsToORa()
{
    LoadSqlServerToOracleFuncs(MasterFuncMap);
}

void TMapParser::LoadMYSQLFuncs()
{
    LoadMySqlToSqlServerFuncs(MasterFuncMap);
    MasterFuncMap.AddMap(QStringLiteral("group_concat"), QStringLiteral("STRING_AGG"), TLangType::ltMYSQL, 0,
                         QString(), true, [this](TFuncMapItem& CoreItem, TFuncMap& AFuncMap) {
                             CvtGroupConcat(CoreItem, AFuncMap, ctSqlSvr);
                         });
    // Must come after the shared table: each date_format entry it loaded, matched ignoring case,
    // gets this parser's procedure in place of its own.
    for (int i = 0; i < MasterFuncMap.Count(); ++i) {
        TFuncMapItem& item = MasterFuncMap.GetItem(i);
        if (item.CvtFrom.compare(QLatin1String("date_format"), Qt::CaseInsensitive) == 0) {
            // The parser is neither copied nor moved, so the entry may keep it.
            item.CvtProc = [this](TFuncMapItem& CoreItem, TFuncMap& AFuncMap) {
                CvtDateFormat_Convert(CoreItem, AFuncMap);
            };
        }
    }
}

void TMapParser::LoadOraFuncs()
{
    LoadMySqlToOracleFuncs(MasterFuncMap);
    // Functions of a MySQL text that Oracle spells otherwise.
    MasterFuncMap.AddMap(QStringLiteral("ucase"), QStringLiteral("UPPER"), TLangType::ltMYSQL, 0, QString(), true);
    MasterFuncMap.AddMap(QStringLiteral("lcase"), QStringLiteral("LOWER"), TLangType::ltMYSQL, 0, QString(), true);
    MasterFuncMap.AddMap(QStringLiteral("ifnull"), QStringLiteral("NVL"), TLangType::ltMYSQL, 0, QString(), true);
    MasterFuncMap.AddMap(QStringLiteral("if"), QStringLiteral("CASE"), TLangType::ltMYSQL, 0, QString(), true,
                         [this](TFuncMapItem& CoreItem, TFuncMap& AFuncMap) { CvtIf_ToCase(CoreItem, AFuncMap); });
    MasterFuncMap.AddMap(QStringLiteral("group_concat"), QStringLiteral("LISTAGG"), TLangType::ltMYSQL, 0,
                         QString(), true, [this](TFuncMapItem& CoreItem, TFuncMap& AFuncMap) {
                             CvtGroupConcat(CoreItem, AFuncMap, ctOracle);
                         });
}

void TMapParser::LoadOraFuncsToSS()
{
    LoadOracleToSqlServerFuncs(MasterFuncMap);
}

void TMapParser::LoadOraFuncsToMySQL()
{
    LoadOracleToMySqlFuncs(MasterFuncMap);
    // cast takes the same procedure as from SQL Server but with false as its last argument;
    // to_char, to_date and to_number get procedures of their own.
    MasterFuncMap.AddMap(QStringLiteral("cast"), QStringLiteral("CAST"), TLangType::ltOracle, 0, QString(), true,
                         [this](TFuncMapItem& CoreItem, TFuncMap& AFuncMap) { CvtCast_ToMySQL(CoreItem, AFuncMap, false); });
    MasterFuncMap.AddMap(QStringLiteral("to_char"), QStringLiteral("CAST"), TLangType::ltOracle, 0, QString(), true,
                         [this](TFuncMapItem& CoreItem, TFuncMap& AFuncMap) { CvtToChar_ToMySQL(CoreItem, AFuncMap); });
    MasterFuncMap.AddMap(QStringLiteral("to_date"), QStringLiteral("STR_TO_DATE"), TLangType::ltOracle, 0, QString(),
                         true, [this](TFuncMapItem& CoreItem, TFuncMap& AFuncMap) { CvtToDate_ToMySQL(CoreItem, AFuncMap); });
    MasterFuncMap.AddMap(QStringLiteral("to_number"), QStringLiteral("CAST"), TLangType::ltOracle, 0, QString(), true,
                         [this](TFuncMapItem& CoreItem, TFuncMap& AFuncMap) {
                             CvtToNumber_ToMySQL(CoreItem, AFuncMap);
                         });
}

void TMapParser::RethrowAsParserError()
{
    // Must run inside a catch handler, where throw; rethrows the active exception; with none
    // active the program terminates. Out-of-memory and logic errors pass through unchanged, and so
    // do exceptions not derived from std::exception.
    try {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& e) {
        throw EMapParserError(e.what());
    }
}
