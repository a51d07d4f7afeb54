/*
 * Tests how a details pane chooses its tabs, pages and data queries for schema objects. It uses an
 * in-memory SQL Server schema with two indexed tables, a file table, a view whose name holds a
 * blank and a ], and a procedure. The fixture ties the pane to a project-list item whose
 * SourceType the tests change, and to that item's view layout fetched by ID. The pane's script
 * manager is built from a SQL Server project's options. Helpers read the captions of the shown
 * tabs and select tabs by id through TabPosition. A second fixture runs against a MariaDB test
 * database to check the data query of a view whose name holds a back quote and a semicolon.
 */
#include "ui/schema/schema_details.h"

#include "core/sqlqrx_error.h"
#include "mariadb_mysql_load.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/index.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_routines.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_triggers.h"
#include "model/sqlserver/sql_views.h"
#include "model/views.h"
#include "project/layouts.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "project/window_messages.h"
#include "script/script_manager.h"
#include "ui/controls/sql_editor.h"
#include "ui/schema/details_grid_search.h"
#include "ui/schema/details_props_list.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace schema_details_test {

namespace {

// The captions of the shown tabs, in their order on the bar.
QStringList ShownTabs(const TfSchemaDetails& Pane)
{
    QStringList captions;
    for (int i = 0; i < Pane.TabBar->count(); ++i) {
        // Skips tabs hidden through isTabVisible, so the list matches what the bar shows, in bar
        // order.
        if (Pane.TabBar->isTabVisible(i)) {
            captions.append(Pane.TabBar->tabText(i));
        }
    }
    return captions;
}

QString SelectedTab(const TfSchemaDetails& Pane)
{
    return Pane.TabBar->tabText(Pane.TabBar->currentIndex());
}

void ClickTab(TfSchemaDetails& Pane, int Id)
{
    // Selects by id. TabPosition maps the id to its current bar index, which a stored tab order
    // can change.
    Pane.TabBar->setCurrentIndex(Pane.TabPosition(Id));
}

template <class T>
T* AddNamed(TBaseList& List, const QString& Owner, const QString& Name)
{
    auto object = std::make_unique<T>();
    object->SetOwner(Owner);
    object->SetName(Name);
    // Keeps a raw pointer before the move; it stays valid while List owns the object.
    T* added = object.get();
    List.Add(std::move(object));
    return added;
}

void AddIndex(TBaseTable& Table, const QString& Name)
{
    auto index = std::make_unique<TSQL2008Index>();
    index->SetIndexName(Name);
    index->IndexType = itIndex;
    // Each table gets one index named IX_ plus the table name, which the Indexes grid later lists.
    Table.Indexes()->Add(std::move(index));
}

} // namespace

// A details pane over an in-memory SQL Server schema of a project whose
// source type each test may change.
class SchemaDetailsPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FItem = FList.Add();
        FItem->ID = 4;
        // SourceType decides whether Data appears for views, and some tests overwrite it.
        FItem->SourceType = TConnectType::ctSQLServer;
        FProject.SetSourceType(QStringLiteral("TSQLConnection"));
        FProject.CreateOptions();
        FOrders = AddNamed<TSQL2008Table>(*FSchema.Tables(), QStringLiteral("dbo"), QStringLiteral("Orders"));
        FLines = AddNamed<TSQL2008Table>(*FSchema.Tables(), QStringLiteral("dbo"), QStringLiteral("Lines"));
        FDocs = AddNamed<TSQLFileTable>(*FSchema.Tables(), QStringLiteral("dbo"), QStringLiteral("Docs"));
        // The ] in the name must come out doubled inside brackets in the generated query.
        FView = AddNamed<TSQLView>(*FSchema.Views(), QStringLiteral("dbo"), QStringLiteral("Open Orders]x"));
        FProc = AddNamed<TSQL2005StoredProcedure>(*FSchema.Procedures(), QStringLiteral("dbo"), QStringLiteral("Ship"));
        for (TBaseTable* table : {static_cast<TBaseTable*>(FOrders), static_cast<TBaseTable*>(FLines)}) {
            AddIndex(*table, QStringLiteral("IX_") + table->Name());
        }
        FPane.CurPMItem = FItem;
        // Points into the list's system layout for this item, so tests edit the same object the
        // pane reads.
        FPane.ViewLayout = &Layout();
        FPane.SetScriptMgr(&FSchema, FProject.Options());
        FPane.resize(900, 560);
        FPane.show();
    }

    // Looked up by the item's ID, so this returns the same layout given to the pane in SetUp.
    TViewLayout& Layout() { return *FList.SysLayout()->ViewLayouts()->GetProjectLayout(FItem->ID); }

    // FList and FSchema are declared before FPane, so the pane is destroyed first while the item,
    // layout and schema it points at still exist.
    TProjectList FList;
    TProjectListItem* FItem = nullptr;
    TSchemaViewProject FProject;
    TSQL2008Schema FSchema;
    TSQL2008Table* FOrders = nullptr;
    TSQL2008Table* FLines = nullptr;
    TSQLFileTable* FDocs = nullptr;
    TSQLView* FView = nullptr;
    TSQL2005StoredProcedure* FProc = nullptr;
    TfSchemaDetails FPane;
};

