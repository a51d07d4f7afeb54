/*
 * Reads CREATE, ALTER, DROP and declaration statements for the dependency extractor, as member
 * handlers of TDependencyExtract2. Each handler is entered on a key word, reads on through
 * ProcessNextToken, NextToken or ReadToken, and records names through ReadReferenceName with a
 * kind such as nkTable, nkDataType or nkFunction. Most handlers hold a named TConstruct for their
 * scope. Other handlers ask IsLastPop or InPopList for that name to decide what a shared word
 * means, so FOR, TYPE, SET or NAME is read differently inside a trigger, a CREATE, an UPDATE or an
 * external clause. currentToken and Processed are passed by reference through every call and carry
 * the result back. Clearing the token or setting Processed to pmCheck, pmIgnore, pmEnd or pmBreak
 * is how a handler tells its caller's loop to go on, skip, end or stop.
 */
#include "sqltext/dependency_extract2.h"

#include "core/text_routines.h"

#include <algorithm>
#include <initializer_list>

// The handlers of whole statements and object definitions: CREATE, ALTER and
// DROP of code objects, types, tables, synonyms, sequences and indexes,
// table constraints and column options, declarations and control flow.

using TProcessedMode = TDependencyExtract2::TProcessedMode;
using enum TDependencyExtract2::TProcessedMode;

namespace {

// Compares a token with a key word through SameText, the one comparison all handlers here use for
// key words.
bool Is(const QString& Token, QStringView Word)
{
    return SameText(Token, Word);
}

// A word written in the source: its length is known without scanning it.
template <size_t N>
bool Is(const QString& Token, const char16_t (&Word)[N])
{
    // N - 1 drops the literal's terminating null: u"as" has N = 3 and is compared as 2 characters.
    return SameText(Token, QStringView(Word, qsizetype(N - 1)));
}

} // namespace

// Shared loop for code-object definitions. The first token that is not ignored, ended or broken
// off is the object's own name, read as nkOwnName. AfterName then runs once with currentToken and
// Processed as the name reader left them. Ignore and end results are turned back into pmCheck, so
// only pmBreak or the end of the text leaves the loop.
template <class TAfterName>
void TDependencyExtract2::DefinitionLoop(const QString& Word, QStringView buffer, QString& currentToken,
                                         TProcessedMode& Processed, TAfterName AfterName)
{
    // Held for the whole body, so handlers reached while the body is read can find it by name, as
    // CallMode does with func and trigger and ExternalMode does with trigger.
    const TConstruct definition(*this, Word);
    bool first = true;
    // Runs to the end of the text: the end of an inner statement does not
    // end the definition.
    do {
        ProcessNextToken(buffer, Processed, false, currentToken);
        if (Processed == pmIgnore || Processed == pmEnd) {
            Processed = pmCheck;
        } else if (Processed == pmBreak) {
            Processed = pmCheck;
            break;
        } else if (first) {
            ReadReferenceName(Processed, currentToken, nkOwnName);
            AfterName();
            first = false;
            // The header may have ended at the end token of an inner
            // construct (a trigger's BEGIN); the body's first statement
            // starts afresh, or its handler would stop at once.
            Processed = pmCheck;
        }
    } while (!AtEOF);
}

// The word create given to ClauseLoop is what UDTMode, SynonymMode, SequenceMode and BlankMode
// test with IsLastPop, so they act only directly under CREATE or ALTER. Processed is reset first
// so the clause's first token is checked.
void TDependencyExtract2::CreateAlterMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    Processed = pmCheck;
    ClauseLoop(u"create", nkColumn, buffer, currentToken, Processed);
}

// Unlike DefinitionLoop, this loop also stops at pmEnd, so a view ends with its statement. The
// first checked token is the view's own name; later tokens are left to the handlers
// ProcessNextToken reaches.
void TDependencyExtract2::ViewMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    const TConstruct view(*this, u"view");
    bool first = true;
    do {
        ProcessNextToken(buffer, Processed, false, currentToken);
        if (Processed == pmCheck && first) {
            first = false;
            ReadReferenceName(Processed, currentToken, nkOwnName);
        } else if (Processed == pmIgnore) {
            Processed = pmCheck;
        } else if (Processed == pmBreak) {
            Processed = pmCheck;
            break;
        }
    } while (!AtEOF && Processed != pmEnd);
}

