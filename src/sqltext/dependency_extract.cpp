/*
 * Walks a SQL text token by token and records the tables, functions, data types and indexes it
 * refers to. Keywords are bound by handler name through the Bindings table. The names are turned
 * into methods once into a static vector, which every instance shares as long as its reserved
 * table is the one the vector was built for. TokenLoop reads the tokens, and RunHandler limits how
 * deep handlers nest and how much stack they use. Each statement end empties the nesting stack,
 * the pushed words and the WITH name. Names are recorded without their quotes and without
 * duplicates, and their characters are kept in FNameBlocks, which ProcessObject sizes before each
 * walk.
 */
#include "sqltext/dependency_extract.h"

#include "core/text_routines.h"
#include "sqltext/sql_char_class.h"
#include "sqltext/sql_tokenizer.h"

#include <QHash>

#include <algorithm>

using TProcessedMode = TDependencyExtract::TProcessedMode;
using enum TDependencyExtract::TProcessedMode;

namespace {

// Each entry binds a handler name to the space-separated words that start it, and "(" starts
// FunctionMode. HandlerNamed turns the names into methods and gives nullptr for a name it does not
// list.
const TKeywordBinding Bindings[] = {
    {"FunctionMode", "("},
    {"CreateAlterMode", "alter create"},
    {"FromMode", "add apply from join using"},
    {"AsMode", "as"},
    {"BeginMode", "begin"},
    {"CaseMode", "case"},
    {"CastFunction", "cast"},
    {"CommaMode", "else then when"},
    {"ConvertFunction", "convert"},
    {"CursorMode", "cursor"},
    {"DeclareFunction", "declare returns"},
    {"DeleteMode", "delete"},
    {"DropMode", "drop"},
    {"ExecMode", "exec execute"},
    {"FetchMode", "fetch"},
    {"ForMode", "for"},
    {"ForceSeekMode", "forceseek"},
    {"GroupMode", "group"},
    {"HistoryTable", "column_encryption_key history_table"},
    {"IndexMode", "index"},
    {"InsertMode", "insert"},
    {"MatchMode", "matched"},
    {"MergeMode", "merge"},
    {"NextValue", "next"},
    {"OnMode", "on"},
    {"OpenQueryMode", "opendatasource openquery openrowset openxml"},
    {"OptionMode", "option"},
    {"OrderMode", "order"},
    {"RowValue", "row"},
    {"SelectMode", "if output return select values"},
    {"SetMode", "set"},
    {"StartValue", "start"},
    {"TableMode", "table"},
    {"TopMode", "top"},
    {"TruncateMode", "truncate"},
    {"UnderMode", "under"},
    {"UnionMode", "union"},
    {"UpdateMode", "update"},
    {"ValueNext", "value"},
    {"WhereMode", "where"},
    {"WithMode", "with"},
    {"IgnoreToken",
     "absolute all asc AUTONOMOUS_TRANSACTION block by cross desc distinct dynamic encryption "
     "fast_forward filter final first forward_only full global hash inner insensitive keyset last left "
     "local loop off open optimistic optimize outer pragma predicate prior relative right schemabinding "
     "scroll scroll_locks static type_warning unknown view_metadata"},
};

// These words are all bound to the one SystemFunction handler when the keyword table is built.
const char* const SystemFunctions[] = {
    "abs", "acos", "applock_mode", "applock_test", "app_name", "ascii", "asin", "assemblyproperty",
    "asymkeyproperty", "asymkey_id", "atan", "atn2", "avg", "binary_checksum", "ceiling", "certencoded",
    "certprivatekey", "certproperty", "cert_id", "charindex", "checksum", "checksum_agg", "choose",
    "coalesce", "collationproperty", "columnproperty", "columns_updated", "col_length", "col_name",
    "connectionproperty", "context_info", "cos", "cot", "count", "count_big", "crypt_gen_random", "cume_dist",
    "current_date", "current_request_id", "current_time", "current_timestamp", "current_user",
    "cursor_status", "databaseproperty", "databasepropertyex", "database_principal_id", "datalength",
    "dateadd", "datediff", "datefromparts", "datename", "datepart", "datetime2fromparts", "datetimefromparts",
    "datetimeoffsetfromparts", "day", "db_id", "db_name", "decryptbyasymkey", "decryptbycert", "decryptbykey",
    "decryptbykeyautoasymkey", "decryptbykeyautocert", "decryptbypassphrase", "degrees", "dense_rank",
    "difference", "encryptbyasymkey", "encryptbycert", "encryptbykey", "encryptbypassphrase", "eomonth",
    "error_line", "error_message", "error_number", "error_procedure", "error_severity", "error_state",
    "eventdata", "exists", "exp", "filegroupproperty", "filegroup_id", "filegroup_name", "fileproperty",
    "file_id", "file_idex", "file_name", "first_value", "floor", "fn_helpcollations",
    "fn_listextendedproperty", "fn_servershareddrives", "fn_trace_geteventinfo", "fn_trace_getfilterinfo",
    "fn_trace_getinfo", "fn_trace_gettable", "fn_virtualfilestats", "formatmessage",
    "fulltextcatalogproperty", "fulltextserviceproperty", "getansinull", "getdate", "getutcdate",
    "get_filestream_transaction_context", "grouping", "grouping_id", "hashbytes", "has_dbaccess",
    "has_perms_by_name", "host_id", "host_name", "ident_current", "ident_incr", "ident_seed",
    "iifindexkey_property", "indexproperty", "index_col", "isdate", "isnumeric", "is_member",
    "is_objectsigned", "is_rolemember", "is_srvrolemember", "key_guid", "key_id", "key_name", "lag",
    "last_value", "lead", "len", "log", "log10", "loginproperty", "lower", "ltrim", "max", "min",
    "min_active_rowversion", "month", "newid", "newsequentialid", "ntile", "objectproperty",
    "objectpropertyex", "object_definition", "object_id", "object_name", "object_schema_name",
    "original_db_name", "original_login", "parse", "parsename", "patindex", "percentile_cont",
    "percentile_disc", "percent_rank", "permissions", "pi", "power", "publishingservername", "pwdcompare",
    "pwdencrypt", "quotename", "radians", "rand", "rank", "replace", "replicate", "reverse", "round",
    "rowcount_big", "row_number", "rtrim", "schema_id", "schema_name", "scope_identity", "serverproperty",
    "sessionproperty", "session_user", "sign", "signbyasymkey", "signbycert", "sin", "smalldatetimefromparts",
    "soundex", "space", "sql_variant_property", "sqrt", "square", "stats_date", "stdev", "stdevp", "str",
    "stuff", "substring", "sum", "suser_sid", "suser_sname", "switchoffset", "symkeyproperty", "sysdatetime",
    "sysdatetimeoffset", "system_user", "sysutcdatetime", "tan", "tertiary_weights", "textptr", "textvalid",
    "timefromparts", "todatetimeoffset", "trigger_nestlevel", "try_convert", "try_parse", "typeproperty",
    "type_id", "type_name", "unicode", "upper", "user_id", "user_name", "var", "varp",
    "verifysignedbyasymkey", "verifysignedbycert", "xact_state", "year", "isnull",
};

// A string over Text's characters, for a routine that reads a QString
// and keeps nothing of it: it costs no allocation.
QString RawString(QStringView Text)
{
    // fromRawData wraps Text's characters without copying them, so the result must not be used
    // after Text's storage is gone.
    return QString(QString::DataPointer::fromRawData(const_cast<char16_t*>(Text.utf16()), Text.size()));
}

// Name from its first quote First on without the quotes, the characters
// kept in Buffer.
[[gnu::noinline]] QStringView UnquotedFrom(QStringView Name, qsizetype First, QVarLengthArray<char16_t, 64>& Buffer)
{
    // Buffer gets the characters before the first quote unchanged, then what PutUnquoted hands
    // over. The returned view points into Buffer and holds only while Buffer is unchanged and
    // alive.
    Buffer.clear();
    Buffer.append(Name.utf16(), First);
    NameQuotes::PutUnquoted(Name, First, [&Buffer](const char16_t* Chars, qsizetype Count) {
        Buffer.append(Chars, Count);
    });
    return QStringView(Buffer.constData(), Buffer.size());
}

// Name without its quotes: Name itself when it has none, as nearly every
// name is, told in line where a name is recorded; else the characters
// kept in Buffer.
inline QStringView WithoutQuotes(QStringView Name, QVarLengthArray<char16_t, 64>& Buffer)
{
    const qsizetype first = NameQuotes::FirstQuote(Name);
    // FirstQuote gives Name.size() for a name without quotes; such a name comes back as it is, and
    // Buffer is never touched.
    return first == Name.size() ? Name : UnquotedFrom(Name, first, Buffer);
}

} // namespace

