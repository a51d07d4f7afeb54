// The SQL tokenizer over text of each dialect, starting in each state a
// caller may give.

#include "../fuzz_targets.h"

#include "sqltext/sql_tokenizer.h"
#include "sqltext/string_stream.h"

#include <QStringList>

void FuzzSqlTokenizer(TFuzzBytes Data)
{
    static constexpr TLangType Languages[] = {TLangType::ltSQLSvr, TLangType::ltOracle, TLangType::ltMYSQL};
    static constexpr TTokenizerState States[] = {
        TTokenizerState::tsNormal,  TTokenizerState::tsSingleQuoteString, TTokenizerState::tsBackQuoteString,
        TTokenizerState::tsDoubleQuoteString, TTokenizerState::tsComment, TTokenizerState::tsIdentifier,
        TTokenizerState::tsSLComment};
    // The first byte picks the options; from 210 on it also puts the input
    // behind short lines that end up to 45 characters before the end of the
    // first window, so that the window is refilled inside whatever the input
    // begins with (inputs kept earlier, all below 210, read as before).
    const int first = Data.empty() ? 0 : Data.front();
    const std::size_t options = TakeChoice(Data, 3 * 2 * std::size(States));
    QString text = FuzzText(Data);
    if (first >= 210) {
        const qsizetype padding = TSQLTokenizer::MaxWindowChars - (first - 210);
        text.prepend(QStringLiteral("x\n").repeated(padding / 2) + QString(padding % 2, u' '));
    }

    ExpectOnlyProjectErrors([&] {
        // The tokens of the text read through the window (a stream of its
        // bytes) and where it lies (a stream of the text).
        struct TRead {
            QStringList Tokens; // each token's kind and text
            QString Joined;
        };
        const auto tokenize = [&](TStringStream& Stream) {
            TRead read;
            TSQLTokenizer lex;
            lex.SetLanguage(Languages[options % 3]);
            lex.SetQuotedIdentifier((options / 3) % 2 != 0);
            lex.Initialize(&Stream, States[options / 6]);
            for (char16_t token = lex.NextToken(); token != SqlToken::tkEnd; token = lex.NextToken()) {
                // Every token covers text, but for the rest of an item the
                // text starts in, which may be empty: a text has at most one
                // token more than characters, and another means the scanner
                // stands still.
                if (read.Tokens.size() > text.size()) {
                    throw EFuzzInvariant("the tokenizer does not move on");
                }
                if (lex.TokenView() != lex.TokenString()) {
                    throw EFuzzInvariant("the token's view and text differ");
                }
                read.Tokens.append(QString::number(token) + u':' + lex.TokenString());
                read.Joined += lex.TokenView();
            }
            return read;
        };
        TStringStream windowed(QByteArray(reinterpret_cast<const char*>(text.utf16()),
                                          text.size() * qsizetype(sizeof(char16_t))));
        const TRead throughWindow = tokenize(windowed);
        TStringStream inPlace(text);
        if (tokenize(inPlace).Tokens != throughWindow.Tokens) {
            throw EFuzzInvariant("the tokens read in place and through the window differ");
        }
        // The tokens give the text back; a U+0000 ends the text early and
        // a leading byte-order mark is skipped.
        QStringView expected(text);
        if (expected.startsWith(QChar(0xFEFF))) {
            expected = expected.mid(1);
        }
        if (!expected.contains(QChar(0)) && throughWindow.Joined != expected) {
            throw EFuzzInvariant("the tokens do not give the text back");
        }
    });
}
