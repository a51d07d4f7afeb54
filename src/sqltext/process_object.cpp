/*
 * Rewrites the owner qualifiers in one object definition and appends the result to the parser's
 * FProcessedScript. ProcessObject builds a TProcessObjectRun whose Run pulls tokens from the
 * parser one at a time. Words collect in Pending until a plain token writes them out unchanged, or
 * until a "." makes them a qualifier that OwnerStep drops, maps through MapNames or keeps. While
 * the header is read, Tail puts ExpectedOwner before a word matching the expected name, and
 * TriggerTable reads the table after a SQL Server trigger's ON. The flags CreateRead, InBody,
 * TriggerSeen and OnDone record how far the header has been read, and HasCreate reports this even
 * when the run throws.
 */
#include "core/text_routines.h"
#include "sqltext/map_parser.h"

#include "core/list_routines.h"
#include "core/name_quoting.h"
#include "sqltext/dialect_quotes.h"
#include "sqltext/map_name.h"
#include "sqltext/sql_tokenizer.h"

using namespace SqlToken;

// Rewriting the owner qualifiers of a definition in its own dialect: words
// are held as pending text until the next plain token shows whether they
// were a qualifier (a "." follows) or something else.

namespace {

// Answers whether Word matches any entry of Words by SameText; an empty list gives false.
bool IsOneOf(const QString& Word, std::initializer_list<QLatin1StringView> Words)
{
    for (const QLatin1StringView w : Words) {
        if (SameText(Word, w)) {
            return true;
        }
    }
    return false;
}

// Plain tokens end a run of pending words. They are the kinds from tkString through
// tkNationalString and the listed punctuation; every other token except "." goes to Word.
bool IsPlain(char16_t Kind)
{
    if (Kind >= tkString && Kind <= tkNationalString) {
        return true;
    }
    switch (Kind) {
    case u'(': case u')': case u'+': case u',': case u'-': case u'/': case u':': case u';': case u'=':
        return true;
    default:
        return false;
    }
}

bool IsComment(char16_t Kind)
{
    return Kind == tkLineComment || Kind == tkBlockComment;
}

// An owner name given by the caller, written before a name: as it stands
// when already quoted or a plain name, else enclosed in Quotes with the
// closing one doubled.
QString OwnerForText(const QString& Owner, QChar Open)
{
    // Example: dbo is returned as it stands, while my.schema contains a dot and so is quoted with
    // Open.
    if (IsQuotedName(Owner) || (!HasNonNameChars(Owner) && !Owner.contains(QLatin1Char('.')))) {
        return Owner;
    }
    return QuoteWith(Owner, Open);
}

// ExpectedOwner as MySQL compares it: without its brackets or double quotes.
QString BareExpectedOwner(const QString& Owner)
{
    // Example: [dbo] and "dbo" both give dbo. Every ] is removed after a leading [, and every
    // double quote after a leading one.
    QString result = Owner;
    if (result.startsWith(QLatin1Char('['))) {
        result.remove(0, 1);
        result.remove(QLatin1Char(']'));
    } else if (result.startsWith(QLatin1Char('"'))) {
        result.remove(QLatin1Char('"'));
    }
    return result;
}

// Removes the last word of Text when it is Word, keeping the blanks around
// it; answers whether it did.
bool RemoveLastWord(QString& Text, QLatin1StringView Word)
{
    // Trailing blanks are passed over first, so the word may be followed by blanks that are then
    // kept.
    qsizetype end = Text.size();
    while (end > 0 && Text[end - 1].isSpace()) {
        --end;
    }
    // The word must end at the last non-blank character, and it must either start the text or
    // follow a blank, so FOR does not match the tail of BEFOR. Example: "x NOT FOR  " with FOR
    // gives end 9, start 6, and the text becomes "x NOT   ".
    const qsizetype start = end - Word.size();
    if (start < 0 || QStringView(Text).mid(start, Word.size()).compare(Word, Qt::CaseInsensitive) != 0
        || (start > 0 && !Text[start - 1].isSpace())) {
        return false;
    }
    Text.remove(start, Word.size());
    return true;
}

} // namespace

