#include "ui/data/script_messages_view.h"

#include "ui/controls/control_test_support.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSet>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleFactory>
#include <QStyledItemDelegate>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace script_messages_view_test {

namespace {

// Every seventh row runs over three lines, as error rows with their
// statement do.
QString MessageText(int Row)
{
    return Row % 7 == 3 ? QStringLiteral("failed %1 (Line:%1)\nIn: DROP TABLE t\nsecond statement line").arg(Row)
                        : QStringLiteral("message %1").arg(Row);
}

void SendKey(QWidget* Target, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    QKeyEvent Press(QEvent::KeyPress, Key, Modifiers);
    QCoreApplication::sendEvent(Target, &Press);
    // Qt keeps the modifiers of the last key event: later events start clean.
    QKeyEvent Reset(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
    QCoreApplication::sendEvent(Target, &Reset);
}

void Click(QWidget* Viewport, QPoint At, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    SendMouse(*Viewport, QEvent::MouseButtonPress, At, Modifiers);
    SendMouse(*Viewport, QEvent::MouseButtonRelease, At, Modifiers);
}

class ScriptMessagesViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Model.setHorizontalHeaderLabels({QStringLiteral("Results")});
        AddRows(RowsAtStart);
        View.setModel(&Model);
        View.setSelectionMode(QAbstractItemView::ExtendedSelection);
        View.resize(400, 300);
        View.show();
        QCoreApplication::processEvents();
    }

    void AddRows(int Count)
    {
        const int First = Model.rowCount();
        for (int Row = First; Row < First + Count; ++Row)
            Model.appendRow(new QStandardItem(MessageText(Row)));
    }

    QModelIndex Index(int Row) const { return Model.index(Row, 0); }

    // The rows whose whole rectangle is inside the viewport.
    bool WhollyShown(int Row) const
    {
        const QRect Rect = View.visualRect(Index(Row));
        return Rect.top() >= 0 && Rect.bottom() < View.viewport()->height();
    }

    static constexpr int RowsAtStart = 500;
    QStandardItemModel Model;
    TScriptMessagesView View;
};

TEST_F(ScriptMessagesViewTest, RowsAreAsTallAsTheirLinesAndStackWithoutGaps)
{
    const QRect Single = View.visualRect(Index(2));
    const QRect Multi = View.visualRect(Index(3));
    // A row is as high as its lines need, a one-line row at least 24 pixels.
    EXPECT_GE(Single.height(), 24);
    EXPECT_GE(Multi.height(), 3 * View.fontMetrics().lineSpacing());
    EXPECT_GT(Multi.height(), Single.height());
    EXPECT_EQ(Multi.top(), Single.bottom() + 1);
    EXPECT_EQ(View.visualRect(Index(4)).top(), Multi.bottom() + 1);
    EXPECT_EQ(Single.width(), View.viewport()->width());
    // Every line of the tall row maps back to it, the next pixel to the next row.
    for (const int Y : {Multi.top(), Multi.center().y(), Multi.bottom()})
        EXPECT_EQ(View.indexAt(QPoint(10, Y)).row(), 3) << Y;
    EXPECT_EQ(View.indexAt(QPoint(10, Multi.bottom() + 1)).row(), 4);
    EXPECT_FALSE(View.indexAt(QPoint(10, -1)).isValid());
    EXPECT_FALSE(View.header()->isHidden());
    EXPECT_EQ(View.header()->model(), &Model);
}

