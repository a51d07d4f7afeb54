/*
 * Runs one schema comparison. The constructor copies the project's connections, schemas and map
 * list, and sets up one definition converter per side. It also replaces the project's results with
 * an empty set. CompareSchemas resets the per-run caches, copies the compare options into the
 * engine's flags, calls ConvertSchema unless StopConvert is set, and adds the collation and
 * ignored-part warnings. It then walks the two schema classes' published properties side by side,
 * position by position. Each pair of stored lists becomes a compared group, and a list only one
 * side stores becomes a not-supported group; every object reaches CompareObjects. Any failure or
 * caught exception empties the results and leaves ErrorMsg to explain.
 */
#include "compare/compare_engine.h"

#include "compare/compare_walk.h"
#include "core/class_registry.h"
#include "core/format_invariant.h"
#include "core/string_list.h"
#include "core/text_routines.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/mysql/mysql_schema.h"
#include "model/oracle/ora_schema.h"
#include "model/schema.h"
#include "model/sqlserver/sql_schema.h"
#include "project/compare_results.h"
#include "project/connection.h"
#include "project/map_list.h"
#include "project/options/options.h"
#include "project/project.h"
#include "project/window_messages.h"
#include "sqltext/def_convert.h"
#include "sqltext/map_parser.h"

namespace {

// The lists that record how objects depend on each other: they are the
// result of a load, not objects of the database.
bool IsDependencyList(const QString& PropName)
{
    return PropName == u"DependencyList" || PropName == u"ComplexDependencyList" ||
           PropName == u"SchemaDependList";
}

// Any load type other than Oracle or MySQL, including one this switch does not know, gets the SQL
// Server dialect.
int DialectOf(TLoadType Type)
{
    switch (Type) {
    case ltOracle:
        return TDefConvert::LangOracle;
    case ltMySQL:
        return TDefConvert::LangMySQL;
    default:
        return TDefConvert::LangSQLServer;
    }
}

// A connection's load type wins over the schema's, and with neither the side counts as SQL Server.
TLoadType SideLoadType(const TBaseConnection* Connection, const TSchema* Schema)
{
    if (Connection) {
        return Connection->GetLoadType();
    }
    return Schema ? Schema->GetSchemaType() : ltSQLServer;
}

} // namespace

TCompareEngine::TCompareEngine(TSchemaCompareProject* Project)
{
    if (!Project) {
        // Thrown before any member is set, so no engine exists without a project.
        throw ECompareError("Unexpected compare failure, the project is not defined");
    }
    FCompareProject = Project;
    FOptions = Project->Options();
    FSourceCon = Project->SourceConnection();
    FTargetCon = Project->TargetConnection();
    FSourceSchema = Project->SourceSchema();
    FTargetSchema = Project->TargetSchema();

    const TMapList* projectMap = Project->MapList();
    // Mapping counts as active only for an active map with at least one entry, yet an inactive or
    // empty map is still copied below, so MapList() is non-null whenever the project has a map.
    FMappingActive = projectMap && projectMap->Active() && projectMap->Count() > 0;
    if (projectMap) {
        // The comparison works on its own copy: entries it sets aside for
        // this run stay in the project.
        FMapList = std::make_unique<TMapList>();
        FMapList->Assign(projectMap);
    }

    const TLoadType sourceType = SideLoadType(FSourceCon, FSourceSchema);
    const TLoadType targetType = SideLoadType(FTargetCon, FTargetSchema);
    StripMapQuotes = sourceType == ltOracle || targetType == ltOracle;
    SrcDefConvert = std::make_unique<TDefConvert>();
    // These per-side dialects hold only when there are no compare options: ConfigureConverters
    // runs next and overwrites Lang from the options' class.
    SrcDefConvert->Lang = DialectOf(sourceType);
    TgtDefConvert = std::make_unique<TDefConvert>();
    TgtDefConvert->Lang = DialectOf(targetType);
    FMapParser = std::make_unique<TMapParser>();
    FStopConvert = false;
    // Must follow the FMappingActive assignment, which it copies into HasOwnerMapping.
    ConfigureConverters();
    // The previous results are dropped here, even if CompareSchemas is never called.
    Project->SetCompareResults(std::make_unique<TCompareResults>());
}