void TDependencyExtract::TNameBuffer::PutBeyondSlot(const char16_t* Chars, qsizetype Count)
{
    // A null data pointer means FText owns no storage (as with a string from fromRawData). It is
    // first copied into an owned string with room for at least two slots, and FRoom is set to -1
    // before the append.
    if (FText.data_ptr().d == nullptr) {
        QString own;
        own.reserve(std::max(FText.size() + Count, 2 * TNameSlots::SlotChars));
        own.append(FText);
        FText = std::move(own);
        FRoom = -1;
    }
    FText.append(QStringView(Chars, Count));
}

char16_t* TDependencyExtract::TNameSlots::TakeMore()
{
    // Slots past FirstSlots come from FMore, which grows by one uninitialised slot only when the
    // index reaches its end. For example, the first slot taken past the fixed ones has index 0 and
    // creates FMore[0].
    const auto index = size_t(FUsed - FirstSlots);
    if (index == FMore.size()) {
        FMore.push_back(std::make_unique_for_overwrite<char16_t[]>(SlotChars));
    }
    ++FUsed;
    return FMore[index].get();
}

// Loads the reserved words; the two-argument constructor lets a caller skip that.
TDependencyExtract::TDependencyExtract(TCvtType CvtFrom) : TDependencyExtract(CvtFrom, true) {}

