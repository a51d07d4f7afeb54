/*
 * Exercises TfAlerts, a form that takes a source and a target TAlertList through Load and shows
 * their alerts in one tree view under a critical and a warning count. Each test fills the
 * fixture's lists with Add, calls Load, and then reads label text, widget visibility and the
 * view's model. Rows that a filter hides stay in the model and are only marked hidden. Clicking a
 * count label toggles its filter, while the copy and close buttons act on the alerts the form
 * holds rather than on the caller's lists.
 */
#include "ui/data/alerts_form.h"

#include "core/qstring_printer.h"
#include "model/alert_list.h"
#include "ui/data/alert_rows_model.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLabel>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace alerts_form_test {

namespace {

// Appends a new item through List.Add and fills its kind, message and drop flag; only callers that
// pass true make a drop alert.
void Add(TAlertList& List, TErrorState Kind, const QString& Msg, bool Drop = false)
{
    TAlertListItem* Alert = List.Add();
    Alert->AlertType = Kind;
    Alert->Msg = Msg;
    Alert->IsDrop = Drop;
}

class AlertsFormTest : public ::testing::Test {
protected:
    // The form is shown so that isVisible reports what the form decided for each child, since a
    // child of a hidden window is never visible, and so that the view lays rows out for
    // visualRect.
    AlertsFormTest()
    {
        Form.resize(600, 300);
        Form.show();
    }

    // The rows the list shows, by their text.
    QStringList VisibleRows() const
    {
        QStringList Rows;
        const QAbstractItemModel* Model = Form.vtAlerts()->model();
        for (int Row = 0; Row < Model->rowCount(); ++Row) {
            if (!Form.vtAlerts()->isRowHidden(Row, QModelIndex()))
                Rows.append(Model->index(Row, 0).data().toString());
        }
        return Rows;
    }

    QModelIndex Index(int Row) const { return Form.vtAlerts()->model()->index(Row, 0); }

    // Two fatal, one bad and three warning alerts, one fatal a drop.
    void LoadMixed()
    {
        Add(Source, esFatal, QStringLiteral("fatal one"), true);
        Add(Source, esFatal, QStringLiteral("fatal two"));
        Add(Source, esWarning, QStringLiteral("warning one"));
        Add(Target, esBad, QStringLiteral("bad one"));
        Add(Target, esWarning, QStringLiteral("warning two"));
        Add(Target, esWarning, QStringLiteral("warning three"));
        // Source items are loaded before target items, which is why the first visible row is the
        // first source alert.
        Form.Load(&Source, &Target);
    }

