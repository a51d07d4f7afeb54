#pragma once

#include <QString>

#include <memory>

class TBaseList;
class TBaseProject;
class TDataCompareProject;

// The data compare project of the data script benchmark: one SQL Server
// table pair "dbo.Item" (id int key, name, amount) whose target database is
// "Bench". Built apart from the script engine, whose header cannot meet the
// project's table pair header.
class TDataScriptBenchProject {
public:
    TDataScriptBenchProject();
    ~TDataScriptBenchProject();

    TBaseProject* Project() const;
    TBaseList* Results() const;

private:
    std::unique_ptr<TDataCompareProject> FProject;
};
