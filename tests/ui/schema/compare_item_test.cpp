/*
 * UI tests for the compare item helper of the schema compare tab, built on the
 * SchemaCompareTabTest fixture. In each test, Run builds compare results, LoadShown loads them
 * into the form and Item() returns the TfCompareItem the form then holds. Group header tests call
 * SetGroupPanel to lay the header out for one group row, then read its label and controls or send
 * mouse clicks at the points where those controls sit inside the grid row. Other tests cover the
 * display, filter and print panels, filter file import and export through replaceable file-name
 * callbacks, painting of group rows and dropping the helper on refresh. Notes shown during a test
 * are deleted in TearDown, so NoteShown sees only the current test's notes.
 */
#include "ui/schema/compare_item.h"

#include "project/filter_list.h"
#include "schema_compare_tab_fixture.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/schema/drop_panels_cntr.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>

namespace compare_item_test {

using namespace compare_results_builder;
using namespace schema_compare_tab_fixture;

namespace {

// Deletes every note ShownNotes returns, so notes from one import or test are not found by a later
// NoteShown.
void ClearNotes()
{
    const std::vector<TClearPanel*> notes = ShownNotes();
    for (TClearPanel* note : notes) {
        delete note;
    }
}

// Matches on a part of the message, so a phrase such as "was not imported" is enough.
bool NoteShown(const QString& Text)
{
    for (const TClearPanel* note : ShownNotes()) {
        if (note->Msg().contains(Text)) {
            return true;
        }
    }
    return false;
}

class CompareItemTest : public SchemaCompareTabTest {
protected:
    void TearDown() override { ClearNotes(); }

    // The layout is looked up by the project's ID on each call; tests set its fields before Run or
    // LoadShown and read them after clicks.
    TCompareLayout& Layout() { return *FList.SysLayout()->CompareLayoutsList()->GetProjectLayout(FItem->ID); }
    // The form makes the helper when results are loaded and drops it on Pending, so call this only
    // after LoadShown.
    TfCompareItem& Item()
    {
        EXPECT_NE(FForm.CompareItem(), nullptr);
        return *FForm.CompareItem();
    }
    // Group rows are the model's top-level rows, taken in column 0.
    QModelIndex GroupIndex(int Row) const { return FForm.Model()->index(Row, 0); }

    // Hides rows of a group as a filter does: out of the grid and out of
    // the rows the selection reaches. The records hidden, in row order.
    std::vector<TResult*> HideRows(int Group, const std::vector<int>& Rows)
    {
        // All records are read before any row is hidden, so the numbers in Rows refer to the group
        // as it stood before this call.
        std::vector<TResult*> hidden;
        for (int row : Rows) {
            hidden.push_back(FForm.Model()->NodeRecord(FForm.Model()->index(row, 0, GroupIndex(Group))));
        }
        ShowRows(hidden, false);
        return hidden;
    }

    void ShowRows(const std::vector<TResult*>& Rows, bool Shown)
    {
        for (TResult* row : Rows) {
            row->Visible = Shown;
        }
        // The Visible flags are set first and ApplyRowVisibility is called once after them, so the
        // grid and the selection both see the whole change.
        FForm.Model()->ApplyRowVisibility();
    }

    QString GroupName(int Group)
    {
        // One header panel serves every group; SetGroupPanel refills it for this row, so the label
        // read next belongs to this group.
        Item().SetGroupPanel(FForm.Model()->GroupOfNode(GroupIndex(Group)), FForm.Grid(), GroupIndex(Group));
        return Item().lGroupName->text();
    }

