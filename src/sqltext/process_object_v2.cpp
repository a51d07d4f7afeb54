/*
 * Rewrites qualified names in SQL Server scripts, and appends the result to the parser's
 * FProcessedScript. Run gathers names and dots into Parts, with WordCount and DotCount, and Flush
 * writes each gathered name through one of three routes. A name with qualifiers goes to
 * QualifiedName, which drops, trims or maps them. A bare word goes to BareWord, which can add
 * [dbo]. and strip replication clauses. A SQL Server trigger's table goes to TriggerTable, which
 * adds the expected owner. HeaderWord watches the header words (CREATE, TRIGGER, ON and the words
 * in HeaderEndWords) and sets the caller's HasCreate directly. Prepare must run before Run,
 * because it settles ExpectedOwner, ForceDBO and IgnoreAll.
 */
#include "core/text_routines.h"
#include "sqltext/map_parser.h"

#include "core/name_quoting.h"
#include "sqltext/dialect_quotes.h"
#include "sqltext/map_name.h"
#include "sqltext/sql_tokenizer.h"

#include <array>
#include <bitset>

using namespace SqlToken;

// The SQL Server script writer's owner rewriting: whole dotted names are
// gathered into up to six parts and written again by the name rules.

namespace {

struct TObjectKind {
    QLatin1StringView Phrase;
    // Only a kind marked SchemaScoped keeps ForceDBO, so only such objects get [dbo]. before their
    // name.
    bool SchemaScoped;
};

// Entries are searched in order, and the first phrase that starts with the word wins. Example: XML
// selects XML INDEX, and EXTERNAL selects EXTERNAL DATA SOURCE.
constexpr std::array<TObjectKind, 64> ObjectKinds{{
    {QLatin1StringView("AGGREGATE"), true},
    {QLatin1StringView("APPLICATION ROLE"), false},
    {QLatin1StringView("ASSEMBLY"), false},
    {QLatin1StringView("ASYMMETRIC KEY"), false},
    {QLatin1StringView("AVAILABILITY GROUP"), false},
    {QLatin1StringView("BROKER PRIORITY"), false},
    {QLatin1StringView("CERTIFICATE"), false},
    {QLatin1StringView("COLUMNSTORE INDEX"), false},
    {QLatin1StringView("COLUMN ENCRYPTION KEY"), false},
    {QLatin1StringView("COLUMN MASTER KEY"), false},
    {QLatin1StringView("CONTRACT"), false},
    {QLatin1StringView("CREDENTIAL"), false},
    {QLatin1StringView("CRYPTOGRAPHIC PROVIDER"), false},
    {QLatin1StringView("DATABASE"), false},
    {QLatin1StringView("DATABASE AUDIT SPECIFICATION"), false},
    {QLatin1StringView("DATABASE ENCRYPTION KEY"), false},
    {QLatin1StringView("DATABASE SCOPED CREDENTIAL"), false},
    {QLatin1StringView("DEFAULT"), true},
    {QLatin1StringView("ENDPOINT"), false},
    {QLatin1StringView("EVENT NOTIFICATION"), false},
    {QLatin1StringView("EVENT SESSION"), false},
    {QLatin1StringView("EXTERNAL DATA SOURCE"), false},
    {QLatin1StringView("EXTERNAL LIBRARY"), false},
    {QLatin1StringView("EXTERNAL FILE FORMAT"), false},
    {QLatin1StringView("EXTERNAL RESOURCE POOL"), false},
    {QLatin1StringView("EXTERNAL TABLE"), true},
    {QLatin1StringView("FULLTEXT CATALOG"), false},
    {QLatin1StringView("FULLTEXT INDEX"), true},
    {QLatin1StringView("FULLTEXT STOPLIST"), false},
    {QLatin1StringView("FUNCTION"), true},
    {QLatin1StringView("INDEX"), true},
    {QLatin1StringView("LOGIN"), false},
    {QLatin1StringView("MASTER KEY"), false},
    {QLatin1StringView("MESSAGE TYPE"), false},
    {QLatin1StringView("PARTITION FUNCTION"), false},
    {QLatin1StringView("PARTITION SCHEME"), false},
    {QLatin1StringView("PROCEDURE"), true},
    {QLatin1StringView("QUEUE"), false},
    {QLatin1StringView("REMOTE SERVICE BINDING"), false},
    {QLatin1StringView("RESOURCE POOL"), false},
    {QLatin1StringView("ROLE"), false},
    {QLatin1StringView("ROUTE"), false},
    {QLatin1StringView("RULE"), true},
    {QLatin1StringView("SCHEMA"), false},
    {QLatin1StringView("SEARCH PROPERTY LIST"), false},
    {QLatin1StringView("SECURITY POLICY"), false},
    {QLatin1StringView("SELECTIVE XML INDEX"), false},
    {QLatin1StringView("SEQUENCE"), true},
    {QLatin1StringView("SERVER AUDIT"), false},
    {QLatin1StringView("SERVER AUDIT SPECIFICATION"), false},
    {QLatin1StringView("SERVER ROLE"), false},
    {QLatin1StringView("SERVICE"), false},
    {QLatin1StringView("SPATIAL INDEX"), true},
    {QLatin1StringView("STATISTICS"), true},
    {QLatin1StringView("SYMMETRIC KEY"), false},
    {QLatin1StringView("SYNONYM"), true},
    {QLatin1StringView("TABLE"), true},
    {QLatin1StringView("TRIGGER"), true},
    {QLatin1StringView("TYPE"), true},
    {QLatin1StringView("USER"), false},
    {QLatin1StringView("VIEW"), true},
    {QLatin1StringView("WORKLOAD GROUP"), false},
    {QLatin1StringView("XML INDEX"), true},
    {QLatin1StringView("XML SCHEMA COLLECTION"), true},
}};

// Any of these words, read in the header, ends it: InBody is set and the trigger flags are
// cleared.
constexpr std::array<QLatin1StringView, 13> HeaderEndWords{
    QLatin1StringView("AS"),      QLatin1StringView("AFTER"), QLatin1StringView("INSTEAD"),
    QLatin1StringView("AUTHID"),  QLatin1StringView("DECLARE"), QLatin1StringView("BEGIN"),
    QLatin1StringView("FOR"),     QLatin1StringView("IS"),    QLatin1StringView("WITH"),
    QLatin1StringView("NOT"),     QLatin1StringView("SELECT"), QLatin1StringView("UPDATE"),
    QLatin1StringView("DELETE")};

// A name with more than six words is flushed early, and the later words start a new name.
constexpr int MaxParts = 6;

bool StartsWithQuote(const QString& Text)
{
    return Text.startsWith(QLatin1Char('"')) || Text.startsWith(QLatin1Char('['))
        || Text.startsWith(QLatin1Char('`'));
}

// Example: "ON  DATABASE" becomes ONDATABASE, so Prepare finds it however it is spaced.
QString WithoutBlanks(const QString& Text)
{
    QString result;
    for (const QChar c : Text) {
        if (!c.isSpace()) {
            result += c;
        }
    }
    return result;
}

} // namespace

