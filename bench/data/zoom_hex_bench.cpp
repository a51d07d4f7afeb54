// The hexadecimal rendering of a 10 MB column value in the zoom dialogs
// against BytesToHex over the same bytes (goal: at most 3x), once as one
// line and once cut into lines of 60 codes, the best of several runs each.
#include "bench_goal.h"

#include "core/hex_routines.h"
#include "ui/data/zoom_rendering.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

using TZoomBenchClock = std::chrono::steady_clock;

constexpr qsizetype ZoomBenchBytes = 10 * 1024 * 1024;
constexpr int ZoomBenchRuns = 5;
constexpr int ZoomBenchPerLine = 60;

// The best time of a few runs, in seconds; Result keeps the output alive so
// that no run is optimised away.
double ZoomBenchBest(const std::function<qsizetype()>& Run)
{
    double best = 1e30;
    qsizetype keep = 0;
    for (int i = 0; i < ZoomBenchRuns; ++i) {
        const auto start = TZoomBenchClock::now();
        keep += Run();
        best = std::min(best, std::chrono::duration<double>(TZoomBenchClock::now() - start).count());
    }
    if (keep == 0)
        std::printf("(no output)\n");
    return best;
}

} // namespace

int main()
{
    QByteArray bytes(ZoomBenchBytes, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    const QString value = QString::fromLatin1(bytes);

    const double reference = ZoomBenchBest([&] { return BytesToHex(bytes, bytes.size(), false).size(); });
    const double oneLine =
        ZoomBenchBest([&] { return ZoomHexRendering(value, ZoomBenchPerLine, false, u"\n").size(); });
    const double wrapped =
        ZoomBenchBest([&] { return ZoomHexRendering(value, ZoomBenchPerLine, true, u"\r\n").size(); });

    std::printf("BytesToHex 10 MB:            %8.1f ms\n", reference * 1000);
    std::printf("zoom rendering, one line:    %8.1f ms\n", oneLine * 1000);
    std::printf("zoom rendering, 60 per line: %8.1f ms\n", wrapped * 1000);
    PrintRatioGoal("zoom hexadecimal rendering of 10 MB, one line, within 3x of BytesToHex",
                   BenchRatio(oneLine, reference), 3.0);
    PrintRatioGoal("zoom hexadecimal rendering of 10 MB, cut into lines, within 3x of BytesToHex",
                   BenchRatio(wrapped, reference), 3.0);
    return 0;
}
