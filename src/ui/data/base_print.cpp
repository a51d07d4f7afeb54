// The report builder's shared steps: templates, file names, the object
// filter and writing the page.

#include "ui/data/base_print.h"

#include "core/sqlqrx_error.h"
#include "model/base_object.h"
#include "model/schema.h"
#include "model/util/html_text.h"
#include "project/oncompletion.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/project_list_item.h"
#include "project/system_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace {

// Grid keys are case-folded in InitNameInTree, so "dbo" and "Orders" give "dbo;orders" and match
// any case the grid used.
QString BasePrintKey(const QString& Owner, const QString& Name)
{
    return (Owner + u';' + Name).toCaseFolded();
}

} // namespace

TBasePrint::TBasePrint()
    : FPrintOptions(std::make_unique<TBasePrintOptions>())
{
}

TBasePrint::~TBasePrint() = default;

// An empty message clears the text but leaves HasError set; only Load resets the flag.
void TBasePrint::SetErrorMsg(const QString& Value)
{
    FErrorMsg = Value;
    if (!Value.isEmpty()) {
        FHasError = true;
    }
}

bool TBasePrint::Load(TProjectListItem* APMItem)
{
    FCurPMItem = APMItem;
    ConstantList.clear();
    FSchemaData.clear();
    // A printer serves every report of its tab: one failed report must not
    // stop the next.
    FErrorMsg.clear();
    FHasError = false;
    return APMItem != nullptr;
}

void TBasePrint::SetScriptManagers(TScriptManager* Source, TScriptManager* Target)
{
    FScriptManager = Source;
    FTgtScriptManager = Target;
}

// A run project with a name wins; otherwise the item's own project name is used, and an empty text
// when there is no item.
QString TBasePrint::RunProjectName() const
{
    const TBaseProject* project = FCurPMItem ? FCurPMItem->RunProject() : nullptr;
    if (project && !project->ProjectName().isEmpty()) {
        return project->ProjectName();
    }
    return FCurPMItem ? FCurPMItem->ProjectName : QString();
}

TSchemaCompareProject* TBasePrint::CompareProject()
{
    if (!FCurPMItem || !FCurPMItem->RunProject()) {
        SetErrorMsg(QStringLiteral("Unexpected error, no schema available to print"));
        return nullptr;
    }
    // A run project of another kind yields nullptr without an error message.
    return dynamic_cast<TSchemaCompareProject*>(FCurPMItem->RunProject());
}

// --- templates ---------------------------------------------------------

QString TBasePrint::ReportFolder() const
{
    // A missing settings object and a failed folder check both give an empty folder, which
    // SetupTemplate reports as an error.
    TSystemSettings* settings = FSettings ? FSettings : GlobalSystemSettings();
    if (!settings || !settings->ValidateReportFolder()) {
        return QString();
    }
    return settings->Reportfolder;
}

bool TBasePrint::SetupTemplate(TReportTemplateKind Kind, QString& Template)
{
    // Once an earlier step of this report has failed, no template is loaded, so the first error
    // message survives.
    if (FHasError) {
        return false;
    }
    const QString folder = ReportFolder();
    if (folder.isEmpty()) {
        SetErrorMsg(QStringLiteral("Cannot configure report folder"));
        return false;
    }
    // When loading throws, the assignment never happens and the template stays empty.
    Template.clear();
    try {
        Template = LoadReportTemplate(folder, Kind);
    } catch (const std::runtime_error& error) {
        SetErrorMsg(QStringLiteral("Loading the Report template failed. Error:%1").arg(QString::fromUtf8(error.what())));
        return false;
    }
    return true;
}

bool TBasePrint::SetupSchemaCompare()
{
    return SetupTemplate(TReportTemplateKind::SchemaCompare, ReportTemplate);
}

bool TBasePrint::SetupSchemaCompareSum()
{
    return SetupTemplate(TReportTemplateKind::SchemaCompareSum, ReportTemplate);
}

bool TBasePrint::SetupSchemaTree()
{
    return SetupTemplate(TReportTemplateKind::SchemaTree, ReportTemplate);
}

bool TBasePrint::SetupDataCompareSum()
{
    return SetupTemplate(TReportTemplateKind::DataCompareSum, ReportTemplate);
}

bool TBasePrint::SetupDataCompare()
{
    // The summary template goes into ReportTemplate first; when it fails, the short circuit skips
    // the detail template for SubReportTemplate.
    return SetupDataCompareSum() && SetupTemplate(TReportTemplateKind::DataCompareDetail, SubReportTemplate);
}

TLangType TBasePrint::SchemaSqlLanguage(const TSchema& Schema)
{
    switch (Schema.GetSchemaType()) {
    case ltMySQL: return TLangType::ltMYSQL;
    case ltOracle: return TLangType::ltOracle;
    // Any schema type other than MySQL and Oracle is highlighted as SQL Server.
    default: return TLangType::ltSQLSvr;
    }
}

// --- file names ----------------------------------------------------------

