#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TMySQL_MakeScriptEngine;
class TMySQLSchema;
struct TResult;
class TSchemaCompareProject;

// Two loaded MySQL schemas compared as a schema compare project does with
// the factory options, and the MySQL engine's script of every difference.
struct TMySqlSync {
    TMySqlSync();
    ~TMySqlSync();

    std::unique_ptr<TSchemaCompareProject> Project;
    std::vector<std::unique_ptr<TResult>> Records;
    std::vector<TResult*> Start;
    std::unique_ptr<TMySQL_MakeScriptEngine> Engine;
    // "status name" of each object that is not the same on both sides.
    QStringList Differences;
    QString Script;

    // The texts of the engine's alerts.
    QStringList Alerts() const;
};

std::unique_ptr<TMySqlSync> CompareAndScriptMySql(std::unique_ptr<TMySQLSchema> Source,
                                                  std::unique_ptr<TMySQLSchema> Target);
