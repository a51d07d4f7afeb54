/*
 * Drops the routine options that a lower server level lacks, so that two definitions can be
 * compared. RemoveFuncProcFeatures runs one TFeatureRemoval over the script. In it, Run copies
 * each non-word token unchanged and passes each word to WriteWord. Before the header's AS, a WITH
 * list loses its NATIVE_COMPILATION and SCHEMABINDING options and a function's READONLY is
 * dropped. After that AS, the first ATOMIC option list goes. FAsSeen is the state that divides
 * header words from body words.
 */
#include "sqltext/map_parser.h"

#include "sqltext/converter_text.h"
#include "sqltext/sql_tokenizer.h"
#include "sqltext/string_stream.h"

using namespace SqlToken;
using namespace ConverterText;

// Removal of the routine options that an older SQL Server level lacks, so
// that a definition of a newer server compares with one of an older server.

namespace {

// True only for sv14, sv16, sv17 and sv19; only for these source levels are WITH options and
// ATOMIC removed.
bool IsNewer(TSQLServerVersion Level)
{
    return Level == sv14 || Level == sv16 || Level == sv17 || Level == sv19;
}

// Table-valued parameters, and with them READONLY, came with SQL Server 2008.
bool KnowsReadOnly(TSQLServerVersion Level)
{
    return Level == sv10 || Level == sv11 || IsNewer(Level);
}

// The options of natively compiled modules.
bool IsRemovedOption(const QString& Option)
{
    // Only the first word counts: " SCHEMABINDING\r\n" gives SCHEMABINDING and is removed, while
    // "EXECUTE AS OWNER" gives EXECUTE and is kept.
    const QString word = Option.trimmed().section(QLatin1Char(' '), 0, 0);
    return IsOneOf(word, {QLatin1StringView("native_compilation"), QLatin1StringView("schemabinding")});
}

// The whitespace that ends Text: "x \r\n" gives " \r\n", and a text that is all blank is returned
// whole.
QString TrailingBlanks(const QString& Text)
{
    qsizetype start = Text.size();
    while (start > 0 && Text[start - 1].isSpace()) {
        --start;
    }
    return Text.mid(start);
}

class TFeatureRemoval {
public:
    TFeatureRemoval(const QString& Script, TObjStyle ObjStyle, TSQLServerVersion FromLevel)
        : FStream(Script), FNewer(IsNewer(FromLevel)), FDropReadOnly(ObjStyle == osFunc && KnowsReadOnly(FromLevel))
    {
        FLex.SetLanguage(TLangType::ltSQLSvr);
        FLex.SetQuotedIdentifier(true);
        FLex.Initialize(&FStream, TTokenizerState::tsNormal);
    }

    QString Run()
    {
        // Text between words comes through as separate tokens, so only the removed words and their
        // options change; the tkEnd token is never written.
        while (Next()) {
            if (IsWordToken(FKind)) {
                WriteWord();
            } else {
                FOut += FValue;
            }
        }
        return FOut;
    }

private:
    bool Next()
    {
        FKind = FLex.NextToken();
        FValue = FLex.TokenString();
        return FKind != tkEnd;
    }

    void WriteWord()
    {
        if (!FAsSeen) {
            if (SameText(FValue, QLatin1StringView("as"))) {
                FAsSeen = true;
            } else if (FNewer && SameText(FValue, QLatin1StringView("with"))) {
                ReadOptionList();
                return;
            } else if (FDropReadOnly && SameText(FValue, QLatin1StringView("readonly"))) {
                // READONLY is not written, and ChopTrailingSpaces is applied to the output first
                // so no gap is left where it stood.
                ChopTrailingSpaces(FOut);
                return;
            }
        } else if (FNewer && !FAtomicDone && SameText(FValue, QLatin1StringView("atomic"))) {
            SkipAtomicOptions();
            return;
        }
        FOut += FValue;
    }

    // The WITH list of the header, up to the word that ends it (the AS of
    // the body, or a trigger's FOR, AFTER or INSTEAD). The removed options
    // go; the others stay with their commas.
    void ReadOptionList()
    {
        // read holds the exact text from WITH on, commas included, for when nothing is removed or
        // the script ends inside the list.
        QString read = FValue;
        QStringList options;
        QString option;
        bool executeAs = false;
        while (Next()) {
            if (FKind == u',') {
                options.append(option);
                option.clear();
            } else if (IsWordToken(FKind) && IsListEnd(executeAs)) {
                options.append(option);
                WriteOptions(read, options);
                // FAsSeen is set only for AS, so a trigger's FOR, AFTER or INSTEAD leaves the
                // header open until its own AS.
                FAsSeen = SameText(FValue, QLatin1StringView("as"));
                FOut += FValue;
                return;
            } else {
                option += FValue;
            }
            read += FValue;
        }
        FOut += read;
    }

    bool IsListEnd(bool& ExecuteAs) const
    {
        if (SameText(FValue, QLatin1StringView("execute"))) {
            ExecuteAs = true;
            return false;
        }
        // In "WITH EXECUTE AS OWNER, SCHEMABINDING AS", EXECUTE sets the flag, the first AS clears
        // it without ending the list, and only the second AS ends it.
        if (SameText(FValue, QLatin1StringView("as")) && ExecuteAs) {
            ExecuteAs = false;
            return false;
        }
        return IsOneOf(FValue, {QLatin1StringView("as"), QLatin1StringView("for"), QLatin1StringView("after"),
                                QLatin1StringView("instead")});
    }

    void WriteOptions(const QString& Read, const QStringList& Options)
    {
        QStringList kept;
        for (const QString& option : Options) {
            if (!IsRemovedOption(option)) {
                kept.append(option.trimmed());
            }
        }
        // Nothing removed: the original text is written, spacing and case included.
        if (kept.size() == Options.size()) {
            FOut += Read;
            return;
        }
        // Options is never empty here. The last option's trailing blanks are the gap before the
        // end word. When every option is removed, WITH goes too, and only that gap (or one space)
        // is added if the output does not already end in whitespace.
        const QString tail = TrailingBlanks(Options.back());
        if (!kept.isEmpty()) {
            FOut += QStringLiteral("WITH ") + kept.join(QStringLiteral(", "));
        }
        if (!FOut.isEmpty() && !FOut.back().isSpace()) {
            FOut += tail.isEmpty() ? QStringLiteral(" ") : tail;
        }
    }

    // ATOMIC and its option list, up to the ")" that closes it.
    void SkipAtomicOptions()
    {
        FAtomicDone = true;
        ChopTrailingSpaces(FOut);
        // Everything up to and including the first ")" is discarded, so "BEGIN ATOMIC WITH
        // (TRANSACTION ISOLATION LEVEL = SNAPSHOT)" leaves just BEGIN.
        while (Next() && FKind != u')') {
        }
    }

    TStringStream FStream;
    TSQLTokenizer FLex;
    QString FOut;
    QString FValue;
    char16_t FKind = tkNone;
    const bool FNewer;
    const bool FDropReadOnly;
    bool FAsSeen = false;
    bool FAtomicDone = false;
};

} // namespace

QString TMapParser::RemoveFuncProcFeatures(const QString& Script, TObjStyle ObjStyle, TSQLServerVersion FromLevel,
                                           TSQLServerVersion) const
{
    try {
        return TFeatureRemoval(Script, ObjStyle, FromLevel).Run();
    } catch (...) {
        RethrowAsParserError();
    }
}
