/*
 * Checks that the data-compare generator registered on a tab manager builds a pending
 * TfDataCompare. The form is parented to the base panel, tied to the project item and its project,
 * and the tab is captioned from the source and target database names.
 */
#include "app/data_compare_tab.h"

#include "app/tab_item.h"
#include "app/tab_manager.h"
#include "project/dc_project.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "ui/data/data_compare.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace data_compare_tab_test {

TEST(DataCompareTabTest, GeneratedTabWaitsForTheItemsResults)
{
    QWidget base;
    TTabManager manager;
    manager.BasePanel = &base;
    RegisterDataCompareTab(manager);

    auto project = std::make_unique<TDataCompareProject>();
    // Both sides are set to TMySQLConnection so the casts below succeed, and the two database
    // names make the caption "DC: sales - sales_copy".
    project->SetSourceType(QStringLiteral("TMySQLConnection"));
    project->SetTargetType(QStringLiteral("TMySQLConnection"));
    dynamic_cast<TMySQLConnection*>(project->SourceConnection())->SetDatabase(QStringLiteral("sales"));
    dynamic_cast<TMySQLConnection*>(project->TargetConnection())->SetDatabase(QStringLiteral("sales_copy"));
    TDataCompareProject* compared = project.get();
    TProjectListItem projectItem;
    projectItem.SetRunProject(std::move(project));
    TTabItem item(ttDataCompare);
    manager.GenTab(ttDataCompare, &item, &projectItem, TProjectElements{}, 0);

    auto* form = qobject_cast<TfDataCompare*>(item.Form.data());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(manager.TabFailed);
    EXPECT_EQ(form->parentWidget(), &base);
    EXPECT_EQ(form->CurPMItem, &projectItem);
    EXPECT_EQ(form->Project, compared);
    EXPECT_TRUE(form->IsPending());
    EXPECT_EQ(item.TabCaption, QStringLiteral("DC: sales - sales_copy"));
    // The form is deleted here, while the project item and project it points to still exist.
    delete form;
}

} // namespace data_compare_tab_test