TEST_F(SchemaDetailsPaneTest, ViewShowsDataWithAQuotedQueryOnlyForALiveSource)
{
    struct Case {
        TConnectType Source;
        QStringList Tabs;
        QString Query;
    };
    // Snapshot and folder sources show only SQL and leave the query empty. A live SQL Server
    // source adds Data, with the ] in the name doubled.
    const Case cases[] = {
        {TConnectType::ctSnapshot, {QStringLiteral("SQL")}, QString()},
        {TConnectType::ctFolder, {QStringLiteral("SQL")}, QString()},
        {TConnectType::ctSQLServer, {QStringLiteral("SQL"), QStringLiteral("Data")},
         QStringLiteral("SELECT * FROM [dbo].[Open Orders]]x]")},
    };
    for (const Case& c : cases) {
        FItem->SourceType = c.Source;
        // Cleared each round, so a query left over from an earlier case cannot pass the check.
        FPane.DataSQL->setText(QString());
        FPane.SetObject(FView);
        EXPECT_EQ(ShownTabs(FPane), c.Tabs) << c.Source;
        EXPECT_EQ(FPane.DataSQL->text(), c.Query) << c.Source;
        EXPECT_EQ(SelectedTab(FPane), QStringLiteral("SQL")) << c.Source;
        EXPECT_EQ(FPane.Details(), FView);
        EXPECT_EQ(FPane.Definition(), FView);
    }
}

TEST_F(SchemaDetailsPaneTest, TablesShowTheirGridTabsAndFileTablesTheirQuery)
{
    FPane.SetObject(FOrders);
    EXPECT_EQ(ShownTabs(FPane), (QStringList{QStringLiteral("SQL"), QStringLiteral("Columns"), QStringLiteral("Indexes"),
                                             QStringLiteral("Foreign Keys"), QStringLiteral("Constraints"),
                                             QStringLiteral("Triggers"), QStringLiteral("FullText"),
                                             QStringLiteral("Data")}));
    EXPECT_TRUE(FPane.SQLText->text().contains(QStringLiteral("CREATE TABLE"), Qt::CaseInsensitive))
        << FPane.SQLText->text().toStdString();

    // A file table shows only SQL and Data, and its data query is filled without the Data tab
    // being picked.
    FPane.SetObject(FDocs);
    EXPECT_EQ(ShownTabs(FPane), (QStringList{QStringLiteral("SQL"), QStringLiteral("Data")}));
    EXPECT_EQ(FPane.DataSQL->text(), QStringLiteral("SELECT * from [dbo].[Docs]"));
}

