/*
 * Tests how the schema compare form selects and deselects result rows, and how that selection
 * reaches the generated script. Each test builds compare results with the fixture's Run or by
 * hand, shows the form with LoadShown, and then acts on it through the space key, header glyph
 * clicks, the check buttons, group actions and cell clicks. It then reads the row flags, the
 * "Selected" label and the Depend and Allow Drop buttons. A second fixture runs a real compare of
 * two MariaDB schemas and checks that the script keeps only the selected objects, plus the
 * dependent drop that Allow Drop admits.
 */
#include "ui/schema/schema_compare_form.h"

#include "compare/compare_engine.h"
#include "load/oracle_mysql/mysql_load.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "mariadb_mysql_load.h"
#include "model/dependency.h"
#include "model/schema.h"
#include "project/options/options.h"
#include "schema_compare_tab_fixture.h"
#include "script/schema_script.h"
#include "model/base_table.h"
#include "ui/schema/compare_row_texts.h"
#include "ui/schema/compare_selection.h"

#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace schema_compare_selection_test {

using namespace compare_results_builder;
using namespace schema_compare_tab_fixture;

namespace {

// Tables_0 modified, Tables_1 equal, Tables_2 only in the source, Tables_3
// modified, Tables_4 only in the target; Views_0 and Views_1 modified.
class SchemaCompareSelectionTest : public SchemaCompareTabTest {
protected:
    // Every test starts from the same seven rows. Tables_1, being equal, is the only row that can
    // never be selected.
    void SetUp() override
    {
        SchemaCompareTabTest::SetUp();
        Run({{QStringLiteral("Tables"), otTable, {osModified, osSame, osDeleted, osModified, osAdded}},
             {QStringLiteral("Views"), otView, {osModified, osModified}}});
    }

    // sendEvent delivers the key synchronously, so its effect can be read as soon as this returns.
    void PressSpace()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(FForm.Grid(), &press);
    }

    // '1' per selected row of the names given.
    QString Pattern(const QStringList& Names) const
    {
        QString shown;
        for (const QString& name : Names) {
            // Letters follow the order of Names, so over FAll "101110" means Tables_2 and Views_1
            // are deselected.
            shown += Selected(name) ? u'1' : u'0';
        }
        return shown;
    }

    // Holds every selectable row in group order and leaves out the equal Tables_1, so a full
    // selection reads "111111".
    const QStringList FAll = {QStringLiteral("Tables_0"), QStringLiteral("Tables_2"), QStringLiteral("Tables_3"),
                              QStringLiteral("Tables_4"), QStringLiteral("Views_0"), QStringLiteral("Views_1")};
};

TEST_F(SchemaCompareSelectionTest, SpaceTogglesTheHighlightedRowsThatCanBeSelected)
{
    LoadShown();
    FForm.Grid()->setFocus();
    // With only the equal row highlighted, space changes nothing: Tables_1 stays unselected and
    // the other six stay selected.
    Highlight({QStringLiteral("Tables_1")});
    PressSpace();
    EXPECT_FALSE(Selected(QStringLiteral("Tables_1")));
    EXPECT_EQ(Pattern(FAll), QStringLiteral("111111"));
    EXPECT_EQ(FForm.lSelected->text(), QStringLiteral("All 6 Selected"));

    // Tables_3 is deselected first so the two highlighted rows start in opposite states. Space
    // toggles each row on its own, which turns Tables_0 off and Tables_3 back on, giving "011111"
    // and 5 of 6.
    FForm.WantCheckRow(&Row(QStringLiteral("Tables_3")), ccSelect, csaToggle);
    Highlight({QStringLiteral("Tables_0"), QStringLiteral("Tables_3")});
    PressSpace();
    EXPECT_EQ(Pattern(FAll), QStringLiteral("011111"));
    EXPECT_EQ(FForm.lSelected->text(), QStringLiteral("5 Selected of 6"));
    EXPECT_EQ(FForm.TotalSelected(), 5);
}

