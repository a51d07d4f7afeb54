#include "ui/data/script_messages_model.h"

#include "core/qstring_printer.h"
#include "ui/data/result_rows.h"

#include <QIcon>


#include <gtest/gtest.h>

namespace script_messages_model_test {

namespace {

// Hands the runner one report as its worker would.
void Report(TResultRows& Rows, TDataStatus Status, const QString& Text, const char* Icon, int RowsProcessed = 0)
{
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
    Model.ShowNewRows();
    ASSERT_EQ(Model.rowCount(), 2);
    EXPECT_EQ(Inserted, 1);
    EXPECT_EQ(Model.index(0, 0).data().toString(), QStringLiteral("failed (Line:2)\nIn: DROP TABLE t"));
    EXPECT_EQ(Model.index(1, 0).data().toString(), QStringLiteral("note (4)"));
    Model.ShowNewRows();
    EXPECT_EQ(Inserted, 1);
    Rows.Clear();
    Model.ShowNewRows();
    EXPECT_EQ(Model.rowCount(), 0);
}

TEST(ScriptMessagesModelTest, ErrorRowsHaveTheErrorImage)
{
    EXPECT_NE(TScriptMessagesModel::ImageIndexOf(true), TScriptMessagesModel::ImageIndexOf(false));
    TResultRows Rows(nullptr, nullptr);
    Report(Rows, dsError, QStringLiteral("failed"), "1");
    TScriptMessagesModel Model;
    Model.SetRows(&Rows);
    EXPECT_FALSE(Model.index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
}

struct TCaptionCase {
    const char* Before;
    const char* After;
    int Count;
};

class NextErrorCaptionTest : public ::testing::TestWithParam<TCaptionCase> {};

TEST_P(NextErrorCaptionTest, CountsOneMoreError)
{
    int Count = 0;
    EXPECT_EQ(NextErrorCaption(QString::fromLatin1(GetParam().Before), Count), QString::fromLatin1(GetParam().After));
    EXPECT_EQ(Count, GetParam().Count);
}

INSTANTIATE_TEST_SUITE_P(Captions, NextErrorCaptionTest,
    ::testing::Values(TCaptionCase{"Zero Errors", "1 Error", 1}, TCaptionCase{"1 Error", "2 Errors", 2},
        TCaptionCase{"9999 errors", "10000 Errors", 10000}, TCaptionCase{"", "1 Error", 1}));

} // namespace

} // namespace script_messages_model_test
