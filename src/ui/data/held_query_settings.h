#pragma once

#include "project/connection.h"

#include <QString>

// The query settings a run puts on a connection (the text, the file, the
// action and the row limit), put back once the run control has started the
// worker with its own copy: the project's connection is not the run's to
// keep.
class THeldQuerySettings {
public:
    explicit THeldQuerySettings(TBaseConnection& Connection)
        : FConnection(Connection)
        , FQuery(Connection.FObjectQuery)
        , FFileName(Connection.FQueryFileName)
        , FAction(Connection.FExecScriptAction)
        , FMaxRecords(Connection.FMaxRecords)
    {
    }
    ~THeldQuerySettings()
    {
        FConnection.FObjectQuery = FQuery;
        FConnection.FQueryFileName = FFileName;
        FConnection.FExecScriptAction = FAction;
        FConnection.FMaxRecords = FMaxRecords;
    }
    THeldQuerySettings(const THeldQuerySettings&) = delete;
    THeldQuerySettings& operator=(const THeldQuerySettings&) = delete;

private:
    TBaseConnection& FConnection;
    QString FQuery;
    QString FFileName;
    TExecScriptAction FAction;
    int FMaxRecords;
};