void TDependencyExtract2::ProcedureMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    // If the name read stopped at an end token and the next word is not AS, one more token is
    // read. Any word other than AS then starts the parameter list.
    DefinitionLoop(QStringLiteral("procedure"), buffer, currentToken, Processed, [&] {
        if (!Is(currentToken, u"as") && Processed == pmEnd) {
            Processed = pmCheck;
            ProcessNextToken(buffer, Processed, false, currentToken);
        }
        if (!Is(currentToken, u"as")) {
            ParamsMode(QString(), currentToken, Processed);
        }
        // procbody is pushed only once per procedure, even if AfterName were to run again, and
        // CallMode tests it to know a statement may start. It is removed by the PopOff after the
        // loop returns.
        if (!InPopList(u"procbody", false)) {
            PopOnKept(LiteralWord(u"procbody"), TCurrentMode::cmNone, -1);
        }
        Processed = pmCheck;
    });
    PopOff(u"procbody");
}

void TDependencyExtract2::CreateFunctionMode(QStringView buffer, QString& currentToken,
                                             TProcessedMode& Processed)
{
    // The FUNCTION of a masking clause.
    if (IsLastPop(u"masked")) {
        // pmIgnore makes the caller pass FUNCTION over without opening a function definition.
        Processed = pmIgnore;
        return;
    }
    DefinitionLoop(QStringLiteral("func"), buffer, currentToken, Processed, [&] {
        Processed = pmCheck;
        // A name followed straight by AS or RETURNS has no parameter list. ReturnsMode reads the
        // RETURNS part when ProcessNextToken meets it.
        if (!Is(currentToken, u"as") && !Is(currentToken, u"returns")) {
            ParamsMode(QString(), currentToken, Processed);
        }
        Processed = pmCheck;
    });
}

// Reads a parameter list until an end token, a break or the end of the text. The inner block
// closes the params construct before Processed is set to pmIgnore, so the caller passes the final
// token over. ProcedureMode and CreateFunctionMode reset Processed to pmCheck afterwards.
void TDependencyExtract2::ParamsMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    {
        const TConstruct params(*this, u"params");
        do {
            ProcessNextToken(buffer, Processed, false, currentToken);
            if (Processed == pmCheck) {
                // A user-defined parameter type; built-in types are passed
                // over by the token routine.
                ReadReferenceName(Processed, currentToken, nkDataType);
            } else if (Processed == pmIgnore) {
                Processed = pmCheck;
            }
        } while (!AtEOF && Processed != pmEnd && Processed != pmBreak);
    }
    Processed = pmIgnore;
}

// Needs no work after the name: ON, FOR, BEFORE and AS in the header are handled by
// TriggerOnNameMode, ForMode and TriggerActionMode, which test for the trigger construct.
void TDependencyExtract2::TriggerMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    DefinitionLoop(QStringLiteral("trigger"), buffer, currentToken, Processed, [] {});
}

// Directly in a trigger header, ON DATABASE and ON ALL SERVER name a scope, not a table. The token
// is cleared so nothing is recorded from it.
void TDependencyExtract2::TriggerOnNameMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    if (IsLastPop(u"trigger")) {
        if (Is(currentToken, u"database")) {
            currentToken.clear();
        } else if (Is(currentToken, u"all")) {
            // ON ALL SERVER
            ProcessNextToken(buffer, Processed, true, currentToken);
            // SERVER has been read past, so clearing here drops it as well.
            currentToken.clear();
        }
    }
    // A lone ALL is cleared in any construct, not only in a trigger header.
    if (Is(currentToken, u"all")) {
        currentToken.clear();
    }
}

// Reads the trigger's event words under the triggeraction construct. BeginMode and ExternalMode
// test for that construct to recognise the trigger body.
void TDependencyExtract2::TriggerActionMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    // BEFORE is a word of MySQL trigger headers only.
    if (Is(currentToken, u"before") && !IsLastPop(u"trigger")) {
        return;
    }
    const TConstruct action(*this, u"triggeraction");
    do {
        ProcessNextToken(buffer, Processed, false, currentToken);
        // AS ends the event list: a body without BEGIN that starts with
        // INSERT, UPDATE or DELETE is a statement, not more event words.
        if (Processed == pmCheck && Is(currentToken, u"as")) {
            // pmEnd ends this loop and becomes the result seen by the caller.
            Processed = pmEnd;
        }
    } while (Processed != pmBreak && Processed != pmEnd && !AtEOF);
}

void TDependencyExtract2::UDTMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    // Elsewhere TYPE is a name (a column called type) or an option word.
    if (!IsLastPop(u"create")) {
        return;
    }
    DefinitionLoop(QStringLiteral("udt"), buffer, currentToken, Processed, [] {});
}

