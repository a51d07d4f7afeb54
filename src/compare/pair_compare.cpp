// Comparing two paired objects property by property, and their nested lists.

#include "compare/compare_engine.h"

#include "compare/compare_walk.h"
#include "core/class_registry.h"
#include "core/format_invariant.h"
#include "core/string_list.h"
#include "core/text_routines.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/definition.h"
#include "model/list_kind.h"
#include "model/permission.h"
#include "model/trigger.h"
#include "project/compare_results.h"
#include "project/options/options.h"
#include "project/window_messages.h"
#include "sqltext/def_convert.h"

#include <cmath>

// The working state of one object comparison.
struct TCompareEngine::TPairState {
    // The state only refers to the result and the two objects, so all three must outlive it;
    // ComparePair builds one on its own stack for each pair and drops it when that pair is done.
    TPairState(TCompareResult& AResult, TPersistent* ASource, TPersistent* ATarget, const QString& AListTag)
        : Result(AResult), Source(ASource), Target(ATarget), ListTag(AListTag)
    {
    }

    // The record that collects this pair's status, changed-field list and modified flags.
    TCompareResult& Result;
    TPersistent* Source;
    TPersistent* Target;
    QString ListTag;
    QString NoCompare;        // the source's NoCompareList
    // Taken from the compare options; only when set does any step of the pair call SaveLogData.
    bool LogResults = false;
    // Raised by the first property found to differ and never lowered; at the end ComparePair turns
    // it into osModified and into the record's selection.
    bool Differs = false;
    // Matters only for columns: NoteScalarDifference sets it from IsTableRecreate until it first
    // comes out true. CompareNestedLists also passes it to CompareColumns and merges it into the
    // owning object's MustRecreate.
    bool Recreate = false;
    // Filled by CompareColumns and merged into the owning object's HasColDiff; it is never read
    // back for this pair's own status.
    bool HasColDiff = false;
    // Cleared at the start of each CompareScalar. Ordinal kinds fill them only when the values
    // differ, and float, date, int64 and byte kinds leave them empty, so log lines and
    // IsTableRecreate may see empty text.
    QString SourceText;       // the normalised values of the property in hand
    QString TargetText;
    // Set only when a nested list is reached; until then log lines carry an empty list name.
    QString LastList;         // the nested list compared last, for log lines
};

// Installs the owner callback on the objects of a nested comparison and
// takes it off again however the comparison ends.
class TCompareEngine::TOwnerHooks {
public:
    // Holds a reference to the engine, so the engine must outlive the hooks; each callback it
    // installs also captures the engine's address.
    explicit TOwnerHooks(const TCompareEngine& Engine) : FEngine(Engine) {}
    // Runs when the scope in CompareSubLists ends, including the early return when the application
    // is closing. It removes only the callback: the IsTgt mark set by Install stays on target
    // objects.
    ~TOwnerHooks()
    {
        for (TBaseObject* object : FHooked) {
            object->OnWantOwner = nullptr;
        }
    }
    TOwnerHooks(const TOwnerHooks&) = delete;
    TOwnerHooks& operator=(const TOwnerHooks&) = delete;

    // Objects that are not TBaseObject, and every object while owner mapping is inactive, are left
    // untouched and not recorded, so the destructor never clears a callback it did not set.
    void Install(TPersistent* Object, bool IsTarget)
    {
        auto* named = dynamic_cast<TBaseObject*>(Object);
        if (!named || !FEngine.MappingActive()) {
            return;
        }
        const TCompareEngine* engine = &FEngine;
        // The callback forwards owner requests from the object to the engine's MapObjectOwner,
        // naming the object, the owner text to fill and the object's side.
        named->OnWantOwner = [engine](TPersistent* Sender, QString& AOwner, bool IsTgt) {
            engine->MapObjectOwner(Sender, AOwner, IsTgt);
        };
        // Only target objects get the mark; source objects keep whatever IsTgt they already had.
        if (IsTarget) {
            named->IsTgt = true;
        }
        // An object installed twice is recorded twice; clearing its callback twice does no harm.
        FHooked.push_back(named);
    }

private:
    const TCompareEngine& FEngine;
    std::vector<TBaseObject*> FHooked;
};

