#include "script/oracle_mysql/ora_load_script_manager.h"
#include "script/oracle_mysql/ora_mysql_script_managers.h"

#include "core/class_registry.h"
#include "load/oracle/ora_load.h"
#include "model/base_object.h"
#include "project/options/options.h"
#include "script/load_script_manager.h"
#include "script/oracle_mysql/ora_column_script.h"
#include "script/oracle_mysql/ora_object_scripts.h"
#include "script/oracle_mysql/ora_table_script.h"

#include <new>

// The factory and the whole-object writers of the Oracle manager.

namespace {

template <class TScript>
std::unique_ptr<TBaseScript> MakeScript(TOracleScriptManager& Manager, TBasicObject* Object)
{
    return std::make_unique<TScript>(Manager.SourceSchema(), Manager.TargetSchema(), Object, Manager.MapList(),
                                     &Manager);
}

} // namespace

std::unique_ptr<TBaseScript> TOracleScriptManager::CreateScriptObject(TBasicObject* Object, int Kind)
{
    std::unique_ptr<TBaseScript> script;
    switch (Kind) {
    case 0:
        script = MakeScript<TOracleTableScript>(*this, Object);
        break;
    case 1:
        script = MakeScript<TOracleColumnScript>(*this, Object);
        break;
    case 3:
        script = MakeScript<TOracleSPScript>(*this, Object);
        break;
    case 5:
        script = MakeScript<TOracleViewScript>(*this, Object);
        break;
    case 6:
        script = MakeScript<TOracleFuncScript>(*this, Object);
        break;
    case 7:
        script = MakeScript<TOracleTriggerScript>(*this, Object);
        break;
    case 8: {
        const auto* named = dynamic_cast<const TBaseObject*>(Object);
        const QString className = named ? named->ScriptClass() : QString();
        const TScriptClassFactory* factory = className.isEmpty() ? nullptr : FindScriptClass(className);
        if (!factory) {
            QString what = QStringLiteral("NA");
            if (Object) {
                what = Object->ClassName() + u' ' + className;
            }
            throw EScriptError(QStringLiteral("Unknown Ora Class Type: %1").arg(what).toStdString());
        }
        script = (*factory)(*this, Object);
        break;
    }
    case 9:
        script = MakeScript<TOracleScript>(*this, Object);
        break;
    default:
        break;
    }
    if (!script) {
        throw EScriptError("Cannot create a Oracle Script Object because dont understand the server type");
    }
    script->SetOptions(FOptions);
    script->BasicMode = BasicMode;
    script->GenScriptMode = GenScriptMode;
    script->GenScriptAs = GenScriptAs;
    script->SetDependentList(FDependentList);
    script->AsFinalScript = AsFinalScript;
    script->SpecialFeature = SpecialFeature;
    script->SetAlerts(FAlerts);
    if (auto* oracle = dynamic_cast<TOracleScript*>(script.get())) {
        oracle->WithBrackets = WithBrackets;
        oracle->IncludeAddionalObjects = IncludeAddionalObjects;
    }
    bool addComments = false;
    if (FOptions && FOptions->DisplayOptions()) {
        addComments = FOptions->DisplayOptions()->AddComments;
    } else if (FOptions && FOptions->GetScriptOptions()) {
        addComments = FOptions->GetScriptOptions()->AddComments;
    }
    script->ShowHints = addComments && ScriptHintMode == hmAsComment;
    if (ScriptHintMode != hmAsPrint) {
        script->ShowPrint = false;
    }
    return script;
}

std::unique_ptr<TBaseScript> TOracleScriptManager::CreateScriptByClass(TBasicObject* Object)
{
    const auto* named = dynamic_cast<const TBaseObject*>(Object);
    if (!named) {
        return nullptr;
    }
    const TScriptClassFactory* factory = nullptr;
    try {
        factory = FindScriptClass(named->ScriptClass());
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        throw EScriptError("Internal error! A request has been made to generate a script for an object that is of "
                           "unknown type. Please contact support");
    }
    if (!factory) {
        return nullptr;
    }
    std::unique_ptr<TBaseScript> script = (*factory)(*this, Object);
    if (!script) {
        return nullptr;
    }
    script->SetOptions(FOptions);
    script->BasicMode = BasicMode;
    script->GenScriptMode = GenScriptMode;
    script->GenScriptAs = GenScriptAs;
    script->SetDependentList(FDependentList);
    return script;
}

