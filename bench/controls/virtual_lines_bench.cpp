// The virtual line store over a generated script of about 200 MB and 4
// million rows, on the offscreen platform:
// - counting every row through the store against a bare QFile read and line
//   split of the same file in the same run (goal: at most 2x);
// - the first page on screen: from the load to the viewer's first grab
//   (goal: within 0.3 s, long before the count ends);
// - the rise of the process's peak memory (peak_MB) while the store loads,
//   counts and scrolls to the middle (goal: under 64 MB), printed beside the
//   rise for a bare QsciScintilla::setText of a 20 MB slice for scale.
#include "bench_goal.h"
#include "bench_peak.h"

#include "ui/controls/sql_editor.h"
#include "ui/controls/virtual_string_list.h"
#include "ui/controls/virtual_text_view.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using TClock = std::chrono::steady_clock;

double VlBenchSeconds(TClock::time_point Start)
{
    return std::chrono::duration<double>(TClock::now() - Start).count();
}

QString VlBenchWriteScript(const QString& Path, qint64 Bytes)
{
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray chunk;
    qint64 written = 0;
    for (qint64 row = 0; written < Bytes; ++row) {
        chunk += "INSERT INTO t VALUES (" + QByteArray::number(row) + ", 'some text');\n";
        if (chunk.size() > (1 << 20)) {
            written += file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return Path;
}

qint64 VlBenchBareCount(const QString& Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    qint64 rows = 0;
    while (!file.atEnd())
        rows += file.read(4 << 20).split('\n').size() - 1;
    return rows;
}

void VlBenchWaitForCount(TVirtualStringList& Store)
{
    while (Store.Counting())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = VlBenchWriteScript(dir.filePath("large.sql"), 200LL * 1000 * 1000);

    auto start = TClock::now();
    const qint64 bareRows = VlBenchBareCount(path);
    const double bare = VlBenchSeconds(start);

    double count = 0;
    double peakMB = 0;
    int storeRows = 0;
    {
        const TBenchPeakMeter peak;
        TVirtualStringList store;
        store.SetFilename(path);
        start = TClock::now();
        store.VirtualLoadFromFile();
        VlBenchWaitForCount(store);
        count = VlBenchSeconds(start);
        storeRows = store.Count();
        store.TopLineChanged(50, 0, storeRows / 2);
        store.Strings(storeRows - 1);
        peakMB = peak.RiseMB();
    }

    TSQLEditor editor;
    editor.resize(800, 600);
    editor.SetVirtualMode(true);
    start = TClock::now();
    editor.VirtualLoadFromFile(path);
    editor.grab();
    const double firstPaint = VlBenchSeconds(start);
    const bool countRunning = editor.VirtualLines()->Counting();
    VlBenchWaitForCount(*editor.VirtualLines());

    double scintillaMB = 0;
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray slice = file.read(20 * 1000 * 1000);
        const TBenchPeakMeter peak;
        QsciScintilla bare;
        bare.setUtf8(true);
        bare.setText(QString::fromUtf8(slice));
        scintillaMB = peak.RiseMB();
    }

    std::printf("rows: bare %lld, store %d\n", static_cast<long long>(bareRows), storeRows);
    std::printf("count: bare read and split %.3f s, store %.3f s\n", bare, count);
    std::printf("first paint %.3f s (count still running: %s)\n", firstPaint,
                countRunning ? "yes" : "no");
    std::printf("peak_MB: store %.1f, QsciScintilla::setText of 20 MB %.1f\n", peakMB, scintillaMB);
    PrintGoal("store counts the same rows as the bare split", bareRows == storeRows,
              std::to_string(storeRows));
    PrintRatioGoal("store count against bare read and split, at most 2x", BenchRatio(count, bare), 2.0);
    PrintGoal("first page on screen within 0.3 s", firstPaint <= 0.3,
              std::to_string(firstPaint) + " s");
    PrintGoal("store peak memory under 64 MB", peakMB >= 0 && peakMB < 64,
              std::to_string(peakMB) + " MB");
    return 0;
}
