/*
 * Tests the schema mapping page, which pairs schema names between a source and a target side and
 * shows the pairs as map rows. The fixture builds a schema compare project with two SQL Server
 * connections and a run control that only records requests. The calls must come in order: LoadPage
 * binds the page to the project, NowShow sends one name-list request per side (index 0 for the
 * source, index 1 for the target), and Answer delivers each reply. Visible and Rows read what the
 * two name lists and the map view show, so each test can check that a paired name is hidden from
 * its list and comes back when the pair is undone.
 */
#include "ui/project/mapping.h"

#include "connect_test_support.h"
#include "core/sqlqrx_error.h"
#include "core/string_list.h"
#include "model/mysql/mysql_schema.h"
#include "project/file_schema.h"
#include "project/map_list.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "project/snapshot_connections.h"
#include "ui/project/map_rows_model.h"
#include "ui/project/schema_name_model.h"

#include <QCheckBox>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace mapping_test {

using namespace connect_test_support;

// A schema compare project between two SQL Server databases, its mapping
// editor, and a run control that only records the requests.
class MappingTest : public ::testing::Test {
protected:
    // Gives both sides the same server and user and clears their change flag, then marks the
    // second one as the target. A test that blanks one of these details, as
    // IncompleteDetailsAreNamedInsteadOfAsking does, makes that side's details incomplete.
    MappingTest()
    {
        FItem = FList.Add();
        FItem->ID = 12;
        // The casts give the initializer list one element type; the two members are both
        // TSQLConnection.
        for (TBaseConnection* side : {static_cast<TBaseConnection*>(&FSource), static_cast<TBaseConnection*>(&FTarget)}) {
            side->SetServerName(QStringLiteral("srv"));
            side->SetUserName(QStringLiteral("sa"));
            side->FHasConnectChanged = false;
        }
        FTarget.FIsTarget = true;
    }

    TMapList& Map() { return *FProject.MapList(); }
    // Rows are added to the project's map directly, so they must be added before LoadPage for the
    // page to read them; Default marks a row that Remove All keeps.
    TMapItem* AddRow(const QString& Source, const QString& Target, bool Default = false)
    {
        TMapItem* item = Map().Add();
        item->SetSourceName(Source);
        item->SetTargetName(Target);
        item->IsDefaultItem = Default;
        return item;
    }
    // Binds the page to the project with the connections given (the
    // editor's panels by default), the map switched on or off.
    void LoadPage(bool Active, TBaseConnection* Source = nullptr, TBaseConnection* Target = nullptr)
    {
        // The active flag is set on the map before Load, so the page reads it when it binds to the
        // project.
        Map().SetActive(Active);
        FPage.SetConnections(Source ? Source : &FSource, Target ? Target : &FTarget);
        FPage.Load(&FProject, FItem);
    }
    // The server's answer to request Index.
    void Answer(size_t Index, const QStringList& Names, TRunStatus Status = rsOK, const QString& Msg = QString())
    {
        // Copies the names into the list type AnswerLoad takes; an empty Names gives an empty
        // list, which the page reports as "No Schema found".
        TStringList list;
        for (const QString& name : Names) {
            list.Add(name);
        }
        // An ASSERT inside a void helper returns only from the helper, so a failed delivery here
        // lets the calling test carry on.
        ASSERT_TRUE(FRun.AnswerLoad(Index, &list, Status, Msg));
    }
    // Shows the page and answers both requests.
    void ShowWith(const QStringList& Source, const QStringList& Target)
    {
        // Exactly two requests are expected, and answers go by request index: 0 is the source side
        // and 1 is the target, as the first test checks.
        FPage.NowShow();
        ASSERT_EQ(FRun.Commands.size(), 2u);
        Answer(0, Source);
        Answer(1, Target);
    }
    // The names each side's list shows, in upper case as on screen.
    QStringList Visible(TConnectSide Side) const
    {
        // A name counts as shown when its row is not hidden, and rows are hidden while their name
        // is paired in the map. For example, answering "dbo" and "hr" with a dbo>dbo row in the
        // map leaves only "HR".
        const TSchemaNameModel* names = Side == csiSource ? FPage.SourceNames() : FPage.TargetNames();
        QStringList shown;
        for (int row = 0; row < names->Count(); ++row) {
            if (!names->Hidden(row)) {
                shown.append(names->data(names->index(row)).toString());
            }
        }
        return shown;
    }
    // The map as the map view shows it: "SOURCE>TARGET" per row.
    QStringList Rows() const
    {
        const TMapRowsModel* rows = FPage.MapRows();
        QStringList texts;
        for (int row = 0; row < rows->rowCount(); ++row) {
            // Joining with '>' makes an unfilled row read "<New>><New>", because each empty side
            // shows as "<New>".
            texts.append(rows->index(row, TMapRowsModel::mcSource).data().toString() + QLatin1Char('>') +
                         rows->index(row, TMapRowsModel::mcTarget).data().toString());
        }
        return texts;
    }
    // Finds a name's row in a side's list so that tests can click by name instead of by position.
    int SourceRow(const QString& Name) const { return FPage.SourceNames()->IndexOf(Name); }
    int TargetRow(const QString& Name) const { return FPage.TargetNames()->IndexOf(Name); }

