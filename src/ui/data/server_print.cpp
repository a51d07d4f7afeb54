// The report builders per server type: their managers, the order of each
// report's steps and what the item and the windows learn of the outcome.

#include "ui/data/server_print.h"

#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/schema.h"
#include "model/util/html_text.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "script/oracle_mysql/mysql_script_manager.h"
#include "script/oracle_mysql/ora_mysql_script_managers.h"
#include "script/sqlserver/sql_script_manager.h"
#include "ui/data/data_compare_printer.h"
#include "ui/data/report_html.h"


#include <stdexcept>

namespace {

// Wraps TManager's constructor as a TManagerMaker, so each printer subclass only chooses its
// manager type. An exception from the constructor reaches the callers of FMakeManager, which catch
// std::runtime_error.
template <class TManager>
TServerPrint::TManagerMaker ServerPrintMaker()
{
    return [](TSchema* Source, TSchema* Target, bool DetectSource) -> std::unique_ptr<TDialectScriptManager> {
        return std::make_unique<TManager>(Source, Target, DetectSource);
    };
}

} // namespace

TServerPrint::TServerPrint(TManagerMaker MakeManager, bool PostsDataReportDone)
    : FMakeManager(std::move(MakeManager))
    , FPostsDataReportDone(PostsDataReportDone)
{
}

TServerPrint::~TServerPrint() = default;

bool TServerPrint::Load(TProjectListItem* APMItem)
{
    return TBasePrint::Load(APMItem);
}

std::unique_ptr<TDialectScriptManager> TServerPrint::ReportManager(TSchema* Source, TSchema* Target,
                                                                   bool DetectSource) const
{
    std::unique_ptr<TDialectScriptManager> manager = FMakeManager(Source, Target, DetectSource);
    // CurPMItem() and its RunProject() are used unchecked; both callers reach this only after
    // finding a project through them.
    manager->SetOptions(CurPMItem()->RunProject()->Options());
    manager->GenScriptMode = gsmDisplay;
    manager->ScriptHintMode = hmAsComment;
    manager->ShowExtended = true;
    manager->ShowProperties = true;
    return manager;
}

bool TServerPrint::CreateCompareManagers()
{
    // The base's pointers are cleared before the managers are released, so it never holds a
    // destroyed manager, even when this returns early.
    SetScriptManagers(nullptr, nullptr);
    FSourceManager.reset();
    FTargetManager.reset();
    TBaseProject* project = CurPMItem() ? CurPMItem()->RunProject() : nullptr;
    auto* compare = dynamic_cast<TSchemaCompareProject*>(project);
    // Here true means the base report still runs with no managers set, and makes its own checks.
    if (!compare || !compare->SourceSchema() || !compare->TargetSchema() || HasError()) {
        return true;
    }
    TSchema* source = compare->SourceSchema();
    TSchema* target = compare->TargetSchema();
    try {
        FSourceManager = ReportManager(source, target, false);
        // Only the target manager is made with DetectSource set; the two schemas swap roles
        // between the two managers.
        FTargetManager = ReportManager(target, source, true);
    } catch (const std::runtime_error& error) {
        SetErrorMsg(QString::fromUtf8(error.what()));
        return false;
    }
    // A target of a lower level is shown what it would be given.
    if (target->SchemaLevel() < source->SchemaLevel()) {
        FSourceManager->GenScriptAs = target->SchemaLevel();
    }
    SetScriptManagers(FSourceManager.get(), FTargetManager.get());
    return true;
}

bool TServerPrint::CreateTreeManager(bool UseTarget)
{
    SetScriptManagers(nullptr, nullptr);
    FSourceManager.reset();
    FTargetManager.reset();
    TBaseProject* project = CurPMItem() ? CurPMItem()->RunProject() : nullptr;
    const auto* compare = dynamic_cast<const TSchemaCompareProject*>(project);
    // The target schema is taken only when UseTarget is set on a schema compare project; any other
    // project uses its source schema even with UseTarget set.
    TSchema* schema = !project ? nullptr : UseTarget && compare ? compare->TargetSchema() : project->SourceSchema();
    if (!schema || HasError()) {
        return true;
    }
    try {
        FSourceManager = ReportManager(schema, schema, false);
    } catch (const std::runtime_error& error) {
        SetErrorMsg(QString::fromUtf8(error.what()));
        return false;
    }
    // A tree report has one manager, set up as both the source and the target.
    SetScriptManagers(FSourceManager.get(), FSourceManager.get());
    return true;
}

QString TServerPrint::ProjectPrintName(const QString& Format) const
{
    return Format.arg(RunProjectName());
}

bool TServerPrint::Finish(bool Printed, const QString& PrintName, bool FailsRun)
{
    TProjectListItem* item = CurPMItem();
    if (!item) {
        // Without an item there is nothing to tell, and Printed alone is the result.
        return Printed;
    }
    if (Printed) {
        item->FileToPrint = PrintFileName();
        item->PrintName = PrintName;
        return true;
    }
    // A report of another project kind is refused quietly.
    if (!HasError()) {
        return false;
    }
    item->AlertMsg = ErrorMsg();
    // Only the executive summary passes FailsRun: its item is marked psInternalFail and gets
    // WM_RUN_FAILED instead of a status update.
    if (FailsRun) {
        item->ItemStatus = psInternalFail;
        PostToAllForms(MakeMessage(WM_RUN_FAILED, 0, item->ID));
    } else {
        PostToAllForms(MakeMessage(WM_PROJECT_STATUS, 0, item->ID));
    }
    return false;
}

