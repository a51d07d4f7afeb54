/*
 * Drives the filter panel container TfDPCntr through real Qt mouse and key events, and checks what
 * it writes into a shared TFilterList. The fixture places the kind tree, the owner tree and the
 * rule rows side by side in one host widget, as the compare group header does. It then runs the
 * container's setup calls in a fixed order before showing the host. A recording router takes the
 * place of the global window message router, so that messages the panels send can be inspected.
 * Each test then acts as a user would: clicking kinds, typing into rule rows, pressing Return or
 * OK, and checking both the widgets and the stored rules.
 */
#include "ui/schema/drop_panels_cntr.h"

#include "filter_project_fixture.h"
#include "project/filter_list.h"
#include "project/window_messages.h"
#include "ui/schema/filter_rule_row.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace drop_panels_filter_test {

namespace {

// A press and release of the left button at Position, as the user's click.
void ClickAt(QWidget* Widget, const QPoint& Position, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    const QPointF local(Position);
    const QPointF global(Widget->mapToGlobal(Position));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Modifiers);
    QApplication::sendEvent(Widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Modifiers);
    QApplication::sendEvent(Widget, &release);
}

// Only a press is sent, with no release, which is enough for the line edits and the tree to react.
void PressKey(QWidget* Widget, int Key, const QString& Text = {})
{
    QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(Widget, &press);
}

// Typed key by key, so that the edit reports a user's edit.
void TypeText(QWidget* Widget, const QString& Text)
{
    // The key code is the upper-case character's code, as a keyboard reports it, while the event
    // text keeps the character as typed.
    for (const QChar character : Text) {
        PressKey(Widget, character.toUpper().unicode(), QString(character));
    }
}

// Records each sent message with the kind name its second parameter points
// to, read while the message is being sent.
class TKindNameRouter : public TWindowMessageRouter {
public:
    // The router registers itself as the global router for its whole lifetime, and the destructor
    // removes it. Copying is deleted because a copy would unregister the original.
    TKindNameRouter() { SetWindowMessageRouter(this); }
    ~TKindNameRouter() override { SetWindowMessageRouter(nullptr); }
    TKindNameRouter(const TKindNameRouter&) = delete;
    TKindNameRouter& operator=(const TKindNameRouter&) = delete;

    // Every message is recorded together with whether it was posted. Returning 1 reports it as
    // handled.
    int Broadcast(TMessage& Message, bool Post) override
    {
        Sent.push_back(Message);
        Posted.push_back(Post);
        // The QString behind LParam is only dereferenced for WM_FOCUS_OBJECT_TYPE and only during
        // the send, because the pointer is only read while the message is in flight; other
        // messages record an empty name so Names stays aligned with Sent.
        Names << (Message.Msg == WM_FOCUS_OBJECT_TYPE ? *reinterpret_cast<const QString*>(Message.LParam) : QString());
        return 1;
    }
    void SendToProjectManager(TMessage&) override {}
    void PostToProjectManager(const TMessage&) override {}
    void PostToMainForm(const TMessage&) override {}

    std::vector<TMessage> Sent;
    std::vector<bool> Posted;
    QStringList Names;
};

// A host as the compare group header sets one up: the container is its
// child and the three panels sit side by side in it.
class DropPanelsFilterTest : public ::testing::Test {
protected:
    // The project has three owners: two differ only in letter case from the owners shown, and one
    // is a longer name that starts like another.
    DropPanelsFilterTest()
        : FProject(filter_project_fixture::MakeSqlServerProject(
              {QStringLiteral("dbo"), QStringLiteral("sales"), QStringLiteral("DBO_X")}))
    {
        FHost.resize(1200, 340);
        // The container is a Qt child of FHost and is deleted with it, so FCntr does not own it.
        FCntr = new TfDPCntr(&FHost);
        auto* layout = new QHBoxLayout(&FHost);
        for (QWidget* panel : {FCntr->pObjectTree, FCntr->pOwner, FCntr->pFilterResults}) {
            // The results panel gets stretch 2 and the two trees 1 each, so the rule rows take
            // half the host's width.
            layout->addWidget(panel, panel == FCntr->pFilterResults ? 2 : 1);
            panel->setVisible(true);
        }
        // Project, rule list and flags are all set before ShowHost, whose init calls read them.
        FCntr->SetAddAnS(true);
        FCntr->SetProject(FProject.get());
        FCntr->SetCompareFilter(&FList);
    }

