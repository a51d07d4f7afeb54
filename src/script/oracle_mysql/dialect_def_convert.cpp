/*
 * Rewrites a CREATE definition into an ALTER one for the Oracle and MySQL converters, token by
 * token, keeping whitespace and comments where they stood. RewriteToAlter points the converter's
 * own stream and tokenizer at the text through TDialectRun. It then pulls tokens with the
 * converter's ProcessToken until tkEnd and hands each one to a TAlterPass, which builds the
 * result. TAlterPass turns the first CREATE into ALTER and removes a GO that stands alone on its
 * line. When asked, it also strips SCHEMABINDING from a WITH clause that follows CREATE. The two
 * dialect overrides differ only in the tokenizer language they pass.
 */
#include "script/oracle_mysql/dialect_def_convert.h"

#include "core/class_registry.h"
#include "core/text_routines.h"
#include "sqltext/lang_type.h"
#include "sqltext/sql_tokenizer.h"
#include "sqltext/string_stream.h"

using namespace SqlToken;

namespace {

bool IsLineBreak(const QString& Text)
{
    // Only a token that is exactly one CR or one LF counts; a whitespace token holding more than
    // that does not end a GO line.
    return Text == u"\r" || Text == u"\n";
}

bool IsBlankText(QStringView Text)
{
    // Empty text counts as blank, so a GO at the very start of the result also qualifies.
    for (const QChar c : Text) {
        if (!c.isSpace()) {
            return false;
        }
    }
    return true;
}

// One pass of the CREATE-to-ALTER rewrite over the tokens of a text.
class TAlterPass {
public:
    explicit TAlterPass(bool RemoveSchemaBind) : FRemoveSchemaBind(RemoveSchemaBind) {}

    void Take(char16_t Kind, const QString& Text)
    {
        if (Kind == tkWhiteSpace) {
            TakeBlank(Text);
            return;
        }
        if (Kind == tkLineComment || Kind == tkBlockComment) {
            Write(Text);
            return;
        }
        // Anything else on the GO line means the GO was a word of the text.
        FGoPos = -1;
        // Only the first CREATE is replaced; any later one is copied as written.
        if (!FCreateSeen && SameText(Text, u"create")) {
            FResult += QStringLiteral("ALTER");
            FCreateSeen = true;
            return;
        }
        // Any WITH after CREATE starts a collected clause, which lasts until the next AS or the
        // end of the text.
        if (FRemoveSchemaBind && FCreateSeen && TakeWithWord(Text)) {
            return;
        }
        // The position of a GO preceded only by blanks on its line is remembered, so that the line
        // break after it can remove it; any other token before that break clears the position.
        if (SameText(Text, u"go") && LineIsBlankSoFar()) {
            FGoPos = FResult.size();
        }
        FResult += Text;
    }

    QString Finish()
    {
        // A WITH clause the text never closed with AS is kept as written.
        if (FInWith) {
            // The WITH word comes back even when SCHEMABINDING was its only option and has already
            // been removed.
            CloseWith(true);
        }
        return FResult;
    }

private:
    void TakeBlank(const QString& Text)
    {
        if (FInWith) {
            // Blanks inside a WITH clause are held with it, so they reach the output only when
            // CloseWith writes the clause.
            FWithText += Text;
            return;
        }
        if (IsLineBreak(Text) && FGoPos >= 0) {
            // The two characters at FGoPos are the GO word, and the line break is not written
            // either. Example: the result "x\n  GO" with FGoPos 4 becomes "x\n  " when the break
            // arrives. The size check guards a result shorter than expected.
            if (FGoPos + 2 <= FResult.size()) {
                FResult.remove(FGoPos, 2);
            }
            FGoPos = -1;
            return;
        }
        FResult += Text;
    }

    void Write(const QString& Text)
    {
        if (FInWith) {
            FWithText += Text;
        } else {
            FResult += Text;
        }
    }

    // True when the token belongs to a WITH clause being collected.
    bool TakeWithWord(const QString& Text)
    {
        // Outside a clause only the word WITH is taken; it opens a clause and resets every
        // per-clause field.
        if (!FInWith) {
            if (!SameText(Text, u"with")) {
                return false;
            }
            FInWith = true;
            FWithWord = Text;
            FWithText.clear();
            FWithHasOption = false;
            FSkipComma = false;
            return true;
        }
        // AS writes the collected clause and returns false, so Take then appends AS itself after
        // it.
        if (SameText(Text, u"as")) {
            CloseWith(false);
            return false;
        }
        if (SameText(Text, u"schemabinding")) {
            // Its separating comma goes with it, so the options left still
            // read as a list.
            const QString trimmed = FWithText.trimmed();
            // Example: in "WITH ENCRYPTION, SCHEMABINDING AS", " ENCRYPTION, " is collected before
            // SCHEMABINDING, so its trailing comma is cut. In "WITH SCHEMABINDING, ENCRYPTION" no
            // comma precedes it, so FSkipComma drops the next one.
            if (trimmed.endsWith(u',')) {
                FWithText.remove(FWithText.lastIndexOf(u','), 1);
            } else {
                FSkipComma = true;
            }
            return true;
        }
        // Whitespace and comments go through TakeBlank or Write and leave FSkipComma set, so the
        // next other token decides: a comma is skipped, anything else clears the flag.
        if (FSkipComma && Text == u",") {
            FSkipComma = false;
            return true;
        }
        FSkipComma = false;
        FWithText += Text;
        // Any token kept in the clause, a comma included, marks it as holding an option.
        FWithHasOption = true;
        return true;
    }