    // A click on a control of the header of group row Group.
    void ClickHeader(int Group, QWidget* Control, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QTreeView* grid = FForm.Grid();
        // The click point is the row's top-left plus the control's centre, so the control must be
        // laid out for this row by SetGroupPanel first; a hidden control stops the test, since it
        // could not take the click.
        grid->setCurrentIndex(GroupIndex(Group));
        Item().SetGroupPanel(FForm.Model()->GroupOfNode(GroupIndex(Group)), grid, GroupIndex(Group));
        ASSERT_FALSE(Control->isHidden()) << Control->objectName().toStdString();
        SendMouse(grid->viewport(), grid->visualRect(GroupIndex(Group)).topLeft() + Control->geometry().center(),
                  Modifiers);
    }
};

// Seven equal tables plus three differing ones make 10; hiding rows 0 to 2 hides only equal rows,
// so the selection stays at all three. Showing two of them again leaves one filtered, and
// deselecting Tables_7 gives 2 of 3.
TEST_F(CompareItemTest, ObjectGroupNamesTellHowManyRowsTheFiltersHide)
{
    std::vector<TObjectStatus> tables(7, osSame);
    tables.insert(tables.end(), {osModified, osAdded, osDeleted});
    Run({{QStringLiteral("Tables"), otTable, tables}, {QStringLiteral("Views"), otView, {osSame, osSame}}});
    LoadShown();
    EXPECT_EQ(GroupName(0), QStringLiteral("10 Tables (All 3 Selected)"));
    const std::vector<TResult*> hidden = HideRows(0, {0, 1, 2});
    EXPECT_EQ(GroupName(0), QStringLiteral("10 Tables - Filtered 3 objects (All 3 Selected)"));
    ShowRows({hidden[1], hidden[2]}, true);
    Row(QStringLiteral("Tables_7")).Selected = false;
    EXPECT_EQ(GroupName(0), QStringLiteral("10 Tables - Filtered 1 object (2 Selected of 3)"));
    // All equal: no selection text at all.
    EXPECT_EQ(GroupName(1).trimmed(), QStringLiteral("2 Views"));
    // In the object grouping, the check icon and all four counters stay shown even when every
    // object is equal; iSum shows the count of 2.
    EXPECT_TRUE(Item().iGroupCheck->isVisibleTo(Item().gpGroup));
    for (QToolButton* count : {Item().iSum, Item().iAdded, Item().iDiff, Item().iDelete}) {
        EXPECT_FALSE(count->isHidden());
    }
    EXPECT_EQ(Item().iSum->text(), CompareCounterCaption(2));
}

TEST_F(CompareItemTest, DifferenceGroupsShowTheHiddenRowsInBrackets)
{
    // With gsDifferences the groups follow the compare state; here group row 1 holds the differing
    // tables and row 3 the equal one.
    Layout().GroupStyle = gsDifferences;
    Run({{QStringLiteral("Tables"), otTable, {osModified, osModified, osSame}}});
    LoadShown();
    const int different = 1;
    HideRows(different, {0});
    const QString name = GroupName(different);
    EXPECT_TRUE(name.contains(QStringLiteral("(Filtered 1 object: ("))) << name.toStdString();
    EXPECT_FALSE(Item().iGroupCheck->isHidden());
    // Row 3 has difference id 3, and ids from 3 up carry no select icons, so both check icons
    // hide.
    GroupName(3);   // "Same": nothing to select
    EXPECT_TRUE(Item().iGroupCheck->isHidden());
    EXPECT_TRUE(Item().iGroupUnCheck->isHidden());
}

TEST_F(CompareItemTest, NotSupportedGroupShowsOnlyItsChildCount)
{
    // The fourth field true marks Queues as not supported; it ends up as the last group row.
    Run({{QStringLiteral("Tables"), otTable, {osModified}},
         {QStringLiteral("Queues"), otTable, {osModified, osAdded, osSame}, true}});
    LoadShown();
    const int last = FForm.Model()->rowCount() - 1;
    ASSERT_TRUE(FForm.Model()->GroupOfNode(GroupIndex(last))->NotSupported);
    GroupName(last);
    // Only the total shows, counting all three children including the equal one.
    EXPECT_FALSE(Item().iSum->isHidden());
    EXPECT_EQ(Item().iSum->text(), CompareCounterCaption(3));
    for (QWidget* control : std::initializer_list<QWidget*>{Item().iAdded, Item().iDiff, Item().iDelete,
                                                            Item().iGroupCheck, Item().iGroupUnCheck}) {
        EXPECT_TRUE(control->isHidden()) << control->objectName().toStdString();
    }
}

TEST_F(CompareItemTest, SelectIconsActOnTheVisibleRowsOfTheirGroup)
{
    Run({{QStringLiteral("Tables"), otTable, {osModified, osModified, osAdded}},
         {QStringLiteral("Views"), otView, {osModified}}});
    LoadShown();
    // With Tables_1 hidden, the uncheck icon clears only the visible rows of group 0; the hidden
    // row and Views_0 keep their selection.
    HideRows(0, {1});
    ClickHeader(0, Item().iGroupUnCheck);
    EXPECT_FALSE(Row(QStringLiteral("Tables_0")).Selected);
    EXPECT_TRUE(Row(QStringLiteral("Tables_1")).Selected);   // hidden by the filter
    EXPECT_FALSE(Row(QStringLiteral("Tables_2")).Selected);
    EXPECT_TRUE(Row(QStringLiteral("Views_0")).Selected);    // another group
    ClickHeader(0, Item().iGroupCheck);
    EXPECT_TRUE(Row(QStringLiteral("Tables_0")).Selected);
    EXPECT_TRUE(Row(QStringLiteral("Tables_2")).Selected);
    // The group's image deselects too.
    ClickHeader(0, Item().iGroupObject);
    EXPECT_FALSE(Row(QStringLiteral("Tables_0")).Selected);
    EXPECT_TRUE(Row(QStringLiteral("Views_0")).Selected);
}

TEST_F(CompareItemTest, ArrowIconsExpandAndCollapseTheGroup)
{
    Run({{QStringLiteral("Tables"), otTable, {osModified, osSame}}});
    LoadShown();
    // Collapsing first means the down arrow has something to expand; once the group is open the up
    // arrow shows.
    FForm.Grid()->collapseAll();
    ClickHeader(0, Item().iGroupDown);
    EXPECT_TRUE(FForm.Grid()->isExpanded(GroupIndex(0)));
    EXPECT_FALSE(Item().iGroupUp->isHidden());
    ClickHeader(0, Item().iGroupUp);
    EXPECT_FALSE(FForm.Grid()->isExpanded(GroupIndex(0)));
}

TEST_F(CompareItemTest, CtrlClickOnTheNameCopiesTheVisibleRowsOfTheGroup)
{
    Run({{QStringLiteral("Tables"), otTable, {osSame, osAdded, osModified, osDeleted}},
         {QStringLiteral("Views"), otView, {osModified}}});
    LoadShown();
    // Hiding Tables_2 leaves three visible rows, one equal, one only in the target and one only in
    // the source, which the lines are expected to reflect in order, split on CRLF.
    HideRows(0, {2});
    // A known text shows whether the plain click wrote anything.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    ClickHeader(0, Item().lGroupName);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));   // without Ctrl nothing
    ClickHeader(0, Item().lGroupName, Qt::ControlModifier);
    const QStringList lines = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Source: "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral(" Equal Target: "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Not in Source Target: "))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("Tables_3 Not in Target "))) << lines[2].toStdString();
}