TDependencyExtract::TDependencyExtract(TCvtType CvtFrom, bool LoadWords) : TBaseDependencyExtract(CvtFrom)
{
    if (LoadWords) {
        LoadReservedWords();
    }
}

TDependencyExtract::~TDependencyExtract()
{
    ClearReservedWords();
}

const TKeywordTable& TDependencyExtract::OwnKeywordTable()
{
    // The table is built once on first use and is then shared by every instance.
    static const TKeywordTable table = MakeKeywordTable(Bindings, SystemFunctions, "SystemFunction");
    return table;
}

bool TDependencyExtract::LoadReservedWords()
{
    // The base words must load first; when they fail, nothing of this class is bound and false is
    // returned.
    if (!TBaseDependencyExtract::LoadReservedWords()) {
        return false;
    }
    const TKeywordTable& table = OwnKeywordTable();
    // Resolved on this class, whichever class runs this first.
    static const std::vector<THandler> handlers = TBoundHandlers<THandler>::ResolveAll(
        table, [this](const char* Name) { return TDependencyExtract::HandlerNamed(QString::fromLatin1(Name)); });
    *FReserved = table;
    // Copying the table into *FReserved makes it the table the handlers were resolved for, and
    // ShareHandlers stores its identity so that ResetRunState can later check that they still
    // match.
    ShareHandlers(*FReserved, handlers);
    // The word index is built once, like the handlers, and every instance shares it.
    static const TWordIndexes words = MakeWordIndexes(table);
    ShareWords(*FReserved, words);
    return true;
}