// One rewriting pass over the parser's current tokens. The fields carry the pending words and the
// header flags from one token to the next.
class TProcessObjectRun {
public:
    struct TArgs {
        TCvtType LangFrom;
        const TMapName* MapNames;
        bool IgnoreOwner;
        bool IgnoreAll;
        QString ExpectedOwner;
        QString ExpectedName;
        const QStringList* ASchemaList;
        // Replication clauses are stripped only when BitIsSet(StripElements, 1) holds.
        int StripElements;
        QString ExpectedTableName;
        bool IncObjType;
    };

    TProcessObjectRun(TMapParser& Parser, TArgs Args)
        : P(Parser), A(std::move(Args)), Quotes(DialectQuotes(A.LangFrom))
    {
        // Tail compares Oracle words with their double quotes removed, so the expected names lose
        // theirs here as well.
        if (A.LangFrom == ctOracle) {
            A.ExpectedTableName.remove(QLatin1Char('"'));
            A.ExpectedName.remove(QLatin1Char('"'));
        }
    }

    bool Run()
    {
        // Each token is sent to exactly one handler: plain tokens, the dot, and everything else as
        // a word.
        while (P.ProcessToken() != tkEnd) {
            if (IsPlain(P.FToken)) {
                PlainToken();
            } else if (P.FToken == u'.') {
                Dot();
            } else {
                Word();
            }
        }
        // Words still pending at the end of the text are written as they stand. Run itself only
        // returns true.
        Write(Pending);
        Pending.clear();
        return true;
    }

    // True once a CREATE (or an Oracle object-type word) and then a body-start word have both been
    // read.
    bool HeaderReadThrough() const { return CreateRead && InBody; }

private:
    void Write(const QString& Text) { P.FProcessedScript += Text; }

    void PlainToken()
    {
        const QString& token = P.CurValue;
        if (P.FToken != tkWhiteSpace && !IsComment(P.FToken)) {
            // Blanks and comments do not count as the last token, so AfterNameBreak still sees an
            // END or a "." that came before them.
            LastToken = token;
        }
        // Brackets are pushed and popped on the parser's pop list, so that InPopList("(") tells
        // Word and the MySQL comma rule whether the token lies inside brackets.
        if (P.FToken == u'(') {
            P.PopOn(u"(", TCurrentMode::cmNone, 0);
        } else if (P.FToken == u')') {
            P.PopOff(u"(");
        }
        // After a qualifier dot in the header, plain tokens collect in SkipText. The next word
        // drops them (see Tail), while a "(" writes them back together with itself.
        if (Skipping) {
            if (P.FToken == u'(') {
                Write(SkipText + token);
                Skipping = false;
            } else {
                SkipText += token;
            }
            return;
        }
        Write(Pending + token);
        Pending.clear();
        // In nice MySQL output, a comma outside any brackets is followed by a line break, so that
        // each top-level item starts its own line.
        if (A.LangFrom == ctMySQL && P.FNiceMySQL && P.FToken == u',' && !P.InPopList(u"(", false)) {
            Write(QStringLiteral("\r\n"));
        }
    }

    void Dot()
    {
        // Only a qualifier read in the header after CREATE, before any trigger ON, and with an
        // expected name given, starts a skip.
        if (CreateRead && !OnDone && !InBody && !A.ExpectedName.isEmpty()) {
            Skipping = true;
            SkipText.clear();
        }
        LastToken = QStringLiteral(".");
        // A dot with no pending word before it, such as one after a plain token, is copied without
        // any owner handling.
        if (Pending.isEmpty()) {
            Write(P.CurValue);
            return;
        }
        OwnerStep(Pending, false);
        Pending.clear();
    }

    // The qualifier as the catalog holds it: without its quotes, a doubled
    // closing quote inside counted once.
    QString OwnerName(const QString& OwnerText) const
    {
        return OwnerText.startsWith(QLatin1Char('"')) ? UnquoteWith(OwnerText, QLatin1Char('"'))
                                                      : UnquoteWith(OwnerText, Quotes.Open);
    }

