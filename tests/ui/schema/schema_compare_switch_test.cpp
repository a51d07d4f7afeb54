/*
 * Tests the compare form's direction switch. A click on bDirection or bSDirection sends a
 * close-tabs request and a switch request through the message router, which TRecordingRouter
 * captures. DoneSwitch then stands in for the tab manager having switched the sides, after which
 * the tests check the swapped headers, state images, tooltips and the warning info bar. Other
 * tests cover a refresh of a switched view, a refusal while a script runs, and results with
 * nothing to script.
 */
#include "ui/schema/schema_compare_form.h"

#include "schema_compare_tab_fixture.h"
#include "ui/schema/compare_row_texts.h"

#include <QLabel>
#include <QToolButton>

namespace schema_compare_switch_test {

using namespace compare_results_builder;
using namespace schema_compare_tab_fixture;

namespace {

class SchemaCompareSwitchTest : public SchemaCompareTabTest {
protected:
    void SetUp() override
    {
        SchemaCompareTabTest::SetUp();
        // Tables_1 is the osDeleted row whose state image and tooltip change with the direction.
        Run({{QStringLiteral("Tables"), otTable, {osModified, osDeleted, osAdded}}});
    }

    // The messages a click on Button sends: (message, WParam, LParam).
    std::vector<std::tuple<quint32, qintptr, qintptr>> Click(QToolButton* Button)
    {
        // The router is created before the click and read after it, so Sent holds exactly what the
        // click sent, converted to tuples for comparison.
        TRecordingRouter router;
        Button->click();
        std::vector<std::tuple<quint32, qintptr, qintptr>> sent;
        for (const TMessage& message : router.Sent) {
            sent.emplace_back(message.Msg, message.WParam, message.LParam);
        }
        return sent;
    }

    QString Header(int Column) const
    {
        return FForm.Model()->headerData(Column, Qt::Horizontal, Qt::DisplayRole).toString();
    }

    int NotInTargetState() const { return ResultStateImages(Row(QStringLiteral("Tables_1")), true).State; }

