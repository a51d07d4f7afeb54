/*
 * Tests drive the TfDataObjectMap dialog through a fixture that builds source and target schemas,
 * gives the dialog its project, loads it and records every result code the dialog reports through
 * OnResult. Each test acts the way a user would: it sends key and mouse events to the pair tree
 * and the check image, chooses rows in the one-sided source and target lists, clicks buttons or
 * emits their signals. It then checks the pair rows by their column 2 text, the list contents and
 * the FInclude and Selected state of the TDCTable pairs. Two parameterised suites cover the
 * include toggle under the auto-check settings and the selection that Done makes under the
 * project's selection flags.
 */
#include "ui/project/data_object_map.h"

#include "core/sqlqrx_error.h"
#include "project/dc_project.h"
#include "ui/controls/new_combo.h"
#include "ui/controls/new_edit.h"
#include "ui/project/data_table_dialog_fixture.h"
#include "ui/project/unmapped_tables_model.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <vector>

namespace data_object_map_test {

namespace {

// The mapping dialog over pairs Customers, Products and Regions (all dbo)
// and the one-sided dbo.Orders, dbo.Notes, sales.Orders and arch.Archive.
class ObjectMapFixture : public TDataTableDialogFixture {
public:
    ObjectMapFixture()
    {
        MapSchemas({{"dbo", "Customers"}, {"dbo", "Products"}, {"dbo", "Regions"}, {"dbo", "Orders"},
                    {"dbo", "Notes"}},
                   {{"dbo", "Customers"}, {"dbo", "Products"}, {"dbo", "Regions"}, {"sales", "Orders"},
                    {"arch", "Archive"}});
        // Project has to be set before loading, and OnResult collects each result code so the Done
        // tests can compare the whole list, for example {1} after one Done click.
        Dialog.Project = &Project;
        Dialog.OnResult = [this](QObject*, const QString&, int Result) { Results.push_back(Result); };
        // PreLoad shows the loading label and the animation flag, and Load replaces them with the
        // filled lists; the schema-less test sees both steps apart.
        Dialog.PreLoad();
        Dialog.Load();
    }

    // Only a key press is sent, with no release, straight to the pair tree; the event carries a
    // space as its text as well as the key code, and Space toggles the include state of the
    // current pair.
    void PressKey(int Key)
    {
        QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(Dialog.vtMap(), &press);
    }

    // The press lands at x = X, y = 5 in the check image's own coordinates, and the global point
    // comes from mapToGlobal so both positions agree even when the dialog is not shown; a press at
    // 27 excluded rows and one at 3 included them in the tests below.
    void ClickCheckImage(int X)
    {
        const QPointF at(X, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, Dialog.iCheckNoCheck()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Dialog.iCheckNoCheck(), &press);
    }

    // Matches the text in column 2 of the pair tree; ClearAndSelect replaces the selection and
    // Select adds to it for multi-row cases, and a false return means no row had that text, which
    // is why callers assert on it.
    bool ChoosePair(const char* Source, QItemSelectionModel::SelectionFlags How = QItemSelectionModel::ClearAndSelect)
    {
        return ChooseRow(*Dialog.vtMap(), QString::fromLatin1(Source), 2, How);
    }

    // Column 2 texts in the current view order, so filtering and sorting both show up in the
    // result.
    QStringList Sources() const { return RowTexts(*Dialog.vtMap(), 2); }