TEST_F(ScriptMessagesViewTest, HeightsFollowTheTextTheWidthAndTheOrderOfTheRows)
{
    const int OneLine = View.visualRect(Index(0)).height();
    // A message whose text gains lines.
    Model.item(0)->setText(QStringLiteral("first\nsecond\nthird\nfourth"));
    QCoreApplication::processEvents();
    EXPECT_GE(View.visualRect(Index(0)).height(), 4 * View.fontMetrics().lineSpacing());
    EXPECT_EQ(View.visualRect(Index(1)).top(), View.visualRect(Index(0)).bottom() + 1);

    // A long line wraps into more lines when the view gets narrower.
    Model.item(1)->setText(QStringLiteral("wrapping words ").repeated(12));
    QCoreApplication::processEvents();
    const int Wide = View.visualRect(Index(1)).height();
    View.resize(150, 300);
    QCoreApplication::processEvents();
    EXPECT_GT(View.visualRect(Index(1)).height(), Wide) << View.viewport()->width();

    // Rows that change places (a filter or a sort) take their heights along.
    Model.item(1)->setText(QStringLiteral("message 1"));
    Model.sort(0, Qt::DescendingOrder);
    QCoreApplication::processEvents();
    View.scrollToTop();
    for (int Row = 0; Row < 6; ++Row) {
        const QString Text = Index(Row).data().toString();
        const int Height = View.visualRect(Index(Row)).height();
        if (Text.contains(u'\n'))
            EXPECT_GT(Height, OneLine) << Text.toStdString();
        else if (Text.size() < 12)
            EXPECT_EQ(Height, OneLine) << Text.toStdString();
    }
}

TEST_F(ScriptMessagesViewTest, ScrollToBottomShowsTheLastRowWhole)
{
    View.scrollToBottom();
    const int Last = RowsAtStart - 1;
    EXPECT_TRUE(WhollyShown(Last));
    // The scroll bar counts rows: its end is the top row that still shows
    // the last one.
    EXPECT_EQ(View.verticalScrollBar()->maximum(), View.TopRow());
    EXPECT_LT(View.TopRow(), Last);
    EXPECT_EQ(View.indexAt(View.visualRect(Index(Last)).center()).row(), Last);
    EXPECT_EQ(View.visualRect(Index(View.TopRow())).top(), 0);

    // Rows arriving later are reached the same way, a tall last row too.
    AddRows(1);
    View.scrollToBottom();
    EXPECT_EQ(MessageText(RowsAtStart).count(u'\n'), 2);
    EXPECT_TRUE(WhollyShown(RowsAtStart));
}

struct ScrollCase {
    const char* Name;
    int StartTop;
    int Row;
    QAbstractItemView::ScrollHint Hint;
};

