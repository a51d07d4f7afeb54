#include "data_compare_export_fixture.h"

#include "ui/data/data_cmp.h"
#include "ui/data/data_compare_model.h"
#include "ui/data/data_export_names.h"
#include "ui/data/dc_info_items.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTreeView>

#include <unistd.h>

namespace data_compare_export_test {

using namespace data_compare_export_fixture;

class DataCompareExportTest : public TDataCompareExportFixture {
protected:
    // Orders: 1 identical row (id 1), 2 only in the source (2, 3), 3 only
    // in the target (4 to 6), 1 difference (7, both halves).
    void LoadOrders()
    {
        AddPair(QStringLiteral("Orders"), ExportRows(1, 2, 3, 1));
        LoadForm();
    }
};

// Each kind writes its own file with its rows; kind 5 the in-source, the
// different and the in-target rows in that order into one file, with the
// note reporting their sum.
TEST_F(DataCompareExportTest, EachKindWritesItsRowsIntoItsFile)
{
    LoadOrders();
    struct TCase {
        int Kind;
        QString File;
        QStringList Ids;
    };
    const TCase cases[] = {
        {0, QStringLiteral("dbo_Orders_All.csv"), {"1", "2", "3", "4", "5", "6", "7", "7"}},
        {1, QStringLiteral("dbo_Orders_InSrc.csv"), {"2", "3"}},
        {2, QStringLiteral("dbo_Orders_InTgt.csv"), {"4", "5", "6"}},
        {3, QStringLiteral("dbo_Orders_Diff.csv"), {"7", "7"}},
        {5, QStringLiteral("dbo_Orders_AllDiff.csv"), {"2", "3", "7", "7", "4", "5", "6"}},
    };
    for (const TCase& c : cases) {
        Notes.clear();
        const qint64 rows = Form.ExportData(Node(QStringLiteral("Orders")), c.Kind, Out.path(), 1, true, false);
        EXPECT_EQ(Ids(c.File), c.Ids) << c.Kind;
        EXPECT_EQ(rows, c.Ids.size()) << c.Kind;
        EXPECT_EQ(Notes, QStringList{QStringLiteral("Export complete, saved %1 rows to %2")
                                         .arg(c.Ids.size())
                                         .arg(Out.filePath(c.File))})
            << c.Kind;
    }
    // Kind 4 is the bulk dialog's: nothing is written for it here.
    EXPECT_EQ(Form.ExportData(Node(QStringLiteral("Orders")), 4, Out.path(), 1, true, false), 0);
    EXPECT_EQ(ExportedFiles().size(), std::size(cases));
}

// Side by side: kinds 0, 3 and 5 in the side-by-side layout (a difference
// on one line), kinds 1 and 2 as the standard layout writes them.
TEST_F(DataCompareExportTest, SideBySideLaysOutOnlyKindsWithBothSides)
{
    LoadOrders();
    const QModelIndex orders = Node(QStringLiteral("Orders"));
    struct TCase {
        int Kind;
        QString File;
        bool SideLayout;
    };
    const TCase cases[] = {
        {0, QStringLiteral("dbo_Orders_All.csv"), true},     {1, QStringLiteral("dbo_Orders_InSrc.csv"), false},
        {2, QStringLiteral("dbo_Orders_InTgt.csv"), false},  {3, QStringLiteral("dbo_Orders_Diff.csv"), true},
        {5, QStringLiteral("dbo_Orders_AllDiff.csv"), true},
    };
    for (const TCase& c : cases) {
        Form.ExportData(orders, c.Kind, Out.path(), 1, false, false);
        const QStringList standard = DataLines(c.File);
        Form.ExportDataSideBySide(orders, c.Kind, Out.path(), 1, false, false);
        const QStringList side = DataLines(c.File);
        if (c.SideLayout) {
            EXPECT_NE(side, standard) << c.Kind;
        } else {
            EXPECT_EQ(side, standard) << c.Kind;
        }
    }
    Form.ExportDataSideBySide(orders, 3, Out.path(), 1, false, false);
    EXPECT_EQ(Ids(QStringLiteral("dbo_Orders_Diff.csv")), QStringList{QStringLiteral("7")});
}

TEST_F(DataCompareExportTest, HtmlFilesEndInHtml)
{
    LoadOrders();
    Form.ExportData(Node(QStringLiteral("Orders")), 3, Out.path(), 2, true, false);
    EXPECT_EQ(ExportedFiles(), QStringList{QStringLiteral("dbo_Orders_Diff.html")});
}

// Kind 5 over 2 in-source and 3 in-target rows and no difference: one
// file of 5 rows, the in-source ones first.
TEST_F(DataCompareExportTest, AllNotEqualWithoutDifferencesAppendsTheTargetRows)
{
    AddPair(QStringLiteral("Lines"), ExportRows(0, 2, 3, 0));
    LoadForm();
    EXPECT_EQ(Form.ExportData(Node(QStringLiteral("Lines")), 5, Out.path(), 1, true, false), 5);
    EXPECT_EQ(Ids(QStringLiteral("dbo_Lines_AllDiff.csv")), (QStringList{"1", "2", "3", "4", "5"}));
    ASSERT_EQ(Notes.size(), 1);
    EXPECT_TRUE(Notes.front().startsWith(QStringLiteral("Export complete, saved 5 rows to "))) << qPrintable(Notes.front());
}

TEST_F(DataCompareExportTest, NoRowsOfTheKindOrAFailureSaySo)
{
    AddPair(QStringLiteral("Lines"), ExportRows(1, 2, 0, 0));
    LoadForm();
    Form.ExportData(Node(QStringLiteral("Lines")), 2, Out.path(), 1, true, false);
    EXPECT_EQ(Notes, QStringList{QStringLiteral("There were no rows found to export")});

    // A folder the export cannot write into: a file in its place, and (for
    // a user other than root) a folder without write permission.
    QFile blocker(Out.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QStringList folders{blocker.fileName()};
    if (geteuid() != 0) {
        const QString locked = Out.filePath(QStringLiteral("locked"));
        ASSERT_TRUE(QDir().mkpath(locked));
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        folders << locked;
    }
    for (const QString& folder : folders) {
        Notes.clear();
        EXPECT_EQ(Form.ExportData(Node(QStringLiteral("Lines")), 1, folder, 1, true, false), 0);
        ASSERT_EQ(Notes.size(), 1) << qPrintable(folder);
        EXPECT_TRUE(Notes.front().startsWith(QStringLiteral("Export failed with "))) << qPrintable(Notes.front());
    }
}

// The export request of the Export panel: the focused pair into the chosen
// folder, with the panel's options; cancelling the folder writes nothing.
TEST_F(DataCompareExportTest, ExportRequestTakesThePanelsOptions)
{
    TExportRouter router;
    AddPair(QStringLiteral("Lines"), ExportRows(1, 1, 0, 0));
    LoadOrders();
    Form.vtResults->setCurrentIndex(Node(QStringLiteral("Orders")));
    TfDCItem* panel = Form.DCItem();
    panel->cbHTML->setChecked(true);
    panel->CurPMItem = &Item;

    Form.AskExportFolder = [](const QString&) { return QString(); };
    panel->bDiffRows->click();
    ASSERT_EQ(router.Count(router.ToAll, WM_EXPORT_DATA), 1);
    const TMessage request = router.ToAll.front();
    EXPECT_EQ(request.WParam, 3);
    EXPECT_EQ(request.LParam, Item.ID);
    TWindowMessageEvent cancelled(request);
    QApplication::sendEvent(&Form, &cancelled);
    EXPECT_TRUE(ExportedFiles().isEmpty());

    QString startedIn = QStringLiteral("<not asked>");
    Form.AskExportFolder = [this, &startedIn](const QString& Start) {
        startedIn = Start;
        return Out.path();
    };
    TWindowMessageEvent chosen(request);
    QApplication::sendEvent(&Form, &chosen);
    EXPECT_EQ(ExportedFiles(), QStringList{QStringLiteral("dbo_Orders_Diff.html")});
    EXPECT_NE(startedIn, QStringLiteral("<not asked>"));
    ASSERT_NE(Form.CD(), nullptr);
    EXPECT_EQ(Form.CD()->CurrentResult()->SrcName, QStringLiteral("Orders"));

    // Another item's request is not this tab's.
    TWindowMessageEvent foreign(MakeMessage(WM_EXPORT_DATA, 1, Item.ID + 1));
    QApplication::sendEvent(&Form, &foreign);
    EXPECT_EQ(ExportedFiles().size(), 1);
}

// Names that clean to the same text get numbered within one export; a name
// with folder steps stays in the export folder.
TEST(DataExportNamesTest, NamesThatCleanAlikeGetNumbered)
{
    const auto pair = [](const QString& Owner, const QString& Name) {
        auto result = std::make_unique<TDC_Result>();
        result->SrcOwner = Owner;
        result->SrcName = Name;
        return result;
    };
    const auto ab_c = pair(QStringLiteral("a_b"), QStringLiteral("c"));
    const auto a_bc = pair(QStringLiteral("a"), QStringLiteral("b_c"));
    const auto upper = pair(QStringLiteral("A"), QStringLiteral("B_C"));
    const auto quoted = pair(QStringLiteral("a"), QStringLiteral("b_c?"));
    const auto climbing = pair(QStringLiteral("dbo"), QStringLiteral("../x"));
    TDataExportNames names;
    EXPECT_EQ(names.BaseFor(*ab_c), QStringLiteral("a_b_c"));
    EXPECT_EQ(names.BaseFor(*a_bc), QStringLiteral("a_b_c_2"));
    EXPECT_EQ(names.BaseFor(*upper), QStringLiteral("A_B_C_3"));
    EXPECT_EQ(names.BaseFor(*quoted), QStringLiteral("a_b_c_4"));
    EXPECT_EQ(names.BaseFor(*ab_c), QStringLiteral("a_b_c"));
    EXPECT_EQ(names.BaseFor(*climbing), QStringLiteral("dbo_..x"));
    names.Reset();
    EXPECT_EQ(names.BaseFor(*a_bc), QStringLiteral("a_b_c"));
}

} // namespace data_compare_export_test