namespace {

// Marks both objects as being compared while one property is read, so that
// their readers can answer comparison values; cleared on every exit.
class TComparingFlag {
public:
    // Arguments that are not TBasicObject become null and are skipped by Set, so either side may
    // be absent.
    TComparingFlag(TPersistent* Source, TPersistent* Target)
        : FSource(dynamic_cast<TBasicObject*>(Source)), FTarget(dynamic_cast<TBasicObject*>(Target))
    {
        Set(true);
    }
    // Clearing in the destructor keeps the flag correct for each path out of a loop pass in
    // ComparePair, whether by continue, return or exception.
    ~TComparingFlag() { Set(false); }
    TComparingFlag(const TComparingFlag&) = delete;
    TComparingFlag& operator=(const TComparingFlag&) = delete;

private:
    void Set(bool Value)
    {
        if (FSource) {
            FSource->IsComparing = Value;
        }
        if (FTarget) {
            FTarget->IsComparing = Value;
        }
    }
    TBasicObject* FSource;
    TBasicObject* FTarget;
};

// Fills one slot of the result; an object that is not a TBasicObject is stored as null.
void SetSide(TCompareResult& Result, TPersistent* Object, bool SourceSide)
{
    auto* basic = dynamic_cast<TBasicObject*>(Object);
    if (SourceSide) {
        Result.SetSource(basic);
    } else {
        Result.SetTarget(basic);
    }
}

// Boolean and enumeration values print as words: 1 gives "true", while 0 or 2 both give "false".
// Integer, set and char values print as decimal numbers.
QString OrdinalText(TPropKind Kind, qint64 Value)
{
    if (Kind == TPropKind::Boolean || Kind == TPropKind::Enumeration) {
        return Value == 1 ? QStringLiteral("true") : QStringLiteral("false");
    }
    return QString::number(Value);
}

// The key by which the nested-list walk keeps two lists in step.
QString WalkKey(const TBasicObject& Object, bool IgnoreOwners, bool IgnoreCase)
{
    // With owners ignored a trigger is keyed by SortName, every other object by SortValue.
    // Lowering both keys when case is ignored lets "Orders" and "ORDERS" pair up.
    const auto* trigger = dynamic_cast<const TTrigger*>(&Object);
    const QString key = IgnoreOwners && trigger ? trigger->SortName() : Object.SortValue();
    return LowerCaseIf(key, IgnoreCase);
}

} // namespace

// Without options every property pair is allowed. Answers from the options are cached per triple
// of source name, target name and list tag, so each triple asks the options only once.
bool TCompareEngine::Allowed(const QString& SourcePropName, const QString& TargetPropName,
                             const QString& ListName) const
{
    if (!FOptions) {
        return true;
    }
    // The QChar(1) separator keeps the parts apart, so ("ab", "c", "") and ("a", "bc", "") get
    // different keys.
    const QString key = SourcePropName + QChar(1) + TargetPropName + QChar(1) + ListName;
    auto found = FAllowed.find(key);
    if (found == FAllowed.end()) {
        found = FAllowed.insert(key, FOptions->AllowCompare(SourcePropName, TargetPropName, ListName));
    }
    return found.value();
}

// Builds, once per source class, target class and list tag (classes matched by address), the
// per-position facts ComparePair needs. Properties pair up by position only as far as the shorter
// list goes; extra properties of either class are never compared.
TCompareEngine::TClassPlan& TCompareEngine::PlanFor(const TClassInfo& Source, const TClassInfo& Target,
                                                    const QString& ListTag)
{
    auto key = std::make_tuple(&Source, &Target, ListTag);
    auto found = FPlans.find(key);
    if (found != FPlans.end()) {
        return found->second;
    }
    TClassPlan plan;
    const TPropList& sourceProps = Source.Properties();
    const TPropList& targetProps = Target.Properties();
    const size_t count = std::min(sourceProps.size(), targetProps.size());
    plan.Props.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const TPropInfo& sourceProp = sourceProps[i];
        const TPropInfo& targetProp = targetProps[i];
        // The needle is the name between a leading space and a trailing comma. For example, "
        // Owner," finds Owner in a NoCompareList written as " Name, Owner," but not in "XOwner,".
        plan.Props[i].Needle = QLatin1Char(' ') + sourceProp.Name() + QLatin1Char(',');
        // A position is compared only when both properties share a kind, have names that match by
        // SameText, and the options allow the pair for this list tag.
        plan.Props[i].Compared = sourceProp.Kind() == targetProp.Kind() &&
                                 SameText(sourceProp.Name(), targetProp.Name()) &&
                                 Allowed(sourceProp.Name(), targetProp.Name(), ListTag);
    }
    // The returned reference points into the plan cache, which also gains the Excluded entries
    // that ComparePair adds later.
    return FPlans.emplace(std::move(key), std::move(plan)).first->second;
}

// Answers whether a changed value forces a table rebuild. That holds only for a SQL Server source
// schema and only for DataType or BaseType, and then when either value, lowered and followed by a
// comma, occurs in the type list. For example, "TimeStamp" becomes "timestamp," and is found.
bool TCompareEngine::IsTableRecreate(const QString& ItemName, const QString& ValueSource,
                                     const QString& ValueTarget) const
{
    // The source schema's server decides, not its connection: a snapshot of
    // a SQL Server database needs the rebuild as much as the live database.
    if (!FSourceSchema || FSourceSchema->GetSchemaType() != ltSQLServer) {
        return false;
    }
    if (ItemName != u"DataType" && ItemName != u"BaseType") {
        return false;
    }
    const QString types = QStringLiteral("timestamp, ");
    return types.contains(ValueSource.toLower() + QLatin1Char(',')) ||
           types.contains(ValueTarget.toLower() + QLatin1Char(','));
}

