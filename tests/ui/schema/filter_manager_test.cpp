/*
 * Tests TFilterManager's rule logic without widgets, through TFakeRows, a fake rule row model that
 * keeps each row's shown values and applied state in plain records. The fixture joins the manager
 * to a SQL Server project and a TFilterList, and the manager writes its rules into that list.
 * Tests call the manager's actions and then compare the stored rules with the fake rows. The
 * actions are hiding kinds and owners, applying text rows, the remote search rule, switching the
 * filter action, and compare result rules. Kind and owner hiding live in system rules kept at the
 * head of the list. The manager tracks the remote rule's position in RemoteID as rules are
 * inserted and deleted before it.
 */
#include "ui/schema/filter_manager.h"

#include "core/sqlqrx_error.h"
#include "filter_project_fixture.h"
#include "project/dc_project.h"
#include "project/filter_list.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace filter_manager_test {

namespace {

// The editor rows as plain records: what the logic showed in them, and what
// a test typed into them.
class TFakeRows : public TFilterRowModel {
public:
    // One row: what the manager last showed in it, and whether it counts as applied.
    struct TRow {
        TFilterRowDisplay Display;
        bool Applied = false;
    };

    int RowCount() const override { return static_cast<int>(Rows.size()); }
    TFilterRowValues RowValues(int Row) const override { return Rows.at(static_cast<size_t>(Row)).Display.Values; }
    int CreateRow() override
    {
        Rows.emplace_back();
        return RowCount() - 1;
    }
    // A shown row counts as applied when its OK button is hidden, so a redraw can also mark it
    // unapplied.
    void ShowRow(int Row, const TFilterRowDisplay& Display) override
    {
        Rows.at(static_cast<size_t>(Row)).Display = Display;
        Rows.at(static_cast<size_t>(Row)).Applied = !Display.ApplyVisible;
    }
    void RemoveRow(int Row) override { Rows.erase(Rows.begin() + Row); }
    void MarkRowApplied(int Row) override { Rows.at(static_cast<size_t>(Row)).Applied = true; }
    // A negative RowAction means the join is left as it is and only the operator changes.
    void ShowRowChoices(int Row, int Operator, int RowAction) override
    {
        TFilterRowValues& values = Rows.at(static_cast<size_t>(Row)).Display.Values;
        values.Operator = Operator;
        if (RowAction >= 0) {
            values.RowAction = RowAction;
        }
    }
    void RestackRows() override {}
    void RowsChanged() override {}
    void StopNoteTimer() override {}
    void ShowAdvice(const QString& Text) override { Advice = Text; }

    // Gives a test write access to a row's values, standing in for a user typing into the editor.
    TFilterRowValues& Values(int Row) { return Rows.at(static_cast<size_t>(Row)).Display.Values; }

    std::vector<TRow> Rows;
    QString Advice;
};

class FilterManagerTest : public ::testing::Test {
protected:
    // By default the project has the single owner dbo, and AddAnS is switched on for every test.
    explicit FilterManagerTest(const QStringList& Owners = {QStringLiteral("dbo")})
        : FProject(filter_project_fixture::MakeSqlServerProject(Owners))
    {
        FManager.Project = FProject.get();
        FManager.CompareFilter = &FList;
        FManager.AddAnS = true;
    }

    // Sets both the list's action and the manager's index, so the two agree before InitFilterMgr
    // runs.
    void UseFilterAction(int Action)
    {
        FList.FilterAction = static_cast<TFilterAction>(Action);
        FManager.FilterActionIndex = Action;
    }

    int KindEntry(TObjectType Kind) const
    {
        const std::vector<TFilterKindEntry>& entries = FManager.ButtonsMain();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].Action.Kind == Kind) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Returns the captions of the checked kind entries, in entry order.
    QStringList HiddenKinds() const
    {
        QStringList hidden;
        for (const TFilterKindEntry& entry : FManager.ButtonsMain()) {
            if (entry.Checked) {
                hidden << entry.Action.Caption;
            }
        }
        return hidden;
    }

