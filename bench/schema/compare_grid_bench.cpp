// The schema compare tab over a generated comparison of 50,000 objects of
// 20 kinds, about 5 % of them differing, on the offscreen platform:
// - the tab's load (the rows built by BuildResultRows, the grid filled and
//   every group expanded) and its first paint, against a bare QTreeView over
//   a QStandardItemModel holding the same texts, built, expanded and painted
//   in the same run; the best of three runs each (goal: at most 2x);
// - the rise of the peak memory per row (peak_MB / rows) of the tab against
//   that of the bare view (goal: at most 1x);
// - the initialisation of every row (expand all, scrolled to the last row)
//   at 50,000 objects against 20,000, the two taking turns, in processor
//   time (goal: at most 2.5x, so linear);
// - the tab's visible filter pass with a regular expression on the names of
//   every row, and the grid's update, against a QSortFilterProxyModel with
//   the same expression over a QStandardItemModel of the same names (goal:
//   at most 3x), and the longest time the pass holds the event loop
//   (goal: at most 50 ms).
#include "bench_clock.h"
#include "bench_goal.h"
#include "bench_heap.h"
#include "bench_peak.h"

#include "app/layer_registration.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "project/compare_results.h"
#include "project/filter_list.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "ui/schema/compare_results_delegate.h"
#include "ui/schema/compare_results_model.h"
#include "ui/schema/compare_rows.h"
#include "ui/schema/schema_compare_form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using TClock = std::chrono::steady_clock;

constexpr int kGridBenchKinds = 20;
constexpr int kGridBenchObjects = 50000;
constexpr int kGridBenchSmall = 20000;
constexpr int kGridBenchRuns = 3;
// The row initialisation takes milliseconds: many runs steady its best.
constexpr int kGridBenchExpandRuns = 15;

double GridBenchSeconds(TClock::time_point Start)
{
    return std::chrono::duration<double>(TClock::now() - Start).count();
}

QString GridBenchKind(int Kind)
{
    return QStringLiteral("Kind %1").arg(Kind);
}

// Every twentieth object differs: modified, only in the source or only in
// the target in turn.
TObjectStatus GridBenchStatus(int Index)
{
    if (Index % 20 != 7) {
        return osSame;
    }
    static const TObjectStatus differing[] = {osModified, osDeleted, osAdded};
    return differing[(Index / 20) % 3];
}

std::unique_ptr<TBaseObject> GridBenchObject(int Kind, int Index)
{
    auto object = std::make_unique<TBaseObject>();
    object->SetName(QStringLiteral("object_%1_%2").arg(Kind).arg(Index));
    object->SetOwner(QStringLiteral("owner%1").arg(Index % 7));
    object->SetObjectType(static_cast<TObjectType>(Kind));
    return object;
}

std::unique_ptr<TCompareResults> GridBenchResults(int Objects)
{
    auto results = std::make_unique<TCompareResults>();
    for (int kind = 0; kind < kGridBenchKinds; ++kind) {
        auto group = std::make_unique<TCompareResultGroup>();
        group->ObjectType = GridBenchKind(kind);
        group->ObjectTypeID = kind;
        for (int i = kind; i < Objects; i += kGridBenchKinds) {
            auto result = std::make_unique<TCompareResult>();
            result->Status = GridBenchStatus(i);
            if (result->Status != osAdded) {
                result->AdoptSource(GridBenchObject(kind, i).release());
            }
            if (result->Status != osDeleted) {
                result->AdoptTarget(GridBenchObject(kind, i).release());
            }
            group->Results()->Add(std::move(result));
        }
        results->ResultGroups()->Add(std::move(group));
    }
    return results;
}

// The same texts in a plain item model, one group item per kind.
std::unique_ptr<QStandardItemModel> GridBenchBareModel(const TCompareResults& Results)
{
    auto model = std::make_unique<QStandardItemModel>(0, 7);
    for (int g = 0; g < Results.ResultGroups()->Count(); ++g) {
        const TCompareResultGroup* group = Results.Group(g);
        auto* groupItem = new QStandardItem(group->ObjectType);
        for (int r = 0; r < group->Results()->Count(); ++r) {
            const TCompareResult* result = group->Result(r);
            const auto* source = dynamic_cast<const TBaseObject*>(result->Source());
            const auto* target = dynamic_cast<const TBaseObject*>(result->Target());
            QList<QStandardItem*> row;
            row << new QStandardItem(group->ObjectType) << new QStandardItem(source ? source->Owner() : QString())
                << new QStandardItem(source ? source->Name() : QString()) << new QStandardItem()
                << new QStandardItem() << new QStandardItem(target ? target->Owner() : QString())
                << new QStandardItem(target ? target->Name() : QString());
            groupItem->appendRow(row);
        }
        model->appendRow(groupItem);
    }
    return model;
}

struct TGridBenchFigures {
    double Seconds = 1e9;
    double PeakMB = 0;
};

