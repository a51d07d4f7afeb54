#pragma once

#include "script/sqlserver/sql_svr_script.h"

#include <functional>

class TSQLFileSpace;

// The extended properties of the database itself: added from the source's
// database properties, dropped from the target's.
class TSQLSvrDBScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
};

// A filegroup of the source that the target lacks (2005 and later): the
// filegroup, one data file in the target's default data folder and, for the
// source's default filegroup of rows, the DEFAULT switch. Azure databases
// manage their own storage, so nothing is written for them.
class TSQLFileSpaceScript : public TSQLSvrScript {
    Q_GADGET

public:
    // Answers a number from 0 to Bound - 1.
    using TRandomSource = std::function<int(int Bound)>;

    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;
    using TSQLSvrScript::DescribeDrop;

    // Describes the described object when it is a file space.
    bool Describe() override;
    bool Describe(const TSQLFileSpace* FSObject);

    // The file name of a data file in Folder: joined with the folder's own
    // separator ("\" for a drive or backslash path, "/" otherwise) unless
    // the folder already ends in one. Characters no file name may hold are
    // replaced, so a filegroup name cannot lead the file out of the folder.
    static QString DataFilePath(const QString& Folder, const QString& FileName);

    // The suffix numbers of the data files; the process's generator when
    // empty.
    TRandomSource RandomSource;
};
