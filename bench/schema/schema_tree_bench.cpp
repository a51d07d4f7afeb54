// The schema view's object tree over a generated SQL Server schema of
// 100,000 objects (20,000 tables with their columns as children, and
// views, procedures and functions), on the offscreen platform:
// - the tree's load and first paint against a bare QTreeView over a
//   QStandardItemModel holding the same nodes, built and painted in the
//   same run; the best of three runs each (goal: at most 2x);
// - the filter pass with a name rule over every object (goal: within 1 s);
// - the rise of the peak memory per node (peak_MB / nodes) of the tree
//   against that of the bare view (goal: at most half).
#include "bench_goal.h"
#include "bench_peak.h"

#include "app/layer_registration.h"
#include "core/class_registry.h"
#include "model/base_column.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_table.h"
#include "model/sqlserver/sql_schema.h"
#include "project/filter_list.h"
#include "ui/schema/schema_tree.h"
#include "ui/schema/schema_tree_model.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using TClock = std::chrono::steady_clock;

// The schema holds 20,000 tables of 5 columns each and 80,000 other objects, so 100,000 objects
// and another 100,000 column children in the tree.
constexpr int kTreeBenchTables = 20000;
constexpr int kTreeBenchColumns = 5;
constexpr int kTreeBenchOthers = 80000;
constexpr int kTreeBenchRuns = 3;

double TreeBenchSeconds(TClock::time_point Start)
{
    return std::chrono::duration<double>(TClock::now() - Start).count();
}

// The object is made by the list's own store class, so it has the list's concrete type. The
// pointer is taken before the list adopts the object and is returned for the caller's use. Owners
// cycle through owner0 to owner6 by index.
TBaseObject* TreeBenchAdd(TBaseList* List, const QString& Name, int Index)
{
    std::unique_ptr<TPersistent> made = List->StoreClass()->CreateInstance();
    auto* object = dynamic_cast<TBaseObject*>(made.get());
    object->SetName(Name);
    object->SetOwner(QStringLiteral("owner%1").arg(Index % 7));
    List->Add(std::move(made));
    return object;
}

std::unique_ptr<TSQL2019Schema> TreeBenchSchema()
{
    auto schema = std::make_unique<TSQL2019Schema>();
    for (int t = 0; t < kTreeBenchTables; ++t) {
        auto* table = dynamic_cast<TBaseTable*>(TreeBenchAdd(schema->Tables(), QStringLiteral("table_%1").arg(t), t));
        for (int c = 0; c < kTreeBenchColumns; ++c) {
            std::unique_ptr<TPersistent> column = table->Columns()->StoreClass()->CreateInstance();
            dynamic_cast<TBaseColumn*>(column.get())->SetColName(QStringLiteral("column_%1").arg(c));
            table->Columns()->Add(std::move(column));
        }
    }
    // The other objects go to views, procedures and functions in turn: of 80,000, 26,667 views,
    // 26,667 procedures and 26,666 functions.
    TBaseList* others[] = {schema->Views(), schema->Procedures(), schema->Functions()};
    for (int o = 0; o < kTreeBenchOthers; ++o) {
        TreeBenchAdd(others[o % 3], QStringLiteral("object_%1").arg(o), o);
    }
    return schema;
}

// Every node of the tree: groups, objects and the tables' columns.
int TreeBenchNodes(const TSchemaTreeModel& Model)
{
    // Each group and its direct children are counted from the model. The columns are added from
    // the constants rather than by walking the tree: 20,000 × 5 = 100,000.
    int nodes = 0;
    for (int g = 0; g < Model.rowCount(); ++g) {
        const QModelIndex group = Model.index(g, 0);
        nodes += 1 + Model.rowCount(group);
    }
    return nodes + kTreeBenchTables * kTreeBenchColumns;
}

// The same nodes with their texts in a plain item model.
std::unique_ptr<QStandardItemModel> TreeBenchBareModel(const TSchemaTreeModel& Model)
{
    // The texts come from the already built tree model, not from the schema, so both views show
    // the same group and object labels. Column rows get a fixed text for each child the model
    // reports.
    auto bare = std::make_unique<QStandardItemModel>();
    for (int g = 0; g < Model.rowCount(); ++g) {
        const QModelIndex group = Model.index(g, 0);
        auto* groupItem = new QStandardItem(Model.NodeText(group));
        for (int o = 0; o < Model.rowCount(group); ++o) {
            const QModelIndex object = Model.index(o, 0, group);
            auto* objectItem = new QStandardItem(Model.NodeText(object));
            for (int c = 0; c < Model.rowCount(object); ++c) {
                objectItem->appendRow(new QStandardItem(QStringLiteral("column_%1 int Not Null").arg(c)));
            }
            groupItem->appendRow(objectItem);
        }
        bare->appendRow(groupItem);
    }
    return bare;
}

struct TTreeBenchFigures {
    double Seconds = 1e9;
    double PeakMB = 0;
};