    // Members are destroyed in reverse order, so FPage goes first, before the project and
    // connections it was given.
    TRecordingRunControl FRun;
    TProjectList FList;
    TProjectListItem* FItem = nullptr;
    TSchemaCompareProject FProject;
    TSQLConnection FSource;
    TSQLConnection FTarget;
    TfMapping FPage;
};

// A single answer does not finish loading; existing rows are matched against the lists only once
// both have arrived. Before the target answer, DBO is still visible; after it, the dbo>dbo row
// hides DBO. Names show in upper case, and the notices clear.
TEST_F(MappingTest, AShowingAsksForBothListsAndMatchesOnceBothArrived)
{
    AddRow(QStringLiteral("dbo"), QStringLiteral("dbo"));
    LoadPage(true);
    FPage.NowShow();
    ASSERT_EQ(FRun.Commands.size(), 2u);
    EXPECT_EQ(FRun.Commands[0].Action, taLoadSchemaNames);
    EXPECT_EQ(FRun.Commands[0].Connection, &FSource);
    EXPECT_EQ(FRun.Commands[1].Connection, &FTarget);
    EXPECT_EQ(FPage.NoticeText(csiSource), QStringLiteral("Loading..."));

    Answer(0, {QStringLiteral("dbo"), QStringLiteral("hr")});
    EXPECT_FALSE(FPage.Loaded());
    EXPECT_EQ(Visible(csiSource), (QStringList{QStringLiteral("DBO"), QStringLiteral("HR")}));
    Answer(1, {QStringLiteral("DBO")});
    EXPECT_TRUE(FPage.Loaded());
    EXPECT_EQ(Visible(csiSource), QStringList{QStringLiteral("HR")});
    EXPECT_TRUE(Visible(csiTarget).isEmpty());
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("DBO>DBO")});
    EXPECT_TRUE(FPage.NoticeText(csiSource).isEmpty());
    EXPECT_TRUE(FPage.NoticeText(csiTarget).isEmpty());

    // The next showing with nothing changed asks nothing.
    FPage.NowShow();
    // Still two: an unchanged page sends no new requests on a second showing.
    EXPECT_EQ(FRun.Commands.size(), 2u);
}

// Names pair when they are equal ignoring case, as with DBO and dbo, while SALES and hr stay
// unpaired. Each stored side keeps its own list's spelling, and only the view shows upper case.
TEST_F(MappingTest, MatchAllPairsEqualNamesOnly)
{
    LoadPage(true);
    ShowWith({QStringLiteral("DBO"), QStringLiteral("SALES")}, {QStringLiteral("dbo"), QStringLiteral("hr")});
    FPage.bAllMatchClick();
    ASSERT_EQ(Map().Count(), 1);
    EXPECT_EQ(Map().GetItem(0)->SourceName(), QStringLiteral("DBO"));
    EXPECT_EQ(Map().GetItem(0)->TargetName(), QStringLiteral("dbo"));
    EXPECT_EQ(Map().GetItem(0)->ObjectType, mtSchema);
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("DBO>DBO")});
    EXPECT_EQ(Visible(csiSource), QStringList{QStringLiteral("SALES")});
    EXPECT_EQ(Visible(csiTarget), QStringList{QStringLiteral("HR")});
}