class TProcessObjectV2Run {
public:
    struct TArgs {
        TCvtType LangFrom;
        const TMapName* MapNames;
        bool IgnoreOwner;
        bool IgnoreAll;
        QString ExpectedOwner;
        const QStringList* ASchemaList;
        int StripElements;
        bool ForceDBO;
    };

    // FHasCreate refers to the caller's HasCreate, which is updated while Run reads the text.
    TProcessObjectV2Run(TMapParser& Parser, TArgs Args, bool& HasCreate)
        : P(Parser), A(std::move(Args)), Quotes(DialectQuotes(A.LangFrom)), FHasCreate(HasCreate)
    {
    }

    // Settles the working flags from the arguments and the text.
    void Prepare(const QString& Script)
    {
        // Outside Oracle the expected owner is kept bare. When UnquoteWith leaves it unchanged,
        // the outer two characters are cut instead. An owner of two characters or fewer, such as
        // [], is left as it stands.
        if (A.LangFrom != ctOracle) {
            A.ExpectedOwner = A.ExpectedOwner.trimmed();
            if (StartsWithQuote(A.ExpectedOwner) && A.ExpectedOwner.size() > 2) {
                // The bare name: a doubled closing quote inside counts once.
                const QString bare = UnquoteWith(A.ExpectedOwner, A.ExpectedOwner.front());
                A.ExpectedOwner = bare != A.ExpectedOwner ? bare : A.ExpectedOwner.mid(1, A.ExpectedOwner.size() - 2);
            }
        }
        const QString compact = WithoutBlanks(Script);
        // A trigger ON DATABASE or ON SERVER belongs to no schema, so ForceDBO is turned off for
        // it.
        if (compact.contains(QLatin1String("TRIGGER"), Qt::CaseInsensitive)
            && (compact.contains(QLatin1String("ONDATABASE"), Qt::CaseInsensitive)
                || compact.contains(QLatin1String("ONSERVER"), Qt::CaseInsensitive))) {
            A.ForceDBO = false;
        }
        // IgnoreAll stays on only with IgnoreOwner set and a non-empty schema list.
        // AfterKnownSchema relies on this, because it reads the list without checking it.
        if (!A.IgnoreOwner || !A.ASchemaList || A.ASchemaList->isEmpty()) {
            A.IgnoreAll = false;
        }
    }