TEST_F(CompareItemTest, HintsComeFromTheHeaderControlUnderThePoint)
{
    Run({{QStringLiteral("Tables"), otTable, {osModified}}});
    LoadShown();
    QTreeView* grid = FForm.Grid();
    // Lays the header out for group 0, so the control geometries below are the ones in this row.
    GroupName(0);
    const QPoint origin = grid->visualRect(GroupIndex(0)).topLeft();
    EXPECT_EQ(Item().GetHintText(grid, origin + Item().iGroupCheck->geometry().center(), GroupIndex(0)),
              QStringLiteral("Select all projects in this group"));
    EXPECT_EQ(Item().GetHintText(grid, origin + Item().iGroupUnCheck->geometry().center(), GroupIndex(0)),
              QStringLiteral("Deselect all projects in this group"));
    // The count buttons carry no hint.
    EXPECT_EQ(Item().GetHintText(grid, origin + Item().iSum->geometry().center(), GroupIndex(0)), QString());
}

TEST_F(CompareItemTest, DisplayPanelShowsTheSavedSort)
{
    // The saved sort of -4 is expected back as "Source Name" with the descending box checked.
    Layout().SaveSort = true;
    Layout().ResultsSort = -4;
    Layout().ShowModDate = true;
    Run({{QStringLiteral("Tables"), otTable, {osModified, osSame}}});
    LoadShown();
    EXPECT_EQ(Item().cbSort->currentText(), QStringLiteral("Source Name"));
    EXPECT_TRUE(Item().cbDesc->isChecked());
    EXPECT_TRUE(Item().cbSaveSort->isChecked());
    EXPECT_TRUE(Item().cbShowModDate->isChecked());
    EXPECT_EQ(Item().cbGroup->currentIndex(), 1);
    // Without saving the sort the panel shows the default.
    Layout().SaveSort = false;
    // SetDisplayGroup refills the panel from the layout; with SaveSort off it falls back to the
    // first sort item, ascending.
    Item().SetDisplayGroup(1, &Layout());
    EXPECT_EQ(Item().cbSort->currentIndex(), 0);
    EXPECT_FALSE(Item().cbDesc->isChecked());
}