struct AutoAddCase {
    bool AutoAdd;
    const char* Row;
    const char* TargetsLeft;
};

class MappingAutoAddTest : public MappingTest, public ::testing::WithParamInterface<AutoAddCase> {};

// With auto-add on, clicking SALES on the source side pairs it with the target of the same name.
// With it off, the row gets a <New> target and SALES stays in the target list. In both cases the
// focus moves to that target.
TEST_P(MappingAutoAddTest, ClickingASourceAddsItsTargetOnlyWithAutoAdd)
{
    LoadPage(true);
    ShowWith({QStringLiteral("DBO"), QStringLiteral("SALES")}, {QStringLiteral("HR"), QStringLiteral("SALES")});
    FPage.AutoAddBox()->setChecked(GetParam().AutoAdd);
    FPage.VTSourceClick(SourceRow(QStringLiteral("SALES")));
    EXPECT_EQ(Rows(), QStringList{QString::fromUtf8(GetParam().Row)});
    EXPECT_EQ(Visible(csiSource), QStringList{QStringLiteral("DBO")});
    EXPECT_EQ(Visible(csiTarget).join(u','), QString::fromUtf8(GetParam().TargetsLeft));
    // Either way the matching target is the focused one.
    EXPECT_EQ(FPage.TargetView()->currentIndex().row(), TargetRow(QStringLiteral("SALES")));
}

// Each case gives the box state, the single expected row and the comma-joined target names left
// visible.
INSTANTIATE_TEST_SUITE_P(Boxes, MappingAutoAddTest,
                         ::testing::Values(AutoAddCase{true, "SALES>SALES", "HR"},
                                           AutoAddCase{false, "SALES><New>", "HR,SALES"}));

// A click with Shift adds no row; it only sets the current row.
TEST_F(MappingTest, AClickWithShiftOnlyMovesTheFocus)
{
    LoadPage(true);
    ShowWith({QStringLiteral("DBO")}, {QStringLiteral("DBO")});
    FPage.VTSourceClick(0, Qt::ShiftModifier);
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_EQ(FPage.SourceView()->currentIndex().row(), 0);
}

