/*
 * Drives a TScriptMessagesModel over a TResultRows that Report fills the way a script run does,
 * and checks what the model shows. Rows appear only when ShowNewRows is called, in one insertion
 * per batch, with \r\n shown as \n and a row count appended. The only-errors filter is tried with
 * rows arriving while it is on and while it is off, and a QItemSelectionModel on the model shows
 * how the current row moves when the filter changes. NextErrorCaption is checked on its own
 * against a table of captions.
 */
#include "ui/data/script_messages_model.h"

#include "core/qstring_printer.h"
#include "ui/data/result_rows.h"

#include <QIcon>
#include <QItemSelectionModel>
#include <QStringList>

#include <gtest/gtest.h>

namespace script_messages_model_test {

namespace {

// Hands the runner one report as its worker would.
void Report(TResultRows& Rows, TDataStatus Status, const QString& Text, const char* Icon, int RowsProcessed = 0)
{
    // The row is built on the heap and passed to LoadData with an empty second argument; the
    // status goes on both the row and the call, and RowsProcessed 4 shows as "note (4)" in the
    // first test.
    auto* Row = new TRowData;
    Row->ColData = {TColData{Text}, TColData{QString::fromLatin1(Icon)}};
    Row->Status = Status;
    Rows.LoadData(Row, QString(), Status, RowsProcessed);
}

TEST(ScriptMessagesModelTest, NewRowsAreAddedAsTheRunnerKeepsThem)
{
    TResultRows Rows(nullptr, nullptr);
    TScriptMessagesModel Model;
    Model.SetRows(&Rows);
    EXPECT_EQ(Model.rowCount(), 0);
    EXPECT_EQ(Model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Results"));
    int Inserted = 0;
    QObject::connect(&Model, &QAbstractItemModel::rowsInserted, [&Inserted] { ++Inserted; });
    Report(Rows, dsError, QStringLiteral("failed (Line:2)\r\nIn: DROP TABLE t"), "1");
    Report(Rows, dsPrint, QStringLiteral("note"), "0", 4);
    // Both reports are shown by one call, so the model announces them in a single insertion: two
    // rows, Inserted 1.
    Model.ShowNewRows();
    ASSERT_EQ(Model.rowCount(), 2);
    EXPECT_EQ(Inserted, 1);
    EXPECT_EQ(Model.index(0, 0).data().toString(), QStringLiteral("failed (Line:2)\nIn: DROP TABLE t"));
    EXPECT_EQ(Model.index(1, 0).data().toString(), QStringLiteral("note (4)"));
    // With nothing new in Rows a second call inserts nothing.
    Model.ShowNewRows();
    EXPECT_EQ(Inserted, 1);
    // Once Rows is cleared, ShowNewRows brings the model back to zero rows too.
    Rows.Clear();
    Model.ShowNewRows();
    EXPECT_EQ(Model.rowCount(), 0);
}

// Display text of column 0 for every shown row, in order, so a filter's effect is compared as one
// whole list.
QStringList ShownTexts(const TScriptMessagesModel& Model)
{
    QStringList Texts;
    for (int Row = 0; Row < Model.rowCount(); ++Row)
        Texts << Model.index(Row, 0).data().toString();
    return Texts;
}

class ScriptMessagesOnlyErrorsTest : public ::testing::Test {
protected:
    // Four reports of which the model shows three, because the dsRow row never appears as a
    // message in either filter state; unfiltered the rows are note 1, failed 1, note 2.
    void SetUp() override
    {
        Model.SetRows(&Rows);
        Report(Rows, dsPrint, QStringLiteral("note 1"), "0");
        Report(Rows, dsError, QStringLiteral("failed 1"), "1");
        Report(Rows, dsRow, QStringLiteral("a data row"), "0");
        Report(Rows, dsPrint, QStringLiteral("note 2"), "0");
        Model.ShowNewRows();
    }

    TResultRows Rows{nullptr, nullptr};
    TScriptMessagesModel Model;
    // Attached to Model, so the tests see how the model carries the current row and the selection
    // across a filter change.
    QItemSelectionModel Selection{&Model};
};

TEST_F(ScriptMessagesOnlyErrorsTest, ShowsTheErrorsAndTakesRowsArrivingMeanwhile)
{
    Model.SetOnlyErrors(true);
    EXPECT_EQ(ShownTexts(Model), QStringList{QStringLiteral("failed 1")});
    int Inserted = 0;
    QObject::connect(&Model, &QAbstractItemModel::rowsInserted, [&Inserted] { ++Inserted; });
    // A print row arriving under the filter is kept but not shown: no insertion, yet it is listed
    // once the filter is off.
    Report(Rows, dsPrint, QStringLiteral("note 3"), "0");
    Model.ShowNewRows();
    EXPECT_EQ(Inserted, 0);
    Report(Rows, dsError, QStringLiteral("failed 2"), "1");
    Model.ShowNewRows();
    EXPECT_EQ(Inserted, 1);
    EXPECT_EQ(ShownTexts(Model), (QStringList{QStringLiteral("failed 1"), QStringLiteral("failed 2")}));
    Model.SetOnlyErrors(false);
    EXPECT_EQ(ShownTexts(Model), (QStringList{QStringLiteral("note 1"), QStringLiteral("failed 1"),
                                     QStringLiteral("note 2"), QStringLiteral("note 3"), QStringLiteral("failed 2")}));
    // Five messages; the data row is not among them.
    EXPECT_EQ(Model.AllMessageRows().size(), 5u);
}

// Errors that arrive while every message shows are among the errors when
// the filter comes back, each once, after the ones it showed before.
TEST_F(ScriptMessagesOnlyErrorsTest, ErrorsTakenWhileEveryMessageShowsAreThereWhenTheFilterReturns)
{
    // On and off first, so the later errors arrive after the model has already been filtered once.
    Model.SetOnlyErrors(true);
    Model.SetOnlyErrors(false);
    Report(Rows, dsError, QStringLiteral("failed 2"), "1");
    Report(Rows, dsPrint, QStringLiteral("note 3"), "0");
    Model.ShowNewRows();
    Report(Rows, dsError, QStringLiteral("failed 3"), "1");
    Model.ShowNewRows();
    // The three messages from SetUp plus failed 2, note 3 and failed 3.
    EXPECT_EQ(Model.rowCount(), 6);
    Model.SetOnlyErrors(true);
    EXPECT_EQ(ShownTexts(Model),
        (QStringList{QStringLiteral("failed 1"), QStringLiteral("failed 2"), QStringLiteral("failed 3")}));
    Report(Rows, dsError, QStringLiteral("failed 4"), "1");
    Model.ShowNewRows();
    // failed 4 is appended after the three errors: four rows.
    EXPECT_EQ(Model.rowCount(), 4);
    EXPECT_EQ(ShownTexts(Model).last(), QStringLiteral("failed 4"));
}

TEST_F(ScriptMessagesOnlyErrorsTest, TheCurrentRowFollowsTheFilterWhileItIsShown)
{
    // Row 1 is failed 1, which the filter keeps; it becomes row 0 under the filter and row 1 again
    // without it.
    Selection.setCurrentIndex(Model.index(1, 0), QItemSelectionModel::ClearAndSelect);
    Model.SetOnlyErrors(true);
    ASSERT_TRUE(Selection.currentIndex().isValid());
    EXPECT_EQ(Selection.currentIndex().row(), 0);
    EXPECT_TRUE(Selection.isRowSelected(0));
    Model.SetOnlyErrors(false);
    EXPECT_EQ(Selection.currentIndex().row(), 1);
    // A row the filter hides is no longer current.
    Selection.setCurrentIndex(Model.index(2, 0), QItemSelectionModel::ClearAndSelect);
    // Row 2 is note 2, which the filter hides.
    Model.SetOnlyErrors(true);
    EXPECT_FALSE(Selection.currentIndex().isValid());
    EXPECT_FALSE(Selection.hasSelection());
}

TEST(ScriptMessagesModelTest, ErrorRowsHaveTheErrorImage)
{
    EXPECT_NE(TScriptMessagesModel::ImageIndexOf(true), TScriptMessagesModel::ImageIndexOf(false));
    TResultRows Rows(nullptr, nullptr);
    Report(Rows, dsError, QStringLiteral("failed"), "1");
    TScriptMessagesModel Model;
    // The error was reported before SetRows and row 0 exists without ShowNewRows, so SetRows shows
    // the rows already in Rows.
    Model.SetRows(&Rows);
    EXPECT_FALSE(Model.index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
}

// One caption step: the caption before, the one expected after, and the count NextErrorCaption
// writes back.
struct TCaptionCase {
    const char* Before;
    const char* After;
    int Count;
};

class NextErrorCaptionTest : public ::testing::TestWithParam<TCaptionCase> {};

TEST_P(NextErrorCaptionTest, CountsOneMoreError)
{
    // Count starts at zero each time, so the expected value is exactly what NextErrorCaption sets.
    int Count = 0;
    EXPECT_EQ(NextErrorCaption(QString::fromLatin1(GetParam().Before), Count), QString::fromLatin1(GetParam().After));
    EXPECT_EQ(Count, GetParam().Count);
}

// The number grows by one and the plural starts at 2; a lowercase "errors" comes back as "Errors",
// and both "Zero Errors" and the empty caption give "1 Error".
INSTANTIATE_TEST_SUITE_P(Captions, NextErrorCaptionTest,
    ::testing::Values(TCaptionCase{"Zero Errors", "1 Error", 1}, TCaptionCase{"1 Error", "2 Errors", 2},
        TCaptionCase{"9999 errors", "10000 Errors", 10000}, TCaptionCase{"", "1 Error", 1}));

} // namespace

} // namespace script_messages_model_test