    TfAlerts Form;
    TAlertList Source;
    TAlertList Target;
};

TEST_F(AlertsFormTest, CountsCriticalWarningAndDropAlerts)
{
    LoadMixed();
    // Critical counts fatal and bad alerts together: 2 fatal plus 1 bad gives 3, and the one drop
    // among them adds the suffix.
    EXPECT_EQ(Form.lCritical()->text(), QStringLiteral("3 Critical with 1 Drop"));
    EXPECT_EQ(Form.lWarning()->text(), QStringLiteral("3 Warning"));
    EXPECT_TRUE(Form.iCritical()->isVisible());
    EXPECT_TRUE(Form.iWarning()->isVisible());
    EXPECT_TRUE(Form.vtAlerts()->isVisible());
    // Copies in source-then-target order; the lists given stay the caller's.
    EXPECT_EQ(VisibleRows().front(), QStringLiteral("fatal one"));
    EXPECT_EQ(VisibleRows().size(), 6);
    EXPECT_EQ(Source.Count(), 3);

    // Giving both lists again replaces the held alerts rather than adding to them: 3 source plus 4
    // target alerts give 4 critical, and a second drop makes the suffix plural.
    Add(Target, esFatal, QStringLiteral("dropped too"), true);
    Form.Load(&Source, &Target);
    EXPECT_EQ(Form.lCritical()->text(), QStringLiteral("4 Critical with 2 Drops"));
}

TEST_F(AlertsFormTest, AMessageInPartsShowsOnLinesOfARowHighEnoughForThem)
{
    Add(Source, esWarning, QStringLiteral("one line"));
    Add(Source, esWarning, QStringLiteral("first part|second part"));
    // The C++ literal holds a backslash followed by n, not a newline; like the bar, it is stored
    // as CR LF, while the model's display text uses a bare line feed.
    Add(Source, esWarning, QStringLiteral("upper\\nlower"));
    Form.Load(&Source, nullptr);
    EXPECT_EQ(Form.AlertList()->Items(1)->Msg, QStringLiteral("first part\r\nsecond part"));
    EXPECT_EQ(Form.AlertList()->Items(2)->Msg, QStringLiteral("upper\r\nlower"));
    EXPECT_EQ(Index(1).data().toString(), QStringLiteral("first part\nsecond part"));
    // Lets the view finish its layout so visualRect gives the row heights the delegate asked for.
    QApplication::processEvents();
    const int Single = Form.vtAlerts()->visualRect(Index(0)).height();
    const int Double = Form.vtAlerts()->visualRect(Index(1)).height();
    const int Line = QFontMetrics(Form.vtAlerts()->font()).lineSpacing();
    EXPECT_GE(Single, TAlertRowDelegate::DefaultRowHeight());
    EXPECT_GE(Double, 2 * Line);
    EXPECT_GT(Double, Single);
}

TEST_F(AlertsFormTest, AlertsOfNoKindAreListedButCountedInNeitherLabel)
{
    Add(Source, esNone, QStringLiteral("conversion failed"));
    Form.Load(&Source, nullptr);
    EXPECT_TRUE(Form.lCritical()->text().isEmpty());
    EXPECT_TRUE(Form.lWarning()->text().isEmpty());
    EXPECT_FALSE(Form.iCritical()->isVisible());
    EXPECT_FALSE(Form.iWarning()->isVisible());
    EXPECT_EQ(VisibleRows(), QStringList{QStringLiteral("conversion failed")});
    // An alert of no kind is drawn with the suggestion image, not the warning one.
    EXPECT_EQ(TAlertRowsModel::ImageIndexOf(esNone), TAlertRowsModel::ImageIndexOf(esSuggestion));
    EXPECT_NE(TAlertRowsModel::ImageIndexOf(esNone), TAlertRowsModel::ImageIndexOf(esWarning));

    // Once any counted alert exists, both labels are filled, so critical shows 0 rather than
    // staying empty.
    Add(Source, esWarning, QStringLiteral("careful"));
    Form.Load(&Source, nullptr);
    EXPECT_EQ(Form.lCritical()->text(), QStringLiteral("0 Critical"));
    EXPECT_EQ(Form.lWarning()->text(), QStringLiteral("1 Warning"));
}

TEST_F(AlertsFormTest, EachFilterShowsOnlyItsKindAndSwitchesTheOtherOff)
{
    LoadMixed();
    Form.lCritical()->click();
    EXPECT_EQ(VisibleRows(), (QStringList{QStringLiteral("fatal one"), QStringLiteral("fatal two"),
                                 QStringLiteral("bad one")}));
    EXPECT_EQ(Form.lCritical()->text(), QStringLiteral("3 Critical with 1 Drop (filtered)"));

    // Turning the warning filter on switches the critical one off and takes the marker off its
    // label.
    Form.lWarning()->click();
    EXPECT_FALSE(Form.IsCriticalFiltered());
    EXPECT_EQ(VisibleRows(), (QStringList{QStringLiteral("warning one"), QStringLiteral("warning two"),
                                 QStringLiteral("warning three")}));
    EXPECT_EQ(Form.lCritical()->text(), QStringLiteral("3 Critical with 1 Drop"));
    EXPECT_EQ(Form.lWarning()->text(), QStringLiteral("3 Warning (filtered)"));

    // A second click on the active filter clears it, and all six rows show again.
    Form.lWarning()->click();
    EXPECT_EQ(VisibleRows().size(), 6);
    EXPECT_EQ(Form.lWarning()->text(), QStringLiteral("3 Warning"));
}

TEST_F(AlertsFormTest, LoadingWithNeitherListHidesTheListAndKeepsTheAlerts)
{
    LoadMixed();
    // Loading with no lists hides the view and clears the counts, yet the held alerts remain for a
    // later load.
    Form.Load(nullptr, nullptr);
    EXPECT_FALSE(Form.vtAlerts()->isVisible());
    EXPECT_TRUE(Form.lCritical()->text().isEmpty());
    ASSERT_NE(Form.AlertList(), nullptr);
    EXPECT_EQ(Form.AlertList()->Count(), 6);

    // Only a target list: added to the alerts held.
    TAlertList More;
    Add(More, esBad, QStringLiteral("bad two"));
    // With only a target list, its items are added to those held: 6 plus 1 gives 7, and critical
    // becomes 3 plus this 1 bad.
    Form.Load(nullptr, &More);
    EXPECT_EQ(Form.AlertList()->Count(), 7);
    EXPECT_EQ(Form.lCritical()->text(), QStringLiteral("4 Critical with 1 Drop"));
}

TEST_F(AlertsFormTest, MarkupInAnAlertShowsAsItsCharacters)
{
    Add(Source, esFatal, QStringLiteral("<b>x</b>"));
    Form.Load(&Source, nullptr);
    EXPECT_EQ(Index(0).data().toString(), QStringLiteral("<b>x</b>"));
    // Laid out as plain text, the tags take their own width.
    QStyleOptionViewItem Option;
    Option.initFrom(Form.vtAlerts());
    Option.font = Form.vtAlerts()->font();
    const QSize Hint = Form.vtAlerts()->itemDelegate()->sizeHint(Option, Index(0));
    EXPECT_GE(Hint.width(), QFontMetrics(Option.font).horizontalAdvance(QStringLiteral("<b>x</b>")));
}

TEST_F(AlertsFormTest, CopyPutsOneRowPerLineOnTheClipboard)
{
    Add(Source, esFatal, QStringLiteral("first"));
    Add(Source, esWarning, QStringLiteral("second"));
    Add(Source, esNone, QStringLiteral("third"));
    Form.Load(&Source, nullptr);
    // The critical filter is on, yet every alert is copied, including the warning and the one of
    // no kind, joined by CR LF with no trailing break.
    Form.lCritical()->click();
    Form.iCopy()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("first\r\nsecond\r\nthird"));
}

TEST_F(AlertsFormTest, TheCloseImageShowsOnlyWithAHandlerAndCallsIt)
{
    Add(Source, esWarning, QStringLiteral("careful"));
    Form.Load(&Source, nullptr);
    EXPECT_FALSE(Form.iClose()->isVisible());
    TfAlerts* Closed = nullptr;
    Form.OnCloseDisplay = [&Closed](TfAlerts* Sender) { Closed = Sender; };
    // The close image is shown or hidden on Load, so the form is loaded again after the handler is
    // set.
    Form.Load(&Source, nullptr);
    ASSERT_TRUE(Form.iClose()->isVisible());
    Form.iClose()->click();
    EXPECT_EQ(Closed, &Form);

    Form.SetShowTitle(false);
    Form.Load(&Source, nullptr);
    EXPECT_FALSE(Form.pTop()->isVisible());
}


} // namespace

} // namespace alerts_form_test