TCompareEngine::~TCompareEngine() = default;

void TCompareEngine::ConfigureConverters()
{
    const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
    // Without compare options both converters keep their defaults and the dialects chosen in the
    // constructor.
    if (!compare) {
        return;
    }
    // Both converters get identical settings, including Lang, so with SQL Server options both
    // sides are parsed as SQL Server even when the source was loaded from Oracle.
    for (TDefConvert* converter : {SrcDefConvert.get(), TgtDefConvert.get()}) {
        converter->IgnoreCase = compare->IgnoreScriptCase;
        converter->IgnoreComments = compare->IgnoreComments;
        converter->IgnoreCRLF = compare->IgnoreCRLF;
        converter->IgnoreTabs = compare->IgnoreTabs;
        converter->IgnoreWhiteSpace = compare->IgnoreSpaces;
        converter->HasOwnerMapping = FMappingActive;
        converter->StrictDefinitionCompare = compare->StrictDefinitionCompare;
        if (dynamic_cast<const TSQLSvrCompareOptions*>(compare)) {
            converter->IgnoreSetStatements = compare->IgnoreSET_Statements;
            converter->IgnoreWITH = compare->IgnoreWithElement;
            converter->IgnoreWITHOrder = compare->IgnoreWithElementOrder;
            converter->IgnoreSquareBrackets = compare->IgnoreSquareBrackets;
            converter->Lang = TDefConvert::LangSQLServer;
        } else if (const auto* oracle = dynamic_cast<const TOraCompareOptions*>(compare)) {
            converter->IgnoreSetStatements = compare->IgnoreSET_Statements;
            converter->IgnoreWITH = compare->IgnoreWithElement;
            converter->IgnoreWITHOrder = compare->IgnoreWithElementOrder;
            converter->IgnoreDoubleQuotes = oracle->IgnoreDoubleQuotes;
            converter->Lang = TDefConvert::LangOracle;
        } else {
            converter->Lang = TDefConvert::LangMySQL;
        }
    }
}

TCompareResults* TCompareEngine::CompareResults() const
{
    return FCompareProject->CompareResults();
}

void TCompareEngine::CopyCompareOptions()
{
    const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
    // Each flag reads false when the options have no compare part.
    IgnoreValueCase = compare && compare->IgnoreScriptCase;
    IgnoreSpaces = compare && compare->IgnoreSpaces;
    IgnoreNameCase = compare && compare->IgnoreObjectNameCase;
    // Starts equal to IgnoreNameCase; CompareSchemas may force it on for a MySQL target after this
    // copy, so this call must come first.
    IgnoreMatchName = IgnoreNameCase;
    IgnoreTabs = compare && compare->IgnoreTabs;
    IgnoreCRLF = compare && compare->IgnoreCRLF;
    // For Oracle options the bracket flag follows the double-quote option; for the others it
    // follows the square-bracket option.
    if (const auto* oracle = dynamic_cast<const TOraCompareOptions*>(compare)) {
        IgnoreSqBracket = oracle->IgnoreDoubleQuotes;
    } else {
        IgnoreSqBracket = compare && compare->IgnoreSquareBrackets;
    }
    IgnoreOwners = compare && compare->IgnoreOwners;
    // The conversion warning counters restart at zero for each run.
    DataTypeChangeWarns = 0;
    DefaultChangeWarns = 0;
    HasFixedName = 0;
}