// Each step depends on the map left by the previous one, so the order of the steps matters.
TEST_F(MappingTest, EditsKeepTheListsInStepWithTheMap)
{
    LoadPage(true);
    ShowWith({QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("X"), QStringLiteral("Y")});
    // Auto-add is off so that a source click does not pull in a matching target on its own.
    FPage.AutoAddBox()->setChecked(false);

    // A <New> row takes the next source clicked, then a target.
    FPage.bAddNewClick();
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("<New>><New>")});
    FPage.VTSourceClick(SourceRow(QStringLiteral("A")));
    FPage.VTTargetClick(TargetRow(QStringLiteral("X")));
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("A>X")});
    // Another target replaces the first, which shows again.
    FPage.VTTargetClick(TargetRow(QStringLiteral("Y")));
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("A>Y")});
    EXPECT_EQ(Visible(csiTarget), QStringList{QStringLiteral("X")});
    // Clear Target makes it <New> and shows the name.
    FPage.bSetNewClick();
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("A><New>")});
    EXPECT_EQ(Visible(csiTarget), (QStringList{QStringLiteral("X"), QStringLiteral("Y")}));
    // Double-clicking the source lets it go; the row stays.
    FPage.ReleaseMapSide(0, false);
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("<New>><New>")});
    EXPECT_EQ(Visible(csiSource), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // Deleting a row shows its names again.
    FPage.VTSourceClick(SourceRow(QStringLiteral("B")));
    FPage.VTTargetClick(TargetRow(QStringLiteral("X")));
    // Deleting the row also removes it from the project's map, so both B and X return to their
    // lists.
    FPage.DeleteMapRow(0);
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_EQ(Map().Count(), 0);
    EXPECT_EQ(Visible(csiSource), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(Visible(csiTarget), (QStringList{QStringLiteral("X"), QStringLiteral("Y")}));
}

struct ActivationCase {
    bool OracleSource;
    bool FilterOn;
};

class MappingActivationTest : public MappingTest, public ::testing::WithParamInterface<ActivationCase> {};

// Switching the map on sets the filter only when the source side is an Oracle connection. Either
// way, it sends one request per side even though the page was never shown.
TEST_P(MappingActivationTest, SwitchingOnWithAnOracleSideAlsoAppliesTheFilter)
{
    // The Oracle side is given server, user, password, service and port.
    TOracleConnection oracle;
    oracle.SetServerName(QStringLiteral("orcl"));
    oracle.SetUserName(QStringLiteral("scott"));
    oracle.Password = QStringLiteral("tiger");
    oracle.SetServiceName(QStringLiteral("xe"));
    oracle.Port = 1521;
    LoadPage(false, GetParam().OracleSource ? static_cast<TBaseConnection*>(&oracle) : &FSource);
    FPage.ActiveBox()->click();
    EXPECT_TRUE(Map().Active());
    EXPECT_EQ(Map().ApplyAsFilter, GetParam().FilterOn);
    EXPECT_EQ(FPage.FilterBox()->isChecked(), GetParam().FilterOn);
    EXPECT_EQ(FRun.Commands.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Sources, MappingActivationTest,
                         ::testing::Values(ActivationCase{true, true}, ActivationCase{false, false}));

// Switching off clears ApplyAsFilter and the filter box, empties the map view and unhides every
// name in both lists.
TEST_F(MappingTest, SwitchingOffShowsEveryNameAndClearsTheFilter)
{
    Map().ApplyAsFilter = true;
    LoadPage(true);
    ShowWith({QStringLiteral("DBO"), QStringLiteral("HR")}, {QStringLiteral("DBO")});
    FPage.bAllMatchClick();
    ASSERT_EQ(Rows().size(), 1);
    FPage.ActiveBox()->click();
    EXPECT_FALSE(Map().Active());
    EXPECT_FALSE(Map().ApplyAsFilter);
    EXPECT_FALSE(FPage.FilterBox()->isChecked());
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_EQ(Visible(csiSource), (QStringList{QStringLiteral("DBO"), QStringLiteral("HR")}));
    EXPECT_EQ(Visible(csiTarget), QStringList{QStringLiteral("DBO")});
    EXPECT_TRUE(FPage.NoticeText(csiSource).isEmpty());
}

// dbo>dbo is a default row, so Remove All keeps it; the hr row goes, and HR shows again on both
// sides.
TEST_F(MappingTest, RemoveAllKeepsTheDefaultRows)
{
    AddRow(QStringLiteral("dbo"), QStringLiteral("dbo"), true);
    AddRow(QStringLiteral("hr"), QStringLiteral("hr"));
    LoadPage(true);
    ShowWith({QStringLiteral("dbo"), QStringLiteral("hr")}, {QStringLiteral("dbo"), QStringLiteral("hr")});
    FPage.bRemoveClick();
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("DBO>DBO")});
    EXPECT_EQ(Visible(csiSource), QStringList{QStringLiteral("HR")});
    EXPECT_EQ(Visible(csiTarget), QStringList{QStringLiteral("HR")});
}

// hr>HR matches its lists ignoring case and stays. In dropped>sales, only the target is in its
// list, so the source becomes <New> with SourceIsNew set. In gone>gone_too, neither name is
// listed, so the row is removed, leaving two rows.
TEST_F(MappingTest, NamesTheListsLackBecomeNewAndEmptyRowsGo)
{
    AddRow(QStringLiteral("hr"), QStringLiteral("HR"));
    AddRow(QStringLiteral("dropped"), QStringLiteral("sales"));
    AddRow(QStringLiteral("gone"), QStringLiteral("gone_too"));
    LoadPage(true);
    ShowWith({QStringLiteral("HR")}, {QStringLiteral("hr"), QStringLiteral("SALES")});
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("HR>HR"), QStringLiteral("<New>>SALES")}));
    ASSERT_EQ(Map().Count(), 2);
    EXPECT_TRUE(Map().GetItem(1)->SourceIsNew);
    EXPECT_TRUE(Visible(csiSource).isEmpty());
    EXPECT_TRUE(Visible(csiTarget).isEmpty());
}

