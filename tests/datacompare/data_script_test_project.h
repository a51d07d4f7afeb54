#pragma once

#include "datacompare/dc_mapper_schemas.h"
#include "datacompare/dc_test_support.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class TBaseList;
class TDC_Result;
class TBaseProject;
class TBaseSchema;
class TDataCompareProject;
class TOptions;
class TStringList;

// A SQL Server to SQL Server data compare project for the data script
// tests, built where the project's table pair header may be included (the
// script engine's header may not meet it). Its target data schema is named
// "Shop"; every table belongs to "dbo", with a MySQL target to "Shop", with
// an Oracle target to "SHOP".
class TDataScriptTestProject {
public:
    struct TColumnDef {
        QString Name;
        int IndexPos = -1;                 // above 0: a key column
        bool ConvertedBothSides = false;   // compared only through conversions
        bool Identity = false;             // an identity column in the target
    };

    explicit TDataScriptTestProject(bool MySQLTarget = false);
    explicit TDataScriptTestProject(TTestServer Target);
    ~TDataScriptTestProject();

    TBaseProject* Project() const;
    TBaseSchema* Schema() const;
    TOptions* Options() const;
    TStringList* Notes() const;
    // The owning list of the data compare results.
    TBaseList* Results() const;
    // A table pair of the target table Name (source table of the same name)
    // and that table; the pair's index.
    int AddPair(const QString& Name, const std::vector<TColumnDef>& Columns);
    // The target type text and base type of the pair's columns, in order.
    void SetColumnTypes(int PairIndex, const std::vector<std::pair<QString, QString>>& Types);
    // The result of the pair at PairIndex (target table Name) with its files
    // in Folder holding Rows (a different row as its source half and its
    // target half), every kind selected.
    TDC_Result* AddResult(const QString& Folder, int PairIndex, const QString& Name, const std::vector<TTestRow>& Rows,
                          bool Completed = true);
    // Options of a MySQL project: data script options that are not SQL
    // Server ones.
    void UseMySQLOptions();
    // Hands the project to an owner such as a project item; the helper
    // serves nothing more after.
    std::unique_ptr<TBaseProject> TakeProject();

private:
    std::unique_ptr<TDataCompareProject> FProject;
    QString FOwner;
};