bool TServerPrint::PrintSchemaCompare()
{
    // The short-circuit skips the base report when the managers cannot be made, and the error they
    // set reaches Finish.
    const bool printed = CreateCompareManagers() && TBasePrint::PrintSchemaCompare();
    return Finish(printed, ProjectPrintName(FNoScriptData ? QStringLiteral("Compare Summary %1") : QStringLiteral("Compare %1")));
}

bool TServerPrint::PrintSchemaCompareSummary()
{
    const bool printed = CreateCompareManagers() && TBasePrint::PrintSchemaCompareSummary();
    return Finish(printed, ProjectPrintName(QStringLiteral("Summary %1")));
}

bool TServerPrint::PrintSchemaExecSummary()
{
    const bool printed = CreateCompareManagers() && TBasePrint::PrintSchemaExecSummary();
    return Finish(printed, ProjectPrintName(QStringLiteral("Executive Summary %1")), true);
}

bool TServerPrint::PrintSchemaTree(bool UseTarget, TBasicObject* SchemaObject)
{
    // Ids are cleared per page, so sections are numbered from scratch in each tree report.
    FSectionIds.clear();
    const bool printed = CreateTreeManager(UseTarget) && TBasePrint::PrintSchemaTree(UseTarget, SchemaObject);
    const TSchema* schema = FSourceManager ? FSourceManager->SourceSchema() : nullptr;
    // The name comes from whichever schema CreateTreeManager chose, as server.database, and is
    // empty when no manager was made.
    return Finish(printed, schema ? QStringLiteral("%1.%2").arg(schema->ServerName, schema->DatabaseName) : QString());
}

bool TServerPrint::PrintDataCompare()
{
    const bool printed = TBasePrint::PrintDataCompare();
    if (!Finish(printed, ProjectPrintName(QStringLiteral("Data Compare %1")))) {
        return false;
    }
    // The message is posted only after a successful report, and only by printers made with
    // PostsDataReportDone set; of the three here, that is TSQLSvrPrint.
    if (FPostsDataReportDone) {
        PostToAllForms(MakeMessage(WM_REPORT_THREAD_DONE, 0, CurPMItem()->ID));
    }
    return true;
}

bool TServerPrint::PrintDataCompareSummary()
{
    return Finish(TBasePrint::PrintDataCompareSummary(), ProjectPrintName(QStringLiteral("Data Summary %1")));
}

void TServerPrint::FillConstantList(const TSchema& Schema)
{
    // A schema that is not a TBaseSchema is left to the base class's listing.
    const auto* schema = dynamic_cast<const TBaseSchema*>(&Schema);
    if (!schema) {
        TBasePrint::FillConstantList(Schema);
        return;
    }
    schema->BaseListLoop(
        [this](TBaseList* List, void*, void*) {
            // Each list is sorted in place before it is indexed.
            List->SortOwnerNameList();
            AddListToIndex(List);
            return true;
        },
        nullptr, nullptr);
}

QString TServerPrint::UniqueSectionId(const QString& Name)
{
    const QString stem = ReportElementId(Name) + QStringLiteral("_Zarvo");
    QString id = stem;
    // The first section of a name gets the stem itself, the second the stem with "_2", the third
    // "_3", and so on.
    for (int n = 2; FSectionIds.contains(id); ++n) {
        id = stem + u'_' + QString::number(n);
    }
    FSectionIds.insert(id);
    return id;
}

void TServerPrint::PrintObjectDefinition(TBasicObject* Object, TReportWriter& Out)
{
    const QString name = ObjectDisplayName(Object);
    TScriptManager* manager = TreeScriptManager();
    // Nothing is written, and no id is used up, when the object has no name, there is no tree
    // manager or the definition is blank.
    if (name.isEmpty() || !manager) {
        return;
    }
    const QString definition = manager->Describe(Object).trimmed();
    if (definition.isEmpty()) {
        return;
    }
    const bool single = SingleSchemaObject() != nullptr;
    const QString id = UniqueSectionId(name);
    // With the whole schema, the link toggles the div by its id and the button image is named id
    // plus "_btn"; only the name is HTML-encoded.
    if (!single) {
        Out << "<a href=\"#" << id << "\" onclick=\"ToggleDisplay('" << id << "',0)\"><img id=\"" << id
            << "_btn\" class=\"toggle\" src=\"plus.png\">" << EncodeHTMLText(name) << "</a><br>\n";
    }
    Out << "<div id=\"" << id << "\" class=\"def\"" << (single ? " style=\"display: block\"" : "") << ">\n";
    WriteDefinitionLines(definition, Out);
    Out << "</div>\n";
}

std::unique_ptr<TDataDetailWriter> TServerPrint::CreateDataDetailWriter()
{
    auto writer = std::make_unique<TDataComparePrinter>(CurPMItem());
    // The callback reads GeneratedOn when the writer asks for it, and it holds this printer, so
    // the writer must not outlive it.
    writer->SetGeneratedOn([this] { return GeneratedOn(); });
    return writer;
}

TSQLSvrPrint::TSQLSvrPrint()
    : TServerPrint(ServerPrintMaker<TSQLScriptManager>(), true)
{
}

TMySQLPrint::TMySQLPrint()
    : TServerPrint(ServerPrintMaker<TMySQLScriptManager>(), false)
{
}

TOraclePrint::TOraclePrint()
    : TServerPrint(ServerPrintMaker<TOracleScriptManager>(), false)
{
}

std::unique_ptr<TBasePrint> CreateServerPrint(TLoadType Family)
{
    switch (Family) {
    case ltMySQL: return std::make_unique<TMySQLPrint>();
    case ltOracle: return std::make_unique<TOraclePrint>();
    // Any family other than MySQL or Oracle gets the SQL Server printer.
    default: return std::make_unique<TSQLSvrPrint>();
    }
}
