/*
 * Runs TBaseDCEngine end to end with SQL Server readers answered from recorded statements. Each
 * side's reader gets its two selects and a row estimate as fixtures, and the engine compares the
 * tables into one result whose counts and row file are then checked. Order matters: AddSide sets
 * the table on a reader before it calls BuildSelect, and each reader is fully configured before
 * its ownership moves into the engine.
 */
#include "datacompare/dc_engine.h"

#include "datacompare/dc_data.h"
#include "datacompare/sql_data_reader.h"
#include "load/sqlserver/replay_load.h"
#include "model/alert_list.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/options/options.h"
#include "project/system_settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dc_engine_replay_test {

namespace {

DbColumn Col(const char* Name, QMetaType::Type Type, int Length, int SqlType)
{
    // A result column for a recorded statement, given its Qt type, length and type code.
    return DbColumn{QString::fromLatin1(Name), QMetaType(Type), Length, 0, SqlType};
}

// Two SQL Server tables on the replay driver, compared end to end.
class EngineReplayTest : public ReplayLoadTest {
protected:
    void AddRows(const QString& Sql, const std::vector<DbColumn>& Columns, std::vector<std::vector<QVariant>> Rows)
    {
        DbFixtureStatement Statement;
        // Each recorded statement is the reader's SQL with CRLF appended, marked as returning
        // rows.
        Statement.Sql = Sql + QStringLiteral("\r\n");
        Statement.HasRows = true;
        Statement.Columns = Columns;
        Statement.Rows = std::move(Rows);
        Fixtures->Add(std::move(Statement));
    }

    // The three statements a reader of one side runs for the table.
    void AddSide(TSQLSvrDataReader& Reader, TDCTable& Table, const QString& Estimate,
        const std::vector<std::vector<QVariant>>& Rows)
    {
        const std::vector<DbColumn> Columns = {Col("Id", QMetaType::Int, 10, 4), Col("Name", QMetaType::QString, 20, -9)};
        Reader.SetTableItem(&Table);
        // BuildSelect(true) is recorded with only the first row, and BuildSelect(false) with all
        // rows.
        AddRows(Reader.BuildSelect(true), Columns, {Rows.front()});
        AddRows(Reader.BuildSelect(false), Columns, Rows);
        // The estimate query names the table in the form Estimate gives, and it returns the side's
        // row count.
        AddRows(QStringLiteral("select rows from sysindexes where id=OBJECT_ID(N'%1') and indid < 2").arg(Estimate),
            {Col("rows", QMetaType::Int, 10, 4)}, {{int(Rows.size())}});
    }
};

TEST_F(EngineReplayTest, TwoRecordedTablesCompareIntoCountsAndFiles)
{
    QTemporaryDir Temp;
    TSystemSettings Settings;
    Settings.Tempfolder = Temp.path();
    TOptions Options;
    Options.SetOptionsType(otSSDataComp);
    UseServerVersion(QStringLiteral("15.0.2000.5"), QStringLiteral("Developer Edition (64-bit)"));

    TDC_Tables Tables;
    TDCTable* Table = Tables.Add();
    Table->SrcOwner = QStringLiteral("dbo");
    Table->SrcTable = QStringLiteral("Item");
    Table->TgtOwner = QStringLiteral("sales");
    Table->TgtTable = QStringLiteral("Goods");
    Table->SetSelected(true);
    for (const char* Name : {"Id", "Name"}) {
        TDCColumn* Column = Table->MappedCols()->Add();
        Column->SrcCol = Column->TgtCol = QString::fromLatin1(Name);
        Column->Selected = true;
    }
    // IndexPos 1 makes Id the key column; Name is typed nvarchar on both sides.
    Table->MappedCols()->GetItem(0)->IndexPos = 1;
    Table->MappedCols()->GetItem(1)->SrcBaseType = QStringLiteral("nvarchar");
    Table->MappedCols()->GetItem(1)->TgtBaseType = QStringLiteral("nvarchar");

    TSQLConnection TargetInfo;
    TargetInfo.SetServerName(QStringLiteral("replay"));
    TargetInfo.SetDatabase(QStringLiteral("Shop"));
    TSQLPhysicalConnect TargetConnect(&Factory, &Clock);

    auto Source = std::make_unique<TSQLSvrDataReader>();
    Source->SetPhysConnect(&Connect);
    Source->SetConnection(&Info);
    auto Target = std::make_unique<TSQLSvrDataReader>();
    Target->SetIsTgt(true);
    Target->SetPhysConnect(&TargetConnect);
    Target->SetConnection(&TargetInfo);
    Target->SetConvertTo(cvtSQLSvr);
    // Source keys 1, 2, 3 against target keys 1, 2, 4: key 1 matches, key 2 differs in Name, key 3
    // is only in source and key 4 only in target, so each count below is 1.
    AddSide(*Source, *Table, QStringLiteral("[dbo].[Item]"),
        {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}, {3, QStringLiteral("c")}});
    AddSide(*Target, *Table, QStringLiteral("[sales].[Goods]"),
        {{1, QStringLiteral("a")}, {2, QStringLiteral("z")}, {4, QStringLiteral("d")}});

    TBaseDCEngine Engine;
    Engine.SetSrcReader(std::move(Source));
    Engine.SetTgtReader(std::move(Target));
    Engine.SetLoadOptions(&Options);
    Engine.SetSysSettings(&Settings);
    Engine.SetMappedTables(&Tables);
    Engine.SetClock(&Clock);
    // The free-space hook reports 2^30 bytes for any folder, so the run does not depend on the
    // machine's disk.
    Engine.FreeBytes = [](const QString&) { return qint64(1) << 30; };
    // On failure the engine's fatal message is printed with the assertion.
    ASSERT_TRUE(Engine.Compare()) << Engine.FatalErrorMsg().toStdString();

    ASSERT_EQ(Engine.DataResults().size(), 1u);
    const TDC_Result& Result = *Engine.DataResults()[0];
    EXPECT_EQ(Result.Identical, 1);
    EXPECT_EQ(Result.Different, 1);
    EXPECT_EQ(Result.InSource, 1);
    EXPECT_EQ(Result.InTarget, 1);
    EXPECT_TRUE(Result.Completed);
    EXPECT_EQ(Engine.DataAlerts()->Count(), 0);

    TDC_Data Data;
    ASSERT_TRUE(Data.Open(Result.Filename, true));
    // The row file's header counts one row for each of the kinds 1 to 4.
    EXPECT_EQ(Data.DataHeader().TotalRows[1], 1);
    EXPECT_EQ(Data.DataHeader().TotalRows[2], 1);
    EXPECT_EQ(Data.DataHeader().TotalRows[3], 1);
    EXPECT_EQ(Data.DataHeader().TotalRows[4], 1);
    // The name differs; the key does not.
    EXPECT_TRUE(Data.DataHeader().DiffBit(1));
    EXPECT_FALSE(Data.DataHeader().DiffBit(0));
}

} // namespace

}  // namespace dc_engine_replay_test
