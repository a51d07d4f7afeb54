// The conversion of the project's source schema into the target schema's
// class before the two are compared.
#include "compare/compare_engine.h"

#include "compare/compare_walk.h"
#include "compare/conversion_script_manager.h"
#include "core/class_registry.h"
#include "core/format_invariant.h"
#include "core/string_list.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_schema.h"
#include "model/mysql/mysql_schema.h"
#include "model/oracle/ora_schema.h"
#include "model/sqlserver/sql_schema.h"
#include "project/analysis/complex_depend_analysis.h"
#include "project/options/options.h"
#include "project/persist/property_copier.h"
#include "project/project.h"
#include "project/window_messages.h"
#include "sqltext/data_map_list.h"
#include "sqltext/map_name.h"

#include <optional>

namespace {

// The three dialects a schema class belongs to.
struct TDialect {
    explicit TDialect(const TSchema& Schema)
        : SQLServer(dynamic_cast<const TSQLSvrBaseSchema*>(&Schema)),
          Oracle(dynamic_cast<const TOracleSchema*>(&Schema)),
          MySQL(dynamic_cast<const TMySQLSchema*>(&Schema))
    {
    }
    const TSQLSvrBaseSchema* SQLServer;
    const TOracleSchema* Oracle;
    const TMySQLSchema* MySQL;
};

// The SQL Server levels whose objects a MySQL source is converted for
// through the 2008 class: the later classes would carry properties MySQL
// never gives a value.
bool TakesMySQLAs2008(TSQLServerVersion Version)
{
    return Version == svAZ12 || Version == sv14 || Version == sv16 || Version == sv17 || Version == sv19;
}

const QString ConvertedClassFromMySQL = QStringLiteral("TSQL2008Schema");
const QString FunctionMapResource = QStringLiteral("SQLSVRResource");

} // namespace

bool TCompareEngine::NeedsConversion(const TSchema& Source, const TSchema& Target, bool CompareHigherFeatures)
{
    const TDialect source(Source);
    const TDialect target(Target);
    if (source.SQLServer && target.SQLServer) {
        // NeedsConversion converts between two SQL Server schemas only by level. Between dialects,
        // it converts only when the target's dialect differs from the source's. With
        // CompareHigherFeatures set, any change of level converts. Otherwise a source whose level
        // value lies above the target's converts, as does any move to or from the 2000 and Azure
        // levels.
        const TSQLServerVersion from = source.SQLServer->SchemaVersion;
        const TSQLServerVersion to = target.SQLServer->SchemaVersion;
        if (CompareHigherFeatures) {
            return from != to;
        }
        // 2000 and the Azure kinds hold objects no other level holds in the
        // same form, whichever way the versions are ordered.
        return from > to || (from == sv8 && to != sv8) || (from == svAZ && to != svAZ) ||
               (from == svAZ12 && to != svAZ12) || (to == svAZ12 && from != svAZ12);
    }
    // Two Oracle schemas or two MySQL schemas give false here. So does a target of none of the
    // three dialects.
    return (target.Oracle && !source.Oracle) || (target.SQLServer && !source.SQLServer) ||
           (target.MySQL && !source.MySQL);
}

bool TCompareEngine::ConvertSchema()
{
    const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
    const bool convert = NeedsConversion(*FSourceSchema, *FTargetSchema, compare && compare->CompareHigherFeatures);
    // The check follows NeedsConversion, and the comparison stops with false before any alert is
    // added.
    if (AppClosing) {
        return false;
    }
    // The lowercase warning goes to the source whether or not a conversion follows.
    WarnLowerCaseNames();
    if (!convert) {
        return true;
    }
    const QString sourceClass = FSourceSchema->ClassName();
    const QString targetClass = FTargetSchema->ClassName();
    // PrepareConversion may replace className for a MySQL source, while targetClass keeps the
    // target's own name for the options.
    QString className = targetClass;
    std::unique_ptr<TDataMapList> functionMap = PrepareConversion(className);
    // The copy is completed before it replaces the project's source: a
    // conversion that fails on the way leaves the project as it was.
    std::unique_ptr<TSchema> converted = BuildConvertedSchema(className, std::move(functionMap));
    if (!converted || AppClosing) {
        return false;
    }
    // The source's class name lets RegenerateDefinitions keep definition formatting for a copy
    // that came from MySQL.
    RegenerateDefinitions(*converted, sourceClass);
    if (AppClosing) {
        return false;
    }
    converted->SchemaAlerts()->AddAlert(
        esWarning, QStringLiteral("Source Schema Conversion"),
        QStringLiteral("The source schema has been converted to match the target schema complexity level. Detail "
                       "displayed for the source may not be a complete representation of the underlying schema"));
    // Ownership of the copy passes to InstallConvertedSchema, which hands it to the project.
    InstallConvertedSchema(std::move(converted), sourceClass, targetClass);
    return true;
}