    void CloseWith(bool KeepAll)
    {
        FInWith = false;
        QString options = FWithText;
        options.remove(u'\r');
        options.remove(u'\n');
        // The clause is dropped when nothing but blanks and line breaks is left, or when no token
        // was kept; in that case only its blanks stay in place.
        if (KeepAll || (FWithHasOption && !options.trimmed().isEmpty())) {
            FResult += FWithWord + FWithText;
        } else {
            FResult += FWithText;   // the blanks around the removed words
        }
        FWithText.clear();
    }

    bool LineIsBlankSoFar() const
    {
        // The current line starts just past the last CR or LF, or at 0 when there is none, since
        // lastIndexOf then gives -1.
        const qsizetype lineStart = std::max(FResult.lastIndexOf(u'\n'), FResult.lastIndexOf(u'\r')) + 1;
        return IsBlankText(QStringView(FResult).mid(lineStart));
    }

    const bool FRemoveSchemaBind;
    QString FResult;
    bool FCreateSeen = false;
    qsizetype FGoPos = -1;
    bool FInWith = false;
    bool FWithHasOption = false;
    bool FSkipComma = false;
    QString FWithWord;
    QString FWithText;
};

// The tokenizer of one rewrite in the dialect's rules; the stream and the
// tokenizer are freed when the rewrite ends, also by an exception.
class TDialectRun {
public:
    TDialectRun(std::unique_ptr<TStringStream>& Stream, std::unique_ptr<TSQLTokenizer>& Lex, const QString& Def,
                TLangType Language)
        : FStream(Stream), FLex(Lex)
    {
        // The stream and tokenizer are created into the converter's own members, which the run
        // holds by reference, so ProcessToken reads Def; the destructor leaves those members
        // empty.
        FStream = std::make_unique<TStringStream>(Def);
        FLex = std::make_unique<TSQLTokenizer>();
        FLex->SetLanguage(Language);
        FLex->Initialize(FStream.get(), TTokenizerState::tsNormal);
    }
    ~TDialectRun()
    {
        // The tokenizer is freed before the stream it was initialised with.
        FLex.reset();
        FStream.reset();
    }
    TDialectRun(const TDialectRun&) = delete;
    TDialectRun& operator=(const TDialectRun&) = delete;

private:
    std::unique_ptr<TStringStream>& FStream;
    std::unique_ptr<TSQLTokenizer>& FLex;
};

// The rewrite both dialect converters share; the converter hands in the
// state its token reader works on.
struct TAlterState {
    bool& Eof;
    QString& CurValue;
    std::unique_ptr<TStringStream>& Stream;
    std::unique_ptr<TSQLTokenizer>& Lex;
};

QString RewriteToAlter(TDefConvert& Convert, const TAlterState& State, const QString& Def, bool RemoveSchemaBind,
                       TLangType Language)
{
    // Eof is cleared so that the reader takes the new text, and it is set again once tkEnd
    // arrives.
    State.Eof = false;
    State.CurValue.clear();
    const TDialectRun run(State.Stream, State.Lex, Def, Language);
    TAlterPass pass(RemoveSchemaBind);
    for (;;) {
        const char16_t kind = Convert.ProcessToken(State.CurValue);
        if (kind == tkEnd) {
            break;
        }
        pass.Take(kind, State.CurValue);
    }
    State.Eof = true;
    return pass.Finish();
}

} // namespace

QString TOracle_DefConvert::Convert(const QString& Def)
{
    // Normalises exactly as the base converter does.
    return TDefConvert::Convert(Def);
}

QString TOracle_DefConvert::ChangeToAlter(const QString& Def, bool RemoveSchemaBind)
{
    // The converter's token-reader members are bound into TAlterState by reference for this one
    // rewrite.
    return RewriteToAlter(*this, {FEOF, CurValue, FProcStream, Lex}, Def, RemoveSchemaBind, TLangType::ltOracle);
}

QString TMySQL_DefConvert::ChangeToAlter(const QString& Def, bool RemoveSchemaBind)
{
    return RewriteToAlter(*this, {FEOF, CurValue, FProcStream, Lex}, Def, RemoveSchemaBind, TLangType::ltMYSQL);
}

void RegisterDialectDefConvertClasses()
{
    RegisterClass<TOracle_DefConvert>();
    RegisterClass<TMySQL_DefConvert>();
}
