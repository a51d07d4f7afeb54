#include "script/sqlserver/sql_svr_udt_scripts.h"

#include "core/format_invariant.h"
#include "core/text_routines.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_udt.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/options/table_options.h"
#include "script/script_manager.h"
#include "script/sqlserver/sql_svr_column_script.h"
#include "script/sqlserver/sql_svr_names.h"
#include "script/sqlserver/sql_svr_table_script.h"

namespace {

bool TableOption(const TOptions* Options, bool TBaseTableOptions::*Switch)
{
    const TBaseTableOptions* table = Options ? Options->GetTableOptions() : nullptr;
    return table && table->*Switch;
}

// The size clause of an alias type: "(max)" for the stored -1.
QString SizeClause(const TUDT& UDT)
{
    if (UDT.Size().isEmpty()) {
        return {};
    }
    return UDT.Size() == QStringLiteral("-1") ? QStringLiteral("(max)") : QStringLiteral("(") + UDT.Size() + u')';
}

// The plain "owner.name" of a message.
QString PlainName(const QString& Owner, const QString& Name)
{
    return Owner.trimmed().isEmpty() ? Name : Owner + u'.' + Name;
}

} // namespace

// ---------------------------------------------------------------------------
// 7.0/2000 alias types

bool TSQLSvrUDTScript::BindingsWanted() const
{
    return !TableOption(FOptions, &TBaseTableOptions::IgnoreBindings) && !TargetIsAzure();
}

QString TSQLSvrUDTScript::AnsiLiteral(const QString& Value) const
{
    // Literal refuses batch breaks and doubles the quotes; only its N
    // prefix is dropped.
    return Literal(Value).mid(1);
}

QString TSQLSvrUDTScript::BoundObjectName(const QString& Owner, const QString& Name)
{
    const QString owner = Owner.trimmed().isEmpty() ? QString() : MapOwner(Owner, true, false, false);
    return owner + BracketName(Name);
}

void TSQLSvrUDTScript::DescribeExtras(TUDT* UDT)
{
    if (GenScriptMode == gsmScripter || !IncludeAddionalObjects) {
        return;
    }
    auto* typed = dynamic_cast<TSQLUDT*>(UDT);
    if (typed && ShowExtended && Want_ExtProperties()) {
        DescribeExtendedProperties(typed->Properties());
    }
    if (ShowProperties) {
        DescribePermissions();
    }
}

bool TSQLSvrUDTScript::Describe()
{
    ClearAllScript();
    auto* udt = dynamic_cast<TUDT*>(FScriptObject);
    if (!udt) {
        return false;
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- User Defined Type"), teNo);
    }
    const QString baseType = udt->Size().isEmpty() ? udt->BaseType : udt->BaseType + u'(' + udt->Size() + u')';
    const QString statement = FormatInvariant(
        QStringLiteral("exec sp_addtype %s, %s, %s, %s"), Literal(udt->Name()), AnsiLiteral(baseType),
        udt->Nullable ? QStringLiteral("'NULL'") : QStringLiteral("'NOT NULL'"), Literal(MapName(udt->Owner(), true)));
    AddRow(statement);
    if (GenScriptMode == gsmScripter) {
        CurrentSetMode = ttPost;
    }
    if (!TargetIsAzure()) {
        AddDefaultsAndRules(udt);
    }
    DescribeExtras(udt);
    return true;
}

void TSQLSvrUDTScript::AddDefaultsAndRules(TUDT* UDT)
{
    if (!UDT || !BindingsWanted()) {
        return;
    }
    const bool hasDefault = !UDT->DefaultName.isEmpty();
    if (hasDefault) {
        if (ShowHints) {
            AddStr(QStringLiteral("-- Legacy Defaults and Rules"), teNo);
        }
        DoShowPrint(FormatInvariant(QStringLiteral("Legacy default binding %s"),
                                    PlainName(UDT->DefaultOwner, UDT->DefaultName)),
                    false);
        AddRow(FormatInvariant(QStringLiteral("exec sp_bindefault %s, %s, futureonly"),
                               Literal(BoundObjectName(UDT->DefaultOwner, UDT->DefaultName)), Literal(UDT->Name())));
    }
    if (!UDT->RuleName.isEmpty()) {
        if (ShowHints && !hasDefault) {
            AddStr(QStringLiteral("-- Legacy Rules"), teNo);
        }
        DoShowPrint(QStringLiteral("Legacy rule binding ") + PlainName(UDT->RuleOwner, UDT->RuleName), true);
        AddRow(FormatInvariant(QStringLiteral("exec sp_bindrule %s, %s, futureonly"),
                               Literal(BoundObjectName(UDT->RuleOwner, UDT->RuleName)), Literal(UDT->Name())));
    }
}

