/*
 * Runs a filter list over the schema compare rows. For each row it applies the list's pre-select
 * action, builds the values the rules test for the source and target sides, evaluates the list on
 * both sides, and then shows, hides or selects the row under the include, exclude or selection
 * action. Run first compiles every pattern a rule would use, so a bad pattern throws before any
 * row changes, and then calls FilterRow on each row, asking the stop callback before each one.
 * Display names and definition texts are built only when a rule reads them, and each kind's text
 * is asked of the caller once and then kept. CompareFilterNote turns the resulting counts into the
 * info bar's note.
 */
#include "ui/schema/compare_filter_pass.h"

#include "model/base_object.h"
#include "project/compare_results.h"

namespace {

// A rule's pattern is compiled only when a row is tested against it; these
// are the rules that would compile one.
bool CompareFilterUsesPattern(const TFilterItem& Item, bool ForceRegEx)
{
    // Result rules and rules with an empty test value compile no pattern. A regular-expression
    // rule always compiles one, whatever the list's setting.
    if (Item.FilterObject == fioResult || Item.GetTestValue().isEmpty()) {
        return false;
    }
    if (Item.FilterOperator == foRegEx) {
        return true;
    }
    // The kind condition never reads its text as a pattern of its own accord.
    const bool firstFour = Item.FilterOperator == foContains || Item.FilterOperator == foStartsWith
                           || Item.FilterOperator == foEndsWith || Item.FilterOperator == foEqual;
    // With ForceRegEx set, the contains, starts-with, ends-with and equal operators also read the
    // test value as a pattern, except on the kind condition. For example, a contains rule on names
    // with ForceRegEx true gives true, while the same rule on the kind gives false.
    return ForceRegEx && firstFour && Item.FilterObject != fioObjectType;
}

// The constructor stores this as FWantsName, which decides whether SideValues builds a display
// name for every object.
bool CompareFilterReadsNames(const TFilterList& List)
{
    for (int i = 0; i < List.Count(); ++i) {
        if (List.GetItem(i)->FilterObject == fioObject) {
            return true;
        }
    }
    return false;
}

// Compares every field the rules can read. When all of them match, FilterRow reuses the source
// verdict for the target.
bool SameCompareFilterValues(const TFilterCompareValues& A, const TFilterCompareValues& B)
{
    return A.Result == B.Result && A.Active == B.Active && A.ObjectTypeOnly == B.ObjectTypeOnly
           && A.ObjectName == B.ObjectName && A.Name == B.Name && A.SchemaName == B.SchemaName
           && A.ObjectType == B.ObjectType && A.Data == B.Data;
}

bool ChangesSelection(const TResult& Row)
{
    // Rows that differ only in column order count as equal rows here, so the post action leaves
    // their selection alone.
    return Row.Status != osSame && Row.Status != osColOrderDiffers;
}

} // namespace

void SetCompareRowSelected(TResult& Row, bool Selected)
{
    // Keeps the row's flag and the compare result's selection in step. A row without a result
    // changes only its own flag.
    Row.Selected = Selected;
    if (Row.CResult) {
        Row.CResult->SetSelected(Selected);
    }
}

// Both flags are read from the list only here, in the constructor.
TCompareFilterPass::TCompareFilterPass(TFilterList& List, TKindText KindText, TDefinition Definition)
    : FList(List), FKindText(std::move(KindText)), FDefinition(std::move(Definition)),
      FWantsData(List.HasDataFilter()), FWantsName(CompareFilterReadsNames(List))
{
}

TCompareFilterCounts TCompareFilterPass::Run(const std::vector<TResult*>& Rows, const std::function<bool()>& Stop)
{
    // This runs before the loop, so a pattern that does not compile throws while every row still
    // has its old visibility and selection.
    CheckPatterns();
    TCompareFilterCounts counts;
    for (TResult* row : Rows) {
        // A cancelled pass leaves the remaining rows untouched and uncounted. Visited tells how
        // far the pass got.
        if (Stop && Stop()) {
            counts.Cancelled = true;
            break;
        }
        FilterRow(*row, counts);
        ++counts.Visited;
    }
    return counts;
}

void TCompareFilterPass::CheckPatterns() const
{
    TFilterCompareValues probe;
    for (int i = 0; i < FList.Count(); ++i) {
        const TFilterItem& item = *FList.GetItem(i);
        if (!CompareFilterUsesPattern(item, FList.ForceRegEx)) {
            continue;
        }
        // Throws EFilterListError naming the rule when it does not compile.
        TFilterItem copy;
        // The copy carries the list's ForceRegEx, so it compiles the same pattern the pass would.
        // Evaluating it against an empty string forces the compile without touching any row.
        copy.Assign(&item);
        copy.ForceRegEx = FList.ForceRegEx;
        copy.EvalItem(QString());
    }
}

