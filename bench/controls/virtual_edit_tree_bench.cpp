// The editable tree over 100,000 rows of 6 columns, on the offscreen
// platform, against a bare QTreeView over a QStandardItemModel of the same
// rows:
// - the time from setting the model to the first grab, best of three runs
//   each, the tree over the same QStandardItemModel (goal: at most 2x);
// - the rise of the peak memory (peak_MB) per row, the tree over a model
//   that makes its cells on demand against the bare view with its items
//   (goal: at most 2x). The tree over the QStandardItemModel is printed for
//   scale.
#include "bench_goal.h"
#include "bench_peak.h"

#include "ui/controls/virtual_edit_tree.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using TClock = std::chrono::steady_clock;

constexpr int kEtBenchRows = 100000;
constexpr int kEtBenchColumns = 6;
constexpr int kEtBenchRuns = 3;

QString EtBenchCellText(int Row, int Column)
{
    return QStringLiteral("row %1 column %2").arg(Row).arg(Column);
}

// Cells made when asked, as the windows' grids hold their rows.
class TEtBenchModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& Parent) const override { return Parent.isValid() ? 0 : kEtBenchRows; }
    int columnCount(const QModelIndex& Parent) const override { return Parent.isValid() ? 0 : kEtBenchColumns; }

    QVariant data(const QModelIndex& Index, int Role) const override
    {
        if (Role != Qt::DisplayRole && Role != Qt::EditRole)
            return {};
        return EtBenchCellText(Index.row(), Index.column());
    }

    Qt::ItemFlags flags(const QModelIndex& Index) const override
    {
        return QAbstractTableModel::flags(Index) | Qt::ItemIsEditable;
    }
};

std::unique_ptr<QStandardItemModel> EtBenchStandardModel()
{
    auto model = std::make_unique<QStandardItemModel>(kEtBenchRows, kEtBenchColumns);
    for (int row = 0; row < kEtBenchRows; ++row) {
        for (int column = 0; column < kEtBenchColumns; ++column)
            model->setItem(row, column, new QStandardItem(EtBenchCellText(row, column)));
    }
    return model;
}

// The tree as the windows set it up: a link per column, a check column.
std::unique_ptr<TVirtualEditTree> EtBenchTree()
{
    auto tree = std::make_unique<TVirtualEditTree>();
    const char* links[kEtBenchColumns] = {"Edit", "Combo", "Check", "ExpandButton", "Edit", "Edit"};
    for (int column = 0; column < kEtBenchColumns; ++column)
        tree->Column(column).SetEditLinkName(QString::fromLatin1(links[column]));
    tree->OnGetNonText = [](TVirtualEditTree*, const QModelIndex& Node, int Column, const QRect&, QString& Text) {
        if (Column == 2)
            Text = Node.row() % 2 == 0 ? QStringLiteral("1") : QStringLiteral("0");
    };
    return tree;
}

// Seconds from giving View its model to its first grab.
double EtBenchFirstPaint(QTreeView& View, QAbstractItemModel& Model)
{
    View.resize(900, 600);
    const auto start = TClock::now();
    View.setModel(&Model);
    View.show();
    View.grab();
    return std::chrono::duration<double>(TClock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    double bareMB = 0;
    double treeMB = 0;
    double treeOverItemsMB = 0;
    {
        const TBenchPeakMeter peak;
        auto model = EtBenchStandardModel();
        QTreeView view;
        EtBenchFirstPaint(view, *model);
        bareMB = peak.RiseMB();
    }
    {
        const TBenchPeakMeter peak;
        TEtBenchModel model;
        auto tree = EtBenchTree();
        EtBenchFirstPaint(*tree, model);
        treeMB = peak.RiseMB();
    }
    {
        const TBenchPeakMeter peak;
        auto model = EtBenchStandardModel();
        auto tree = EtBenchTree();
        EtBenchFirstPaint(*tree, *model);
        treeOverItemsMB = peak.RiseMB();
    }

    const auto items = EtBenchStandardModel();
    TEtBenchModel onDemand;
    double bare = 1e9;
    double tree = 1e9;
    double treeOnDemand = 1e9;
    for (int run = 0; run < kEtBenchRuns; ++run) {
        {
            QTreeView view;
            bare = std::min(bare, EtBenchFirstPaint(view, *items));
        }
        {
            auto view = EtBenchTree();
            tree = std::min(tree, EtBenchFirstPaint(*view, *items));
        }
        {
            auto view = EtBenchTree();
            treeOnDemand = std::min(treeOnDemand, EtBenchFirstPaint(*view, onDemand));
        }
    }

    const double bareKBPerRow = bareMB * 1024 / kEtBenchRows;
    const double treeKBPerRow = treeMB * 1024 / kEtBenchRows;
    std::printf("first paint of %d rows: bare QTreeView %.4f s, editable tree %.4f s (over an on-demand model "
                "%.4f s)\n",
                kEtBenchRows, bare, tree, treeOnDemand);
    std::printf("peak_MB: bare QTreeView with its items %.1f (%.3f KB a row), editable tree over an on-demand "
                "model %.1f (%.3f KB a row), over the same items %.1f\n",
                bareMB, bareKBPerRow, treeMB, treeKBPerRow, treeOverItemsMB);
    PrintRatioGoal("editable tree first paint against a bare QTreeView, at most 2x", BenchRatio(tree, bare), 2.0);
    PrintGoal("editable tree memory a row at most 2x a bare QTreeView's",
              bareMB > 0 && treeMB >= 0 && treeKBPerRow <= 2 * bareKBPerRow,
              std::to_string(BenchRatio(treeKBPerRow, bareKBPerRow)) + "x");
    return 0;
}