void TSQLSvrUDTScript::RemoveDefaultsAndRules(TUDT* UDT, bool /*Force*/)
{
    RemoveDefaultBinding(UDT);
    RemoveRuleBinding(UDT);
}

void TSQLSvrUDTScript::RemoveDefaultBinding(TUDT* UDT)
{
    if (!UDT || !BindingsWanted() || UDT->DefaultName.isEmpty()) {
        return;
    }
    if (GenScriptMode == gsmScripter) {
        DoShowPrint(QStringLiteral("Unbinding Default for ") + PlainName(UDT->Owner(), UDT->Name()), true);
    }
    // The type as the procedures read a two-part name, each part bracketed
    // so that a dot or quote inside a name cannot split it differently.
    AddStr(FormatInvariant(QStringLiteral("exec sp_unbindefault %s, futureonly"),
                           Literal(BoundObjectName(UDT->Owner(), UDT->Name()))),
           teGO);
}

void TSQLSvrUDTScript::RemoveRuleBinding(TUDT* UDT)
{
    if (!UDT || !BindingsWanted() || UDT->RuleName.isEmpty()) {
        return;
    }
    if (GenScriptMode == gsmScripter) {
        DoShowPrint(QStringLiteral("Unbinding Rule for ") + PlainName(UDT->Owner(), UDT->Name()), true);
    }
    AddStr(FormatInvariant(QStringLiteral("exec sp_unbindrule %s, futureonly"),
                           Literal(BoundObjectName(UDT->Owner(), UDT->Name()))),
           teGO);
}

bool TSQLSvrUDTScript::DefaultNeedsToBeUnbound()
{
    auto* udt = dynamic_cast<TUDT*>(FScriptObject);
    const auto* target = dynamic_cast<const TBaseSchema*>(FTargetSchema);
    if (!udt || !target || !target->Tables() || TargetIsAzure()) {
        return true;
    }
    const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
    const bool lower = !compare || compare->IgnoreObjectNameCase;
    const auto key = [lower](const QString& Owner, const QString& Name) {
        const QString prefix = Owner.isEmpty() ? QString() : SqlSvrBracketed(Owner) + u'.';
        return LowerCaseIf(prefix + SqlSvrBracketed(Name), lower);
    };
    if (udt->DefaultName.isEmpty()) {
        return true;
    }
    const QString typeDefault = key(udt->DefaultOwner, udt->DefaultName);
    for (int t = 0; t < target->Tables()->Count(); ++t) {
        auto* table = target->Tables()->ItemAs<TBaseTable>(t);
        for (int c = 0; table && table->Columns() && c < table->Columns()->Count(); ++c) {
            auto* column = table->Columns()->ItemAs<TColumn>(c);
            if (!column || column->UDTType < 0) {
                continue;
            }
            // A 2000-level column names its type without owner.
            const bool owned = IsSqlSvr2005LevelColumn(column);
            if (key(owned ? column->UDTOwner : QString(), column->DataType) !=
                key(owned ? udt->Owner() : QString(), udt->Name())) {
                continue;
            }
            // Only a default object bound to the column itself can be
            // unbound from it; the type's own one is left alone.
            if (!column->DefaultValue.startsWith(u'[') || LowerCaseIf(column->DefaultValue, lower) == typeDefault) {
                continue;
            }
            const QString bound = SqlSvrBracketed(table->Owner()) + u'.' + SqlSvrBracketed(table->Name()) + u'.' +
                                  SqlSvrBracketed(column->ColName());
            AddStr(QStringLiteral("exec sp_unbindefault ") + Literal(bound), teGO, ttPre);
        }
    }
    return true;
}

bool TSQLSvrUDTScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    ClearAllScript();
    auto* udt = dynamic_cast<TUDT*>(SchemaTargetObject);
    if (!udt) {
        return false;
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Dropping User Defined Type %s"), udt->Name()), true);
    AddStr(FormatInvariant(QStringLiteral("exec sp_droptype %s"), Literal(udt->Name())), teGO);
    return true;
}