TEST_F(SchemaDetailsPaneTest, SelectedTabCarriesOverWhereTheNextObjectHasIt)
{
    FPane.SetObject(FOrders);
    ClickTab(FPane, TfSchemaDetails::dtIndexes);
    // The Indexes tab is shown on the dpColumns page, while the display mode says which list the
    // grid holds.
    EXPECT_EQ(FPane.PageList->currentIndex(), TfSchemaDetails::dpColumns);

    // Lines also has an Indexes tab, so the choice carries over and the grid lists its single
    // index.
    FPane.SetObject(FLines);
    EXPECT_EQ(SelectedTab(FPane), QStringLiteral("Indexes"));
    EXPECT_EQ(FPane.CurrentDisplayMode(), gdmIndex);
    ASSERT_EQ(FPane.Grid->model()->rowCount(), 1);
    EXPECT_EQ(FPane.Grid->model()->index(0, 0).data().toString(), QStringLiteral("IX_Lines"));

    // A procedure has only SQL, so the pane falls back to that tab.
    FPane.SetObject(FProc);
    EXPECT_EQ(SelectedTab(FPane), QStringLiteral("SQL"));
    EXPECT_EQ(ShownTabs(FPane), QStringList{QStringLiteral("SQL")});
    EXPECT_EQ(FPane.PageList->currentIndex(), TfSchemaDetails::dpSQL);

    FPane.SetObject(FOrders);
    EXPECT_EQ(SelectedTab(FPane), QStringLiteral("SQL"));
    // After the fallback LastActiveTab is SQL, so returning to a table does not bring back
    // Indexes.
    EXPECT_EQ(FPane.LastActiveTab, TfSchemaDetails::dtSQL);
}

TEST_F(SchemaDetailsPaneTest, DataTabCarriesOverFromATableToALiveView)
{
    FPane.SetObject(FOrders);
    ClickTab(FPane, TfSchemaDetails::dtData);
    EXPECT_EQ(FPane.PageList->currentIndex(), TfSchemaDetails::dpData);
    EXPECT_TRUE(FPane.FocusTimer->isActive());

    // The live view also has Data, so that tab stays selected and GetWhatSQL returns the data
    // editor.
    FPane.SetObject(FView);
    EXPECT_EQ(SelectedTab(FPane), QStringLiteral("Data"));
    EXPECT_EQ(FPane.PageList->currentIndex(), TfSchemaDetails::dpData);
    EXPECT_EQ(FPane.GetWhatSQL(), FPane.DataSQL);

    // A view after a grid tab falls back to the definition.
    FPane.SetObject(FOrders);
    // A view has no Columns tab, so it falls back to SQL, with SQLText as the editor.
    ClickTab(FPane, TfSchemaDetails::dtColumns);
    FPane.SetObject(FView);
    EXPECT_EQ(SelectedTab(FPane), QStringLiteral("SQL"));
    EXPECT_EQ(FPane.GetWhatSQL(), FPane.SQLText);
}

TEST_F(SchemaDetailsPaneTest, FullTextTabFollowsTheServerVersion)
{
    struct Case {
        TSQLServerVersion Version;
        bool FullText;
    };
    // Full-text is offered from sv9 upward and not for sv7 or sv8, while Indexes is shown for
    // every version.
    for (const Case& c : {Case{sv7, false}, Case{sv8, false}, Case{sv9, true}, Case{sv10, true}}) {
        FSchema.SchemaVersion = c.Version;
        FPane.SetObject(FOrders);
        EXPECT_EQ(FPane.IsTabShown(TfSchemaDetails::dtFullText), c.FullText) << c.Version;
        EXPECT_TRUE(FPane.IsTabShown(TfSchemaDetails::dtIndexes)) << c.Version;
    }
}

TEST_F(SchemaDetailsPaneTest, TriggerRowsShowTheTriggerScriptInsteadOfProperties)
{
    FPane.SetObject(FOrders);
    ClickTab(FPane, TfSchemaDetails::dtTriggers);
    // Orders has no triggers, so the grid is empty and neither the properties nor the script are
    // shown.
    EXPECT_EQ(FPane.Grid->model()->rowCount(), 0);
    EXPECT_FALSE(FPane.vtProps->isVisible());
    EXPECT_FALSE(FPane.seTrigger->isVisible());

    // Adding the trigger to Lines keeps Triggers selected when the pane moves to Lines, and the
    // one row shows its script in place of the property list.
    auto* trigger = AddNamed<TSQL2008Trigger>(*FLines->Triggers(), QStringLiteral("dbo"), QStringLiteral("trg_Lines"));
    trigger->OwnerName = QStringLiteral("Lines");
    trigger->SetDefinition(QStringLiteral("CREATE TRIGGER dbo.trg_Lines ON dbo.Lines AFTER INSERT AS SELECT 1"));
    FPane.SetObject(FLines);
    EXPECT_EQ(SelectedTab(FPane), QStringLiteral("Triggers"));
    ASSERT_EQ(FPane.Grid->model()->rowCount(), 1);
    EXPECT_FALSE(FPane.vtProps->isVisible());
    EXPECT_TRUE(FPane.seTrigger->isVisible());
    EXPECT_TRUE(FPane.seTrigger->text().contains(QStringLiteral("trg_Lines"))) << FPane.seTrigger->text().toStdString();

    ClickTab(FPane, TfSchemaDetails::dtIndexes);
    // On another grid tab the property list comes back; its first name is Disabled, and its row
    // count equals the list's count of names.
    EXPECT_TRUE(FPane.vtProps->isVisible());
    EXPECT_FALSE(FPane.seTrigger->isVisible());
    EXPECT_EQ(FPane.PropList()->GetItemName(0), QStringLiteral("Disabled"));
    EXPECT_EQ(FPane.vtProps->model()->rowCount(), FPane.PropList()->CountNames());
}