    // Compared as whole vectors, so both the order of the two messages and their count must match.
    const std::vector<std::tuple<quint32, qintptr, qintptr>> FRequest = {
        {WM_CLOSE_PROJECT_TABS, 2, 7}, {WM_SWITCH_ACTIVE_PROJECT, 0, 7}};
};

TEST_F(SchemaCompareSwitchTest, ARoundTripSwitchesHeadersImagesAndTheInfoBarAndBack)
{
    LoadShown();
    EXPECT_EQ(FForm.DirectionImage(), 2);
    EXPECT_EQ(FForm.bDirection->toolTip(), QStringLiteral("Change compare and scripting direction"));
    EXPECT_EQ(Click(FForm.bDirection), FRequest);
    // The click empties the grid until the switched run is loaded.
    EXPECT_EQ(FForm.Model()->rowCount(), 0);

    // The tab manager has switched the sides and compared again.
    FForm.DoneSwitch();
    EXPECT_TRUE(FItem->SwitchActive());
    EXPECT_EQ(FForm.DirectionImage(), 80);
    EXPECT_EQ(FForm.SwitchedDirectionImage(), 81);
    // After the switch the headers swap their Source and Target wording.
    EXPECT_EQ(Header(ccSourceName), QStringLiteral("Target Name"));
    EXPECT_EQ(Header(ccTargetOwner), QStringLiteral("Source Owner"));
    // The state image is read with the model's own Switched flag, which makes the deleted row show
    // a different state.
    EXPECT_EQ(ResultStateImages(Row(QStringLiteral("Tables_1")), FForm.Model()->Switched()).State, 79);
    EXPECT_EQ(FForm.Model()->data(IndexOf(QStringLiteral("Tables_1"), ccState), Qt::ToolTipRole).toString(),
              QStringLiteral("Object Not in Source - it will be Created in Source"));
    EXPECT_TRUE(FForm.lWarnSwitch->isVisible());
    EXPECT_EQ(FForm.lWarnSwitch->text(), QStringLiteral("Deploying changes affects Source DB"));
    EXPECT_EQ(FForm.lWarnSwitch->toolTip(),
              QStringLiteral("Compare and Script direction has been reversed and changes will deploy to original "
                             "Source Database"));
    EXPECT_FALSE(FForm.lSource->isVisible());
    EXPECT_FALSE(FForm.bDirection->isVisible());
    EXPECT_EQ(FForm.lSSource->text(), QStringLiteral("db1:sales"));
    EXPECT_EQ(FForm.lSTarget->text(), QStringLiteral("db2:sales_copy"));
    EXPECT_TRUE(FForm.iDelete->toolTip().endsWith(
        QStringLiteral("\r\nDon't forget Source is the database that will be changed!!")));
    if (const QByteArray folder = qgetenv("SQLQRX_GRAB_DIR"); !folder.isEmpty()) {
        FForm.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/schema_compare_switched.png"));
    }

    // The switched info bar's bSDirection sends the same request and brings everything back.
    EXPECT_EQ(Click(FForm.bSDirection), FRequest);
    FForm.DoneSwitch();
    EXPECT_FALSE(FItem->SwitchActive());
    EXPECT_FALSE(FItem->DidSwitch);
    EXPECT_EQ(FForm.DirectionImage(), 2);
    EXPECT_EQ(Header(ccSourceName), QStringLiteral("Source Name"));
    EXPECT_EQ(ResultStateImages(Row(QStringLiteral("Tables_1")), FForm.Model()->Switched()).State,
              static_cast<int>(osDeleted));
    EXPECT_FALSE(FForm.lWarnSwitch->isVisible());
    EXPECT_TRUE(FForm.lSource->isVisible());
    EXPECT_TRUE(FForm.bDirection->isVisible());
    EXPECT_EQ(FForm.iDelete->toolTip(),
              QStringLiteral("Number of objects not in the source\r\nClick to filter and hide this difference "
                             "type.\r\nNot In Source objects will be dropped from the target."));
}

TEST_F(SchemaCompareSwitchTest, ARefreshOfASwitchedViewAsksForTheSwitchAgainSilently)
{
    LoadShown();
    Click(FForm.bDirection);
    FForm.DoneSwitch();
    FForm.Pending(true);
    Run({{QStringLiteral("Tables"), otTable, {osModified, osDeleted, osAdded}}});
    TRecordingRouter router;
    // Loading a new run while the view is switched sends exactly one message, the switch alone,
    // without closing any tabs.
    FForm.Load();
    ASSERT_EQ(router.Sent.size(), 1u);
    EXPECT_EQ(router.Sent.front().Msg, quint32(WM_SWITCH_ACTIVE_PROJECT));
    FForm.DoneSwitch();
    EXPECT_TRUE(FItem->SwitchActive());
    EXPECT_EQ(Header(ccSourceName), QStringLiteral("Target Name"));
}

TEST_F(SchemaCompareSwitchTest, ARunningScriptRefusesTheSwitch)
{
    LoadShown();
    // With Scripting set, the click opens a message dialog. AnswerDialog presses OK and first
    // records whether the RunScript1 dialog is open and the dialog's title.
    FItem->Scripting = true;
    bool named = false;
    QString title;
    AnswerDialog(&FForm, QStringLiteral("&OK"), [&named, &title](TfMsgDialog& Dialog) {
        named = IsDialogOpen(QStringLiteral("RunScript1"));
        title = Dialog.lTitle->text();
    });
    // No message is sent, the rows stay in place and the direction is unchanged.
    EXPECT_TRUE(Click(FForm.bDirection).empty());
    EXPECT_TRUE(named);
    EXPECT_EQ(title, QStringLiteral("Script Running"));
    EXPECT_GT(FForm.Model()->rowCount(), 0);
    EXPECT_FALSE(FItem->SwitchActive());
}

TEST_F(SchemaCompareSwitchTest, OnlyColumnOrderDifferencesLeaveNothingToSelectOrSwitch)
{
    // A column-order difference counts as one object but cannot be selected, so nothing can be
    // scripted or switched.
    Run({{QStringLiteral("Tables"), otTable, {osColOrderDiffers, osSame}}});
    LoadShown();
    EXPECT_EQ(FForm.lSelected->text(), QStringLiteral("None Selected of 1"));
    EXPECT_EQ(FForm.lSelected->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(FForm.DirectionImage(), 0);
    EXPECT_EQ(FForm.bDirection->toolTip(), QStringLiteral("Schema equal - Nothing to script"));
    EXPECT_TRUE(Click(FForm.bDirection).empty());
    EXPECT_GT(FForm.Model()->rowCount(), 0);
}

TEST_F(SchemaCompareSwitchTest, EqualSchemasReadAsEqualObjects)
{
    Run({{QStringLiteral("Tables"), otTable, {osSame, osSame}}, {QStringLiteral("Views"), otView, {osSame}}});
    LoadShown();
    // When every object is equal, the label counts the equal objects instead of the selection.
    EXPECT_EQ(FForm.lSelected->text(), QStringLiteral("3 Objects are Equal"));
    EXPECT_NE(FForm.lSelected->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(FForm.DirectionImage(), 0);
}

} // namespace

} // namespace schema_compare_switch_test
