#include "script/engine/make_script_engine.h"

#include "core/format_invariant.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_table.h"
#include "model/index.h"
#include "model/schema.h"
#include "project/compare_results.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/project.h"
#include "script/depender.h"
#include "script/engine/data_project_access.h"
#include "script/engine/make_script_lookups.h"
#include "script/script_manager.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace {

// The level of the first Azure SQL Database class, which needs a clustered
// index before rows can be inserted into a table.
constexpr int AzureFirstLevel = 2006;

std::unique_ptr<TBaseList> NewPlainList(const QString& Name, bool Owning)
{
    return std::make_unique<TBaseList>(Name, nullptr, Owning);
}

void ClearSelection(TCompareResult& Result)
{
    Result.FScriptSelected = false;
    Result.FGenStatus = osSame;
    Result.FGenRecreate = false;
}

} // namespace

TMakeScriptEngine::TMakeScriptEngine()
    : FSourceDepList(NewPlainList(QStringLiteral("Copy of Source Dep List"), false)),
      FTargetDepList(NewPlainList(QStringLiteral("Copy of Target Dep List"), false)),
      FSourceSubDepList(NewPlainList(QStringLiteral("A sub source dependency list"), true)),
      FTargetSubDepList(NewPlainList(QStringLiteral("A sub target dependency list"), true)),
      FDependentList(std::make_unique<TDependentList>(QStringLiteral("List of Dropped Dependents"))),
      FNewSchemaList(NewPlainList(QStringLiteral("List of New Needed Schema"), false))
{
    FTargetList.SetSorted(true);
    FTargetList.SetCaseSensitive(true);
    FGenList.SetSorted(true);
    FGenList.SetCaseSensitive(true);
}

TMakeScriptEngine::~TMakeScriptEngine()
{
    ClearMakeLists();
    // The manager refers to the dependent list and the protected set: it
    // goes first.
    FScripter.reset();
}

void TMakeScriptEngine::ClearMakeLists()
{
    FMakeList.clear();
    FNeedList.clear();
    ResetLookups();
}

TMakeItem* TMakeScriptEngine::AppendMakeItem(std::unique_ptr<TMakeItem> Item)
{
    FMakeList.push_back(std::move(Item));
    return FMakeList.back().get();
}

void TMakeScriptEngine::AdoptScripter(std::unique_ptr<TScriptManager> Value)
{
    FScripter = std::move(Value);
    if (FScripter) {
        FScripter->SetDependentList(FDependentList.get());
        FScripter->SetProtectedTargets(&FProtectedTargets);
        // A refused drop is reported: the manager always has somewhere to.
        if (!FAlerts) {
            FAlerts = std::make_unique<TAlertList>();
        }
        FScripter->SetAlerts(FAlerts.get());
    }
}

bool TMakeScriptEngine::IgnoreObjectNameCase() const
{
    const TOptions* options = FProject ? FProject->Options() : nullptr;
    const TBaseCompareOptions* compare = options ? options->GetCompareOptions() : nullptr;
    return compare && compare->IgnoreObjectNameCase;
}

bool TMakeScriptEngine::IgnoreOwners() const
{
    const TOptions* options = FProject ? FProject->Options() : nullptr;
    const TBaseCompareOptions* compare = options ? options->GetCompareOptions() : nullptr;
    return compare && compare->IgnoreOwners;
}

void TMakeScriptEngine::Guarded(const QString& StepName, const QString& ObjectName,
                                const std::function<void()>& Step)
{
    try {
        Step();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& error) {
        // The steps registered so far stay; the alert says that the
        // script may miss the rest of this one.
        if (!FAlerts) {
            CreateAlerts();
        }
        FAlerts->AddAlert(esBad, QStringLiteral("Planning Step Failed"),
                          FormatInvariant(QStringLiteral("%s for %s stopped: %s"), StepName, ObjectName,
                                          QString::fromUtf8(error.what())),
                          -1, ObjectName);
    }
}

// ---------------------------------------------------------------------------
// Binding and the base steps of a run