TGridBenchFigures GridBenchBare(const TCompareResults& Results)
{
    TGridBenchFigures figures;
    for (int run = 0; run < kGridBenchRuns; ++run) {
        const TBenchPeakMeter peak;
        const TClock::time_point start = TClock::now();
        {
            std::unique_ptr<QStandardItemModel> model = GridBenchBareModel(Results);
            QTreeView view;
            view.resize(1200, 700);
            view.setModel(model.get());
            view.expandAll();
            view.grab();
            figures.Seconds = std::min(figures.Seconds, GridBenchSeconds(start));
            figures.PeakMB = std::max(figures.PeakMB, peak.RiseMB());
        }
    }
    return figures;
}

TGridBenchFigures GridBenchTab()
{
    TGridBenchFigures figures;
    TProjectList list;
    TProjectListItem* item = list.Add();
    item->ID = 1;
    auto project = std::make_unique<TSchemaCompareProject>();
    TSchemaCompareProject* shown = project.get();
    item->SetRunProject(std::move(project));
    for (int run = 0; run < kGridBenchRuns; ++run) {
        // The project owns the results the tab shows; they are made before
        // the measurement, as the bare view's are.
        shown->SetCompareResults(GridBenchResults(kGridBenchObjects));
        const TBenchPeakMeter peak;
        const TClock::time_point start = TClock::now();
        {
            TfSchemaCompare form;
            form.CurPMItem = item;
            form.resize(1200, 800);
            form.Pending(false);
            form.Load();
            form.grab();
            figures.Seconds = std::min(figures.Seconds, GridBenchSeconds(start));
            figures.PeakMB = std::max(figures.PeakMB, peak.RiseMB());
        }
        shown->SetCompareResults(nullptr);
    }
    return figures;
}

// Every row of the grid initialised: all groups expanded and the view
// scrolled to the last row (the paint of the rows in sight is left out: it
// does not depend on the number of rows). Processor time of the thread:
// the pass takes a few milliseconds, which a wait for a processor on a busy
// machine would swamp.
double GridBenchExpandAllOnce(TCompareResults& Results)
{
    TCompareRows rows;
    rows.BuildResultRows(&Results, gsObjects);
    TCompareResultsModel model;
    model.SetRows(&rows);
    TCompareResultsDelegate delegate;
    QTreeView view;
    view.setItemDelegate(&delegate);
    view.setUniformRowHeights(false);
    view.resize(1200, 700);
    view.setModel(&model);
    view.grab();
    const double start = BenchThreadSeconds();
    view.expandAll();
    view.scrollToBottom();
    const double seconds = BenchThreadSeconds() - start;
    view.setModel(nullptr);
    return seconds;
}

// The best expand-all pass of each size, the two sizes taking turns so that
// both meet the same state of the machine.
std::pair<double, double> GridBenchExpandAll(int SmallObjects, int LargeObjects)
{
    std::unique_ptr<TCompareResults> small = GridBenchResults(SmallObjects);
    std::unique_ptr<TCompareResults> large = GridBenchResults(LargeObjects);
    // The view's row list takes a block of its own pages from the C library
    // or not depending on what was freed before: freed memory stays with the
    // process, and an untimed pass of the larger size grows it, so that
    // each timed pass reuses memory the process holds.
    const TBenchKeepFreedMemory keepFreedMemory;
    GridBenchExpandAllOnce(*large);
    double bestSmall = 1e9;
    double bestLarge = 1e9;
    for (int run = 0; run < kGridBenchExpandRuns; ++run) {
        bestSmall = std::min(bestSmall, GridBenchExpandAllOnce(*small));
        bestLarge = std::min(bestLarge, GridBenchExpandAllOnce(*large));
    }
    return {bestSmall, bestLarge};
}

// The names the filter benchmark's rule and proxy look for.
const QString kGridBenchPattern = QStringLiteral("^object_1[0-9]_.*5$");

// A bare proxy filtering the same names with the same expression, and the
// grid showing what is left.
double GridBenchBareFilter(const TCompareResults& Results)
{
    QStandardItemModel names(0, 1);
    for (int g = 0; g < Results.ResultGroups()->Count(); ++g) {
        const TCompareResultGroup* group = Results.Group(g);
        for (int r = 0; r < group->Results()->Count(); ++r) {
            const TCompareResult* result = group->Result(r);
            const auto* object = dynamic_cast<const TBaseObject*>(result->Source() ? result->Source() : result->Target());
            names.appendRow(new QStandardItem(object->Name()));
        }
    }
    double best = 1e9;
    for (int run = 0; run < kGridBenchRuns; ++run) {
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&names);
        QTreeView view;
        view.resize(1200, 700);
        view.setModel(&proxy);
        view.grab();
        const TClock::time_point start = TClock::now();
        proxy.setFilterRegularExpression(QRegularExpression(kGridBenchPattern, QRegularExpression::CaseInsensitiveOption));
        view.grab();
        best = std::min(best, GridBenchSeconds(start));
    }
    return best;
}