// Reads until a break or the end of the text. ForMode leaves FOR unchanged under a synonym, so the
// word reaches the check below.
void TDependencyExtract2::SynonymMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    if (!IsLastPop(u"create")) {
        return;
    }
    const TConstruct synonym(*this, u"synonym");
    do {
        ProcessNextToken(buffer, Processed, false, currentToken);
        if (Processed == pmIgnore || Processed == pmEnd) {
            Processed = pmCheck;
        } else if (Processed == pmBreak) {
            Processed = pmCheck;
            break;
        } else if (Is(currentToken, u"for")) {
            // The synonym's base object.
            currentToken.clear();
            ProcessNextToken(buffer, Processed, false, currentToken);
            // For example, CREATE SYNONYM s FOR dbo.t records dbo.t as nkTable.
            ReadReferenceName(Processed, currentToken, nkTable);
        }
    } while (!AtEOF);
}

// Only the AS data type of a sequence is recorded, as nkDataType. Other options are read past, and
// only the end of the text ends this loop.
void TDependencyExtract2::SequenceMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    if (!IsLastPop(u"create")) {
        return;
    }
    const TConstruct sequence(*this, u"sequence");
    do {
        ProcessNextToken(buffer, Processed, false, currentToken);
        if (Processed == pmCheck && Is(currentToken, u"as")) {
            ProcessNextToken(QString(), Processed, false, currentToken);
            ReadReferenceName(Processed, currentToken, nkDataType);
        }
        if (Processed == pmIgnore || Processed == pmEnd) {
            Processed = pmCheck;
        }
    } while (!AtEOF);
}

void TDependencyExtract2::IndexMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    // INDEX directly under WITH is left to the caller. Elsewhere the clause is read with its names
    // recorded as nkIndex.
    if (!IsLastPop(u"with")) {
        ClauseLoop(u"index", nkIndex, buffer, currentToken, Processed);
    }
}

// Reads a full-text clause past without recording anything. It stops at an end token, a break, or
// a comma whose token state is a real comma.
void TDependencyExtract2::FullTextMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    const TConstruct fullText(*this, u"fulltext");
    do {
        ProcessNextToken(buffer, Processed, false, currentToken);
    } while (!AtEOF && (Processed == pmIgnore || (Processed == pmCheck && !LastWasRealComma(currentToken))));
}

void TDependencyExtract2::BlankMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    // Only a statement on such an object kind is passed over; elsewhere the
    // word is a name (a column called name or role), or a name part.
    if (FFromName || !(IsLastPop(u"create") || IsLastPop(u"begin"))) {
        return;
    }
    Processed = pmIgnore;
    {
        const TConstruct blank(*this, u"blank");
        do {
            // The statement runs to a break, an end token or the end of the text, and the result
            // is pmIgnore so the caller passes the last token.
            ProcessNextToken(buffer, Processed, true, currentToken);
        } while (Processed != pmBreak && Processed != pmEnd && !AtEOF);
    }
    Processed = pmIgnore;
}

// The first checked token is the table name, recorded as nkTable. Each later checked token starts
// a column definition. pmBreak leaves the loop with pmCheck; pmEnd ends the table.
void TDependencyExtract2::TableMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    const TConstruct table(*this, u"table");
    bool first = true;
    do {
        ProcessNextToken(buffer, Processed, false, currentToken);
        if (Processed == pmIgnore) {
            Processed = pmCheck;
        } else if (Processed == pmBreak) {
            Processed = pmCheck;
            break;
        } else if (Processed == pmCheck && first) {
            first = false;
            ReadReferenceName(Processed, currentToken, nkTable);
        } else if (Processed == pmCheck) {
            ColumnDefinitionMode(buffer, currentToken, Processed);
            // When a column definition stops at the closing bracket, the mode it returned is kept,
            // so an end there ends the table loop. Otherwise the next token is checked afresh.
            if (!IsCharToken(currentToken, u')')) {
                Processed = pmCheck;
            }
        }
    } while (!AtEOF && Processed != pmEnd);
}

void TDependencyExtract2::ColumnDefinitionMode(QStringView buffer, QString& currentToken,
                                               TProcessedMode& Processed)
{
    // A comma or an empty token starts no column.
    if (IsCharToken(currentToken, u',') || currentToken.isEmpty()) {
        return;
    }
    const TConstruct column(*this, u"column");
    AddColumn(currentToken);
    ColumnTypeMode(buffer, currentToken, Processed);
    // A type that ends at a real comma means the next column follows, so no options are read.
    if (LastWasRealComma(currentToken)) {
        return;
    }
    // Reads the column's options until a checked real comma, a comma end token, a break or the end
    // of the text. An end token other than a comma does not end the column.
    do {
        ProcessNextToken(buffer, Processed, false, currentToken);
        if (Processed == pmCheck && LastWasRealComma(currentToken)) {
            break;
        }
        if (Processed == pmIgnore) {
            Processed = pmCheck;
        } else if (Processed == pmEnd) {
            if (IsCharToken(currentToken, u',')) {
                break;
            }
            Processed = pmCheck;
        } else if (Processed == pmBreak) {
            break;
        }
    } while (!AtEOF);
}

