// The SQL tokenizer over text of each dialect, starting in each state a
// caller may give.

#include "../fuzz_targets.h"

#include "sqltext/sql_tokenizer.h"
#include "sqltext/string_stream.h"

#include <utility>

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
        // The text read through the window (a stream of its bytes) and where
        // it lies (a stream of the text), token by token side by side: a
        // padded input has a quarter of a million tokens, too many to keep.
        TStringStream windowed(QByteArray(reinterpret_cast<const char*>(text.utf16()),
                                          text.size() * qsizetype(sizeof(char16_t))));
        TStringStream inPlace(text);
        TSQLTokenizer throughWindow;
        TSQLTokenizer whereItLies;
        for (const auto& [lex, stream] : {std::pair{&throughWindow, &windowed}, std::pair{&whereItLies, &inPlace}}) {
            lex->SetLanguage(Languages[options % 3]);
            lex->SetQuotedIdentifier((options / 3) % 2 != 0);
            lex->Initialize(stream, States[options / 6]);
        }
        // The tokens give the text back; a U+0000 ends the text early and
        // a leading byte-order mark is skipped.
        QStringView expected(text);
        if (expected.startsWith(QChar(0xFEFF))) {
            expected = expected.mid(1);
        }
        const bool givesTextBack = !expected.contains(QChar(0));
        qsizetype given = 0;
        qsizetype tokens = 0;
        for (;;) {
            const char16_t token = throughWindow.NextToken();
            if (whereItLies.NextToken() != token || whereItLies.TokenView() != throughWindow.TokenView()) {
                throw EFuzzInvariant("the tokens read in place and through the window differ");
            }
            if (token == SqlToken::tkEnd) {
                break;
            }
            // Every token covers text, but for the rest of an item the text
            // starts in, which may be empty: a text has at most one token
            // more than characters, and another means the scanner stands
            // still.
            if (++tokens > text.size() + 1) {
                throw EFuzzInvariant("the tokenizer does not move on");
            }
            if (throughWindow.TokenView() != throughWindow.TokenString() ||
                whereItLies.TokenView() != whereItLies.TokenString()) {
                throw EFuzzInvariant("the token's view and text differ");
            }
            const QStringView view = throughWindow.TokenView();
            if (givesTextBack && expected.mid(given, view.size()) != view) {
                throw EFuzzInvariant("the tokens do not give the text back");
            }
            given += view.size();
        }
        if (givesTextBack && given != expected.size()) {
            throw EFuzzInvariant("the tokens do not give the text back");
        }
    });
}