    TfDataObjectMap Dialog;
    std::vector<int> Results;
};

// After a normal load the one-sided lists show owner.name in the order they were given to
// MapSchemas, and both pair buttons stay disabled until something is chosen.
TEST(DataObjectMap, LoadShowsThePairsAndTheOneSidedTables)
{
    ObjectMapFixture fixture;
    EXPECT_TRUE(fixture.Dialog.Filled);
    EXPECT_FALSE(fixture.Dialog.ShowAni);
    EXPECT_FALSE(fixture.Dialog.vtMap()->isHidden());
    EXPECT_TRUE(fixture.Dialog.lLoad()->isHidden());
    EXPECT_EQ(fixture.Sources(), (QStringList{"Customers", "Products", "Regions"}));
    EXPECT_EQ(RowTexts(*fixture.Dialog.lbSrc()), (QStringList{"dbo.Orders", "dbo.Notes"}));
    EXPECT_EQ(RowTexts(*fixture.Dialog.lbTgt()), (QStringList{"sales.Orders", "arch.Archive"}));
    EXPECT_EQ(fixture.Dialog.lCheckTables()->text(), QStringLiteral("Checked Tables are added to project"));
    EXPECT_FALSE(fixture.Dialog.bRemoveMap()->isEnabled());
    EXPECT_FALSE(fixture.Dialog.bMap()->isEnabled());

    TDC_DataMapper* mapper = fixture.Dialog.Mapper();
    // A second Load in update mode 1 keeps the same mapper object and only rewrites the label
    // text.
    fixture.Project.SetUpdateMode(1);
    fixture.Dialog.Load();
    EXPECT_EQ(fixture.Dialog.Mapper(), mapper);
    EXPECT_EQ(fixture.Dialog.lCheckTables()->text(),
              QStringLiteral("Automatic mode active, all available tables will be added."));
}

// With the schema cleared, Load reports failure: the loading label stays visible with the error
// text, the tree stays hidden, no mapper is made and Filled stays false.
TEST(DataObjectMap, WithoutSchemasTheListsStayHidden)
{
    TDataTableDialogFixture fixture;
    fixture.Project.ClearDataSchema();
    TfDataObjectMap dialog;
    dialog.Project = &fixture.Project;
    dialog.PreLoad();
    EXPECT_TRUE(dialog.ShowAni);
    EXPECT_EQ(dialog.lLoad()->text(), QStringLiteral("Loading Schema details..."));
    dialog.Load();
    EXPECT_EQ(dialog.lLoad()->text(), QStringLiteral("Schema load failed - Please try again later"));
    EXPECT_FALSE(dialog.lLoad()->isHidden());
    EXPECT_TRUE(dialog.vtMap()->isHidden());
    EXPECT_EQ(dialog.Mapper(), nullptr);
    EXPECT_FALSE(dialog.Filled);
}

// AutoCheckTables feeds project selection flag 9, AutoCheckDM feeds the settings flag, and
// SelectedWhenIncluded is the Selected state expected once the pair is included again.
struct IncludeCase {
    const char* Label;
    bool AutoCheckTables;
    bool AutoCheckDM;
    bool SelectedWhenIncluded;
};

class DataObjectMapIncludeTest : public ::testing::TestWithParam<IncludeCase> {};

// The first Space excludes Customers and clears Selected whatever the settings are; the second
// includes it and reselects it only when one of the two auto-check settings is on. Products stays
// included, so the key acts only on the current row.
TEST_P(DataObjectMapIncludeTest, ExcludingDeselectsAndIncludingSelectsOnlyWhenAutoChecked)
{
    ObjectMapFixture fixture;
    fixture.Project.SetSelectionFlag(9, GetParam().AutoCheckTables);
    fixture.Settings.AutoCheckDM = GetParam().AutoCheckDM;
    TDCTable* customers = fixture.Pair(QStringLiteral("Customers"));
    customers->SetSelected(true);
    ASSERT_TRUE(fixture.ChoosePair("Customers"));
    fixture.PressKey(Qt::Key_Space);
    EXPECT_FALSE(customers->FInclude);
    EXPECT_FALSE(customers->Selected());
    fixture.PressKey(Qt::Key_Space);
    EXPECT_TRUE(customers->FInclude);
    EXPECT_EQ(customers->Selected(), GetParam().SelectedWhenIncluded);
    EXPECT_TRUE(fixture.Pair(QStringLiteral("Products"))->FInclude);
}

INSTANTIATE_TEST_SUITE_P(Settings, DataObjectMapIncludeTest,
                         ::testing::Values(IncludeCase{"NeitherOn", false, false, false},
                                           IncludeCase{"ProjectAutoCheck", true, false, true},
                                           IncludeCase{"SystemAutoCheck", false, true, true}),
                         [](const ::testing::TestParamInfo<IncludeCase>& Info) {
                             // The Label becomes the instance name, so each label has to be unique
                             // and usable as a test name.
                             return std::string(Info.param.Label);
                         });

TEST(DataObjectMap, TheCheckImageActsOnTheSelectedRowsOrOnEveryVisibleRow)
{
    ObjectMapFixture fixture;
    ASSERT_TRUE(fixture.ChoosePair("Customers"));
    ASSERT_TRUE(fixture.ChoosePair("Regions", QItemSelectionModel::Select));
    // With two rows selected, the click acts only on Customers and Regions, and Products keeps its
    // include state.
    fixture.ClickCheckImage(27);
    EXPECT_FALSE(fixture.Pair(QStringLiteral("Customers"))->FInclude);
    EXPECT_FALSE(fixture.Pair(QStringLiteral("Regions"))->FInclude);
    EXPECT_TRUE(fixture.Pair(QStringLiteral("Products"))->FInclude);

    // One selected row: the image acts on every visible row.
    ASSERT_TRUE(fixture.ChoosePair("Customers"));
    // With only one row selected, the whole unfiltered list is affected, so Products is now
    // excluded too and all three pairs are off.
    fixture.ClickCheckImage(27);
    EXPECT_FALSE(fixture.Pair(QStringLiteral("Products"))->FInclude);
    // The filter "Region" leaves only Regions visible, so the click at x 3 includes Regions alone,
    // while Customers, hidden by the filter, stays excluded.
    fixture.Dialog.eFilter()->setText(QStringLiteral("Region"));
    fixture.Dialog.ApplyFilter();
    fixture.ClickCheckImage(3);
    EXPECT_TRUE(fixture.Pair(QStringLiteral("Regions"))->FInclude);
    EXPECT_FALSE(fixture.Pair(QStringLiteral("Customers"))->FInclude);
}

TEST(DataObjectMap, AClickInTheIncludeColumnTogglesTheRow)
{
    ObjectMapFixture fixture;
    // visualRect needs real geometry, hence the resize and show; row 1 is Products in load order,
    // and column 0 is the include column.
    fixture.Dialog.resize(900, 600);
    fixture.Dialog.show();
    QTreeView* view = fixture.Dialog.vtMap();
    const QRect cell = view->visualRect(view->model()->index(1, 0));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // A press carries LeftButton in its button state and a release carries NoButton, the pair
        // a real click gives; both go to the viewport because that is where the view takes mouse
        // input.
        QMouseEvent event(type, cell.center(), view->viewport()->mapToGlobal(cell.center()), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    }
    EXPECT_FALSE(fixture.Pair(QStringLiteral("Products"))->FInclude);
    EXPECT_TRUE(fixture.Pair(QStringLiteral("Customers"))->FInclude);
}

TEST(DataObjectMap, AutoFindTargetChoosesTheTargetOfTheSameName)
{
    ObjectMapFixture fixture;
    // With Auto on, choosing dbo.Orders picks the target with the same table name under another
    // owner, sales.Orders, and enables bMap.
    ASSERT_TRUE(ChooseRow(*fixture.Dialog.lbSrc(), QStringLiteral("dbo.Orders")));
    const QModelIndex chosen = fixture.Dialog.lbTgt()->selectionModel()->currentIndex();
    EXPECT_EQ(chosen.data().toString(), QStringLiteral("sales.Orders"));
    EXPECT_TRUE(fixture.Dialog.bMap()->isEnabled());

    fixture.Dialog.lbTgt()->clearSelection();
    // With Auto off, moving between sources chooses no target, and bMap stays disabled while no
    // target is chosen.
    fixture.Dialog.cbAuto()->setChecked(false);
    ASSERT_TRUE(ChooseRow(*fixture.Dialog.lbSrc(), QStringLiteral("dbo.Notes")));
    ASSERT_TRUE(ChooseRow(*fixture.Dialog.lbSrc(), QStringLiteral("dbo.Orders")));
    EXPECT_TRUE(fixture.Dialog.lbTgt()->selectionModel()->selectedRows().isEmpty());
    EXPECT_FALSE(fixture.Dialog.bMap()->isEnabled());
}

TEST(DataObjectMap, ASourceWithoutOwnerFindsTheTargetEqualToItAsAWhole)
{
    TDataTableDialogFixture fixture;
    // The unmapped tables are built by hand and PreLoad is skipped; the source has no owner, so
    // its list text is just "Orders" and no "owner.Orders" target matches it.
    TDCTable* source = fixture.Project.UnMappedTables()->Add();
    source->MapState = cmsNoTarget;
    source->SrcTable = QStringLiteral("Orders");
    for (const char* owner : {"sales", "arch"}) {
        TDCTable* target = fixture.Project.UnMappedTables()->Add();
        target->MapState = cmsNoSource;
        target->TgtOwner = QString::fromLatin1(owner);
        target->TgtTable = QStringLiteral("Orders");
    }
    TfDataObjectMap dialog;
    dialog.Project = &fixture.Project;
    dialog.Load();
    ASSERT_TRUE(ChooseRow(*dialog.lbSrc(), QStringLiteral("Orders")));
    EXPECT_TRUE(dialog.lbTgt()->selectionModel()->selectedRows().isEmpty());

    // With an owner, the last target of that name wins.
    source->SrcOwner = QStringLiteral("dbo");
    // ShowUnmapped refills the lists after the owner change; of the two targets named Orders,
    // arch.Orders, which was added last, is the one chosen.
    dialog.ShowUnmapped();
    ASSERT_TRUE(ChooseRow(*dialog.lbSrc(), QStringLiteral("dbo.Orders")));
    EXPECT_EQ(dialog.lbTgt()->selectionModel()->currentIndex().data().toString(), QStringLiteral("arch.Orders"));
}

TEST(DataObjectMap, PairingMovesBothEntriesIntoOneRow)
{
    ObjectMapFixture fixture;
    ASSERT_TRUE(ChooseRow(*fixture.Dialog.lbSrc(), QStringLiteral("dbo.Orders")));
    // bMap pairs dbo.Orders with the auto-chosen sales.Orders, so both entries leave their lists
    // and Orders joins the tree as row 3, with column 4 showing the target owner "sales". The
    // unmapped entries drop from four to two.
    fixture.Dialog.bMap()->click();
    EXPECT_EQ(RowTexts(*fixture.Dialog.lbSrc()), QStringList{"dbo.Notes"});
    EXPECT_EQ(RowTexts(*fixture.Dialog.lbTgt()), QStringList{"arch.Archive"});
    EXPECT_EQ(fixture.Sources(), (QStringList{"Customers", "Products", "Regions", "Orders"}));
    EXPECT_EQ(fixture.Dialog.vtMap()->model()->index(3, 4).data().toString(), QStringLiteral("sales"));
    EXPECT_EQ(fixture.Project.UnMappedTables()->Count(), 2);

    // A double click on either list pairs the chosen entries as well.
    ASSERT_TRUE(ChooseRow(*fixture.Dialog.lbSrc(), QStringLiteral("dbo.Notes")));
    ASSERT_TRUE(ChooseRow(*fixture.Dialog.lbTgt(), QStringLiteral("arch.Archive")));
    // The double click pairs dbo.Notes with arch.Archive, making 5 pairs and leaving the source
    // list empty.
    emit fixture.Dialog.lbTgt()->doubleClicked(fixture.Dialog.lbTgt()->model()->index(0, 0));
    EXPECT_EQ(fixture.Dialog.vtMap()->model()->rowCount(), 5);
    EXPECT_EQ(fixture.Dialog.lbSrc()->model()->rowCount(), 0);
}

TEST(DataObjectMap, RemoveMapAndClearAllRefillTheOneSidedLists)
{
    ObjectMapFixture fixture;
    ASSERT_TRUE(fixture.ChoosePair("Customers"));
    EXPECT_TRUE(fixture.Dialog.bRemoveMap()->isEnabled());
    ASSERT_TRUE(fixture.ChoosePair("Regions", QItemSelectionModel::Select));
    // Each unpaired table goes back into both lists, added after the entries that were already
    // there, as dbo.Customers and dbo.Regions.
    fixture.Dialog.bRemoveMap()->click();
    EXPECT_EQ(fixture.Sources(), QStringList{"Products"});
    EXPECT_EQ(RowTexts(*fixture.Dialog.lbSrc()),
              (QStringList{"dbo.Orders", "dbo.Notes", "dbo.Customers", "dbo.Regions"}));
    EXPECT_EQ(RowTexts(*fixture.Dialog.lbTgt()),
              (QStringList{"sales.Orders", "arch.Archive", "dbo.Customers", "dbo.Regions"}));

    // A double click on a pair unpairs the selected pairs too.
    ASSERT_TRUE(fixture.ChoosePair("Products"));
    // The double click unpairs Products, the only selected pair, which leaves the tree empty. Auto
    // map then rebuilds only the three dbo pairs with matching names; Orders is left out because
    // its owners differ.
    emit fixture.Dialog.vtMap()->doubleClicked(fixture.Dialog.vtMap()->model()->index(0, 2));
    EXPECT_EQ(fixture.Dialog.vtMap()->model()->rowCount(), 0);
    fixture.Dialog.bAutoMap()->click();
    ASSERT_EQ(fixture.Dialog.vtMap()->model()->rowCount(), 3);

    // Clear All sends every pair back, so each list again holds all five of its tables.
    fixture.Dialog.bClearAll()->click();
    EXPECT_EQ(fixture.Dialog.vtMap()->model()->rowCount(), 0);
    EXPECT_EQ(fixture.Dialog.lbSrc()->model()->rowCount(), 5);
    EXPECT_EQ(fixture.Dialog.lbTgt()->model()->rowCount(), 5);

    fixture.Dialog.bAutoMap()->click();
    QStringList autoMapped = fixture.Sources();
    // Sorting makes the check independent of the order auto map adds the pairs in.
    autoMapped.sort();
    EXPECT_EQ(autoMapped, (QStringList{"Customers", "Products", "Regions"}));
    fixture.Dialog.bClearAuto()->click();
    EXPECT_EQ(fixture.Dialog.vtMap()->model()->rowCount(), 0);
    // Clear Auto removes the auto-made pairs; Guess then makes 4 pairs, including dbo.Orders with
    // sales.Orders, and leaves only dbo.Notes unpaired on the source side.
    fixture.Dialog.bGuess()->click();
    EXPECT_EQ(fixture.Dialog.vtMap()->model()->rowCount(), 4);
    EXPECT_EQ(RowTexts(*fixture.Dialog.lbSrc()), QStringList{"dbo.Notes"});
}

TEST(DataObjectMap, TheFilterFindsRowsBySourceOwnerAndByADifferentTargetOwner)
{
    ObjectMapFixture fixture;
    ASSERT_TRUE(ChooseRow(*fixture.Dialog.lbSrc(), QStringLiteral("dbo.Orders")));
    fixture.Dialog.MapClick();
    TNewEdit* filter = fixture.Dialog.eFilter();
    // The filter is applied through returnPressed, ignores case by default and finds the Orders
    // pair by its target owner; "dbo" then matches all four pairs by their source owner.
    filter->setText(QStringLiteral("SALES"));
    emit filter->returnPressed();
    EXPECT_EQ(fixture.Sources(), QStringList{"Orders"});
    filter->setText(QStringLiteral("dbo"));
    fixture.Dialog.ApplyFilter();
    EXPECT_EQ(fixture.Sources().size(), 4);

    // Once the case-sensitive action is checked, "SALES" matches nothing and only the exact
    // "sales" finds Orders.
    fixture.Dialog.CaseSensitiveAction()->setChecked(true);
    filter->setText(QStringLiteral("SALES"));
    fixture.Dialog.ApplyFilter();
    EXPECT_TRUE(fixture.Sources().isEmpty());
    filter->setText(QStringLiteral("sales"));
    fixture.Dialog.ApplyFilter();
    EXPECT_EQ(fixture.Sources(), QStringList{"Orders"});

    // The right button clears an applied filter.
    emit filter->RightButtonClick();
    EXPECT_TRUE(filter->text().isEmpty());
    EXPECT_EQ(fixture.Sources().size(), 4);
}

TEST(DataObjectMap, TheNewObjectsComboShowsOnlyForAMixOfNewAndExistingPairs)
{
    ObjectMapFixture fixture;
    // The combo stays hidden while every pair is new, which is the case straight after load.
    TNewZarvoCombo* combo = fixture.Dialog.cbOptions();
    EXPECT_TRUE(combo->isHidden());

    fixture.Pair(QStringLiteral("Customers"))->FNewMap = false;
    // Marking Customers as existing gives a mix, so ConfigSelectOptions shows the combo with the
    // count of new pairs in its first item, here 2 with the plural form.
    fixture.Dialog.ConfigSelectOptions();
    ASSERT_FALSE(combo->isHidden());
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Found 2 New Objects"));
    // Item 1 selects and includes the new pairs only and leaves the existing Customers unselected;
    // item 2 deselects and excludes them again while Customers stays included.
    emit combo->activated(1);
    for (const char* name : {"Products", "Regions"}) {
        EXPECT_TRUE(fixture.Pair(QString::fromLatin1(name))->Selected()) << name;
        EXPECT_TRUE(fixture.Pair(QString::fromLatin1(name))->FInclude) << name;
    }
    EXPECT_FALSE(fixture.Pair(QStringLiteral("Customers"))->Selected());
    emit combo->activated(2);
    for (const char* name : {"Products", "Regions"}) {
        EXPECT_FALSE(fixture.Pair(QString::fromLatin1(name))->Selected()) << name;
        EXPECT_FALSE(fixture.Pair(QString::fromLatin1(name))->FInclude) << name;
    }
    EXPECT_TRUE(fixture.Pair(QStringLiteral("Customers"))->FInclude);

    fixture.Pair(QStringLiteral("Products"))->FNewMap = false;
    fixture.Dialog.ConfigSelectOptions();
    // With a single new pair the text uses the singular form.
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Found 1 New Object"));
}

// Flags lists the project selection flags set true before Done; Selected lists the pairs expected
// to be selected, in the order Customers, Products, Regions.
struct DoneCase {
    const char* Label;
    std::vector<int> Flags;
    std::vector<const char*> Selected;
};

class DataObjectMapDoneTest : public ::testing::TestWithParam<DoneCase> {};

TEST_P(DataObjectMapDoneTest, SelectsTheIncludedTablesTheFlagsAskFor)
{
    ObjectMapFixture fixture;
    for (int n : GetParam().Flags) {
        fixture.Project.SetSelectionFlag(n, true);
    }
    // Customers becomes an existing pair, Products stays new and Regions is excluded; Regions is
    // never selected in any of the cases.
    fixture.Pair(QStringLiteral("Customers"))->FNewMap = false;
    fixture.Pair(QStringLiteral("Regions"))->FInclude = false;
    fixture.Dialog.bDone()->click();
    // A single Done click reports exactly one result, with the value 1.
    EXPECT_EQ(fixture.Results, std::vector<int>{1});
    QStringList selected;
    for (const char* name : {"Customers", "Products", "Regions"}) {
        if (fixture.Pair(QString::fromLatin1(name))->Selected()) {
            selected << QString::fromLatin1(name);
        }
    }
    QStringList expected;
    for (const char* name : GetParam().Selected) {
        expected << QString::fromLatin1(name);
    }
    EXPECT_EQ(selected, expected);
}

// Of these three cases, only the one without flag 9 selects nothing; adding flag 7 selects the
// existing Customers as well, while flag 13 keeps it to the new Products.
INSTANTIATE_TEST_SUITE_P(
    Flags, DataObjectMapDoneTest,
    ::testing::Values(DoneCase{"AllIncludedWithNewTables", {9, 7}, {"Customers", "Products"}},
                      DoneCase{"OnlyNewWithNewlyDiscovered", {9, 13}, {"Products"}},
                      DoneCase{"NothingWithoutAutoCheck", {7, 13}, {}}),
    [](const ::testing::TestParamInfo<DoneCase>& Info) { return std::string(Info.param.Label); });

TEST(DataObjectMap, DoneWithoutAResultEventRaises)
{
    ObjectMapFixture fixture;
    // With no result handler set, closing throws ESqlqrxError with this message; FAIL is reached
    // only if nothing is thrown.
    fixture.Dialog.OnResult = nullptr;
    try {
        fixture.Dialog.bCloseClick();
        FAIL() << "no error raised";
    } catch (const ESqlqrxError& Error) {
        EXPECT_EQ(Error.Message(), QStringLiteral("Internal error - not dlg event"));
    }
}

TEST(DataObjectMap, HeaderClicksSortAndAltReturnsToTheStoredOrder)
{
    ObjectMapFixture fixture;
    ASSERT_TRUE(ChooseRow(*fixture.Dialog.lbSrc(), QStringLiteral("dbo.Orders")));
    // Pairing Orders first makes the stored order Customers, Products, Regions, Orders.
    fixture.Dialog.MapClick();
    // A first click on column 3 sorts ascending, alphabetical here; a second click on the same
    // column reverses the order and clears SortAscending.
    fixture.Dialog.HeaderClick(3, Qt::NoModifier);
    EXPECT_EQ(fixture.Sources(), (QStringList{"Customers", "Orders", "Products", "Regions"}));
    fixture.Dialog.HeaderClick(3, Qt::NoModifier);
    EXPECT_EQ(fixture.Sources(), (QStringList{"Regions", "Products", "Orders", "Customers"}));
    EXPECT_FALSE(fixture.Dialog.SortAscending());
    // Sorting by column 4, which holds the target owner, puts the dbo pairs before the sales pair.
    fixture.Dialog.HeaderClick(4, Qt::NoModifier);
    EXPECT_EQ(fixture.Sources().first(), QStringLiteral("Customers"));
    EXPECT_EQ(fixture.Sources().last(), QStringLiteral("Orders"));
    // An Alt click clears the sort column to -1 and brings back the stored order.
    fixture.Dialog.HeaderClick(2, Qt::AltModifier);
    EXPECT_EQ(fixture.Dialog.SortColumn(), -1);
    EXPECT_EQ(fixture.Sources(), (QStringList{"Customers", "Products", "Regions", "Orders"}));
}

TEST(DataObjectMap, AutoFindTargetShortensWhereTheButtonsLeaveNoRoom)
{
    ObjectMapFixture fixture;
    // The dialog has to be shown so that resizes reach its layout; the caption shortens at a width
    // of 420 and returns in full at 1200.
    fixture.Dialog.resize(1200, 700);
    fixture.Dialog.show();
    EXPECT_EQ(fixture.Dialog.cbAuto()->text(), QStringLiteral("Auto Find Target"));
    fixture.Dialog.resize(420, 700);
    EXPECT_EQ(fixture.Dialog.cbAuto()->text(), QStringLiteral("Auto"));
    fixture.Dialog.resize(1200, 700);
    EXPECT_EQ(fixture.Dialog.cbAuto()->text(), QStringLiteral("Auto Find Target"));
}

TEST(DataObjectMap, PlacesItselfInItsParent)
{
    QWidget host;
    host.resize(1200, 900);
    ObjectMapFixture fixture;
    fixture.Dialog.setParent(&host);
    host.show();
    fixture.Dialog.show();
    // In a 1200 by 900 host the dialog is 900 wide and centred, (1200 - 900) / 2 = 150, with 10
    // pixels above and below, so its height is 900 - 20 = 880.
    EXPECT_EQ(fixture.Dialog.geometry(), QRect(150, 10, 900, 880));
    host.resize(800, 700);
    // After the host shrinks to 800 by 700, the top stays 10 and the height becomes 700 - 20 =
    // 680, while the dialog stays inside the host with at least 5 pixels on the left.
    EXPECT_EQ(fixture.Dialog.geometry().top(), 10);
    EXPECT_EQ(fixture.Dialog.height(), 680);
    EXPECT_GE(fixture.Dialog.x(), 5);
    EXPECT_LE(fixture.Dialog.geometry().right(), 800);
    // The pair list's columns fill its width.
    const QHeaderView* header = fixture.Dialog.vtMap()->header();
    EXPECT_EQ(header->length(), fixture.Dialog.vtMap()->viewport()->width());
    // Columns 1 and 4 end up the same width once the columns are stretched to fill the tree.
    EXPECT_EQ(header->sectionSize(1), header->sectionSize(4));
    fixture.Dialog.setParent(nullptr);
}

} // namespace

} // namespace data_object_map_test