void TCompareEngine::WarnLowerCaseNames()
{
    // Only a MySQL target whose server forces lowercase names (LowercaseNames of 1) can warn. A
    // MySQL source with the same setting needs no warning. A non-MySQL source gets the softer
    // wording, since its rule is not known.
    const auto* target = dynamic_cast<const TMySQLSchema*>(FTargetSchema);
    if (!target || target->LowercaseNames != 1) {
        return;
    }
    const auto* source = dynamic_cast<const TMySQLSchema*>(FSourceSchema);
    if (source && source->LowercaseNames == 1) {
        return;
    }
    FSourceSchema->SchemaAlerts()->AddAlert(
        esWarning, QStringLiteral("Target Schema"),
        source ? QStringLiteral("Target Server forces lowercase table names and the Source does not apply the same "
                                "rule.")
               : QStringLiteral("MySQL Target Server forces lowercase table names and the Source may not apply the "
                                "same rule."));
}

std::unique_ptr<TDataMapList> TCompareEngine::PrepareConversion(QString& ClassName)
{
    // PrepareConversion chooses the function map for each pair of dialects and sets up owner
    // handling for the pairs with MySQL. ClassName is in-out: it changes only for a MySQL source
    // going to one of the levels TakesMySQLAs2008 lists. A pair within one dialect, or with an
    // unknown dialect, gets an empty map.
    const TDialect source(*FSourceSchema);
    const TDialect target(*FTargetSchema);
    std::optional<TDataMapType> mapType;
    if (source.SQLServer && target.Oracle) {
        mapType = fmtSSOR;
    } else if (source.SQLServer && target.MySQL) {
        // MySQL has no owners: target objects get dbo to match the source's
        // default owner, and owners play no part in the matching.
        FTgtEmptyOwnerActive = true;
        FTargetEmptyOwner = QStringLiteral("dbo");
        IgnoreOwners = true;
        WarnDuplicateNames();
        mapType = fmtSSMY;
    } else if (source.Oracle && target.SQLServer) {
        mapType = fmtORSS;
    } else if (source.Oracle && target.MySQL) {
        WarnDuplicateNames();
        mapType = fmtORMY;
    } else if (source.MySQL && target.SQLServer) {
        // This mirrors the SQL Server to MySQL case on the source side. Here IgnoreOwners is
        // cleared, so owners do take part in the matching.
        FSrcEmptyOwnerActive = true;
        FSourceEmptyOwner = QStringLiteral("dbo");
        IgnoreOwners = false;
        if (TakesMySQLAs2008(target.SQLServer->SchemaVersion)) {
            ClassName = ConvertedClassFromMySQL;
        }
        mapType = fmtMYSS;
    } else if (source.MySQL && target.Oracle) {
        mapType = fmtMYOR;
    }
    // The map is created even when no type applies, so the caller always receives a list.
    auto functionMap = std::make_unique<TDataMapList>();
    if (mapType) {
        functionMap->MapfromResource(FunctionMapResource, *mapType);
    }
    // For Oracle to MySQL, the source name of the first map entry is added to SchemaList. Nothing
    // is added when the resource gave no names.
    if (source.Oracle && target.MySQL) {
        const TMapName* names = functionMap->MapNames();
        if (names && names->Count() > 0) {
            functionMap->SchemaList.append(names->GetItem(0)->SrcName);
        }
    }
    return functionMap;
}

void TCompareEngine::WarnDuplicateNames()
{
    // The count is only reported when positive; the alert lands on the current source before it is
    // replaced.
    const int duplicates = DuplicateNameCount();
    if (duplicates > 0) {
        FSourceSchema->SchemaAlerts()->AddAlert(
            esWarning, QStringLiteral("Ignore Owners"),
            FormatInvariant(QStringLiteral("MySQL does not support schema/owners. %d Table(s) or View(s) are not "
                                           "unique across the entire source database."),
                            duplicates));
    }
}