bool TCompareEngine::CompareSchemas()
{
    // Per-run state, the allowed-property cache and the class plans are emptied before anything
    // reads them.
    FConverted = false;
    FErrorMsg.clear();
    FIncompleteWarned.clear();
    FAllowed.clear();
    FPlans.clear();
    CopyCompareOptions();
    // Re-read from the project rather than taken from the constructor's copies.
    FSourceSchema = FCompareProject->SourceSchema();
    FTargetSchema = FCompareProject->TargetSchema();
    if (!FSourceSchema || !FTargetSchema) {
        FErrorMsg = FSourceSchema ? QStringLiteral("The target schema is not loaded")
                                  : QStringLiteral("The source schema is not loaded");
        ClearResults();
        return false;
    }
    try {
        // A false from ConvertSchema means the application is closing; the results are emptied and
        // no ErrorMsg is set.
        if (!FStopConvert && !ConvertSchema()) {
            CancelCompare();
            return false;
        }
        if (FOptions) {
            // Recorded after the conversion step, so they describe the schemas that are about to
            // be compared.
            FOptions->SetSourceOriginalLevel(OriginalLevel(*FSourceSchema));
            FOptions->SetTargetOriginalLevel(OriginalLevel(*FTargetSchema));
        }
        // Cleared after conversion, so any line logged during conversion is not kept.
        FLogLines.clear();
        WarnCollation();
        // A MySQL target turns name-match ignoring on whatever the options say.
        if (dynamic_cast<TMySQLSchema*>(FTargetSchema)) {
            IgnoreMatchName = true;
        }
        // Runs before the walk, so the pairing below sees the map without the entries naming
        // missing owners.
        ValidateMapping();
        WarnIgnoredTableParts();
        if (auto* oracle = dynamic_cast<TOracleSchema*>(FTargetSchema)) {
            if (const TScriptOptions* script = FOptions ? FOptions->GetScriptOptions() : nullptr) {
                // MapPerms is changed only when script options exist; otherwise it keeps its
                // earlier value.
                oracle->MapPerms = script->AllowAutoMap;
            }
        }
        if (!WalkSchemaLists()) {
            CancelCompare();
            return false;
        }
        const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
        // The log reaches the results only when logging is on and at least one line was written.
        if (compare && compare->LogResults && !FLogLines.isEmpty()) {
            auto log = std::make_unique<TStringList>();
            for (const QString& line : FLogLines) {
                log->Add(line);
            }
            CompareResults()->SetLogFile(std::move(log));
        }
        return true;
    } catch (const std::exception& e) {
        FErrorMsg = QString::fromUtf8(e.what());
        CancelCompare();
        return false;
    }
}

void TCompareEngine::CancelCompare()
{
    ClearResults();
}

bool TCompareEngine::ClearResults()
{
    // False both when the project has no results object and when ClearList reports failure.
    TCompareResults* results = FCompareProject ? FCompareProject->CompareResults() : nullptr;
    if (!results) {
        return false;
    }
    return results->ClearList();
}

void TCompareEngine::WarnCollation()
{
    const auto* source = dynamic_cast<const TSQL2005Schema*>(FCompareProject->SourceSchema());
    const auto* target = dynamic_cast<const TSQL2005Schema*>(FCompareProject->TargetSchema());
    // Only when both schemas are SQL2005 schemas; the collation names are compared
    // case-insensitively.
    if (!source || !target || SameText(source->DatabaseCollation, target->DatabaseCollation)) {
        return;
    }
    FSourceSchema->SchemaAlerts()->AddAlert(
        esWarning, QString(),
        FormatInvariant(QStringLiteral("The Database Collation in Source %s differs from Target %s"),
                        source->DatabaseCollation, target->DatabaseCollation));
}

void TCompareEngine::WarnIgnoredTableParts()
{
    const TBaseTableOptions* table = FOptions ? FOptions->GetTableOptions() : nullptr;
    if (!table) {
        return;
    }
    TAlertList* alerts = FSourceSchema->SchemaAlerts();
    // Ignoring names gives this single warning and returns, so no other ignored part is reported
    // even when its flag is also set.
    if (table->IgnoreIndexAndConstraintNames) {
        alerts->AddAlert(esWarning, QString(),
                         QStringLiteral("Ignoring Index and Constraint Names, any associated Extended Properties "
                                        "may not script correctly"));
        return;
    }
    const std::pair<bool, const char*> parts[] = {
        {table->IgnoreDefaults, "Defaults"},
        {table->IgnoreAllIndexesAndConstraints, "All Index and Constraints"},
        {table->IgnoreIndexesAndConstraints, "Index and Constraints"},
        {table->IgnoreCheckConstraints, "Check Constraints"},
        {table->IgnoreForeignKeys, "Foreign Keys"},
        {table->IgnoreBindings, "Bindings"},
    };
    // One alert per set flag, in table order; for example, ignored defaults and foreign keys give
    // "Ignoring Defaults " then "Ignoring Foreign Keys ".
    for (const auto& [on, text] : parts) {
        if (on) {
            alerts->AddAlert(esWarning, QString(),
                             FormatInvariant(QStringLiteral("Ignoring %s "), QString::fromLatin1(text)));
        }
    }
}

