// The script tab's display on the offscreen platform:
// - LoadFromFile of a generated data script of 1,000,000 lines (about
//   100 MB, UTF-16 LE) until its first screen is painted, against the same
//   for a script of 10,000 lines (goal: at most 1.2x), the two alternating
//   in one process and each the best of its runs, timed in the main thread's
//   processor time (the line count runs on a thread of its own);
// - the rise of the process's peak memory while the large script loads,
//   paints, is counted to its end and scrolled (goal: under 5 % of the file);
// - 100,000 message rows handed to the display's runner as a script run
//   hands them over, until the list shows them, against putting the same row
//   records into a bare std::vector (goal: at most 2x), the two alternating
//   and each the best of its runs; the list's time ends with its first paint
//   after the last row, the one a user waits for.
#include "bench_clock.h"
#include "bench_goal.h"
#include "bench_peak.h"

#include "app/layer_registration.h"
#include "model/data_rows.h"
#include "model/schema.h"
#include "ui/controls/sql_editor.h"
#include "ui/controls/virtual_string_list.h"
#include "ui/data/result_rows.h"
#include "ui/data/script_messages_view.h"
#include "ui/data/std_data_display.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using TSddBenchClock = std::chrono::steady_clock;

constexpr int SddBenchSmallLines = 10000;
constexpr int SddBenchLargeLines = 1000000;
constexpr int SddBenchMessageRows = 100000;
constexpr int SddBenchRuns = 5;
// The message rows take a few milliseconds a side: one busy moment of the
// machine spoils a side's run, so they alternate more often.
constexpr int SddBenchMessageRuns = 15;
// The list brought up to every row as it arrives grows worse than linearly:
// measured over fewer rows, for comparison only.
constexpr int SddBenchPerRowRows = 10000;
// The event loop's rounds a list is given to paint by itself.
constexpr int SddBenchPaintRounds = 1000;

// A data script of Lines insert lines in UTF-16 LE after its byte order mark.
QString SddBenchWriteScript(const QString& Path, int Lines)
{
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("\xFF\xFE", 2);
    QString chunk;
    for (int line = 0; line < Lines; ++line) {
        chunk += QStringLiteral("INSERT INTO [dbo].[Orders] ([ID], [Name]) VALUES (%1, N'Row');\r\n").arg(line, 8);
        if (chunk.size() > (1 << 20) || line == Lines - 1) {
            file.write(reinterpret_cast<const char*>(chunk.utf16()), chunk.size() * 2);
            chunk.clear();
        }
    }
    return Path;
}

void SddBenchWaitForCount(TfStdDataDisplay& Display)
{
    while (Display.DataSQL()->VirtualLines()->Counting() || !Display.PagesLoaded())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

struct TSddBenchTimes {
    double Thread = 0;
    double Wall = 0;
};

// From LoadFromFile to the first painted screen.
TSddBenchTimes SddBenchFirstScreen(TSchema& Schema, const QString& Path)
{
    TfStdDataDisplay display;
    display.resize(1000, 700);
    display.show();
    QCoreApplication::processEvents();
    const auto wallStart = TSddBenchClock::now();
    const double threadStart = BenchThreadSeconds();
    display.LoadFromFile(&Schema, Path);
    display.grab();
    TSddBenchTimes times;
    times.Thread = BenchThreadSeconds() - threadStart;
    times.Wall = std::chrono::duration<double>(TSddBenchClock::now() - wallStart).count();
    SddBenchWaitForCount(display);
    return times;
}

// The peak memory's rise while the script loads, paints, is counted and
// shown at its middle and its end.
double SddBenchLoadPeakMB(TSchema& Schema, const QString& Path)
{
    TfStdDataDisplay display;
    display.resize(1000, 700);
    display.show();
    QCoreApplication::processEvents();
    const TBenchPeakMeter peak;
    display.LoadFromFile(&Schema, Path);
    display.grab();
    SddBenchWaitForCount(display);
    TSQLEditor* editor = display.DataSQL();
    const int lines = editor->VirtualLines()->Count();
    editor->VirtualLines()->TopLineChanged(50, 0, lines / 2);
    display.grab();
    editor->VirtualLines()->Strings(lines - 1);
    display.grab();
    return peak.RiseMB();
}

// Notes that a widget was painted; the paint goes on as usual.
class TSddBenchPaintSpy : public QObject {
public:
    bool Painted = false;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint)
            Painted = true;
        return QObject::eventFilter(Watched, Event);
    }
};

// The display whose runner the benchmark feeds itself.
class TSddBenchDisplay : public TfStdDataDisplay {
public:
    void StartRunner() { PrepareRunner(); }
};

// A message row as a script run reports it.
std::unique_ptr<TRowData> SddBenchMessageRow(const QString& Text)
{
    auto row = std::make_unique<TRowData>();
    row->ColData = {TColData{Text}};
    row->Status = dsPrint;
    return row;
}