int TCompareEngine::DuplicateNameCount() const
{
    // DuplicateNameCount returns 0 for any project source not of a SQL Server class.
    const auto* source = dynamic_cast<const TSQLSvrBaseSchema*>(FCompareProject->SourceSchema());
    if (!source) {
        return 0;
    }
    const std::unique_ptr<TStringList> owners = source->GetSchemaList();
    // With no owners, or only dbo in any case, no name can repeat across owners.
    if (!owners || owners->Count() == 0 ||
        (owners->Count() == 1 && owners->Strings(0).compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0)) {
        return 0;
    }
    // Tables and views share one case-insensitive list, so each repeat counts once. For example,
    // tables a.T and b.t plus a view c.T give 2.
    TStringList names;
    names.SetCaseSensitive(false);
    names.SetSorted(true);
    int duplicates = 0;
    for (const TBaseList* list : {source->Tables(), source->Views()}) {
        // A null list is skipped by the loop condition, and items that are not TBaseObject are
        // skipped.
        for (int i = 0; list && i < list->Count(); ++i) {
            const auto* object = dynamic_cast<const TBaseObject*>(list->Items(i));
            if (!object) {
                continue;
            }
            int index = 0;
            if (names.Find(object->Name(), index)) {
                ++duplicates;
            } else {
                names.Add(object->Name());
            }
        }
    }
    return duplicates;
}

std::unique_ptr<TSchema> TCompareEngine::BuildConvertedSchema(const QString& ClassName,
                                                              std::unique_ptr<TDataMapList> FunctionMap)
{
    TSchema* source = FCompareProject->SourceSchema();
    TSchema* target = FCompareProject->TargetSchema();
    // BuildConvertedSchema builds an empty instance of ClassName and fills it from the project's
    // source. It carries the function map, alerts, incomplete marks and original class, then sorts
    // and names it and runs dependency analysis. While the cast fails, made still owns the
    // instance, so it is freed when the exception leaves.
    std::unique_ptr<TPersistent> made = CreateInstance(ClassName);
    auto* schema = dynamic_cast<TSchema*>(made.get());
    if (!schema) {
        throw ECompareError(
            FormatInvariant(QStringLiteral("The source schema cannot be converted: %s is not a schema class"),
                            ClassName)
                .toStdString());
    }
    // Ownership moves from made to converted so that only one owner deletes the instance.
    made.release();
    std::unique_ptr<TSchema> converted(schema);
    const TDialect sourceDialect(*source);
    const TDialect targetDialect(*target);
    auto* sqlConverted = dynamic_cast<TSQLSvrBaseSchema*>(converted.get());
    // The memory-based allowance is taken from the target only when both the copy and the target
    // are SQL Server classes.
    if (sqlConverted && targetDialect.SQLServer) {
        sqlConverted->SetAllowMemoryBased(targetDialect.SQLServer->AllowMemoryBased());
    }
    if (AppClosing) {
        return nullptr;
    }
    // The compatibility mode is carried over only from a SQL Server source into a SQL Server copy.
    if (sqlConverted && sourceDialect.SQLServer) {
        converted->InCompatMode = source->InCompatMode;
    }
    if (!FunctionMap) {
        FunctionMap = std::make_unique<TDataMapList>();
    }
    // The raw pointer is taken before the move empties FunctionMap. The same map is then passed to
    // ConvertPublishedProperties.
    TDataMapList* functionMap = FunctionMap.get();
    converted->AdoptConversionMap(std::move(FunctionMap));
    // Objects that could not be converted are left out with an error alert
    // and their lists marked incomplete; only a schema that refuses the
    // conversion as a whole ends it.
    ConvertPublishedProperties(source, converted.get(), source->InCompatMode, functionMap);
    if (converted->AbortCopy) {
        throw ECompareError(FormatInvariant(QStringLiteral("The source schema %s cannot be converted to %s"),
                                            source->ClassName(), ClassName)
                                .toStdString());
    }
    // The source's earlier alerts are appended after the copy's own conversion alerts.
    converted->SchemaAlerts()->AddList(source->SchemaAlerts());
    // What the source could not read completely is as incomplete in its copy.
    converted->MarkListsIncompleteAs(*source);
    converted->OriginalSchemaLevel = OriginalLevel(*source);
    // A source that was itself converted passes on its first class rather than its own.
    converted->OriginalSchemaClass = source->OriginalSchemaClass ? source->OriginalSchemaClass : &source->ClassType();
    converted->SortTables();
    CopySchemaNames(*source, *converted);
    // Only a MySQL copy made from SQL Server or Oracle takes the target's character set and
    // engine.
    if (auto* mysql = dynamic_cast<TMySQLSchema*>(converted.get());
        mysql && targetDialect.MySQL && (sourceDialect.SQLServer || sourceDialect.Oracle)) {
        mysql->DefaultCharSet = targetDialect.MySQL->DefaultCharSet;
        mysql->DefaultEngine = targetDialect.MySQL->DefaultEngine;
    }
    AnalyseDependencies(*converted);
    return converted;
}

