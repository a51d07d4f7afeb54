#pragma once

#include "sqltext/model_enums.h"
#include "ui/data/base_print.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class TDialectScriptManager;
class TSchema;

// The report builder of one server type: the script managers of that type
// write the object definitions, and the outcome of each report goes to the
// project item (the file and its name to show, or the error) and to the
// windows. The tabs create the printer of their target schema's type.
class TServerPrint : public TBasePrint {
public:
    // Creates the server type's manager for Source with Target as its
    // counterpart; raises for a schema of another type.
    using TManagerMaker =
        std::function<std::unique_ptr<TDialectScriptManager>(TSchema* Source, TSchema* Target, bool DetectSource)>;

    // PostsDataReportDone: the full data compare report tells the windows
    // it is done (WM_REPORT_THREAD_DONE).
    TServerPrint(TManagerMaker MakeManager, bool PostsDataReportDone);
    ~TServerPrint() override;

    bool Load(TProjectListItem* APMItem) override;

    bool PrintSchemaCompare() override;
    bool PrintSchemaCompareSummary() override;
    bool PrintSchemaExecSummary() override;
    bool PrintSchemaTree(bool UseTarget, TBasicObject* SchemaObject) override;
    bool PrintDataCompare() override;
    bool PrintDataCompareSummary() override;

protected:
    // With the whole schema a link line opens the section; one object's
    // section is shown from the start.
    void PrintObjectDefinition(TBasicObject* Object, TReportWriter& Out) override;
    std::unique_ptr<TDataDetailWriter> CreateDataDetailWriter() override;
    // The schema's visible lists in their published order, each sorted by
    // owner, then name.
    void FillConstantList(const TSchema& Schema) override;

private:
    // A manager of this server type set up for display in a report.
    std::unique_ptr<TDialectScriptManager> ReportManager(TSchema* Source, TSchema* Target, bool DetectSource) const;
    // The source and target managers of the schema compare reports; false
    // with the error set when they cannot be made. Without a project the
    // report's own checks say what is missing.
    bool CreateCompareManagers();
    // The one manager of the schema tree report.
    bool CreateTreeManager(bool UseTarget);
    // The item learns the outcome: on success the file and PrintName, on
    // failure the error and the windows a changed status (an executive
    // summary fails its run).
    bool Finish(bool Printed, const QString& PrintName, bool FailsRun = false);
    QString ProjectPrintName(const QString& Format) const;
    // A section id that no other section of the page has.
    QString UniqueSectionId(const QString& Name);

    TManagerMaker FMakeManager;
    bool FPostsDataReportDone = false;
    std::unique_ptr<TDialectScriptManager> FSourceManager;
    std::unique_ptr<TDialectScriptManager> FTargetManager;
    QSet<QString> FSectionIds;
};

// The report builders of SQL Server, MySQL and Oracle schemas.
class TSQLSvrPrint : public TServerPrint {
public:
    TSQLSvrPrint();
};

class TMySQLPrint : public TServerPrint {
public:
    TMySQLPrint();
};

class TOraclePrint : public TServerPrint {
public:
    TOraclePrint();
};

// The report builder of a schema family.
std::unique_ptr<TBasePrint> CreateServerPrint(TLoadType Family);
