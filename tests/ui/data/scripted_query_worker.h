#pragma once

#include "app/run/load_thread.h"
#include "app/run/worker_factory.h"
#include "load/sqlserver/base_physical_connect.h"
#include "project/server_connections.h"

#include <QString>

#include <memory>
#include <mutex>
#include <vector>

// The run control's query command replaced by a worker that hands scripted
// reports to the runner as a connection's script run would.
namespace scripted_query_worker {

// One report: a message row (Text and its icon), a header, a data row of
// Cells, or a bare status.
struct TReport {
    TDataStatus Status;
    QString Text;
    int RowsProcessed = 0;
    bool WithHeader = false;
    std::vector<QString> Cells = {};
};

inline TReport ErrorReport(int Line)
{
    return {dsError, QStringLiteral("Failed (Line:%1)").arg(Line), 0};
}

inline TReport ExecutedReport(int Line)
{
    return {dsExecute, QStringLiteral("Command executed"), Line};
}

// A live connection that opens nothing; the work is the factory's.
class TIdleConnect : public TBasePhysicalConnect {
public:
    bool OpenConnection(TBaseConnection*) override { return true; }
    bool CloseConnection() override { return true; }
};

// What the worker received and what the runner answered it.
struct TWorkerLog {
    QString Server;
    TExecScriptAction Action = esaRunQuery;
    QString Query;
    QString FileName;
    int MaxRecords = 0;
    std::vector<TDataStatus> Answers;
};

// An answer that ends the script skips the statements left, and the run
// ends with dsDone, or dsStopped after a stop.
class TScriptedFactory : public TWorkerFactory {
public:
    std::vector<TReport> Reports;

    std::unique_ptr<TBasePhysicalConnect> CreatePhysicalConnect(const TBaseConnection&) override
    {
        return std::make_unique<TIdleConnect>();
    }

    int RunDataQuery(TLoadThread& Worker) override
    {
        TWorkerLog Seen;
        if (const TBaseConnection* Settings = Worker.Connection()) {
            Seen.Server = Settings->ServerName();
            Seen.Action = Settings->FExecScriptAction;
            Seen.Query = Settings->FObjectQuery;
            Seen.FileName = Settings->FQueryFileName;
            Seen.MaxRecords = Settings->FMaxRecords;
        }
        bool Stopped = false;
        for (const TReport& Report : Reports) {
            TDataStatus Status = Report.Status;
            Worker.DoData(ItemOf(Report), Status, Report.RowsProcessed);
            Seen.Answers.push_back(Status);
            Stopped = Status == dsPleaseStop;
            if (Stopped || (Report.Status == dsError && Status == dsSuspendTable))
                break;
        }
        TDataStatus End = Stopped ? dsStopped : dsDone;
        Worker.DoData({}, End, 0);
        const std::lock_guard Lock(FLock);
        FLog = Seen;
        return 1;
    }

    TWorkerLog Log()
    {
        const std::lock_guard Lock(FLock);
        return FLog;
    }

private:
    static TLoadThread::TDataItem ItemOf(const TReport& Report)
    {
        TLoadThread::TDataItem Item;
        if (Report.WithHeader) {
            Item.Header = std::make_unique<TRowHeader>();
            for (const QString& Name : Report.Cells) {
                TDataHeader Column;
                Column.ColName = Name;
                Item.Header->ColHeader.push_back(Column);
            }
            if (Report.Cells.empty())
                Item.Header->ColHeader.resize(2);
        } else if (!Report.Cells.empty()) {
            Item.Row = std::make_unique<TRowData>();
            for (const QString& Cell : Report.Cells)
                Item.Row->ColData.push_back(TColData{Cell});
            // The reader's speed mark, as a select delivers it.
            Item.Row->Status = 1;
        } else if (!Report.Text.isEmpty()) {
            Item.Row = std::make_unique<TRowData>();
            Item.Row->ColData = {TColData{Report.Text},
                TColData{Report.Status == dsError ? QStringLiteral("1") : QStringLiteral("0")}};
            Item.Row->Status = Report.Status;
        }
        return Item;
    }

    std::mutex FLock;
    TWorkerLog FLog;
};

inline std::unique_ptr<TMySQLConnection> MakeConnection(const QString& Server)
{
    auto Connection = std::make_unique<TMySQLConnection>();
    Connection->SetServerName(Server);
    Connection->SetUserName(QStringLiteral("deployer"));
    Connection->SetDatabase(QStringLiteral("shop"));
    Connection->SavePassword = true;
    return Connection;
}

} // namespace scripted_query_worker