// Picks the list tag that drives normalisation and the allowed-property checks. A CheckConstraints
// tag is dropped when both schemas are at the same level. With no tag, a source whose original
// level is 2005 and a target at 2000 gives "CvtTo2000", and the reverse gives "CvtTo2005". Both
// schemas and Result must be set.
bool TCompareEngine::CompareObjects(TCompareResult* Result, const QString& ListTag)
{
    try {
        QString tag = ListTag;
        if (!tag.isEmpty()) {
            if (tag == u"CheckConstraints" && FTargetSchema->SchemaLevel() == OriginalLevel(*FSourceSchema)) {
                tag.clear();
            }
        } else if (OriginalLevel(*FSourceSchema) > 2000 && FTargetSchema->SchemaLevel() == 2000) {
            tag = QStringLiteral("CvtTo2000");
        } else if (OriginalLevel(*FSourceSchema) == 2000 && FTargetSchema->SchemaLevel() > 2000) {
            tag = QStringLiteral("CvtTo2005");
        }
        return ComparePair(*Result, Result->Source(), Result->Target(), tag);
    } catch (const std::exception& e) {
        FErrorMsg = QString::fromUtf8(e.what());
        return false;
    }
}

// A one-sided pair is marked deleted or added and selected without reading any property, and a
// pair with neither object is left as it is. Otherwise every stored and allowed property is
// compared by position until a difference-handler fails or the application closes. A false return
// leaves the result's status and selection unset.
bool TCompareEngine::ComparePair(TCompareResult& Result, TPersistent* Source, TPersistent* Target,
                                 const QString& ListTag)
{
    if (Source && !Target) {
        Result.Status = osDeleted;
        Result.SetSelected(true);
        return true;
    }
    if (!Source && Target) {
        Result.Status = osAdded;
        Result.SetSelected(true);
        return true;
    }
    if (!Source) {
        return true;
    }
    // Without options, logging stays off.
    const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
    TPairState state(Result, Source, Target, ListTag);
    state.LogResults = compare && compare->LogResults;
    if (const auto* basic = dynamic_cast<const TBasicObject*>(Source)) {
        state.NoCompare = basic->NoCompareList();
    }
    const TClassInfo& sourceClass = Source->ClassType();
    const TClassInfo& targetClass = Target->ClassType();
    const TPropList& sourceProps = sourceClass.Properties();
    const TPropList& targetProps = targetClass.Properties();
    TClassPlan& plan = PlanFor(sourceClass, targetClass, ListTag);
    // Exclusions are cached per exact NoCompareList text, so objects that share one list text
    // share one vector of left-out positions.
    auto excluded = plan.Excluded.find(state.NoCompare);
    if (excluded == plan.Excluded.end()) {
        std::vector<bool> positions(plan.Props.size(), false);
        for (size_t i = 0; i < plan.Props.size(); ++i) {
            positions[i] = state.NoCompare.contains(plan.Props[i].Needle);
        }
        excluded = plan.Excluded.insert(state.NoCompare, std::move(positions));
    }
    const std::vector<bool>& leftOut = excluded.value();
    // The loop stops at the end of the shorter property list, matching the plan's size.
    for (size_t i = 0; i < sourceProps.size(); ++i) {
        if (AppClosing) {
            return false;
        }
        if (i >= targetProps.size()) {
            break;
        }
        const TPropInfo& sourceProp = sourceProps[i];
        const TPropInfo& targetProp = targetProps[i];
        // The source's stored check runs before the comparing flag is set; the target's check at
        // the next step runs with the flag already set.
        if (!sourceProp.IsStored(Source)) {
            continue;
        }
        // The flag is raised for each property and cleared when the pass ends, so readers see it
        // only while one property is being compared.
        TComparingFlag comparing(Source, Target);
        if (!plan.Props[i].Compared || !targetProp.IsStored(Target) || leftOut[i]) {
            continue;
        }
        if (!CompareProperty(state, sourceProp, targetProp)) {
            return false;
        }
    }
    // With no difference the status keeps whatever value it had, but the selection is always reset
    // to match.
    if (state.Differs) {
        Result.Status = osModified;
    }
    Result.SetSelected(state.Differs);
    // Only a differing column passes on the rebuild need worked out while its properties were
    // compared.
    if (dynamic_cast<const TColumn*>(Source) && state.Differs) {
        Result.FForceTableRecreate = state.Recreate;
    }
    return true;
}

