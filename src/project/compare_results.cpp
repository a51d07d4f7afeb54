/*
 * Maps comparison status values to the texts shown for a result and in the status filter, and
 * manages a three-level result tree. A TCompareResults owns its TCompareResultGroup entries, each
 * group owns its TCompareResult entries, and each result owns a list of sub-result groups unless
 * ShareProperties made it use another result's. Results refer to their compared objects and own
 * them only when adopted. Group totals are stale until CalcTotals runs after the results change,
 * while the difference counts of TCompareResults are worked out on every call by walking all
 * supported groups.
 */
#include "project/compare_results.h"

#include "core/class_registry.h"
#include "core/string_list.h"
#include "model/list_helpers.h"
#include "project/dc_result.h"

#include <array>

namespace {

// The texts of one status; TextsOf uses the entry at index n for status value n, so the order of
// StatusTexts decides which text a status gets.
struct TStatusTexts {
    const char* Name;     // shown for a result
    const char* Filter;   // shown in the view's status filter
};

constexpr std::array<TStatusTexts, 5> StatusTexts{{
    {"Equal", "Same"},
    {"Not in Source", "Not in Source"},
    {"Not in Target", "Not in Target"},
    {"Modified", "Different"},
    {"Column order Different", "Cols Different"},
}};

const TStatusTexts* TextsOf(int Status)
{
    // With five entries, a status of 5 or -1 gives nullptr, which callers turn into their fallback
    // text.
    return Status >= 0 && static_cast<size_t>(Status) < StatusTexts.size() ? &StatusTexts[Status] : nullptr;
}

// A difference the synchronisation acts on: a column order alone is not one.
bool IsDifference(const TCompareResult& Result)
{
    // A result with Status osSame and FGenStatus osModified counts, but osColOrderDiffers never
    // does, whatever FGenStatus holds.
    return (Result.Status != osSame || Result.FGenStatus != osSame) && Result.Status != osColOrderDiffers;
}

} // namespace

QString ObjectStatusText(int Status)
{
    const TStatusTexts* texts = TextsOf(Status);
    return QString::fromLatin1(texts ? texts->Filter : "ERROR - NO STATUS");
}

TCompareResult::TCompareResult()
    : FOwnedProperties(MakeList<TCompareResultGroup>("Properties")), FProperties(FOwnedProperties.get())
{
}

TCompareResult::~TCompareResult() = default;

void TCompareResult::Assign(const TPersistent* Source)
{
    const auto* source = dynamic_cast<const TCompareResult*>(Source);
    // A source of another class, or the result itself, leaves every field unchanged.
    if (!source || source == this) {
        return;
    }
    FScriptSelected = source->FScriptSelected;
    FGenStatus = source->FGenStatus;
    FGenRecreate = source->FGenRecreate;
    FForceTableRecreate = source->FForceTableRecreate;
    FResultParent = source->FResultParent;
    Status = source->Status;
    // Going through the setters makes this result refer to the source's objects without owning
    // them, and frees any object it owned before.
    SetSource(source->FSource);
    SetTarget(source->FTarget);
    SetSelected(source->Selected());
    ColumnModified = source->ColumnModified;
    ConstraintModified = source->ConstraintModified;
    IndexModified = source->IndexModified;
    CheckConstraintModified = source->CheckConstraintModified;
    SubPropertyModified = source->SubPropertyModified;
    DefinitionModified = source->DefinitionModified;
    ForceDropCreate = source->ForceDropCreate;
    ModFieldsList = source->ModFieldsList;
    FromIncompleteList = source->FromIncompleteList;
}

// Referring to another object frees one the result owned, unless it is the
// same object.
void TCompareResult::SetSource(TBasicObject* Value)
{
    // When Value is the owned object itself, it is kept; resetting it would free the object
    // FSource is about to point at.
    if (FOwnedSource.get() != Value) {
        FOwnedSource.reset();
    }
    FSource = Value;
}

void TCompareResult::SetTarget(TBasicObject* Value)
{
    if (FOwnedTarget.get() != Value) {
        FOwnedTarget.reset();
    }
    FTarget = Value;
}

void TCompareResult::AdoptSource(TBasicObject* Value)
{
    // Without this check, adopting the object already owned would reset the pointer to the same
    // address and free it.
    if (FOwnedSource.get() != Value) {
        FOwnedSource.reset(Value);
    }
    FSource = Value;
}

