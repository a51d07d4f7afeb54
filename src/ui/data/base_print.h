#pragma once

#include "core/persistent.h"
#include "sqltext/lang_type.h"
#include "ui/data/report_file_names.h"
#include "ui/data/report_html.h"
#include "ui/data/report_templates.h"
#include "ui/data/report_writer.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TBaseList;
class TBasicObject;
class TCompareResult;
class TCompareResultGroup;
class TCompareResults;
class TDC_Result;
class TProjectListItem;
class TSchema;
class TSchemaCompareProject;
class TScriptManager;
class TSystemSettings;

// What a report prints.
class TBasePrintOptions : public TPersistent {
    Q_GADGET
    Q_PROPERTY(bool IgnoreFilters MEMBER IgnoreFilters)
    Q_PROPERTY(bool IgnoreChecked MEMBER IgnoreChecked)

public:
    // Every object, not only those the result grid shows.
    bool IgnoreFilters = false;
    // Results whether or not they are selected.
    bool IgnoreChecked = true;
};

// Writes the detail page of one table of a data compare report.
class TDataDetailWriter {
public:
    virtual ~TDataDetailWriter() = default;
    // The page's template and the file name of the index page it links back to.
    virtual void Setup(const QString& PageTemplate, const QString& IndexFileName) = 0;
    // Fills FileName (created empty for it) with the page of Result; answers
    // FileName, or an empty text when the table has no rows to show or the
    // page could not be written.
    virtual QString WriteDetailPage(const TDC_Result& Result, const QString& FileName) = 0;
};

// Builds the HTML reports: the schema compare report (with or without the
// object definitions), the compare and executive summaries, the schema tree
// of one schema or one object, and the data compare index. A report is a
// template of the report folder whose placeholders are replaced; every
// inserted text is encoded, every file is created new inside the report
// folder, and the page is written to the file as it is built.
//
// One printer serves the reports of one tab: Load, one print operation,
// then PrintFileName, ErrorMsg and HasError tell the caller how it went.
// Needs no display.
class TBasePrint : public TPersistent {
    Q_GADGET
    Q_PROPERTY(TBasePrintOptions* PrintOptions READ PrintOptions)
    Q_PROPERTY(QString PrintFileName MEMBER FPrintFileName)
    Q_PROPERTY(QString ErrorMsg READ ErrorMsg WRITE SetErrorMsg)
    Q_PROPERTY(bool HasError READ HasError)
    Q_PROPERTY(QString SchemaData MEMBER FSchemaData)
    Q_PROPERTY(bool AsOnCompEvent MEMBER FAsOnCompEvent)
    Q_PROPERTY(bool NoScriptData MEMBER FNoScriptData)

public:
    TBasePrint();
    ~TBasePrint() override;

    TBasePrintOptions* PrintOptions() const { return FPrintOptions.get(); }
    const QString& PrintFileName() const { return FPrintFileName; }
    const QString& ErrorMsg() const { return FErrorMsg; }
    // A non-empty message also sets HasError.
    void SetErrorMsg(const QString& Value);
    bool HasError() const { return FHasError; }

    // Remembers the item, starts a new list of object kinds and forgets the
    // error of an earlier report. False without an item.
    virtual bool Load(TProjectListItem* APMItem);

    // The result grid's rows, each as the keys (owner ";" name) of its
    // source and target objects as shown: the one row to print, or every
    // visible row. Without (std::nullopt) every object may be printed.
    void SetGridKeys(std::optional<QStringList> Keys) { FGridKeys = std::move(Keys); }
    // The managers that write the source's and the target's definitions;
    // not owned.
    void SetScriptManagers(TScriptManager* Source, TScriptManager* Target);
    // The settings whose report folder is used; GlobalSystemSettings() when
    // not set. Not owned.
    void SetSystemSettings(TSystemSettings* Value) { FSettings = Value; }
    // The source of report name numbers and of the time the pages show.
    void SetNumberSource(TReportNumberSource Value) { FNumbers = std::move(Value); }
    void SetClock(std::function<QDateTime()> Value) { FClock = std::move(Value); }

    // The print operations; each answers whether the report was made.
    virtual bool PrintSchemaCompare();
    // The schema compare report without definitions.
    virtual bool PrintSchemaCompareDetailSummary();
    virtual bool PrintSchemaCompareSummary();
    virtual bool PrintSchemaExecSummary();
    // The tree of the source's (or the target's) schema, or of one of its
    // objects.
    virtual bool PrintSchemaTree(bool UseTarget, TBasicObject* SchemaObject);
    virtual bool PrintDataCompare();
    virtual bool PrintDataCompareSummary();

    // Deletes the detail pages of the last data compare report.
    void ClearPrintDataDetails();
    const QStringList& DataItemNames() const { return FDataItemNames; }
    // The detail pages the last data compare report could not make, one
    // line each with the table and the reason.
    const QStringList& PageAlerts() const { return FPageAlerts; }

    // Whether the object may be printed: every object that is not a named
    // one, and a named one whose owner and name the grid shows.
    bool NameInTree(const TBasicObject* AObj) const;