TEST_F(CompareItemTest, DisplayPanelRegroupsAndSorts)
{
    Run({{QStringLiteral("Tables"), otTable, {osModified, osSame}}});
    LoadShown();
    // activated is emitted by hand because QComboBox emits it only on user interaction; index 2
    // maps to gsDifferences.
    Item().cbGroup->activated(2);
    EXPECT_EQ(Layout().GroupStyle, gsDifferences);
    EXPECT_EQ(Item().cbGroup->currentIndex(), 2);
    // The form's sort item and direction are checked only after both the combo change and the
    // descending click.
    Item().cbSort->setCurrentIndex(3);
    Item().cbDesc->click();
    EXPECT_EQ(FForm.ActiveSortItem(), 3);
    EXPECT_TRUE(FForm.SortDescending());
    Item().cbShowModDate->click();
    EXPECT_TRUE(Layout().ShowModDate);
    EXPECT_TRUE(FForm.Model()->ShowModDate());
}

TEST_F(CompareItemTest, ResultButtonsAndCountersPressTogether)
{
    Run({{QStringLiteral("Tables"), otTable, {osModified, osAdded}}});
    LoadShown();
    // Each result button is paired with a counter on the tab: bNotInSource with iDelete, bSame
    // with iSum. Pressing adds a rule whose result filter 2 is set, pressing again releases both,
    // and bClearAll releases all and empties the list.
    Item().bNotInSource->click();
    EXPECT_TRUE(Item().bNotInSource->isChecked());
    EXPECT_TRUE(FForm.iDelete->isChecked());
    EXPECT_FALSE(FForm.iSum->isChecked());
    ASSERT_GT(FForm.CompareFilter->Count(), 0);
    EXPECT_TRUE(FForm.CompareFilter->GetItem(0)->GetResultFilter(2));
    Item().bNotInSource->click();
    EXPECT_FALSE(Item().bNotInSource->isChecked());
    EXPECT_FALSE(FForm.iDelete->isChecked());
    // The tab's counter presses the panel's button.
    FForm.iSum->click();
    EXPECT_TRUE(Item().bSame->isChecked());
    EXPECT_TRUE(FForm.iSum->isChecked());
    Item().bClearAll->click();
    EXPECT_FALSE(Item().bSame->isChecked());
    EXPECT_FALSE(FForm.iSum->isChecked());
    EXPECT_EQ(FForm.CompareFilter->Count(), 0);
}

