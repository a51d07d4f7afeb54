#pragma once

#include "compare/compare_engine.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "project/compare_results.h"

#include <QString>
#include <QStringList>

#include <memory>

class TBaseTable;
class TColumn;
class TPermission;
class TSchema;
class TSchemaCompareProject;

// Small schemas for the compare engine's tests, built in memory.

// A new schema of a registered schema class ("TSQL2019Schema").
std::unique_ptr<TSchema> MakeSchema(const QString& ClassName);

// A new object of the list's item class, named and owned, appended.
TBaseObject* AddNamed(TBaseList* List, const QString& Name, const QString& Owner = QStringLiteral("dbo"));
// A table with columns of the given names (all int), positions from 1.
TBaseTable* AddTable(TSchema& Schema, const QString& Name, const QStringList& Columns,
                     const QString& Owner = QStringLiteral("dbo"));
TColumn* AddColumn(TBaseTable& Table, const QString& Name, const QString& DataType = QStringLiteral("int"));
TPermission* AddPermission(TBaseList* List, const QString& User);

// A schema compare project holding two schemas, and the engine run on it.
class TCompareRun {
public:
    // The target's connection is of ConnectionClass too unless
    // TargetConnectionClass names another.
    TCompareRun(const QString& SourceClass, const QString& TargetClass,
                const QString& ConnectionClass = QStringLiteral("TSQLConnection"),
                const QString& TargetConnectionClass = QString());
    // A run whose source is a schema made elsewhere, as a loader's.
    TCompareRun(std::unique_ptr<TSchema> Source, const QString& TargetClass,
                const QString& ConnectionClass = QStringLiteral("TSQLConnection"),
                const QString& TargetConnectionClass = QString());
    ~TCompareRun();

    TSchemaCompareProject& Project() const { return *FProject; }
    // The schema the run was made with; after a conversion the project's
    // source is another one.
    TSchema& Source() const { return *FSource; }
    TSchema& Target() const { return *FTarget; }
    TCompareEngine& Engine();
    // Frees the engine of the last run; the results stay with the project.
    void FreeEngine() { FEngine.reset(); }

    // CompareSchemas on a fresh engine; the engine stays for inspection.
    bool Run(bool StopConvert = false);
    // The first result group named ObjectType at the top level; nullptr
    // when there is none.
    TCompareResultGroup* Group(const QString& ObjectType) const;
    QStringList GroupNames() const;
    // The result whose source or target object is named Name.
    TCompareResult* Result(const QString& ObjectType, const QString& Name) const;
    // Texts of the schema's alerts.
    static QStringList AlertTexts(const TSchema& Schema);

private:
    std::unique_ptr<TSchemaCompareProject> FProject;
    TSchema* FSource = nullptr;
    TSchema* FTarget = nullptr;
    std::unique_ptr<TCompareEngine> FEngine;
};

// A nested group of a result by its object type; nullptr when none.
TCompareResultGroup* SubGroup(const TCompareResult& Result, const QString& ObjectType);