// The kind is tested before the name, so a class-kind property named Definition takes the object
// path.
bool TCompareEngine::CompareProperty(TPairState& State, const TPropInfo& SourceProp, const TPropInfo& TargetProp)
{
    if (SourceProp.Kind() == TPropKind::Class) {
        return CompareObjectProperty(State, SourceProp, TargetProp);
    }
    if (SourceProp.Name() == u"Definition") {
        return CompareDefinition(State, SourceProp, TargetProp);
    }
    return CompareScalar(State, SourceProp, TargetProp);
}

// The new group holds exactly one result, whose parent is Parent. The group is owned by Parent's
// property list and the result by the group, so the returned pointer stays valid only while Parent
// lives.
TCompareResult* TCompareEngine::AddChildGroup(TCompareResult& Parent, const QString& ObjectType)
{
    auto group = std::make_unique<TCompareResultGroup>();
    group->ObjectType = ObjectType;
    auto child = std::make_unique<TCompareResult>();
    child->FResultParent = &Parent;
    TCompareResult* result = child.get();
    group->Results()->Add(std::move(child));
    Parent.Properties()->Add(std::move(group));
    return result;
}

// Compares a property whose value is an object, a nested list or a string list, recording what it
// finds in a new child group under the pair's result.
bool TCompareEngine::CompareObjectProperty(TPairState& State, const TPropInfo& SourceProp,
                                           const TPropInfo& TargetProp)
{
    TPersistent* sourceValue = SourceProp.GetObject(State.Source);
    TPersistent* targetValue = TargetProp.GetObject(State.Target);
    // Two absent values count as equal and add nothing to the result.
    if (!sourceValue && !targetValue) {
        return true;
    }
    // When only one side has a value, a list value is compared as a one-sided list: every item
    // comes out added or deleted. An empty list leaves the pair unchanged.
    if (!sourceValue || !targetValue) {
        TCompareResult* child = AddChildGroup(State.Result, QString());
        TPersistent* present = sourceValue ? sourceValue : targetValue;
        if (auto* list = dynamic_cast<TBaseList*>(present)) {
            State.LastList = list->ListName;
            bool modified = false;
            if (!CompareSubLists(sourceValue ? list : nullptr, targetValue ? list : nullptr, modified, child)) {
                return false;
            }
            State.Differs = State.Differs || modified;
            return true;
        }
        // A one-sided plain object gets its own added or deleted result, and the pair always
        // counts as different.
        SetSide(*child, present, sourceValue != nullptr);
        if (!ComparePair(*child, sourceValue, targetValue, State.ListTag)) {
            return false;
        }
        State.Differs = true;
        if (State.LogResults) {
            SaveLogData(&SourceProp, &TargetProp, State.LastList, QString(), QString());
        }
        return true;
    }
    // Two lists go to the nested-list comparison. A list on one side and some other object on the
    // other falls through to the object comparison below.
    auto* sourceList = dynamic_cast<TBaseList*>(sourceValue);
    auto* targetList = dynamic_cast<TBaseList*>(targetValue);
    if (sourceList && targetList) {
        return CompareNestedLists(State, sourceList, targetList, SourceProp, TargetProp);
    }
    // The child group is added even for string lists, whose comparison never fills it.
    TCompareResult* child = AddChildGroup(State.Result, QString());
    // String lists compare as normalised text; a target value that is not a string list compares
    // as empty text.
    if (const auto* sourceStrings = dynamic_cast<const TStringList*>(sourceValue)) {
        const auto* targetStrings = dynamic_cast<const TStringList*>(targetValue);
        const QString sourceText = Normalized(State, sourceStrings->Text(), SourceProp.Name(), false);
        const QString targetText =
            Normalized(State, targetStrings ? targetStrings->Text() : QString(), SourceProp.Name(), true);
        // A difference is logged only when it is the pair's first; a later one changes nothing.
        if (sourceText != targetText && !State.Differs) {
            State.Differs = true;
            if (State.LogResults) {
                SaveLogData(&SourceProp, &TargetProp, State.LastList, QString(), QString());
            }
        }
        return true;
    }
    child->SetSource(dynamic_cast<TBasicObject*>(sourceValue));
    child->SetTarget(dynamic_cast<TBasicObject*>(targetValue));
    auto* sourceBasic = dynamic_cast<TBasicObject*>(sourceValue);
    auto* targetBasic = dynamic_cast<TBasicObject*>(targetValue);
    // Objects are compared in depth when both are active, or when either is not a TBasicObject.
    // When neither is active, nothing is compared and the child's status stays as it was.
    if (!sourceBasic || !targetBasic || (sourceBasic->Active() && targetBasic->Active())) {
        if (!ComparePair(*child, sourceValue, targetValue, State.ListTag)) {
            return false;
        }
        if (child->Status != osSame) {
            State.Differs = true;
            if (sourceBasic && targetBasic) {
                // ModFieldsList gains the property name followed by a comma, for example "Owner,".
                State.Result.ModFieldsList += SourceProp.Name() + QLatin1Char(',');
            }
        }
    } else if (sourceBasic->Active()) {
        State.Differs = true;
        child->Status = osDeleted;
    } else if (targetBasic->Active()) {
        State.Differs = true;
        child->Status = osAdded;
    }
    // This logs whenever the pair already differs, even when the difference came from an earlier
    // property.
    if (State.Differs && State.LogResults) {
        SaveLogData(&SourceProp, &TargetProp, State.LastList, QString(), QString());
    }
    return true;
}

