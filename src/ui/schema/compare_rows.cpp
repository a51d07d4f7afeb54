/*
 * Turns a comparison's results into the grid's row records. BuildResultRows clears the builder,
 * drops system-schema results from the project's groups, then hands off to one of three builders
 * by style. Each builder adds group totals through AddTotals and appends one TResult per result
 * through AddGroupResults and AddRow. AddRow fills the row from the source and target objects and
 * files a pointer to it in FRowIndex. FindResultRow and Group read those lists, and their pointers
 * last only until the next Clear or build.
 */
#include "ui/schema/compare_rows.h"

#include "model/base_list.h"
#include "model/base_object.h"
#include "model/sqlserver/sql_storage.h"
#include "model/sqlserver/sql_tables.h"
#include "project/compare_results.h"

namespace {

// The difference groups, in the order the grid shows them.
enum TCompareRowsDiffGroup { crdNotInTarget, crdDifferent, crdNotInSource, crdSame, crdNotSupported };

// A null Object gives a null dynamic_cast and so false, as does any object that is not a
// TDBSchema.
bool CompareRowsIsSystemSchema(const TBasicObject* Object)
{
    const auto* schema = dynamic_cast<const TDBSchema*>(Object);
    return schema && schema->IsSystem;
}

// Every status other than deleted, modified or added lands in the Same group, osColOrderDiffers
// included.
int CompareRowsDiffGroupOf(TObjectStatus Status)
{
    switch (Status) {
    case osDeleted: return crdNotInTarget;
    case osModified: return crdDifferent;
    case osAdded: return crdNotInSource;
    default: return crdSame;
    }
}

// Lets the builders skip a null group and an empty one with a single test.
bool CompareRowsHasResults(const TCompareResultGroup* Group)
{
    return Group && Group->Results()->Count() > 0;
}

} // namespace

// Removal changes the project's own groups, so the dropped results are gone for every later build,
// not just this one.
void RemoveSystemSchemaResults(TCompareResults& Results)
{
    for (int g = 0; g < Results.ResultGroups()->Count(); ++g) {
        TCompareResultGroup* group = Results.Group(g);
        TBaseList* list = group ? group->Results() : nullptr;
        // The walk runs backwards so that Delete(r) only shifts rows already visited; with 5 rows,
        // deleting row 3 leaves rows 0-2 still at their indexes. A null group starts at -1 and is
        // skipped.
        for (int r = list ? list->Count() - 1 : -1; r >= 0; --r) {
            const TCompareResult* result = group->Result(r);
            if (result && (CompareRowsIsSystemSchema(result->Source()) || CompareRowsIsSystemSchema(result->Target()))) {
                list->Delete(r);
            }
        }
    }
}

// Every double quote is removed once the first character is one: "\"my\"table" becomes mytable,
// while my"table stays as it is.
QString CompareRowName(const QString& Name)
{
    if (!Name.startsWith(u'"')) {
        return Name;
    }
    // A copy is needed because QString::remove works in place and Name is const.
    QString bare = Name;
    return bare.remove(u'"');
}

bool IsTemporalTableDifference(const TCompareResult& Result)
{
    const auto* source = dynamic_cast<const TSQL2016Table*>(Result.Source());
    const auto* target = dynamic_cast<const TSQL2016Table*>(Result.Target());
    // Only TemporalType 1 counts on each side, so types 0 and 2 compare alike: source 1 with
    // target 0 is a difference, source 0 with target 2 is not.
    return Result.Status == osModified && source && target && ((source->TemporalType == 1) != (target->TemporalType == 1));
}

QString CompareCounterCaption(int Count)
{
    return QStringLiteral(" %1").arg(Count);
}

// The records are freed here, so any TResult* or TResultGroup* handed out earlier dangles
// afterwards. FStyle is left as it was.
void TCompareRows::Clear()
{
    FGroupList.clear();
    FResultList.clear();
    FRowIndex.clear();
    Total = TotalSame = TotalDiff = TotalNIS = TotalNIT = 0;
}

int TCompareRows::RootCount() const
{
    // In the difference style this counts every kept group, including the ones that got no rows.
    return FStyle == gsNone ? static_cast<int>(FResultList.size()) : static_cast<int>(FGroupList.size());
}