    bool Run()
    {
        while (P.ProcessToken() != tkEnd) {
            const bool previousDot = PreviousDot;
            // Any token between a dot and a name clears this flag, so the name is not joined to
            // the qualifier before it.
            PreviousDot = P.CurValue == QLatin1String(".");
            switch (P.FToken) {
            case tkIdentifier:
            case tkVariable:
            case tkQuotedIdentifier:
                NameToken(previousDot);
                break;
            case u'*':
                // A * right after a dot in a gathered name, as in t.*, becomes its last part.
                if (previousDot && DotCount > 0) {
                    AddWord(P.CurValue);
                } else {
                    Flush();
                    Write(P.CurValue);
                }
                break;
            case u'.':
                Dot();
                break;
            default:
                Flush();
                Write(P.CurValue);
                break;
            }
        }
        Flush();
        return true;
    }

private:
    void Write(const QString& Text) { P.FProcessedScript += Text; }

    void NameToken(bool PreviousWasDot)
    {
        // A word not preceded by a dot ends the open dotted name, and is written at once.
        if (!PreviousWasDot && DotCount > 0) {
            PendingWord.clear();
            Flush();
            Write(P.CurValue);
        } else if (WordCount > 0 && DotCount == 0) {
            Flush();
            PendingWord = P.CurValue;
            Write(P.CurValue);
        } else {
            AddWord(P.CurValue);
        }
    }

    void Dot()
    {
        // A word already written by NameToken and followed straight by a dot is cut from the
        // output and becomes the first part.
        if (DotCount == 0 && !PendingWord.isEmpty() && !P.FProcessedScript.isEmpty() && Parts[0].isEmpty()
            && P.FProcessedScript.endsWith(PendingWord)) {
            P.FProcessedScript.chop(PendingWord.size());
            Parts[0] = PendingWord;
            WordCount = 1;
            DotCount = 1;
            PendingWord.clear();
            return;
        }
        // A dot with no gathered word before it is copied as it stands.
        if (WordCount == 0) {
            Write(P.CurValue);
            return;
        }
        // Two dots in a row count an empty part. Example: db..t gives Parts {db, "", t}, with
        // DotCount 2 and WordCount 3.
        ++DotCount;
        if (WordCount < DotCount) {
            ++WordCount;
        }
    }

    void AddWord(const QString& T)
    {
        PendingWord.clear();
        // After CREATE, each word is tried against ObjectKinds until one matches. KindWordsLeft is
        // then set to the number of words in the phrase and counts down on the later words.
        // Example: CREATE OR ALTER PROCEDURE p matches no kind for OR or ALTER; PROCEDURE sets the
        // count to 1, and p brings it to 0.
        if (A.ForceDBO && FHasCreate) {
            if (!KindKnown) {
                for (const TObjectKind& kind : ObjectKinds) {
                    if (kind.Phrase.startsWith(T, Qt::CaseInsensitive)) {
                        KindKnown = true;
                        A.ForceDBO = kind.SchemaScoped;
                        KindWordsLeft = int(kind.Phrase.count(QLatin1Char(' '))) + 1;
                        break;
                    }
                }
            } else if (KindWordsLeft > 0) {
                --KindWordsLeft;
            }
        }
        // A seventh word writes out the six gathered parts first, so the index never passes the
        // end of Parts.
        if (WordCount >= MaxParts) {
            Flush();
        }
        Parts[size_t(WordCount++)] = T;
        if (!InBody) {
            HeaderWord(T);
        }
    }