TEST_F(SchemaCompareSelectionTest, HeaderGlyphsReachVisibleRowsAndWithCtrlHiddenOnes)
{
    LoadShown();
    // A filter hides Tables_2; the Views group is collapsed, which hides
    // nothing from the selection.
    Row(QStringLiteral("Tables_2")).Visible = false;
    FForm.Grid()->collapse(IndexOf(QStringLiteral("Views_0"), 0).parent());

    // The results show that a plain click at x 27 clears the visible rows, while the filtered
    // Tables_2 keeps its flag, and x 10 selects them. Ctrl extends either glyph to hidden rows.
    // Rows in the collapsed Views group count as visible.
    ClickSelectHeader(27, Qt::NoModifier);
    EXPECT_EQ(Pattern(FAll), QStringLiteral("010000"));
    ClickSelectHeader(10, Qt::NoModifier);
    EXPECT_EQ(Pattern(FAll), QStringLiteral("111111"));
    ClickSelectHeader(27, Qt::ControlModifier);
    EXPECT_EQ(Pattern(FAll), QStringLiteral("000000"));
    EXPECT_EQ(FForm.lSelected->text(), QStringLiteral("None Selected of 6"));
    // Between the glyphs nothing happens.
    ClickSelectHeader(18, Qt::NoModifier);
    EXPECT_EQ(Pattern(FAll), QStringLiteral("000000"));
    // Tables_2 was cleared by the Ctrl click and, still hidden, is skipped by the plain select,
    // giving "101111".
    ClickSelectHeader(10, Qt::NoModifier);
    EXPECT_EQ(Pattern(FAll), QStringLiteral("101111"));
    ClickSelectHeader(10, Qt::ControlModifier);
    EXPECT_EQ(Pattern(FAll), QStringLiteral("111111"));
}

TEST_F(SchemaCompareSelectionTest, SelectAndDeselectButtonsActOnVisibleRowsAndFocusTheGrid)
{
    LoadShown();
    // Hiding Views_1 keeps it out of the buttons' reach, so the uncheck button leaves it selected:
    // "000001".
    Row(QStringLiteral("Views_1")).Visible = false;
    FForm.bUnCheck->click();
    EXPECT_EQ(Pattern(FAll), QStringLiteral("000001"));
    // After a button click, focus goes back to the grid.
    EXPECT_TRUE(FForm.Grid()->hasFocus());
    FForm.bCheck->click();
    EXPECT_EQ(Pattern(FAll), QStringLiteral("111111"));
}

TEST_F(SchemaCompareSelectionTest, GroupActionsReachTheVisibleRowsOfOneGroup)
{
    LoadShown();
    // The group argument is the top-level row of the Views group, found as the parent of its first
    // object.
    const int views = IndexOf(QStringLiteral("Views_0"), 0).parent().row();
    FForm.CheckSelectedRows(csaDeselectGroup, views);
    // Only the two Views rows change.
    EXPECT_EQ(Pattern(FAll), QStringLiteral("111100"));
    FForm.CheckSelectedRows(csaSelectGroup, views);
    EXPECT_EQ(Pattern(FAll), QStringLiteral("111111"));
}

TEST_F(SchemaCompareSelectionTest, ClickingTheSelectCellTogglesAndOtherCellsDoNot)
{
    LoadShown();
    ClickCell(QStringLiteral("Tables_3"), ccSelect);
    EXPECT_FALSE(Selected(QStringLiteral("Tables_3")));
    // Clicks on the name and state cells leave Tables_3 deselected.
    ClickCell(QStringLiteral("Tables_3"), ccSourceName);
    ClickCell(QStringLiteral("Tables_3"), ccState);
    EXPECT_FALSE(Selected(QStringLiteral("Tables_3")));
    // Tables_1 is equal, so its select cell does nothing and the total stays at 5 of 6.
    ClickCell(QStringLiteral("Tables_1"), ccSelect);
    EXPECT_FALSE(Selected(QStringLiteral("Tables_1")));
    EXPECT_EQ(FForm.lSelected->text(), QStringLiteral("5 Selected of 6"));
    // The label is black while some rows are deselected and takes another colour once all are
    // selected.
    EXPECT_EQ(FForm.lSelected->palette().color(QPalette::WindowText), QColor(Qt::black));
    ClickCell(QStringLiteral("Tables_3"), ccSelect);
    EXPECT_TRUE(Selected(QStringLiteral("Tables_3")));
    EXPECT_EQ(FForm.lSelected->text(), QStringLiteral("All 6 Selected"));
    EXPECT_NE(FForm.lSelected->palette().color(QPalette::WindowText), QColor(Qt::black));
    // An optional screenshot is saved when SQLQRX_GRAB_DIR is set. Views_0 is toggled off and the
    // total redrawn first.
    if (const QByteArray folder = qgetenv("SQLQRX_GRAB_DIR"); !folder.isEmpty()) {
        FForm.WantCheckRow(&Row(QStringLiteral("Views_0")), ccSelect, csaToggle);
        FForm.DisplayTotalChecked();
        FForm.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/schema_compare_selection.png"));
    }
}

