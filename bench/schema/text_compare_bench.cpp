// The side-by-side text comparison of two generated definitions of 50,000
// lines, 1 % of them changed (modified, added and removed), on the offscreen
// platform:
// - the whole comparison (hashing, alignment, rows, word differences)
//   against TDiff alone over the same hash arrays, the best of fifteen runs
//   each (goal: at most 3x); the comparison's wall time, which takes in the
//   second thread that hashes the left text, woken by each run and waited
//   for; the first run also starts that thread;
// - the compare panel loaded with them and painted, against two bare
//   QsciScintilla editors given the same texts, taking turns: the time to
//   the first paint, the best of five runs each (goal: at most 2x), and the
//   rise of the peak memory in each one's first run, peak_MB (goal: at most
//   1.5x).
#include "bench_goal.h"

#include "compare/text_compare.h"
#include "ui/schema/zarvo_cmp_panel.h"

#include <QApplication>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

using TClock = std::chrono::steady_clock;

constexpr int kTcBenchLines = 50000;
constexpr int kTcBenchRuns = 15;
constexpr int kTcBenchPaintRuns = 5;

double TcBenchSeconds(TClock::time_point Start)
{
    return std::chrono::duration<double>(TClock::now() - Start).count();
}

double TcBenchStatusMB(const char* Field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(Field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size())) / 1024.0;
    return 0;
}

// Starts a new peak at the current resident size; -1 rises where the kernel
// does not allow it.
class TcBenchPeak {
public:
    TcBenchPeak()
    {
        malloc_trim(0);
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        FReset = bool(clear);
        FBase = TcBenchStatusMB("VmRSS");
    }
    double RiseMB() const { return FReset ? TcBenchStatusMB("VmHWM") - FBase : -1; }

private:
    bool FReset = false;
    double FBase = 0;
};

// A long procedure body, and its copy with every hundredth line changed:
// modified, removed or followed by a new line in turn. The copy's lines are
// texts of their own, as two definitions read from two places are, so that
// no comparison finds them equal by their shared storage alone.
void TcBenchTexts(QStringList& Left, QStringList& Right)
{
    const auto copyOf = [](const QString& Line) { return QString(Line.constData(), Line.size()); };
    for (int i = 0; i < kTcBenchLines; ++i) {
        const QString line = QStringLiteral("    SELECT c.Col%1, o.Total%2 FROM dbo.Orders%1 o WHERE o.Id = %3;")
                                 .arg(i % 97)
                                 .arg(i % 13)
                                 .arg(i);
        Left.append(line);
        if (i % 100 != 50) {
            Right.append(copyOf(line));
            continue;
        }
        switch ((i / 100) % 3) {
        case 0:
            Right.append(QString(line).replace(QStringLiteral("Total"), QStringLiteral("Amount")));
            break;
        case 1:
            break;
        default:
            Right.append(copyOf(line));
            Right.append(QStringLiteral("    -- checked %1").arg(i));
            break;
        }
    }
}

void TcBenchLoadBare(QsciScintilla& Editor, const QStringList& Lines)
{
    Editor.setUtf8(true);
    Editor.resize(600, 700);
    Editor.setText(Lines.join(QLatin1Char('\n')));
}

// Two bare editors given the texts, until both are painted: seconds, and
// the peak memory's rise in PeakMB. The two first paints stay out of line,
// so that a profiler can take either alone (--toggle-collect).
[[gnu::noinline]] double TcBenchBareFirstPaint(const QStringList& Left, const QStringList& Right, double& PeakMB)
{
    const TcBenchPeak peak;
    const TClock::time_point start = TClock::now();
    QsciScintilla bareLeft;
    QsciScintilla bareRight;
    TcBenchLoadBare(bareLeft, Left);
    TcBenchLoadBare(bareRight, Right);
    bareLeft.grab();
    bareRight.grab();
    const double seconds = TcBenchSeconds(start);
    PeakMB = peak.RiseMB();
    return seconds;
}

// The compare panel given the texts, compared and painted.
[[gnu::noinline]] double TcBenchPanelFirstPaint(const QStringList& Left, const QStringList& Right, double& PeakMB)
{
    const TcBenchPeak peak;
    const TClock::time_point start = TClock::now();
    TZarvoCmpPanel panel;
    panel.resize(1230, 700);
    panel.SetLeftText(Left);
    panel.SetRightText(Right);
    panel.Compare();
    panel.grab();
    const double seconds = TcBenchSeconds(start);
    PeakMB = peak.RiseMB();
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList left;
    QStringList right;
    TcBenchTexts(left, right);

    std::vector<int> hash1;
    std::vector<int> hash2;
    {
        TTextCompare hasher;
        for (const QString& line : std::as_const(left))
            hasher.ParseToHash(line, hash1);
        for (const QString& line : std::as_const(right))
            hasher.ParseToHash(line, hash2);
    }

    // The best of a few runs: other work on the machine only ever adds time.
    double diffOnly = 1e9;
    double whole = 1e9;
    TDiff diff;
    TTextCompare compare;
    TClock::time_point start;
    for (int run = 0; run < kTcBenchRuns; ++run) {
        start = TClock::now();
        diff.Execute(hash1.data(), hash2.data(), static_cast<int>(hash1.size()), static_cast<int>(hash2.size()));
        diffOnly = std::min(diffOnly, TcBenchSeconds(start));
        start = TClock::now();
        compare.Compare(left, right);
        whole = std::min(whole, TcBenchSeconds(start));
    }

    // Fonts and the offscreen backing store are set up once, before either
    // measurement.
    {
        QsciScintilla warmUp;
        warmUp.setText(QStringLiteral("SELECT 1;"));
        warmUp.grab();
    }

    // The first paints take turns, each the best of its runs; the peak
    // memory is each side's first run's.
    double bareSeconds = 1e9;
    double panelSeconds = 1e9;
    double bareMB = -1;
    double panelMB = -1;
    for (int run = 0; run < kTcBenchPaintRuns; ++run) {
        double mb = 0;
        bareSeconds = std::min(bareSeconds, TcBenchBareFirstPaint(left, right, mb));
        bareMB = run == 0 ? mb : bareMB;
        panelSeconds = std::min(panelSeconds, TcBenchPanelFirstPaint(left, right, mb));
        panelMB = run == 0 ? mb : panelMB;
    }

    std::printf("rows %d, differing %d, word records %zu\n", compare.RowCount(), compare.DiffCount(),
                compare.WordDiffList().size());
    std::printf("TDiff alone %.4f s, whole comparison %.4f s\n", diffOnly, whole);
    std::printf("first paint: two bare editors %.3f s, panel %.3f s\n", bareSeconds, panelSeconds);
    std::printf("peak_MB: two bare editors %.1f, panel %.1f\n", bareMB, panelMB);
    PrintRatioGoal("whole comparison against TDiff alone, at most 3x", BenchRatio(whole, diffOnly), 3.0);
    PrintRatioGoal("panel first paint against two bare editors, at most 2x",
                   BenchRatio(panelSeconds, bareSeconds), 2.0);
    PrintRatioGoal("panel peak memory against two bare editors, at most 1.5x", BenchRatio(panelMB, bareMB),
                   1.5);
    return 0;
}