TResult* TCompareRows::FindResultRow(int GroupID, int Row) const
{
    // Group g lives in slot g+1 and the flat list (any negative ID) in slot 0; group 2 maps to
    // slot 3. A slot exists only once AddRow has reached it, so a group without rows yields
    // nullptr here.
    const std::size_t slot = GroupID < 0 ? 0 : static_cast<std::size_t>(GroupID) + 1;
    if (slot >= FRowIndex.size() || Row < 0 || static_cast<std::size_t>(Row) >= FRowIndex[slot].size()) {
        return nullptr;
    }
    return FRowIndex[slot][static_cast<std::size_t>(Row)];
}

TResultGroup* TCompareRows::Group(int GroupID) const
{
    if (GroupID < 0 || static_cast<std::size_t>(GroupID) >= FGroupList.size()) {
        return nullptr;
    }
    return FGroupList[static_cast<std::size_t>(GroupID)].get();
}

bool TCompareRows::BuildResultRows(TCompareResults* Results, TGroupStyle Style)
{
    // Clearing first means that a null Results still leaves every list empty, with FStyle set to
    // Style.
    Clear();
    FStyle = Style;
    if (!Results) {
        return false;
    }
    RemoveSystemSchemaResults(*Results);
    switch (Style) {
    case gsNone: BuildFlat(*Results); break;
    case gsObjects: BuildByObjectKind(*Results); break;
    case gsDifferences: BuildByDifference(*Results); break;
    }
    return true;
}

void TCompareRows::AddTotals(TCompareResultGroup& Group)
{
    // CalcTotals must run before the totals are read, or the sums would use stale counts.
    Group.CalcTotals();
    Total += Group.TotalSame() + Group.TotalDifferent();
    TotalDiff += Group.TotalModified();
    TotalNIT += Group.TotalNotInTarget();
    TotalNIS += Group.TotalNotInSource();
    TotalSame += Group.TotalSame();
}

// Fills one row from the result and owns it in FResultList. The returned reference stays valid
// while the vector grows, because each row lives in its own unique_ptr.
TResult& TCompareRows::AddRow(TCompareResult& Result, bool NotSupported, int GroupID, int ID)
{
    auto row = std::make_unique<TResult>();
    row->ID = ID;
    row->GroupID = GroupID;
    row->NotSupported = NotSupported;
    if (const auto* source = dynamic_cast<const TBaseObject*>(Result.Source())) {
        row->SourceName = CompareRowName(source->Name());
        row->SourceOwner = source->Owner();
        row->SrcModified = source->Modified();
        row->TypeImgID = source->ObjectType();
    }
    if (const auto* target = dynamic_cast<const TBaseObject*>(Result.Target())) {
        row->TargetName = CompareRowName(target->Name());
        row->TargetOwner = target->Owner();
        row->TgtModified = target->Modified();
        // The type image comes from the source, or from the target only when there is no source
        // object.
        if (!dynamic_cast<const TBaseObject*>(Result.Source())) {
            row->TypeImgID = target->ObjectType();
        }
    }
    row->Status = Result.Status;
    // Rows start selected unless the objects are the same, differ only in column order, or belong
    // to a not-supported group.
    row->Selected = !(Result.Status == osSame || Result.Status == osColOrderDiffers || NotSupported);
    row->StateImgID = static_cast<int>(Result.Status);
    row->Special = IsTemporalTableDifference(Result) ? 1 : 0;
    row->PropertyList = Result.Properties();
    row->CResult = &Result;
    row->Visible = true;

    TResult& added = *row;
    const std::size_t slot = GroupID < 0 ? 0 : static_cast<std::size_t>(GroupID) + 1;
    // Grows the index up to this row's slot; slots skipped on the way stay empty.
    if (FRowIndex.size() <= slot) {
        FRowIndex.resize(slot + 1);
    }
    FRowIndex[slot].push_back(&added);
    FResultList.push_back(std::move(row));
    // A group whose object type is still -1 takes it from its first row.
    if (TResultGroup* group = Group(GroupID); group && group->GroupObjectType == -1) {
        group->GroupObjectType = static_cast<int>(added.TypeImgID);
    }
    return added;
}

void TCompareRows::AddGroupResults(TCompareResultGroup& Source, TResultGroup* Group, int FirstID)
{
    const int groupID = Group ? Group->GroupID : -1;
    // IDs run on from FirstID. A null result is skipped without using up an ID.
    for (int r = 0; r < Source.Results()->Count(); ++r) {
        if (TCompareResult* result = Source.Result(r)) {
            AddRow(*result, Source.NotSupportedGroup, groupID, FirstID++);
        }
    }
}