bool TSQLSvrUDTScript::GetDependentItems(TStringList& ADependList, bool /*IgnoreFK*/)
{
    auto* udt = dynamic_cast<TUDT*>(FScriptObject);
    if (!udt) {
        return true;
    }
    if (!udt->DisplayName().isEmpty()) {
        ADependList.AddObject(udt->DisplayName(), udt);
    }
    if (!udt->DefaultName.isEmpty()) {
        ADependList.AddObject(MapOwner(udt->DefaultOwner, true, true, false) + udt->DefaultName, udt);
    }
    if (!udt->RuleName.isEmpty()) {
        ADependList.AddObject(MapOwner(udt->RuleOwner, true, true, false) + udt->RuleName, udt);
    }
    return true;
}

// ---------------------------------------------------------------------------
// 2005 alias and CLR types

bool TSQLSvr2005UDTScript::Describe()
{
    ClearAllScript();
    FUDT = dynamic_cast<TUDT*>(FScriptObject);
    if (!FUDT) {
        return false;
    }
    if (FUDT->UDTType == utCLRType) {
        return DescribeCLRType();
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- User Defined Type"), teNo);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("%s User Defined Type"), FUDT->DisplayName()), false);
    const QString statement =
        FormatInvariant(QStringLiteral("CREATE TYPE %s FROM %s%s %s"), ObjectScriptName(FUDT), QuoteName(FUDT->BaseType),
                        SizeClause(*FUDT), FUDT->Nullable ? QStringLiteral("NULL") : QStringLiteral("NOT NULL"));
    AddStr(Describe_IfE_Def(FUDT, statement, 4), teGO);
    Describe_AlterAuth();
    if (GenScriptMode == gsmScripter) {
        CurrentSetMode = ttPost;
    }
    if (GenScriptAs != 2006) {
        AddDefaultsAndRules(FUDT);
    }
    DescribeExtras(FUDT);
    return true;
}

bool TSQLSvr2005UDTScript::DescribeCLRType()
{
    if (ShowHints) {
        AddStr(QStringLiteral("-- User Defined CLR Type"), teNo);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("%s CLR Type"), FUDT->DisplayName()), false);
    const QString guard = DescribeIfExists(ObjectScriptName(FUDT), true, 4, QString());
    if (!guard.isEmpty()) {
        AddStr(guard, teNo);
    }
    AddStr(FormatInvariant(QStringLiteral("CREATE TYPE %s"), ObjectScriptName(FUDT)), teNo);
    AddStr(FormatInvariant(QStringLiteral("EXTERNAL NAME %s.%s"), BracketName(FUDT->Assembly),
                           BracketName(FUDT->AssemblyClass)),
           teGO);
    Describe_AlterAuth();
    DescribeExtras(FUDT);
    return true;
}

void TSQLSvr2005UDTScript::AddDefaultsAndRules(TUDT* UDT)
{
    if (!UDT || !BindingsWanted()) {
        return;
    }
    const QString typeName = Literal(BoundObjectName(UDT->Owner(), UDT->Name()));
    const bool hasDefault = !UDT->DefaultName.isEmpty();
    if (hasDefault) {
        if (ShowHints) {
            AddStr(QStringLiteral("-- Legacy Defaults and Rules"), teNo);
        }
        AddRow(FormatInvariant(QStringLiteral("exec sp_bindefault %s, %s, futureonly"),
                               Literal(BoundObjectName(UDT->DefaultOwner, UDT->DefaultName)), typeName));
    }
    if (!UDT->RuleName.isEmpty()) {
        if (ShowHints && !hasDefault) {
            AddStr(QStringLiteral("-- Legacy Rules"), teNo);
        }
        AddRow(FormatInvariant(QStringLiteral("exec sp_bindrule %s, %s, futureonly"),
                               Literal(BoundObjectName(UDT->RuleOwner, UDT->RuleName)), typeName));
    }
}