namespace {

// A class-typed, stored property holding a list: what the walk compares.
TBaseList* StoredList(const TPropInfo& Prop, const TSchema& Schema)
{
    // Null for a non-class property, an unstored one, or a class value that is not a TBaseList.
    if (Prop.Kind() != TPropKind::Class || !Prop.IsStored(&Schema)) {
        return nullptr;
    }
    return dynamic_cast<TBaseList*>(Prop.GetObject(&Schema));
}

} // namespace

// Properties are paired by index, not by name, so the two schema classes must publish their lists
// in the same order for like lists to meet.
bool TCompareEngine::WalkSchemaLists()
{
    TBaseList* groups = CompareResults()->ResultGroups();
    const TPropList& sourceProps = FSourceSchema->ClassType().Properties();
    const TPropList& targetProps = FTargetSchema->ClassType().Properties();
    // Without options every list is allowed.
    const auto allowed = [this](const QString& Source, const QString& Target, const QString& ListName) {
        return !FOptions || FOptions->AllowCompare(Source, Target, ListName);
    };
    for (size_t i = 0; i < sourceProps.size(); ++i) {
        // Checked once per property; a false return makes CompareSchemas cancel and empty the
        // results.
        if (AppClosing) {
            return false;
        }
        const TPropInfo& sourceProp = sourceProps[i];
        // Source properties past the target's count have nothing to pair with, so their lists are
        // shown as not supported.
        if (i >= targetProps.size()) {
            TBaseList* list = StoredList(sourceProp, *FSourceSchema);
            if (list && allowed(sourceProp.Name(), sourceProp.Name(), QString())) {
                AddNotSupportedGroup(list, true, groups);
            }
            continue;
        }
        const TPropInfo& targetProp = targetProps[i];
        const bool sourceStored = sourceProp.IsStored(FSourceSchema);
        const bool targetStored = targetProp.IsStored(FTargetSchema);
        // When exactly one side stores the property, that side's list is shown as not supported;
        // when neither does, it is skipped.
        if (!sourceStored || !targetStored) {
            if (sourceStored && sourceProp.Kind() == TPropKind::Class) {
                TBaseList* list = StoredList(sourceProp, *FSourceSchema);
                if (list && allowed(sourceProp.Name(), sourceProp.Name(), QString())) {
                    AddNotSupportedGroup(list, true, groups);
                }
            } else if (targetStored && targetProp.Kind() == TPropKind::Class) {
                TBaseList* list = StoredList(targetProp, *FTargetSchema);
                if (list && allowed(targetProp.Name(), targetProp.Name(), QString())) {
                    AddNotSupportedGroup(list, false, groups);
                }
            }
            continue;
        }
        // Stored scalar properties are not compared at this level.
        if (sourceProp.Kind() != TPropKind::Class || targetProp.Kind() != TPropKind::Class) {
            continue;
        }
        auto* sourceList = dynamic_cast<TBaseList*>(sourceProp.GetObject(FSourceSchema));
        auto* targetList = dynamic_cast<TBaseList*>(targetProp.GetObject(FTargetSchema));
        // Applies to a SQL Server source below 2005 and a target above 2000, and only to the list
        // named Diagrams.
        if (sourceList && targetList && OriginalLevel(*FSourceSchema) < 2005 &&
            OriginalLevel(*FTargetSchema) > 2000 && FSourceSchema->GetSchemaType() == ltSQLServer &&
            sourceList->ListName == u"Diagrams") {
            // SQL Server 2000 keeps its diagrams in a form the later servers
            // do not read.
            AddNotSupportedGroup(sourceList, true, groups);
            continue;
        }
        // Both lists must carry the same ListName; a pair whose names differ is skipped with no
        // group at all, as are dependency lists.
        if (sourceList && targetList && sourceList->ListName == targetList->ListName &&
            allowed(sourceProp.Name(), targetProp.Name(), sourceList->ListName) &&
            !IsDependencyList(sourceProp.Name())) {
            // One failed list stops the whole walk.
            if (!CompareLists(sourceList, targetList, groups)) {
                return false;
            }
        }
    }
    // Target properties past the source's count are likewise shown as not supported.
    for (size_t i = sourceProps.size(); i < targetProps.size(); ++i) {
        const TPropInfo& targetProp = targetProps[i];
        TBaseList* list = StoredList(targetProp, *FTargetSchema);
        if (list && allowed(targetProp.Name(), targetProp.Name(), QString())) {
            AddNotSupportedGroup(list, false, groups);
        }
    }
    return true;
}