// Reads the token after the column name. Nothing is recorded when the token routine set
// FFoundSysType or the token is a comma. A checked token other than ")" is read as a user type, so
// c1 MyType NOT NULL records MyType as nkDataType.
void TDependencyExtract2::ColumnTypeMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    if (IsCharToken(currentToken, u',') || currentToken.isEmpty()) {
        return;
    }
    ProcessNextToken(buffer, Processed, false, currentToken);
    if (FFoundSysType || IsCharToken(currentToken, u',')) {
        return;
    }
    if (Processed == pmCheck && !IsCharToken(currentToken, u')')) {
        ReadReferenceName(Processed, currentToken, nkDataType);
    }
}

// Names in a computed column's expression are recorded as columns. A comma end token returns at
// once and keeps pmEnd and the comma for the caller. Other exits clear a closing bracket and give
// pmCheck.
void TDependencyExtract2::ComputedColumnMode(QStringView buffer, QString& currentToken,
                                             TProcessedMode& Processed)
{
    const TConstruct computed(*this, u"computed");
    do {
        ProcessNextToken(buffer, Processed, false, currentToken);
        if (Processed == pmCheck) {
            ReadReferenceName(Processed, currentToken, nkColumn);
            if (LastWasRealComma(currentToken)) {
                break;
            }
        } else if (Processed == pmIgnore) {
            if (LastWasRealComma(currentToken)) {
                break;
            }
        } else if (Processed == pmEnd && IsCharToken(currentToken, u',')) {
            return;
        } else if (Processed == pmBreak) {
            break;
        }
    } while (!AtEOF && Processed != pmEnd);
    if (IsCharToken(currentToken, u')')) {
        currentToken.clear();
    }
    Processed = pmCheck;
}

// Records the constraint's name as nkIndex, reading only while tokens are checked.
void TDependencyExtract2::ConstraintMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    if (IsCharToken(currentToken, u',') || currentToken.isEmpty()) {
        return;
    }
    {
        const TConstruct constraint(*this, u"constraint");
        do {
            ProcessNextToken(buffer, Processed, false, currentToken);
            if (Processed != pmCheck) {
                break;
            }
            // The constraint's name.
            ReadReferenceName(Processed, currentToken, nkIndex);
            if (IsCharToken(currentToken, u',') || Processed == pmEnd) {
                break;
            }
        } while (!AtEOF);
    }
    // A comma is kept so the caller still sees the separator before the next column. Any other
    // last token is dropped.
    if (!IsCharToken(currentToken, u',')) {
        currentToken.clear();
    }
    Processed = pmCheck;
}

// Only PRIMARY KEY is taken here: any other word after PRIMARY returns with that word as the
// current token.
void TDependencyExtract2::PrimaryKey(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    if (IsCharToken(currentToken, u',') || currentToken.isEmpty()) {
        return;
    }
    const TConstruct primary(*this, u"primary");
    ProcessNextToken(buffer, Processed, false, currentToken);
    if (!Is(currentToken, u"key")) {
        return;
    }
    // The key's column list goes to OpenBracket as a sub-item list.
    do {
        ProcessNextToken(QString(), Processed, false, currentToken);
        if (Processed == pmIgnore) {
            // Ignored and broken-off tokens both end the key as pmEnd; an ignored token is also
            // cleared.
            Processed = pmEnd;
            currentToken.clear();
            break;
        }
        if (Processed == pmEnd) {
            break;
        }
        if (Processed == pmBreak) {
            Processed = pmEnd;
            break;
        }
        if (LastWasRealComma(currentToken)) {
            break;
        }
    } while (!AtEOF);
}

// CHECK directly under WITH, or on a comma or empty token, is left to the caller. Otherwise the
// check expression is read until a checked real comma, an end token or a break. An ignored token
// ends it as pmEnd with the token cleared. The result is pmIgnore.
void TDependencyExtract2::CheckMode(QStringView, QString& currentToken, TProcessedMode& Processed)
{
    if (IsLastPop(u"with") || IsCharToken(currentToken, u',') || currentToken.isEmpty()) {
        return;
    }
    {
        const TConstruct check(*this, u"check");
        do {
            ProcessNextToken(QString(), Processed, false, currentToken);
            if (Processed == pmCheck && LastWasRealComma(currentToken)) {
                break;
            }
            if (Processed == pmIgnore) {
                Processed = pmEnd;
                currentToken.clear();
                break;
            }
        } while (!AtEOF && Processed != pmEnd && Processed != pmBreak);
    }
    Processed = pmIgnore;
}