QString TBasePrint::MakeReportFilename(const QString& Code, const QString& Suffix)
{
    TSystemSettings* settings = FSettings ? FSettings : GlobalSystemSettings();
    // An item without a project file has no folder of its own.
    const QString projectPath =
        FCurPMItem && !FCurPMItem->ProjectFilename.isEmpty() ? FCurPMItem->ProjectPath() : QString();
    // Further pages of a report, chosen by a suffix, are created as new numbered files in the
    // folder of the report's first page.
    if (!Suffix.isEmpty() && !FPrintFileName.isEmpty()) {
        // Pages of a report lie beside its first page, which links them.
        const QString folder = QFileInfo(FPrintFileName).absolutePath() + u'/';
        return CreateNewReportFile(folder, ReportNameStem(Code, FCurPMItem ? FCurPMItem->ProjectName : QString(), Suffix),
                                   FNumbers);
    }
    const TCompleteItem* completion = FCurPMItem ? FCurPMItem->NextOnCom() : nullptr;
    const QString saveName = completion ? completion->GetSaveName(false) : QString();
    // A completion step that names its report reuses that name each run: its path part is dropped,
    // it is placed in the checked output folder, and "Weekly" becomes "Weekly.html".
    if (!saveName.isEmpty()) {
        // The name the user gave the step's report; the next run writes it again.
        const QString folder = settings->CheckOutputFolder(projectPath, saveName, TSystemSettings::ReportOutput);
        QString fileName = folder + CleanFileName(QFileInfo(saveName).fileName(), false, false);
        if (QFileInfo(fileName).suffix().isEmpty()) {
            fileName += QStringLiteral(".html");
        }
        if (!ReportFileInFolder(folder, fileName)) {
            throw ESqlqrxError(QStringLiteral("The report name %1 lies outside the report folder").arg(fileName));
        }
        return fileName;
    }
    // Without a step name, a new numbered file is created in the project's output folder, or the
    // default folder when the item has no project file.
    const QString folder = settings->CheckOutputFolder(projectPath, QString(), TSystemSettings::ReportOutput);
    return CreateNewReportFile(folder, ReportNameStem(Code, FCurPMItem ? FCurPMItem->ProjectName : QString(), Suffix),
                               FNumbers);
}

bool TBasePrint::SetPrintFilename(const QString& Code, TReportTemplateKind Kind)
{
    // Cleared first so that a failure leaves no file name from an earlier report.
    FPrintFileName.clear();
    try {
        FPrintFileName = MakeReportFilename(Code, QString());
        // A report written outside the report folder needs the pictures too.
        WriteMissingReportPictures(QFileInfo(FPrintFileName).absolutePath() + u'/', Kind);
    } catch (const ESqlqrxError& error) {
        SetErrorMsg(QStringLiteral("Cannot create the report file. Error:%1").arg(error.Message()));
        return false;
    }
    // The completion step is told the actual file written, which can differ from the name it asked
    // for.
    if (TCompleteItem* completion = FCurPMItem ? FCurPMItem->NextOnCom() : nullptr) {
        completion->FActualFileName = FPrintFileName;
    }
    return true;
}

// --- writing -------------------------------------------------------------

QString TBasePrint::GeneratedOn() const
{
    // An injected clock, when set, replaces the current time.
    return ReportTimeText(FClock ? FClock() : QDateTime::currentDateTime());
}

bool TBasePrint::Save(const TReportValues& Values, const QString& Body, const TBodyWriter& WriteBody)
{
    // The template comes back split at each occurrence of Body. The body writer runs between
    // consecutive parts, never after the last, so one occurrence gives part, body, part.
    const QStringList parts = FillReportTemplate(ReportTemplate, Values, Body, Qt::CaseSensitive);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the named file as it was.
    QSaveFile file(FPrintFileName);
    QString failure;
    if (file.open(QIODevice::WriteOnly)) {
        try {
            TReportWriter out(file);
            for (qsizetype i = 0; i < parts.size(); ++i) {
                out << parts[i];
                if (i + 1 < parts.size() && WriteBody) {
                    WriteBody(out);
                }
            }
            // The writer's buffer must be flushed before commit, or the committed file would lack
            // its tail.
            if (out.Flush() && file.commit()) {
                return true;
            }
            failure = file.errorString();
        } catch (const std::runtime_error& error) {
            failure = QString::fromUtf8(error.what());
        }
    } else {
        failure = file.errorString();
    }
    // The name was taken for this report only.
    if (QFileInfo(FPrintFileName).size() == 0) {
        QFile::remove(FPrintFileName);
    }
    SetErrorMsg(QStringLiteral("Cannot save report to %1\n%2").arg(FPrintFileName, failure));
    return false;
}

// --- the object filter ---------------------------------------------------

void TBasePrint::InitNameInTree()
{
    SearchList.clear();
    // Every object is printed when filters are ignored or when no grid keys were given. An empty
    // key list instead allows no named object.
    FPrintAll = FPrintOptions->IgnoreFilters || !FGridKeys;
    if (FPrintAll) {
        return;
    }
    for (const QString& key : *FGridKeys) {
        SearchList.insert(key.toCaseFolded());
    }
}

bool TBasePrint::NameInTree(const TBasicObject* AObj) const
{
    const auto* named = dynamic_cast<const TBaseObject*>(AObj);
    // Objects that are not named ones always pass the filter.
    if (FPrintAll || !named) {
        return true;
    }
    return SearchList.contains(BasePrintKey(named->Owner(), named->Name()));
}

// --- the server parts ----------------------------------------------------

std::unique_ptr<TDataDetailWriter> TBasePrint::CreateDataDetailWriter()
{
    // The base printer makes no detail pages.
    return nullptr;
}

void TBasePrint::ClearPrintDataDetails()
{
    // Only pages that still exist are deleted; the name list is emptied either way.
    for (const QString& name : std::as_const(FDataItemNames)) {
        if (QFileInfo::exists(name)) {
            QFile::remove(name);
        }
    }
    FDataItemNames.clear();
}