void TMakeScriptEngine::SetProject(TBaseProject* Value, bool Switched)
{
    Q_UNUSED(Switched);
    FProject = Value;
    ResetLookups();
    if (!Value) {
        return;
    }
    FSourceSchema = Value->SourceSchema();
    // A data comparison scripts rows of the source's tables only.
    auto* compare = dynamic_cast<TSchemaCompareProject*>(Value);
    FTargetSchema = (compare && !IsDataCompareProject(Value)) ? compare->TargetSchema() : nullptr;
}

void TMakeScriptEngine::GenerateScript()
{
    FScript.Clear();
    FPreScript.Clear();
    FPostScript.Clear();
    IgnoreNCase = IgnoreObjectNameCase();
}

void TMakeScriptEngine::GenerateSingleScript()
{
    GenerateScript();
}

QString TMakeScriptEngine::ScriptText()
{
    return {};
}

void TMakeScriptEngine::SetDependencyLists()
{
    TSchema* source = FProject ? FProject->SourceSchema() : nullptr;
    if (!source || !FTargetSchema || !FSourceDepList || !FTargetDepList) {
        return;
    }
    const auto copy = [](const TBaseList* From, TBaseList& To) {
        To.Clear();
        for (int i = 0; From && i < From->Count(); ++i) {
            To.AddRef(From->Items(i));
        }
    };
    if (source->ComplexDependencyList() && source->ComplexDependencyList()->Count() > 0) {
        copy(source->ComplexDependencyList(), *FSourceDepList);
    }
    if (FTargetSchema->ComplexDependencyList() && FTargetSchema->ComplexDependencyList()->Count() > 0) {
        copy(FTargetSchema->ComplexDependencyList(), *FTargetDepList);
    }
    ResetLookups();
}

void TMakeScriptEngine::CreateAlerts()
{
    if (FAlerts) {
        FAlerts->Clear();
    } else {
        FAlerts = std::make_unique<TAlertList>();
    }
    if (FScripter) {
        FScripter->SetAlerts(FAlerts.get());
    }
}

void TMakeScriptEngine::SetAlerts(const TAlertList* Value)
{
    if (!Value) {
        return;
    }
    CreateAlerts();
    FAlerts->AddList(Value);
}

void TMakeScriptEngine::SendProcessMsg(const QString& Msg, int Item, int Total)
{
    if (OnProcess) {
        OnProcess(Msg, Item, Total, rsProgress);
    }
}

void TMakeScriptEngine::MergeAlertsToNotes()
{
    TStringList* notes = DataCompareNotes(FProject);
    const TAlertList* alerts = FScripter ? FScripter->Alerts() : nullptr;
    if (!notes || !alerts) {
        return;
    }
    for (int i = 0; i < alerts->Count(); ++i) {
        notes->Add(alerts->Items(i)->Msg);
    }
}

void TMakeScriptEngine::ResetSelected(TCompareResultGroup* Group)
{
    if (!Group || !Group->Results()) {
        return;
    }
    for (int i = 0; i < Group->Results()->Count(); ++i) {
        if (TCompareResult* result = Group->Result(i)) {
            ClearSelection(*result);
        }
    }
}

QString TMakeScriptEngine::Generate_DBCreateScript(const QString& Details)
{
    if (!FScripter) {
        return {};
    }
    FScripter->BasicMode = false;
    return FScripter->Describe_CreateDB(Details);
}

// ---------------------------------------------------------------------------
// The make list