void TCompareEngine::CopySchemaNames(TSchema& Source, TSchema& Converted) const
{
    auto* source = dynamic_cast<TBaseSchema*>(&Source);
    const auto* converted = dynamic_cast<const TBaseSchema*>(&Converted);
    if (!source || !converted) {
        return;
    }
    // A copy that already lists schema names keeps them. Otherwise the source's list is taken as
    // comma text.
    const std::unique_ptr<TStringList> names = converted->GetSchemaList();
    if (names && !names->Text().isEmpty()) {
        return;
    }
    // AllowSysSchema stays set on the source after this call.
    source->AllowSysSchema = true;
    const std::unique_ptr<TStringList> sourceNames = source->GetSchemaList();
    Converted.SchemasList = sourceNames ? sourceNames->CommaText() : QString();
}

void TCompareEngine::AnalyseDependencies(TSchema& Converted) const
{
    // A SQL Server copy gets no SetCvtTo call, so the analysis runs with its default target.
    if (!dynamic_cast<TBaseSchema*>(&Converted)) {
        return;
    }
    TComplexDependAnalysis analysis;
    if (dynamic_cast<TMySQLSchema*>(&Converted)) {
        analysis.SetCvtTo(ctMySQL);
    } else if (dynamic_cast<TOracleSchema*>(&Converted)) {
        analysis.SetCvtTo(ctOracle);
    }
    // The analysis leaves each failure as a warning among the schema's
    // alerts; a schema without its lists is still compared.
    analysis.Load(&Converted, FOptions, FCompareProject->MapList());
}

void TCompareEngine::RegenerateDefinitions(TSchema& Converted, const QString& SourceClass)
{
    // RegenerateDefinitions fills the copy's definitions in compare mode. With no options, the
    // manager gets null options and owner changes are not suppressed.
    std::unique_ptr<TConversionScriptManager> manager = CreateConversionScriptManager(Converted);
    // The manager works on a copy of the options: what the regeneration
    // switches off must not change the user's options.
    std::unique_ptr<TOptions> options;
    if (FOptions) {
        options = std::make_unique<TOptions>();
        options->Assign(FOptions);
    }
    manager->SetOptions(options.get());
    TBaseCompareOptions* compare = options ? options->GetCompareOptions() : nullptr;
    if (const auto* sql = dynamic_cast<const TSQLSvrBaseSchema*>(&Converted)) {
        // For the Azure levels, the script level comes from the copy's own SchemaLevel.
        if (sql->SchemaVersion == svAZ || sql->SchemaVersion == svAZ12) {
            manager->GenScriptAs = Converted.SchemaLevel();
        }
        // These switches act on the copied options only.
        if (TScriptOptions* script = options ? options->GetScriptOptions() : nullptr) {
            script->AddComments = false;
            script->AddGO = false;
        }
        // GenScriptAs is tested after the Azure case may have set it.
        if (manager->GenScriptAs == 2000) {
            manager->SpecialFeature = 1;
        }
        manager->ShowExtended = false;
        manager->ShowProperties = false;
        manager->IncludeAddionalObjects = false;
    } else if (dynamic_cast<const TMySQLSchema*>(&Converted)) {
        // The class-name test ignores case. A MySQL copy from a non-MySQL source gets unformatted
        // definitions.
        if (!SourceClass.contains(QLatin1String("mysql"), Qt::CaseInsensitive) && compare) {
            compare->FormatDefinitions = false;
        }
    }
    if (AppClosing) {
        return;
    }
    manager->GenScriptMode = gsmCompare;
    manager->ScriptHintMode = hmNone;
    manager->FillDefinitions(&Converted, compare && compare->No_Owner_Change);
}

void TCompareEngine::InstallConvertedSchema(std::unique_ptr<TSchema> Converted, const QString& SourceClass,
                                            const QString& TargetClass)
{
    // A change of level within SQL Server keeps the current options and their original types. Any
    // change of dialect refetches the project's options and records both class names.
    const bool levelOnly = dynamic_cast<const TSQLSvrBaseSchema*>(FSourceSchema) &&
                           dynamic_cast<const TSQLSvrBaseSchema*>(FTargetSchema);
    if (!levelOnly) {
        FOptions = FCompareProject->Options();
        if (FOptions) {
            FOptions->SourceOriginalType = SourceClass;
            FOptions->TargetOriginalType = TargetClass;
        }
    }
    FConverted = true;
    // The project keeps its first source as the backup and frees a replaced
    // one that is not; nothing of this comparison points into it yet.
    FCompareProject->SetSourceSchema(Converted.release(), false);
    FSourceSchema = FCompareProject->SourceSchema();
}
