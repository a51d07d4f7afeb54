/*
 * Rewrites a CREATE definition as the text that changes the existing object, and strips the
 * brackets of TOP expressions. ChangeToAlter feeds every token to a TAlterWriter, which replaces
 * CREATE by ALTER and drops an OR ALTER after it. For MySQL the writer instead keeps CREATE and
 * drops the header words up to the object kind. With RemoveSchemaBind it watches the header and
 * routes a WITH clause through THeaderWithClause, which gives back the clause without
 * SCHEMABINDING. Finish must come last, as it writes a clause or OR still held; StripTopBrackets
 * is a separate single pass.
 */
#include "core/text_routines.h"
#include "sqltext/def_convert.h"

#include "sqltext/sql_tokenizer.h"

#include <optional>
#include <vector>

using namespace SqlToken;

// Turning a CREATE text into the text that changes the existing object, and
// dropping the brackets of TOP expressions.

namespace {

bool IsBlank(char16_t Kind)
{
    return Kind == tkWhiteSpace || Kind == tkLineComment || Kind == tkBlockComment;
}

// Kind words after which a MySQL header (DEFINER=..., ALGORITHM=...) ends.
bool IsMySQLKindWord(const QString& Word)
{
    static const char* const words[] = {"database", "event", "index", "function", "logfile",
                                        "procedure", "tablespace", "trigger", "view"};
    for (const char* word : words) {
        if (SameText(Word, QString::fromLatin1(word))) {
            return true;
        }
    }
    return false;
}

struct TToken {
    char16_t Kind;
    QString Text;
};

// The WITH clause of a definition's header (WITH SCHEMABINDING, ENCRYPTION
// before the body's AS), collected so that SCHEMABINDING can be left out
// while every other option stays as written.
class THeaderWithClause {
public:
    explicit THeaderWithClause(const QString& WithWord) : FWithWord(WithWord) {}

    // False when Token ends the clause; the caller then writes the clause and
    // goes on with the token.
    bool Take(char16_t Kind, const QString& Text)
    {
        // Blanks never end the clause and are kept, so Text can restore them.
        if (!IsBlank(Kind)) {
            if (EndsClause(Text)) {
                return false;
            }
            Track(Text);
        }
        FTokens.push_back({Kind, Text});
        return true;
    }

    QString Text() const
    {
        const std::vector<std::vector<TToken>> options = Options();
        bool anyKept = false;
        for (const auto& option : options) {
            // If SCHEMABINDING is the only option, the WITH word goes as well and only the blanks
            // of the clause remain.
            anyKept = anyKept || !IsSchemaBinding(option);
        }
        QString result = anyKept ? FWithWord : QString();
        bool first = true;
        for (const auto& option : options) {
            // Commas are not stored in options and are put back only between kept options; e.g. "
            // SCHEMABINDING, ENCRYPTION " gives "WITH" + " " + " ENCRYPTION ".
            if (!anyKept || IsSchemaBinding(option)) {
                result += BlanksOf(option);
                continue;
            }
            if (!first) {
                result += u',';
            }
            first = false;
            for (const TToken& token : option) {
                result += token.Text;
            }
        }
        return result;
    }

private:
    bool EndsClause(const QString& Word) const
    {
        if (FDepth > 0) {
            return false;
        }
        if (SameText(Word, u"as")) {
            return !FAfterExecute;
        }
        return SameText(Word, u"begin") || SameText(Word, u"return") || SameText(Word, u"for") ||
               SameText(Word, u"after") || SameText(Word, u"instead");
    }

    // Runs on each non-blank word kept in the clause, so FAfterExecute covers only the word right
    // after EXECUTE or EXEC.
    void Track(const QString& Word)
    {
        if (Word == u"(") {
            ++FDepth;
        } else if (Word == u")") {
            --FDepth;
        }
        // EXECUTE AS OWNER: that AS belongs to the option.
        FAfterExecute = SameText(Word, u"execute") || SameText(Word, u"exec");
    }

    // The options between the commas outside brackets.
    std::vector<std::vector<TToken>> Options() const
    {
        // Starts with one empty option, so a clause without commas is one option; commas inside
        // brackets stay with their option.
        std::vector<std::vector<TToken>> options(1);
        int depth = 0;
        for (const TToken& token : FTokens) {
            if (token.Text == u"(") {
                ++depth;
            } else if (token.Text == u")") {
                --depth;
            } else if (token.Text == u"," && depth == 0) {
                options.emplace_back();
                continue;
            }
            options.back().push_back(token);
        }
        return options;
    }

