#include "sqltext/sql_tokenizer.h"
#include "sqltext/string_stream.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

// One batch of a typical schema script: a table, a procedure with control
// flow, comments, strings, numbers, variables and bracketed names.
QString ScriptBatch(int N)
{
    const QString n = QString::number(N);
    return QStringLiteral(
               "-- Table %1 holds the orders of one customer group\r\n"
               "CREATE TABLE [dbo].[Orders_%1] (\r\n"
               "    [OrderID] int IDENTITY(1,1) NOT NULL,\r\n"
               "    [CustomerName] nvarchar(100) COLLATE Latin1_General_CI_AS NULL,\r\n"
               "    [Amount] decimal(18, 4) NOT NULL DEFAULT (0.0),\r\n"
               "    [Flags] varbinary(16) NULL DEFAULT (0x1F00),\r\n"
               "    CONSTRAINT [PK_Orders_%1] PRIMARY KEY CLUSTERED ([OrderID] ASC)\r\n"
               ")\r\nGO\r\n"
               "/* Reads the orders above a limit.\r\n   Kept for the old reports. */\r\n"
               "CREATE PROCEDURE [dbo].[GetOrders_%1] @Limit money = 1.5E3, @Name nvarchar(50) = N'it''s'\r\n"
               "AS\r\nBEGIN\r\n"
               "    SET NOCOUNT ON;\r\n"
               "    IF @@ROWCOUNT > 0 AND @Limit >= 100\r\n"
               "    BEGIN\r\n"
               "        SELECT o.[OrderID], o.[CustomerName], o.[Amount] * 1.21 AS Gross\r\n"
               "        FROM [dbo].[Orders_%1] AS o WITH (NOLOCK)\r\n"
               "        WHERE o.[Amount] > @Limit AND o.[CustomerName] LIKE 'A%' -- only group A\r\n"
               "        ORDER BY o.[Amount] DESC;\r\n"
               "    END\r\n"
               "    ELSE\r\n"
               "        PRINT 'Nothing to read for ' + @Name;\r\n"
               "END\r\nGO\r\n\r\n")
        .arg(n);
}

const QString& Script()
{
    static const QString script = [] {
        constexpr qsizetype TargetChars = 50 * 1024 * 1024;
        QString text;
        text.reserve(TargetChars + 2048);
        for (int n = 0; text.size() < TargetChars; ++n) {
            text += ScriptBatch(n);
        }
        return text;
    }();
    return script;
}

// Tokenizes the whole script per iteration, handing every token to PerToken.
// Throughput counts the script as a file of one byte per character, as it
// would be stored; the tokenizer reads it as UTF-16, twice those bytes.
template <class PerToken>
void TokenizeScript(benchmark::State& State, PerToken&& OnToken)
{
    const QString& script = Script();
    TStringStream stream(script);
    for (auto _ : State) {
        stream.Seek(0, TSeekOrigin::soBeginning);
        TSQLTokenizer lex;
        lex.Initialize(&stream);
        qint64 total = 0;
        while (lex.NextToken() != SqlToken::tkEnd) {
            total += OnToken(lex);
        }
        benchmark::DoNotOptimize(total);
    }
    State.SetBytesProcessed(State.iterations() * script.size());
}

void BM_TokenizeScript(benchmark::State& State)
{
    TokenizeScript(State, [](const TSQLTokenizer&) { return qint64(1); });
}
BENCHMARK(BM_TokenizeScript)->Unit(benchmark::kMillisecond);

// As most callers do: every token's text is taken.
void BM_TokenizeScriptWithTexts(benchmark::State& State)
{
    TokenizeScript(State, [](TSQLTokenizer& Lex) { return qint64(Lex.TokenString().size()); });
}
BENCHMARK(BM_TokenizeScriptWithTexts)->Unit(benchmark::kMillisecond);

// Callers that only look at a token's text can do without copies.
void BM_TokenizeScriptWithViews(benchmark::State& State)
{
    TokenizeScript(State, [](TSQLTokenizer& Lex) { return qint64(Lex.TokenView().size()); });
}
BENCHMARK(BM_TokenizeScriptWithViews)->Unit(benchmark::kMillisecond);

} // namespace