struct TGridBenchFilterFigures {
    double Seconds = 1e9;
    double LongestHoldMs = 0;
    // The probe's runs while the pass was on, in the best run: none would
    // mean the hold measured is the whole pass, not its longest chunk.
    int ReturnsSeen = 0;
};

// The tab's visible filter pass over every row with a name rule, and the
// grid's paint afterwards. A zero timer runs at each return to the event
// loop; the longest gap between its runs is the longest hold.
TGridBenchFilterFigures GridBenchTabFilter()
{
    TGridBenchFilterFigures figures;
    TProjectList list;
    TProjectListItem* item = list.Add();
    item->ID = 1;
    auto project = std::make_unique<TSchemaCompareProject>();
    project->SetCompareResults(GridBenchResults(kGridBenchObjects));
    item->SetRunProject(std::move(project));
    for (int run = 0; run < kGridBenchRuns; ++run) {
        item->FilterList()->Clear();
        TfSchemaCompare form;
        form.CurPMItem = item;
        form.resize(1200, 800);
        form.Pending(false);
        form.Load();
        form.grab();
        TFilterItem* rule = item->FilterList()->Add();
        rule->FilterObject = fioObjectName;
        rule->FilterOperator = foRegEx;
        rule->Value = kGridBenchPattern;
        item->FilterList()->FilterAction = faInclude;
        QElapsedTimer sinceLoop;
        QTimer loopProbe;
        loopProbe.setInterval(0);
        int returns = 0;
        // The probe runs only inside the processEvents below, which runs the
        // pass: every gap it sees, the first and the last included, is the
        // pass's.
        QObject::connect(&loopProbe, &QTimer::timeout, [&] {
            figures.LongestHoldMs = std::max(figures.LongestHoldMs, sinceLoop.nsecsElapsed() / 1e6);
            returns += form.IsFiltering() ? 1 : 0;
            sinceLoop.restart();
        });
        const TClock::time_point start = TClock::now();
        form.PostApplyFilter();
        loopProbe.start();
        sinceLoop.start();
        QCoreApplication::processEvents();
        loopProbe.stop();
        // The pass's last stretch, up to its end.
        figures.LongestHoldMs = std::max(figures.LongestHoldMs, sinceLoop.nsecsElapsed() / 1e6);
        form.grab();
        const double seconds = GridBenchSeconds(start);
        if (seconds < figures.Seconds) {
            figures.Seconds = seconds;
            figures.ReturnsSeen = returns;
        }
    }
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterAllLayerClasses();
    std::unique_ptr<TCompareResults> results = GridBenchResults(kGridBenchObjects);
    int rows = 0;
    for (int g = 0; g < results->ResultGroups()->Count(); ++g) {
        rows += results->Group(g)->Results()->Count();
    }
    // Fonts, images and the offscreen backing store are set up once.
    {
        QTreeView warmUp;
        warmUp.grab();
    }
    const TGridBenchFigures bare = GridBenchBare(*results);
    const TGridBenchFigures tab = GridBenchTab();
    const auto [small, large] = GridBenchExpandAll(kGridBenchSmall, kGridBenchObjects);
    const double bareFilter = GridBenchBareFilter(*results);
    const TGridBenchFilterFigures tabFilter = GridBenchTabFilter();

    std::printf("rows %d in %d kinds\n", rows, kGridBenchKinds);
    std::printf("load and first paint: bare view %.3f s, compare tab %.3f s\n", bare.Seconds, tab.Seconds);
    std::printf("peak_MB: bare view %.1f (%.2f kB/row), compare tab %.1f (%.2f kB/row)\n", bare.PeakMB,
                bare.PeakMB * 1024 / rows, tab.PeakMB, tab.PeakMB * 1024 / rows);
    std::printf("expand all: %d objects %.4f s, %d objects %.4f s\n", kGridBenchSmall, small, kGridBenchObjects,
                large);
    PrintRatioGoal("compare tab load and first paint against a bare QTreeView, at most 2x",
                   BenchRatio(tab.Seconds, bare.Seconds), 2.0);
    PrintRatioGoal("compare tab memory per row against a bare QTreeView, at most 1x",
                   BenchRatio(tab.PeakMB, bare.PeakMB), 1.0);
    PrintRatioGoal("expand all of 50,000 objects against 20,000, at most 2.5x", BenchRatio(large, small), 2.5);
    std::printf("name filter by regular expression: bare proxy %.4f s, compare tab %.4f s, longest hold %.1f ms "
                "(%d returns to the event loop seen)\n",
                bareFilter, tabFilter.Seconds, tabFilter.LongestHoldMs, tabFilter.ReturnsSeen);
    PrintRatioGoal("compare tab filter pass against a bare QSortFilterProxyModel, at most 3x",
                   BenchRatio(tabFilter.Seconds, bareFilter), 3.0);
    PrintRatioGoal("compare tab filter pass holds the event loop at most 50 ms", tabFilter.LongestHoldMs / 50.0, 1.0);
    return 0;
}