    static bool IsSchemaBinding(const std::vector<TToken>& Option)
    {
        int words = 0;
        bool schemaBinding = false;
        for (const TToken& token : Option) {
            if (!IsBlank(token.Kind)) {
                ++words;
                // True only when SCHEMABINDING is the sole word, comments not counting;
                // "SCHEMABINDING x" is kept.
                schemaBinding = SameText(token.Text, u"schemabinding");
            }
        }
        return words == 1 && schemaBinding;
    }

    static QString BlanksOf(const std::vector<TToken>& Option)
    {
        QString result;
        for (const TToken& token : Option) {
            if (IsBlank(token.Kind)) {
                result += token.Text;
            }
        }
        return result;
    }

    QString FWithWord;
    std::vector<TToken> FTokens;
    int FDepth = 0;
    bool FAfterExecute = false;
};

// Writes the ALTER text token by token.
class TAlterWriter {
public:
    TAlterWriter(bool MySQL, bool RemoveSchemaBind) : FMySQL(MySQL), FRemoveSchemaBind(RemoveSchemaBind) {}

    void Take(char16_t Kind, const QString& Text)
    {
        // While a clause is open it takes each token; the first token it refuses is written after
        // the clause and then handled as usual.
        if (FWith && FWith->Take(Kind, Text)) {
            return;
        }
        if (FWith) {
            CloseWith();
        }
        if (FOrAlterStep > 0 && TakeOrAlter(Kind, Text)) {
            return;
        }
        if (IsBlank(Kind)) {
            // In a MySQL header single-space tokens are dropped, as the kind word is written with
            // its own leading blank.
            if (!(FInHeader && Text == u" ")) {
                FResult += Text;
            }
            return;
        }
        TakeWord(Kind, Text);
    }

    // The text, or the empty text when a MySQL header never reached its
    // object kind (the caller then keeps the definition unchanged).
    QString Finish(bool& Complete)
    {
        if (FWith) {
            CloseWith();
        }
        FlushOrAlter();
        Complete = !(FMySQL && FInHeader);
        return FResult;
    }

private:
    void TakeWord(char16_t Kind, const QString& Text)
    {
        // Only the first CREATE identifier. MySQL keeps it and enters the header, where words up
        // to the kind word are dropped ("CREATE DEFINER=x PROCEDURE p" becomes "CREATE PROCEDURE
        // p"); other dialects get ALTER and start the OR ALTER watch.
        if (Kind == tkIdentifier && !FCreateDone && SameText(Text, u"create")) {
            FCreateDone = true;
            if (FMySQL) {
                FResult += Text;
                FInHeader = true;
            } else {
                FResult += QStringLiteral("ALTER");
                FOrAlterStep = 1;
            }
            return;
        }
        // The header watch runs only until the header ends, so a WITH in the body, such as a
        // common table expression, is untouched.
        if (FRemoveSchemaBind && FCreateDone && !FHeaderOver && TrackHeader(Kind, Text)) {
            return;
        }
        if (FInHeader) {
            if (IsMySQLKindWord(Text)) {
                FResult += u' ' + Text;
                FInHeader = false;
            }
            return;
        }
        FResult += Text;
        // Remembered for the AS test in StartsBody.
        FLastKind = Kind;
    }

    // Watches the header for its WITH clause; true when Text opened it.
    bool TrackHeader(char16_t Kind, const QString& Text)
    {
        if (Text == u"(") {
            ++FDepth;
        } else if (Text == u")") {
            --FDepth;
        } else if (FDepth == 0 && SameText(Text, u"with")) {
            // The WITH word is held by the clause and written only if some option stays.
            FWith.emplace(Text);
            return true;
        } else if (FDepth == 0 && StartsBody(Text)) {
            FHeaderOver = true;
        }
        // Every header word updates FLastKind, so in "@p AS int" AS follows a variable and stays
        // in the header.
        FLastKind = Kind;
        return false;
    }

    // AS after a parameter (@p AS int) stays in the header.
    bool StartsBody(const QString& Word) const
    {
        if (SameText(Word, u"as")) {
            return FLastKind != tkVariable;
        }
        return SameText(Word, u"begin") || SameText(Word, u"return");
    }

