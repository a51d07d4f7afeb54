#include "script/sqlserver/sql_svr_trigger_script.h"

#include "core/format_invariant.h"
#include "model/sqlserver/sql_triggers.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "script/sqlserver/sql_svr_names.h"

namespace {

// Without the blanks and control characters a loaded definition may start
// with.
QString TrimStart(const QString& Text)
{
    qsizetype start = 0;
    while (start < Text.size() && Text.at(start).unicode() <= u' ') {
        ++start;
    }
    return Text.mid(start);
}

const TBaseCompareOptions* CompareOptionsOf(const TOptions* Options)
{
    return Options ? Options->GetCompareOptions() : nullptr;
}

} // namespace

TSQLTrigger* TSQLSvrTriggerScript::Trigger() const
{
    return dynamic_cast<TSQLTrigger*>(FScriptObject);
}

QString TSQLSvrTriggerScript::ParentName(const TSQLTrigger& Trigger)
{
    return OwnerQualifiedName(Trigger.OwnerOwner, Trigger.OwnerName);
}

bool TSQLSvrTriggerScript::Describe()
{
    ClearAllScript();
    TSQLTrigger* trigger = Trigger();
    if (!trigger) {
        return false;
    }
    const TBaseCompareOptions* compare = CompareOptionsOf(FOptions);
    if (GenScriptMode == gsmScripter && compare && compare->IgnoreTriggers) {
        return false;
    }
    if (ClrEventsUnknown(*trigger)) {
        RefuseClrTrigger(*trigger);
        return true;
    }
    if (AsAlter) {
        // The generic alter writes the opening settings itself.
        DescribeAlter(trigger, 0);
    } else {
        // Hint and message first, as for every other module.
        if (ShowHints) {
            AddStr(QStringLiteral("-- Trigger"), teNo);
        }
        DoShowPrint(FormatInvariant(QStringLiteral("Trigger for %s"), ObjectPrintName(trigger)), false);
        CheckSets(trigger, true);
        if (trigger->TriggerType == ttCLR) {
            DescribeCLRTrigger(trigger);
        } else {
            DescribeSQLTrigger(*trigger);
        }
    }
    if (GenScriptMode != gsmCompare) {
        if (!trigger->Enabled) {
            DescribeDisable(false);
        }
        DescribeFirstLast();
    }
    if (GenScriptMode == gsmScripter) {
        // Written later by their own steps, once the trigger exists.
        NewCreateScript(trigger, nullptr, tdCreateExtProps);
        NewCreateScript(trigger, nullptr, tdCreatePerms);
    } else if (ShowExtended && Want_ExtProperties()) {
        DescribeExtendedProperties(trigger->Properties());
    }
    CheckSets(trigger, false);
    return true;
}

void TSQLSvrTriggerScript::DescribeSQLTrigger(TSQLTrigger& Trigger)
{
    QString text = Trigger.Definition();
    if (GenScriptMode == gsmCompare) {
        text = ConvertDefinition(ctSqlSvr, text, Trigger.Name(), false, nullptr, int(StripStyle()), FHasCreate);
    }
    text = TrimStart(text);
    // Written as it stands (or inside a literal): a separator row would
    // split it.
    RefuseBatchBreak(QStringLiteral("\n") + text);
    AddRow(Describe_IfE_Def(&Trigger, text, 0), ClearEndingCRLF);
}

bool TSQLSvrTriggerScript::ClrEventsUnknown(const TSQLTrigger& Trigger)
{
    // A CLR trigger written from its stored text names its events there.
    const bool fromDefinition = Trigger.ExecuteAs.isEmpty() && !Trigger.Definition().isEmpty();
    return Trigger.TriggerType == ttCLR && !fromDefinition && Trigger.TriggerTypeName().isEmpty();
}

void TSQLSvrTriggerScript::RefuseClrTrigger(const TSQLTrigger& Trigger)
{
    // The model holds the DML statements of a trigger only, not the DDL
    // events of a database trigger; "AFTER" without events is refused by
    // the server, and so would be its disabling and ordering later on.
    AddStr(CommentSafe(FormatInvariant(QStringLiteral("-- ERROR: the CLR trigger %s is not created: the events it "
                                                      "fires on are unknown"),
                                       ObjectPrintName(&Trigger))),
           teNo);
    if (GenScriptMode != gsmCompare) {
        AddAlert(esBad, QStringLiteral("CLR trigger not scripted"),
                 FormatInvariant(QStringLiteral("The CLR trigger %s is not created: the events it fires on are not "
                                                "known, and its statement cannot be written without them."),
                                 ObjectPrintName(&Trigger)),
                 otTrigger, Trigger.Name(), false);
    }
}

void TSQLSvrTriggerScript::DescribeCLRTrigger(TSQLTrigger* Trigger)
{
    if (!Trigger) {
        return;
    }
    if (Trigger->ExecuteAs.isEmpty() && !Trigger->Definition().isEmpty()) {
        DescribeSQLTrigger(*Trigger);
        return;
    }
    // The statement alone is guarded; the hint, message and settings
    // before it stay outside the literal.
    QStringList lines;
    lines << FormatInvariant(QStringLiteral("CREATE TRIGGER %s "), QuoteName(Trigger->Name()));
    lines << (Trigger->OwnerName.isEmpty() ? QStringLiteral("ON DATABASE")
                                           : QStringLiteral("ON ") + ParentName(*Trigger));
    const QString clause = ExecuteAsClause(Trigger->ExecuteAs);
    if (!clause.isEmpty()) {
        lines << clause;
    }
    lines << (Trigger->IsInsteadOf ? QStringLiteral("INSTEAD OF ") : QStringLiteral("AFTER ")) +
                 Trigger->TriggerTypeName();
    const QString name = JoinedExternalName(Trigger->Assembly, Trigger->AssemblyClass, Trigger->AssemblyMethod);
    if (!name.isEmpty()) {
        lines << QStringLiteral("AS");
        lines << FormatInvariant(QStringLiteral("EXTERNAL NAME %s"), name);
    }
    AddStr(Describe_IfE_Def(Trigger, lines.join(QStringLiteral("\r\n")), 0), teNo);
    if (WithGO && GenScriptMode != gsmCompare) {
        AddGo(nullptr);
    }
}

