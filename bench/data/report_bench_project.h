// The schema compare report of the report benchmarks: two generated MySQL
// schemas of N tables of 20 columns, 1 % of the target's tables differing,
// compared as a run does, with the script managers that describe them.
#pragma once

#include "project/project_list_item.h"
#include "script/script_manager.h"

#include <QString>

#include <memory>

class TSchemaCompareProject;
class TSystemSettings;

// The compared pair, as a report finds it on its item.
struct TReportBenchRun {
    TProjectListItem Item;
    TSchemaCompareProject* Project = nullptr;
    std::unique_ptr<TScriptManager> Source;
    std::unique_ptr<TScriptManager> Target;
};

// Registers the classes of every layer the comparison and the report use.
void ReportBenchRegisterClasses();

// Compares two generated schemas of Tables tables into Run.
void ReportBenchCompare(TReportBenchRun& Run, int Tables);

// Writes the schema compare report of Run into the settings' report
// folder; answers its file name. Raises when the report fails.
QString ReportBenchWriteReport(TReportBenchRun& Run, TSystemSettings& Settings);