void TOracleScriptManager::PrepareStdScript(TBaseScript& Script) const
{
    Script.ShowHints = ScriptHintMode == hmAsComment;
    Script.ShowPrint = ScriptHintMode == hmAsPrint;
    Script.GenScriptMode = GenScriptMode;
    Script.ScriptWithMapping = true;
    Script.IncludeTriggerinTable = true;
    if (auto* oracle = dynamic_cast<TOracleScript*>(&Script)) {
        oracle->WithBrackets = true;
        oracle->WithSemi = true;
        if (GenScriptMode != gsmScripter) {
            oracle->AddExistsDrops = false;
            oracle->AddNotExistCheck = false;
        }
    }
}

QString TOracleScriptManager::DescribedText(TBaseScript& Script)
{
    Script.Describe();
    Script.MergeAllStrs(TToStringLists());
    return Script.ScriptAsText();
}

QString TOracleScriptManager::Describe(TBasicObject* SchemaObject)
{
    TDialectScriptManager::Describe(SchemaObject);
    const auto* object = dynamic_cast<const TBaseObject*>(SchemaObject);
    if (!object) {
        return {};
    }
    BasicMode = true;
    if (object->ObjectType() == otTable || object->ObjectType() == otFileTable) {
        return DescribeTable(SchemaObject);
    }
    return DescribeStd(SchemaObject);
}

QString TOracleScriptManager::DescribeTable(TBasicObject* SchemaObject)
{
    std::unique_ptr<TBaseScript> script = CreateScriptObject(SchemaObject, 0);
    script->AddNotExistCheck = false;
    script->AddExistsDrops = false;
    script->IncludeTriggerinTable = true;
    script->GenScriptMode = GenScriptMode;
    script->ShowHints = ScriptHintMode == hmAsComment;
    script->ShowPrint = ScriptHintMode == hmAsPrint;
    return DescribedText(*script);
}

QString TOracleScriptManager::DescribeView(TBasicObject* SchemaObject)
{
    std::unique_ptr<TBaseScript> script = CreateScriptObject(SchemaObject, 5);
    script->IncludeTriggerinTable = true;
    return DescribedText(*script);
}

QString TOracleScriptManager::DescribeProcedure(TBasicObject* SchemaObject)
{
    std::unique_ptr<TBaseScript> script = CreateScriptObject(SchemaObject, 3);
    return DescribedText(*script);
}

QString TOracleScriptManager::DescribeStd(TBasicObject* SchemaObject)
{
    if (!dynamic_cast<TBaseObject*>(SchemaObject)) {
        throw EScriptError("cannot use DescribeStd on a non tbaseobject");
    }
    std::unique_ptr<TBaseScript> script = CreateScriptByClass(SchemaObject);
    if (!script) {
        return {};
    }
    PrepareStdScript(*script);
    return DescribedText(*script);
}

QString TOracleScriptManager::Describe_CreateDB(const QString& Details)
{
    TOracleScript script(FSchema, FTargetSchema, nullptr, FMapList.get(), this);
    script.SetOptions(FOptions);
    script.BasicMode = BasicMode;
    script.GenScriptMode = GenScriptMode;
    script.SetDependentList(FDependentList);
    return script.Describe_CreateDB(Details);
}

// ---------------------------------------------------------------------------
// The loaders' manager

void InstallOracleLoadScriptManager()
{
    SetOracleScriptManagerFactory([](TSchema& Source) -> std::unique_ptr<TLoadScriptManager> {
        return std::make_unique<TLoadScriptManagerAdapter>(
            std::make_unique<TOracleScriptManager>(&Source, nullptr, true));
    });
}