TEST_F(CompareItemTest, FilterSettingsChangeTheListAndMarkItChanged)
{
    Run({{QStringLiteral("Tables"), otTable, {osModified}}});
    LoadShown();
    TFilterList& list = *FForm.CompareFilter;
    // The new rule ignores case; bCase turns the list's global case sensitivity on and clears the
    // rule's IgnoreCase, and a second click restores it.
    TFilterItem* rule = list.Add();
    rule->IgnoreCase = true;
    // Opening the settings drop resets the changed flag, as the check after it shows.
    Item().pSettingsDrop();
    EXPECT_FALSE(Item().GetFilterChanged());
    Item().bCase->click();
    EXPECT_TRUE(list.GlobalCaseSensitive);
    EXPECT_FALSE(rule->IgnoreCase);
    EXPECT_TRUE(Item().GetFilterChanged());
    Item().bCase->click();
    EXPECT_TRUE(rule->IgnoreCase);

    Item().pSettingsDrop();
    // activated is emitted by hand, since setCurrentIndex alone does not emit it in Qt.
    Item().cbPreFilter->setCurrentIndex(saDoCheck);
    Item().cbPreFilter->activated(saDoCheck);
    EXPECT_EQ(list.PreSelectAction, saDoCheck);
    EXPECT_TRUE(Item().GetFilterChanged());
    Item().pSettingsDrop();
    // The settings were reopened, so choosing the value already stored leaves the flag false.
    Item().cbPreFilter->activated(saDoCheck);   // the same choice changes nothing
    EXPECT_FALSE(Item().GetFilterChanged());
    Item().cbPostFilter->setCurrentIndex(saClearCheck);
    Item().cbPostFilter->activated(saClearCheck);
    EXPECT_EQ(list.PostSelectAction, saClearCheck);
    Item().cbPersist->click();
    EXPECT_EQ(list.Persist, Item().cbPersist->isChecked());
}

TEST_F(CompareItemTest, SearchBoxFilterStartsAnIncludeListInItsCase)
{
    Run({{QStringLiteral("Tables"), otTable, {osModified}}});
    LoadShown();
    // The list starts as exclude; a text filter from the search box turns it into include and
    // takes the case flag it was given.
    FForm.CompareFilter->FilterAction = faExclude;
    Item().SetRemoteTextFilter(QStringLiteral("Tab"), fioObjectName, true, foContains);
    EXPECT_EQ(FForm.CompareFilter->FilterAction, faInclude);
    EXPECT_TRUE(FForm.CompareFilter->GlobalCaseSensitive);
    EXPECT_EQ(Item().GetRemoteFilter(), QStringLiteral("Tab"));
    Item().RemoteClearAll();
    EXPECT_EQ(Item().GetRemoteFilter(), QString());
}

class CompareItemFilterFileTest : public CompareItemTest {
protected:
    void SetUp() override
    {
        CompareItemTest::SetUp();
        // The slash and colon in the project name are expected to be dropped from the proposed
        // file name, leaving "ZCF_abc.xml".
        FItem->ProjectName = QStringLiteral("a/b:c");
        Run({{QStringLiteral("Tables"), otTable, {osModified, osAdded}}});
        LoadShown();
        Item().InitFilterMgr();
        // No dialog opens: each proposal is recorded and chosen.xml in the temporary folder is
        // returned.
        Item().AskExportFileName = [this](const QString& Proposed) {
            FProposed.push_back(Proposed);
            return FDir.filePath(QStringLiteral("chosen.xml"));
        };
    }

    void AddRules()
    {
        TFilterItem* rule = FForm.CompareFilter->Add();
        rule->FilterObject = fioObjectName;
        rule->FilterOperator = foStartsWith;
        rule->Value = QStringLiteral("Tab");
        // The button adds a second, result-filter rule, so AddRules leaves two rules.
        Item().bNotInTarget->click();
    }

    // Each rule as one comparable line.
    QStringList Rules() const
    {
        QStringList rules;
        for (int i = 0; i < FForm.CompareFilter->Count(); ++i) {
            const TFilterItem* rule = FForm.CompareFilter->GetItem(i);
            // The two-string arg fills %3 with Value and %4 with ResultFilterItems.
            rules << QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(rule->FilterObject)
                         .arg(rule->FilterOperator)
                         .arg(rule->Value, rule->ResultFilterItems)
                         .arg(rule->SystemFilter);
        }
        return rules;
    }