class ScriptMessagesViewScrollTest : public ScriptMessagesViewTest,
                                     public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScriptMessagesViewScrollTest, BringsTheRowIntoView)
{
    const ScrollCase& Case = GetParam();
    View.verticalScrollBar()->setValue(Case.StartTop);
    View.scrollTo(Index(Case.Row), Case.Hint);
    EXPECT_TRUE(WhollyShown(Case.Row)) << "top " << View.TopRow();
    const QRect Rect = View.visualRect(Index(Case.Row));
    const int Height = View.viewport()->height();
    switch (Case.Hint) {
    case QAbstractItemView::PositionAtTop:
        EXPECT_EQ(View.TopRow(), Case.Row);
        break;
    case QAbstractItemView::PositionAtBottom:
        // One row more above it and it would no longer fit.
        View.verticalScrollBar()->setValue(View.TopRow() - 1);
        EXPECT_FALSE(WhollyShown(Case.Row));
        break;
    case QAbstractItemView::PositionAtCenter:
        EXPECT_NEAR(Rect.center().y(), Height / 2, 2 * Rect.height());
        break;
    case QAbstractItemView::EnsureVisible:
        // A row in view already stays where it is.
        if (Case.Row >= Case.StartTop && Case.Row < Case.StartTop + 3)
            EXPECT_EQ(View.TopRow(), Case.StartTop);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Hints, ScriptMessagesViewScrollTest,
    ::testing::Values(ScrollCase{"BelowTheView", 0, 300, QAbstractItemView::EnsureVisible},
        ScrollCase{"TallRowBelowTheView", 0, 304, QAbstractItemView::EnsureVisible},
        ScrollCase{"AboveTheView", 400, 20, QAbstractItemView::EnsureVisible},
        ScrollCase{"AlreadyInView", 100, 101, QAbstractItemView::EnsureVisible},
        ScrollCase{"AtTheTop", 0, 250, QAbstractItemView::PositionAtTop},
        ScrollCase{"AtTheBottom", 0, 250, QAbstractItemView::PositionAtBottom},
        ScrollCase{"AtTheCentre", 400, 250, QAbstractItemView::PositionAtCenter}),
    [](const ::testing::TestParamInfo<ScrollCase>& Info) { return std::string(Info.param.Name); });

TEST_F(ScriptMessagesViewTest, KeysMoveTheCurrentRowAndShiftSelectsAcrossPages)
{
    View.setFocus();
    View.setCurrentIndex(Index(0));
    SendKey(&View, Qt::Key_PageDown);
    const int PageRow = View.currentIndex().row();
    EXPECT_GT(PageRow, 1);
    EXPECT_TRUE(WhollyShown(PageRow));
    SendKey(&View, Qt::Key_Up);
    EXPECT_EQ(View.currentIndex().row(), PageRow - 1);

    // From a row on the first page to the end: every row between, also the
    // ones scrolled out of sight, is selected.
    View.setCurrentIndex(Index(5));
    SendKey(&View, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(View.currentIndex().row(), RowsAtStart - 1);
    EXPECT_TRUE(WhollyShown(RowsAtStart - 1));
    const QModelIndexList Selected = View.selectionModel()->selectedRows();
    EXPECT_EQ(Selected.size(), RowsAtStart - 5);
    EXPECT_FALSE(View.selectionModel()->isSelected(Index(4)));
    EXPECT_TRUE(View.selectionModel()->isSelected(Index(5)));

    SendKey(&View, Qt::Key_Home);
    EXPECT_EQ(View.currentIndex().row(), 0);
    EXPECT_EQ(View.TopRow(), 0);
    EXPECT_EQ(View.selectionModel()->selectedRows().size(), 1);
}

TEST_F(ScriptMessagesViewTest, ClicksSelectTheRowUnderTheMouseAndShiftClickTheRangeFromTheAnchor)
{
    QWidget* Viewport = View.viewport();
    Click(Viewport, View.visualRect(Index(3)).center());
    EXPECT_EQ(View.currentIndex().row(), 3);
    EXPECT_EQ(View.selectionModel()->selectedRows().size(), 1);

    // The anchor scrolled out of sight above.
    View.scrollTo(Index(200), QAbstractItemView::PositionAtTop);
    Click(Viewport, View.visualRect(Index(202)).center(), Qt::ShiftModifier);
    EXPECT_EQ(View.currentIndex().row(), 202);
    EXPECT_EQ(View.selectionModel()->selectedRows().size(), 200);
    EXPECT_TRUE(View.selectionModel()->isSelected(Index(3)));
    EXPECT_FALSE(View.selectionModel()->isSelected(Index(2)));
    EXPECT_FALSE(View.selectionModel()->isSelected(Index(203)));

    // Below the last row there is no row to click.
    Model.removeRows(10, Model.rowCount() - 10);
    QCoreApplication::processEvents();
    EXPECT_TRUE(WhollyShown(9));
    EXPECT_FALSE(View.indexAt(QPoint(10, View.visualRect(Index(9)).bottom() + 1)).isValid());
    EXPECT_EQ(View.verticalScrollBar()->maximum(), 0);
}

TEST_F(ScriptMessagesViewTest, AResetModelShowsFromItsFirstRow)
{
    View.scrollToBottom();
    ASSERT_GT(View.TopRow(), 0);
    Model.removeRows(0, Model.rowCount());
    AddRows(3);
    View.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(View.TopRow(), 0);
    EXPECT_EQ(View.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(View.visualRect(Index(0)).top(), 0);
}

// For looking at: the list with a few rows and with 3,000 scrolled to its
// end, in /tmp/script_messages_view_few.png and _end.png.
TEST(ScriptMessagesViewArrivals, DISABLED_RenderFewRowsAndTheEndOfMany)
{
    QStandardItemModel Model;
    Model.setHorizontalHeaderLabels({QStringLiteral("Results")});
    TScriptMessagesView View;
    View.setModel(&Model);
    View.resize(400, 300);
    View.show();
    for (int Row = 0; Row < 5; ++Row)
        Model.appendRow(new QStandardItem(MessageText(Row)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(View.grab().save(QStringLiteral("/tmp/script_messages_view_few.png")));
    for (int Row = 5; Row < 3000; ++Row)
        Model.appendRow(new QStandardItem(MessageText(Row)));
    View.scrollToBottom();
    QCoreApplication::processEvents();
    EXPECT_TRUE(View.grab().save(QStringLiteral("/tmp/script_messages_view_end.png")));
}

struct RowLookCase {
    const char* Title;
    const char* Style;
    int Width;
    QStringList Texts;
    // Rows selected; the current row (-1: the first, made current as the
    // list takes the focus).
    QList<int> Selected;
    int Current;
    bool Disabled;
    bool RightToLeft;
    const char* StyleSheet = nullptr;
};

void PrintTo(const RowLookCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class ScriptMessagesViewLookTest : public ::testing::TestWithParam<RowLookCase> {};

// The list draws its rows as the style's own item delegate draws them, to
// the pixel: the text laid out once where the style would lay it out three
// times, or left to the style (a text it elides, a style that does not show
// the decoration selected).
TEST_P(ScriptMessagesViewLookTest, RowsLookAsTheStyleDrawsThem)
{
    const RowLookCase& Case = GetParam();
    const std::unique_ptr<QStyle> Style(QStyleFactory::create(QString::fromLatin1(Case.Style)));
    ASSERT_NE(Style, nullptr) << Case.Style;
    QStandardItemModel Model;
    Model.setHorizontalHeaderLabels({QStringLiteral("Results")});
    for (qsizetype Row = 0; Row < Case.Texts.size(); ++Row) {
        const QStyle::StandardPixmap Image = Row % 2 ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxInformation;
        Model.appendRow(new QStandardItem(Style->standardIcon(Image), Case.Texts[Row]));
    }
    TScriptMessagesView View;
    View.setStyle(Style.get());
    if (Case.StyleSheet)
        View.setStyleSheet(QString::fromLatin1(Case.StyleSheet));
    View.setModel(&Model);
    View.setSelectionMode(QAbstractItemView::ExtendedSelection);
    View.setLayoutDirection(Case.RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    View.resize(Case.Width, 260);
    View.show();
    View.activateWindow();
    View.setFocus();
    for (const int Row : Case.Selected)
        View.selectionModel()->select(Model.index(Row, 0), QItemSelectionModel::Select);
    if (Case.Current >= 0)
        View.selectionModel()->setCurrentIndex(Model.index(Case.Current, 0), QItemSelectionModel::NoUpdate);
    View.setEnabled(!Case.Disabled);
    QCoreApplication::processEvents();
    const QImage Drawn = View.viewport()->grab().toImage();
    QStyledItemDelegate StylesOwn;
    View.setItemDelegate(&StylesOwn);
    QCoreApplication::processEvents();
    const QImage ByTheStyle = View.viewport()->grab().toImage();
    if (Drawn != ByTheStyle) {
        const QString Name = QStringLiteral("/tmp/script_messages_look_%1").arg(QString::fromLatin1(Case.Title));
        Drawn.save(Name + QStringLiteral("_list.png"));
        ByTheStyle.save(Name + QStringLiteral("_style.png"));
        ADD_FAILURE() << "the rows differ from the style's: " << Name.toStdString() << "_list.png, _style.png";
    }
}

QStringList LookTexts()
{
    return {QStringLiteral("Changed database context to 'shop'"),
        QStringLiteral("Msg 208, Level 16, State 1, Line 12\nInvalid object name 'dbo.Orders'.\n"
                       "In: DELETE FROM dbo.Orders"),
        QStringLiteral("words that wrap ").repeated(14), QStringLiteral("(3 row(s) affected)"),
        QStringLiteral("Gr\u00FC\u00DFe \u6F22\u5B57 \u0645\u0631\u062D\u0628\u0627 and more text")};
}

INSTANTIATE_TEST_SUITE_P(Rows, ScriptMessagesViewLookTest,
    ::testing::Values(RowLookCase{"Plain", "Fusion", 420, LookTexts(), {}, -1, false, false},
        RowLookCase{"SelectedAndCurrent", "Fusion", 420, LookTexts(), {1, 2}, 2, false, false},
        RowLookCase{"CurrentNotSelected", "Fusion", 420, LookTexts(), {}, 1, false, false},
        RowLookCase{"Narrow", "Fusion", 160, LookTexts(), {0}, 0, false, false},
        RowLookCase{"WordLongerThanTheRow", "Fusion", 160,
            {QStringLiteral("C:\\Scripts\\a_script_file_name_longer_than_the_row.sql"), QStringLiteral("short")}, {0}, 0,
            false, false},
        RowLookCase{"Disabled", "Fusion", 420, LookTexts(), {2}, -1, true, false},
        RowLookCase{"RightToLeft", "Fusion", 300, LookTexts(), {1}, 1, false, true},
        RowLookCase{"StyleThatDoesNotShowTheDecorationSelected", "Windows", 300, LookTexts(), {1}, 1, false, false},
        RowLookCase{"StyleSheet", "Fusion", 300, LookTexts(), {1}, 1, false, false,
            "QAbstractItemView { color: darkred; show-decoration-selected: 1; } "
            "QAbstractItemView::item { border: 1px solid green; padding: 2px; }"}),
    [](const ::testing::TestParamInfo<RowLookCase>& Info) { return std::string(Info.param.Title); });

// Counts the rows the view asks it to measure, at each viewport width.
class CountingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        Measured.append({Index.row(), Option.rect.width()});
        return QStyledItemDelegate::sizeHint(Option, Index);
    }
    mutable QList<QPair<int, int>> Measured;
};

// Rows arriving by the thousand into a list that follows its end are
// measured once each, at the width they are painted at (the scroll bar they
// bring is there before), and only on the last page: the rows at the top
// never show. Once they fit again the bar goes.
TEST(ScriptMessagesViewArrivals, RowsAreMeasuredOnceOnTheirPageAtTheirWidth)
{
    QStandardItemModel Model;
    Model.setHorizontalHeaderLabels({QStringLiteral("Results")});
    TScriptMessagesView View;
    CountingDelegate Delegate;
    View.setItemDelegate(&Delegate);
    View.setModel(&Model);
    View.resize(400, 300);
    View.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(View.verticalScrollBar()->isVisible());

    for (int Row = 0; Row < 3000; ++Row)
        Model.appendRow(new QStandardItem(MessageText(Row)));
    View.scrollToBottom();
    QCoreApplication::processEvents();
    ASSERT_TRUE(View.verticalScrollBar()->isVisible());
    const int Width = View.viewport()->width();
    QSet<int> Rows;
    for (const auto& [Row, MeasuredWidth] : Delegate.Measured) {
        EXPECT_EQ(MeasuredWidth, Width) << "row " << Row;
        // The row above the last page is measured to find that it does not fit.
        EXPECT_GE(Row, View.TopRow() - 1) << "row " << Row;
        EXPECT_FALSE(Rows.contains(Row)) << "row " << Row << " measured again";
        Rows.insert(Row);
    }
    EXPECT_TRUE(Rows.contains(2999));

    Model.removeRows(2, Model.rowCount() - 2);
    // The layout, then the bar's hiding that the new range asks for.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(View.verticalScrollBar()->isVisible());
    EXPECT_EQ(View.verticalScrollBar()->maximum(), 0);
}

} // namespace

} // namespace script_messages_view_test
