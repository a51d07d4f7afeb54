/*
 * Checks that generated T-SQL hangs together without running it. ReadItems tokenizes a script with
 * the SQL Server tokenizer and returns the spans of its literals, quoted identifiers and comments.
 * It also reports stray closers, GO rows inside quoted items and any item left open at the end.
 * CheckTsql first checks line ends, then tests each sentinel hit against those spans. It then
 * splits the script at its GO rows with SplitBatches and reads each batch again, so every batch
 * must close its own items.
 */
#include "tsql_check.h"

#include "script/sqlserver/sql_svr_names.h"
#include "sqltext/sql_tokenizer.h"
#include "sqltext/string_stream.h"

#include <utility>
#include <vector>

namespace {

enum class TItemKind { Plain, Literal, Identifier, Comment };

TItemKind KindOf(char16_t Token)
{
    switch (Token) {
    case SqlToken::tkString:
    case SqlToken::tkNationalString:
    case SqlToken::tkHexString:
        return TItemKind::Literal;
    case SqlToken::tkQuotedIdentifier:
        return TItemKind::Identifier;
    case SqlToken::tkLineComment:
    case SqlToken::tkBlockComment:
        return TItemKind::Comment;
    default:
        return TItemKind::Plain;
    }
}

// Only called for a kind other than Plain, so the default case stands for Comment.
QString KindText(TItemKind Kind)
{
    switch (Kind) {
    case TItemKind::Literal:
        return QStringLiteral("literal");
    case TItemKind::Identifier:
        return QStringLiteral("identifier");
    default:
        return QStringLiteral("comment");
    }
}

// The state the tokenizer is left in once the text has run out. The quoting states mean an item
// was never closed; any other state gives an empty text and no problem.
QString OpenItemProblem(TTokenizerState State)
{
    switch (State) {
    case TTokenizerState::tsSingleQuoteString:
    case TTokenizerState::tsDoubleQuoteString:
    case TTokenizerState::tsBackQuoteString:
        return QStringLiteral("open literal");
    case TTokenizerState::tsIdentifier:
        return QStringLiteral("open identifier");
    case TTokenizerState::tsComment:
        return QStringLiteral("open comment");
    default:
        return {};
    }
}

struct TSpan {
    qint64 Start;
    qint64 End;
};

// Reads Text token by token: the spans of its quoted items and comments,
// and the problems of the items themselves.
std::vector<TSpan> ReadItems(const QString& Text, QStringList& Problems)
{
    std::vector<TSpan> safe;
    TStringStream stream(Text);
    TSQLTokenizer tokenizer;
    tokenizer.Initialize(&stream);
    bool afterStar = false;
    for (char16_t token = tokenizer.NextToken(); token != SqlToken::tkEnd; token = tokenizer.NextToken()) {
        const TItemKind kind = KindOf(token);
        const QString text = tokenizer.TokenString();
        if (kind == TItemKind::Plain) {
            if (afterStar && token == u'/') {
                Problems << QStringLiteral("comment breakout");
            }
            // A ']' that arrives as its own plain token has closed nothing. An example is the
            // second ']' in "[a]b]".
            if (token == u']') {
                Problems << QStringLiteral("identifier breakout");
            }
            afterStar = token == u'*';
            continue;
        }
        afterStar = false;
        // The span runs from the token's start for its text length. A sentinel counts as quoted
        // only if it lies wholly inside one such span.
        safe.push_back({tokenizer.TokenPosition(), tokenizer.TokenPosition() + text.size()});
        // Line comments are skipped because they end at their own row and cannot hold a GO row.
        // Literals, identifiers and block comments can run over several rows.
        if (kind != TItemKind::Comment || token == SqlToken::tkBlockComment) {
            if (HasBatchSeparatorRow(text)) {
                Problems << QStringLiteral("GO row inside a ") + KindText(kind);
            }
        }
    }
    const QString open = OpenItemProblem(tokenizer.State());
    if (!open.isEmpty()) {
        Problems << open;
    }
    return safe;
}

QStringList SplitBatches(const QString& Text)
{
    QStringList batches;
    QString current;
    qsizetype start = 0;
    // Uses <= so that text ending in a line break still visits the empty last line. The loop stops
    // once a line is found with no line end after it.
    while (start <= Text.size()) {
        qsizetype end = start;
        while (end < Text.size() && Text[end] != u'\r' && Text[end] != u'\n') {
            ++end;
        }
        qsizetype next = end;
        // CR LF, a lone CR and a lone LF each end one line. The terminator is kept in the batch
        // text but not in the line passed to IsBatchSeparatorRow.
        if (next < Text.size() && Text[next] == u'\r') {
            ++next;
        }
        if (next < Text.size() && Text[next] == u'\n') {
            ++next;
        }
        const QStringView line = QStringView(Text).sliced(start, end - start);
        if (IsBatchSeparatorRow(line)) {
            // A GO row closes the current batch even when the batch is empty. For "A\r\nGO\r\n",
            // the batches are just "A\r\n".
            batches << current;
            current.clear();
        } else {
            current += QStringView(Text).sliced(start, next - start);
        }
        if (next == end) {
            break;
        }
        start = next;
    }
    // Only the trailing text is dropped when blank, so an empty script gives no batches.
    if (!current.trimmed().isEmpty()) {
        batches << current;
    }
    return batches;
}

} // namespace

TTsqlCheck CheckTsql(const QString& Script, const QString& Sentinel)
{
    TTsqlCheck result;
    for (qsizetype i = 0; i < Script.size(); ++i) {
        // A CR not followed by LF, or an LF not preceded by CR. Only the first one is reported, at
        // its offset.
        const bool lone = (Script[i] == u'\r' && (i + 1 == Script.size() || Script[i + 1] != u'\n')) ||
                          (Script[i] == u'\n' && (i == 0 || Script[i - 1] != u'\r'));
        if (lone) {
            result.Problems << QStringLiteral("line end other than CR LF at %1").arg(i);
            break;
        }
    }
    const std::vector<TSpan> safe = ReadItems(Script, result.Problems);
    if (!Sentinel.isEmpty()) {
        // Searching from at + 1 also finds overlapping hits.
        for (qsizetype at = Script.indexOf(Sentinel); at >= 0; at = Script.indexOf(Sentinel, at + 1)) {
            bool inside = false;
            for (const TSpan& span : safe) {
                if (span.Start <= at && at + Sentinel.size() <= span.End) {
                    inside = true;
                    break;
                }
            }
            if (!inside) {
                result.Problems << QStringLiteral("sentinel outside quoting at %1").arg(at);
            }
        }
    }
    result.Batches = SplitBatches(Script);
    // Batch problems are numbered from 1. A fault in both the whole script and a batch appears
    // twice with different texts, so removeDuplicates only drops exact repeats.
    for (int i = 0; i < result.Batches.size(); ++i) {
        QStringList batchProblems;
        ReadItems(result.Batches[i], batchProblems);
        for (const QString& problem : batchProblems) {
            result.Problems << QStringLiteral("batch %1: %2").arg(i + 1).arg(problem);
        }
    }
    result.Problems.removeDuplicates();
    return result;
}

::testing::AssertionResult WellFormedTsql(const QString& Script, const QString& Sentinel)
{
    const TTsqlCheck check = CheckTsql(Script, Sentinel);
    if (check.Problems.isEmpty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << check.Problems.join(QStringLiteral("; ")).toStdString() << "\nin:\n"
                                         << Script.toStdString();
}