// The message rows handed to the runner until the list has painted them
// once, as a user sees them; the thread's processor time, and the rows the
// list shows. PerRow brings the list up to every row as it arrives, for
// comparison.
double SddBenchMessagesIntoList(const QStringList& Texts, int& Shown, bool PerRow)
{
    TSddBenchDisplay display;
    display.resize(1000, 700);
    display.ShowSQLAndMore(1);
    display.show();
    display.StartRunner();
    TResultRows* runner = display.ActiveDataRows();
    QCoreApplication::processEvents();
    const double start = BenchThreadSeconds();
    for (int index = 0; index < Texts.size(); ++index) {
        TDataStatus status = dsPrint;
        runner->LoadData(SddBenchMessageRow(Texts[index]).release(), QString(), status, index + 1);
        if (PerRow) {
            display.ShowPendingRows();
            display.vtResults()->scrollToBottom();
        }
    }
    TSddBenchPaintSpy spy;
    display.vtResults()->viewport()->installEventFilter(&spy);
    display.ShowPendingRows();
    display.vtResults()->scrollToBottom();
    for (int round = 0; !spy.Painted && round < SddBenchPaintRounds; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // A platform that never paints by itself paints on request.
    if (!spy.Painted)
        display.vtResults()->grab();
    // Whatever the paint left waiting (a layout, another paint) counts too.
    QCoreApplication::processEvents();
    const double seconds = BenchThreadSeconds() - start;
    display.vtResults()->viewport()->removeEventFilter(&spy);
    Shown = display.vtResults()->model()->rowCount();
    return seconds;
}

// The same row records put into a bare vector.
double SddBenchMessagesIntoVector(const QStringList& Texts, size_t& Kept)
{
    std::vector<std::unique_ptr<TRowData>> rows;
    const double start = BenchThreadSeconds();
    for (const QString& text : Texts)
        rows.push_back(SddBenchMessageRow(text));
    const double seconds = BenchThreadSeconds() - start;
    Kept = rows.size();
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterAllLayerClasses();
    QTemporaryDir dir;
    const QString small = SddBenchWriteScript(dir.filePath("small.sql"), SddBenchSmallLines);
    const QString large = SddBenchWriteScript(dir.filePath("large.sql"), SddBenchLargeLines);
    const double largeMB = double(QFileInfo(large).size()) / (1024.0 * 1024.0);
    TSchema schema;

    TSddBenchTimes bestSmall{1e9, 1e9};
    TSddBenchTimes bestLarge{1e9, 1e9};
    for (int run = 0; run < SddBenchRuns; ++run) {
        for (const bool isLarge : {false, true}) {
            const TSddBenchTimes times = SddBenchFirstScreen(schema, isLarge ? large : small);
            TSddBenchTimes& best = isLarge ? bestLarge : bestSmall;
            best.Thread = std::min(best.Thread, times.Thread);
            best.Wall = std::min(best.Wall, times.Wall);
        }
    }
    const double peakMB = SddBenchLoadPeakMB(schema, large);

    QStringList texts;
    for (int index = 0; index < SddBenchMessageRows; ++index)
        texts.append(QStringLiteral("Changed database context to 'shop' (row %1)").arg(index));
    double bestList = 1e9;
    double bestPerRow = 0;
    double bestVector = 1e9;
    int shown = 0;
    size_t kept = 0;
    for (int run = 0; run < SddBenchMessageRuns; ++run) {
        bestVector = std::min(bestVector, SddBenchMessagesIntoVector(texts, kept));
        bestList = std::min(bestList, SddBenchMessagesIntoList(texts, shown, false));
    }
    int shownPerRow = 0;
    bestPerRow = SddBenchMessagesIntoList(texts.mid(0, SddBenchPerRowRows), shownPerRow, true);

    std::printf("script file: %d lines %.1f MB, %d lines\n", SddBenchLargeLines, largeMB, SddBenchSmallLines);
    std::printf("first screen (thread): large %.4f s, small %.4f s; wall: large %.4f s, small %.4f s\n",
        bestLarge.Thread, bestSmall.Thread, bestLarge.Wall, bestSmall.Wall);
    std::printf("peak_MB while the large script loads and is counted: %.1f\n", peakMB);
    std::printf("message rows: %d shown, %zu kept by the vector; list %.4f s, vector %.4f s; "
                "list updated for every row (one run of %d rows) %.4f s\n",
        shown, kept, bestList, bestVector, shownPerRow, bestPerRow);
    PrintRatioGoal("script display: first screen of 1,000,000 lines within 1.2x of 10,000 lines",
        BenchRatio(bestLarge.Thread, bestSmall.Thread), 1.2);
    PrintGoal("script display: peak memory of a 1,000,000-line script under 5 % of the file",
        peakMB >= 0 && peakMB < largeMB * 0.05,
        std::to_string(peakMB) + " MB of " + std::to_string(largeMB) + " MB");
    PrintGoal("script display: the list shows every message row", shown == SddBenchMessageRows,
        std::to_string(shown));
    PrintRatioGoal("script display: 100,000 message rows within 2x a bare vector", BenchRatio(bestList, bestVector),
        2.0);
    return 0;
}