    void HeaderWord(const QString& T)
    {
        // In SQL Server, ON after TRIGGER marks the next flushed name as the trigger's table.
        if (A.LangFrom == ctSqlSvr && TriggerSeen && SameText(T, QLatin1StringView("on"))) {
            OnSeen = true;
        } else if (SameText(T, QLatin1StringView("CREATE"))) {
            FHasCreate = true;
        }
        if (A.LangFrom == ctSqlSvr && !TriggerSeen && SameText(T, QLatin1StringView("trigger"))) {
            TriggerSeen = true;
        }
        for (const QLatin1StringView word : HeaderEndWords) {
            if (SameText(T, word)) {
                InBody = true;
                TriggerSeen = false;
                OnSeen = false;
                break;
            }
        }
    }

    void Flush()
    {
        if (WordCount == 0) {
            return;
        }
        // The table of a SQL Server trigger gets the expected owner when no owner rule is in
        // force. ON itself, when it is flushed as Parts[0], is never taken for the table.
        if (!A.IgnoreOwner && !A.IgnoreAll && TriggerSeen && OnSeen && !SameText(Parts[0], QLatin1StringView("on"))
            && !A.ExpectedOwner.isEmpty()) {
            if (DotCount == 0) {
                TriggerTable();
            } else {
                QualifiedName();
            }
            TriggerSeen = false;
            OnSeen = false;
        } else if (DotCount > 0) {
            QualifiedName();
        } else {
            BareWord();
        }
        // Every flush clears all parts and both counts, so the next name starts fresh.
        Parts.fill(QString());
        WordCount = 0;
        DotCount = 0;
    }

    void TriggerTable()
    {
        // ON DATABASE and ON ALL SERVER name no table and are written without an owner.
        if (SameText(Parts[0], QLatin1StringView("database")) || SameText(Parts[0], QLatin1StringView("all"))) {
            Write(Parts[0]);
            return;
        }
        // Outside Oracle the owner is a bare name by now (see Prepare), so
        // it is always quoted, whatever characters it starts with.
        const QString owner = A.LangFrom == ctOracle && StartsWithQuote(A.ExpectedOwner)
            ? A.ExpectedOwner
            : QuoteWith(A.ExpectedOwner, Quotes.Open);
        Write(owner + QLatin1Char('.') + Parts[0]);
    }

    QString Unquoted(const QString& Part) const
    {
        return Part.startsWith(QLatin1Char('"')) ? UnquoteWith(Part, QLatin1Char('"'))
                                                 : UnquoteWith(Part, Quotes.Open);
    }

    // Parts From to To (0-based, inclusive) joined with dots; an empty
    // first part adds no dot.
    QString Joined(int From, int To) const
    {
        QString result;
        for (int i = From; i <= To; ++i) {
            // Example: Joined(0, 2) of {db, "", t} gives db..t, and Joined(1, 2) gives t, because
            // the empty first part adds no dot.
            if (i > From && !(i == From + 1 && Parts[size_t(From)].isEmpty())) {
                result += QLatin1Char('.');
            }
            result += Parts[size_t(i)];
        }
        return result;
    }

    void QualifiedName()
    {
        // The index of the final part is capped at five, so a name with more dots than parts still
        // indexes inside Parts.
        const int last = std::min(DotCount, MaxParts - 1);
        // With IgnoreAll set, the header keeps only the last part, while the body drops the
        // qualifiers up to a listed schema. With only IgnoreOwner set, the header also keeps just
        // the last part.
        if (A.IgnoreAll) {
            Write(InBody ? AfterKnownSchema(last) : Parts[size_t(last)]);
        } else if (A.IgnoreOwner && !InBody) {
            Write(Parts[size_t(last)]);
        } else {
            Write(MappedName(last));
        }
        // A name that is already qualified needs no [dbo]., so ForceDBO ends here.
        A.ForceDBO = false;
    }

    // The parts after the first qualifier found in the schema list, or all.
    QString AfterKnownSchema(int Last) const
    {
        // The list order decides the match: the first listed schema found among the qualifiers
        // wins. The last part is never compared. Example: with {db}, db..t gives t.
        for (const QString& schema : *A.ASchemaList) {
            for (int i = 0; i < Last; ++i) {
                if (SameText(Unquoted(Parts[size_t(i)]), schema)) {
                    return Joined(i + 1, Last);
                }
            }
        }
        return Joined(0, Last);
    }