// Compares two nested lists held by one property. Columns get their own comparison, the four key
// lists of a table go to CompareKeys, and any other list is walked item by item in
// CompareSubLists.
bool TCompareEngine::CompareNestedLists(TPairState& State, TBaseList* SourceList, TBaseList* TargetList,
                                        const TPropInfo& SourceProp, const TPropInfo& TargetProp)
{
    State.LastList = SourceList->ListName;
    if (SourceList->ListName == u"Columns") {
        bool nameDiffers = false;
        bool orderDiffers = false;
        if (!CompareColumns(SourceList, TargetList, State.HasColDiff, State.Recreate, nameDiffers, orderDiffers,
                            &State.Result)) {
            return false;
        }
        // A change in column order alone counts as a difference only when the options preserve
        // column order or a column name also differs. Otherwise the status becomes
        // osColOrderDiffers, which ComparePair overwrites with osModified if another property
        // differs.
        if (orderDiffers) {
            const TBaseTableOptions* table = FOptions ? FOptions->GetTableOptions() : nullptr;
            if ((table && table->PreserveColumnOrder) || nameDiffers) {
                State.Differs = true;
            } else {
                State.Result.Status = osColOrderDiffers;
            }
        }
        // The owner's flags can only be raised here, never lowered.
        if (auto* owner = dynamic_cast<TBaseColumnObject*>(State.Source)) {
            owner->MustRecreate = owner->MustRecreate || State.Recreate;
            owner->HasColDiff = owner->HasColDiff || State.HasColDiff;
        }
        // Once ColumnModified is true it stays true for the rest of the pair.
        if (!State.Result.ColumnModified) {
            State.Result.ColumnModified = State.Differs;
        }
        return true;
    }
    // The key lists of a table have a comparison of their own; every other
    // nested list is walked in step.
    static const std::pair<TListKind, bool TCompareResult::*> keyLists[] = {
        {lkIndexes, &TCompareResult::IndexModified},
        {lkConstraints, &TCompareResult::ConstraintModified},
        {lkCheckConstraints, &TCompareResult::CheckConstraintModified},
        {lkForeignKeys, &TCompareResult::FKModified},
    };
    // Lists outside the key table report their change through SubPropertyModified.
    bool TCompareResult::*flag = &TCompareResult::SubPropertyModified;
    bool modified = false;
    bool done = false;
    for (const auto& [kind, keyFlag] : keyLists) {
        if (SourceList->ListName == QLatin1String(ListKindName(kind))) {
            flag = keyFlag;
            if (!CompareKeys(SourceList, TargetList, SourceList->ListName, modified, &State.Result)) {
                return false;
            }
            done = true;
            break;
        }
    }
    if (!done && !CompareSubLists(SourceList, TargetList, modified, &State.Result)) {
        return false;
    }
    // When the record's flag is already set, a modified list changes neither the pair's difference
    // nor the log here.
    if (modified && !(State.Result.*flag)) {
        State.Result.*flag = true;
        State.Differs = true;
        if (State.LogResults) {
            SaveLogData(&SourceProp, &TargetProp, State.LastList, QString(), QString());
        }
    }
    return true;
}

// Runs only for a source that is a definition object with an external definition; any other source
// is treated as equal here. On each side a mapped definition takes the place of the raw one when
// present.
bool TCompareEngine::CompareDefinition(TPairState& State, const TPropInfo& SourceProp, const TPropInfo& TargetProp)
{
    const auto* source = dynamic_cast<const TBaseDefinition*>(State.Source);
    if (!source || !source->HasExtDef()) {
        return true;
    }
    const QString sourceText = source->MappedDef.isEmpty() ? source->Definition() : source->MappedDef;
    QString targetText;
    if (const auto* target = dynamic_cast<const TBaseDefinition*>(State.Target)) {
        targetText = target->MappedDef.isEmpty() ? target->Definition() : target->MappedDef;
    } else if (IsStringKind(TargetProp.Kind())) {
        targetText = TargetProp.GetStr(State.Target);
    }
    // The converter's answer decides the difference, and DefinitionModified is overwritten each
    // time, so it can also go back to false.
    const bool differs = SrcDefConvert->CompareConvert(sourceText, targetText);
    State.Result.DefinitionModified = differs;
    if (differs && !State.Differs) {
        State.Differs = true;
        if (State.LogResults) {
            SaveLogData(&SourceProp, &TargetProp, State.LastList, sourceText, targetText);
        }
    }
    return true;
}