void TCompareResult::AdoptTarget(TBasicObject* Value)
{
    if (FOwnedTarget.get() != Value) {
        FOwnedTarget.reset(Value);
    }
    FTarget = Value;
}

void TCompareResult::ShareProperties(const TCompareResult& From)
{
    if (&From == this) {
        return;
    }
    // The pointer is taken before the owned list is freed; if From is itself a copy, this result
    // ends up sharing the same list From shares.
    FProperties = From.FProperties;
    FOwnedProperties.reset();
    FIsACopy = true;
}

QString TCompareResult::StatusName() const
{
    const TStatusTexts* texts = TextsOf(Status);
    return texts ? QString::fromLatin1(texts->Name) : QString();
}

TCompareResultGroup::TCompareResultGroup() : FResults(MakeList<TCompareResult>("CompareResults")) {}

TCompareResultGroup::~TCompareResultGroup() = default;

TCompareResult* TCompareResultGroup::Result(int Index) const
{
    return FResults->ItemAs<TCompareResult>(Index);
}

void TCompareResultGroup::CalcTotals()
{
    // Zeroing first lets CalcTotals run again without adding to old counts. For statuses Same,
    // Added and ColOrderDiffers it gives TotalSame 1, TotalNotInSource 1, TotalDifferent 2 and the
    // rest 0.
    FTotalDifferent = FTotalNotInTarget = FTotalNotInSource = FTotalSame = FTotalModified = 0;
    for (int i = 0; i < FResults->Count(); ++i) {
        const TCompareResult* result = Result(i);
        if (!result) {
            continue;
        }
        switch (result->Status) {
        case osSame: ++FTotalSame; break;
        case osAdded: ++FTotalNotInSource; break;
        case osDeleted: ++FTotalNotInTarget; break;
        case osModified: ++FTotalModified; break;
        default: break;
        }
        if (result->Status != osSame) {
            ++FTotalDifferent;
        }
    }
}

int TCompareResultGroup::GetResultCount() const
{
    return FResults->Count();
}

bool TCompareResultGroup::HasColDifference() const
{
    // Reads the totals of the last CalcTotals, so this is false until it has run.
    return FTotalNotInTarget > 0 || FTotalNotInSource > 0;
}

TCompareResults::TCompareResults() : FResultGroups(MakeList<TCompareResultGroup>("ResultGroups")) {}

TCompareResults::~TCompareResults() = default;

TCompareResultGroup* TCompareResults::Group(int Index) const
{
    return FResultGroups->ItemAs<TCompareResultGroup>(Index);
}

// Visit returns false to end the whole walk at once. Null groups, null results and not-supported
// groups are skipped.
template <class TVisit>
void TCompareResults::ForEachDifference(TVisit Visit) const
{
    for (int g = 0; g < FResultGroups->Count(); ++g) {
        const TCompareResultGroup* group = Group(g);
        if (!group || group->NotSupportedGroup) {
            continue;
        }
        for (int r = 0; r < group->GetResultCount(); ++r) {
            const TCompareResult* result = group->Result(r);
            if (result && IsDifference(*result) && !Visit(*result)) {
                return;
            }
        }
    }
}

bool TCompareResults::HasDifference() const
{
    bool found = false;
    ForEachDifference([&found](const TCompareResult&) {
        found = true;
        // Returning false stops at the first difference, since one is enough.
        return false;
    });
    return found;
}

int TCompareResults::TotalSelected() const
{
    int total = 0;
    ForEachDifference([&total](const TCompareResult& Result) {
        total += Result.Selected() ? 1 : 0;
        // Returning true visits every difference; TotalNotSelected does the same with the opposite
        // test.
        return true;
    });
    return total;
}

int TCompareResults::TotalNotSelected() const
{
    int total = 0;
    ForEachDifference([&total](const TCompareResult& Result) {
        total += Result.Selected() ? 0 : 1;
        return true;
    });
    return total;
}

bool TCompareResults::ClearList()
{
    FResultGroups->Clear();
    // Reports whether Clear actually left the list empty.
    return FResultGroups->Count() == 0;
}

void TCompareResults::SetLogFile(std::unique_ptr<TStringList> Value)
{
    FLogFile = std::move(Value);
}

void RegisterCompareResultClasses()
{
    RegisterClass<TCompareResult>();
    RegisterClass<TCompareResultGroup>();
    RegisterClass<TCompareResults>();
    RegisterClass<TDC_Result>();
}