// Names in a default value are recorded as nkFunction. A real comma after a name ends the default,
// and pmBreak ends it with pmCheck.
void TDependencyExtract2::DefaultMode(QStringView, QString& currentToken, TProcessedMode& Processed)
{
    const TConstruct defaultWord(*this, u"default");
    do {
        ProcessNextToken(QString(), Processed, false, currentToken);
        if (Processed == pmCheck) {
            // A default given by name.
            ReadReferenceName(Processed, currentToken, nkFunction);
            if (LastWasRealComma(currentToken)) {
                break;
            }
        } else if (Processed == pmIgnore) {
            Processed = pmCheck;
        } else if (Processed == pmBreak) {
            Processed = pmCheck;
            break;
        }
    } while (!AtEOF && Processed != pmEnd);
}

// Records the referenced table as nkTable. The first token that is not checked, or a real comma,
// ends the clause.
void TDependencyExtract2::ReferencesMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    if (IsCharToken(currentToken, u',') || currentToken.isEmpty()) {
        return;
    }
    const TConstruct references(*this, u"references");
    do {
        ProcessNextToken(buffer, Processed, false, currentToken);
        if (Processed != pmCheck) {
            break;
        }
        ReadReferenceName(Processed, currentToken, nkTable);
        if (LastWasRealComma(currentToken)) {
            break;
        }
    } while (!AtEOF);
}

// On each checked token one more token is read, and a comma or START there ends the clause. The
// construct is closed before Processed is forced to pmEnd, whatever the loop ended on.
void TDependencyExtract2::GeneratedMode(QStringView, QString& currentToken, TProcessedMode& Processed)
{
    {
        const TConstruct generated(*this, u"generated");
        do {
            ProcessNextToken(QString(), Processed, false, currentToken);
            if (Processed == pmCheck) {
                ProcessNextToken(QString(), Processed, false, currentToken);
                if (IsCharToken(currentToken, u',') || Is(currentToken, u"start")) {
                    break;
                }
            } else if (Processed == pmIgnore) {
                Processed = pmCheck;
            } else if (Processed == pmBreak) {
                Processed = pmCheck;
                break;
            }
        } while (!AtEOF && Processed != pmEnd);
    }
    Processed = pmEnd;
}

void TDependencyExtract2::MaskedMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    // The masked construct is live while SkipUntilBreak runs, so a FUNCTION word inside is passed
    // over by CreateFunctionMode.
    const TConstruct masked(*this, u"masked");
    SkipUntilBreak(buffer, currentToken, Processed);
}

void TDependencyExtract2::HistoryTableMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    const TConstruct history(*this, u"history");
    // The first token after the word is read and dropped before the loop starts.
    ProcessNextToken(buffer, Processed, false, currentToken);
    bool afterComma = false;
    do {
        // The first checked token is the history table, recorded as nkTable. Once a name has
        // stopped at a comma, every later checked token is read past unrecorded. The loop ends at
        // ")", an end token, a break or the end of the text.
        ProcessNextToken(QString(), Processed, false, currentToken);
        if (Processed == pmCheck) {
            if (afterComma) {
                ProcessNextToken(QString(), Processed, false, currentToken);
            } else {
                ReadReferenceName(Processed, currentToken, nkTable);
                afterComma = IsCharToken(currentToken, u',');
            }
        } else if (Processed == pmIgnore) {
            Processed = pmCheck;
        } else if (Processed == pmBreak) {
            Processed = pmCheck;
            break;
        }
    } while (!AtEOF && Processed != pmEnd && !IsCharToken(currentToken, u')'));
}

void TDependencyExtract2::ExternalMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    // The external construct stays live during ClauseLoopBody, so NAME met inside it passes
    // NameMode's IsLastPop test.
    if (IsLastPop(u"triggeraction") || IsLastPop(u"trigger")) {
        // AS EXTERNAL NAME of a CLR trigger: the assembly.
        const TConstruct external(*this, u"external");
        ClauseLoopBody(nkTable, buffer, currentToken, Processed);
        return;
    }
    // Outside a trigger, EXTERNAL is dropped and the next token is checked.
    currentToken.clear();
    Processed = pmCheck;
}

void TDependencyExtract2::NameMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    // NAME outside an external clause is left to the caller unchanged.
    if (IsLastPop(u"external")) {
        const TConstruct externalName(*this, u"externalname");
        ClauseLoopBody(nkTable, buffer, currentToken, Processed);
    }
}