QString TSQLSvrTriggerScript::Describe_IfE_Def(TBaseObject* ItemName, const QString& DefText, int FromWhere)
{
    const auto* trigger = dynamic_cast<const TSQLTrigger*>(ItemName);
    const TScriptOptions* script = FOptions ? FOptions->GetScriptOptions() : nullptr;
    const bool guarded = GenScriptMode == gsmScripter && (!script || script->AddNotExistCheck);
    if (!trigger || trigger->TriggerOwner != toDB || !guarded) {
        return TSQLSvrScript::Describe_IfE_Def(ItemName, DefText, FromWhere);
    }
    return FormatInvariant(QStringLiteral("%s ( SELECT 1 FROM sys.triggers WHERE parent_class = 0 AND name = %s )\r\n"
                                          "exec sp_executesql %s"),
                           FromWhere >= 0 ? QStringLiteral("IF NOT EXISTS") : QStringLiteral("IF EXISTS"),
                           Literal(trigger->Name()), Literal(DefText));
}

bool TSQLSvrTriggerScript::DescribeDrop(TBasicObject* /*SchemaTargetObject*/)
{
    ClearAllScript();
    TSQLTrigger* trigger = Trigger();
    if (!trigger) {
        return false;
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Drop Trigger %s"), ObjectPrintName(trigger)), true);
    if (trigger->TriggerOwner == toDB) {
        AddStr(FormatInvariant(QStringLiteral("DROP TRIGGER %s ON DATABASE"), ObjectScriptName(trigger)), teGO);
        return true;
    }
    const bool previous = OverrideNoOwner();
    SetOverrideNoOwner(true);
    try {
        // The test names exactly the trigger the DROP names.
        const QString name = ObjectUnmappedName(trigger);
        AddStr(DescribeIfExists(name, false, 0, QString()), teNo);
        AddStr(FormatInvariant(QStringLiteral("DROP TRIGGER %s"), name), teGO);
    } catch (...) {
        SetOverrideNoOwner(previous);
        throw;
    }
    SetOverrideNoOwner(previous);
    return true;
}

bool TSQLSvrTriggerScript::DescribeDisable(bool WithClear)
{
    if (WithClear) {
        ClearAllScript();
    }
    TSQLTrigger* trigger = Trigger();
    if (!trigger) {
        return false;
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Disable Trigger %s"), ObjectPrintName(trigger)), true);
    if (trigger->TriggerOwner == toDB) {
        AddStr(FormatInvariant(QStringLiteral("DISABLE TRIGGER %s ON DATABASE"), ObjectScriptName(trigger)), teGO);
    } else {
        AddStr(FormatInvariant(QStringLiteral("DISABLE TRIGGER %s ON %s"), ObjectScriptName(trigger),
                               ParentName(*trigger)),
               teGO);
    }
    return true;
}

bool TSQLSvrTriggerScript::DescribeEnable()
{
    ClearAllScript();
    TSQLTrigger* trigger = Trigger();
    if (!trigger) {
        return false;
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Enable Trigger %s"), ObjectPrintName(trigger)), true);
    const QString name = ObjectScriptName(trigger);
    if (trigger->TriggerOwner == toDB) {
        AddStr(FormatInvariant(QStringLiteral("ENABLE TRIGGER %s ON DATABASE"), name), teGO);
    } else {
        AddStr(DescribeIfExists(name, false, 0, QString()), teNo);
        AddStr(FormatInvariant(QStringLiteral("ENABLE TRIGGER %s ON %s"), name, ParentName(*trigger)), teGO);
    }
    return true;
}

bool TSQLSvrTriggerScript::DescribeFirstLast()
{
    const TBaseCompareOptions* compare = CompareOptionsOf(FOptions);
    TSQLTrigger* trigger = Trigger();
    if ((compare && compare->IgnoreDML_TriggerOrder) || !trigger) {
        return false;
    }
    const QString order = trigger->IsFirst  ? QStringLiteral("first")
                          : trigger->IsLast ? QStringLiteral("last")
                                            : QStringLiteral("none");
    if (trigger->IsInsteadOf || order == QStringLiteral("none")) {
        return true;
    }
    const QString statements = trigger->TriggerTypeName();
    if (statements.isEmpty()) {
        // A database trigger's order is set per DDL event, which the model
        // does not hold; a call without one would fail the script.
        AddAlert(esWarning, QStringLiteral("Trigger order not scripted"),
                 FormatInvariant(QStringLiteral("The %s order of trigger %s is not scripted: the statement it "
                                                "fires on is unknown"),
                                 order, ObjectPrintName(trigger)),
                 otTrigger, trigger->Name(), false);
        return true;
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Set Trigger Order to %s for %s"), order, ObjectPrintName(trigger)),
                true);
    // EXEC, since the call need not open its batch; the name as a literal,
    // since it is outside text.
    AddStr(FormatInvariant(QStringLiteral("EXEC sp_settriggerorder @triggername = %s, @order = '%s', "
                                          "@stmttype = '%s'"),
                           Literal(ObjectScriptName(trigger)), order, statements),
           teGO);
    return true;
}