TTreeBenchFigures TreeBenchBare(const TSchemaTreeModel& Model)
{
    TTreeBenchFigures figures;
    // The model and view live in the inner scope, so the peak is read while both are alive and
    // both are freed before the next run. Figures start at 1e9 seconds and 0 MB, so the first run
    // always sets them.
    for (int run = 0; run < kTreeBenchRuns; ++run) {
        const TBenchPeakMeter peak;
        const TClock::time_point start = TClock::now();
        {
            std::unique_ptr<QStandardItemModel> bare = TreeBenchBareModel(Model);
            QTreeView view;
            view.setHeaderHidden(true);
            view.setUniformRowHeights(true);
            view.resize(400, 700);
            view.setModel(bare.get());
            // grab paints the view offscreen, so the timing includes the first paint.
            view.grab();
            figures.Seconds = std::min(figures.Seconds, TreeBenchSeconds(start));
            figures.PeakMB = std::max(figures.PeakMB, peak.RiseMB());
        }
    }
    return figures;
}

TTreeBenchFigures TreeBenchTree(TBaseSchema& Schema)
{
    TTreeBenchFigures figures;
    for (int run = 0; run < kTreeBenchRuns; ++run) {
        const TBenchPeakMeter peak;
        const TClock::time_point start = TClock::now();
        {
            // Load builds the tree from Schema. The timing and the peak include the model the tree
            // builds for itself.
            TfSchemaTree tree;
            tree.resize(400, 700);
            tree.Schema = &Schema;
            tree.Load();
            tree.grab();
            figures.Seconds = std::min(figures.Seconds, TreeBenchSeconds(start));
            figures.PeakMB = std::max(figures.PeakMB, peak.RiseMB());
        }
    }
    return figures;
}

double TreeBenchFilter(TBaseSchema& Schema)
{
    // The list is declared before the loop's trees, which hold a pointer to it, so it outlives
    // every tree that uses it.
    TFilterList list;
    list.FilterAction = faInclude;
    TFilterItem* rule = list.Add();
    rule->FilterObject = fioObjectName;
    rule->FilterOperator = foContains;
    // Contains "_12" matches names such as table_12, table_1200 and object_12345.
    rule->Value = QStringLiteral("_12");
    double best = 1e9;
    for (int run = 0; run < kTreeBenchRuns; ++run) {
        TfSchemaTree tree;
        tree.resize(400, 700);
        tree.Schema = &Schema;
        tree.SchemaFilter = &list;
        // Loading and the first paint happen before the clock starts, so only the filter pass and
        // the repaint after it are timed.
        tree.Load();
        tree.grab();
        const TClock::time_point start = TClock::now();
        tree.ApplyFilter();
        tree.grab();
        best = std::min(best, TreeBenchSeconds(start));
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterAllLayerClasses();
    std::unique_ptr<TSQL2019Schema> schema = TreeBenchSchema();
    TSchemaTreeModel model;
    // This model is built once. It only gives the node count and the bare model's texts, and it is
    // not part of any timed run.
    model.Build(schema.get(), nullptr);
    const int nodes = TreeBenchNodes(model);
    {
        // The first grab pays the one-time setup of the platform, so it is kept out of the bare
        // run measured next.
        QTreeView warmUp;
        warmUp.grab();
    }
    const TTreeBenchFigures bare = TreeBenchBare(model);
    const TTreeBenchFigures tree = TreeBenchTree(*schema);
    const double filter = TreeBenchFilter(*schema);

    std::printf("objects %d, nodes %d\n", kTreeBenchTables + kTreeBenchOthers, nodes);
    std::printf("load and first paint: bare view %.3f s, schema tree %.3f s\n", bare.Seconds, tree.Seconds);
    // MB × 1024 / nodes gives kilobytes per node. The bare view and the tree are divided by the
    // same node count.
    std::printf("peak_MB: bare view %.1f (%.3f kB/node), schema tree %.1f (%.3f kB/node)\n", bare.PeakMB,
                bare.PeakMB * 1024 / nodes, tree.PeakMB, tree.PeakMB * 1024 / nodes);
    std::printf("filter pass with a name rule: %.3f s\n", filter);
    PrintRatioGoal("schema tree load and first paint against a bare QTreeView, at most 2x",
                   BenchRatio(tree.Seconds, bare.Seconds), 2.0);
    // PrintGoal takes a pass/fail flag and a text for the figure, here the filter time in seconds.
    PrintGoal("filter pass with a name rule over every object within 1 s", filter <= 1.0,
              std::to_string(filter) + " s");
    // A ratio of at most 0.5 means the tree's memory rise must stay at or below half of the bare
    // view's.
    PrintRatioGoal("schema tree memory per node against the bare view's, at most 0.5x",
                   BenchRatio(tree.PeakMB, bare.PeakMB), 0.5);
    return 0;
}