TEST_F(SchemaDetailsPaneTest, SearchGridFocusesTheNextMatchingRowOnTheGridPageOnly)
{
    AddIndex(*FOrders, QStringLiteral("IX_Second"));
    FPane.SetObject(FOrders);
    // Before a grid tab is picked, SearchGrid finds nothing even though rows match.
    EXPECT_FALSE(FPane.SearchGrid(QStringLiteral("ix_"), 0));
    ClickTab(FPane, TfSchemaDetails::dtIndexes);
    EXPECT_EQ(FPane.Grid->currentIndex().row(), 0);
    // The search starts after current row 0 and ignores case by default, so it lands on IX_Second
    // in row 1.
    EXPECT_TRUE(FPane.SearchGrid(QStringLiteral("ix_"), 0));
    EXPECT_EQ(FPane.Grid->currentIndex().row(), 1);
    // With case-sensitive whole words, "IX_" is only part of each name, so nothing matches.
    EXPECT_FALSE(FPane.SearchGrid(QStringLiteral("IX_"), gsfCaseSensitive | gsfWholeWord));
}

TEST_F(SchemaDetailsPaneTest, StoredLayoutOrdersTabsAndSetsTheReplaceOptions)
{
    // Each character is a tab id in bar order: "1023" puts Columns first, then SQL, then Indexes;
    // on saving, ids 4 to 7 are appended after them.
    Layout().DetailTabOrder = "1023";
    // T means on and F off. The first, third and fifth replace letters are expected to stand for
    // match case, up and prompt.
    Layout().ReplaceOptions = "TFTFT";
    // The shorter search string is read as is: case-sensitive off and whole words on. On saving it
    // is padded to five letters with F.
    Layout().SearchOptions = "FT";
    Layout().FilterRows = 250;
    // A row filter that is off shows as a checked bApplyLimit whose tooltip offers to turn the
    // limiter on.
    Layout().ActiveRowFilter = false;
    FPane.SetObject(FOrders);
    EXPECT_EQ(FPane.TabBar->tabText(0), QStringLiteral("Columns"));
    EXPECT_EQ(FPane.TabBar->tabText(1), QStringLiteral("SQL"));
    EXPECT_EQ(FPane.TabBar->tabText(2), QStringLiteral("Indexes"));
    const TDFindOptions replace = FPane.ReplaceOptions();
    EXPECT_EQ(replace, FindOptionBit(frMatchCase) | FindOptionBit(frUp) | FindOptionBit(frPrompt));
    EXPECT_FALSE(FPane.mCaseSensitive->isChecked());
    EXPECT_TRUE(FPane.mWholeWords->isChecked());
    EXPECT_EQ(FPane.eRows->text(), QStringLiteral("250"));
    EXPECT_TRUE(FPane.bApplyLimit->isChecked());
    EXPECT_EQ(FPane.bApplyLimit->toolTip(), QStringLiteral("Click to turn on the row limiter"));

    // A row count that is not a number is saved as 1000.
    FPane.eRows->setText(QStringLiteral("lots"));
    FPane.SaveLayout();
    EXPECT_EQ(Layout().DetailTabOrder, QByteArray("10234567"));
    EXPECT_EQ(Layout().ReplaceOptions, QByteArray("TFTFT"));
    EXPECT_EQ(Layout().SearchOptions, QByteArray("FTFFF"));
    EXPECT_EQ(Layout().FilterRows, 1000);
    EXPECT_FALSE(Layout().ActiveRowFilter);
}