bool TCompareEngine::CompareLists(TBaseList* SourceList, TBaseList* TargetList, TBaseList* Groups)
{
    // A missing list is a hard failure: one alert and the same text as ErrorMsg.
    if (!SourceList || !TargetList) {
        QString text;
        if (!SourceList && !TargetList) {
            text = QStringLiteral("An object category failed to load source and target");
        } else if (!SourceList) {
            text = QStringLiteral("Unexpected empty Source object list ") + TargetList->ListName;
        } else {
            text = QStringLiteral("Unexpected empty Target object list ") + SourceList->ListName;
        }
        FSourceSchema->SchemaAlerts()->AddAlert(esWarning, QString(), text);
        FErrorMsg = text;
        return false;
    }
    auto owned = std::make_unique<TCompareResultGroup>();
    TCompareResultGroup* group = owned.get();
    group->ObjectType = SourceList->ListName;
    // The group joins Groups before any result is compared, so it stays listed even when a later
    // object fails.
    Groups->Add(std::move(owned));

    // With either list empty, every object of the other is one-sided; the group is marked modified
    // even when both lists are empty and it gets no results.
    if (SourceList->Count() == 0 || TargetList->Count() == 0) {
        group->Modified = true;
        const bool fromSource = SourceList->Count() > 0;
        TBaseList* list = fromSource ? SourceList : TargetList;
        for (int i = 0; i < list->Count(); ++i) {
            auto result = std::make_unique<TCompareResult>();
            auto* object = dynamic_cast<TBasicObject*>(list->Items(i));
            if (fromSource) {
                result->SetSource(object);
            } else {
                result->SetTarget(object);
            }
            // Any object that fails to compare aborts this list and, through the caller, the walk.
            if (!CompareObjects(result.get(), SourceList->ListName)) {
                return false;
            }
            HoldBackIfIncomplete(*result, SourceList->ListName);
            group->Results()->Add(std::move(result));
        }
        return true;
    }
    // Only the first item of each list is checked; lists of other item types keep an empty,
    // unmodified group.
    if (!dynamic_cast<TBaseObject*>(SourceList->Items(0)) || !dynamic_cast<TBaseObject*>(TargetList->Items(0))) {
        return true;
    }
    TOrderItems records;
    // The Schemas list is paired by MatchSchemas; every other list by MatchObjects.
    const bool matched = SourceList->ListName == u"Schemas" ? MatchSchemas(SourceList, TargetList, records)
                                                            : MatchObjects(SourceList, TargetList, records);
    if (!matched) {
        return false;
    }
    const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
    const bool logResults = compare && compare->LogResults;
    for (const auto& record : records) {
        auto result = std::make_unique<TCompareResult>();
        result->SetSource(record->Source);
        result->SetTarget(record->Target);
        if (!CompareObjects(result.get(), SourceList->ListName)) {
            return false;
        }
        HoldBackIfIncomplete(*result, SourceList->ListName);
        // Group->Modified turns true on the first modified pair, so at most one log line is
        // written per group.
        if (!group->Modified && logResults && result->Status == osModified) {
            WriteListLog(SourceList, TargetList, *result);
        }
        // A pair that differs only in column order leaves the group unmodified.
        group->Modified = group->Modified || (result->Status != osSame && result->Status != osColOrderDiffers);
        group->Results()->Add(std::move(result));
    }
    return true;
}

