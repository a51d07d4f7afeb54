/*
 * Tests the Map & Filter container, which places the mapping page and the load filter page in one
 * splitter, both loaded from one project. The fixture builds the project, a project list item and
 * two SQL Server connections, passes the connections with SetConnections and then calls Load. FRun
 * records run commands, and the tab test counts them to see when the mapping is loaded again.
 */
#include "ui/project/map_and_filter.h"

#include "connect_test_support.h"
#include "project/map_list.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "project/window_messages.h"
#include "ui/project/load_filter.h"
#include "ui/project/mapping.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QSplitter>

#include <gtest/gtest.h>

namespace map_and_filter_test {

using namespace connect_test_support;

// A schema compare project with an active map and a column filter, shown
// in the Map & Filter container over two SQL Server connections.
class MapAndFilterTest : public ::testing::Test {
protected:
    MapAndFilterTest()
    {
        // The item gets ID 44, which the tab-selected message below carries.
        FItem = FList.Add();
        FItem->ID = 44;
        FProject.MapList()->SetActive(true);
        FProject.ColumnLoadFilter = QStringLiteral("audit%");
        for (TSQLConnection* side : {&FSource, &FTarget}) {
            side->SetServerName(QStringLiteral("srv"));
            side->SetUserName(QStringLiteral("sa"));
            // Cleared after the names are set, so both connections start unchanged and a later
            // ConnectChanged is the only change the tab test sees.
            side->FHasConnectChanged = false;
        }
        // Marks the second connection as the target side.
        FTarget.FIsTarget = true;
        FPage.SetConnections(&FSource, &FTarget);
        FPage.Load(&FProject, FItem);
    }

    // Declared first, so it is constructed before the page and destroyed after it.
    TRecordingRunControl FRun;
    TProjectList FList;
    TProjectListItem* FItem = nullptr;
    TSchemaCompareProject FProject;
    TSQLConnection FSource;
    TSQLConnection FTarget;
    TfMapAndFilter FPage;
};

TEST_F(MapAndFilterTest, LoadsBothPagesFromTheProject)
{
    EXPECT_TRUE(FPage.Mapping()->ActiveBox()->isChecked());
    EXPECT_TRUE(FPage.LoadFilter()->ActiveBox()->isChecked());
    EXPECT_EQ(FPage.LoadFilter()->ColumnEntries(), QStringList{QStringLiteral("audit%")});
    EXPECT_EQ(FPage.Splitter()->count(), 2);
}

TEST_F(MapAndFilterTest, EachPageSitsUnderItsCaptionInTheSplitter)
{
    ASSERT_EQ(FPage.Splitter()->count(), 2);
    // The mapping panel comes first and the filter panel second.
    EXPECT_EQ(FPage.Splitter()->widget(0), FPage.MappingPanel());
    EXPECT_EQ(FPage.Splitter()->widget(1), FPage.LoadFilterPanel());
    EXPECT_EQ(FPage.MappingPanel()->title(), QStringLiteral("Mapping"));
    EXPECT_EQ(FPage.LoadFilterPanel()->title(), QStringLiteral("Object Filter"));
    // Each page is parented to its group box rather than directly to the splitter.
    EXPECT_EQ(FPage.Mapping()->parentWidget(), FPage.MappingPanel());
    EXPECT_EQ(FPage.LoadFilter()->parentWidget(), FPage.LoadFilterPanel());
}

TEST_F(MapAndFilterTest, TheTabMessageShowsTheMappingAndAChangeReloadsIt)
{
    TWindowMessageEvent selected(MakeMessage(WM_MAP_TAB_SELECTED, 0, FItem->ID));
    QCoreApplication::sendEvent(&FPage, &selected);
    // Selecting the tab shows the mapping, which issues two commands.
    EXPECT_EQ(FRun.Commands.size(), 2u);
    // Shown again without a change: nothing more is asked.
    FPage.NowShow();
    EXPECT_EQ(FRun.Commands.size(), 2u);
    // ConnectChanged marks the connections as changed, so the next show loads again and adds two
    // more commands.
    FPage.ConnectChanged();
    FPage.NowShow();
    EXPECT_EQ(FRun.Commands.size(), 4u);
    // A forced reload loads again even with no change, bringing the count to six.
    FPage.SetForceReload(true);
    FPage.NowShow();
    EXPECT_EQ(FRun.Commands.size(), 6u);
}

} // namespace map_and_filter_test
