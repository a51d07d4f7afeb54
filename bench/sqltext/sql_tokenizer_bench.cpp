#include "bench_goal.h"
#include "sqltext/sql_tokenizer.h"
#include "sqltext/string_stream.h"
#include "varied_words.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

// One batch of a typical schema script: a table, a procedure with control
// flow, comments, strings, numbers, variables and bracketed names; the
// names and literals differ from batch to batch (BenchWord), as those of a
// real schema do.
QString ScriptBatch(int N)
{
    return BenchFill(QStringLiteral(
               "-- Table %1 holds the %2 of one %3 group\r\n"
               "CREATE TABLE [dbo].[%2_%1] (\r\n"
               "    [%2ID] int IDENTITY(1,1) NOT NULL,\r\n"
               "    [%3Name] nvarchar(100) COLLATE Latin1_General_CI_AS NULL,\r\n"
               "    [%4] decimal(18, 4) NOT NULL DEFAULT (0.0),\r\n"
               "    [%5] varbinary(16) NULL DEFAULT (0x1F00),\r\n"
               "    CONSTRAINT [PK_%2_%1] PRIMARY KEY CLUSTERED ([%2ID] ASC)\r\n"
               ")\r\nGO\r\n"
               "/* Reads the %2 above a limit.\r\n   Kept for the old %6 reports. */\r\n"
               "CREATE PROCEDURE [dbo].[Get%2_%1] @%6 money = 1.5E3, @%7 nvarchar(50) = N'%8''s'\r\n"
               "AS\r\nBEGIN\r\n"
               "    SET NOCOUNT ON;\r\n"
               "    IF @@ROWCOUNT > 0 AND @%6 >= %1\r\n"
               "    BEGIN\r\n"
               "        SELECT o.[%2ID], o.[%3Name], o.[%4] * 1.21 AS Gross\r\n"
               "        FROM [dbo].[%2_%1] AS o WITH (NOLOCK)\r\n"
               "        WHERE o.[%4] > @%6 AND o.[%3Name] LIKE '%9%' -- only group %9\r\n"
               "        ORDER BY o.[%4] DESC;\r\n"
               "    END\r\n"
               "    ELSE\r\n"
               "        PRINT 'Nothing to read for ' + @%7;\r\n"
               "END\r\nGO\r\n\r\n"),
                     N);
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
BENCH_GOAL("BM_TokenizeScript", "", "bytes_per_second", false, 100.0, "tokenizer at least 100 MiB/s");

// As most callers do: every token's text is taken.
void BM_TokenizeScriptWithTexts(benchmark::State& State)
{
    TokenizeScript(State, [](TSQLTokenizer& Lex) { return qint64(Lex.TokenString().size()); });
}
BENCHMARK(BM_TokenizeScriptWithTexts)->Unit(benchmark::kMillisecond);
BENCH_GOAL("BM_TokenizeScriptWithTexts", "", "bytes_per_second", false, 200.0,
           "tokenizer taking every token's text at least 200 MiB/s");

// Callers that only look at a token's text can do without copies.
void BM_TokenizeScriptWithViews(benchmark::State& State)
{
    TokenizeScript(State, [](TSQLTokenizer& Lex) { return qint64(Lex.TokenView().size()); });
}
BENCHMARK(BM_TokenizeScriptWithViews)->Unit(benchmark::kMillisecond);

} // namespace