    // A text rule typed into a new row and applied.
    void AddTextRule(const QString& Value, int RowAction = 0)
    {
        // Row -1 appends a new row, which then becomes the last row.
        FManager.SetTextFilterRow(-1, QString(), fioObjectName, foContains);
        const int row = FRows.RowCount() - 1;
        FRows.Values(row).Value = Value;
        FRows.Values(row).RowAction = RowAction;
        // Applying row by index with an empty value stores what the row holds; ASSERT inside this
        // void helper ends the calling test on failure.
        ASSERT_TRUE(FManager.SetCompareFilter(QString(), row, false));
    }

    std::unique_ptr<TSchemaCompareProject> FProject;
    TFilterList FList;
    TFakeRows FRows;
    // FRows is declared before the manager, so it exists when its reference is passed in.
    TFilterManager FManager{FRows};
};

} // namespace

// ---- hidden kinds

struct HiddenKindsCase {
    // The action determines the operator of the kind rule: InList under Exclude, and NotInList
    // under Include and Selection.
    int FilterAction;
    TFilterOperator Operator;
};

class HiddenKindsTest : public FilterManagerTest, public ::testing::WithParamInterface<HiddenKindsCase> {};

TEST_P(HiddenKindsTest, StoresOneSystemRuleAtTheHeadAndShowAllRemovesIt)
{
    UseFilterAction(GetParam().FilterAction);
    FManager.InitFilterMgr(true);
    AddTextRule(QStringLiteral("orders"));

    // Action 0 hides the listed entries, and the rule goes before the text rule that already
    // exists.
    FManager.ChangeFilterSelect(0, {KindEntry(otTable), KindEntry(otView)});

    ASSERT_EQ(FList.Count(), 2);
    const TFilterItem* rule = FList.GetItem(0);
    EXPECT_TRUE(rule->SystemFilter);
    EXPECT_EQ(rule->FilterObject, fioObjectType);
    EXPECT_EQ(rule->Value, QStringLiteral("Tables,Views"));
    EXPECT_EQ(rule->FilterOperator, GetParam().Operator);
    EXPECT_EQ(rule->RowAction, fraNone);
    EXPECT_EQ(FList.GetItem(1)->Value, QStringLiteral("orders"));
    // The text rule is no longer first, so it gains a join.
    EXPECT_NE(FList.GetItem(1)->RowAction, fraNone);
    ASSERT_EQ(FRows.RowCount(), 2);
    EXPECT_TRUE(FRows.Rows[0].Display.LockVisible);
    EXPECT_EQ(FRows.Rows[0].Display.Values.Value, QStringLiteral("Tables,Views"));

    // Hiding a third kind changes the same rule; the value holds the
    // schema's name of the kind, not the list's caption.
    FManager.ChangeFilterSelect(0, {KindEntry(otSP)});
    ASSERT_EQ(FList.Count(), 2);
    EXPECT_EQ(FList.GetItem(0)->Value, QStringLiteral("Tables,Views,Procedures"));

    // Action 2 shows all kinds again, removing the kind rule and its row, so the text rule drops
    // back to row 0.
    FManager.ChangeFilterSelect(2, {});
    ASSERT_EQ(FList.Count(), 1);
    EXPECT_EQ(FList.GetItem(0)->Value, QStringLiteral("orders"));
    EXPECT_EQ(FRows.RowCount(), 1);
    EXPECT_EQ(FRows.Rows[0].Display.Values.Value, QStringLiteral("orders"));
    EXPECT_TRUE(HiddenKinds().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(FilterActions, HiddenKindsTest,
                         ::testing::Values(HiddenKindsCase{faExclude, foInList}, HiddenKindsCase{faInclude, foNotInList},
                                           HiddenKindsCase{faSelection, foNotInList}));

// With compare results off, the entries come only from kinds the server type's schema includes,
// and the trigger action is disabled.
TEST_F(FilterManagerTest, ListsOnlyTheKindsOfTheServerTypeWithTriggersDisabled)
{
    FManager.InitFilterMgr(false);
    const std::vector<TFilterKindEntry>& entries = FManager.ButtonsMain();
    ASSERT_FALSE(entries.empty());
    for (const TFilterKindEntry& entry : entries) {
        EXPECT_TRUE(FProject->PartOfSchema(entry.Action.Kind)) << entry.Action.Caption.toStdString();
    }
    EXPECT_GE(KindEntry(otTable), 0);
    EXPECT_EQ(KindEntry(otPackage), -1);
    // The first Apply-to choice is for all kinds, then one per kind entry.
    EXPECT_EQ(FManager.ApplyToChoices().size(), static_cast<qsizetype>(entries.size()) + 1);
    // Apply-to choice k+1 belongs to kind entry k.
    EXPECT_EQ(FManager.ApplyToChoices().at(KindEntry(otView) + 1), QStringLiteral("Apply to Views"));

    bool triggersEnabled = true;
    for (const TFilterKindAction& action : FilterKindActions()) {
        if (action.Kind == otTrigger) {
            triggersEnabled = action.Enabled;
        }
    }
    EXPECT_FALSE(triggersEnabled);
}

TEST_F(FilterManagerTest, FiveLookInChoicesWithoutCompareResultsAndSixWith)
{
    FManager.InitFilterMgr(false);
    // The choices are rebuilt on each call, so switching back drops the sixth choice again.
    EXPECT_EQ(FManager.LookInChoices().size(), 5);
    FManager.InitFilterMgr(true);
    ASSERT_EQ(FManager.LookInChoices().size(), 6);
    EXPECT_EQ(FManager.LookInChoices().at(fioResult), QStringLiteral("Look in Compare Result"));
    FManager.InitFilterMgr(false);
    EXPECT_EQ(FManager.LookInChoices().size(), 5);
}

// ---- re-initialising over a filter file

struct ReadKindsCase {
    QString RuleValue;
    QStringList Hidden;
};

class ReinitialiseTest : public FilterManagerTest, public ::testing::WithParamInterface<ReadKindsCase> {};

// The rule goes through an export and an import to a temporary file, so the checks see a list read
// from disk.
TEST_P(ReinitialiseTest, ChecksEachKindOnceByWholeNames)
{
    TFilterList written;
    TFilterItem* rule = written.Add();
    rule->FilterObject = fioObjectType;
    rule->SystemFilter = true;
    rule->Value = GetParam().RuleValue;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("kinds.xml"));
    ASSERT_TRUE(written.ExportList(file));
    ASSERT_TRUE(FList.ImportList(file));

    FManager.InitFilterMgr(true);
    const size_t entries = FManager.ButtonsMain().size();
    // A second initialisation must not duplicate entries or mark any kind twice.
    FManager.InitFilterMgr(true);

    EXPECT_EQ(FManager.ButtonsMain().size(), entries);
    // Hidden captions come back in entry order, not in the order the names appear in the rule
    // value.
    EXPECT_EQ(HiddenKinds(), GetParam().Hidden);
}

INSTANTIATE_TEST_SUITE_P(
    RuleValues, ReinitialiseTest,
    ::testing::Values(ReadKindsCase{QStringLiteral("Tables,Views"), {QStringLiteral("Tables"), QStringLiteral("Views")}},
                      // Letter case does not count; a name inside a longer name does not match.
                      ReadKindsCase{QStringLiteral("asymmetric keys,PARTITION FUNCTIONS"),
                                    {QStringLiteral("Partition Functions"), QStringLiteral("Asymmetric Keys")}},
                      ReadKindsCase{QStringLiteral("Table"), {}}, ReadKindsCase{QString(), {}}));

// ---- rule rows

TEST_F(FilterManagerTest, ShowingAllKindsRemovesARuleReadWithoutItsRow)
{
    // The rule is put into the list directly, as a loaded file would, so it has no editor row.
    TFilterItem* read = FList.Add();
    read->FilterObject = fioObjectType;
    read->SystemFilter = true;
    read->Value = QStringLiteral("Tables");
    FManager.InitFilterMgr(true);
    ASSERT_EQ(HiddenKinds(), QStringList{QStringLiteral("Tables")});
    ASSERT_EQ(FRows.RowCount(), 0);

    FManager.ChangeFilterSelect(2, {});

    EXPECT_EQ(FList.Count(), 0);
    EXPECT_EQ(FRows.RowCount(), 0);
}

// Applying a newer row throws away an unapplied row above it; the applied rows keep their order.
TEST_F(FilterManagerTest, ApplyingANewRowDiscardsAnEarlierUnappliedRow)
{
    FManager.InitFilterMgr(true);
    AddTextRule(QStringLiteral("kept"));
    FManager.SetTextFilterRow(-1, QStringLiteral("forgotten"), fioObjectName, foContains);
    FManager.SetTextFilterRow(-1, QStringLiteral("applied"), fioSchemaName, foStartsWith);
    ASSERT_EQ(FRows.RowCount(), 3);

    // Row 2 is applied while row 1 still holds unapplied text.
    EXPECT_TRUE(FManager.SetCompareFilter(QString(), 2, false));

    ASSERT_EQ(FList.Count(), 2);
    EXPECT_EQ(FList.GetItem(0)->Value, QStringLiteral("kept"));
    EXPECT_EQ(FList.GetItem(1)->Value, QStringLiteral("applied"));
    EXPECT_EQ(FList.GetItem(1)->FilterObject, fioSchemaName);
    EXPECT_EQ(FList.GetItem(1)->FilterOperator, foStartsWith);
    // The dropped row moved the applied one up to position 1.
    ASSERT_EQ(FRows.RowCount(), 2);
    EXPECT_TRUE(FRows.Rows[1].Applied);
}

struct UnstorableRowCase {
    const char* Name;
    QString Value;
    int LookIn;
    int Operator;
};

class UnstorableRowTest : public FilterManagerTest, public ::testing::WithParamInterface<UnstorableRowCase> {};

// A value of only blanks, or no look-in or operator chosen (-1), makes the apply fail without
// storing or marking anything.
TEST_P(UnstorableRowTest, StoresNothingAndKeepsTheRowWaiting)
{
    FManager.InitFilterMgr(true);
    FManager.SetTextFilterRow(-1, QString(), fioObjectName, foContains);
    FRows.Values(0).Value = GetParam().Value;
    FRows.Values(0).LookIn = GetParam().LookIn;
    FRows.Values(0).Operator = GetParam().Operator;

    EXPECT_FALSE(FManager.SetCompareFilter(QString(), 0, false));
    EXPECT_EQ(FList.Count(), 0);
    ASSERT_EQ(FRows.RowCount(), 1);
    EXPECT_FALSE(FRows.Rows[0].Applied);
}

INSTANTIATE_TEST_SUITE_P(Rows, UnstorableRowTest,
                         ::testing::Values(UnstorableRowCase{"BlankValue", QStringLiteral("   "), fioObject, foContains},
                                           UnstorableRowCase{"NoLookIn", QStringLiteral("x"), -1, foContains},
                                           UnstorableRowCase{"NoOperator", QStringLiteral("x"), fioObject, -1}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// After a refresh the row shows "All Objects", so applying it again stores an empty Apply-to.
TEST_F(FilterManagerTest, RefreshedRowShowsAllObjectsAndApplyingItAgainClearsApplyTo)
{
    FManager.InitFilterMgr(true);
    FManager.SetTextFilterRow(-1, QStringLiteral("orders"), fioObjectName, foContains);
    // Choice index of Views: its entry position plus 1.
    const int views = KindEntry(otView) + 1;
    FRows.Values(0).ApplyTo = views;
    FRows.Values(0).ApplyToCaption = FManager.ApplyToChoices().at(views);
    ASSERT_TRUE(FManager.SetCompareFilter(QString(), 0, false));
    EXPECT_EQ(FList.GetItem(0)->ApplyTo, QStringLiteral("Views"));

    FManager.RefreshCalcList();
    EXPECT_EQ(FRows.Values(0).ApplyTo, 0);
    EXPECT_EQ(FRows.Values(0).ApplyToCaption, QStringLiteral("Apply to All Objects"));

    ASSERT_TRUE(FManager.SetCompareFilter(QString(), 0, false));
    EXPECT_TRUE(FList.GetItem(0)->ApplyTo.isEmpty());
}

TEST_F(FilterManagerTest, ResultRuleRowStoresTheChosenResultIndex)
{
    FManager.InitFilterMgr(true);
    FManager.SetTextFilterRow(-1, QString(), fioResult, foEqual);
    FRows.Values(0).Result = 2;
    ASSERT_TRUE(FManager.SetCompareFilter(QString(), 0, false));
    EXPECT_EQ(FList.GetItem(0)->Value, QStringLiteral("2"));

    FManager.RefreshCalcList();
    // A result rule's row shows the result choice instead of the value edit, and keeps index 2.
    EXPECT_TRUE(FRows.Rows[0].Display.ResultVisible);
    EXPECT_FALSE(FRows.Rows[0].Display.ValueVisible);
    EXPECT_EQ(FRows.Values(0).Result, 2);
}

// ---- the remote rule

TEST_F(FilterManagerTest, RemovingTheRuleBeforeTheRemoteRuleKeepsRemoteIdOnIt)
{
    // RemoteID is the remote rule's position in the list.
    FManager.InitFilterMgr(true);
    AddTextRule(QStringLiteral("first"));
    ASSERT_TRUE(FManager.SetRemoteTextFilter(QStringLiteral("search"), fioObjectName, foContains));
    // The remote rule went after the one text rule, at position 1.
    ASSERT_EQ(FManager.RemoteID, 1);
    EXPECT_EQ(FManager.GetRemoteID(), 1);

    // Deleting the rule before it shifts RemoteID down to 0.
    FManager.DeleteCompareFilter(0);

    EXPECT_EQ(FManager.RemoteID, 0);
    EXPECT_EQ(FManager.GetRemoteID(), 0);
    EXPECT_EQ(FManager.GetRemoteFilter(), QStringLiteral("search"));
    // The next search changes the same rule.
    FManager.SetRemoteTextFilter(QStringLiteral("other"), fioObjectName, foContains);
    ASSERT_EQ(FList.Count(), 1);
    EXPECT_EQ(FList.GetItem(0)->Value, QStringLiteral("other"));
    EXPECT_TRUE(FList.GetItem(0)->RemoteFilter);

    // Clearing removes the rule and sets RemoteID to -1.
    FManager.ClearRemoteFilter();
    EXPECT_EQ(FList.Count(), 0);
    EXPECT_EQ(FManager.RemoteID, -1);
    EXPECT_TRUE(FManager.GetRemoteFilter().isEmpty());
}

TEST_F(FilterManagerTest, HidingAKindBeforeTheRemoteRuleKeepsRemoteIdOnIt)
{
    FManager.InitFilterMgr(true);
    // With no other rules the remote rule sits at 0.
    FManager.SetRemoteTextFilter(QStringLiteral("search"), fioObjectName, foContains);
    ASSERT_EQ(FManager.RemoteID, 0);

    // The kind rule is inserted at the head, pushing the remote rule to 1.
    FManager.ChangeFilterSelect(0, {KindEntry(otTable)});

    EXPECT_EQ(FManager.RemoteID, 1);
    FManager.SetRemoteTextFilter(QStringLiteral("again"), fioObjectName, foContains);
    ASSERT_EQ(FList.Count(), 2);
    EXPECT_TRUE(FList.GetItem(1)->RemoteFilter);
    EXPECT_EQ(FList.GetItem(1)->Value, QStringLiteral("again"));
}

// An empty search with no remote rule stores nothing but still opens an empty, unapplied row.
TEST_F(FilterManagerTest, EmptyRemoteSearchWithoutRemoteRuleLeavesAnEmptyRowAndNoRule)
{
    FManager.InitFilterMgr(true);
    EXPECT_TRUE(FManager.SetRemoteTextFilter(QString(), fioObjectName, foContains));
    EXPECT_EQ(FList.Count(), 0);
    ASSERT_EQ(FRows.RowCount(), 1);
    EXPECT_TRUE(FRows.Values(0).Value.isEmpty());
    EXPECT_FALSE(FRows.Rows[0].Applied);
}

TEST_F(FilterManagerTest, EmptyRemoteSearchKeepsTheValueAndTakesLookInAndOperator)
{
    FManager.InitFilterMgr(true);
    FManager.SetRemoteTextFilter(QStringLiteral("abc"), fioObjectName, foContains);

    // An empty search keeps the stored value while the new look-in and operator replace the old
    // ones.
    EXPECT_TRUE(FManager.SetRemoteTextFilter(QString(), fioSchemaName, foStartsWith));

    ASSERT_EQ(FList.Count(), 1);
    EXPECT_EQ(FList.GetItem(0)->Value, QStringLiteral("abc"));
    EXPECT_EQ(FList.GetItem(0)->FilterObject, fioSchemaName);
    EXPECT_EQ(FList.GetItem(0)->FilterOperator, foStartsWith);
}

TEST_F(FilterManagerTest, ForceRegExMakesTheRemoteRuleAPattern)
{
    FManager.InitFilterMgr(true);
    // The flag is set on the list itself.
    FManager.SetForceRegEx(true);
    EXPECT_TRUE(FList.ForceRegEx);
    FManager.SetRemoteTextFilter(QStringLiteral("^ord"), fioObjectName, foContains);
    ASSERT_EQ(FList.Count(), 1);
    // Forcing patterns overrides the foContains the search asked for.
    EXPECT_EQ(FList.GetItem(0)->FilterOperator, foRegEx);
}

// ---- filter action and advice

struct AdviceCase {
    const char* Name;
    int FromAction;
    int ToAction;
    // This is the row's join choice index, which is one less than the stored TFilterRowAction.
    int SecondRowAction;   // And 0, Or 1
    QString Advice;
    TFilterRowAction AfterClick;
};

class AdviceTest : public FilterManagerTest, public ::testing::WithParamInterface<AdviceCase> {};

TEST_P(AdviceTest, AdvisesTheJoinThatFitsTheActionAndItsClickTurnsIt)
{
    UseFilterAction(GetParam().FromAction);
    FManager.InitFilterMgr(true);
    AddTextRule(QStringLiteral("a"));
    AddTextRule(QStringLiteral("b"), GetParam().SecondRowAction);

    FManager.ChangeFilterAction(GetParam().ToAction);

    EXPECT_EQ(FList.FilterAction, GetParam().ToAction);
    // The advice is shown through the row model as well as returned.
    EXPECT_EQ(FManager.Advice(), GetParam().Advice);
    EXPECT_EQ(FRows.Advice, GetParam().Advice);
    // A click returns true only when advice was showing. It clears the advice and turns the join
    // in both the rule and the row.
    EXPECT_EQ(FManager.AdviceClicked(), !GetParam().Advice.isEmpty());
    EXPECT_TRUE(FRows.Advice.isEmpty());
    EXPECT_EQ(FList.GetItem(1)->RowAction, GetParam().AfterClick);
    // The row's join choice is the stored join minus 1.
    EXPECT_EQ(FRows.Values(1).RowAction, GetParam().AfterClick - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, AdviceTest,
    ::testing::Values(AdviceCase{"AndUnderExclude", faInclude, faExclude, 0,
                                 QStringLiteral("You may wish to change the AND to OR below"), fraOr},
                      AdviceCase{"OrUnderInclude", faExclude, faInclude, 1,
                                 QStringLiteral("You may wish to change the OR to AND below"), fraAnd},
                      AdviceCase{"OrUnderExclude", faInclude, faExclude, 1, QString(), fraOr},
                      AdviceCase{"AndUnderSelection", faInclude, faSelection, 0, QString(), fraAnd}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(FilterManagerTest, ChangingTheActionTurnsTheSystemRuleOperators)
{
    UseFilterAction(faExclude);
    FManager.InitFilterMgr(true);
    FManager.ChangeFilterSelect(0, {KindEntry(otTable)});
    // The compare result rule is applied at once, so it does not wait on a row.
    FManager.SetCompareFilter(QStringLiteral("Different"), TFilterManager::CompareResultsRule, true);
    ASSERT_EQ(FList.Count(), 2);
    EXPECT_EQ(FList.GetItem(0)->FilterOperator, foInList);

    // Both system rules flip to NotInList, and the second rule's join becomes AND.
    FManager.ChangeFilterAction(faInclude);

    EXPECT_EQ(FList.GetItem(0)->FilterOperator, foNotInList);
    EXPECT_EQ(FList.GetItem(1)->FilterOperator, foNotInList);
    EXPECT_EQ(FList.GetItem(1)->RowAction, fraAnd);
    EXPECT_EQ(FRows.Values(0).Operator, foNotInList);
    EXPECT_EQ(FRows.Values(1).RowAction, fraAnd - 1);
}

// ---- compare results and owners

TEST_F(FilterManagerTest, CompareResultRuleTakesItsFlagsFromTheCommaList)
{
    // The names become a four-flag string; "bogus" sets no flag, and the spaced upper-case name
    // still counts.
    UseFilterAction(faInclude);
    FManager.InitFilterMgr(true);
    EXPECT_TRUE(FManager.SetCompareFilter(QStringLiteral("Different, NOT IN SOURCE,bogus"),
                                          TFilterManager::CompareResultsRule, true));
    ASSERT_EQ(FList.Count(), 1);
    EXPECT_EQ(FList.GetItem(0)->FilterObject, fioResult);
    EXPECT_EQ(FList.GetItem(0)->ResultFilterItems, QStringLiteral("0101"));
    EXPECT_EQ(FList.GetItem(0)->FilterOperator, foNotInList);

    // An unknown rule index is rejected.
    EXPECT_FALSE(FManager.SetCompareFilter(QStringLiteral("x"), -4, true));
    // An empty value removes the compare result rule and still reports success.
    EXPECT_TRUE(FManager.SetCompareFilter(QString(), TFilterManager::CompareResultsRule, true));
    EXPECT_EQ(FList.Count(), 0);
}

class OwnerListTest : public FilterManagerTest {
protected:
    // The owners include a duplicate that differs only in letter case, a longer name that starts
    // with dbo, and an empty name.
    OwnerListTest()
        : FilterManagerTest({QStringLiteral("dbo"), QStringLiteral("DBO_X"), QStringLiteral("sales"),
                             QStringLiteral("Dbo"), QString()})
    {
    }

    QStringList Names() const
    {
        QStringList names;
        for (const TFilterOwner& owner : FManager.OwnerList()) {
            names << owner.Name + (owner.Shown ? QString() : QStringLiteral(" hidden"));
        }
        return names;
    }
};

TEST_F(OwnerListTest, OwnersAreUpperCaseSortedAndOnce)
{
    FManager.InitOwners(false);
    // The names are upper-cased and sorted; the Dbo duplicate appears once and the empty name is
    // dropped.
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("DBO"), QStringLiteral("DBO_X"), QStringLiteral("SALES")}));
}

TEST_F(OwnerListTest, OwnerStartsShownWhileALongerNameIsHidden)
{
    // The hidden owners rule is read by whole names, so DBO stays shown while DBO_X is hidden.
    FManager.SetCompareFilter(QStringLiteral("DBO_X,sales"), TFilterManager::HiddenOwnersRule, true);
    FManager.InitOwners(false);
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("DBO"), QStringLiteral("DBO_X hidden"),
                                    QStringLiteral("SALES hidden")}));
}