TEST_F(SchemaDetailsPaneTest, ScriptManagerIsMadeOnceAndOnlyForKnownServers)
{
    TScriptManager* first = FPane.ScriptManager();
    ASSERT_NE(first, nullptr);
    TSQL2000Schema other;
    FPane.SetScriptMgr(&other, FProject.Options());
    // A second SetScriptMgr keeps the first manager and master schema, so each pane makes its
    // manager only once.
    EXPECT_EQ(FPane.ScriptManager(), first);
    EXPECT_EQ(FPane.MasterSchema(), &FSchema);

    TfSchemaDetails fresh;
    TBaseSchema unknown;
    try {
        // A plain TBaseSchema belongs to no known server, so this throws ESqlqrxError and leaves
        // the fresh pane without a manager.
        fresh.SetScriptMgr(&unknown, FProject.Options());
        ADD_FAILURE() << "no error for a schema of no known server";
    } catch (const ESqlqrxError& error) {
        EXPECT_STREQ(error.what(), "Internal Error: Unknown schema class");
    }
    EXPECT_EQ(fresh.ScriptManager(), nullptr);
}

TEST_F(SchemaDetailsPaneTest, RefreshOfItsOwnProjectFreezesThePane)
{
    FPane.SetObject(FOrders);
    // A refresh for another project's ID is ignored and objects still switch. One for FItem's ID
    // sets DoingRefresh, after which SetObject changes neither the object nor the definition.
    TWindowMessageEvent other(MakeMessage(WM_REFRESH_REQUEST, 0, FItem->ID + 1));
    QCoreApplication::sendEvent(&FPane, &other);
    FPane.SetObject(FProc);
    EXPECT_EQ(FPane.Details(), FProc);

    TWindowMessageEvent own(MakeMessage(WM_REFRESH_REQUEST, 0, FItem->ID));
    QCoreApplication::sendEvent(&FPane, &own);
    EXPECT_TRUE(FPane.DoingRefresh);
    const QString definition = FPane.SQLText->text();
    FPane.SetObject(FOrders);
    EXPECT_EQ(FPane.Details(), FProc);
    EXPECT_EQ(FPane.SQLText->text(), definition);
}

TEST_F(SchemaDetailsPaneTest, NonSchemaObjectLeavesTheEditorsAlone)
{
    FPane.SetObject(FOrders);
    const QString definition = FPane.SQLText->text();
    const QString query = FPane.DataSQL->text();
    // A TIndex is not a schema object, so SetObject keeps the previous object and both editors'
    // texts.
    TIndex notAnObject;
    FPane.SetObject(&notAnObject);
    EXPECT_EQ(FPane.SQLText->text(), definition);
    EXPECT_EQ(FPane.DataSQL->text(), query);
    EXPECT_EQ(FPane.Details(), FOrders);
}

TEST_F(SchemaDetailsPaneTest, QueryModeHidesTheTabsAndEditsTheQuery)
{
    // Query mode hides the tab bar and the results panel, puts up the data page and makes the data
    // editor the target.
    FPane.SetQuery(QStringLiteral("select 1"), false);
    EXPECT_FALSE(FPane.TabBar->isVisible());
    EXPECT_EQ(FPane.PageList->currentIndex(), TfSchemaDetails::dpData);
    EXPECT_EQ(FPane.QueryText(), QStringLiteral("select 1"));
    EXPECT_EQ(FPane.GetWhatSQL(), FPane.DataSQL);
    EXPECT_FALSE(FPane.pResults->isVisible());
}

TEST_F(SchemaDetailsPaneTest, RendersForALook)
{
    // Skipped unless SQLQRX_GRAB_DIR names a folder; when it does, screenshots of the columns grid
    // and the procedure page are saved there.
    const QByteArray folder = qgetenv("SQLQRX_GRAB_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "set SQLQRX_GRAB_DIR to look at the pane";
    }
    struct Column {
        const char* Name;
        const char* Type;
        bool Nullable;
    };
    // Three columns give the Columns grid rows to draw, and InTable links each one back to Orders.
    for (const Column& c : {Column{"OrderId", "int", false}, Column{"Customer", "nvarchar", false},
                            Column{"Note", "varchar", true}}) {
        auto column = std::make_unique<TSQL2008Column>();
        column->SetColName(QString::fromLatin1(c.Name));
        column->DataType = QString::fromLatin1(c.Type);
        column->BaseType = column->DataType;
        column->Nullable = c.Nullable;
        column->InTable = FOrders;
        FOrders->Columns()->Add(std::move(column));
    }
    FPane.SetObject(FOrders);
    ClickTab(FPane, TfSchemaDetails::dtColumns);
    // Pending events are processed first, so layout and painting are done before the grab.
    QCoreApplication::processEvents();
    FPane.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/details_table.png"));
    FPane.SetObject(FProc);
    QCoreApplication::processEvents();
    FPane.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/details_procedure.png"));
}