QString TSQLSvr2005UDTScript::Describe_AlterAuth()
{
    if (!FScriptObject || !FUDT) {
        return {};
    }
    FScriptObject = FUDT;
    const auto* compare = FOptions ? dynamic_cast<const TSQLSvrCompareOptions*>(FOptions->GetCompareOptions())
                                   : nullptr;
    if (!compare || compare->IgnoreAuthorization || FUDT->Principal().isEmpty()) {
        return {};
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- Alter Authorization"), teNo);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Alter %s Type Authorization"), FUDT->DisplayName()), true);
    QString text = DescribeIfExists(ObjectScriptName(FUDT), false, 4, QString());
    if (!text.isEmpty()) {
        text += QStringLiteral("\r\n");
    }
    const QString owner = FUDT->Owner().trimmed().isEmpty() ? QString() : MapOwner(FUDT->Owner(), true, false, false);
    text += FormatInvariant(QStringLiteral("ALTER AUTHORIZATION ON type::%s%s TO %s"), owner, BracketName(FUDT->Name()),
                            BracketName(MapName(FUDT->Principal(), true)));
    AddStr(text, teGO);
    return text;
}

bool TSQLSvr2005UDTScript::DescribeDropType(TBasicObject* SchemaTargetObject)
{
    auto* target = dynamic_cast<TUDT*>(SchemaTargetObject);
    SetOverrideNoOwner(true);
    DoShowPrint(FormatInvariant(QStringLiteral("Dropping User Defined Type %s"), ObjectPrintName(target)), true);
    // The guard names the type the statement drops.
    const QString guard = DescribeIfExists(ObjectUnmappedName(target), false, 4, QString());
    if (!guard.isEmpty()) {
        AddStr(guard, teNo);
    }
    AddStr(FormatInvariant(QStringLiteral("DROP TYPE %s"), ObjectUnmappedName(target)), teGO);
    SetOverrideNoOwner(false);
    return true;
}

bool TSQLSvr2005UDTScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    ClearAllScript();
    if (!dynamic_cast<TUDT*>(SchemaTargetObject)) {
        return false;
    }
    return DescribeDropType(SchemaTargetObject);
}

// ---------------------------------------------------------------------------
// 2008 table types

bool TSQLSvr2008UDTScript::Describe()
{
    ClearAllScript();
    FUDT = dynamic_cast<TSQL2008UDT*>(FScriptObject);
    if (!FUDT) {
        return false;
    }
    if (FUDT->UDTType == utTableType) {
        return DescribeTableType();
    }
    return TSQLSvr2005UDTScript::Describe();
}

bool TSQLSvr2008UDTScript::DescribeTableType()
{
    ClearAllScript();
    auto* typed = dynamic_cast<TSQLUDT*>(FUDT);
    TUDTTable* table = typed ? typed->Table() : nullptr;
    if (!table) {
        throw EScriptError(FormatInvariant(QStringLiteral("Cannot script table type %s: it has no table definition"),
                                           FUDT->DisplayName())
                               .toStdString());
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- User Defined Type"), teNo);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("%s Table Type"), FUDT->DisplayName()), false);
    const QString guard = DescribeIfExists(ObjectScriptName(FUDT), true, 4, QString());
    if (!guard.isEmpty()) {
        AddStr(guard, teNo);
    }
    AddStr(FormatInvariant(QStringLiteral("CREATE TYPE %s AS TABLE ("), ObjectScriptName(FUDT)), teNo);

    TSQLSvr2005TableScript inner(FSchema, FTargetSchema, table, FMapList, FScriptMgr);
    inner.SetItems(*this);
    inner.ShowHints = false;
    inner.ShowPrint = false;
    inner.GenerateInlineConstraints = true;
    inner.SetNoNameConstraint(true);
    inner.DescribeCols(table, false);
    inner.DescribeEmbeddedConstraints();
    GetStringList(ttNah).AddStrings(inner.Script());

    if (GenScriptAs > 2013 && table->IsMemoryOpt) {
        AddStr(QStringLiteral(") WITH (MEMORY_OPTIMIZED = ON)"), teGO);
        if (FScriptMgr) {
            FScriptMgr->StopTransaction = true;
            FScriptMgr->SetIsMemType(FScriptMgr->IsMemType() + 1);
        }
    } else {
        AddStr(QStringLiteral(")"), teGO);
    }
    inner.GenerateInlineConstraints = false;
    GetStringList(ttNah).AddStrings(inner.Indexes());
    Describe_AlterAuth();
    return true;
}

bool TSQLSvr2008UDTScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    ClearAllScript();
    auto* typed = dynamic_cast<TSQLUDT*>(SchemaTargetObject);
    if (!dynamic_cast<TUDT*>(SchemaTargetObject)) {
        return false;
    }
    if (typed && typed->Table() && typed->Table()->IsMemoryOpt && FScriptMgr) {
        FScriptMgr->StopTransaction = true;
        FScriptMgr->SetIsMemType(FScriptMgr->IsMemType() + 1);
    }
    return DescribeDropType(SchemaTargetObject);
}