// Applies the engine's ignore switches to one value, passing the object of the chosen side and the
// pair's list tag.
QString TCompareEngine::Normalized(const TPairState& State, const QString& Value, const QString& PropName,
                                   bool TargetSide) const
{
    return NormalizeValue(Value, PropName, TargetSide, IgnoreCRLF, IgnoreTabs, IgnoreSqBracket, IgnoreSpaces,
                          IgnoreNameCase, IgnoreValueCase, TargetSide ? State.Target : State.Source, State.ListTag);
}

// Compares one plain property by its kind and records a difference in the pair state; it always
// returns true. Kinds not listed in the switch never differ.
bool TCompareEngine::CompareScalar(TPairState& State, const TPropInfo& SourceProp, const TPropInfo& TargetProp)
{
    State.SourceText.clear();
    State.TargetText.clear();
    bool differs = false;
    const TPropKind kind = SourceProp.Kind();
    switch (kind) {
    case TPropKind::Integer:
    case TPropKind::Boolean:
    case TPropKind::Enumeration:
    case TPropKind::Set:
    case TPropKind::Char: {
        const qint64 source = SourceProp.GetOrd(State.Source);
        const qint64 target = TargetProp.GetOrd(State.Target);
        differs = source != target;
        if (differs) {
            State.SourceText = OrdinalText(kind, source);
            State.TargetText = OrdinalText(kind, target);
        }
        break;
    }
    case TPropKind::Float:
    case TPropKind::DateTime: {
        const double source = SourceProp.GetFloat(State.Source);
        const double target = TargetProp.GetFloat(State.Target);
        // Floats and dates must match exactly, so 0.1 + 0.2 and 0.3 differ.
        differs = source != target;
        break;
    }
    case TPropKind::Int64:
        differs = SourceProp.GetInt64(State.Source) != TargetProp.GetInt64(State.Target);
        break;
    case TPropKind::Bytes:
        differs = SourceProp.GetBytes(State.Source) != TargetProp.GetBytes(State.Target);
        break;
    case TPropKind::String:
    case TPropKind::AnsiString: {
        State.SourceText = Normalized(State, SourceProp.GetStr(State.Source), SourceProp.Name(), false);
        State.TargetText = Normalized(State, TargetProp.GetStr(State.Target), SourceProp.Name(), true);
        // Default and computed values go through ExpressionsDiffer instead of a plain text
        // comparison.
        differs = SourceProp.Name() == u"DefaultValue" || SourceProp.Name() == u"ComputedValue"
                      ? ExpressionsDiffer(State.SourceText, State.TargetText)
                      : State.SourceText != State.TargetText;
        break;
    }
    case TPropKind::Variant: {
        const QVariant source = SourceProp.GetValue(State.Source);
        const QVariant target = TargetProp.GetValue(State.Target);
        // Two string variants are normalised like strings. Any other pair differs when the type
        // ids differ, even if the values would convert to equal ones.
        if (source.typeId() == QMetaType::QString && target.typeId() == QMetaType::QString) {
            State.SourceText = Normalized(State, source.toString(), SourceProp.Name(), false);
            State.TargetText = Normalized(State, target.toString(), SourceProp.Name(), true);
            differs = State.SourceText != State.TargetText;
        } else {
            differs = source.typeId() != target.typeId() || source != target;
        }
        break;
    }
    default:
        break;
    }
    if (differs) {
        State.Differs = true;
        NoteScalarDifference(State, SourceProp, TargetProp);
    }
    return true;
}

// Records a differing scalar: it logs the property, appends it to ModFieldsList, works out a
// column's rebuild need and raises conversion warnings.
void TCompareEngine::NoteScalarDifference(TPairState& State, const TPropInfo& SourceProp,
                                          const TPropInfo& TargetProp)
{
    if (State.LogResults) {
        SaveLogData(&SourceProp, &TargetProp, State.LastList, State.SourceText, State.TargetText);
    }
    State.Result.ModFieldsList += SourceProp.Name() + QLatin1Char(',');
    // Once a column needs a rebuild, later properties are not checked again.
    if (dynamic_cast<const TColumn*>(State.Source) && !State.Recreate) {
        State.Recreate = IsTableRecreate(SourceProp.Name(), State.SourceText, State.TargetText);
    }
    WarnConversion(State);
}