TEST_F(SchemaCompareSelectionTest, ADeselectedObjectStaysDeselectedInTheNextRun)
{
    LoadShown();
    ClickCell(QStringLiteral("Tables_2"), ccSelect);
    ClickCell(QStringLiteral("Views_1"), ccSelect);
    EXPECT_EQ(Pattern(FAll), QStringLiteral("101110"));

    // A new run of the same objects, loaded after Pending(true), comes back with Tables_2 and
    // Views_1 still deselected.
    FForm.Pending(true);
    Run({{QStringLiteral("Tables"), otTable, {osModified, osSame, osDeleted, osModified, osAdded}},
         {QStringLiteral("Views"), otView, {osModified, osModified}}});
    FForm.Load();
    EXPECT_EQ(Pattern(FAll), QStringLiteral("101110"));
    EXPECT_EQ(FForm.lSelected->text(), QStringLiteral("4 Selected of 6"));
    // Another grouping rebuilds the rows from the results' selection.
    FForm.ChangeGroupStyle(0);
    EXPECT_EQ(Pattern(FAll), QStringLiteral("101110"));
}

TEST_F(SchemaCompareSelectionTest, NothingChangesWhilePending)
{
    LoadShown();
    TResult* row = &Row(QStringLiteral("Tables_0"));
    // After Pending(false) the toggle request is ignored, so Tables_0 stays selected.
    FForm.Pending(false);
    FForm.WantCheckRow(row, ccSelect, csaToggle);
    EXPECT_TRUE(row->Selected);
}

TEST_F(SchemaCompareSelectionTest, TheStateCellOfAMappedTableTogglesItsAutomaticMapping)
{
    auto results = std::make_unique<TCompareResults>();
    TCompareResultGroup& tables = AddGroup(*results, QStringLiteral("Tables"), otTable);
    // The source side of "people" is a base table flagged IsSchemaMapped, while "plain" is an
    // ordinary object on both sides.
    auto mapped = std::make_unique<TBaseTable>();
    mapped->SetName(QStringLiteral("people"));
    mapped->IsSchemaMapped = true;
    TCompareResult& mappedResult =
        AddResult(tables, osModified, std::move(mapped), MakeObject(QStringLiteral("people"), otTable));
    TCompareResult& plainResult = AddResult(tables, osModified, MakeObject(QStringLiteral("plain"), otTable),
                                            MakeObject(QStringLiteral("plain"), otTable));
    // The hand-built results replace those from SetUp, so the form shows only these two rows.
    dynamic_cast<TSchemaCompareProject*>(FItem->RunProject())->SetCompareResults(std::move(results));
    LoadShown();
    // On the mapped row, a state cell click sets StopAutoMap and a second click clears it. The
    // plain row's flag never changes, and none of these clicks alters either row's selection.
    ClickCell(QStringLiteral("people"), ccState);
    EXPECT_TRUE(mappedResult.StopAutoMap);
    EXPECT_EQ(ResultStateImages(Row(QStringLiteral("people")), false).Mark, 89);
    ClickCell(QStringLiteral("people"), ccState);
    EXPECT_FALSE(mappedResult.StopAutoMap);
    ClickCell(QStringLiteral("plain"), ccState);
    EXPECT_FALSE(plainResult.StopAutoMap);
    EXPECT_TRUE(Selected(QStringLiteral("plain")));
    EXPECT_TRUE(Selected(QStringLiteral("people")));
}