    // The init steps run in this order: kinds, owners, rule rows, action, empty-list note,
    // display. processEvents then lets the shown widgets lay out before any test measures or
    // clicks them.
    void ShowHost(bool HasCompareResult)
    {
        FCntr->InitFilterMgr(HasCompareResult);
        FCntr->InitOwners(false);
        FCntr->RefreshCalcList();
        FCntr->SetFilterActionIndex(faExclude);
        FCntr->NoFiltersMsg();
        FCntr->DisplayFilterMgr();
        FHost.show();
        QCoreApplication::processEvents();
    }

    // Returns the kind's position in the manager's entry list, or -1 if the server type has no
    // such kind. The tree's rows are assumed to follow the same order.
    int KindRow(TObjectType Kind) const
    {
        const std::vector<TFilterKindEntry>& entries = FCntr->FilterManager().ButtonsMain();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].Action.Kind == Kind) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Scrolling first keeps the row inside the viewport, so the centre of its visual rect lands on
    // the intended cell.
    void ClickKind(TObjectType Kind, int Column, Qt::KeyboardModifiers Modifiers)
    {
        const QModelIndex index = FCntr->vtFilter->model()->index(KindRow(Kind), Column);
        FCntr->vtFilter->scrollTo(index);
        ClickAt(FCntr->vtFilter->viewport(), FCntr->vtFilter->visualRect(index).center(), Modifiers);
    }

    // Adds a row with the Add button as a user would, and returns the newest row, or null if none
    // was made.
    TFilterRuleRow* AddRow()
    {
        FCntr->bAddFilter->click();
        return FCntr->CalcItems().empty() ? nullptr : FCntr->CalcItems().back();
    }

    std::unique_ptr<TSchemaCompareProject> FProject;
    TFilterList FList;
    // The router is declared before the host, so it is built first and destroyed after it, and
    // still receives any message sent while the panels are torn down. The host is destroyed first
    // of all the members, before the list and the project that the container points to.
    TKindNameRouter FRouter;
    QWidget FHost;
    TfDPCntr* FCntr = nullptr;
};

} // namespace