TEST_F(OwnerListTest, HidingOwnersStoresTheirRuleAfterTheKindRule)
{
    FManager.InitFilterMgr(true);
    FManager.InitOwners(false);
    FManager.ChangeFilterSelect(0, {KindEntry(otView)});
    // Action 0 hides owners 0 and 2, DBO and SALES, and their rule goes right after the kind rule.
    FManager.ChangeOwnerSelect(0, {0, 2});

    ASSERT_EQ(FList.Count(), 2);
    EXPECT_EQ(FList.GetItem(1)->FilterObject, fioSchemaName);
    EXPECT_EQ(FList.GetItem(1)->Value, QStringLiteral("DBO,SALES"));
    EXPECT_TRUE(FList.GetItem(1)->SystemFilter);

    // ClearAll removes every rule and row and shows every kind and owner again.
    FManager.ClearAll();
    EXPECT_EQ(FList.Count(), 0);
    EXPECT_EQ(FRows.RowCount(), 0);
    EXPECT_TRUE(HiddenKinds().isEmpty());
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("DBO"), QStringLiteral("DBO_X"), QStringLiteral("SALES")}));
}

TEST(FilterManagerOwnersTest, DataSelectionTakesTheOwnersOfTheMappedTablePairs)
{
    // In a data compare the owners come from the mapped table pairs.
    TDataCompareProject project;
    struct TPair {
        QString Source;
        QString Target;
    };
    const TPair pairs[] = {{QStringLiteral("dbo"), QStringLiteral("DBO")},
                           {QStringLiteral("hr"), QStringLiteral("stage")},
                           {QString(), QStringLiteral("lost")}};
    for (const TPair& pair : pairs) {
        TDCTable* table = project.MappedTables()->Add();
        table->SrcOwner = pair.Source;
        table->TgtOwner = pair.Target;
    }
    TFakeRows rows;
    TFilterList list;
    TFilterManager manager(rows);
    manager.Project = &project;
    manager.CompareFilter = &list;

    manager.InitOwners(true);

    QStringList names;
    for (const TFilterOwner& owner : manager.OwnerList()) {
        names << owner.Name;
    }
    // dbo and DBO merge into one DBO, and both owners of the hr pair are listed.
    EXPECT_EQ(names, (QStringList{QStringLiteral("DBO"), QStringLiteral("HR"), QStringLiteral("STAGE")}));
}