// Reads the collation name under the collate construct and then drops it. The cleared token and
// pmCheck keep it from being recorded as a name.
void TDependencyExtract2::CollateMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    {
        const TConstruct collate(*this, u"collate");
        ProcessNextToken(buffer, Processed, false, currentToken);
    }
    Processed = pmCheck;
    currentToken.clear();
}

void TDependencyExtract2::ContentMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    // Only inside the brackets of an xml type; elsewhere a name.
    if (IsCharToken(currentToken, u',') || currentToken.isEmpty() || !IsLastPop(u"datatypedetail")) {
        return;
    }
    const TConstruct content(*this, u"content");
    do {
        // Schema collection names are read until the first token that is not checked.
        ProcessNextToken(buffer, Processed, false, currentToken);
        if (Processed != pmCheck) {
            break;
        }
        // The XML schema collection.
        ReadReferenceName(Processed, currentToken, nkDataType);
    } while (!AtEOF);
}

// Reads a type's detail until an end token, a break or the end of the text. ContentMode relies on
// the datatypedetail construct being live during this loop.
void TDependencyExtract2::DataTypeDetailMode(QStringView buffer, QString& currentToken,
                                             TProcessedMode& Processed)
{
    const TConstruct detail(*this, u"datatypedetail");
    do {
        ProcessNextToken(buffer, Processed, false, currentToken);
    } while (Processed != pmBreak && Processed != pmEnd && !AtEOF);
}

void TDependencyExtract2::DeclareFunction(QStringView, QString& currentToken, TProcessedMode& Processed)
{
    {
        const TConstruct declare(*this, u"declare");
        // state 0 expects the variable, 1 its type and 2 the initial value, which is read under
        // the declareinit construct. For example, DECLARE @a MyType = 1, @b int records MyType as
        // nkDataType, and the real comma sets state back to 0 for @b.
        int state = 0;
        do {
            NextToken(QString(), Processed, false, currentToken);
            if (Processed != pmCheck) {
                break;
            }
            if (state == 0) {
                // The variable, an empty token.
                ReadReferenceName(Processed, currentToken, nkColumn);
                state = 1;
            } else if (state == 1) {
                // DECLARE @x AS type
                if (Is(currentToken, u"as")) {
                    // In a do-while, continue jumps to the loop condition, so AS is passed while
                    // state stays 1.
                    continue;
                }
                ReadReferenceName(Processed, currentToken, nkDataType);
                state = 2;
            } else {
                const TConstruct initial(*this, u"declareinit");
                ReadReferenceName(Processed, currentToken, nkColumn);
            }
            if (LastWasRealComma(currentToken)) {
                state = 0;
            }
        } while (!AtEOF && Processed != pmEnd);
    }
    // The declare construct is closed first, then pmIgnore makes the caller pass the last token
    // over.
    Processed = pmIgnore;
}

// Clearing the token keeps CURSOR from being read as a name.
void TDependencyExtract2::CursorMode(QStringView, QString& currentToken, TProcessedMode&)
{
    currentToken.clear();
}

// Reads a FETCH past without recording anything. It stops at an end token, a break, or a real
// comma on a checked token.
void TDependencyExtract2::FetchMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    const TConstruct fetch(*this, u"fetch");
    do {
        NextToken(buffer, Processed, false, currentToken);
    } while (!AtEOF && (Processed == pmIgnore || (Processed == pmCheck && !LastWasRealComma(currentToken))));
}

void TDependencyExtract2::ForMode(QStringView, QString& currentToken, TProcessedMode& Processed)
{
    // In a trigger, FOR EACH ROW reads EACH and ROW and returns pmEnd, ending the header. Any
    // other word after FOR is put back.
    if (InPopList(u"trigger", false)) {
        // FOR EACH ROW ends the header of a MySQL trigger.
        QString word;
        ReadToken(word);
        if (Is(word, u"each")) {
            ReadToken(word);
            currentToken.clear();
            Processed = pmEnd;
            return;
        }
        UnreadToken();
    }
    // Inside FROM or SELECT, except under a synonym, FOR may open a temporal period or query
    // options. Both are skipped.
    if ((InPopList(u"from", false) || InPopList(u"select", false)) && !IsLastPop(u"synonym")) {
        QString word;
        ReadToken(word);
        if (Is(word, u"system_time")) {
            SkipPeriod();
        } else if (Is(word, u"xml") || Is(word, u"json") || Is(word, u"browse") || Is(word, u"update") ||
                   Is(word, u"read")) {
            SkipQueryOptions();
        } else {
            UnreadToken();
            word.clear();
        }
        // The word is non-empty only if something was skipped.
        if (!word.isEmpty()) {
            // The table or query before FOR reads on.
            currentToken.clear();
            Processed = pmCheck;
            return;
        }
    }
    // In a trigger header, or WITH inside a trigger, FOR opens the event list. Under a synonym
    // nothing is changed, so SynonymMode reads FOR itself. Anywhere else FOR is ignored.
    if (IsLastPop(u"trigger") || IsLastPop(u"triggeraction") || (IsLastPop(u"with") && InPopList(u"trigger", false))) {
        TriggerActionMode(QString(), currentToken, Processed);
    } else if (!IsLastPop(u"synonym")) {
        Processed = pmIgnore;
    }
}