TDependencyExtract::THandler TDependencyExtract::HandlerNamed(QStringView Name) const
{
    using T = TDependencyExtract;
    static const QHash<QString, THandler> handlers = {
        {"AsMode", &T::AsMode},
        {"BeginMode", &T::BeginMode},
        {"CaseMode", &T::CaseMode},
        {"CastFunction", &T::CastFunction},
        {"CommaMode", &T::CommaMode},
        {"ConvertFunction", &T::ConvertFunction},
        {"CreateAlterMode", &T::CreateAlterMode},
        {"CreateFunctionMode", &T::CreateFunctionMode},
        {"CursorMode", &T::CursorMode},
        {"DeclareFunction", &T::DeclareFunction},
        {"DeleteMode", &T::DeleteMode},
        {"DropMode", &T::DropMode},
        {"ExecMode", &T::ExecMode},
        {"FetchMode", &T::FetchMode},
        {"ForMode", &T::ForMode},
        {"ForceSeekMode", &T::ForceSeekMode},
        {"FromMode", &T::FromMode},
        {"FunctionMode", &T::FunctionMode},
        {"GroupMode", &T::GroupMode},
        {"HistoryTable", &T::HistoryTable},
        {"IgnoreToken", &T::IgnoreToken},
        {"IndexMode", &T::IndexMode},
        {"InsertMode", &T::InsertMode},
        {"MatchMode", &T::MatchMode},
        {"MergeMode", &T::MergeMode},
        {"NextValue", &T::NextValue},
        {"OnMode", &T::OnMode},
        {"OpenQueryMode", &T::OpenQueryMode},
        {"OptionMode", &T::OptionMode},
        {"OrderMode", &T::OrderMode},
        {"ProcedureMode", &T::ProcedureMode},
        {"RowValue", &T::RowValue},
        {"SecurityMode", &T::SecurityMode},
        {"SelectMode", &T::SelectMode},
        {"SetMode", &T::SetMode},
        {"StartValue", &T::StartValue},
        {"SystemFunction", &T::SystemFunction},
        {"TableMode", &T::TableMode},
        {"TopMode", &T::TopMode},
        {"TriggerMode", &T::TriggerMode},
        {"TruncateMode", &T::TruncateMode},
        {"UDTMode", &T::UDTMode},
        {"UnderMode", &T::UnderMode},
        {"UnionMode", &T::UnionMode},
        {"UpdateMode", &T::UpdateMode},
        {"ValueNext", &T::ValueNext},
        {"ViewMode", &T::ViewMode},
        {"WhereMode", &T::WhereMode},
        {"WithMode", &T::WithMode},
    };
    // A name that is not listed gives nullptr; the view is copied because the hash is keyed by
    // QString.
    return handlers.value(Name.toString(), nullptr);
}

TDependencyExtract::THandler TDependencyExtract::WordTest(const QString& word)
{
    // FBound looks the word up in the reserved table and is given HandlerNamed to turn a bound
    // name into a method.
    return FBound.Find(Reserved(), word,
                       [this](const char* Name) { return HandlerNamed(QString::fromLatin1(Name)); });
}

TDependencyExtract::THandler TDependencyExtract::FindTokenHandler(const QString& Token)
{
    // When the last word is already known as a keyword, its keyword index is used, so the text is
    // not looked up a second time.
    return LastWordInfo().Known
        ? FBound.FindAt(Reserved(), LastWordInfo().Keyword,
                        [this](const char* Name) { return HandlerNamed(QString::fromLatin1(Name)); })
        : WordTest(Token);
}

bool TDependencyExtract::ProcessObject(bool QuoteIdentifier, const QString& Script)
{
    // The name store is sized from the script before the walk, and PopOffAll closes whatever the
    // walk left on the nesting stack, whether it succeeded or not.
    FNameBlocks.Start(Script.size());
    const bool walked = WalkText(QuoteIdentifier, Script);
    PopOffAll(QStringView());
    return walked;
}

