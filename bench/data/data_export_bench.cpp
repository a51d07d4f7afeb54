// The bulk export of a table pair of 1,000,000 stored rows (five columns,
// 1 % differing) to CSV and to HTML through the data compare tab's bulk
// dialog (the walk from the event loop, the pair shown in the row view, the
// file named and written), against TDC_Data::ExportData alone on the same
// file with the same header list, and that against a bare loop of
// GetRowByNumber writing the same texts in the same encoding; and the peak
// memory of the bulk export of 1,000,000 rows against that of 10,000. Each
// time is the best of several rounds (--runs N, 3 unless given) in which the
// three take turns at going first; --rows N replaces the 1,000,000 rows for
// a quick check; offscreen.
#include "bench_goal.h"
#include "bench_peak.h"

#include "app/layer_registration.h"
#include "data/data_cmp_bench_files.h"
#include "datacompare/dc_data.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/util/html_text.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/options/option_enums.h"
#include "project/options/options.h"
#include "project/project_list_item.h"
#include "ui/data/bulk_data_export.h"
#include "ui/data/bulk_export_model.h"
#include "ui/data/data_cmp.h"
#include "ui/data/data_cmp_model.h"
#include "ui/data/data_compare.h"
#include "ui/data/data_compare_model.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

using TExportBenchClock = std::chrono::steady_clock;

constexpr qint64 ExportBenchDefaultLarge = 1000000;
constexpr qint64 ExportBenchSmall = 10000;

double ExportBenchSeconds(const std::function<qint64()>& Run)
{
    const auto start = TExportBenchClock::now();
    if (Run() <= 0) {
        throw std::runtime_error("nothing was written");
    }
    return std::chrono::duration<double>(TExportBenchClock::now() - start).count();
}

// The best time of each way over Runs rounds, the ways taking turns at going
// first: runs of seconds each, done way after way, met the machine's slow
// and fast spells unevenly and moved the ratios by a third.
std::vector<double> ExportBenchBestInTurns(int Runs, const std::vector<std::function<qint64()>>& Ways)
{
    std::vector<double> best(Ways.size(), 1e30);
    for (int round = 0; round < Runs; ++round) {
        for (std::size_t turn = 0; turn < Ways.size(); ++turn) {
            const std::size_t way = (turn + static_cast<std::size_t>(round)) % Ways.size();
            best[way] = std::min(best[way], ExportBenchSeconds(Ways[way]));
        }
    }
    return best;
}

// The tab over one pair at a time; the bulk dialog exports its rows.
class TExportBenchTab {
public:
    TExportBenchTab()
        : FProject(DataCmpBenchProject())
    {
        FProject->SetTargetDataSchema(std::make_unique<TBaseSchema>());
        auto results = std::make_unique<TBaseList>(QStringLiteral("Data Compare Results"), nullptr, true);
        auto result = std::make_unique<TDC_Result>();
        FResult = result.get();
        FResult->SrcOwner = FResult->TgtOwner = QStringLiteral("dbo");
        FResult->SrcName = FResult->TgtName = QStringLiteral("Item");
        results->Add(std::move(result));
        FProject->SetDataCompareResults(std::move(results));
        // The exports read the project's data export options.
        if (!FProject->Options()) {
            auto options = std::make_unique<TOptions>();
            options->SetOptionsType(otSSDataComp);
            FProject->AdoptOptions(options.release());
        }
        if (!FProject->Options() || !FProject->Options()->DataExportOptions()) {
            throw std::runtime_error("the project has no data export options");
        }
        FForm.resize(1200, 800);
        FForm.OnNote = [](const QString&) {};
        FForm.Project = FProject.get();
        FForm.CurPMItem = &FItem;
    }

    // Points the pair at its result files and shows it.
    void Use(const QString& Filename, qint64 Rows)
    {
        FResult->Filename = Filename;
        FResult->Identical = Rows - Rows / 100;
        FResult->Different = Rows / 200;
        FForm.Load();
        FForm.DisplayCompare(FForm.Model()->index(0, 0));
    }

    // The bulk dialog's Export of "Export All" into Folder; the file's size.
    qint64 BulkExport(const QString& Folder, int Format)
    {
        QDir(Folder).removeRecursively();
        QDir().mkpath(Folder);
        FForm.ExportRequest(4);
        TfBulkDataExport* dialog = FForm.BulkDialog();
        if (!dialog) {
            throw std::runtime_error("no bulk dialog");
        }
        dialog->AskFolder = [Folder](const QString&) { return Folder; };
        dialog->cbFormat->setCurrentIndex(Format);
        for (const int column : {TBulkExportModel::colInSource, TBulkExportModel::colDifferent,
                                 TBulkExportModel::colInTarget}) {
            dialog->Model()->SetFlagOfAll(column, false);
        }
        dialog->bExport->click();
        while (FForm.BulkWalkRunning()) {
            QApplication::processEvents();
        }
        QApplication::processEvents();
        const QStringList files = QDir(Folder).entryList(QDir::Files);
        return files.size() == 1 ? QFileInfo(QDir(Folder).filePath(files.front())).size() : 0;
    }