    QString MappedName(int Last)
    {
        // Pairs are tried in list order, and a pair whose source equals its target is skipped.
        // Only the first match is replaced, by the target in the dialect's quotes, and only in a
        // qualifier. Example: a pair dbo to sales turns dbo.t into the quoted sales followed by
        // .t.
        if (A.MapNames) {
            for (int p = 0; p < A.MapNames->Count(); ++p) {
                const TMapNameItem* pair = A.MapNames->GetItem(p);
                if (SameText(pair->SrcName, pair->TgtName)) {
                    continue;
                }
                for (int i = 0; i < Last; ++i) {
                    if (SameText(Unquoted(Parts[size_t(i)]), pair->SrcName)) {
                        Parts[size_t(i)] = QuoteWith(pair->TgtName, Quotes.Open);
                        return Joined(0, Last);
                    }
                }
            }
        }
        return Joined(0, Last);
    }

    void BareWord()
    {
        const QString& word = Parts[0];
        // The AS of EXECUTE AS is not the start of the body, so the AS that follows EXECUTE is let
        // pass once.
        if (A.LangFrom == ctSqlSvr && SameText(word, QLatin1StringView("EXECUTE")) && A.StripElements == 1) {
            ExecuteSeen = true;
        }
        // The object name follows the last word of the kind phrase, once the count has reached
        // zero; [dbo]. is written before it only once.
        if (A.LangFrom == ctSqlSvr && KindKnown && KindWordsLeft == 0 && A.ForceDBO) {
            Write(QStringLiteral("[dbo]."));
            A.ForceDBO = false;
        }
        // At the first AS that starts the body, replication clauses are removed from the output,
        // and this happens only once.
        if (A.LangFrom == ctSqlSvr && !ReplicationStripped && SameText(word, QLatin1StringView("AS"))
            && A.StripElements == 1) {
            if (ExecuteSeen) {
                ExecuteSeen = false;
            } else {
                StripReplication();
            }
        }
        Write(word);
    }

    void StripReplication()
    {
        QString& out = P.FProcessedScript;
        // Each phrase is removed at its first match in all the text written so far; 19 and 15 are
        // the lengths of the two phrases. Removing NOT FOR REPLICATION first keeps the second
        // search from leaving NOT behind.
        qsizetype at = out.indexOf(QLatin1String("NOT FOR REPLICATION"), 0, Qt::CaseInsensitive);
        if (at >= 0) {
            out.remove(at, 19);
        }
        at = out.indexOf(QLatin1String("FOR REPLICATION"), 0, Qt::CaseInsensitive);
        if (at >= 0) {
            out.remove(at, 15);
        }
        ReplicationStripped = true;
    }

    TMapParser& P;
    TArgs A;
    TQuotePair Quotes;
    bool& FHasCreate;
    std::array<QString, MaxParts> Parts;
    // The number of parts, counting empty ones, in the name being gathered.
    int WordCount = 0;
    int DotCount = 0;
    QString PendingWord;
    bool PreviousDot = false;
    bool InBody = false;
    bool TriggerSeen = false;
    bool OnSeen = false;
    bool KindKnown = false;
    // The words of the kind phrase still to be read before the object name.
    int KindWordsLeft = 0;
    bool ExecuteSeen = false;
    bool ReplicationStripped = false;
};

bool TMapParser::ProcessObjectV2(TCvtType LangFrom, bool QuoteIdentifier, const QString& Script,
                                 const TMapName* MapNames, bool IgnoreOwner, bool IgnoreAll,
                                 const QString& ExpectedOwner, const QString&, const QStringList* ASchemaList,
                                 int StripElements, bool& HasCreate, const QString&, bool, bool ForceDBO)
{
    // HasCreate is reset before the run, and the run sets it directly when it reads CREATE.
    HasCreate = false;
    TProcessObjectV2Run rewrite(*this, {LangFrom, MapNames, IgnoreOwner, IgnoreAll, ExpectedOwner, ASchemaList,
                                        StripElements, ForceDBO},
                                HasCreate);
    // Prepare must come first: Run relies on the trimmed owner and the settled ForceDBO and
    // IgnoreAll flags.
    rewrite.Prepare(Script);
    TRun run(*this, Script, LangFrom, QuoteIdentifier);
    return rewrite.Run();
}
