/*
 * Checks that the tab manager builds schema compare and script tabs. After a tab is registered,
 * GenTab puts a form into the tab item. The form is tied to the project list item and, for schema
 * compare, parented to the base panel. The tab caption comes from the run project's two databases
 * or, with tnsProject, from the project name. Each test deletes the forms it made.
 */
#include "app/schema_compare_tab.h"

#include "app/script_tab.h"

#include "app/tab_item.h"
#include "app/tab_manager.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "project/system_settings.h"
#include "ui/schema/schema_compare_form.h"
#include "ui/script/script_tab_form.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace schema_compare_tab_test {

namespace {

std::unique_ptr<TSchemaCompareProject> SalesProject()
{
    // MySQL on both sides with the databases sales and sales_copy, which the captions are built
    // from.
    auto project = std::make_unique<TSchemaCompareProject>();
    project->SetSourceType(QStringLiteral("TMySQLConnection"));
    project->SetTargetType(QStringLiteral("TMySQLConnection"));
    dynamic_cast<TMySQLConnection*>(project->SourceConnection())->SetDatabase(QStringLiteral("sales"));
    dynamic_cast<TMySQLConnection*>(project->TargetConnection())->SetDatabase(QStringLiteral("sales_copy"));
    return project;
}

TEST(SchemaCompareTabTest, GeneratedTabWaitsForTheItemsResults)
{
    QWidget base;
    TTabManager manager;
    manager.BasePanel = &base;
    RegisterSchemaCompareTab(manager);

    TProjectListItem projectItem;
    // The item takes the project; the tab reads its connections from it.
    projectItem.SetRunProject(SalesProject());
    TTabItem item(ttSchemaCompare);
    manager.GenTab(ttSchemaCompare, &item, &projectItem, TProjectElements{}, 0);

    auto* form = qobject_cast<TfSchemaCompare*>(item.Form.data());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->parentWidget(), &base);
    EXPECT_EQ(form->CurPMItem, &projectItem);
    // A new compare tab waits for the item's results before it shows anything.
    EXPECT_TRUE(form->IsPending());
    EXPECT_EQ(item.TabCaption, QStringLiteral("SC: sales - sales_copy"));

    // A refresh waits again, without its rows.
    auto* view = dynamic_cast<TTabView*>(form);
    ASSERT_NE(view, nullptr);
    // Pending again sets the form waiting for a refresh.
    view->Pending(&projectItem);
    EXPECT_TRUE(form->WaitingRefresh());
    delete form;
}

TEST(SchemaCompareTabTest, ScriptTabsAreTheScriptWindowForTheWholeScriptOrOneObject)
{
    QWidget base;
    TTabManager manager;
    manager.BasePanel = &base;
    RegisterScriptTab(manager);

    // Both kinds build the same script form; only AsSingleScript differs between them.
    for (const TTabType kind : {ttScript, ttSingleScript}) {
        SCOPED_TRACE(kind);
        TProjectListItem projectItem;
        projectItem.ProjectName = QStringLiteral("Sales");
        projectItem.SetRunProject(SalesProject());
        TTabItem item(kind);
        manager.GenTab(kind, &item, &projectItem, TProjectElements{}, 0);

        auto* form = qobject_cast<TfSvrSync*>(item.Form.data());
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(manager.TabFailed);
        EXPECT_EQ(form->CurPMItem(), &projectItem);
        EXPECT_EQ(projectItem.AsSingleScript, kind == ttSingleScript);
        // Tabs named by database: the two sides.
        EXPECT_EQ(item.TabCaption, QStringLiteral("Script from sales to sales_copy"));
        delete form;
    }
    // Tabs named by project: the project's name.
    TSystemSettings settings;
    settings.TabDisplay = tnsProject;
    // Settings are made global only around GenTab and cleared before the checks, so a failed check
    // cannot leave a dangling pointer behind.
    SetGlobalSystemSettings(&settings);
    TProjectListItem projectItem;
    projectItem.ProjectName = QStringLiteral("Sales");
    projectItem.SetRunProject(SalesProject());
    TTabItem item(ttScript);
    manager.GenTab(ttScript, &item, &projectItem, TProjectElements{}, 0);
    SetGlobalSystemSettings(nullptr);
    EXPECT_EQ(item.TabCaption, QStringLiteral("Scripting Sales"));
    delete item.Form.data();
}

} // namespace

} // namespace schema_compare_tab_test
