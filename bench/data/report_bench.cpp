// The schema compare report with definitions of two generated MySQL schemas
// of 10,000 tables of 20 columns, 1 % of the target's tables differing,
// against writing the same definitions, each line through EncodeHTMLText,
// to a file with a bare QTextStream loop. Also the peak memory of the
// report against the memory of the compared schemas alone.
//
//   report_bench [--tables N] [--runs N]

#include "bench_goal.h"
#include "bench_peak.h"
#include "data/report_bench_project.h"
#include "compare/compare_engine.h"
#include "compare/compare_layer_classes.h"
#include "core/class_registry.h"
#include "core/core_classes.h"
#include "load/load_layer_classes.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/model_classes.h"
#include "model/schema.h"
#include "model/util/html_text.h"
#include "project/compare_results.h"
#include "project/persist/persist_classes.h"
#include "project/project.h"
#include "project/project_layer_classes.h"
#include "project/project_list_item.h"
#include "project/system_settings.h"
#include "script/oracle_mysql/mysql_script_manager.h"
#include "script/script_layer_classes.h"
#include "sqltext/sqltext_classes.h"
#include "ui/data/base_print.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringConverter>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

// The same definitions, each line encoded, written with a bare loop.
double ReportBenchBareWrite(TReportBenchRun& Run, const QString& FileName)
{
    // The timer starts before the file opens, so opening it counts towards the bare time.
    QElapsedTimer timer;
    timer.start();
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw std::runtime_error("cannot write " + FileName.toStdString());
    }
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    // Every result group, and each result in it, is described on both sides: the source object
    // through the Source manager and the target object through the Target manager.
    TBaseList* groups = Run.Project->CompareResults()->ResultGroups();
    for (int g = 0; g < groups->Count(); ++g) {
        const TCompareResultGroup* group = groups->ItemAs<TCompareResultGroup>(g);
        for (int r = 0; r < group->GetResultCount(); ++r) {
            const TCompareResult* result = group->Result(r);
            for (const auto& [manager, object] : {std::pair{Run.Source.get(), result->Source()},
                                                  std::pair{Run.Target.get(), result->Target()}}) {
                // A result with no object on one side, such as a table found in one schema only,
                // writes nothing for that side.
                if (!object) {
                    continue;
                }
                // Describe's text is split at each newline, and every line is encoded and written
                // with its own newline, so a three-line definition gives three lines in the file.
                for (const QString& line : manager->Describe(object).split(u'\n')) {
                    out << EncodeHTMLText(line) << '\n';
                }
            }
        }
    }
    // Flushed before the clock is read, so buffered text reaching the file is timed. The file
    // closes when the function returns, after the reading.
    out.flush();
    return timer.nsecsElapsed() / 1e6;
}

// Times only the writing of the report. The written file is removed after the clock is read, so
// the deletion is not counted and each run starts without the previous report.
double ReportBenchReport(TReportBenchRun& Run, TSystemSettings& Settings)
{
    QElapsedTimer timer;
    timer.start();
    const QString written = ReportBenchWriteReport(Run, Settings);
    const double ms = timer.nsecsElapsed() / 1e6;
    QFile::remove(written);
    return ms;
}

// Answers the integer after Name, or Default when Name is absent or has no value after it. For
// example, "--tables 500" gives 500, while "--tables x" gives 0.
int ReportBenchArgument(const QStringList& Args, const QString& Name, int Default)
{
    const qsizetype at = Args.indexOf(Name);
    return at >= 0 && at + 1 < Args.size() ? Args[at + 1].toInt() : Default;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Must come before ReportBenchCompare, which creates schemas, tables and columns from
    // registered classes.
    ReportBenchRegisterClasses();
    const int tables = ReportBenchArgument(app.arguments(), QStringLiteral("--tables"), 10000);
    const int runs = std::max(1, ReportBenchArgument(app.arguments(), QStringLiteral("--runs"), 3));
    try {
        QTemporaryDir folder;
        TSystemSettings settings;
        settings.ProjectFolder = folder.path();
        settings.Reportfolder = folder.path();

        // Read before the schemas are built, so schemasMB is the resident rise from generating and
        // comparing both schemas and making the script managers.
        const double baseMB = BenchStatusMB("VmRSS");
        TReportBenchRun run;
        ReportBenchCompare(run, tables);
        const double schemasMB = BenchStatusMB("VmRSS") - baseMB;

        // The best of a few runs: other work on the machine only ever adds time.
        double bare = 1e12;
        double report = 1e12;
        double reportMB = 0;
        // Each round writes the bare file first. The meter is made after that, so it sees only the
        // report's rise. Times keep the best round, while memory keeps the largest rise seen.
        for (int i = 0; i < runs; ++i) {
            bare = std::min(bare, ReportBenchBareWrite(run, folder.filePath(QStringLiteral("bare.html"))));
            TBenchPeakMeter peak;
            report = std::min(report, ReportBenchReport(run, settings));
            reportMB = std::max(reportMB, peak.RiseMB());
        }
        std::printf("%d tables: report %.0f ms, bare write %.0f ms; schemas %.1f MiB, report peak rise %.1f MiB\n",
                    tables, report, bare, schemasMB, reportMB);
        PrintRatioGoal("schema compare report against the bare write of its definitions, at most 3x",
                       BenchRatio(report, bare), 3.0);
        // By the goal's wording, schemas of 400 MiB allow a report peak rise of up to 40 MiB.
        PrintRatioGoal("report peak memory above the compared schemas, at most 0.10x", BenchRatio(reportMB, schemasMB),
                       0.10);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "report_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