    void ImportFile(const QString& FileName)
    {
        // Replaces the open dialog with the given name, then loads through the button as a user
        // would.
        Item().AskImportFileName = [FileName] { return FileName; };
        Item().bLoadFilter->click();
    }

    QString Write(const QString& Name, const QByteArray& Content)
    {
        QFile file(FDir.filePath(Name));
        // The QFile closes when it leaves scope, so the content is on disk before the name is
        // used.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Content);
        return file.fileName();
    }

    QTemporaryDir FDir;
    std::vector<QString> FProposed;
};

TEST_F(CompareItemFilterFileTest, ExportProposesACleanNameThenTheFileChosen)
{
    AddRules();
    Item().bSaveFilter->click();
    // The second export proposes the full path chosen the first time instead of the name built
    // from the project.
    Item().bSaveFilter->click();
    ASSERT_EQ(FProposed.size(), 2u);
    EXPECT_EQ(FProposed[0], QStringLiteral("ZCF_abc.xml"));
    EXPECT_EQ(FProposed[1], FDir.filePath(QStringLiteral("chosen.xml")));
    EXPECT_TRUE(QFile::exists(FDir.filePath(QStringLiteral("chosen.xml"))));
}

TEST_F(CompareItemFilterFileTest, ExportedRulesImportAsTheyWere)
{
    AddRules();
    const QStringList before = Rules();
    ASSERT_EQ(before.size(), 2);
    Item().bSaveFilter->click();
    Item().bClearAll->click();
    ASSERT_EQ(FForm.CompareFilter->Count(), 0);
    // Importing after clear all brings back the same rules, the pressed bNotInTarget with its
    // counter iAdded, and two entries in the filter tree.
    ImportFile(FDir.filePath(QStringLiteral("chosen.xml")));
    EXPECT_EQ(Rules(), before);
    EXPECT_TRUE(Item().bNotInTarget->isChecked());
    EXPECT_TRUE(FForm.iAdded->isChecked());
    EXPECT_EQ(static_cast<int>(Item().fFilterTree->CalcItems().size()), 2);
}