void TDependencyExtract2::SetMode(QStringView, QString& currentToken, TProcessedMode& Processed)
{
    if (IsLastPop(u"update")) {
        // SET ends the target part of an UPDATE.
        Processed = pmEnd;
        return;
    }
    {
        // Assignment targets are recorded as nkOwnName. Only ";" or a break ends the SET, and the
        // result is pmIgnore.
        const TConstruct set(*this, u"set");
        do {
            ProcessNextToken(QString(), Processed, false, currentToken);
            if (Processed == pmCheck) {
                ReadReferenceName(Processed, currentToken, nkOwnName);
            } else if (Processed == pmIgnore) {
                Processed = pmCheck;
            } else if (Processed == pmEnd) {
                // END, GO or ")" does not end a SET.
                if (IsCharToken(currentToken, u';')) {
                    break;
                }
                Processed = pmCheck;
            } else if (Processed == pmBreak) {
                break;
            }
        } while (!AtEOF && !IsCharToken(currentToken, u';'));
    }
    Processed = pmIgnore;
}

void TDependencyExtract2::ExecMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    if (IsCharToken(currentToken, u',') || currentToken.isEmpty()) {
        return;
    }
    // The token after EXECUTE is read with the flag set to true and the handler returns.
    if (IsLastPop(u"with")) {
        // WITH EXECUTE AS
        ProcessNextToken(buffer, Processed, true, currentToken);
        return;
    }
    {
        // Each checked name is recorded as a called procedure, nkFunction, until a token that is
        // not checked or an end token. The token is then cleared with pmCheck.
        const TConstruct exec(*this, u"exec");
        do {
            ProcessNextToken(buffer, Processed, false, currentToken);
            if (Processed != pmCheck) {
                break;
            }
            // The procedure called.
            ReadReferenceName(Processed, currentToken, nkFunction);
        } while (!AtEOF && Processed != pmEnd);
    }
    Processed = pmCheck;
    currentToken.clear();
}

// CALL is read as EXEC only when FCvtFrom is ctMySQL, FFromName is not set, and the innermost
// construct is begin, procbody, func or trigger. Otherwise the word is left unchanged.
void TDependencyExtract2::CallMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    // CALL of a MySQL procedure, where a statement starts.
    if (FCvtFrom == ctMySQL && !FFromName &&
        (IsLastPop(u"begin") || IsLastPop(u"procbody") || IsLastPop(u"func") || IsLastPop(u"trigger"))) {
        ExecMode(buffer, currentToken, Processed);
    }
}

// Skips a period after FOR SYSTEM_TIME in one of its forms: AS OF value, FROM value TO value,
// BETWEEN value AND value, CONTAINED IN (...), or ALL. Any other word is put back. BETWEEN is
// tested against RawToken rather than word.
void TDependencyExtract2::SkipPeriod()
{
    QString word;
    ReadToken(word);
    if (Is(word, u"as")) {
        ReadToken(word); // OF
        SkipValue();
    } else if (Is(word, u"from")) {
        SkipValue();
        ReadToken(word); // TO
        SkipValue();
    } else if (SameText(RawToken(), u"between")) {
        SkipValue();
        ReadToken(word); // AND
        SkipValue();
    } else if (Is(word, u"contained")) {
        ReadToken(word); // IN
        ReadToken(word);
        if (IsCharToken(word, u'(')) {
            SkipBracketed();
        }
    } else if (!Is(word, u"all")) {
        UnreadToken();
    }
}

// A value that starts with "(" is skipped as a whole bracket. Otherwise one word is read, plus its
// argument brackets if a "(" follows; for example, @t followed by TO reads @t and puts TO back.
void TDependencyExtract2::SkipValue()
{
    QString word;
    ReadToken(word);
    if (IsCharToken(word, u'(')) {
        SkipBracketed();
        return;
    }
    if (word.isEmpty() || AtEOF) {
        return;
    }
    // A call such as SYSUTCDATETIME().
    ReadToken(word);
    if (IsCharToken(word, u'(')) {
        SkipBracketed();
    } else {
        UnreadToken();
    }
}