void TDependencyExtract::ShareHandlers(const TKeywordTable& Table, const std::vector<THandler>& Handlers)
{
    FBound.Clear();
    FBound.Share(Table, Handlers);
    FClassHandlers = &Handlers;
    FClassHandlersTable = Table.Identity();
}

void TDependencyExtract::ResetRunState()
{
    // The keyword table cannot change while a text is walked.
    FRunHandlers = FClassHandlers != nullptr && FReserved && FReserved->Identity() == FClassHandlersTable &&
            FClassHandlers->size() == size_t(FReserved->Count())
        ? FClassHandlers->data()
        : nullptr;
    EndFlagged = false;
    asFound = false;
    WithTable.clear();
    FHandlerDepth = 0;
    FStackExhausted = false;
    FAtDepthLimit = false;
    FSecurityRead = false;
    ForgetPushedWords();
}

void TDependencyExtract::TokenLoop()
{
    // processed goes back to pmCheck after each token, so no mode carries over into the next read.
    TProcessedMode processed = pmCheck;
    QString token;
    while (!AtEOF) {
        ProcessNextTokenInLine(QString(), processed, token);
        if (EndFlagged) {
            // Each statement starts with an empty stack.
            EndFlagged = false;
            PopOffAll(QStringView());
            ForgetPushedWords();
            WithTable.clear();
        }
        processed = pmCheck;
    }
}

void TDependencyExtract::ReadToken(QString& Token)
{
    ReadSignificantToken(Token, false);
}

void TDependencyExtract::ProcessNextToken(const QString& buffer, TProcessedMode& Processed, bool NoDispatch,
                                          QString& currentToken)
{
    ProcessNextTokenInLine(buffer, Processed, currentToken, NoDispatch);
}

void TDependencyExtract::EndRead(const QString& Token)
{
    if (AtDepthLimit()) {
        // Read no further: every open construct ends as at the end of the text.
        AtEOF = true;
    }
    // EndFlagged tells TokenLoop and the readers that a statement has ended; the word pushed here
    // comes off again in UnreadToken or PopEndToken.
    EndFlagged = true;
    if (AtEOF) {
        PushConstruct(u"eof", TCurrentMode::cmNone);
    } else {
        // An end token (not at the end of the text, the token routine
        // flags no other): one of the ASCII words EndWord gives in lower
        // case without a copy.
        PushKept(EndWord(Token), TCurrentMode::cmNone);
    }
}

void TDependencyExtract::RunHandler(THandler Handler, const QString& buffer, QString& currentToken,
                                    TProcessedMode& Processed)
{
    // A deeper handler can only reach a limit, and one that ends can only
    // leave one.
    if (++FHandlerDepth >= MaxHandlerDepth) {
        FAtDepthLimit = true;
    }
    // The frame's own address, not a local's: a sanitizer may keep locals
    // elsewhere.
    const auto Here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    // The outermost handler records where its frame stands, and deeper frames are measured from
    // it. Only frames below it count, as on a stack that grows downward.
    if (FHandlerDepth == 1) {
        FStackStart = Here;
    } else if (FStackStart > Here && FStackStart - Here > MaxHandlerStack) {
        FStackExhausted = true;
        FAtDepthLimit = true;
    }
    (this->*Handler)(buffer, currentToken, Processed);
    --FHandlerDepth;
    if (FAtDepthLimit) {
        FAtDepthLimit = FHandlerDepth >= MaxHandlerDepth || FStackExhausted;
    }
}

void TDependencyExtract::UnreadToken(const QString& Token)
{
    // An end token that is put back loses its pushed word and the end flag, so the next read takes
    // it as new.
    if (EndFlagged) {
        PopOffKept(AtEOF ? LiteralWord(u"eof") : EndWord(Token));
        EndFlagged = false;
    }
    // At the end of the text the tokenizer answers the end again.
    FLex->RevertToStart();
    AtEOF = false;
}

QStringView TDependencyExtract::RawToken() const
{
    return FLex->TokenView();
}