    // Writes the qualifier with its ".", mapped, or nothing when it is dropped.
    void OwnerStep(const QString& OwnerText, bool AsTable)
    {
        const QString ownerName = OwnerName(OwnerText);
        const QString dot = QStringLiteral(".");
        // With IgnoreOwner set, the qualifier and its dot are dropped unless IgnoreAll is off and
        // the owner is either missing from ASchemaList or in the body. Example: with the list
        // {dbo} in the header, dbo.t loses dbo but sales.t keeps sales.
        if (A.IgnoreOwner) {
            if (!A.IgnoreAll && A.ASchemaList && !A.ASchemaList->contains(ownerName.toLower(), Qt::CaseInsensitive)) {
                Write(OwnerText + dot);
            } else if (!A.IgnoreAll && InBody) {
                Write(OwnerText + dot);
            }
            return;
        }
        if (A.MapNames) {
            // Only the first pair of a source name applies: a qualifier is written once.
            const TMapNameItem* pair = A.MapNames->FindSource(ownerName);
            // A mapped target keeps the quoting style of the source qualifier (see MappedOwner).
            // An owner with no pair is kept.
            Write(pair ? MappedOwner(OwnerText, pair->TgtName) + dot : OwnerText + dot);
            return;
        }
        // For MySQL a qualifier equal to the expected owner, compared bare and ignoring case, is
        // dropped together with its dot.
        if (A.LangFrom == ctMySQL && ownerName.compare(BareExpectedOwner(A.ExpectedOwner), Qt::CaseInsensitive) == 0) {
            return;
        }
        // Only the table qualifier read by TriggerTable is quoted again with the dialect's quotes.
        // Any other qualifier is copied as written.
        Write(AsTable ? QuoteWith(ownerName, Quotes.Open) + dot : OwnerText + dot);
    }

    QString MappedOwner(const QString& OwnerText, const QString& Target) const
    {
        // The dialect's opening quote, or FForceBrackets, takes precedence over double quotes and
        // FForceQuote.
        if (OwnerText.startsWith(Quotes.Open) || P.FForceBrackets) {
            return QuoteWith(Target, Quotes.Open);
        }
        if (OwnerText.startsWith(QLatin1Char('"')) || P.FForceQuote) {
            return QuoteWith(Target, QLatin1Char('"'));
        }
        // A bare target that is no plain name (a blank, a quote, a dot)
        // must be quoted to stay one name.
        return Target.trimmed().contains(QLatin1Char(' ')) || HasNonNameChars(Target)
                || Target.contains(QLatin1Char('.'))
            ? QuoteWith(Target, Quotes.Open)
            : Target;
    }

    void Word()
    {
        const QString word = P.CurValue;
        // CREATE counts only while the parser's pop list is empty.
        if (SameText(word, QLatin1StringView("create")) && P.PopCount() == 0) {
            BeforeCreate = false;
            CreateRead = true;
            Tail(word);
        } else if (A.LangFrom == ctOracle && P.PopCount() == 0
                   && IsOneOf(word, {QLatin1StringView("JAVA"), QLatin1StringView("FUNCTION"),
                                     QLatin1StringView("PACKAGE"), QLatin1StringView("PROCEDURE"),
                                     QLatin1StringView("TRIGGER"), QLatin1StringView("TYPE"),
                                     QLatin1StringView("BODY")})) {
            // Without IncObjType the type word itself is left out of the output, and the pending
            // text waits for the next token.
            if (A.IncObjType) {
                Write(Pending + word);
                Pending.clear();
            }
            BeforeCreate = false;
            CreateRead = true;
            LastToken = word;
        } else if (IsOneOf(word, {QLatin1StringView("DECLARE"), QLatin1StringView("AUTHID"),
                                  QLatin1StringView("BEGIN")})) {
            InBody = true;
            Tail(word);
        } else if (SameText(word, QLatin1StringView("ON")) && !InBody && !OnDone && A.LangFrom == ctSqlSvr
                   && TriggerSeen) {
            // Only the first ON after TRIGGER in a SQL Server header is taken, and TriggerTable
            // then reads the table reference that follows it.
            OnDone = true;
            Write(Pending + word);
            Pending.clear();
            TriggerTable();
        } else if (SameText(word, QLatin1StringView("TRIGGER"))) {
            TriggerSeen = true;
            Tail(word);
        } else if (IsOneOf(word, {QLatin1StringView("AS"), QLatin1StringView("IS")})) {
            // An AS or IS inside brackets, as in CAST(x AS int), does not start the body.
            if (!P.InPopList(u"(", false)) {
                InBody = true;
            }
            // While a qualifier is waiting for its name, AS or IS shows that no name followed, so
            // the held text is written back.
            Skipping ? EndSkipWith(word) : Tail(word);
        } else if (SameText(word, QLatin1StringView("REPLICATION")) && CreateRead && !InBody
                   && BitIsSet(A.StripElements, 1)) {
            // The word REPLICATION is not written; the FOR and NOT before it are removed by
            // StripReplicationClause.
            StripReplicationClause();
            LastToken = word;
        } else if (SameText(word, QLatin1StringView("WITH")) && Skipping) {
            EndSkipWith(word);
        } else {
            Tail(word);
        }
    }

