#pragma once

#include <QString>

#include <memory>

class TBaseList;
class TDC_Result;
class TSchema;
class TSchemaCompareProject;

// The projects the report tests print, built and compared in memory.
namespace report_test_project {

// A table name that would run as script were it not encoded.
extern const QString HostileName;

// A result of a data compare project appended to Results: the table Name of
// Owner on both sides, with Rows identical rows and half as many different.
TDC_Result* AddDataResult(TBaseList& Results, const QString& Owner, const QString& Name, qint64 Rows);

// A schema compare project (or a data compare one) of Source and Target,
// whose connections are of ConnectionClass, compared as a run does; nullptr
// with Error set when the compare fails.
std::unique_ptr<TSchemaCompareProject> ComparedProject(bool DataCompare, const QString& ConnectionClass,
                                                       std::unique_ptr<TSchema> Source,
                                                       std::unique_ptr<TSchema> Target, QString& Error);

// Two small MySQL databases: a table the same on both sides (whose name and
// column hold markup, quotes and Cyrillic letters), one changed, one in each
// side only, and a procedure. The data compare project has the results of
// "orders", of the hostile table and of "empty", a table without rows.
std::unique_ptr<TSchemaCompareProject> ShopProject(bool DataCompare, QString& Error);

} // namespace report_test_project