void TDependencyExtract::ReadDottedName(TNameBuffer& Name)
{
    TProcessedMode processed = pmCheck;
    QString token;
    for (;;) {
        ProcessNextTokenInLine(QString(), processed, token, true);
        // A word is taken only first or after a dot, and a dot only after a word. For example,
        // "a.b.c" is read whole, while in "a b" the b is put back and the name is "a".
        const bool part = !EndFlagged &&
            (IsWordToken() ? Name.IsEmpty() || Name.EndsWithDot()
                           : IsCharToken(token, u'.') && !Name.IsEmpty() && !Name.EndsWithDot());
        if (!part) {
            UnreadToken(token);
            return;
        }
        Name.Take(token);
    }
}

void TDependencyExtract::SkipIntoTargets()
{
    QString token;
    TProcessedMode processed = pmCheck;
    for (;;) {
        ProcessNextTokenInLine(QString(), processed, token, true);
        // Stops before FROM, before a statement end, or before any token other than "(" that has a
        // handler, and leaves that token for the caller.
        if (EndFlagged || SameWord(token, u"from") ||
            (!IsCharToken(token, u'(') && LastTokenHandler(token) != nullptr)) {
            UnreadToken(token);
            return;
        }
    }
}

void TDependencyExtract::NoteSequenceOf(const QString& Name, const QString& Token)
{
    // The word is tested first: nearly every name read ends otherwise.
    if (FCvtFrom == ctOracle && (SameWord(Token, u"nextval") || SameWord(Token, u"currval")) &&
        Name.size() > Token.size() + 1 && QStringView(Name).right(Token.size()) == QStringView(Token) &&
        Name[Name.size() - Token.size() - 1] == u'.') {
        AddTable(QStringView(Name).left(Name.size() - Token.size() - 1));
    }
}

bool TDependencyExtract::IsWordToken() const
{
    return FToken == SqlToken::tkIdentifier || FToken == SqlToken::tkQuotedIdentifier;
}

bool TDependencyExtract::IsBareStatementWord(const QString& Word)
{
    // Told apart by length first: nearly every such statement is a call.
    switch (Word.size()) {
    case 4: return SameWord(Word, u"null") || SameWord(Word, u"exit");
    case 5: return SameWord(Word, u"raise");
    case 6: return SameWord(Word, u"commit");
    case 8: return SameWord(Word, u"rollback") || SameWord(Word, u"continue");
    default: return false;
    }
}

bool TDependencyExtract::ReadAhead(char16_t& Value, QStringView& Text)
{
    using namespace SqlToken;
    // Looks at the next significant token. An end, a "$", a blank or a comment is not taken: the
    // lexer reverts and false is returned.
    if (EndFlagged || AtEOF || !FLex) {
        return false;
    }
    Value = FLex->NextSignificantToken();
    const bool plain = Value != tkEnd && Value != u'$' && Value != tkWhiteSpace && Value != tkLineComment &&
        Value != tkBlockComment;
    if (plain) {
        Text = FLex->TokenView();
        if (!IsCharToken(Text, u'$')) {
            return true;
        }
    }
    FLex->RevertToStart();
    return false;
}

void TDependencyExtract::TakeAsRead(char16_t Value, QStringView Text)
{
    using namespace SqlToken;
    // The previous kind is kept before the new one is stored, as a read through the token routine
    // would do.
    FPrevTokenValue = FToken;
    FToken = Value;
    // The last token as the handlers compare it: literals and variables
    // empty, operator characters as ",".
    if (IsLiteralKind(Value) || Value == tkVariable)
        FLastToken.Take(QStringView());
    else
        FLastToken.Take(TSQLTokenizer::IsOneCharToken(Value) && IsOperatorChar(Value) ? QStringView(u",") : Text);
}