TEST_F(SchemaCompareSelectionTest, DependAndAllowDropButtonsSetTheItem)
{
    // Set before LoadShown so the Allow Drop button starts checked.
    FItem->AllowDependDrops = true;
    LoadShown();
    EXPECT_TRUE(FForm.bAllowDrops->isChecked());
    EXPECT_TRUE(FForm.bAllowDrops->toolTip().startsWith(QStringLiteral("Dependent Drops ARE Active\n")));
    EXPECT_EQ(FForm.bIgnoreDep->text(), QStringLiteral("Depend ON"));
    FForm.bIgnoreDep->click();
    EXPECT_TRUE(FItem->IgnoreDependents);
    EXPECT_EQ(FForm.bIgnoreDep->text(), QStringLiteral("Depend OFF"));
    FForm.bAllowDrops->click();
    EXPECT_FALSE(FItem->AllowDependDrops);
    EXPECT_TRUE(FForm.bAllowDrops->toolTip().startsWith(QStringLiteral("Dependent Drops NOT Active\n")));
    // An unselected row's hint follows the Depend button.
    ClickCell(QStringLiteral("Tables_0"), ccSelect);
    EXPECT_EQ(FForm.Model()->data(IndexOf(QStringLiteral("Tables_0"), ccSelect), Qt::ToolTipRole).toString(),
              QStringLiteral("Object deployment ignored"));
}

// Two small schemas on the MariaDB test server: a table that differs, a
// view over it only in the source, and a table only in the target whose
// foreign key points at the first.
class SchemaCompareSelectionMariaDbTest : public SchemaCompareTabTest {
protected:
    // Runs once for the whole suite. A server error is kept in FError instead of escaping, and
    // each test's SetUp then fails with its text.
    static void SetUpTestSuite()
    {
        try {
            FSource = std::make_unique<sqlqrx::test::MariaDbTestDatabase>(QStringLiteral("sc_sel_source"));
            FTarget = std::make_unique<sqlqrx::test::MariaDbTestDatabase>(QStringLiteral("sc_sel_target"));
            FSource->Exec(QStringLiteral("CREATE TABLE parent (id INT PRIMARY KEY, name VARCHAR(40))"));
            FSource->Exec(QStringLiteral("CREATE VIEW parent_names AS SELECT id, name FROM parent"));
            FTarget->Exec(QStringLiteral("CREATE TABLE parent (id INT PRIMARY KEY, name VARCHAR(10))"));
            FTarget->Exec(QStringLiteral("CREATE TABLE child (id INT PRIMARY KEY, parent_id INT, "
                                         "FOREIGN KEY (parent_id) REFERENCES parent (id))"));
        } catch (const std::runtime_error& error) {
            FError = QString::fromUtf8(error.what());
        }
    }
    static void TearDownTestSuite()
    {
        // Releases both test databases after the last test of the suite.
        FSource.reset();
        FTarget.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE(FError.isEmpty()) << FError.toStdString();
        SchemaCompareTabTest::SetUp();
    }


    // Returns the first result whose target object has Name, or nullptr. The null check skips
    // results that have no target object, such as the source-only view.
    static const TBaseObject* TargetNamed(TCompareResults& Results, const QString& Name)
    {
        for (int g = 0; g < Results.ResultGroups()->Count(); ++g) {
            for (int r = 0; r < Results.Group(g)->GetResultCount(); ++r) {
                const auto* target = dynamic_cast<const TBaseObject*>(Results.Group(g)->Result(r)->Target());
                if (target && target->Name() == Name) {
                    return target;
                }
            }
        }
        return nullptr;
    }

    // A run of the project: both schemas loaded and compared. The loader
    // leaves the dependency list to the complex dependency load, so the
    // foreign key's dependency is given as that load gives it.
    void RunOnServer()
    {
        auto project = std::make_unique<TSchemaCompareProject>();
        project->SetProjectType(ptSchemaCompare);
        project->SetSourceType(QStringLiteral("TMySQLConnection"));
        project->SetTargetType(QStringLiteral("TMySQLConnection"));
        project->CreateOptions();
        auto& source = dynamic_cast<TMySQLConnection&>(*project->SourceConnection());
        auto& target = dynamic_cast<TMySQLConnection&>(*project->TargetConnection());
        sqlqrx::test::PointAtMariaDb(source, *FSource);
        sqlqrx::test::PointAtMariaDb(target, *FTarget);
        project->SetSourceSchema(sqlqrx::test::LoadMariaDbSchema(source, *project->Options()).release(), false);
        project->SetTargetSchema(sqlqrx::test::LoadMariaDbSchema(target, *project->Options()).release(), false);
        // The engine fills this empty result set. It lives only in the block that follows, and a
        // failed compare ends RunOnServer with the engine's error message.
        project->SetCompareResults(std::make_unique<TCompareResults>());
        {
            TCompareEngine compare(project.get());
            ASSERT_TRUE(compare.CompareSchemas()) << compare.ErrorMsg().toStdString();
        }
        const TBaseObject* parent = TargetNamed(*project->CompareResults(), QStringLiteral("parent"));
        const TBaseObject* child = TargetNamed(*project->CompareResults(), QStringLiteral("child"));
        // parent exists on both sides and child only in the target, so both are found as targets.
        ASSERT_TRUE(parent && child);
        auto dependencies = std::make_unique<TBaseList>(QStringLiteral("Dependencies"));
        auto dependency = std::make_unique<TDependency>();
        // child is recorded as referencing parent, as its foreign key does, so dropping parent can
        // drag in child's drop.
        dependency->ReferencingID = child->ID();
        dependency->ReferencedID = parent->ID();
        dependencies->Add(std::move(dependency));
        project->TargetSchema()->SetComplexDependencyList(std::move(dependencies));
        // The item takes the project, and the next LoadShown or Load shows its results.
        FItem->SetRunProject(std::move(project));
    }