TEST_F(FilterManagerTest, LocatingAKindSendsItsSingularNameAndChangesNoRule)
{
    FManager.InitFilterMgr(true);
    QStringList sent;
    FManager.OnFocusObjectType = [&sent](const QString& Name) { sent << Name; };
    // Action 9 locates a kind: one singular name is sent for the two entries, and no rule or
    // change flag is set.
    FManager.ChangeFilterSelect(9, {KindEntry(otView), KindEntry(otTable)});
    EXPECT_EQ(sent, QStringList{QStringLiteral("Table")});
    EXPECT_EQ(FList.Count(), 0);
    EXPECT_FALSE(FManager.FilterChanged);
}

// ---- failures

TEST(FilterManagerErrorTest, InitialisingWithoutProjectOrRuleListRaisesTheInternalErrors)
{
    TFakeRows rows;
    TFilterManager manager(rows);
    try {
        manager.InitFilterMgr(true);
        FAIL() << "no error without a project";
    } catch (const ESqlqrxError& Error) {
        EXPECT_EQ(Error.Message(), QStringLiteral("Internal Error !!! must set the project"));
    }
    try {
        manager.InitOwners(false);
        FAIL() << "no error without a rule list";
    } catch (const ESqlqrxError& Error) {
        EXPECT_EQ(Error.Message(), QStringLiteral("Internal error - no filter defined in initialise."));
    }
    // Without a list, applying a kind rule fails quietly and returns false.
    EXPECT_FALSE(manager.SetCompareFilter(QStringLiteral("Tables"), TFilterManager::HiddenKindsRule, true));
}

TEST_F(FilterManagerTest, SystemRuleAtRowOneTakesItsAndOrAtOnce)
{
    UseFilterAction(faExclude);
    FManager.InitFilterMgr(true);
    FManager.InitOwners(false);
    FManager.ChangeFilterSelect(0, {KindEntry(otTable)});
    // Action 1 with no selection still stores an owner rule at row 1.
    FManager.ChangeOwnerSelect(1, {});
    ASSERT_EQ(FList.Count(), 2);
    // Under Exclude the second rule is joined with OR at once.
    EXPECT_EQ(FList.GetItem(1)->RowAction, fraOr);
    EXPECT_TRUE(FRows.Rows[1].Display.RowActionEnabled);
    // Only the join choice is open on a system row.
    EXPECT_FALSE(FRows.Rows[1].Display.ChoicesEnabled);

    FRows.Values(1).RowAction = 0;
    // Changing the join on a system row stores it straight away as AND, and RowEdited returns
    // false.
    EXPECT_FALSE(FManager.RowEdited(1));
    EXPECT_EQ(FList.GetItem(1)->RowAction, fraAnd);
}

} // namespace filter_manager_test
