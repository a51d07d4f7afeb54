/*
 * Exercises the compare display that shows one compare result: its titles, a tab bar of SQL text
 * and per-part grids, tab captions with difference counts, a find bar, regex highlighting and
 * options kept in a layout. Helpers build tables, columns and indexes and hang result groups under
 * a TCompareResult the way the compare engine leaves them. The fixture gives the display its
 * options, a layout, and owner callbacks that report the direction switch and count layout saves.
 * Each test loads a result, picks a tab and reads grid models, tab texts or editors. One test runs
 * the compare engine over two MySQL schemas made through the class registry and checks the grids
 * against its output.
 */
#include "ui/schema/compare_display.h"

#include "compare/compare_engine.h"
#include "core/class_registry.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint_col.h"
#include "model/index.h"
#include "model/routines.h"
#include "model/views.h"
#include "project/compare_results.h"
#include "project/layouts.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/options/table_options.h"
#include "project/project.h"
#include "ui/schema/compare_display_grid.h"
#include "ui/schema/zarvo_cmp_panel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace compare_display_test {

namespace {

// Every column is typed int. The table's column list takes the unique pointer, so the returned raw
// pointer is only for pairing the column in results.
TColumn* AddColumn(TBaseTable& Table, const QString& Name, const QString& Default = {})
{
    auto column = std::make_unique<TColumn>();
    column->SetColName(Name);
    column->DataType = QStringLiteral("int");
    column->DefaultValue = Default;
    TColumn* added = column.get();
    Table.Columns()->Add(std::move(column));
    return added;
}

// Each index is a plain index over a single column named id, enough for a grid row to show its
// name.
TIndex* AddIndex(TBaseTable& Table, const QString& Name)
{
    auto index = std::make_unique<TIndex>();
    index->SetIndexName(Name);
    index->IndexType = itIndex;
    auto column = std::make_unique<TConstraintCol>();
    column->SetColName(QStringLiteral("id"));
    index->Columns()->Add(std::move(column));
    TIndex* added = index.get();
    Table.Indexes()->Add(std::move(index));
    return added;
}

std::unique_ptr<TBaseTable> MakeTable(const QString& Name)
{
    auto table = std::make_unique<TBaseTable>();
    table->SetName(Name);
    return table;
}

// A group of sub-results as the compare engine leaves them under a table
// result: the list's name, and one result per row.
TCompareResultGroup* AddGroup(TCompareResult& Parent, const QString& Type, bool ColNamesList = false)
{
    // ColNamesList marks the by-name Columns group that sits beside the positional one. Whether
    // rows and totals come from it depends on the column sort option, as the two column tests
    // further down show.
    auto group = std::make_unique<TCompareResultGroup>();
    group->ObjectType = Type;
    group->ColNamesList = ColNamesList;
    TCompareResultGroup* added = group.get();
    Parent.Properties()->Add(std::move(group));
    return added;
}

// Either side may be null for an object found on one side only. The status is set as given, not
// derived from the pair, so each test picks the status it wants shown.
TCompareResult* AddPair(TCompareResultGroup& Group, TBasicObject* Source, TBasicObject* Target, TObjectStatus Status)
{
    auto result = std::make_unique<TCompareResult>();
    result->SetSource(Source);
    result->SetTarget(Target);
    result->Status = Status;
    TCompareResult* added = result.get();
    Group.Results()->Add(std::move(result));
    return added;
}

// A display inside a window of its usual size, with a layout that keeps
// its options.
class CompareDisplayTest : public ::testing::Test {
protected:
    // Initialise gets only the options. SetOwner passes the layout plus a callback reading
    // Switched for the direction and one counting saves, so a test can flip Switched before a load
    // and read Saves after a tab move. The display is shown because several checks read isVisible,
    // which stays false for widgets that were never shown.
    void SetUp() override
    {
        Options.SetOptionsType(otSSComp);
        Display = std::make_unique<TfCompareDisplay>();
        Display->resize(1000, 500);
        Display->Initialise(nullptr, nullptr, &Options, nullptr, nullptr);
        Display->SetOwner({&Layout, [this] { return Switched; }, [this] { ++Saves; }});
        Display->show();
    }