// Raises alerts about conversions on the source schema. Because it runs for each differing scalar
// property, one column can add its warnings more than once.
void TCompareEngine::WarnConversion(TPairState& State)
{
    TAlertList* alerts = FSourceSchema->SchemaAlerts();
    if (const auto* column = dynamic_cast<const TColumn*>(State.Source)) {
        // The data type is compared with the same-length start of the original, so an original
        // "varchar(50)" against "varchar" gives no warning.
        if (!column->OrgDataType.isEmpty() && column->DataType != column->OrgDataType.left(column->DataType.size())) {
            // The first ten conversions each get an alert, the eleventh gets a single summary, and
            // later ones only raise the count. The counters are members of the engine, so they
            // count across all pairs it compares.
            if (DataTypeChangeWarns < 10) {
                alerts->AddAlert(esWarning, QString(),
                                 FormatInvariant(QStringLiteral("Data Type %s was converted to %s during object "
                                                                "conversion"),
                                                 column->OrgDataType, column->DataType));
            } else if (DataTypeChangeWarns == 10) {
                alerts->AddAlert(esWarning, QString(),
                                 FormatInvariant(QStringLiteral("Many Data Types such as %s to %s have been converted"),
                                                 column->OrgDataType, column->DataType));
            }
            ++DataTypeChangeWarns;
        }
        if (!column->OrgDefaultValue.isEmpty() && column->OrgDefaultValue != column->DefaultValue) {
            if (DefaultChangeWarns < 10) {
                alerts->AddAlert(esWarning, QString(),
                                 FormatInvariant(QStringLiteral("Default %s was converted to %s during object "
                                                                "conversion"),
                                                 column->OrgDefaultValue, column->DefaultValue));
            } else if (DefaultChangeWarns == 10) {
                alerts->AddAlert(esWarning, QString(),
                                 FormatInvariant(QStringLiteral("Many Defaults such as %s to %s have been converted"),
                                                 column->OrgDefaultValue, column->DefaultValue));
            }
            ++DefaultChangeWarns;
        }
    }
    const auto* basic = dynamic_cast<const TBasicObject*>(State.Source);
    // The name-size alert appears at most once per engine, and only when objects were converted.
    if (basic && basic->NameFixed && FConverted && HasFixedName == 0) {
        ++HasFixedName;
        alerts->AddAlert(esWarning, QString(),
                         QStringLiteral("Source Object Name changed. Server rules limit the object name size."));
    }
}

// Searches, one by one, the target permission list set by CompareSubLists for an entry whose user
// matches by SameText. With no list set the answer is false.
bool TCompareEngine::GranteeInTarget(const QString& User) const
{
    for (int i = 0; FTargetPermissions && i < FTargetPermissions->Count(); ++i) {
        const auto* permission = dynamic_cast<const TPermission*>(FTargetPermissions->Items(i));
        if (permission && SameText(permission->User, User)) {
            return true;
        }
    }
    return false;
}

// Gives each item of a list that exists on one side only its own result, which CompareObjects
// marks added or deleted. Items held back do not count as modifications, and an empty list leaves
// Modified unchanged.
bool TCompareEngine::AddOneSidedChildren(TBaseList* List, bool SourceSide, TCompareResultGroup& Group,
                                         TCompareResult* Parent, bool& Modified)
{
    for (int i = 0; i < List->Count(); ++i) {
        if (AppClosing) {
            return false;
        }
        auto child = std::make_unique<TCompareResult>();
        child->FResultParent = Parent;
        SetSide(*child, List->Items(i), SourceSide);
        if (!CompareObjects(child.get(), QString())) {
            return false;
        }
        HoldBackIfIncomplete(*child, Group.ObjectType);
        Modified = Modified || !child->HeldBack();
        Group.Results()->Add(std::move(child));
    }
    return true;
}