    // TDC_Data::ExportData alone with the row view's header list.
    qint64 ReaderExport(const QString& FileName, int Style)
    {
        THeadInfoList headers;
        FForm.CD()->Model()->StandardHeaderList(headers);
        TDC_Data data;
        if (!data.Open(FResult->Filename, true)) {
            throw std::runtime_error("the result files do not open");
        }
        QString name = FileName;
        data.ExportData(name, 0, Style, &headers, FProject->Options()->DataExportOptions(), false, false);
        return QFile(name).size();
    }

    const TDC_Result& Result() const { return *FResult; }

private:
    std::unique_ptr<TDataCompareProject> FProject;
    TDC_Result* FResult = nullptr;
    TProjectListItem FItem;
    TfDataCompare FForm;
};

// Every stored row's texts, comma separated (each encoded for HTML), written
// row by row as UTF-16.
qint64 ExportBenchBareLoop(const TDC_Result& Result, const QString& FileName, bool Html)
{
    TDC_Data data;
    if (!data.Open(Result.Filename, true)) {
        throw std::runtime_error("the result files do not open");
    }
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw std::runtime_error("the file does not open");
    }
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    QString row;
    for (qint64 number = 0; number < data.TotalRows(); ++number) {
        data.GetRowByNumber(number);
        for (const TDCText& text : data.DRecord) {
            if (Html) {
                row += QStringLiteral("<td>") + EncodeHTMLText(text.Text) + QStringLiteral("</td>");
            } else {
                row += text.Text + u',';
            }
        }
        row += QStringLiteral("\r\n");
        file.write(encoder.encode(row));
        row.clear();
    }
    file.close();
    return file.size();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterAllLayerClasses();
    const QStringList args = app.arguments();
    const qsizetype runsAt = args.indexOf(QStringLiteral("--runs"));
    const int runs = std::max(1, runsAt > 0 && runsAt + 1 < args.size() ? args[runsAt + 1].toInt() : 3);
    const qsizetype rowsAt = args.indexOf(QStringLiteral("--rows"));
    const qint64 ExportBenchLarge =
        rowsAt > 0 && rowsAt + 1 < args.size() ? std::max(ExportBenchSmall, args[rowsAt + 1].toLongLong())
                                               : ExportBenchDefaultLarge;
    try {
        QTemporaryDir dir;
        const QString small = DataCmpBenchWrite(dir.path(), QStringLiteral("Small"), ExportBenchSmall);
        const QString large = DataCmpBenchWrite(dir.path(), QStringLiteral("Large"), ExportBenchLarge);
        const QString bulkFolder = dir.filePath(QStringLiteral("bulk"));
        TExportBenchTab tab;

        // Peak memory first, before the timing runs have grown the heap.
        double peakSmall = -1;
        double peakLarge = -1;
        for (int i = 0; i < runs; ++i) {
            tab.Use(small, ExportBenchSmall);
            TBenchPeakMeter meter;
            tab.BulkExport(bulkFolder, 0);
            peakSmall = i == 0 ? meter.RiseMB() : std::min(peakSmall, meter.RiseMB());
            tab.Use(large, ExportBenchLarge);
            meter.Restart();
            tab.BulkExport(bulkFolder, 0);
            peakLarge = i == 0 ? meter.RiseMB() : std::min(peakLarge, meter.RiseMB());
        }

        for (const int format : {0, 1}) {
            const bool html = format == 1;
            const char* kind = html ? "HTML" : "CSV";
            const std::vector<double> times = ExportBenchBestInTurns(
                runs, {[&] { return tab.BulkExport(bulkFolder, format); },
                       [&] { return tab.ReaderExport(dir.filePath(QStringLiteral("reader.x")), format + 1); },
                       [&] {
                           return ExportBenchBareLoop(tab.Result(), dir.filePath(QStringLiteral("bare.txt")), html);
                       }});
            const double bulkTime = times[0];
            const double readerTime = times[1];
            const double bareTime = times[2];
            std::printf("%s: bulk export %9.1f ms, TDC_Data::ExportData %9.1f ms, bare loop %9.1f ms\n", kind,
                        bulkTime * 1000, readerTime * 1000, bareTime * 1000);
            PrintRatioGoal(std::string("bulk data export of 1,000,000 rows to ") + kind +
                               " within 1.2x TDC_Data::ExportData alone",
                           BenchRatio(bulkTime, readerTime), 1.2);
            PrintRatioGoal(std::string("TDC_Data::ExportData of 1,000,000 rows to ") + kind +
                               " within 2x a bare GetRowByNumber loop writing the same texts",
                           BenchRatio(readerTime, bareTime), 2.0);
        }
        char figure[96];
        std::snprintf(figure, sizeof figure, "%.2f MB at 1,000,000 rows, %.2f MB at 10,000", peakLarge, peakSmall);
        PrintGoal("bulk data export: peak memory at 1,000,000 rows within 2 MB of that at 10,000",
                  peakLarge >= 0 && peakLarge <= peakSmall + 2.0, figure);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "data_export_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