    // Tabs are addressed by id. GetTabItem gives an id's current index, which changes when tabs
    // move, and CurrentTabId reads the id back from the tab's data.
    void SelectTab(int Id) { Display->TabBar()->setCurrentIndex(Display->GetTabItem(Id)); }
    int CurrentTabId() const { return Display->TabBar()->tabData(Display->TabBar()->currentIndex()).toInt(); }
    // Reads the grid's model as a TCompareGridModel to reach its row statuses.
    const TCompareGridModel* Model(QTableView* Grid) const
    {
        return static_cast<const TCompareGridModel*>(Grid->model());
    }
    QString Cell(QTableView* Grid, int Row, int Column) const
    {
        return Grid->model()->index(Row, Column).data().toString();
    }

    TOptions Options;
    TCompareLayout Layout;
    bool Switched = false;
    int Saves = 0;
    std::unique_ptr<TfCompareDisplay> Display;
};

// A table present only in the source has the deleted status. The target title reads "Object not in
// database", the grid page (page 1) shows, and each column row has status 2, the code a deleted
// pair gets in TabCaptionsCarryTheirDifferenceCounts, with an empty target cell.
TEST_F(CompareDisplayTest, TableOnlyInTheSourceListsItsPartsOnTheLeft)
{
    auto table = MakeTable(QStringLiteral("Orders"));
    AddColumn(*table, QStringLiteral("id"));
    AddColumn(*table, QStringLiteral("total"));
    TCompareResult result;
    result.SetSource(table.get());
    result.Status = osDeleted;

    // SQL text is given for the source side only, since the target has no object.
    Display->Load(QStringLiteral("CREATE TABLE Orders (id int, total int)"), QString(), &result);
    SelectTab(TfCompareDisplay::tabColumns);

    EXPECT_EQ(Display->CompareState(), lcsSource);
    EXPECT_EQ(Display->lSourceTitle()->text(), QStringLiteral("Source: Orders"));
    EXPECT_EQ(Display->lTargetTitle()->text(), QStringLiteral("Target: Object not in database"));
    EXPECT_EQ(Display->CurrentPage(), 1);
    ASSERT_EQ(Display->gridColumnsSrc()->model()->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(Model(Display->gridColumnsSrc())->Rows()->RowStatus(row), 2);
        EXPECT_TRUE(Cell(Display->gridColumnsTgt(), row, 0).isEmpty());
    }
    EXPECT_EQ(Cell(Display->gridColumnsSrc(), 1, 0), QStringLiteral("total"));
}

// Make builds a fresh object for each run, so a case never shares an object with another.
struct NonTableCase {
    const char* Name;
    std::function<std::unique_ptr<TBasicObject>()> Make;
};

class CompareDisplayNonTableTest : public CompareDisplayTest, public ::testing::WithParamInterface<NonTableCase> {};

// A table is loaded first and the Indexes tab chosen; then a view or a procedure is loaded. Only
// the SQL tab stays visible and selected, page 0 shows, and the two differing texts give at least
// one difference. Reloading the table brings back the Indexes tab, so the forced switch does not
// overwrite the user's choice.
TEST_P(CompareDisplayNonTableTest, ShowsOnlyTheSqlTabWhateverWasSelected)
{
    auto table = MakeTable(QStringLiteral("Orders"));
    TCompareResult tableResult;
    tableResult.SetSource(table.get());
    Display->Load(QString(), QString(), &tableResult);
    SelectTab(TfCompareDisplay::tabIndexes);

    std::unique_ptr<TBasicObject> object = GetParam().Make();
    TCompareResult result;
    result.SetSource(object.get());
    Display->Load(QStringLiteral("CREATE VIEW v AS SELECT 1"), QStringLiteral("CREATE VIEW v AS SELECT 2"), &result);

    EXPECT_EQ(CurrentTabId(), TfCompareDisplay::tabSQL);
    EXPECT_EQ(Display->CurrentPage(), 0);
    for (int id = 1; id < TfCompareDisplay::tabCount; ++id)
        EXPECT_FALSE(Display->TabBar()->isTabVisible(Display->GetTabItem(id))) << id;
    EXPECT_GT(Display->defCompare()->DiffCount(), 0);

    // The user's choice of tab comes back with the next table.
    Display->Load(QString(), QString(), &tableResult);
    EXPECT_EQ(CurrentTabId(), TfCompareDisplay::tabIndexes);
}

// The last argument names each instance after its Name in test output.
INSTANTIATE_TEST_SUITE_P(Objects, CompareDisplayNonTableTest, ::testing::Values(
    NonTableCase{"View", [] { return std::unique_ptr<TBasicObject>(std::make_unique<TBaseView>()); }},
    NonTableCase{"Procedure", [] { return std::unique_ptr<TBasicObject>(std::make_unique<TStoredProcedure>()); }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// In MySQL tab mode the foreign keys, properties and permissions tabs are hidden, and every other
// tab id stays visible.
TEST_F(CompareDisplayTest, MySqlSourceHidesKeysPropertiesAndPermissions)
{
    auto table = MakeTable(QStringLiteral("t"));
    TCompareResult result;
    result.SetSource(table.get());
    Display->SetTabsMode(tmoMySQL);
    Display->Load(QString(), QString(), &result);
    for (int id = 0; id < TfCompareDisplay::tabCount; ++id) {
        const bool hidden = id == TfCompareDisplay::tabForeignKeys || id == TfCompareDisplay::tabProperties ||
                            id == TfCompareDisplay::tabPermissions;
        EXPECT_EQ(Display->TabBar()->isTabVisible(Display->GetTabItem(id)), !hidden) << id;
    }
}

// The columns group has one unchanged pair, so its caption shows no count. The indexes group has
// deleted, added, modified and unchanged pairs, giving "Indexes (3)". Grid rows follow group
// order, so the statuses 2, 1, 3 and 0 belong to deleted, added, modified and unchanged, and the
// added index fills only the target cell.
TEST_F(CompareDisplayTest, TabCaptionsCarryTheirDifferenceCounts)
{
    auto source = MakeTable(QStringLiteral("t"));
    auto target = MakeTable(QStringLiteral("t"));
    TCompareResult result;
    result.SetSource(source.get());
    result.SetTarget(target.get());
    result.Status = osModified;
    TCompareResultGroup* columns = AddGroup(result, QStringLiteral("Columns"));
    AddPair(*columns, AddColumn(*source, QStringLiteral("id")), AddColumn(*target, QStringLiteral("id")), osSame);
    AddGroup(result, QStringLiteral("Columns"), true);
    TCompareResultGroup* indexes = AddGroup(result, QStringLiteral("Indexes"));
    AddPair(*indexes, AddIndex(*source, QStringLiteral("ix1")), nullptr, osDeleted);
    AddPair(*indexes, nullptr, AddIndex(*target, QStringLiteral("ix2")), osAdded);
    AddPair(*indexes, AddIndex(*source, QStringLiteral("ix3")), AddIndex(*target, QStringLiteral("ix3")), osModified);
    AddPair(*indexes, AddIndex(*source, QStringLiteral("ix4")), AddIndex(*target, QStringLiteral("ix4")), osSame);

    Display->Load(QString(), QString(), &result);

    QTabBar* tabs = Display->TabBar();
    EXPECT_EQ(tabs->tabText(Display->GetTabItem(TfCompareDisplay::tabIndexes)), QStringLiteral("Indexes (3)"));
    EXPECT_EQ(tabs->tabText(Display->GetTabItem(TfCompareDisplay::tabColumns)), QStringLiteral("Columns"));
    SelectTab(TfCompareDisplay::tabIndexes);
    const TCompareGridRows* rows = Model(Display->gridColumnsSrc())->Rows();
    ASSERT_EQ(rows->RowCount(), 4);
    EXPECT_EQ((std::vector<int>{rows->RowStatus(0), rows->RowStatus(1), rows->RowStatus(2), rows->RowStatus(3)}),
              (std::vector<int>{2, 1, 3, 0}));
    EXPECT_EQ(Cell(Display->gridColumnsTgt(), 1, 0), QStringLiteral("ix2"));
    EXPECT_TRUE(Cell(Display->gridColumnsSrc(), 1, 0).isEmpty());
}

// Moving a tab saves the layout once. The next table loads with the moved order and the selected
// Constraints tab, and the grids switch to constraint mode.
TEST_F(CompareDisplayTest, MovedTabsKeepTheirOrderAndTheSelectedTabForTheNextTable)
{
    auto first = MakeTable(QStringLiteral("a"));
    auto second = MakeTable(QStringLiteral("b"));
    TCompareResult firstResult;
    firstResult.SetSource(first.get());
    TCompareResult secondResult;
    secondResult.SetSource(second.get());
    Display->Load(QString(), QString(), &firstResult);
    SelectTab(TfCompareDisplay::tabConstraints);
    // moveTab emits tabMoved; by the next line the display has run the save callback once.
    Display->TabBar()->moveTab(Display->GetTabItem(TfCompareDisplay::tabConstraints), 0);
    EXPECT_EQ(Saves, 1);

    Display->Load(QString(), QString(), &secondResult);
    EXPECT_EQ(Display->GetTabItem(TfCompareDisplay::tabConstraints), 0);
    EXPECT_EQ(Display->GetTabItem(TfCompareDisplay::tabSQL), 1);
    EXPECT_EQ(CurrentTabId(), TfCompareDisplay::tabConstraints);
    EXPECT_EQ(Display->CurrentDisplayMode(), gdmConstraint);

    // The order lives in the layout, so a new display shows it too.
    TfCompareDisplay next;
    next.Initialise(nullptr, nullptr, &Options, nullptr, nullptr);
    // No callbacks are given here, since only the layout carries the tab order.
    next.SetOwner({&Layout, {}, {}});
    next.Load(QString(), QString(), &secondResult);
    EXPECT_EQ(next.GetTabItem(TfCompareDisplay::tabConstraints), 0);
}

// With Switched set, the owner reports a reversed direction, so the left title carries the Target
// prefix and the right the Source prefix while the objects keep their sides.
TEST_F(CompareDisplayTest, DirectionSwitchSwapsTheTitlePrefixes)
{
    auto table = MakeTable(QStringLiteral("Orders"));
    TCompareResult result;
    result.SetSource(table.get());
    Switched = true;
    Display->Load(QString(), QString(), &result);
    EXPECT_EQ(Display->lSourceTitle()->text(), QStringLiteral("Target: Orders"));
    EXPECT_EQ(Display->lTargetTitle()->text(), QStringLiteral("Source: Object not in database"));
}

// Marked says whether the target's default cell should be flagged as differing and given a
// foreground colour.
struct DefaultCase {
    const char* Name;
    bool IgnoreNameCase;
    QString SourceDefault;
    QString TargetDefault;
    bool Marked;
};

class CompareDisplayDefaultTest : public CompareDisplayTest, public ::testing::WithParamInterface<DefaultCase> {};

// Initialise is called again so the display reads the changed case option. Column 3 of the target
// grid holds the default. It is flagged and coloured only when the texts still differ under the
// case rule, and the name cell in column 0 is not flagged.
TEST_P(CompareDisplayDefaultTest, MarksADifferingDefaultAsTheCaseOptionSays)
{
    Options.GetCompareOptions()->IgnoreObjectNameCase = GetParam().IgnoreNameCase;
    Display->Initialise(nullptr, nullptr, &Options, nullptr, nullptr);
    auto source = MakeTable(QStringLiteral("t"));
    auto target = MakeTable(QStringLiteral("t"));
    TCompareResult result;
    result.SetSource(source.get());
    result.SetTarget(target.get());
    TCompareResultGroup* columns = AddGroup(result, QStringLiteral("Columns"));
    AddPair(*columns, AddColumn(*source, QStringLiteral("state"), GetParam().SourceDefault),
            AddColumn(*target, QStringLiteral("state"), GetParam().TargetDefault), osModified);
    Display->Load(QString(), QString(), &result);
    SelectTab(TfCompareDisplay::tabColumns);

    const QModelIndex cell = Display->gridColumnsTgt()->model()->index(0, 3);
    EXPECT_EQ(cell.data(TCompareGridModel::CellDiffersRole).toBool(), GetParam().Marked);
    EXPECT_EQ(cell.data(Qt::ForegroundRole).isValid(), GetParam().Marked);
    EXPECT_FALSE(Display->gridColumnsTgt()->model()->index(0, 0).data(TCompareGridModel::CellDiffersRole).toBool());
}

// 'open' against 'OPEN' differs only in case, so it is marked only when case is heeded; 'open'
// against 'shut' is marked either way.
INSTANTIATE_TEST_SUITE_P(Defaults, CompareDisplayDefaultTest, ::testing::Values(
    DefaultCase{"CaseOnlyIgnored", true, "'open'", "'OPEN'", false},
    DefaultCase{"CaseOnlyHeeded", false, "'open'", "'OPEN'", true},
    DefaultCase{"ValueDiffers", true, "'open'", "'shut'", true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// With columns sorted by name, the rows come from the by-name group: a, then the target-only
// column "added" with an empty source cell and status 1, then b, three rows in all. The positional
// group, which pairs b with a, is not shown.
TEST_F(CompareDisplayTest, NameOrderLeavesAnEmptySourceCellForATargetOnlyColumn)
{
    Options.GetTableOptions()->SortColumnsBy = scColumnName;
    Display->Initialise(nullptr, nullptr, &Options, nullptr, nullptr);
    auto source = MakeTable(QStringLiteral("t"));
    auto target = MakeTable(QStringLiteral("t"));
    TCompareResult result;
    result.SetSource(source.get());
    result.SetTarget(target.get());
    TColumn* sourceB = AddColumn(*source, QStringLiteral("b"));
    TColumn* sourceA = AddColumn(*source, QStringLiteral("a"));
    TColumn* targetA = AddColumn(*target, QStringLiteral("a"));
    TColumn* targetAdded = AddColumn(*target, QStringLiteral("added"));
    TColumn* targetB = AddColumn(*target, QStringLiteral("b"));
    TCompareResultGroup* positional = AddGroup(result, QStringLiteral("Columns"));
    AddPair(*positional, sourceB, targetA, osModified);
    TCompareResultGroup* byName = AddGroup(result, QStringLiteral("Columns"), true);
    AddPair(*byName, sourceA, targetA, osSame);
    AddPair(*byName, nullptr, targetAdded, osAdded);
    AddPair(*byName, sourceB, targetB, osSame);

    Display->Load(QString(), QString(), &result);
    SelectTab(TfCompareDisplay::tabColumns);

    ASSERT_EQ(Display->gridColumnsSrc()->model()->rowCount(), 3);
    EXPECT_TRUE(Cell(Display->gridColumnsSrc(), 1, 0).isEmpty());
    EXPECT_EQ(Cell(Display->gridColumnsTgt(), 1, 0), QStringLiteral("added"));
    EXPECT_EQ(Model(Display->gridColumnsSrc())->Rows()->RowStatus(1), 1);
    EXPECT_EQ(Cell(Display->gridColumnsSrc(), 2, 0), QStringLiteral("b"));
    // The name-ordered group counts the columns for the tab caption.
    EXPECT_EQ(Display->Totals()[0], 1);
}

// Without name sorting, the positional group's modified and added pairs give "Columns (2)" even
// though the by-name group beside it is empty.
TEST_F(CompareDisplayTest, ColumnTotalComesFromThePositionalGroupWhenTheOrderIsTheSame)
{
    auto source = MakeTable(QStringLiteral("t"));
    auto target = MakeTable(QStringLiteral("t"));
    TCompareResult result;
    result.SetSource(source.get());
    result.SetTarget(target.get());
    TCompareResultGroup* positional = AddGroup(result, QStringLiteral("Columns"));
    AddPair(*positional, AddColumn(*source, QStringLiteral("a")), AddColumn(*target, QStringLiteral("a")), osModified);
    AddPair(*positional, nullptr, AddColumn(*target, QStringLiteral("b")), osAdded);
    AddGroup(result, QStringLiteral("Columns"), true);
    Display->Load(QString(), QString(), &result);
    EXPECT_EQ(Display->TabBar()->tabText(Display->GetTabItem(TfCompareDisplay::tabColumns)),
              QStringLiteral("Columns (2)"));
}

// Finding "FROM" leaves the find field's base colour as it was and the search timer stopped.
// Finding "nowhere" colours the field 0xFFC1C1 and starts a 5000 ms timer.
TEST_F(CompareDisplayTest, FindBarTurnsPinkWhenNeitherEditorFindsTheText)
{
    TCompareResult result;
    auto view = std::make_unique<TBaseView>();
    result.SetSource(view.get());
    Display->Load(QStringLiteral("SELECT a FROM t"), QStringLiteral("SELECT b FROM t"), &result);
    Display->ShowFindBar();
    const QColor normal = Display->eFind()->palette().color(QPalette::Base);

    Display->eFind()->setText(QStringLiteral("FROM"));
    Display->bDownClick();
    EXPECT_EQ(Display->eFind()->palette().color(QPalette::Base), normal);
    EXPECT_FALSE(Display->SrchTimer()->isActive());

    Display->eFind()->setText(QStringLiteral("nowhere"));
    Display->bDownClick();
    EXPECT_EQ(Display->eFind()->palette().color(QPalette::Base), QColor(0xFF, 0xC1, 0xC1));
    EXPECT_TRUE(Display->SrchTimer()->isActive());
    EXPECT_EQ(Display->SrchTimer()->interval(), 5000);
}

// As plain text, "b|a FROM" is found nowhere, so the timer starts. The Use RegEx box has no
// accessor and is found by its caption. Once it is checked, each editor selects its own first
// match: "a FROM" on the left and "b" on the right.
TEST_F(CompareDisplayTest, UseRegExMakesTheFindBarReadARegularExpression)
{
    TCompareResult result;
    auto view = std::make_unique<TBaseView>();
    result.SetSource(view.get());
    Display->Load(QStringLiteral("SELECT a FROM t"), QStringLiteral("SELECT b FROM t"), &result);
    Display->ShowFindBar();
    QCheckBox* useRegEx = nullptr;
    for (QCheckBox* box : Display->findChildren<QCheckBox*>()) {
        if (box->text() == QStringLiteral("Use RegEx"))
            useRegEx = box;
    }
    ASSERT_NE(useRegEx, nullptr);
    Display->eFind()->setText(QStringLiteral("b|a FROM"));
    Display->bDownClick();
    EXPECT_TRUE(Display->SrchTimer()->isActive());
    // Stopped by hand, so the later check sees only the regex search's effect on the timer.
    Display->SrchTimer()->stop();
    useRegEx->setChecked(true);
    EXPECT_TRUE(Display->defCompare()->UseRegEx());
    Display->bDownClick();
    EXPECT_FALSE(Display->SrchTimer()->isActive());
    EXPECT_EQ(Display->defCompare()->SynEditLeft()->selectedText(), QStringLiteral("a FROM"));
    EXPECT_EQ(Display->defCompare()->SynEditRight()->selectedText(), QStringLiteral("b"));
}

TEST_F(CompareDisplayTest, FindNextMovesOnFromTheMatchFound)
{
    TCompareResult result;
    auto view = std::make_unique<TBaseView>();
    result.SetSource(view.get());
    Display->Load(QStringLiteral("a x\nb x\nc"), QStringLiteral("a\nb x\nc"), &result);
    Display->eFind()->setText(QStringLiteral("x"));
    Display->bDownClick();
    Display->bDownClick();
    int line = 0;
    int index = 0;
    Display->defCompare()->SynEditLeft()->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);
}

// Matches lists start and length pairs counted in characters of Line.
struct RegExCase {
    const char* Name;
    QString Line;
    QString Pattern;
    TSQLEditor::TRegExMatches Matches;
};

class HighlightRegExTest : public ::testing::TestWithParam<RegExCase> {};

// Positions count characters, not UTF-8 bytes. In the NonAscii line, "size" starts at character
// 17, while its UTF-8 byte offset is 20 because ö, ß and ä take two bytes each. Empty matches such
// as x* on abc are left out, and an invalid pattern gives no matches.
TEST_P(HighlightRegExTest, AnswersCharacterPositions)
{
    EXPECT_EQ(TfCompareDisplay::HighlightRegEx(GetParam().Line, GetParam().Pattern), GetParam().Matches);
}

INSTANTIATE_TEST_SUITE_P(Lines, HighlightRegExTest, ::testing::Values(
    RegExCase{"Ascii", "SELECT id FROM t", "id|t$", {{7, 2}, {15, 1}}},
    RegExCase{"NonAscii", QString::fromUtf8("-- Größe ändern: size"), "size", {{17, 4}}},
    RegExCase{"NonAsciiMatch", QString::fromUtf8("SET ß = 'Ärger'"), QString::fromUtf8("Ä\\w+"), {{9, 5}}},
    RegExCase{"EmptyMatchesLeftOut", "abc", "x*", {}},
    RegExCase{"BadPattern", "abc", "(", {}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(CompareDisplayTest, RegExTermHighlightsExactlyTheMatchedCharactersOfANonAsciiLine)
{
    TCompareResult result;
    auto view = std::make_unique<TBaseView>();
    result.SetSource(view.get());
    const QString line = QString::fromUtf8("-- Größe ändern: size; ß");
    Display->Load(line, line, &result);
    Display->AddSearchTerm(QStringLiteral("size"), THighlightOperator::hoRegEx, false);
    TSQLEditor* editor = Display->defCompare()->SynEditLeft();
    // Scintilla positions count UTF-8 bytes, so the expected span is found in the line's UTF-8
    // form. The indicator must cover all four bytes of "size" and neither byte next to them.
    const QByteArray bytes = editor->text(0).toUtf8();
    const int at = static_cast<int>(bytes.indexOf("size"));
    auto marked = [editor](int Position) {
        return editor->SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, TSQLEditor::kSearchIndicator, Position) != 0;
    };
    EXPECT_FALSE(marked(at - 1));
    EXPECT_TRUE(marked(at));
    EXPECT_TRUE(marked(at + 3));
    EXPECT_FALSE(marked(at + 4));
}

// Triggering the sixth options action stores ShowExtDetail in the layout, matching the extra
// panel's visibility. Setting HideTitle in the layout and reloading then hides the title. The
// first action, find, is checked on a grid tab and on the SQL tab.
TEST_F(CompareDisplayTest, OptionsAreKeptInTheLayout)
{
    auto table = MakeTable(QStringLiteral("t"));
    TCompareResult result;
    result.SetSource(table.get());
    Display->Load(QString(), QString(), &result);
    Display->popOptions()->actions().at(5)->trigger();   // "Show &Extended Text"
    EXPECT_EQ(Layout.ShowExtDetail, Display->pExtendInfo()->isVisible());
    Layout.HideTitle = true;
    Display->Load(QString(), QString(), &result);
    EXPECT_FALSE(Display->pTitle()->isVisible());

    // The text options stay off the menu while the grids show.
    QAction* find = Display->popOptions()->actions().at(0);
    SelectTab(TfCompareDisplay::tabColumns);
    EXPECT_FALSE(find->isVisible());
    SelectTab(TfCompareDisplay::tabSQL);
    EXPECT_TRUE(find->isVisible());
}

// Two MySQL schemas compared by the compare engine, as a run leaves them.
class CompareDisplayEngineTest : public CompareDisplayTest {
protected:
    // Tables and columns are made through each list's StoreClass, so they are the schema's own
    // classes. Columns get positions 1 to 3 by counting before each add, and only status takes the
    // given default.
    static TBaseTable* AddOrdersTable(TSchema& Schema, const QString& StatusDefault)
    {
        auto& base = dynamic_cast<TBaseSchema&>(Schema);
        std::unique_ptr<TPersistent> made = base.Tables()->StoreClass()->CreateInstance();
        auto* table = dynamic_cast<TBaseTable*>(made.get());
        table->SetName(QStringLiteral("orders"));
        base.Tables()->Add(std::move(made));
        const QStringList names{QStringLiteral("id"), QStringLiteral("status"), QStringLiteral("total")};
        for (const QString& name : names) {
            std::unique_ptr<TPersistent> item = table->Columns()->StoreClass()->CreateInstance();
            auto* column = dynamic_cast<TColumn*>(item.get());
            column->SetColName(name);
            column->SetColPos(table->Columns()->Count() + 1);
            column->DataType = QStringLiteral("int");
            if (name == u"status")
                column->DefaultValue = StatusDefault;
            table->Columns()->Add(std::move(item));
        }
        return table;
    }

    // The registry gives a TPersistent; the pointer is cast to TSchema and released, so the
    // returned unique pointer becomes its only owner.
    static std::unique_ptr<TSchema> MakeMySqlSchema()
    {
        std::unique_ptr<TPersistent> made = CreateInstance(QStringLiteral("TMySQLSchema"));
        auto* schema = dynamic_cast<TSchema*>(made.get());
        made.release();
        return std::unique_ptr<TSchema>(schema);
    }
};

// Two orders tables that differ only in the status default are compared by the engine. Columns
// align on three rows with one difference: status on row 1 has status 3, with its default cell in
// column 3 flagged and its name cell not, while id on row 0 is unchanged.
TEST_F(CompareDisplayEngineTest, ChangedColumnShowsOnOneAlignedRowWithItsCellMarked)
{
    TSchemaCompareProject project;
    project.SetProjectType(ptSchemaCompare);
    project.SetSourceType(QStringLiteral("TMySQLConnection"));
    project.SetTargetType(QStringLiteral("TMySQLConnection"));
    project.CreateOptions();
    std::unique_ptr<TSchema> source = MakeMySqlSchema();
    std::unique_ptr<TSchema> target = MakeMySqlSchema();
    AddOrdersTable(*source, QStringLiteral("1"));
    AddOrdersTable(*target, QStringLiteral("2"));
    // The schemas are released from their unique pointers as they are handed to the project.
    project.SetSourceSchema(source.release(), false);
    project.SetTargetSchema(target.release(), false);
    TCompareEngine engine(&project);
    ASSERT_TRUE(engine.CompareSchemas());

    const TCompareResult* orders = nullptr;
    TBaseList* groups = project.CompareResults()->ResultGroups();
    // The outer loop stops after the first group holding a table. The inner loop does not break,
    // so it keeps the last table result in that group.
    for (int i = 0; i < groups->Count() && !orders; ++i) {
        const auto* group = groups->ItemAs<TCompareResultGroup>(i);
        for (int j = 0; j < group->GetResultCount(); ++j) {
            if (dynamic_cast<const TBaseTable*>(group->Result(j)->Source()))
                orders = group->Result(j);
        }
    }
    ASSERT_NE(orders, nullptr);
    Display->SetTabsMode(tmoMySQL);
    Display->Load(QString(), QString(), orders);
    SelectTab(TfCompareDisplay::tabColumns);

    const QAbstractItemModel* left = Display->gridColumnsSrc()->model();
    const QAbstractItemModel* right = Display->gridColumnsTgt()->model();
    ASSERT_EQ(left->rowCount(), 3);
    EXPECT_EQ(Display->TabBar()->tabText(Display->GetTabItem(TfCompareDisplay::tabColumns)),
              QStringLiteral("Columns (1)"));
    EXPECT_EQ(left->index(1, 0).data().toString(), QStringLiteral("status"));
    EXPECT_EQ(right->index(1, 0).data().toString(), QStringLiteral("status"));
    EXPECT_EQ(Model(Display->gridColumnsSrc())->Rows()->RowStatus(1), 3);
    EXPECT_TRUE(right->index(1, 3).data(TCompareGridModel::CellDiffersRole).toBool());
    EXPECT_FALSE(right->index(1, 0).data(TCompareGridModel::CellDiffersRole).toBool());
    EXPECT_EQ(Model(Display->gridColumnsSrc())->Rows()->RowStatus(0), 0);
}

TEST_F(CompareDisplayTest, CaretMovesBothEditorsToTheRowAndShowsItsLines)
{
    TCompareResult result;
    auto view = std::make_unique<TBaseView>();
    result.SetSource(view.get());
    Display->Load(QStringLiteral("a\nleft b\nc"), QStringLiteral("a\nright b\nc"), &result);
    TSQLEditor* left = Display->defCompare()->SynEditLeft();
    TSQLEditor* right = Display->defCompare()->SynEditRight();
    left->setCursorPosition(1, 2);
    // Runs pending events so any queued reaction to the caret move has happened before the checks.
    QCoreApplication::processEvents();
    int line = 0;
    int index = 0;
    right->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(Display->eExtSource()->text(), QStringLiteral("left b"));
    EXPECT_EQ(Display->eExtTarget()->text(), QStringLiteral("right b"));

    // The queued refresh shows the caret rows once the events run.
    Display->eExtSource()->clear();
    QCoreApplication::postEvent(Display.get(), new QEvent(static_cast<QEvent::Type>(TfCompareDisplay::WM_SHOW_EXT_TEXT)));
    QCoreApplication::processEvents();
    EXPECT_EQ(Display->eExtSource()->text(), QStringLiteral("left b"));
}

} // namespace

} // namespace compare_display_test