    // A header word met while a qualifier waits for its object name.
    void EndSkipWith(const QString& Word)
    {
        // The qualifier was followed by a header word instead of a name, so the held blanks, the
        // pending words and the word are all written.
        Write(SkipText + Pending + Word);
        Pending.clear();
        Skipping = false;
        LastToken = Word;
    }

    // Drops NOT FOR REPLICATION or FOR REPLICATION; the blanks stay.
    void StripReplicationClause()
    {
        // FOR is looked for first in Pending and then in the text already written, and NOT is then
        // looked for in the same order. Example: Pending "NOT FOR " becomes "  ".
        if (RemoveLastWord(Pending, QLatin1StringView("FOR")) || RemoveLastWord(P.FProcessedScript, QLatin1StringView("FOR"))) {
            if (!RemoveLastWord(Pending, QLatin1StringView("NOT"))) {
                RemoveLastWord(P.FProcessedScript, QLatin1StringView("NOT"));
            }
        }
    }

    bool AfterNameBreak() const
    {
        // No expected owner is added after END, which closes a block, or after ".", because the
        // word is already qualified.
        return !SameText(LastToken, QLatin1StringView("end")) && LastToken != QLatin1String(".");
    }

    void Tail(const QString& T)
    {
        if (!InBody) {
            // Each header word is pushed onto the pop list, so a later CREATE is no longer at
            // depth zero.
            P.PopOn(T, TCurrentMode::cmNone, 0);
        }
        if (Skipping) {
            // Blanks and comments between a qualifier dot and the name go.
            Write(T);
            Skipping = false;
            LastToken = T;
            return;
        }
        QString unquoted = T;
        unquoted.remove(QLatin1Char('"'));
        const bool withOwner = !A.ExpectedOwner.isEmpty() && AfterNameBreak();
        // Example: for Oracle with ExpectedOwner HR and ExpectedName EMP_PKG, the header word
        // emp_pkg is written as HR.emp_pkg after the pending text.
        const QString owned = Pending + OwnerForText(A.ExpectedOwner, Quotes.Open) + QLatin1Char('.') + T;
        bool handled = true;
        if (A.LangFrom == ctOracle && withOwner && !InBody && unquoted.compare(A.ExpectedName, Qt::CaseInsensitive) == 0) {
            Write(owned);
        } else if (A.LangFrom == ctOracle && withOwner
                   && (SameText(T, QLatin1StringView("SCHEMA"))
                       || (!A.ExpectedTableName.isEmpty()
                           && unquoted.compare(A.ExpectedTableName, Qt::CaseInsensitive) == 0))) {
            Write(InBody ? Pending + T : owned);
        } else if (A.LangFrom == ctSqlSvr && withOwner && !InBody && !A.ExpectedName.isEmpty()
                   && T.compare(A.ExpectedName, Qt::CaseInsensitive) == 0) {
            Write(owned);
        } else {
            handled = false;
        }
        if (handled) {
            Pending.clear();
            LastToken = T;
            return;
        }
        // In nice MySQL output each clause keyword starts a new line. The break goes into Pending,
        // so it comes before the word.
        if (A.LangFrom == ctMySQL && P.FNiceMySQL
            && IsOneOf(T, {QLatin1StringView("from"), QLatin1StringView("where"), QLatin1StringView("order"),
                           QLatin1StringView("group"), QLatin1StringView("having"), QLatin1StringView("union"),
                           QLatin1StringView("except"), QLatin1StringView("intersect"),
                           QLatin1StringView("compute"), QLatin1StringView("option"), QLatin1StringView("go")})) {
            Pending += QStringLiteral("\r\n");
        }
        LastToken = T;
        Pending += T;
    }

