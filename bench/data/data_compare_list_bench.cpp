// The data compare tab's list over a project of 10,000 compared table
// pairs, on the offscreen platform: the tab's Load (the pairs sorted by
// owner and name, the totals, the initial selection, the list filled and
// the first pair focused) and a sort of the list by the count of different
// rows, against building a bare std::vector of the same rows from the
// results and sorting it the same two ways; the best of five runs each
// (goal: at most 2x).
#include "bench_goal.h"

#include "app/layer_registration.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/project_list_item.h"
#include "ui/data/data_compare.h"
#include "ui/data/data_compare_cells.h"
#include "ui/data/data_compare_model.h"

#include <QApplication>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

constexpr int kListBenchPairs = 10000;
constexpr int kListBenchRuns = 5;

double ListBenchSeconds(TClock::time_point Start)
{
    return std::chrono::duration<double>(TClock::now() - Start).count();
}

// Pairs of seven owners in a shuffled order, about a third without
// differences and some counts above 2^31.
std::unique_ptr<TBaseList> ListBenchResults()
{
    auto results = std::make_unique<TBaseList>(QStringLiteral("Data Compare Results"), nullptr, true);
    std::mt19937 random(176);
    std::vector<int> order(kListBenchPairs);
    for (int i = 0; i < kListBenchPairs; ++i) {
        order[static_cast<size_t>(i)] = i;
    }
    std::shuffle(order.begin(), order.end(), random);
    for (const int i : order) {
        auto result = std::make_unique<TDC_Result>();
        result->SrcOwner = result->TgtOwner = QStringLiteral("Owner%1").arg(i % 7);
        result->SrcName = result->TgtName = QStringLiteral("Table_%1").arg(i);
        result->Identical = random() % 100000;
        if (i % 3 != 0) {
            result->InSource = random() % 1000;
            result->Different = i % 97 == 0 ? (qint64(1) << 32) + i : qint64(random() % 100000);
            result->InTarget = random() % 1000;
        }
        results->Add(std::move(result));
    }
    return results;
}

// Puts the results back into a shuffled order, so that each run sorts the
// same unsorted list.
void ListBenchShuffle(TBaseList& Results, std::mt19937& Random)
{
    std::unordered_map<const TPersistent*, unsigned> key;
    for (int i = 0; i < Results.Count(); ++i) {
        key[Results.Items(i)] = static_cast<unsigned>(Random());
    }
    Results.CustomSort([&key](const TPersistent* Left, const TPersistent* Right) {
        const unsigned left = key.at(Left);
        const unsigned right = key.at(Right);
        return left < right ? -1 : left > right ? 1 : 0;
    });
}

struct TBareRow {
    QString SrcOwner;
    QString SrcName;
    QString TgtOwner;
    QString TgtName;
    qint64 Identical = 0;
    qint64 InSource = 0;
    qint64 Different = 0;
    qint64 InTarget = 0;
};

// The same rows copied into a bare vector, sorted by owner and name as the
// tab loads them and then by the count of different rows.
double ListBenchBare(const TBaseList& Results)
{
    const auto start = TClock::now();
    std::vector<TBareRow> rows;
    rows.reserve(static_cast<size_t>(Results.Count()));
    for (int i = 0; i < Results.Count(); ++i) {
        const auto* result = Results.ItemAs<TDC_Result>(i);
        rows.push_back({result->SrcOwner, result->SrcName, result->TgtOwner, result->TgtName, result->Identical,
                        result->InSource, result->Different, result->InTarget});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const TBareRow& Left, const TBareRow& Right) {
        const int owner = QString::localeAwareCompare(Left.SrcOwner.toLower(), Right.SrcOwner.toLower());
        return (owner != 0 ? owner : QString::localeAwareCompare(Left.SrcName.toLower(), Right.SrcName.toLower())) < 0;
    });
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TBareRow& Left, const TBareRow& Right) { return Left.Different < Right.Different; });
    const double seconds = ListBenchSeconds(start);
    if (rows.front().Different > rows.back().Different) {
        std::printf("bare sort failed\n");
    }
    return seconds;
}

double ListBenchTab(TDataCompareProject& Project, TProjectListItem& Item)
{
    TfDataCompare form;
    form.resize(1200, 800);
    form.Project = &Project;
    form.CurPMItem = &Item;
    const auto start = TClock::now();
    form.Load();
    form.HeaderReleased(DataCompareCells::colDifferent, 60);
    const double seconds = ListBenchSeconds(start);
    if (form.Model()->rowCount() != kListBenchPairs ||
        form.Model()->Result(0)->Different > form.Model()->Result(kListBenchPairs - 1)->Different) {
        std::printf("tab sort failed\n");
    }
    // The row view of the focused pair would open on the next turn of the
    // event loop; the project has no result files for it.
    form.FocusTimer()->stop();
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterAllLayerClasses();
    TDataCompareProject project;
    project.SetTargetDataSchema(std::make_unique<TBaseSchema>());
    project.SetDataCompareResults(ListBenchResults());
    TProjectListItem item;
    std::mt19937 random(6);
    {
        QTreeView warmUp;
        warmUp.grab();
    }
    double bare = 1e9;
    double tab = 1e9;
    for (int run = 0; run < kListBenchRuns; ++run) {
        ListBenchShuffle(*project.DataCompareResults(), random);
        bare = std::min(bare, ListBenchBare(*project.DataCompareResults()));
        ListBenchShuffle(*project.DataCompareResults(), random);
        tab = std::min(tab, ListBenchTab(project, item));
    }
    std::printf("pairs %d\n", kListBenchPairs);
    std::printf("load and sort by difference count: bare vector %.4f s, data compare tab %.4f s\n", bare, tab);
    PrintRatioGoal("data compare tab load and sort against a bare std::vector, at most 2x", BenchRatio(tab, bare),
                   2.0);
    return 0;
}