// Empty groups and not-supported groups are left out entirely. IDs go on from the rows already
// built, so each row's ID equals its position in slot 0: a first group of 3 rows takes 0-2 and the
// next starts at 3.
void TCompareRows::BuildFlat(TCompareResults& Results)
{
    for (int g = 0; g < Results.ResultGroups()->Count(); ++g) {
        TCompareResultGroup* group = Results.Group(g);
        if (!CompareRowsHasResults(group) || group->NotSupportedGroup) {
            continue;
        }
        AddTotals(*group);
        AddGroupResults(*group, nullptr, static_cast<int>(FResultList.size()));
    }
}

// Each non-empty supported group becomes one group row, and its GroupID is its position in
// FGroupList. Row IDs restart at 0 in each group. Not-supported groups are set aside and add
// nothing to the totals.
void TCompareRows::BuildByObjectKind(TCompareResults& Results)
{
    std::vector<TCompareResultGroup*> notSupported;
    for (int g = 0; g < Results.ResultGroups()->Count(); ++g) {
        TCompareResultGroup* group = Results.Group(g);
        if (!CompareRowsHasResults(group)) {
            continue;
        }
        if (group->NotSupportedGroup) {
            notSupported.push_back(group);
            continue;
        }
        AddTotals(*group);
        auto record = std::make_unique<TResultGroup>();
        record->GroupID = static_cast<int>(FGroupList.size());
        record->GroupType = 0;
        record->GroupName = group->ObjectType;
        record->Children = group->GetResultCount();
        record->Total = group->TotalSame() + group->TotalDifferent();
        record->NotInSource = group->TotalNotInSource();
        record->NotInTarget = group->TotalNotInTarget();
        record->Different = group->TotalModified();
        record->Same = group->TotalSame();
        record->GroupObjectType = group->ObjectTypeID;
        TResultGroup* added = record.get();
        FGroupList.push_back(std::move(record));
        AddGroupResults(*group, added, 0);
    }
    if (notSupported.empty()) {
        return;
    }
    // Every not-supported kind shares one row, numbered on across the kinds.
    auto merged = std::make_unique<TResultGroup>();
    merged->GroupID = static_cast<int>(FGroupList.size());
    merged->GroupName = QStringLiteral("Not Supported Objects");
    merged->NotSupported = true;
    TResultGroup* record = merged.get();
    FGroupList.push_back(std::move(merged));
    for (TCompareResultGroup* group : notSupported) {
        // IDs carry on across the merged kinds: a first group of 2 results takes 0-1 and the next
        // starts at 2.
        AddGroupResults(*group, record, record->Children);
        record->Children += group->GetResultCount();
    }
    // The merged row has no split into same and different; its total is just its child count.
    record->Total = record->Children;
}

// The five groups are made first, in enum order, so that each GroupID equals both its index in
// FGroupList and its TCompareRowsDiffGroup value. Groups with no rows are kept.
void TCompareRows::BuildByDifference(TCompareResults& Results)
{
    static const char* const names[] = {"Not in Target", "Different", "Not in Source", "Same", "Not Supported"};
    for (int id = crdNotInTarget; id <= crdNotSupported; ++id) {
        auto record = std::make_unique<TResultGroup>();
        record->GroupID = id;
        record->GroupName = QString::fromLatin1(names[id]);
        record->GroupType = 1;
        record->NotSupported = id == crdNotSupported;
        FGroupList.push_back(std::move(record));
    }
    bool anyNotSupported = false;
    for (int g = 0; g < Results.ResultGroups()->Count(); ++g) {
        TCompareResultGroup* group = Results.Group(g);
        if (!group) {
            continue;
        }
        // Any not-supported group sets the flag, even one with no results, which keeps an empty
        // Not Supported row.
        if (group->NotSupportedGroup) {
            anyNotSupported = true;
        } else {
            AddTotals(*group);
        }
        for (int r = 0; r < group->Results()->Count(); ++r) {
            TCompareResult* result = group->Result(r);
            if (!result) {
                continue;
            }
            TResultGroup& target =
                *FGroupList[static_cast<std::size_t>(group->NotSupportedGroup ? crdNotSupported
                                                                               : CompareRowsDiffGroupOf(result->Status))];
            // The row's ID is the group's current child count, so IDs run from 0 within each
            // group.
            AddRow(*result, group->NotSupportedGroup, target.GroupID, target.Children);
            ++target.Children;
            ++target.Total;
        }
    }
    if (!anyNotSupported) {
        // The last group is always Not Supported, because it was made last in the loop above.
        FGroupList.pop_back();
    }
}