    // The table reference after ON in a SQL Server trigger header.
    void TriggerTable()
    {
        // Reads the tokens after ON itself, instead of returning them to Run, until the table
        // reference is complete.
        QString name;
        bool qualified = false;
        for (;;) {
            const char16_t kind = P.ProcessToken();
            // At the end of the text, whatever part of the name has been gathered is written as it
            // stands.
            if (kind == tkEnd) {
                Write(name);
                return;
            }
            if (kind == tkWhiteSpace || IsComment(kind)) {
                if (name.isEmpty()) {
                    Write(P.CurValue);
                    continue;
                }
                // ON DATABASE and ON ALL SERVER name no table, so they are written without an
                // owner or quotes.
                if (!qualified && (SameText(name, QLatin1StringView("database")) || SameText(name, QLatin1StringView("all")))) {
                    Write(name + P.CurValue);
                    return;
                }
                // An unquoted name is quoted with the dialect's quotes at the first blank that
                // follows it. After a qualifier, that blank ends the reference.
                name = name.startsWith(Quotes.Open) ? name + P.CurValue : QuoteWith(name, Quotes.Open) + P.CurValue;
                if (qualified) {
                    Write(name);
                    return;
                }
            } else if (kind == u'.') {
                OwnerStep(name, true);
                name.clear();
                qualified = true;
            } else if (IsOneOf(P.CurValue, {QLatin1StringView("AFTER"), QLatin1StringView("FOR"),
                                            QLatin1StringView("INSTEAD"), QLatin1StringView("WITH"),
                                            QLatin1StringView("NOT")})) {
                // A table with no qualifier before one of these header words gets ExpectedOwner in
                // the dialect's quotes. Example: ON orders FOR INSERT with the owner [sales]
                // writes the quoted sales, a dot, then the quoted orders and FOR.
                if (!qualified && !A.ExpectedOwner.isEmpty()) {
                    Write(QuoteWith(UnquoteWith(A.ExpectedOwner, QLatin1Char('[')), Quotes.Open) + QLatin1Char('.'));
                }
                Write(name + P.CurValue);
                LastToken = P.CurValue;
                return;
            } else {
                // Any other token, such as the parts of a quoted name, is added to the name being
                // gathered.
                name += P.CurValue;
            }
        }
    }

    TMapParser& P;
    TArgs A;
    TQuotePair Quotes;
    // Words read since the last plain token, held until a "." shows whether they were a qualifier.
    QString Pending;
    QString LastToken;
    // The blanks and plain tokens held between a header qualifier dot and the object name.
    QString SkipText;
    bool Skipping = false;
    bool BeforeCreate = true;
    bool CreateRead = false;
    bool InBody = false;
    bool TriggerSeen = false;
    bool OnDone = false;
};

bool TMapParser::ProcessObject(TCvtType LangFrom, bool QuoteIdentifier, const QString& Script, const TMapName* MapNames,
                               bool IgnoreOwner, bool IgnoreAll, const QString& ExpectedOwner,
                               const QString& ExpectedName, const QStringList* ASchemaList, int StripElements,
                               bool& HasCreate, const QString& ExpectedTableName, bool IncObjType)
{
    // HasCreate starts false and is set from HeaderReadThrough on both paths, so a caller that
    // catches the exception still learns how far the header was read.
    HasCreate = false;
    TProcessObjectRun rewrite(*this, {LangFrom, MapNames, IgnoreOwner, IgnoreAll, ExpectedOwner, ExpectedName,
                                      ASchemaList, StripElements, ExpectedTableName, IncObjType});
    TRun run(*this, Script, LangFrom, QuoteIdentifier);
    try {
        const bool result = rewrite.Run();
        HasCreate = rewrite.HeaderReadThrough();
        return result;
    } catch (...) {
        HasCreate = rewrite.HeaderReadThrough();
        throw;
    }
}