TEST_F(DropPanelsFilterTest, ListsTheKindsOfTheServerTypeAndTheOwners)
{
    ShowHost(true);
    const QAbstractItemModel* kinds = FCntr->vtFilter->model();
    int expected = 0;
    // The expected row count is the number of kind actions the project's schema includes, so it
    // follows the server type.
    for (const TFilterKindAction& action : FilterKindActions()) {
        expected += FProject->PartOfSchema(action.Kind) ? 1 : 0;
    }
    ASSERT_EQ(kinds->rowCount(), expected);
    EXPECT_EQ(kinds->columnCount(), 3);
    EXPECT_EQ(kinds->index(0, 2).data().toString(), QStringLiteral("Tables"));
    EXPECT_EQ(kinds->index(KindRow(otSynonym), 2).data().toString(), QStringLiteral("Synonyms"));
    EXPECT_EQ(KindRow(otPackage), -1);

    const QAbstractItemModel* owners = FCntr->vtOwner->model();
    // The three owners show upper-cased and sorted, each once.
    ASSERT_EQ(owners->rowCount(), 3);
    EXPECT_EQ(owners->index(0, 1).data().toString(), QStringLiteral("DBO"));
    EXPECT_EQ(owners->index(2, 1).data().toString(), QStringLiteral("SALES"));
    EXPECT_TRUE(FCntr->lNoFilter->isVisible());

    // Only when this variable names a folder does the test fill the panels with a hidden kind, a
    // hidden owner, an applied rule and a pending rule, and save a picture of the host.
    if (const QByteArray folder = qgetenv("SQLQRX_GRAB_DIR"); !folder.isEmpty()) {
        FCntr->vtFilter->selectionModel()->select(FCntr->vtFilter->model()->index(KindRow(otView), 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Selecting through the selection model does not run the container's handler, so the
        // handler is called directly with action 0.
        FCntr->ChangeFilterSelect(0);
        FCntr->vtOwner->selectionModel()->select(FCntr->vtOwner->model()->index(1, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        FCntr->ChangeOwnerSelect(0);
        TFilterRuleRow* row = AddRow();
        TypeText(row->eValue, QStringLiteral("orders"));
        PressKey(row->eValue, Qt::Key_Return);
        row = AddRow();
        TypeText(row->eValue, QStringLiteral("temp"));
        FCntr->NotSetFilters();
        FHost.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/filter_panels.png"));
    }
}

// A host without compare results offers 5 look-in choices, and one with them offers 6.
struct LookInCase {
    bool HasCompareResult;
    int Choices;
};

class LookInChoicesTest : public DropPanelsFilterTest, public ::testing::WithParamInterface<LookInCase> {};

TEST_P(LookInChoicesTest, NewRowOffersTheLookInChoicesOfTheHost)
{
    ShowHost(GetParam().HasCompareResult);
    TFilterRuleRow* row = AddRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->cbLookIn->count(), GetParam().Choices);
    // A new row starts looking in the object, applying to all objects and offering 11 operators.
    EXPECT_EQ(row->cbLookIn->currentIndex(), fioObject);
    EXPECT_EQ(row->cbApplyTo->currentText(), QStringLiteral("Apply to All Objects"));
    EXPECT_EQ(row->cbOperator->count(), 11);
    EXPECT_TRUE(row->bApply->isVisible());
    // A single row has no AND/OR join to choose, and once a row exists the no-filter note hides.
    EXPECT_FALSE(row->cbRowAction->isVisible());
    EXPECT_FALSE(FCntr->lNoFilter->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Hosts, LookInChoicesTest, ::testing::Values(LookInCase{false, 5}, LookInCase{true, 6}));

TEST_F(DropPanelsFilterTest, CtrlClickOnAKindSendsItsSingularNameAndChangesNoRule)
{
    ShowHost(true);
    // A Ctrl-click on the caption column locates the kind instead of hiding it.
    ClickKind(otView, 2, Qt::ControlModifier);

    ASSERT_EQ(FRouter.Sent.size(), 1U);
    EXPECT_EQ(FRouter.Sent[0].Msg, WM_FOCUS_OBJECT_TYPE);
    EXPECT_EQ(FRouter.Sent[0].WParam, 0);
    // The message is sent, not posted, because its name parameter is read only during the send.
    EXPECT_FALSE(FRouter.Posted[0]);
    // The singular name is sent, not the plural caption shown in the list.
    EXPECT_EQ(FRouter.Names[0], QStringLiteral("View"));
    EXPECT_EQ(FList.Count(), 0);
    EXPECT_FALSE(FCntr->FilterManager().ButtonsMain().at(static_cast<size_t>(KindRow(otView))).Checked);
}

TEST_F(DropPanelsFilterTest, ClickOnTheMarkHidesTheKindAndSpaceShowsItAgain)
{
    ShowHost(true);
    int executed = 0;
    // The hook counts how often the container reports an executed action.
    FCntr->OnActExecute = [&executed](QObject*) { ++executed; };
    // A plain click on column 0, the mark column, hides the kind, stores its rule, and sends no
    // message.
    ClickKind(otView, 0, Qt::NoModifier);

    EXPECT_TRUE(FRouter.Sent.empty());
    EXPECT_EQ(executed, 1);
    ASSERT_EQ(FList.Count(), 1);
    EXPECT_EQ(FList.GetItem(0)->Value, QStringLiteral("Views"));
    ASSERT_EQ(FCntr->CalcItems().size(), 1U);
    // The kind rule's row is locked: it shows a lock and offers no delete button.
    EXPECT_TRUE(FCntr->CalcItems()[0]->iLock->isVisible());
    EXPECT_FALSE(FCntr->CalcItems()[0]->bDelete->isVisible());

    // Space on the tree toggles the current kind back and removes the rule at once.
    PressKey(FCntr->vtFilter, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(FList.Count(), 0);
    // The rule is gone at once, but the row list is checked only after pending events have been
    // processed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(FCntr->CalcItems().empty());
    EXPECT_TRUE(FCntr->lNoFilter->isVisible());
}

// A pending row stays 70 high with its note until the 5 second timer ends, and then it shrinks to
// 55.
TEST_F(DropPanelsFilterTest, RowWithUnappliedEditsGrowsWithItsNoteUntilTheTimerEnds)
{
    ShowHost(true);
    TFilterRuleRow* applied = AddRow();
    TypeText(applied->eValue, QStringLiteral("orders"));
    PressKey(applied->eValue, Qt::Key_Return);
    ASSERT_EQ(FList.Count(), 1);
    EXPECT_FALSE(applied->bApply->isVisible());
    TFilterRuleRow* pending = AddRow();
    TypeText(pending->eValue, QStringLiteral("temp"));

    EXPECT_TRUE(FCntr->NotSetFilters());

    EXPECT_EQ(applied->height(), TFilterRuleRow::RowHeight);
    EXPECT_EQ(pending->height(), 70);
    EXPECT_TRUE(pending->lNotActive->isVisible());
    EXPECT_EQ(pending->lNotActive->text(), QStringLiteral("This filter has not been applied"));
    // Rows are stacked with a gap of 2 pixels, so the taller row is still placed right under the
    // row above it.
    EXPECT_EQ(pending->y(), applied->y() + applied->height() + 2);
    EXPECT_TRUE(FCntr->tNotSet->isActive());
    EXPECT_EQ(FCntr->tNotSet->interval(), 5000);

    // The timer slot is called directly instead of waiting 5 seconds.
    FCntr->tNotSetTimer();
    EXPECT_FALSE(FCntr->tNotSet->isActive());
    EXPECT_EQ(pending->height(), 55);
    EXPECT_FALSE(pending->lNotActive->isVisible());
}

TEST_F(DropPanelsFilterTest, EditingAnAppliedRowAsksForOkAgain)
{
    ShowHost(true);
    TFilterRuleRow* row = AddRow();
    TypeText(row->eValue, QStringLiteral("orders"));
    row->bApply->click();
    ASSERT_EQ(FList.Count(), 1);
    EXPECT_FALSE(FCntr->NotSetFilters());

    // Typing into an applied row brings back its OK button, while the stored rule keeps the old
    // value until it is applied again.
    TypeText(row->eValue, QStringLiteral("_x"));
    EXPECT_TRUE(row->bApply->isVisible());
    EXPECT_EQ(FList.GetItem(0)->Value, QStringLiteral("orders"));
    EXPECT_TRUE(FCntr->NotSetFilters());
}

// Deleting the first of two rules renumbers the remaining row's names, number and tag, and drops
// its join.
TEST_F(DropPanelsFilterTest, CancelRemovesTheRuleAndRenumbersTheRows)
{
    ShowHost(true);
    for (const QString& value : {QStringLiteral("a"), QStringLiteral("b")}) {
        TFilterRuleRow* row = AddRow();
        TypeText(row->eValue, value);
        PressKey(row->eValue, Qt::Key_Return);
    }
    ASSERT_EQ(FList.Count(), 2);
    TFilterRuleRow* second = FCntr->CalcItems()[1];
    // Row names carry the row's position, here 1 for the second row.
    EXPECT_EQ(second->objectName(), QStringLiteral("pCalcItem1"));
    EXPECT_EQ(second->eValue->objectName(), QStringLiteral("eValue1"));
    EXPECT_TRUE(second->cbRowAction->isVisible());

    // On an applied row bDelete is the cancel button.
    FCntr->CalcItems()[0]->bDelete->click();

    ASSERT_EQ(FList.Count(), 1);
    EXPECT_EQ(FList.GetItem(0)->Value, QStringLiteral("b"));
    // The new first rule has no row before it, so its join is cleared to fraNone.
    EXPECT_EQ(FList.GetItem(0)->RowAction, fraNone);
    ASSERT_EQ(FCntr->CalcItems().size(), 1U);
    EXPECT_EQ(second->objectName(), QStringLiteral("pCalcItem0"));
    EXPECT_EQ(second->Number(), 0);
    EXPECT_EQ(second->eValue->property("Tag").toInt(), 0);
    // The row moves up to the top gap of 2.
    EXPECT_EQ(second->y(), 2);
}

TEST_F(DropPanelsFilterTest, LookInCompareResultSwapsTheValueForTheResultChoice)
{
    ShowHost(true);
    TFilterRuleRow* row = AddRow();
    row->cbLookIn->setCurrentIndex(fioResult);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
    // is emitted here to run the row's handler.
    emit row->cbLookIn->activated(fioResult);
    EXPECT_TRUE(row->cbResult->isVisible());
    EXPECT_FALSE(row->eValue->isVisible());
    row->cbResult->setCurrentIndex(1);
    row->bApply->click();
    ASSERT_EQ(FList.Count(), 1);
    EXPECT_EQ(FList.GetItem(0)->FilterObject, fioResult);
    // A compare result rule stores the chosen result's index as text.
    EXPECT_EQ(FList.GetItem(0)->Value, QStringLiteral("1"));
}

TEST_F(DropPanelsFilterTest, ClickOnTheAdviceTurnsTheJoins)
{
    ShowHost(true);
    // Two rules under Include are joined with AND.
    FList.FilterAction = faInclude;
    for (const QString& value : {QStringLiteral("a"), QStringLiteral("b")}) {
        TFilterRuleRow* row = AddRow();
        TypeText(row->eValue, value);
        PressKey(row->eValue, Qt::Key_Return);
    }
    ASSERT_EQ(FList.GetItem(1)->RowAction, fraAnd);
    // Switching to Exclude while AND joins the rows shows the advice label.
    FCntr->ChangeFilterAction(faExclude);
    ASSERT_TRUE(FCntr->lMsg->isVisible());
    EXPECT_EQ(FCntr->lMsg->text(), QStringLiteral("You may wish to change the AND to OR below"));

    // Clicking the advice turns the join to OR in both the rule and the row, and hides the label.
    ClickAt(FCntr->lMsg, FCntr->lMsg->rect().center());

    EXPECT_FALSE(FCntr->lMsg->isVisible());
    EXPECT_EQ(FList.GetItem(1)->RowAction, fraOr);
    EXPECT_EQ(FCntr->CalcItems()[1]->cbRowAction->currentText(), QStringLiteral("Or"));
}

TEST_F(DropPanelsFilterTest, CountsTheVisibleChildRowsOfANode)
{
    ShowHost(false);
    // Hiding one of the three owner rows leaves 2 counted, and a null view counts 0.
    FCntr->vtOwner->setRowHidden(1, QModelIndex(), true);
    EXPECT_EQ(TfDPCntr::CountNotFilteredItems(FCntr->vtOwner, QModelIndex()), 2);
    EXPECT_EQ(TfDPCntr::CountNotFilteredItems(nullptr, QModelIndex()), 0);
}

} // namespace drop_panels_filter_test