// Pairs the items of two lists like a merge of two lists in key order, recording one result per
// item in a new group under Parent. It sets Modified when any result that is not held back
// differs; a false return means a failure or a closing application.
bool TCompareEngine::CompareSubLists(TBaseList* SourceList, TBaseList* TargetList, bool& Modified,
                                     TCompareResult* Parent)
{
    if (!SourceList && !TargetList) {
        return true;
    }
    const TBaseList* savedPermissions = FTargetPermissions;
    try {
        auto owned = std::make_unique<TCompareResultGroup>();
        TCompareResultGroup& group = *owned;
        // The group is added to Parent before any item is compared, so it exists even when the
        // walk stops early.
        group.ObjectType = SourceList ? SourceList->ListName : TargetList->ListName;
        Parent->Properties()->Add(std::move(owned));
        if (!SourceList || !TargetList) {
            return AddOneSidedChildren(SourceList ? SourceList : TargetList, SourceList != nullptr, group, Parent,
                                       Modified);
        }
        const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
        const bool ignoreCase = compare && compare->IgnoreObjectNameCase;
        const bool userPermissionsOnly = SameText(group.ObjectType, u"Permissions") && compare &&
                                         compare->AllowPermissionsIfUserPresent;
        // During the walk GranteeInTarget searches this target list; the previous list is put back
        // after the walk and when a comparison fails or throws.
        FTargetPermissions = TargetList;
        int sourcePos = 0;
        int targetPos = 0;
        {
            // Owner callbacks live only for this walk; the leftover target items compared after it
            // have none.
            TOwnerHooks hooks(*this);
            while (sourcePos < SourceList->Count()) {
                auto child = std::make_unique<TCompareResult>();
                child->FResultParent = Parent;
                TPersistent* sourceObject = SourceList->Items(sourcePos);
                hooks.Install(sourceObject, false);
                child->SetSource(dynamic_cast<TBasicObject*>(sourceObject));
                // Once the target list runs out, the source item stays alone and CompareObjects
                // marks it deleted.
                if (targetPos < TargetList->Count()) {
                    TPersistent* targetObject = TargetList->Items(targetPos);
                    hooks.Install(targetObject, true);
                    child->SetTarget(dynamic_cast<TBasicObject*>(targetObject));
                }
                if (child->Source() && child->Target()) {
                    const QString sourceKey = WalkKey(*child->Source(), IgnoreOwners, ignoreCase);
                    const QString targetKey = WalkKey(*child->Target(), IgnoreOwners, ignoreCase);
                    if (sourceKey != targetKey) {
                        bool sourceIsNumber = false;
                        bool targetIsNumber = false;
                        const qint64 sourceNumber = sourceKey.toLongLong(&sourceIsNumber);
                        const qint64 targetNumber = targetKey.toLongLong(&targetIsNumber);
                        // Keys that are both whole numbers compare as numbers, so "9" comes before
                        // "10", where as text "10" would come first. With source keys "a","c" and
                        // target keys "b","c", "a" is deleted, then "b" added, then "c" paired.
                        const bool keepSource = sourceIsNumber && targetIsNumber
                                                    ? sourceNumber < targetNumber
                                                    : CompareNames(sourceKey, targetKey, Qt::CaseSensitive) < 0;
                        if (keepSource) {
                            child->SetTarget(nullptr);
                        } else {
                            child->SetSource(nullptr);
                        }
                    }
                }
                if (AppClosing) {
                    return false;
                }
                // With permissions limited to present users, a one-sided permission is marked
                // osSame instead of added or deleted. A paired permission is compared only when
                // its grantee appears in the target list.
                if (userPermissionsOnly && (!child->Source() || !child->Target())) {
                    child->Status = osSame;
                } else if (userPermissionsOnly) {
                    const auto* permission = dynamic_cast<const TPermission*>(child->Source());
                    if (permission && GranteeInTarget(permission->User)) {
                        if (!CompareObjects(child.get(), QString())) {
                            FTargetPermissions = savedPermissions;
                            return false;
                        }
                    } else {
                        child->Status = osSame;
                    }
                } else if (!CompareObjects(child.get(), QString())) {
                    FTargetPermissions = savedPermissions;
                    return false;
                }
                // Added results move only the target position, deleted results only the source
                // position, and every other status moves both.
                switch (child->Status) {
                case osAdded:
                    ++targetPos;
                    break;
                case osDeleted:
                    ++sourcePos;
                    break;
                default:
                    ++sourcePos;
                    ++targetPos;
                    break;
                }
                // Held-back results are still stored but do not mark the list as modified.
                HoldBackIfIncomplete(*child, group.ObjectType);
                if (child->Status != osSame && !child->HeldBack()) {
                    child->SubPropertyModified = true;
                    Modified = true;
                }
                group.Results()->Add(std::move(child));
            }
        }
        FTargetPermissions = savedPermissions;
        // Target items left over after the source list ends each get a result of their own, which
        // CompareObjects marks added.
        for (; targetPos < TargetList->Count(); ++targetPos) {
            if (AppClosing) {
                return false;
            }
            auto child = std::make_unique<TCompareResult>();
            child->FResultParent = Parent;
            child->SetTarget(dynamic_cast<TBasicObject*>(TargetList->Items(targetPos)));
            if (!CompareObjects(child.get(), QString())) {
                return false;
            }
            HoldBackIfIncomplete(*child, group.ObjectType);
            Modified = Modified || !child->HeldBack();
            group.Results()->Add(std::move(child));
        }
        return true;
    } catch (const std::exception& e) {
        FTargetPermissions = savedPermissions;
        FErrorMsg = QString::fromUtf8(e.what());
        return false;
    }
}