// Called after "(" has been read, so depth starts at 1. For (a, (b)) the depth goes 1, 2, 1, 0 and
// reading stops at the final ")". Unbalanced text stops at the end of the text.
void TDependencyExtract2::SkipBracketed()
{
    int depth = 1;
    QString word;
    while (depth > 0 && !AtEOF) {
        ReadToken(word);
        if (IsCharToken(word, u'(')) {
            ++depth;
        } else if (IsCharToken(word, u')')) {
            --depth;
        }
    }
}

void TDependencyExtract2::SkipQueryOptions()
{
    static const std::initializer_list<QStringView> options = {
        u"raw", u"auto", u"explicit", u"path", u"elements", u"xsinil", u"absent", u"type", u"root",
        u"binary", u"base64", u"xmldata", u"xmlschema", u"include_null_values", u"without_array_wrapper",
        u"of", u"only"};
    // Every token of the clause is asked: one look-up for an ASCII word.
    static const TAsciiWordIndex optionIndex = [] {
        TAsciiWordIndex index;
        for (const QStringView option : options) {
            index.Set(option, 1);
        }
        return index;
    }();
    const auto isOption = [](const QString& Word) {
        bool ascii = true;
        const int found = optionIndex.Find(Word, ascii);
        // Find reports through ascii whether the index could answer. For a non-ASCII word the list
        // is compared word by word instead.
        return ascii ? found > 0
                     : std::any_of(options.begin(), options.end(), [&Word](QStringView O) { return Is(Word, O); });
    };
    QString word;
    for (;;) {
        // Reads on past brackets such as ROOT('x'), real commas and option words.
        ReadToken(word);
        if (AtEOF) {
            return;
        }
        if (IsCharToken(word, u'(')) {
            SkipBracketed();
            continue;
        }
        const bool option = IsCharToken(word, u',') && FCurTokenState == TTokenState::tsRealComma;
        if (option || isOption(word)) {
            continue;
        }
        // The column list of FOR UPDATE OF.
        if (FCurTokenState == TTokenState::tsIdentifier && !IsEndToken(word) && WordTest(word) == nullptr) {
            continue;
        }
        UnreadToken();
        return;
    }
}

void TDependencyExtract2::GotoMode(QStringView, QString& currentToken, TProcessedMode& Processed)
{
    {
        // Reads the label under the goto construct; the cleared token keeps it from being recorded
        // as a name.
        const TConstruct gotoWord(*this, u"goto");
        ProcessNextToken(QString(), Processed, false, currentToken);
    }
    currentToken.clear();
}

void TDependencyExtract2::BeginMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    // A BEGIN met while a trigger's events are read starts the trigger body. triggeraction is
    // replaced by a kept begin, and pmEnd ends TriggerActionMode's loop.
    if (IsLastPop(u"triggeraction")) {
        // The trigger's body: left open for the rest of the text.
        PopOff(u"triggeraction");
        PopOnKept(LiteralWord(u"begin"), TCurrentMode::cmNone, -1);
        Processed = pmEnd;
        return;
    }
    {
        // Any other block is read with NextToken until the first END token. The token is then
        // cleared and pmCheck returned.
        const TConstruct begin(*this, u"begin");
        do {
            NextToken(buffer, Processed, false, currentToken);
            // Asked at every token of the block: the length first.
            if (currentToken.size() == 3 && Is(currentToken, u"end")) {
                break;
            }
            Processed = pmCheck;
        } while (!AtEOF);
    }
    currentToken.clear();
    Processed = pmCheck;
}

// The IF condition is read as a SELECT would be.
void TDependencyExtract2::IfMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    SelectMode(buffer, currentToken, Processed);
}

void TDependencyExtract2::TransMode(QStringView, QString& currentToken, TProcessedMode&)
{
    // Ends the caller's loop like an end token.
    currentToken = QStringLiteral("end");
}

// RETURNS directly under WITH is left to the caller. Otherwise each checked token is recorded as a
// return type until a token that is not checked or an end token.
void TDependencyExtract2::ReturnsMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    if (IsLastPop(u"with")) {
        return;
    }
    const TConstruct returns(*this, u"returns");
    do {
        ProcessNextToken(buffer, Processed, false, currentToken);
        if (Processed != pmCheck) {
            break;
        }
        // A user-defined return type.
        ReadReferenceName(Processed, currentToken, nkDataType);
    } while (!AtEOF && Processed != pmEnd);
}

// Clearing the token makes the caller's loop pass the word over with Processed unchanged.
void TDependencyExtract2::IgnoreToken(QStringView, QString& currentToken, TProcessedMode&)
{
    currentToken.clear();
}
