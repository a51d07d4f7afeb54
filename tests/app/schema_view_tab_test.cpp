/*
 * Checks the schema view tab through the tab manager. GenTab makes a pending form tied to the
 * project list item and captioned by the source database. Load then builds a schema tree from the
 * run project's source schema, and Pending drops the tree again. StockProject supplies a MySQL
 * project whose source schema holds the one table "items".
 */
#include "app/schema_view_tab.h"

#include "app/tab_item.h"
#include "app/tab_manager.h"
#include "core/class_registry.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/mysql/mysql_schema.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "ui/schema/schema_tree.h"
#include "ui/schema/schema_view.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace schema_view_tab_test {

namespace {

// A view project of the MySQL database "stock" whose schema holds one table.
std::unique_ptr<TSchemaViewProject> StockProject()
{
    auto project = std::make_unique<TSchemaViewProject>();
    project->SetSourceType(QStringLiteral("TMySQLConnection"));
    project->CreateOptions();
    dynamic_cast<TMySQLConnection*>(project->SourceConnection())->SetDatabase(QStringLiteral("stock"));
    auto* schema = new TMySQLSchema();
    schema->DatabaseName = QStringLiteral("stock");
    // The table is made by the table list's own class, so it is of the type the list stores.
    std::unique_ptr<TPersistent> made = schema->Tables()->StoreClass()->CreateInstance();
    dynamic_cast<TBaseObject*>(made.get())->SetName(QStringLiteral("items"));
    schema->Tables()->Add(std::move(made));
    // The schema is set as the project's source schema, which is where the view's tree reads its
    // tables from.
    project->SetSourceSchema(schema, false);
    return project;
}

TEST(SchemaViewTabTest, GeneratedTabWaitsForTheSchemaAndShowsItsTreeWhenLoaded)
{
    QWidget base;
    TTabManager manager;
    manager.BasePanel = &base;
    RegisterSchemaViewTab(manager);

    TProjectListItem projectItem;
    projectItem.ID = 3;
    projectItem.SourceType = TConnectType::ctMySQL;
    projectItem.SetRunProject(StockProject());
    TTabItem item(ttSchemaView);
    manager.GenTab(ttSchemaView, &item, &projectItem, TProjectElements{}, 0);

    auto* form = qobject_cast<TfSchemaView*>(item.Form.data());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(manager.TabFailed);
    EXPECT_EQ(form->parentWidget(), &base);
    EXPECT_EQ(form->CurPMItem, &projectItem);
    EXPECT_TRUE(form->IsPending());
    // Both the form and the tab item are marked pending until Load runs.
    EXPECT_TRUE(item.Pending);
    EXPECT_EQ(item.TabCaption, QStringLiteral("SV: stock"));

    auto* view = dynamic_cast<TTabView*>(form);
    ASSERT_NE(view, nullptr);
    // Loading with default options builds the tree and ends the waiting state.
    view->Load(&projectItem, TTabViewLoad{});
    EXPECT_FALSE(form->IsPending());
    ASSERT_NE(form->SchemaTree(), nullptr);
    // The tree holds the schema's one table by its name.
    const QModelIndex found = form->SchemaTree()->Model()->FindItem(QStringLiteral("items"));
    EXPECT_TRUE(found.isValid());
    // A refresh waits again without its tree.
    view->Pending(&projectItem);
    EXPECT_TRUE(form->IsPending());
    EXPECT_EQ(form->SchemaTree(), nullptr);
    delete form;
}

} // namespace

} // namespace schema_view_tab_test
