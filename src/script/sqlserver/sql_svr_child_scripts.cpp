// The triggers and the full-text index that belong to a table, written by
// their own script classes as child scripts of the table's script.

#include "script/sqlserver/sql_svr_script.h"

#include "core/format_invariant.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/trigger.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "script/sqlserver/sql_script_factory.h"
#include "script/sqlserver/sql_svr_trigger_script.h"

// Builds the child through the script factory with this script's schema, target schema, map list
// and script manager, so the child works against the same source, target and mapping. An
// unregistered class name throws EScriptError instead of returning null, which lets every caller
// dereference the result directly.
std::unique_ptr<TSQLSvrScript> TSQLSvrScript::NewChildScript(const char* ClassName, TBasicObject* Object)
{
    std::unique_ptr<TSQLSvrScript> child =
        MakeSqlSvrScript(QString::fromLatin1(ClassName), FSchema, FTargetSchema, Object, FMapList, FScriptMgr);
    if (!child) {
        throw EScriptError(FormatInvariant(QStringLiteral("No script class %s is registered"),
                                           QString::fromLatin1(ClassName))
                               .toStdString());
    }
    return child;
}

// Only ShowExtended, ShowProperties and IncludeAddionalObjects are passed on, and only when the
// child is a TSQLSvrScript; any other script kind is left untouched.
void TSQLSvrScript::CopyChildSwitches(TBaseScript& Child) const
{
    if (auto* child = dynamic_cast<TSQLSvrScript*>(&Child)) {
        child->ShowExtended = ShowExtended;
        child->ShowProperties = ShowProperties;
        child->IncludeAddionalObjects = IncludeAddionalObjects;
    }
}

// Writes nothing unless triggers belong inside the table, the schema is a TBaseSchema and it has
// at least one trigger for the object. The hint line is written once, before all the triggers.
void TSQLSvrScript::GenEmbeddedTrigger(TBaseObject* AObject)
{
    if (!IncludeTriggerinTable || !AObject) {
        return;
    }
    auto* schema = dynamic_cast<TBaseSchema*>(FSchema);
    TBaseList* triggers = schema ? schema->TriggersForObject(AObject) : nullptr;
    if (!triggers || triggers->Count() == 0) {
        return;
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- Triggers"), teNo, ttStd);
    }
    for (int i = 0; i < triggers->Count(); ++i) {
        // Items that are not TTrigger are skipped.
        if (auto* trigger = triggers->ItemAs<TTrigger>(i)) {
            DescribeTriggerChild(*NewChildScript("TSQLSvrTriggerScript", trigger));
        }
    }
}

void TSQLSvrScript::DescribeTrigger(TTrigger* AObject)
{
    if (AObject) {
        DescribeTriggerChild(*NewChildScript("TSQLSvrTriggerScript", AObject));
    }
}

void TSQLSvrScript::DescribeChangeTriggerStart(TTrigger* AObject, bool Enable)
{
    if (!AObject) {
        return;
    }
    std::unique_ptr<TSQLSvrScript> child = NewChildScript("TSQLSvrTriggerScript", AObject);
    SetUpTriggerChild(*child);
    // The check comes after SetUpTriggerChild because only TSQLSvrTriggerScript has the enable and
    // disable calls; a different class registered under that name throws.
    auto* trigger = dynamic_cast<TSQLSvrTriggerScript*>(child.get());
    if (!trigger) {
        throw EScriptError("The class registered as TSQLSvrTriggerScript writes no triggers");
    }
    trigger->CurrentSetMode = CurrentSetMode;
    trigger->ShowPrint = true;
    if (Enable) {
        trigger->DescribeEnable();
    } else {
        trigger->DescribeDisable(true);
    }
    AddAllStrs(*child, true, false);
}

void TSQLSvrScript::DescribeDropTrigger(TTrigger* AObject)
{
    DescribeDrop(AObject);
}

bool TSQLSvrScript::DescribeDropFullTextIndex()
{
    // Both GenScriptAs 2006 and ignored full-text indexes return false with nothing added, which
    // tells the caller that no drop was written.
    if (GenScriptAs == 2006) {
        return false;
    }
    const auto* compare =
        FOptions ? dynamic_cast<const TSQLSvrCompareOptions*>(FOptions->GetCompareOptions()) : nullptr;
    if (compare && compare->IgnoreFullTextIndexes) {
        return false;
    }
    // The child drops the index of this script's own object after taking over its items and set
    // mode; its lines are then appended here.
    std::unique_ptr<TSQLSvrScript> child = NewChildScript("TSQLSvrFullTextScript", FScriptObject);
    child->SetItems(*this);
    child->CurrentSetMode = CurrentSetMode;
    child->DescribeDrop(FScriptObject);
    AddAllStrs(*child, true, true);
    return true;
}