void TCompareEngine::WriteListLog(const TBaseList* SourceList, const TBaseList* TargetList,
                                  const TCompareResult& Result)
{
    QString name = QStringLiteral("from Source ") + SourceList->ListName + QLatin1Char(' ');
    if (TargetList) {
        name += QStringLiteral("from Target ") + TargetList->ListName + QLatin1Char(' ');
    }
    if (Result.Source()) {
        name += QStringLiteral("Src Item: ") + Result.Source()->DisplayName();
    }
    if (Result.Target()) {
        name += QStringLiteral(" Tgt Item: ") + Result.Target()->DisplayName();
    }
    // The whole description goes in as the list name with empty values, so the line reads
    // "<description>: { - }".
    SaveLogData(nullptr, nullptr, name, QString(), QString());
}

void TCompareEngine::AddNotSupportedGroup(TBaseList* List, bool SourceSide, TBaseList* Groups)
{
    auto owned = std::make_unique<TCompareResultGroup>();
    TCompareResultGroup* group = owned.get();
    group->ObjectType = List->ListName;
    group->NotSupportedGroup = true;
    Groups->Add(std::move(owned));
    // Unlike CompareLists, results here are never held back for an incomplete source list.
    for (int i = 0; i < List->Count(); ++i) {
        auto result = std::make_unique<TCompareResult>();
        auto* object = dynamic_cast<TBasicObject*>(List->Items(i));
        if (SourceSide) {
            result->SetSource(object);
        } else {
            result->SetTarget(object);
        }
        // The failing object's result is dropped, and the objects after it are not added.
        if (!CompareObjects(result.get(), List->ListName)) {
            // The group keeps what it has; the comparison itself goes on.
            FErrorMsg.clear();
            return;
        }
        group->Results()->Add(std::move(result));
    }
}

void TCompareEngine::HoldBackIfIncomplete(TCompareResult& Result, const QString& ListName)
{
    // Only added results are held back, and only when the source reports that list as incomplete.
    if (Result.Status != osAdded || !FSourceSchema->ListIncomplete(ListName)) {
        return;
    }
    Result.SetSelected(false);
    Result.FromIncompleteList = true;
    // FIncompleteWarned is emptied at the start of each run, so each list warns once per run.
    if (!FIncompleteWarned.contains(ListName)) {
        FIncompleteWarned.insert(ListName);
        FSourceSchema->SchemaAlerts()->AddAlert(
            esWarning, QStringLiteral("Incomplete Source"),
            FormatInvariant(QStringLiteral("The source's %s could not be read completely: objects found only in "
                                           "the target are not selected and will not be dropped"),
                            ListName));
    }
}

void TCompareEngine::SaveLogData(const TPropInfo* PropInfoS, const TPropInfo* PropInfoT, const QString& ListName,
                                 const QString& SourceValue, const QString& TargetValue)
{
    QString line = ListName + QLatin1Char(':');
    if (PropInfoS) {
        line = line + QStringLiteral(" Src:") + PropInfoS->Name() + QLatin1Char(' ');
    }
    if (PropInfoT) {
        line = line + QStringLiteral(" Tgt:") + PropInfoT->Name();
    }
    // Each value is cut to its first 20 characters. For list Tables, property Name on both sides
    // and values abc and abd, the line is "Tables: Src:Name  Tgt:Name {abc - abd}", with two
    // spaces before Tgt.
    line = line + QStringLiteral(" {") + SourceValue.left(20) + QStringLiteral(" - ") + TargetValue.left(20) +
           QLatin1Char('}');
    FLogLines.append(line);
}