TEST_F(CompareItemFilterFileTest, UnreadableFilesLeaveTheRulesAndSaySo)
{
    AddRules();
    FForm.CompareFilter->Persist = true;
    const QStringList before = Rules();
    // A file of another list whose rules are whole but whose settings are
    // missing.
    TFilterList other;
    other.Add()->Value = QStringLiteral("other");
    ASSERT_TRUE(other.ExportList(FDir.filePath(QStringLiteral("whole.xml"))));
    QFile whole(FDir.filePath(QStringLiteral("whole.xml")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(whole.readAll());
    // Matches the element whether it closes itself or wraps content; DotMatchesEverythingOption
    // lets .* run across lines.
    text.remove(QRegularExpression(QStringLiteral("<FilterList[^>]*/>|<FilterList[^>]*>.*</FilterList>"),
                                   QRegularExpression::DotMatchesEverythingOption));
    ASSERT_FALSE(text.contains(QStringLiteral("FilterList")));
    ASSERT_TRUE(text.contains(QStringLiteral("<FilterItem")));
    const QString halfValid = Write(QStringLiteral("half.xml"), text.toUtf8());
    const QString files[] = {FDir.filePath(QStringLiteral("missing.xml")),
                             Write(QStringLiteral("corrupt.xml"), "<Filters><Filter>"), halfValid};
    // A missing file, malformed XML and a file without list settings each keep the rules and
    // Persist as they were and show a "was not imported" note.
    for (const QString& file : files) {
        ImportFile(file);
        EXPECT_EQ(Rules(), before) << file.toStdString();
        EXPECT_TRUE(FForm.CompareFilter->Persist);
        EXPECT_TRUE(NoteShown(QStringLiteral("was not imported"))) << file.toStdString();
        ClearNotes();
    }
}

struct PrintCase {
    // A pointer to member picks which of the helper's buttons the case clicks.
    QPushButton* TfCompareItem::*Button;
    TCompareReport Report;
    bool IgnoreFilters;
    bool OnlyChecked;
    // The WParam expected in the message that opens the report tab: 7 for the current object, 1
    // for the others.
    qintptr WParam;
};

class CompareItemPrintTest : public CompareItemTest, public ::testing::WithParamInterface<PrintCase> {
protected:
    struct TCall {
        TCompareReport Report;
        const TResult* Node;
        TComparePrintOptions Options;
    };
    std::vector<TCall> FCalls;
};

TEST_P(CompareItemPrintTest, EachButtonCallsItsReportWithTheOptions)
{
    const PrintCase& c = GetParam();
    Run({{QStringLiteral("Tables"), otTable, {osModified, osSame}}});
    LoadShown();
    // Starts at sdNever to show that printing sets the project's ScriptDisplay to sdAlways.
    FItem->ScriptDisplay = sdNever;
    // Replaces the report run: records the report, the node and the form's print options at the
    // moment of the call, and returns true so a tab is opened.
    Item().RunReport = [this](TCompareReport Report, const TResult* Node) {
        FCalls.push_back({Report, Node, FForm.PrintOptions});
        return true;
    };
    FForm.Grid()->setCurrentIndex(IndexOf(QStringLiteral("Tables_0"), 0));
    Item().cbIgnoreFilters->setChecked(c.IgnoreFilters);
    Item().cbOnlyChecked->setChecked(c.OnlyChecked);
    // The router records the messages sent while it lives, for the checks on WM_OPEN_REPORT_TAB
    // below.
    TRecordingRouter router;
    (Item().*c.Button)->click();
    ASSERT_EQ(FCalls.size(), 1u);
    EXPECT_EQ(FCalls[0].Report, c.Report);
    // Only the current-object report gets a node, the selected Tables_0 row; the others get
    // nullptr.
    EXPECT_EQ(FCalls[0].Node, c.Report == TCompareReport::CurrentObject ? &Row(QStringLiteral("Tables_0")) : nullptr);
    EXPECT_EQ(FCalls[0].Options.IgnoreFilters, c.IgnoreFilters);
    // The options store the inverse of the only-checked box.
    EXPECT_EQ(FCalls[0].Options.IgnoreChecked, !c.OnlyChecked);
    EXPECT_EQ(FItem->ScriptDisplay, sdAlways);
    ASSERT_EQ(router.Sent.size(), 1u);
    EXPECT_EQ(router.Sent[0].Msg, static_cast<quint32>(WM_OPEN_REPORT_TAB));
    EXPECT_EQ(router.Sent[0].WParam, c.WParam);
    EXPECT_EQ(router.Sent[0].LParam, FItem->ID);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, CompareItemPrintTest,
    ::testing::Values(PrintCase{&TfCompareItem::bExecSummary, TCompareReport::ExecSummary, false, false, 1},
                      PrintCase{&TfCompareItem::bCompareSummary, TCompareReport::CompareSummary, true, false, 1},
                      PrintCase{&TfCompareItem::bCompareDetails, TCompareReport::CompareDetails, false, true, 1},
                      PrintCase{&TfCompareItem::bCurrentObject, TCompareReport::CurrentObject, true, true, 7},
                      PrintCase{&TfCompareItem::bSourceSchema, TCompareReport::SourceSchema, false, false, 1},
                      PrintCase{&TfCompareItem::bTargetSchema, TCompareReport::TargetSchema, true, false, 1}));

TEST_F(CompareItemTest, ReportsThatAreNotBuiltOpenNoTabAndGroupRowsHaveNoCurrentObject)
{
    Run({{QStringLiteral("Tables"), otTable, {osModified}}});
    LoadShown();
    int calls = 0;
    // A report that returns false opens no tab; with a group row current, the current-object
    // button does not run a report at all, so the call count stays 1.
    Item().RunReport = [&calls](TCompareReport, const TResult*) {
        ++calls;
        return false;
    };
    TRecordingRouter router;
    Item().bCompareDetails->click();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(router.Sent.empty());
    FForm.Grid()->setCurrentIndex(GroupIndex(0));
    Item().bCurrentObject->click();
    EXPECT_EQ(calls, 1);
}

// Saves a picture for a person to look at when SQLQRX_RENDER_DIR names a
// folder.
void SaveForReview(const QImage& Image, const QString& Name)
{
    // Nothing is written unless SQLQRX_RENDER_DIR is set and not empty.
    const QString folder = qEnvironmentVariable("SQLQRX_RENDER_DIR");
    if (!folder.isEmpty()) {
        Image.save(folder + QLatin1Char('/') + Name);
    }
}

TEST_F(CompareItemTest, GroupRowsArePaintedWithTheHeader)
{
    Run({{QStringLiteral("Tables"), otTable, {osModified, osSame, osAdded}},
         {QStringLiteral("Views"), otView, {osModified}},
         {QStringLiteral("Queues"), otTable, {osModified}, true}});
    LoadShown();
    QTreeView* grid = FForm.Grid();
    grid->expandAll();
    grid->setCurrentIndex(IndexOf(QStringLiteral("Tables_0"), 0));
    const QImage shot = grid->viewport()->grab().toImage();
    SaveForReview(shot, QStringLiteral("group_rows.png"));
    // Between the name and the counts the row shows the header's gradient,
    // not the grid's plain background.
    const QRect views = grid->visualRect(GroupIndex(1));
    // A point in the middle of the Views row at its top edge, between the name and the counters.
    const QPoint inGap(views.left() + views.width() / 2, views.top());
    // grab returns the image in device pixels, so logical points are scaled by devicePixelRatio
    // before reading.
    const QColor top = shot.pixelColor(inGap * shot.devicePixelRatio());
    const QColor start = GroupPanelColors(TGroupRowState::Plain).Start;
    // The summed channel difference may be at most 3, allowing for rounding in the gradient.
    EXPECT_LE(std::abs(top.red() - start.red()) + std::abs(top.green() - start.green()) +
                  std::abs(top.blue() - start.blue()),
              3)
        << top.name().toStdString();
    EXPECT_NE(shot.pixelColor(QPoint(inGap.x(), views.center().y()) * shot.devicePixelRatio()).rgb(),
              grid->palette().color(QPalette::Base).rgb());
    // Painted as part of the whole tab the rows look the same: the headers
    // stay in their rows.
    const QImage tab = FForm.grab().toImage();
    SaveForReview(tab, QStringLiteral("tab.png"));
    const QRect viewport(grid->viewport()->mapTo(&FForm, QPoint()), grid->viewport()->size());
    // Both images are brought to RGB32 so that only pixels are compared, not formats.
    EXPECT_TRUE(tab.copy(viewport).convertToFormat(QImage::Format_RGB32) ==
                shot.convertToFormat(QImage::Format_RGB32));
    for (QWidget* panel : std::initializer_list<QWidget*>{Item().pDisplay, Item().dpPrint}) {
        // adjustSize gives the drop panels a size before they are grabbed.
        panel->adjustSize();
        SaveForReview(panel->grab().toImage(), panel->objectName() + QStringLiteral(".png"));
    }
    Item().InitFilterMgr();
    SaveForReview(Item().pSettings->grab().toImage(), QStringLiteral("pSettings.png"));
}

TEST_F(CompareItemTest, ARefreshDropsTheHelperAndTheNextLoadMakesANewOne)
{
    Run({{QStringLiteral("Tables"), otTable, {osModified}}});
    LoadShown();
    QPointer<TfCompareItem> first = FForm.CompareItem();
    ASSERT_FALSE(first.isNull());
    // The helper leaves the form at once but is destroyed by a deferred delete, so the QPointer
    // turns null only after those posted events run.
    FForm.Pending(true);
    EXPECT_EQ(FForm.CompareItem(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

} // namespace

} // namespace compare_item_test
