#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TMySQLSchema;
class TMySQL_MakeScriptEngine;
class TOptions;
struct TResult;
class TSchemaCompareProject;

namespace mysql_sync_support {

// Two loaded MySQL schemas compared as a schema compare project does, every
// difference selected, and the MySQL engine's script of them.
struct TMySqlSync {
    TMySqlSync();
    ~TMySqlSync();

    std::unique_ptr<TSchemaCompareProject> Project;
    std::vector<std::unique_ptr<TResult>> Records;
    std::vector<TResult*> Start;
    std::unique_ptr<TMySQL_MakeScriptEngine> Engine;
    // "<status> <object>" of every result that is not the same.
    QStringList Differences;
    QString Script;

    // The texts of the engine's alerts.
    QStringList Alerts() const;
};

// Compares Source with Target under the factory options (changed by Adjust,
// when given) and writes the script that makes Target the Source.
std::unique_ptr<TMySqlSync> CompareAndScriptMySql(std::unique_ptr<TMySQLSchema> Source,
                                                  std::unique_ptr<TMySQLSchema> Target,
                                                  const std::function<void(TOptions&)>& Adjust = {});

} // namespace mysql_sync_support