void TCompareFilterPass::FilterRow(TResult& Row, TCompareFilterCounts& Counts)
{
    // The pre action runs before the rules, even when the list has no rules.
    PreSelect(Row);
    // Without rules, every row is shown and neither total moves.
    if (!FList.HasFilters()) {
        Row.Visible = true;
        return;
    }
    TFilterCompareValues source;
    TFilterCompareValues target;
    FillRowValues(Row, source, target, false);
    const bool sourceMatch = FList.Eval(source);
    // The rules read nothing but these values: sides alike are judged alike,
    // which spares most rows a second evaluation.
    const bool targetMatch = SameCompareFilterValues(source, target) ? sourceMatch : FList.Eval(target);
    // Example: a row whose source matches and whose target does not is shown under include,
    // because either side suffices. It is also shown under exclude, because only two matches hide
    // a row. Under selection it stays visible but gets no post action.
    switch (FList.FilterAction) {
    case faSelection:
        if (sourceMatch && targetMatch) {
            PostSelect(Row);
        }
        // The selection action never hides a row and never counts one.
        Row.Visible = true;
        return;
    case faInclude: Row.Visible = sourceMatch || targetMatch; break;
    case faExclude: Row.Visible = !(sourceMatch && targetMatch); break;
    }
    if (Row.Visible) {
        ++Counts.TotalAfterFilter;
        PostSelect(Row);
    } else {
        ++Counts.TotalFiltered;
    }
}

void TCompareFilterPass::PreSelect(TResult& Row) const
{
    if (FList.PreSelectAction != saNone && Row.Status != osSame) {
        SetCompareRowSelected(Row, FList.PreSelectAction == saDoCheck);
    }
}

void TCompareFilterPass::PostSelect(TResult& Row) const
{
    if (FList.PostSelectAction != saNone && ChangesSelection(Row)) {
        SetCompareRowSelected(Row, FList.PostSelectAction == saDoCheck);
    }
}

void TCompareFilterPass::RowValues(const TResult& Row, TFilterCompareValues& Source,
                                   TFilterCompareValues& Target) const
{
    // Unlike the pass, this builds every value, including the name and the definition, whatever
    // the rules read.
    FillRowValues(Row, Source, Target, true);
}

void TCompareFilterPass::FillRowValues(const TResult& Row, TFilterCompareValues& Source,
                                       TFilterCompareValues& Target, bool AllValues) const
{
    const bool hasSource = Row.CResult && Row.CResult->Source();
    const bool hasTarget = Row.CResult && Row.CResult->Target();
    if (hasSource) {
        SideValues(Row, true, AllValues, Source);
    }
    if (hasTarget) {
        SideValues(Row, false, AllValues, Target);
    }
    // A one-sided row is judged by its one object on both sides. A row without a result gets the
    // unfilled source values on both sides.
    if (!hasTarget) {
        CopyFilterCompareValues(Source, Target);
    } else if (!hasSource) {
        CopyFilterCompareValues(Target, Source);
    }
    for (TFilterCompareValues* values : {&Source, &Target}) {
        // Result holds the row status plus one.
        values->Result = static_cast<int>(Row.Status) + 1;
        values->Active = true;
    }
}

void TCompareFilterPass::SideValues(const TResult& Row, bool SourceSide, bool AllValues,
                                    TFilterCompareValues& Values) const
{
    const TBasicObject* object = SourceSide ? Row.CResult->Source() : Row.CResult->Target();
    Values.ObjectType = KindText(Row.TypeImgID);
    // Objects that are not TBaseObject have no name, schema or owner of their own. For such an
    // object the display name serves as ObjectName, and the row's owner for that side serves as
    // SchemaName.
    const auto* named = dynamic_cast<const TBaseObject*>(object);
    // The display name is built for each object: only when a rule reads it.
    if (AllValues || FWantsName || !named) {
        Values.Name = object->DisplayName();
    }
    if (named) {
        Values.ObjectName = named->Name();
        // A schema is its own schema, so its name stands as SchemaName; any other object gives its
        // owner.
        Values.SchemaName = named->ObjectType() == otSchema ? named->Name() : named->Owner();
    } else {
        Values.ObjectName = Values.Name;
        Values.SchemaName = SourceSide ? Row.SourceOwner : Row.TargetOwner;
    }
    // The definition is asked of the caller only when the list has a data filter and a callback
    // was given.
    Values.Data = FWantsData && FDefinition ? FDefinition(Row, SourceSide) : QString();
}

const QString& TCompareFilterPass::KindText(TObjectType Kind) const
{
    // A kind's text is the same for every row of the kind.
    const auto known = FKindTexts.find(Kind);
    if (known != FKindTexts.end()) {
        return known->second;
    }
    // A missing callback caches an empty text. The returned reference stays valid, because
    // unordered_map element references survive rehashing.
    return FKindTexts.emplace(Kind, FKindText ? FKindText(Kind) : QString()).first->second;
}

QString CompareFilterNote(const TFilterList& List, const TCompareFilterCounts& Counts, int Total)
{
    if (!List.HasFilters()) {
        return {};
    }
    // Under the selection action no row is hidden, so the note says that instead of counting.
    if (List.FilterAction == faSelection) {
        return QStringLiteral("Filters set to change selection");
    }
    if (Counts.TotalFiltered == 0) {
        return {};
    }
    // Total is the caller's row count. Hiding every row gets its own message instead of a count.
    if (Counts.TotalFiltered == Total) {
        return QStringLiteral("Everything has been filtered out");
    }
    if (Counts.TotalFiltered == 1) {
        return QStringLiteral("1 object filtered from results");
    }
    return QStringLiteral("%1 objects filtered from results").arg(Counts.TotalFiltered);
}