    bool FAsOnCompEvent = false;
    bool FNoScriptData = false;

protected:
    // One object's section of the schema tree report: its name and its
    // definition. Servers may write more.
    virtual void PrintObjectDefinition(TBasicObject* Object, TReportWriter& Out);
    // The writer of the data compare detail pages; none here, so the index
    // links no pages.
    virtual std::unique_ptr<TDataDetailWriter> CreateDataDetailWriter();

    // Collects the schema's object lists into ConstantList in their order;
    // servers may collect them their own way.
    virtual void FillConstantList(const TSchema& Schema);
    // Appends List under its name to ConstantList.
    void AddListToIndex(TBaseList* List);
    // The definition's lines as highlighted HTML inside a pre element.
    void WriteDefinitionLines(const QString& Definition, TReportWriter& Out) const;
    // The object the schema tree report shows alone; nullptr for the whole
    // schema.
    TBasicObject* SingleSchemaObject() const { return SingleObject; }
    QString GeneratedOn() const;
    // "owner.name", or the name alone; empty for an object without a name.
    static QString ObjectDisplayName(const TBasicObject* Object);

    TScriptManager* ScriptManager() const { return FScriptManager; }
    TScriptManager* TgtScriptManager() const { return FTgtScriptManager; }
    // The manager of the schema the tree report shows.
    TScriptManager* TreeScriptManager() const { return FTreeScriptManager; }
    TProjectListItem* CurPMItem() const { return FCurPMItem; }
    QString RunProjectName() const;
    // The item's compare project, or nullptr after setting the error
    // (no project) or quietly (a project of another kind).
    TSchemaCompareProject* CompareProject();

private:
    using TBodyWriter = std::function<void(TReportWriter&)>;

    // Template loading into ReportTemplate (or SubReportTemplate).
    bool SetupTemplate(TReportTemplateKind Kind, QString& Template);
    bool SetupSchemaCompare();
    bool SetupSchemaCompareSum();
    bool SetupSchemaTree();
    bool SetupDataCompare();
    bool SetupDataCompareSum();
    QString ReportFolder() const;
    // The dialect of the schema's definitions.
    static TLangType SchemaSqlLanguage(const TSchema& Schema);

    // Report names.
    QString MakeReportFilename(const QString& Code, const QString& Suffix);
    bool SetPrintFilename(const QString& Code, TReportTemplateKind Kind);

    // Writes the page: the template's parts with WriteBody at each
    // occurrence of Body; sets the error and answers false on failure.
    bool Save(const TReportValues& Values, const QString& Body, const TBodyWriter& WriteBody);

    // The schema compare report.
    void InitNameInTree();
    bool ResultPrinted(const TCompareResult& Result) const;
    std::vector<int> PrintedResults(const TCompareResultGroup& Group) const;
    TCompareResultGroup* FindIndexGroup(const QString& ListName, int& Position) const;
    QString BuildIndexTable(bool Summary);
    void WriteCompareResults(TReportWriter& Out);
    void AddGroupResults(const TCompareResultGroup& Group, int Position, const std::vector<int>& Printed,
                         TReportWriter& Out);
    void AddResultRow(const TCompareResult& Result, const QString& RowId, TReportWriter& Out);
    void AddDefinitionRows(const TCompareResult& Result, const QString& RowId, TReportWriter& Out);
    QString ObjectTypeName(const TCompareResult& Result) const;
    TReportValues SchemaCompareValues(const QString& TitleFormat) const;
    bool PrepareSchemaCompare();
    bool PrintSchemaSummaryPage(const QString& Code, const QString& TitleFormat);

    // The schema tree report.
    QString SchemaTreeIndex() const;
    void WriteSchemaTreeSections(TReportWriter& Out);
    TReportValues SchemaTreeValues(const TSchema& Schema);

    // The data compare report.
    QString SetDataResults(bool Summary);
    bool PrintDataPage(bool Summary);

    std::unique_ptr<TBasePrintOptions> FPrintOptions;
    QString FPrintFileName;
    QString FErrorMsg;
    bool FHasError = false;
    QString FSchemaData;
    QString ReportTemplate;
    QString SubReportTemplate;
    // The schema's object lists in their order, by list name.
    std::vector<std::pair<QString, TBaseList*>> ConstantList;
    TSchema* SrcSchema = nullptr;
    TSchema* TgtSchema = nullptr;
    TCompareResults* CompareResults = nullptr;
    int TotalDiff = 0;
    int TotalNIS = 0;
    int TotalNIT = 0;
    int TotalSame = 0;
    TScriptManager* FScriptManager = nullptr;
    TScriptManager* FTgtScriptManager = nullptr;
    TScriptManager* FTreeScriptManager = nullptr;
    // The dialect the definitions are highlighted in.
    TLangType FSqlLanguage = TLangType::ltSQLSvr;
    // Case-folded keys (owner ";" name) of the objects that may be printed;
    // unused when every object may be.
    QSet<QString> SearchList;
    bool FPrintAll = true;
    std::optional<QStringList> FGridKeys;
    TProjectListItem* FCurPMItem = nullptr;
    TBasicObject* SingleObject = nullptr;
    QStringList FDataItemNames;
    QStringList FPageAlerts;
    TSystemSettings* FSettings = nullptr;
    TReportNumberSource FNumbers;
    std::function<QDateTime()> FClock;
};