void TMakeScriptEngine::PreparePrimary()
{
    if (!FStartResultList) {
        if (!FAlerts) {
            CreateAlerts();
        }
        FAlerts->AddAlert(esFatal, QStringLiteral("No script data defined"),
                          QStringLiteral("Cannot generate script because there is no data to script"));
        return;
    }
    FPostNoTransScript.Clear();
    FPostScript.Clear();
    FPreNoTransScript.Clear();
    FPreScript.Clear();
    FScript.Clear();
    if (!FProject) {
        return;
    }
    if (auto* compare = dynamic_cast<TSchemaCompareProject*>(FProject)) {
        CollectProtectedTargets(compare->CompareResults());
    }
    int position = 0;
    for (const TResult* record : *FStartResultList) {
        if (!record || record->NotSupported || !record->Selected) {
            continue;
        }
        AzureClusteredIndexCheck(*record);
        auto item = std::make_unique<TMakeItem>();
        item->Result = record->CResult;
        item->Kind = record->TypeImgID;
        item->Status = record->Status;
        item->Recreate = record->ForceRecreate;
        item->AutoAdded = record->FromDepend;
        item->Position = position++;
        const TBasicObject* source = item->Result ? item->Result->Source() : nullptr;
        const TBasicObject* target = item->Result ? item->Result->Target() : nullptr;
        switch (record->Status) {
        case osAdded: {
            const bool late = item->Kind == otUDT || item->Kind == otUser || item->Kind == otRole ||
                              item->Kind == otSchema;
            item->Group = late ? 2 : 0;
            item->SortValue = target ? -target->ObjectScriptPosition() : 0;
            break;
        }
        case osDeleted:
        case osModified:
        case osColOrderDiffers:
            item->SortValue = source ? source->ObjectScriptPosition() : 0;
            item->Group = item->SortValue < 0 ? 0 : 1;
            break;
        default:
            break;
        }
        FMakeList.push_back(std::move(item));
    }
    std::stable_sort(FMakeList.begin(), FMakeList.end(),
                     [](const std::unique_ptr<TMakeItem>& A, const std::unique_ptr<TMakeItem>& B) {
                         if (A->Group != B->Group) {
                             return A->Group < B->Group;
                         }
                         if (A->SortValue != B->SortValue) {
                             return A->SortValue < B->SortValue;
                         }
                         return A->Position < B->Position;
                     });
    ResetLookups();
}

void TMakeScriptEngine::AzureClusteredIndexCheck(const TResult& Record)
{
    if (!FTargetSchema || FTargetSchema->SchemaLevel() != AzureFirstLevel || Record.Status != osDeleted ||
        !Record.CResult) {
        return;
    }
    const auto* table = dynamic_cast<const TBaseTable*>(Record.CResult->Source());
    if (!table) {
        return;
    }
    for (int i = 0; table->Indexes() && i < table->Indexes()->Count(); ++i) {
        const auto* index = table->Indexes()->ItemAs<TIndex>(i);
        if (index && (index->IsPK() || index->IsClustered)) {
            return;
        }
    }
    if (!FAlerts) {
        CreateAlerts();
    }
    FAlerts->AddAlert(esBad, QStringLiteral("No Clustered index (Primary Key) on table"),
                      FormatInvariant(QStringLiteral("Table %s does not have a clustered index and Azure requires "
                                                     "tables to have a clustered index prior to inserting data."),
                                      table->DisplayName()),
                      otTable, table->DisplayName());
}

// ---------------------------------------------------------------------------
// Protected targets

namespace {

void CollectProtected(const TCompareResult& Result, TProtectedTargets& Into)
{
    if (Result.HeldBack() && Result.Target()) {
        Into.insert(Result.Target());
    }
    const TBaseList* groups = Result.Properties();
    for (int g = 0; groups && g < groups->Count(); ++g) {
        const auto* group = groups->ItemAs<TCompareResultGroup>(g);
        for (int r = 0; group && group->Results() && r < group->Results()->Count(); ++r) {
            if (const TCompareResult* child = group->Result(r)) {
                CollectProtected(*child, Into);
            }
        }
    }
}

} // namespace

