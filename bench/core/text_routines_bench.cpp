/*
 * Google Benchmark timings of three text routines: formatting one SQL insert line through
 * FormatInvariant with a quoted string argument, escaping and then unescaping a text of about 1
 * MB, and hashing a short qualified name. Each benchmark reports items or bytes processed, so a
 * rate is printed beside the time.
 */
#include "core/format_invariant.h"
#include "core/sql_literals.h"
#include "core/text_hash.h"
#include "core/xml_text.h"

#include <QString>

#include <benchmark/benchmark.h>

namespace {

// A data script builds one such line per row, so this is the formatter's
// hot path.
void BM_FormatInvariantInsertLine(benchmark::State& State)
{
    const QString name = QStringLiteral("Customer O'Hara");
    int row = 0;
    for (auto _ : State) {
        // The row number changes on every iteration, so each call formats different integer and
        // floating values.
        ++row;
        benchmark::DoNotOptimize(FormatInvariant("INSERT INTO [%s].[%s] VALUES (%d, %.4f, %n, N'%s')", "dbo",
                                                 "Orders", row, row * 1.25, row * 1000.5,
                                                 QuoteSqlString(name, false)));
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_FormatInvariantInsertLine);

// Project files carry long definitions through the XML escaping both ways.
void BM_XmlTextRoundTrip(benchmark::State& State)
{
    QString text;
    // The line is repeated until the text reaches range(0) characters, here 1 << 20; its &, < and
    // > give the escaping work on every line.
    while (text.size() < State.range(0)) {
        text += QStringLiteral("SELECT a & b FROM t WHERE x < 3 AND y > 4;\r\n");
    }
    for (auto _ : State) {
        benchmark::DoNotOptimize(UnescapeXmlText(EscapeXmlText(text)));
    }
    State.SetBytesProcessed(State.iterations() * text.size() * 2);
}
BENCHMARK(BM_XmlTextRoundTrip)->Arg(1 << 20);

void BM_TextHash(benchmark::State& State)
{
    const QString name = QStringLiteral("dbo.SalesOrderDetailHistory");
    for (auto _ : State) {
        benchmark::DoNotOptimize(TextHash(name));
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_TextHash);

} // namespace