bool TDependencyExtract::IsOuterJoinMarker()
{
    // Nearly every "(" is followed by something else, told by a look; the
    // marker's two tokens are taken as the token routine takes them.
    char16_t value = 0;
    QStringView text;
    // At the depth limit, or when the look ahead cannot be used, the slower read through the token
    // routine decides.
    if (AtDepthLimit() || !ReadAhead(value, text)) {
        return IsOuterJoinMarkerInFull(false);
    }
    if (!IsCharToken(text, u'+')) {
        // The peeked token is handed back, so the next read sees it again.
        PutBackAsRead(value, text);
        return false;
    }
    TakeAsRead(value, text);
    if (!ReadAhead(value, text)) {
        // The "+" is already taken, so the full path reads only the ")".
        return IsOuterJoinMarkerInFull(true);
    }
    if (!IsCharToken(text, u')')) {
        PutBackAsRead(value, text);
        return false;
    }
    // The token routine would push the ")" and PopEndToken take it off.
    TakeAsRead(value, text);
    return true;
}

bool TDependencyExtract::NoPlusFollows() const
{
    // True only when the lexer reads in place and the first character after the blanks that follow
    // the token cannot start a "+". False leaves the question to the token routine.
    if (FLex == nullptr || !FLex->ReadsInPlace() || EndFlagged || AtEOF) {
        return false;
    }
    // The read position is where the token just read ends.
    const QStringView token = FLex->TokenViewInPlace();
    const QStringView text = FLex->TextInPlace();
    const char16_t* at = token.utf16() + token.size();
    const char16_t* const end = text.utf16() + text.size();
    while (at != end && *at == u' ') {
        ++at;
    }
    if (at == end) {
        return false;
    }
    // Blanks other than spaces, comments ("-", "/"), "$" (passed over)
    // and anything else are left to the token routine.
    const char16_t c = *at;
    return (c < 0x80 && IsLetterOrDigit(c)) || c == u'_' || c == u'\'' || c == u'"' || c == u'(' || c == u')' ||
           c == u'*' || c == u':' || c == u',';
}

bool TDependencyExtract::IsOuterJoinMarkerInFull(bool Plus)
{
    TProcessedMode processed = pmCheck;
    QString token;
    if (!Plus) {
        ProcessNextToken(QString(), processed, true, token);
        // The "+" is tested on the raw text, because the token as the handlers compare it gives
        // operator characters as ",".
        if (!IsCharToken(RawToken(), u'+')) {
            UnreadToken(token);
            return false;
        }
    }
    ProcessNextToken(QString(), processed, true, token);
    if (!IsCharToken(token, u')')) {
        UnreadToken(token);
        return false;
    }
    // The ")" was pushed by the token routine; taking it off here leaves no open construct behind
    // the marker.
    PopEndToken(token);
    return true;
}

bool TDependencyExtract::IsCreateOption(const QString& Token) const
{
    // Only an Oracle source has these header words, as in CREATE OR REPLACE FORCE EDITIONABLE
    // VIEW; the test uses the raw token text.
    if (FCvtFrom != ctOracle) {
        return false;
    }
    if (Token.isEmpty()) {
        return false;
    }
    // Told apart by length first: every other word ends here.
    const QStringView raw = RawToken();
    switch (raw.size()) {
    case 2: return SameWord(raw, u"or") || SameWord(raw, u"no");
    case 5: return SameWord(raw, u"force");
    case 7: return SameWord(raw, u"replace");
    case 10: return SameWord(raw, u"editioning");
    case 11: return SameWord(raw, u"editionable");
    case 14: return SameWord(raw, u"noneditionable");
    default: return false;
    }
}

// Both overloads note the word with NotePushed before pushing it, so that ForgetPushedWords can
// drop it at a statement end.
void TDependencyExtract::PushConstruct(QStringView Word, TCurrentMode Mode)
{
    NotePushed(Word);
    PopOn(Word, Mode, -1);
}

void TDependencyExtract::PushConstruct(const QString& Word, TCurrentMode Mode)
{
    NotePushed(Word);
    PopOn(Word, Mode, -1);
}