// ---------------------------------------------------------------------------
// Rules and defaults

namespace {

QString DefinitionText(TSQLSvrScript& Script, TSQLDefinition& Item, bool& HasCreate)
{
    QString text = Item.Definition();
    if (Script.GenScriptMode == gsmCompare) {
        text = Script.ConvertDefinition(ctSqlSvr, text, Item.Name(), false, nullptr, int(Script.StripStyle()),
                                        HasCreate);
    }
    return text;
}

} // namespace

bool TSQLSvrRuleScript::Describe()
{
    ClearAllScript();
    auto* rule = dynamic_cast<TSQLRule*>(FScriptObject);
    if (!rule) {
        return false;
    }
    if (AsAlter) {
        return DescribeAlter(rule, 0);
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- Rule"), teNo);
    }
    const QString text = DefinitionText(*this, *rule, FHasCreate);
    AddRow(GenScriptMode == gsmScripter ? Describe_IfE_Def(rule, text, 2) : text, ClearEndingCRLF);
    if (GenScriptMode != gsmScripter) {
        if (ShowProperties) {
            DescribePermissions();
        }
        if (ShowExtended && Want_ExtProperties()) {
            DescribeExtendedProperties(rule->Properties());
        }
    }
    return true;
}

bool TSQLSvrRuleScript::DropBindings(TBasicObject* SchemaTargetObject)
{
    auto* rule = dynamic_cast<TSQLRule*>(SchemaTargetObject);
    auto* target = dynamic_cast<TBaseSchema*>(FTargetSchema);
    TScriptManager* manager = ScriptMgr();
    if (!rule || !target || !manager) {
        return true;
    }
    const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
    const bool lower = !compare || compare->IgnoreObjectNameCase;
    const auto same = [lower](const QString& A, const QString& B) {
        return LowerCaseIf(A, lower) == LowerCaseIf(B, lower);
    };
    const auto boundHere = [&](const QString& Name, const QString& Owner) {
        return same(Name, rule->Name()) && same(Owner, rule->Owner());
    };
    for (int t = 0; target->Tables() && t < target->Tables()->Count(); ++t) {
        auto* table = target->Tables()->ItemAs<TBaseTable>(t);
        for (int c = 0; table && table->Columns() && c < table->Columns()->Count(); ++c) {
            auto* column = table->Columns()->ItemAs<TColumn>(c);
            if (column && boundHere(column->RuleName, column->RuleOwner)) {
                manager->NewDropScript(column, table, tdDropRule);
            }
        }
    }
    for (int u = 0; target->UDTs() && u < target->UDTs()->Count(); ++u) {
        auto* udt = target->UDTs()->ItemAs<TUDT>(u);
        if (udt && boundHere(udt->RuleName, udt->RuleOwner)) {
            manager->NewDropScript(udt, nullptr, tdDropRule);
        }
    }
    return true;
}

bool TSQLSvrDefaultScript::Describe()
{
    ClearAllScript();
    auto* item = dynamic_cast<TSQLDefault*>(FScriptObject);
    if (!item) {
        return false;
    }
    if (TableOption(FOptions, &TBaseTableOptions::IgnoreDefaults)) {
        return true;
    }
    if (AsAlter) {
        return DescribeAlter(item, 0);
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- Default"), teNo);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("%s Default"), ObjectPrintName(item)), false);
    const QString text = DefinitionText(*this, *item, FHasCreate).trimmed();
    AddRow(GenScriptMode == gsmScripter ? Describe_IfE_Def(item, text, 2) : text, ClearEndingCRLF);
    if (ShowProperties) {
        DescribePermissions();
    }
    if (ShowExtended && Want_ExtProperties()) {
        DescribeExtendedProperties(item->Properties());
    }
    return true;
}