void TMakeScriptEngine::CollectProtectedTargets(const TCompareResults* Results)
{
    FProtectedTargets.clear();
    const TBaseList* groups = Results ? Results->ResultGroups() : nullptr;
    for (int g = 0; groups && g < groups->Count(); ++g) {
        const TCompareResultGroup* group = Results->Group(g);
        for (int r = 0; group && group->Results() && r < group->Results()->Count(); ++r) {
            if (const TCompareResult* result = group->Result(r)) {
                CollectProtected(*result, FProtectedTargets);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Hooks whose base answers nothing; the per-server engines override them

TBaseObject* TMakeScriptEngine::LocateTgtObject(const TDCTable* DR)
{
    Q_UNUSED(DR);
    return nullptr;
}

bool TMakeScriptEngine::ColTypesCompatible(const TColumn* SrcCol, const TColumn* TgtCol)
{
    Q_UNUSED(SrcCol);
    Q_UNUSED(TgtCol);
    return false;
}

bool TMakeScriptEngine::CheckKeptColumn(TColumn* Col)
{
    Q_UNUSED(Col);
    return true;
}

bool TMakeScriptEngine::SetNotNullFill(TColumn* Col)
{
    Q_UNUSED(Col);
    return false;
}

void TMakeScriptEngine::SetCopyExpression(TColumn* SrcCol, TColumn* TgtCol)
{
    Q_UNUSED(SrcCol);
    Q_UNUSED(TgtCol);
}

void TMakeScriptEngine::RebindUDTColumns(TBaseObject* Table)
{
    Q_UNUSED(Table);
}

QString TMakeScriptEngine::RecreateDataTypes()
{
    return {};
}

void TMakeScriptEngine::DropColumnConstraints(TColumn* Column, TBaseObject* Table, TBaseObject* SourceTable,
                                              bool DropOnly, bool ByColumn)
{
    Q_UNUSED(Column);
    Q_UNUSED(Table);
    Q_UNUSED(SourceTable);
    Q_UNUSED(DropOnly);
    Q_UNUSED(ByColumn);
}

void TMakeScriptEngine::DropPKDependants(TIndex* Index, TBaseTable* Table, bool KeepPK, bool DropOnly, bool Flag1,
                                         bool Flag2)
{
    Q_UNUSED(Index);
    Q_UNUSED(Table);
    Q_UNUSED(KeepPK);
    Q_UNUSED(DropOnly);
    Q_UNUSED(Flag1);
    Q_UNUSED(Flag2);
}

bool TMakeScriptEngine::SameColumnType(const QString& SrcDataType, const QString& SrcBaseType,
                                       const QString& TgtDataType, const QString& TgtBaseType)
{
    Q_UNUSED(SrcBaseType);
    Q_UNUSED(TgtBaseType);
    return SrcDataType.compare(TgtDataType, Qt::CaseInsensitive) == 0;
}

void TMakeScriptEngine::CheckForSchemaBoundPermDrops()
{
}

void TMakeScriptEngine::CheckForSecurityPolicy(TBaseObject* SourceObject, TBaseObject* TargetObject)
{
    Q_UNUSED(SourceObject);
    Q_UNUSED(TargetObject);
}

bool TMakeScriptEngine::DependObjectCheck(TBaseObject* SourceObject, TBaseObject* TargetObject,
                                          bool CheckSchemaBound)
{
    Q_UNUSED(SourceObject);
    Q_UNUSED(TargetObject);
    Q_UNUSED(CheckSchemaBound);
    return false;
}

TBaseObject* TMakeScriptEngine::GetNeededObject(TBasicObject* LookObject, bool IsSrc, int ListNeeded,
                                                int ObjectNeeded)
{
    Q_UNUSED(LookObject);
    Q_UNUSED(IsSrc);
    Q_UNUSED(ListNeeded);
    Q_UNUSED(ObjectNeeded);
    return nullptr;
}

bool TMakeScriptEngine::Table_CheckPartCompressionChanged(TBaseTable* Source, TBaseTable* Target)
{
    Q_UNUSED(Source);
    Q_UNUSED(Target);
    return true;
}

bool TMakeScriptEngine::ProcessTableSubItems(TBaseList* AResGroup, TBaseObject* SrcTable, TBaseObject* TgtTable,
                                             int Flag)
{
    Q_UNUSED(AResGroup);
    Q_UNUSED(SrcTable);
    Q_UNUSED(TgtTable);
    Q_UNUSED(Flag);
    return false;
}

bool TMakeScriptEngine::TableMod_DependFixup(TCompareResult* Item, TCompareResult* ResValue, int& ModState)
{
    Q_UNUSED(Item);
    Q_UNUSED(ResValue);
    Q_UNUSED(ModState);
    return false;
}
