/*
 * Tests the data selection page of the data-compare project editor. The fixture builds a project,
 * two SQL Server connections, a form that records status messages and a recording run control,
 * then builds the page. The usual order is LoadPage, then LoadSchema or a button that starts a
 * load, then AnswerBoth. AnswerBoth feeds schemas built from TTableSpec lists into the last two
 * recorded load commands. Pairs are looked up by source table name in the project's MappedTables.
 * The cases cover refused and failing loads, defaults by update mode and selection flags, dialogs
 * opened before a load, selection toggles, connection changes, filters and the information lines.
 */
#include "ui/project/data_selection.h"

#include "connect_test_support.h"
#include "core/sqlqrx_error.h"
#include "datacompare/dc_mapper_schemas.h"
#include "datacompare/dc_table_mapper.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "project/dc_project.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "project/snapshot_connections.h"
#include "project/system_settings.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/dimmer.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/controls/new_edit.h"
#include "ui/project/data_col_selection.h"
#include "ui/project/data_sel_item.h"
#include "ui/project/data_settings.h"
#include "ui/project/edit_page_factory.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace data_selection_test {

using connect_test_support::TRecordingRunControl;

// The editor form's stand-in: records the status messages the page sends.
class TStatusForm : public QWidget {
public:
    // WParam of each WM_PROJECT_STATUS event, in arrival order. The toggle tests expect exactly
    // {1} after the switch from Automatic to Manual, and nothing when no switch happens.
    std::vector<qintptr> Statuses;

protected:
    bool event(QEvent* Event) override
    {
        // A status message is consumed here by returning true, so it never reaches QWidget::event;
        // every other event takes the normal path.
        if (quint32(Event->type()) == WM_PROJECT_STATUS) {
            // The cast only happens after the type check, so the event is known to be a
            // TWindowMessageEvent.
            Statuses.push_back(static_cast<TWindowMessageEvent*>(Event)->Message.WParam);
            return true;
        }
        return QWidget::event(Event);
    }
};

// One table of a fixture schema: owner, name and whether it has a primary key.
struct TTableSpec {
    const char* Owner;
    const char* Name;
    // A keyed table gets a primary key named PK_<Name> over its id column. An unkeyed table has no
    // key, and the page never selects its pair.
    bool Keyed;
};

// Orders and Items are keyed and Log is not. Sorted, the shown names are Items, Log, Orders, which
// is the full list many tests expect.
const std::vector<TTableSpec> DataSelTables{
    {"dbo", "Orders", true}, {"dbo", "Items", true}, {"dbo", "Log", false}};

// Each table gets the columns id and name, and keyed tables get the PK_ key. The caller owns the
// result; the tests release it into AnswerLoad, which passes the raw schema on to the page.
std::unique_ptr<TBaseSchema> DataSelSchema(const std::vector<TTableSpec>& Tables)
{
    std::unique_ptr<TBaseSchema> schema = NewTestSchema(TTestServer::SqlServer);
    for (const TTableSpec& spec : Tables) {
        const QString name = QString::fromLatin1(spec.Name);
        TBaseTable* table = AddTestTable(*schema, QString::fromLatin1(spec.Owner), name,
                                         {{QStringLiteral("id")}, {QStringLiteral("name")}});
        if (spec.Keyed) {
            AddTestKey(*table, QStringLiteral("PK_") + name, true, {QStringLiteral("id")});
        }
    }
    return schema;
}

// A data comparison of two SQL Server connections on the page, with a
// run control that records the loads and answers them with schemas made
// here.
class DataSelectionTest : public ::testing::Test {
protected:
    // ShownSettings true and AutoCheckDM false keep the first showing from opening the settings
    // dialog. The first-showing test reverses both values to get that dialog.
    DataSelectionTest()
    {
        GiveTestOptions(Project, TTestServer::SqlServer, TTestServer::SqlServer);
        Project.ShownSettings = true;
        Settings.AutoCheckDM = false;
        SetGlobalSystemSettings(&Settings);
        Item = List.Add();
        // AnAnswerForAnotherItemIsIgnored answers with ID 32, one more than this, to check that
        // the page matches answers to its item.
        Item->ID = 31;
        // Both sides get the same non-empty server, user and database. Blanking the target's
        // server name is what makes the refused-load case report "Please set the connection data
        // first".
        for (TSQLConnection* connection : {&Source, &Target}) {
            connection->SetServerName(QStringLiteral("srv"));
            connection->SetUserName(QStringLiteral("sa"));
            connection->SetDatabase(QStringLiteral("db"));
        }
        Form.resize(1100, 700);
        // The page is a child of Form, so findChildren on Form reaches its dimmers. PPForm is
        // where its status messages go, and Form.Statuses records them.
        Page = new TfDataSelection(&Form);
        Page->PPForm = &Form;
        Page->resize(1000, 600);
        // Source is passed first and Target second. The first recorded load command therefore
        // carries Source and the second carries Target.
        Page->SetConnections(&Source, &Target);
        Form.show();
    }
    ~DataSelectionTest() override
    {
        // Shown notes are ended while the page still exists.
        const std::vector<TClearPanel*> notes = ShownNotes();
        for (TClearPanel* note : notes) {
            note->EndDisplay();
        }
        // The page is deleted explicitly, then posted deferred deletes are flushed. Widgets queued
        // with deleteLater are gone before the members are destroyed, and the global settings
        // pointer is cleared last.
        delete Page;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetGlobalSystemSettings(nullptr);
    }