    // Uses EXPECT instead of ASSERT because gtest's ASSERT macros need a void function. A failed
    // generation prints the script text.
    QString Script() const
    {
        TSchemaScript script;
        EXPECT_TRUE(script.Make(*FItem));
        EXPECT_FALSE(script.GenerationFailed()) << script.Text().toStdString();
        return script.Text();
    }

    // Shared by every test in the suite and created in SetUpTestSuite.
    static std::unique_ptr<sqlqrx::test::MariaDbTestDatabase> FSource;
    static std::unique_ptr<sqlqrx::test::MariaDbTestDatabase> FTarget;
    static QString FError;
};

std::unique_ptr<sqlqrx::test::MariaDbTestDatabase> SchemaCompareSelectionMariaDbTest::FSource;
std::unique_ptr<sqlqrx::test::MariaDbTestDatabase> SchemaCompareSelectionMariaDbTest::FTarget;
QString SchemaCompareSelectionMariaDbTest::FError;

TEST_F(SchemaCompareSelectionMariaDbTest, TheScriptFollowsTheSelectionDependAndAllowDrop)
{
    RunOnServer();
    LoadShown();
    // Deselecting the view and child leaves only parent selected: 1 of 3.
    ClickCell(QStringLiteral("parent_names"), ccSelect);
    ClickCell(QStringLiteral("child"), ccSelect);
    EXPECT_EQ(FForm.lSelected->text(), QStringLiteral("1 Selected of 3"));

    // A second run of the project keeps both out.
    FForm.Pending(true);
    // Reloads both schemas from the server and compares them again.
    RunOnServer();
    FForm.Load();
    EXPECT_TRUE(Selected(QStringLiteral("parent")));
    EXPECT_FALSE(Selected(QStringLiteral("parent_names")));
    EXPECT_FALSE(Selected(QStringLiteral("child")));

    FForm.bIgnoreDep->click();   // Depend OFF: the selected objects only
    const QString selectedOnly = Script();
    EXPECT_TRUE(selectedOnly.contains(QStringLiteral("`parent`"))) << selectedOnly.toStdString();
    EXPECT_FALSE(selectedOnly.contains(QStringLiteral("parent_names"))) << selectedOnly.toStdString();
    EXPECT_FALSE(selectedOnly.contains(QStringLiteral("`child`"))) << selectedOnly.toStdString();

    FForm.bIgnoreDep->click();   // Depend ON without Allow Drop: no dependent drop
    const QString withoutDrops = Script();
    EXPECT_FALSE(withoutDrops.contains(QStringLiteral("`child`"))) << withoutDrops.toStdString();

    // With Depend ON and Allow Drop on, child's DROP TABLE joins the script because child
    // references parent. The deselected view still stays out.
    FForm.bAllowDrops->click();
    const QString withDrops = Script();
    EXPECT_TRUE(withDrops.contains(QStringLiteral("DROP TABLE"))) << withDrops.toStdString();
    EXPECT_TRUE(withDrops.contains(QStringLiteral("`child`"))) << withDrops.toStdString();
    EXPECT_FALSE(withDrops.contains(QStringLiteral("parent_names"))) << withDrops.toStdString();
    if (const QByteArray folder = qgetenv("SQLQRX_GRAB_DIR"); !folder.isEmpty()) {
        FForm.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/schema_compare_selection_mariadb.png"));
    }
}

} // namespace

} // namespace schema_compare_selection_test