void TDependencyExtract::PopEndToken(const QString& Token)
{
    // The word is "eof" at the end of the text and the end word otherwise, and it comes off only
    // when it was the last one pushed. A ")" also clears the end flag, so a closing parenthesis
    // does not end the statement.
    const QString word = AtEOF ? LiteralWord(u"eof") : EndWord(Token);
    if (IsLastPopKept(word)) {
        PopOffKept(word);
    }
    if (!AtEOF && IsCharToken(Token, u')')) {
        EndFlagged = false;
    }
}

void TDependencyExtract::ReadToEnd(const QString& buffer, QString& currentToken, TProcessedMode& Processed)
{
    // Tokens are processed, with dispatch, until a statement end; a reset mode goes back to
    // pmCheck, so each later token is tested afresh.
    while (!EndFlagged) {
        ProcessNextTokenInLine(buffer, Processed, currentToken);
        if (IsResetMode(Processed)) {
            Processed = pmCheck;
        }
    }
}

void TDependencyExtract::AddTable(QStringView Name)
{
    // Skipped: empty names, the current WITH name, the inserted and deleted names, and names that
    // begin with "#".
    if (Name.isEmpty() || (!WithTable.isEmpty() && SameText(Name, WithTable)) || SameWord(Name, u"inserted") || SameWord(Name, u"deleted") ||
        Name.startsWith(u'#')) {
        return;
    }
    QVarLengthArray<char16_t, 64> stripped;
    // stripped must outlive the call because the unquoted view may point into it; Record copies
    // whatever it keeps.
    Record(FTables, WithoutQuotes(Name, stripped));
}

void TDependencyExtract::AddFunction(QStringView Name)
{
    if (Name.isEmpty()) {
        return;
    }
    // One look for quotes serves both the built-in test and the name kept.
    const qsizetype first = NameQuotes::FirstQuote(Name);
    // A name without quotes gets the unquoted built-in test and is recorded as written. A quoted
    // name is tested as written, quotes included, and recorded without its quotes.
    if (first == Name.size()) {
        if (!IsUnquotedDialectBuiltIn(Name)) {
            Record(FFunctions, Name);
        }
    } else if (!IsDialectBuiltIn(RawString(Name))) {
        QVarLengthArray<char16_t, 64> stripped;
        Record(FFunctions, UnquotedFrom(Name, first, stripped));
    }
}

void TDependencyExtract::AddDataType(QStringView Name)
{
    QVarLengthArray<char16_t, 64> stripped;
    const QStringView name = WithoutQuotes(Name, stripped);
    // The quotes are removed before the system type test here, unlike the built-in test in
    // AddFunction.
    if (!IsSystemType(RawString(name))) {
        Record(FDataTypes, name);
    }
}

void TDependencyExtract::AddIndex(QStringView Name)
{
    if (!Name.isEmpty()) {
        QVarLengthArray<char16_t, 64> stripped;
        Record(FIndexes, WithoutQuotes(Name, stripped));
    }
}

// Columns are not recorded; the parameter is ignored.
void TDependencyExtract::AddColumn(QStringView)
{
}

void TDependencyExtract::Record(TStringList& List, QStringView Name)
{
    // A sorted or case-sensitive list goes through AddUnique; only the plain unsorted case is
    // handled in line below.
    if (List.Sorted() || List.CaseSensitive()) {
        AddUnique(List, Name.toString());
        return;
    }
    // As IndexOf compares on a list that is neither sorted nor case
    // sensitive.
    const int count = List.Count();
    for (int i = 0; i < count; ++i) {
        const QString& kept = List.StringAt(i);
        // The size is compared first, so SameSizedText only ever sees names of equal length.
        if (kept.size() == Name.size() && SameSizedText(kept, Name)) {
            return;
        }
    }
    if (count == 0) {
        // The first name reserves FirstListCapacity entries at once.
        List.Reserve(FirstListCapacity);
    }
    // The list is unsorted: the name goes to its end.
    List.AddInLine(FNameBlocks.Keep(Name));
}