    // Only hands the project and item to the page. Most tests then call LoadSchema or a button
    // handler to start the two loads.
    void LoadPage() { Page->Load(&Project, Item); }

    // Answers the last two loads (source, then target) with the schemas of
    // SourceTables and TargetTables.
    void AnswerBoth(const std::vector<TTableSpec>& SourceTables = DataSelTables,
                    const std::vector<TTableSpec>& TargetTables = DataSelTables)
    {
        ASSERT_GE(Run.Commands.size(), 2u);
        // first is the index of the source command of the latest pair. After a reload that makes 4
        // commands, first is 2, so commands 2 and 3 are answered.
        const size_t first = Run.Commands.size() - 2;
        ASSERT_TRUE(Run.AnswerLoad(first, DataSelSchema(SourceTables).release(), rsOK, QString()));
        ASSERT_TRUE(Run.AnswerLoad(first + 1, DataSelSchema(TargetTables).release(), rsOK, QString()));
    }
    // Load, then answer with the default tables. After this, Items, Log and Orders are mapped and
    // the page is loaded.
    void LoadAndAnswer()
    {
        LoadPage();
        Page->LoadSchema();
        AnswerBoth();
    }

    // Linear search over the mapped pairs by source table name. It returns nullptr when the name
    // is absent, for example right after a reload clears the mapped tables.
    TDCTable* Pair(const char* Name) const
    {
        for (int i = 0; i < Project.MappedTables()->Count(); ++i) {
            if (Project.MappedTables()->GetItem(i)->SrcTable == QLatin1String(Name)) {
                return Project.MappedTables()->GetItem(i);
            }
        }
        return nullptr;
    }
    // The names of the rows the list shows.
    QStringList ShownNames() const
    {
        QStringList names;
        for (int row = 0; row < Page->PairsModel()->rowCount(); ++row) {
            names << Page->PairsModel()->Table(row)->SrcTable;
        }
        // Sorted so the comparison does not depend on the list's current sort column or direction.
        names.sort();
        return names;
    }
    void FocusRow(const char* Name)
    {
        // A negative row means the pair is mapped but not shown, or not mapped at all. The
        // assertion stops the test before it indexes with it.
        const int row = Page->PairsModel()->RowOf(Pair(Name));
        ASSERT_GE(row, 0) << Name;
        // ClearAndSelect with Rows makes this row both the current row and the only selected row.
        // ToggleSelected and bSortSelectionClick act on this focused pair.
        Page->vtMapped->selectionModel()->setCurrentIndex(
            Page->PairsModel()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    static QStringList Notes()
    {
        QStringList texts;
        // Static because it only reads the notes ShownNotes returns, not fixture state.
        for (const TClearPanel* note : ShownNotes()) {
            texts << note->Msg();
        }
        return texts;
    }

    TSystemSettings Settings;
    TDataCompareProject Project;
    TProjectList List;
    TProjectListItem* Item = nullptr;
    TSQLConnection Source;
    TSQLConnection Target;
    TStatusForm Form;
    TRecordingRunControl Run;
    TfDataSelection* Page = nullptr;
};

TEST_F(DataSelectionTest, LoadsBothSidesOnTheRunControlAndListsThePairs)
{
    LoadPage();
    Page->LoadSchema();
    ASSERT_EQ(Run.Commands.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // Both commands share the action, the item and the single completion event; only the
        // connection tells the sides apart.
        EXPECT_EQ(Run.Commands[i].Action, taLoadDataSchema);
        EXPECT_EQ(Run.Commands[i].Item, Item);
        ASSERT_EQ(Run.Commands[i].Events.size(), 1);
        EXPECT_EQ(Run.Commands[i].Events.first().EventType, etiLoadDataSchema);
        EXPECT_EQ(Run.Commands[i].Events.first().EventName, QStringLiteral("GetSchemaConnectComplete"));
    }
    EXPECT_EQ(Run.Commands[0].Connection, &Source);
    EXPECT_EQ(Run.Commands[1].Connection, &Target);
    EXPECT_TRUE(Page->Running());
    EXPECT_EQ(Page->LoadingText(), QStringLiteral("Loading Schema details..."));

    // A second load while one runs starts nothing.
    Page->LoadSchema();
    EXPECT_EQ(Run.Commands.size(), 2u);

    AnswerBoth();
    // The page stays Running until both sides have answered, then becomes Loaded and clears its
    // loading text.
    EXPECT_FALSE(Page->Running());
    EXPECT_TRUE(Page->Loaded());
    EXPECT_TRUE(Page->LoadingText().isEmpty());
    ASSERT_NE(Project.SourceDataSchema(), nullptr);
    ASSERT_NE(Project.TargetDataSchema(), nullptr);
    EXPECT_EQ(ShownNames(), (QStringList{"Items", "Log", "Orders"}));
    // The index column of the Orders row shows the name of the key that DataSelSchema gave it.
    EXPECT_EQ(Page->PairsModel()->index(Page->PairsModel()->RowOf(Pair("Orders")), TDataPairsModel::ColIndex)
                  .data()
                  .toString(),
              QStringLiteral("PK_Orders"));
    // The title ends in "Automatic project" because the fixture's project starts in update mode 1,
    // which the toggle test asserts.
    EXPECT_EQ(Page->Title(), QStringLiteral("Select Tables & Views for Data Compare - Automatic project"));
}

TEST_F(DataSelectionTest, TheEditorsPageFactoryMakesThePage)
{
    // etTableSelection must yield this page type; the owning unique_ptr deletes it at the end of
    // the test.
    std::unique_ptr<TProjectEditPage> page(MakeEditPage(etTableSelection, &Form));
    EXPECT_NE(dynamic_cast<TfDataSelection*>(page.get()), nullptr);
}

TEST_F(DataSelectionTest, AProjectOfAnotherKindIsRefused)
{
    TSchemaCompareProject schemaProject;
    try {
        // A schema-compare project is rejected with an exception carrying this exact message.
        Page->Load(&schemaProject, Item);
        FAIL() << "no exception";
    } catch (const ESqlqrxError& Error) {
        EXPECT_EQ(Error.Message(), QStringLiteral("Edit Project is not a compare project at load data"));
    }
}

// SnapshotSource and SnapshotTarget put a snapshot connection on that side. BlankServer empties
// the target's server name. Text is the loading text the refusal must show.
struct RefusedLoadCase {
    const char* Name;
    bool SnapshotSource;
    bool SnapshotTarget;
    bool BlankServer;
    const char* Text;
};

class DataSelectionRefusedTest : public DataSelectionTest, public ::testing::WithParamInterface<RefusedLoadCase> {};

TEST_P(DataSelectionRefusedTest, ShowsWhyAndStartsNoLoad)
{
    TSnapshotConnection snapshotSource;
    TSnapshotConnection snapshotTarget;
    snapshotSource.Filename = QStringLiteral("/tmp/source.snp");
    snapshotTarget.Filename = QStringLiteral("/tmp/target.snp");
    if (GetParam().BlankServer) {
        Target.SetServerName(QString());
    }
    // The casts give both branches of each conditional the common base type TBaseConnection*.
    Page->SetConnections(GetParam().SnapshotSource ? static_cast<TBaseConnection*>(&snapshotSource) : &Source,
                         GetParam().SnapshotTarget ? static_cast<TBaseConnection*>(&snapshotTarget) : &Target);
    LoadPage();
    Page->LoadSchema();
    // A refused load starts no command and leaves the page neither running nor loaded.
    EXPECT_TRUE(Run.Commands.empty());
    EXPECT_EQ(Page->LoadingText(), QString::fromLatin1(GetParam().Text));
    EXPECT_FALSE(Page->Running());
    EXPECT_FALSE(Page->Loaded());
}

INSTANTIATE_TEST_SUITE_P(
    Sides, DataSelectionRefusedTest,
    ::testing::Values(
        RefusedLoadCase{"SnapshotSource", true, false, false,
                        "Snapshots do not contain data and cannot be used in a data compare"},
        RefusedLoadCase{"SnapshotTarget", false, true, false,
                        "Snapshots do not contain data and cannot be used in a data compare"},
        RefusedLoadCase{"InvalidConnection", false, false, true, "Please set the connection data first"}),
    [](const ::testing::TestParamInfo<RefusedLoadCase>& Info) { return std::string(Info.param.Name); });

TEST_F(DataSelectionTest, ASideThatFailsShowsItsNoteAndTheSchemaStaysMissing)
{
    LoadPage();
    Page->LoadSchema();
    ASSERT_EQ(Run.Commands.size(), 2u);
    // Answering only the source side leaves the page running, as it still waits for the target.
    ASSERT_TRUE(Run.AnswerLoad(0, DataSelSchema(DataSelTables).release(), rsOK, QString()));
    EXPECT_TRUE(Page->Running());
    ASSERT_TRUE(Run.AnswerLoad(1, nullptr, rsError, QStringLiteral("Access denied for user 'sa'")));
    // A failed side's note is "Failure in Target Database", a newline, then the run's message. On
    // failure the whole note list is printed.
    EXPECT_TRUE(Notes().contains(QStringLiteral("Failure in Target Database\nAccess denied for user 'sa'")))
        << Notes().join(u'|').toStdString();
    EXPECT_EQ(Page->LoadingText(), QStringLiteral("The schema could not be loaded at this time"));
    EXPECT_FALSE(Page->Running());
    EXPECT_FALSE(Page->Loaded());
    // With one side missing, nothing is mapped.
    EXPECT_EQ(Project.MappedTables()->Count(), 0);

    // Another try may start again.
    Page->bRefreshClick();
    // The refresh after a failure records two new commands, making 4.
    EXPECT_EQ(Run.Commands.size(), 4u);
}

TEST_F(DataSelectionTest, AnAnswerForAnotherItemIsIgnored)
{
    LoadPage();
    Page->LoadSchema();
    // 32, which is not the page's item, so the answer must change nothing.
    int otherItem = Item->ID + 1;
    TPersistent* schema = DataSelSchema(DataSelTables).release();
    TConnectSide side = csiSource;
    TRunStatus status = rsOK;
    QString msg;
    TErrorState state = esNone;
    // The answer's schema is the page's to free even when it is not for it.
    Page->GetSchemaConnectComplete(otherItem, schema, side, status, msg, state);
    // The source schema stays unset and the page keeps waiting for its own answers.
    EXPECT_EQ(Project.SourceDataSchema(), nullptr);
    EXPECT_TRUE(Page->Running());
}

// ---- the defaults after a load

struct DefaultsCase {
    const char* Name;
    int UpdateMode;
    std::vector<int> Flags;
    QStringList Shown;
};

// Before the load the project holds Orders (selected) and Items and Log
// (not selected) from an earlier mapping; the load brings the new table
// Extra.
class DataSelectionDefaultsTest : public DataSelectionTest, public ::testing::WithParamInterface<DefaultsCase> {
protected:
    // Maps the three tables in mode 3 and marks every pair as not new and included, with only
    // Orders selected. It then clears the schemas, so the page has to load them again and Extra
    // arrives as a new table.
    void MapEarlier()
    {
        Project.SetSourceDataSchema(DataSelSchema(DataSelTables));
        Project.SetTargetDataSchema(DataSelSchema(DataSelTables));
        Project.SetUpdateMode(3);
        TDC_DataMapper(&Project).Map(false);
        for (int i = 0; i < Project.MappedTables()->Count(); ++i) {
            TDCTable* pair = Project.MappedTables()->GetItem(i);
            pair->FNewMap = false;
            pair->SetSelected(pair->SrcTable == QLatin1String("Orders"));
            pair->FInclude = true;
        }
        Project.ClearDataSchema();
    }
};

TEST_P(DataSelectionDefaultsTest, IncludeByModeAndFlagsAndHideTheRest)
{
    MapEarlier();
    Project.SetUpdateMode(GetParam().UpdateMode);
    for (int flag : GetParam().Flags) {
        Project.SetSelectionFlag(flag, true);
    }
    LoadPage();
    // The refresh starts the two loads that AnswerBoth then answers.
    Page->bRefreshClick();
    std::vector<TTableSpec> withExtra = DataSelTables;
    withExtra.push_back({"dbo", "Extra", true});
    AnswerBoth(withExtra, withExtra);
    ASSERT_TRUE(Page->Loaded());
    EXPECT_EQ(ShownNames(), GetParam().Shown);
    // Every pair the defaults leave out must also be unselected.
    for (int i = 0; i < Project.MappedTables()->Count(); ++i) {
        const TDCTable* pair = Project.MappedTables()->GetItem(i);
        if (!pair->FInclude) {
            EXPECT_FALSE(pair->Selected()) << pair->SrcTable.toStdString();
        }
    }
}

// Mode 1 shows all four tables, and so does mode 3 with flag 7. Mode 3 with flag 13 shows the new
// Extra plus the selected Orders. Mode 3 with no flags, and mode 2, show only the earlier
// selection, Orders.
INSTANTIATE_TEST_SUITE_P(
    Modes, DataSelectionDefaultsTest,
    ::testing::Values(DefaultsCase{"Automatic", 1, {}, {"Extra", "Items", "Log", "Orders"}},
                      DefaultsCase{"Flag7", 3, {7}, {"Extra", "Items", "Log", "Orders"}},
                      DefaultsCase{"Flag13", 3, {13}, {"Extra", "Orders"}},
                      DefaultsCase{"SelectedOnly", 3, {}, {"Orders"}},
                      DefaultsCase{"ManualSelectedOnly", 2, {}, {"Orders"}}),
    [](const ::testing::TestParamInfo<DefaultsCase>& Info) { return std::string(Info.param.Name); });

TEST_F(DataSelectionTest, TheFirstShowingIncludesEveryPairAndOpensTheSettings)
{
    // These three settings together make NowShow treat the page as shown for the first time.
    Project.ShownSettings = false;
    Project.SetUpdateMode(3);
    Settings.AutoCheckDM = true;
    LoadPage();
    Page->NowShow();
    EXPECT_TRUE(Page->FirstTime());
    // The first showing sets selection flag 9, opens the settings dialog and starts the loads;
    // once answered, every pair is shown.
    EXPECT_TRUE(Project.GetSelectionFlag(9));
    ASSERT_NE(Page->Settings(), nullptr);
    EXPECT_TRUE(Page->Settings()->isVisible());
    AnswerBoth();
    EXPECT_EQ(ShownNames(), (QStringList{"Items", "Log", "Orders"}));
}

// ---- the dialogs before a load

TEST_F(DataSelectionTest, ConfigureColumnsBeforeALoadWaitsAndFillsItselfWhenTheSchemasArrive)
{
    LoadPage();
    // Opening column configuration before any load starts the two loads and shows the dialog in
    // its waiting state with no pair.
    Page->bColSelectionClick();
    TfDataColSelection* dialog = Page->ColSelection();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->gWait->isVisible());
    EXPECT_EQ(dialog->Pair(), nullptr);
    ASSERT_EQ(Run.Commands.size(), 2u);

    AnswerBoth();
    EXPECT_FALSE(dialog->gWait->isVisible());
    ASSERT_NE(dialog->Pair(), nullptr);
    // When the schemas arrive, the dialog hides its wait panel and takes the focused pair.
    EXPECT_EQ(dialog->Pair(), Page->FocusedPair());

    // "Done" closes the dialog's display and returns to the list.
    dialog->bCloseClick();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(DataSelectionTest, SelectIndexBeforeALoadDimsTheEditorAndOpensTheKeyPanelAfterwards)
{
    LoadPage();
    // Before a load, Select Index dims the editor with the "Loading Schema.." message and
    // remembers that the key panel is wanted.
    Page->bSortSelectionClick();
    EXPECT_TRUE(Page->WaitingForKeyPanel());
    QStringList waits;
    for (const TfDimmer* dimmer : Form.findChildren<TfDimmer*>()) {
        waits << dimmer->WaitMsg();
    }
    EXPECT_TRUE(waits.contains(QStringLiteral("Loading Schema.."))) << waits.join(u'|').toStdString();

    AnswerBoth();
    EXPECT_FALSE(Page->WaitingForKeyPanel());
    ASSERT_NE(Page->DataSelItem()->Pair(), nullptr);
    EXPECT_EQ(Page->DataSelItem()->Pair(), Page->FocusedPair());
    EXPECT_TRUE(Page->DropDown()->isVisible());
    // After the answer, the drop-down opens on the index-map panel for the focused pair.
    EXPECT_EQ(Page->DropDown()->DisplayPanel(), Page->DataSelItem()->dpIndexMap);
    // Closes the drop-down panel that the answer opened.
    Page->DropDown()->ClosePop(false, false);
}

// ---- selection changes

TEST_F(DataSelectionTest, TheFirstToggleInAnAutomaticProjectSwitchesToManualOncePerLoad)
{
    LoadAndAnswer();
    ASSERT_EQ(Project.UpdateMode(), 1);
    FocusRow("Orders");
    const bool before = Pair("Orders")->Selected();
    // In mode 1 the first toggle switches the project to mode 2. It frames the settings button,
    // sends one status message with WParam 1, flips Orders and retitles the page as Manual.
    Page->ToggleSelected();
    EXPECT_EQ(Project.UpdateMode(), 2);
    EXPECT_TRUE(Page->SettingsFramed());
    EXPECT_EQ(Form.Statuses, std::vector<qintptr>{1});
    EXPECT_NE(Pair("Orders")->Selected(), before);
    EXPECT_EQ(Page->Title(), QStringLiteral("Select Tables & Views for Data Compare - Manual project"));

    // Setting mode 1 back and toggling again sends no second status, because the switch happens
    // once per load.
    Project.SetUpdateMode(1);
    Page->ToggleSelected();
    EXPECT_EQ(Form.Statuses, std::vector<qintptr>{1});
}

TEST_F(DataSelectionTest, TheHeaderSelectAllInAnAutomaticProjectOnlySwitchesTheMode)
{
    LoadAndAnswer();
    for (int i = 0; i < Project.MappedTables()->Count(); ++i) {
        Project.MappedTables()->GetItem(i)->SetSelected(false);
    }
    // In Automatic mode the first select-all only switches the mode to 2 and selects nothing.
    Page->SelectAllShown(true);
    EXPECT_EQ(Project.UpdateMode(), 2);
    EXPECT_EQ(Project.SelectedMapped(), 0);

    // The second select-all selects the keyed Orders and Items. Log has no key and stays
    // unselected.
    Page->SelectAllShown(true);
    EXPECT_TRUE(Pair("Orders")->Selected());
    EXPECT_TRUE(Pair("Items")->Selected());
    EXPECT_FALSE(Pair("Log")->Selected());
    Page->SelectAllShown(false);
    EXPECT_EQ(Project.SelectedMapped(), 0);
}

TEST_F(DataSelectionTest, TheHeaderImagesSelectAndDeselectAndTheRestSorts)
{
    LoadAndAnswer();
    Project.SetUpdateMode(2);
    Page->SelectAllShown(false);
    (void)Form.grab();
    const QPoint check = Page->HeaderCheckPoint();
    ASSERT_GE(check.x(), 0);
    // A click 2 pixels right of the check point selects all shown pairs; only the 2 keyed pairs
    // can be selected. A click at 18 pixels deselects them all.
    Page->HeaderClick(TDataPairsModel::ColCheck, check.x() + 2, Qt::NoModifier);
    EXPECT_EQ(Project.SelectedMapped(), 2);
    Page->HeaderClick(TDataPairsModel::ColCheck, check.x() + 18, Qt::NoModifier);
    EXPECT_EQ(Project.SelectedMapped(), 0);

    // Clicking the name column sorts ascending, so Items is first, and a second click reverses the
    // order, so Orders is first.
    Page->HeaderClick(TDataPairsModel::ColName, 100, Qt::NoModifier);
    EXPECT_EQ(Page->PairsModel()->Table(0)->SrcTable, QStringLiteral("Items"));
    Page->HeaderClick(TDataPairsModel::ColName, 100, Qt::NoModifier);
    EXPECT_EQ(Page->PairsModel()->Table(0)->SrcTable, QStringLiteral("Orders"));
}

TEST_F(DataSelectionTest, APairWithoutKeyIsNeverSelectedByAToggle)
{
    LoadAndAnswer();
    Project.SetUpdateMode(2);
    Pair("Log")->SetSelected(false);
    FocusRow("Log");
    // Log has no key, so the toggle leaves it unselected. The project is already in mode 2, so no
    // status message is sent.
    Page->ToggleSelected();
    EXPECT_FALSE(Pair("Log")->Selected());
    EXPECT_TRUE(Form.Statuses.empty());
}

TEST_F(DataSelectionTest, SpaceInTheListTogglesTheSelectedRows)
{
    LoadAndAnswer();
    Project.SetUpdateMode(2);
    Pair("Orders")->SetSelected(false);
    FocusRow("Orders");
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    // The space key goes straight to the list view and toggles the focused, selected row.
    QCoreApplication::sendEvent(Page->vtMapped, &space);
    EXPECT_TRUE(Pair("Orders")->Selected());
}

TEST_F(DataSelectionTest, ClosingTheKeyPanelWithoutAKeyColumnDeselectsThePair)
{
    LoadAndAnswer();
    Project.SetUpdateMode(2);
    FocusRow("Orders");
    ASSERT_TRUE(Pair("Orders")->Selected());
    Page->bSortSelectionClick();
    TfDataSelItem* panel = Page->DataSelItem();
    ASSERT_EQ(panel->Pair(), Pair("Orders"));
    // Taking the only column out of the key leaves the pair without one.
    panel->PosClick(0);
    // Closing with true as the first argument applies the panel. The pair then has no key, so it
    // is deselected and its IndexName is emptied.
    Page->DropDown()->ClosePop(true, false);
    EXPECT_FALSE(Pair("Orders")->Selected());
    EXPECT_TRUE(Pair("Orders")->IndexName.isEmpty());
    // Two pairs are now without an index: Log and Orders.
    EXPECT_EQ(Page->InfoIndexText(), QStringLiteral("No Compare for 2 without index. Click Select Index"));
}

// ---- a changed connection

TEST_F(DataSelectionTest, AfterAConnectionChangeTheNextLoadMapsAgainAndReselectsIndexedPairs)
{
    LoadAndAnswer();
    Project.SetUpdateMode(2);
    Pair("Orders")->SetSelected(true);
    TDCTable* items = Pair("Items");
    TDC_DataMapper mapper(&Project);
    // Items gets a custom index on column 0 and is selected, so its reselection after the remap
    // can be checked.
    mapper.ClearIndexForCustom(items);
    mapper.AddIndexForCustom(0, items);
    items->SetSelected(true);
    ASSERT_TRUE(items->HasCustomIndex);

    // The change shows the changed-connection label and frames the refresh and object-mapping
    // buttons.
    Page->SetDBChanged(true);
    EXPECT_TRUE(Page->DBChanged());
    EXPECT_FALSE(Page->DBChangedLabel()->isHidden());
    EXPECT_TRUE(Page->ButtonFramed(Page->bRefresh));
    EXPECT_TRUE(Page->ButtonFramed(Page->bObjectMapping));

    // The next load drops the mapped pairs, clears the changed state and records two more
    // commands, making 4.
    Page->LoadSchema();
    EXPECT_EQ(Project.MappedTables()->Count(), 0);
    EXPECT_FALSE(Page->DBChanged());
    EXPECT_TRUE(Page->DBChangedLabel()->isHidden());
    ASSERT_EQ(Run.Commands.size(), 4u);
    AnswerBoth();
    ASSERT_NE(Pair("Orders"), nullptr);
    // After the remap, Orders, with its own key, is selected again, but Items, which depended on
    // the custom index, is not. The remembered selection is emptied.
    EXPECT_TRUE(Pair("Orders")->Selected());
    EXPECT_FALSE(Pair("Items")->Selected());
    EXPECT_TRUE(Page->Remembered().Empty());
}

TEST_F(DataSelectionTest, AConnectionChangeWithoutPairsChangesNothing)
{
    LoadPage();
    // With no mapped pairs, marking the connection as changed is ignored.
    Page->SetDBChanged(true);
    EXPECT_FALSE(Page->DBChanged());
    EXPECT_TRUE(Page->DBChangedLabel()->isHidden());
}

// ---- filters and information lines

TEST_F(DataSelectionTest, HideSelectedHidesSelectedRowsThatMatchTheTextFilter)
{
    LoadAndAnswer();
    Project.SetUpdateMode(2);
    Pair("Orders")->SetSelected(true);
    Pair("Items")->SetSelected(false);
    // Only Orders holds "r" in its name or owner, so it is the only row shown.
    Page->eFilter->setText(QStringLiteral("r"));
    Page->ApplyTextFilter();
    EXPECT_EQ(ShownNames(), (QStringList{"Orders"}));
    Page->DataSelItem()->cbHideSelected->setChecked(true);
    // OwnerPanelClosed applies the panel's Hide Selected box. Orders is selected and matches "r",
    // so it is hidden. Items and Log are not selected and are shown although neither holds "r".
    Page->OwnerPanelClosed();
    EXPECT_EQ(ShownNames(), (QStringList{"Items", "Log"}));
    // The filter button shows an icon while Hide Selected is on and none once it is off.
    EXPECT_FALSE(Page->bFilter->icon().isNull());

    Page->DataSelItem()->cbHideSelected->setChecked(false);
    Page->OwnerPanelClosed();
    EXPECT_TRUE(Page->bFilter->icon().isNull());
}

struct TextFilterCase {
    const char* Text;
    bool CaseSensitive;
    QStringList Shown;
};

class DataSelectionTextFilterTest : public DataSelectionTest, public ::testing::WithParamInterface<TextFilterCase> {};

// Without case sensitivity, "ORD" matches Orders and "DBO" matches the dbo owner of all three.
// With it, "ORD" matches nothing and "Ord" matches Orders. Clearing the filter and applying it
// again shows all three.
TEST_P(DataSelectionTextFilterTest, ShowsTheRowsWhoseNamesOrOwnersHoldTheText)
{
    LoadAndAnswer();
    Page->mCaseSensitive->setChecked(GetParam().CaseSensitive);
    Page->eFilter->setText(QString::fromLatin1(GetParam().Text));
    Page->ApplyTextFilter();
    EXPECT_EQ(ShownNames(), GetParam().Shown);
    Page->ClearTextFilter();
    Page->ApplyTextFilter();
    EXPECT_EQ(ShownNames(), (QStringList{"Items", "Log", "Orders"}));
}

INSTANTIATE_TEST_SUITE_P(Texts, DataSelectionTextFilterTest,
                         ::testing::Values(TextFilterCase{"ORD", false, {"Orders"}},
                                           TextFilterCase{"ORD", true, {}},
                                           TextFilterCase{"Ord", true, {"Orders"}},
                                           TextFilterCase{"DBO", false, {"Items", "Log", "Orders"}}));

// Excluded is how many of Orders and Items, in that order, are deselected and taken out. Select
// and Title are the expected information line and title suffix.
struct InfoCase {
    const char* Name;
    int UpdateMode;
    int Excluded;
    const char* Select;
    const char* Title;
};

class DataSelectionInfoTest : public DataSelectionTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(DataSelectionInfoTest, TellTheModeAndWhatIsLeftOut)
{
    LoadAndAnswer();
    Project.SetUpdateMode(GetParam().UpdateMode);
    int excluded = GetParam().Excluded;
    for (const char* name : {"Orders", "Items"}) {
        // The post-decrement makes 1 remove only Orders and 2 remove both.
        if (excluded-- > 0) {
            Pair(name)->SetSelected(false);
            Pair(name)->FInclude = false;
        }
    }
    // The end of any dialog brings the lines up to date.
    Page->DlgResult(nullptr, QString(), 0);
    EXPECT_EQ(Page->InfoSelectText(), QString::fromLatin1(GetParam().Select));
    EXPECT_EQ(Page->Title(), QStringLiteral("Select Tables & Views for Data Compare - ") +
                                 QString::fromLatin1(GetParam().Title));
    // The index line always counts 1 pair without an index, the unkeyed Log, and is shown in red.
    EXPECT_EQ(Page->InfoIndexText(), QStringLiteral("No Compare for 1 without index. Click Select Index"));
    EXPECT_EQ(Page->InfoIndexLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
}

// Mode 2 with nothing left out reports all tables shown. Mode 3 with one left out uses the
// singular "Table/View". Two left out use "Table/Views". The title suffix follows the mode: 2 is
// Manual, 3 is Semi-Automatic.
INSTANTIATE_TEST_SUITE_P(
    Modes, DataSelectionInfoTest,
    ::testing::Values(
        InfoCase{"ManualAllShown", 2, 0, "All mapped Tables shown", "Manual project"},
        InfoCase{"SemiOneLeftOut", 3, 1, "1 Table/View not selected. Click Select Tables to change.",
                 "Semi-Automatic project"},
        InfoCase{"ManualTwoLeftOut", 2, 2, "2 Table/Views not selected. Click Select Tables to change.",
                 "Manual project"}),
    [](const ::testing::TestParamInfo<InfoCase>& Info) { return std::string(Info.param.Name); });

TEST_F(DataSelectionTest, BeforeAnyMappingTheLineCountsTheProjectsPairs)
{
    // One pair is put into the project by hand, with no schemas loaded.
    TDCTable* pair = Project.MappedTables()->Add();
    pair->SrcTable = pair->TgtTable = QStringLiteral("Orders");
    pair->SrcOwner = pair->TgtOwner = QStringLiteral("dbo");
    Project.SetUpdateMode(2);
    LoadPage();
    // In mode 2 the line counts the project's pairs, and the page counts as loaded without any
    // schema load.
    EXPECT_EQ(Page->InfoSelectText(), QStringLiteral("1 selected table. Click Select Tables to choose more tables"));
    EXPECT_TRUE(Page->Loaded());
    // Loaded pairs of a Manual project need no load to be shown.
    Page->LoadSchema();
    EXPECT_TRUE(Run.Commands.empty());
}

TEST_F(DataSelectionTest, TheSettingsDialogsReloadKeepsTheSelections)
{
    LoadAndAnswer();
    Project.SetUpdateMode(2);
    Pair("Orders")->SetSelected(true);
    Pair("Items")->SetSelected(false);
    Page->bSettingsClick();
    // Result 3 from the settings dialog reloads: two more commands, making 4. After the answer,
    // the selections made before are kept.
    Page->DlgResult(Page->Settings(), QString(), 3);
    ASSERT_EQ(Run.Commands.size(), 4u);
    AnswerBoth();
    EXPECT_TRUE(Pair("Orders")->Selected());
    EXPECT_FALSE(Pair("Items")->Selected());
}

} // namespace data_selection_test