    void CloseWith()
    {
        FResult += FWith->Text();
        FWith.reset();
        FHeaderOver = true;
    }

    // CREATE OR ALTER: the OR ALTER goes, as ALTER already stands there.
    bool TakeOrAlter(char16_t Kind, const QString& Text)
    {
        if (IsBlank(Kind)) {
            FPendingBlanks += Text;
            return true;
        }
        // E.g. "CREATE OR ALTER PROCEDURE": the blanks before OR and between OR and ALTER are held
        // and dropped with them, giving "ALTER PROCEDURE"; another word after OR, as in OR
        // REPLACE, writes back what was held.
        if (FOrAlterStep == 1 && SameText(Text, u"or")) {
            FHeldOr = FPendingBlanks + Text;
            FPendingBlanks.clear();
            FOrAlterStep = 2;
            return true;
        }
        if (FOrAlterStep == 2 && SameText(Text, u"alter")) {
            FHeldOr.clear();
            FPendingBlanks.clear();
            FOrAlterStep = 0;
            return true;
        }
        // Any other word: the held text is written and the word is handled normally.
        FlushOrAlter();
        return false;
    }

    void FlushOrAlter()
    {
        FResult += FHeldOr + FPendingBlanks;
        FHeldOr.clear();
        FPendingBlanks.clear();
        FOrAlterStep = 0;
    }

    const bool FMySQL;
    const bool FRemoveSchemaBind;
    QString FResult;
    bool FCreateDone = false;
    bool FInHeader = false;
    bool FHeaderOver = false;
    int FDepth = 0;
    char16_t FLastKind = tkNone;
    std::optional<THeaderWithClause> FWith;
    int FOrAlterStep = 0;
    QString FHeldOr;
    QString FPendingBlanks;
};

} // namespace

QString TDefConvert::ChangeToAlter(const QString& Def, bool RemoveSchemaBind)
{
    // UseLang true: the tokenizer reads the definition in the dialect of Lang.
    const TRun run(*this, Def, true);
    TAlterWriter writer(Lang == LangMySQL, RemoveSchemaBind);
    for (;;) {
        const char16_t kind = ProcessToken(CurValue);
        if (kind == tkEnd) {
            FEOF = true;
            break;
        }
        writer.Take(kind, CurValue);
    }
    bool complete = true;
    const QString result = writer.Finish(complete);
    return complete ? result : Def;
}

QString TDefConvert::StripTopBrackets(const QString& Def)
{
    const TRun run(*this, Def, false);
    bool inTop = false;
    int depth = 0;
    int bracketDepth = 0;
    // A dropped bracket that stood between two words leaves a blank, so that
    // TOP(10)PERCENT does not become TOP10PERCENT.
    bool blankOwed = false;
    QString result;
    for (;;) {
        const char16_t kind = ProcessToken(CurValue);
        if (kind == tkEnd) {
            FEOF = true;
            break;
        }
        // Strings and quoted identifiers end TOP tracking, and so does an integer outside the
        // brackets, so in "TOP 10 (x)" the bracket after 10 stays.
        if (kind == tkString || kind == tkQuotedIdentifier) {
            inTop = false;
        } else if (kind == tkInteger && depth <= 0) {
            inTop = false;
        } else if (kind == u'(' && inTop && IgnoreTopBracket) {
            // Every bracket up to the one closing the first is dropped while depth counts the
            // nesting.
            ++depth;
            blankOwed = !result.isEmpty() && !result.back().isSpace();
            continue;
        } else if (kind == u')' && inTop && IgnoreTopBracket) {
            if (--depth <= 0) {
                inTop = false;
            }
            blankOwed = true;
            continue;
        } else if (kind == u'[') {
            // Square-bracket tokens are counted so that a top inside them does not start tracking.
            ++bracketDepth;
        } else if (kind == u']') {
            --bracketDepth;
        }
        // E.g. "TOP(10)PERCENT": "(" follows "P", so a blank is owed, giving "TOP 10"; ")" owes
        // one again, giving "TOP 10 PERCENT"; a following whitespace token clears the debt.
        if (blankOwed && kind != tkWhiteSpace) {
            result += u' ';
        }
        blankOwed = false;
        if (bracketDepth == 0 && SameText(CurValue, u"top")) {
            inTop = true;
        }
        // Without IgnoreTopBracket every token is appended as read.
        result += CurValue;
    }
    return result;
}