// An empty source list does no matching, so the existing row stays as it is and the source side
// shows a notice.
TEST_F(MappingTest, AnEmptyListLeavesTheMapAlone)
{
    AddRow(QStringLiteral("hr"), QStringLiteral("hr"));
    LoadPage(true);
    ShowWith({}, {QStringLiteral("HR")});
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("HR>HR")});
    EXPECT_EQ(FPage.NoticeText(csiSource), QStringLiteral("No Schema found"));
}

// A failed source answer leaves the page unloaded. It puts the server's message over the source
// list with a retry hint and does not match the map, even though the target answered.
TEST_F(MappingTest, AFetchErrorIsShownOverItsListAndTheMapStays)
{
    AddRow(QStringLiteral("hr"), QStringLiteral("hr"));
    LoadPage(true);
    FPage.NowShow();
    Answer(0, {}, rsError, QStringLiteral("Login failed for user 'sa'"));
    Answer(1, {QStringLiteral("other")});
    EXPECT_FALSE(FPage.Loaded());
    EXPECT_TRUE(FPage.NoticeText(csiSource).contains(QStringLiteral("Login failed for user")));
    EXPECT_TRUE(FPage.NoticeText(csiSource).endsWith(QStringLiteral("<br><br>Double Click to retry")));
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("HR>HR")});

    // Retrying asks both sides again.
    FPage.ForceFullReload();
    // Two more requests on top of the first two.
    EXPECT_EQ(FRun.Commands.size(), 4u);
}

// With no target server, only the source side is requested, and the target names what is missing.
TEST_F(MappingTest, IncompleteDetailsAreNamedInsteadOfAsking)
{
    FTarget.SetServerName(QString());
    LoadPage(true);
    FPage.NowShow();
    ASSERT_EQ(FRun.Commands.size(), 1u);
    EXPECT_TRUE(FPage.NoticeText(csiTarget).startsWith(QStringLiteral("Connection details are incomplete")));
}

// A snapshot side lists its file's schema names and asks no server.
TEST_F(MappingTest, ASnapshotSideListsTheFilesNamesWithoutAServer)
{
    // The snapshot side reads names from its file schema's comma-separated SchemasList instead of
    // asking a server, so only the target request is sent.
    QObject owner;
    TSnapshotConnection snapshot;
    snapshot.SetOwner(&owner);
    auto schema = std::make_unique<TMySQLSchema>();
    schema->SchemasList = QStringLiteral("dbo,sales");
    // release() hands the schema to the file schema; the unique_ptr no longer deletes it.
    snapshot.FileSchema()->SetSchema(schema.release());
    // Marks the file as read, so its names are offered.
    snapshot.FileSchema()->FIsLoaded = true;
    LoadPage(true, &snapshot);
    FPage.NowShow();
    ASSERT_EQ(FRun.Commands.size(), 1u);
    EXPECT_EQ(FRun.Commands[0].Connection, &FTarget);
    EXPECT_EQ(Visible(csiSource), (QStringList{QStringLiteral("DBO"), QStringLiteral("SALES")}));

    // An unread file has no names to offer.
    TBackupConnection backup;
    backup.SetOwner(&owner);
    FPage.SetConnections(&backup, &FTarget);
    FPage.ForceFullReload();
    EXPECT_TRUE(FPage.NoticeText(csiSource).startsWith(QStringLiteral("Mapping is not available")));
}

TEST_F(MappingTest, LoadingWithoutAProjectIsRefused)
{
    // Load rejects a null project by throwing ESqlqrxError.
    TfMapping page;
    EXPECT_THROW(page.Load(nullptr, nullptr), ESqlqrxError);
}

} // namespace mapping_test