// The data query of a view on the MariaDB test server whose name holds a
// blank, a back quote and a semicolon: it must select from that view and
// do nothing else.
class SchemaDetailsMariaDbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Runs once per suite. Any setup error is kept in FError, so each test fails with that
        // message instead of the suite failing to start.
        try {
            FDatabase = std::make_unique<sqlqrx::test::MariaDbTestDatabase>(QStringLiteral("sv_details"));
            FDatabase->Exec(QStringLiteral("CREATE TABLE canary (id INT PRIMARY KEY)"));
            FDatabase->Exec(QStringLiteral("INSERT INTO canary VALUES (1), (2)"));
            // In the DDL the back quote is doubled; the view's name holds a blank, a semicolon and
            // a DROP. The canary table's two rows show whether that text was ever run.
            FDatabase->Exec(QStringLiteral("CREATE VIEW `v ``x; DROP TABLE canary` AS SELECT id FROM canary"));
        } catch (const std::runtime_error& error) {
            FError = QString::fromUtf8(error.what());
        }
    }
    static void TearDownTestSuite() { FDatabase.reset(); }

    int CanaryRows() const
    {
        QSqlQuery query(FDatabase->Database());
        if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM canary")) || !query.next()) {
            // Returns -1 if the count fails, for example when canary no longer exists; otherwise
            // it returns the row count.
            return -1;
        }
        return query.value(0).toInt();
    }

    static std::unique_ptr<sqlqrx::test::MariaDbTestDatabase> FDatabase;
    static QString FError;
};

// Definitions of the static members; FDatabase stays null when setup failed.
std::unique_ptr<sqlqrx::test::MariaDbTestDatabase> SchemaDetailsMariaDbTest::FDatabase;
QString SchemaDetailsMariaDbTest::FError;

TEST_F(SchemaDetailsMariaDbTest, HostileViewNameGetsADataQueryThatOnlyReadsTheView)
{
    ASSERT_TRUE(FError.isEmpty()) << FError.toStdString();
    TProjectList list;
    TProjectListItem* item = list.Add();
    item->ID = 5;
    item->SourceType = TConnectType::ctMySQL;
    TSchemaViewProject project;
    project.SetSourceType(QStringLiteral("TMySQLConnection"));
    project.CreateOptions();
    auto& source = dynamic_cast<TMySQLConnection&>(*project.SourceConnection());
    sqlqrx::test::PointAtMariaDb(source, *FDatabase);
    const std::unique_ptr<TSchema> schema = sqlqrx::test::LoadMariaDbSchema(source, *project.Options());
    auto* views = dynamic_cast<TBaseSchema&>(*schema).Views();
    ASSERT_EQ(views->Count(), 1);
    auto* view = views->ItemAs<TBaseView>(0);
    // The loaded name is the unquoted one, with a single back quote.
    ASSERT_EQ(view->Name(), QStringLiteral("v `x; DROP TABLE canary"));

    TfSchemaDetails pane;
    pane.CurPMItem = item;
    pane.SetScriptMgr(schema.get(), project.Options());
    pane.SetObject(view);
    EXPECT_TRUE(pane.IsTabShown(TfSchemaDetails::dtData));
    const QString sql = pane.DataSQL->text();
    // The expected query wraps the name in back quotes and doubles the inner one, so all of it
    // stays one identifier.
    EXPECT_EQ(sql, QStringLiteral("SELECT * FROM `v ``x; DROP TABLE canary`"));

    QSqlQuery query(FDatabase->Database());
    // Running the generated text must return the view's two rows and leave canary with its two
    // rows, which shows that only the view was read.
    ASSERT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
    int rows = 0;
    while (query.next()) {
        ++rows;
    }
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(CanaryRows(), 2);
}

} // namespace schema_details_test
