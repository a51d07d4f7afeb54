#include "script/oracle_mysql/ora_load_script_manager.h"
#include "script/oracle_mysql/ora_mysql_script_managers.h"

#include "core/class_registry.h"
#include "load/oracle/ora_load.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_table.h"
#include "model/catalog.h"
#include "model/column.h"
#include "model/general_definition.h"
#include "model/oracle/ora_index.h"
#include "model/routines.h"
#include "model/trigger.h"
#include "script/depender.h"
#include "model/index.h"
#include "model/oracle/ora_constraint.h"
#include "model/oracle/ora_routines.h"
#include "model/oracle/ora_table.h"
#include "model/oracle/ora_views.h"
#include "project/options/options.h"
#include "script/load_script_manager.h"
#include "script/oracle_mysql/ora_column_script.h"
#include "script/oracle_mysql/ora_object_scripts.h"
#include "script/oracle_mysql/ora_table_script.h"

#include <new>
#include <vector>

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
    if (!dynamic_cast<TOracleView*>(SchemaObject)) {
        return {};
    }
    std::unique_ptr<TBaseScript> script = CreateScriptObject(SchemaObject, 5);
    script->IncludeTriggerinTable = true;
    return DescribedText(*script);
}

QString TOracleScriptManager::DescribeProcedure(TBasicObject* SchemaObject)
{
    if (!dynamic_cast<TStoredProcedure*>(SchemaObject)) {
        return {};
    }
    std::unique_ptr<TBaseScript> script = CreateScriptObject(SchemaObject, 3);
    return DescribedText(*script);
}

QString TOracleScriptManager::DescribeSelect(TBasicObject* SchemaObject)
{
    if (!dynamic_cast<TOracleTable*>(SchemaObject)) {
        return {};
    }
    std::unique_ptr<TBaseScript> script = CreateScriptObject(SchemaObject, 0);
    static_cast<TOracleTableScript&>(*script).DescribeColumns(true);
    return script->ScriptAsText();
}

QString TOracleScriptManager::DescribeIndexCompareInfo(TBasicObject* SchemaObject)
{
    if (!dynamic_cast<const TIndex*>(SchemaObject)) {
        throw EScriptError("cannot use DescribeIndexInfo on a non Index");
    }
    const auto* index = dynamic_cast<const TOracleIndex*>(SchemaObject);
    if (!index) {
        return {};
    }
    TOracleScript script(FSchema, FTargetSchema, index->InTableView, FMapList.get(), this);
    script.SetOptions(FOptions);
    script.BasicMode = BasicMode;
    script.ShowPrint = false;
    script.ScriptWithMapping = true;
    return script.DescribeIndex(index, dynamic_cast<const TBaseObject*>(index->InTableView), true, true, 0, false);
}

QString TOracleScriptManager::Describe_DataAction(TBasicObject* SchemaObject, TDescDataAction DataAction)
{
    std::unique_ptr<TBaseScript> script = CreateScriptByClass(SchemaObject);
    if (!script) {
        return {};
    }
    PrepareStdScript(*script);
    script->AddExistsDrops = false;
    script->AddNotExistCheck = false;
    const QString text = script->DescribeSetIdent(SchemaObject, DataAction == ddaSetIdentOFF);
    // Oracle has no identity switch: nothing, not an empty row, goes into
    // the script.
    if (!text.isEmpty()) {
        FScript.Add(text);
    }
    return text;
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

// ---------------------------------------------------------------------------
// Triggers

std::unique_ptr<TBaseScript> TOracleScriptManager::FragmentScript(TBasicObject* Object, int Kind)
{
    std::unique_ptr<TBaseScript> script = CreateScriptObject(Object, Kind);
    script->ShowPrint = true;
    script->ScriptWithMapping = true;
    return script;
}

QString TOracleScriptManager::FirstListsText() const
{
    return FPreNoTransScript.Text() + FPreScript.Text() + FScript.Text();
}

namespace {

const TBaseList* TriggersOf(const TBasicObject* Object)
{
    if (const auto* table = dynamic_cast<const TOracleTable*>(Object)) {
        return table->Triggers();
    }
    if (const auto* view = dynamic_cast<const TOracleView*>(Object)) {
        return view->Triggers();
    }
    return nullptr;
}

} // namespace

QString TOracleScriptManager::DescribeTriggers(TBasicObject* SchemaObject)
{
    const TBaseList* triggers = TriggersOf(SchemaObject);
    QString result;
    for (int i = 0; triggers && i < triggers->Count(); ++i) {
        auto* trigger = dynamic_cast<TBasicObject*>(triggers->Items(i));
        if (GenScriptMode == gsmScripter) {
            NewScript(trigger, dynamic_cast<TBaseObject*>(SchemaObject), nullptr, nullptr, tdNone, tdCreateTrigger,
                      false);
            continue;
        }
        std::unique_ptr<TBaseScript> script = CreateScriptObject(trigger, 7);
        PrepareStdScript(*script);
        script->Describe();
        AssignAllScripts(script.get(), true);
        result += script->ScriptAsText();
    }
    return result;
}

QString TOracleScriptManager::DescribeDropAllTriggers(TBasicObject* SchemaObject)
{
    const TBaseList* triggers = TriggersOf(SchemaObject);
    QString result;
    for (int i = 0; triggers && i < triggers->Count(); ++i) {
        auto* trigger = dynamic_cast<TBasicObject*>(triggers->Items(i));
        std::unique_ptr<TBaseScript> script = CreateScriptObject(trigger, 7);
        PrepareStdScript(*script);
        script->DescribeDrop(trigger);
        AssignAllScripts(script.get(), true);
        result += script->ScriptAsText();
    }
    return result;
}

QString TOracleScriptManager::DescribeTriggerDrop(TBasicObject* Trigger)
{
    if (!dynamic_cast<TTrigger*>(Trigger)) {
        return {};
    }
    std::unique_ptr<TBaseScript> script = FragmentScript(Trigger, 7);
    script->CurrentSetMode = ttPre;
    static_cast<TOracleScript&>(*script).DescribeDropTrigger(Trigger);
    AssignAllScripts(script.get(), true);
    return script->ScriptAsText();
}

void TOracleScriptManager::DescribeTriggerDisable(TBasicObject* Trigger)
{
    if (!dynamic_cast<TOracleTrigger*>(Trigger)) {
        return;
    }
    std::unique_ptr<TBaseScript> script = CreateScriptObject(Trigger, 7);
    static_cast<TOracleTriggerScript&>(*script).DescribeDoDisable(true, false);
    AssignAllScripts(script.get(), true);
}

void TOracleScriptManager::DescribeTriggerEnable(TBasicObject* Trigger)
{
    const auto* trigger = dynamic_cast<const TOracleTrigger*>(Trigger);
    if (!trigger) {
        return;
    }
    // The standard list, not the pre list: the pre rows of all items come
    // before every other row of the script, so the trigger would be
    // switched on again before the changes it was switched off for.
    std::unique_ptr<TBaseScript> script = FragmentScript(Trigger, 7);
    // The trigger goes back to its own state: a disabled one stays off.
    static_cast<TOracleTriggerScript&>(*script).DescribeDoDisable(!trigger->Enabled, true);
    AssignAllScripts(script.get(), true);
}

// ---------------------------------------------------------------------------
// Indexes

namespace {

const TBaseList* IndexesOf(const TBasicObject* Object)
{
    if (const auto* table = dynamic_cast<const TOracleTable*>(Object)) {
        return table->GetIndexList();
    }
    if (const auto* view = dynamic_cast<const TOracleView*>(Object)) {
        return view->Indexes();
    }
    return nullptr;
}

// The unique constraint an index enforces: Oracle refuses to drop such an
// index, the constraint has to go off with it.
const TOracleConstraint* EnforcedConstraint(const TIndex& Index)
{
    const auto* table = dynamic_cast<const TBaseTable*>(Index.InTableView);
    const TBaseList* constraints = table ? table->Constraints() : nullptr;
    for (int i = 0; constraints && i < constraints->Count(); ++i) {
        const auto* constraint = dynamic_cast<const TOracleConstraint*>(constraints->Items(i));
        if (constraint && !constraint->IsPK() && !Index.IndexName().isEmpty() &&
            (constraint->Indexed() == &Index || constraint->IndexName == Index.IndexName())) {
            return constraint;
        }
    }
    return nullptr;
}

} // namespace

QString TOracleScriptManager::DescribeIndexDrop(TBasicObject* Index)
{
    auto* index = dynamic_cast<TIndex*>(Index);
    if (!index) {
        return {};
    }
    std::unique_ptr<TBaseScript> script = FragmentScript(index->InTableView, 0);
    static_cast<TOracleScript&>(*script).DescribeDropIndex(Index);
    AssignAllScripts(script.get(), true);
    return FPreScript.Text() + FScript.Text();
}

QString TOracleScriptManager::DescribeConstraintDisable(TBasicObject* Constraint)
{
    const auto* constraint = dynamic_cast<const TOracleConstraint*>(Constraint);
    if (!constraint || !constraint->InTable) {
        return {};
    }
    std::unique_ptr<TBaseScript> script = FragmentScript(constraint->InTable, 0);
    auto& oracle = static_cast<TOracleScript&>(*script);
    oracle.CurrentSetMode = ttPre;
    const QString table = oracle.ObjectScriptName(constraint->InTable, false, false);
    oracle.DoShowPrint(QStringLiteral("Disabling Constraint %1 on %2").arg(constraint->ConstraintName, table), true);
    // DROP INDEX: the index goes whether the constraint made it or not, so
    // recreating the indexes finds its name free.
    oracle.AddStr(QStringLiteral("ALTER TABLE %1 MODIFY CONSTRAINT %2 DISABLE DROP INDEX")
                      .arg(table, oracle.QName(constraint->ConstraintName, false)),
                  teSemi);
    AssignAllScripts(script.get(), false);
    return FirstListsText();
}

QString TOracleScriptManager::DescribeDropAllIndexes(TBasicObject* SchemaObject)
{
    const TBaseList* indexes = IndexesOf(SchemaObject);
    if (!indexes) {
        return {};
    }
    QString result;
    for (int i = 0; i < indexes->Count(); ++i) {
        auto* index = dynamic_cast<TIndex*>(indexes->Items(i));
        if (index && index->IndexType == itXML) {
            ClearAllScripts();
            result += DescribeIndexDrop(index);
        }
    }
    for (int i = 0; i < indexes->Count(); ++i) {
        auto* entry = dynamic_cast<TBasicObject*>(indexes->Items(i));
        ClearAllScripts();
        if (dynamic_cast<TConstraint*>(entry)) {
            // A constraint entry is disabled by its own name, which drops
            // the index it made; the primary key is left alone.
            if (!static_cast<TConstraint*>(entry)->IsPK()) {
                result += DescribeConstraintDisable(entry);
            }
        } else if (auto* index = dynamic_cast<TIndex*>(entry); index && !index->IsPK() && index->IndexType != itXML) {
            if (const TOracleConstraint* constraint = EnforcedConstraint(*index)) {
                result += DescribeConstraintDisable(const_cast<TOracleConstraint*>(constraint));
            } else {
                result += DescribeIndexDrop(index);
            }
        }
    }
    return result;
}

QString TOracleScriptManager::DescribeCreateAllIndexes(TBasicObject* SchemaObject)
{
    if (!dynamic_cast<TOracleTable*>(SchemaObject) && !dynamic_cast<TOracleView*>(SchemaObject)) {
        return {};
    }
    std::unique_ptr<TBaseScript> script = CreateScriptByClass(SchemaObject);
    if (!script) {
        return {};
    }
    auto& oracle = static_cast<TOracleScript&>(*script);
    oracle.IncludeTriggerinTable = true;
    oracle.ShowPrint = true;
    oracle.WithBrackets = true;
    oracle.WithSemi = true;
    oracle.AddNotExistCheck = true;
    oracle.ScriptWithMapping = true;
    oracle.AddExistsDrops = false;
    oracle.ShowHints = ScriptHintMode == hmAsComment;
    FScript.Clear();
    if (const auto* table = dynamic_cast<const TOracleTable*>(SchemaObject); table && table->IOTType == itOff) {
        if (auto* tableScript = dynamic_cast<TOracleTableScript*>(&oracle)) {
            tableScript->DescribeEnableConstraint();
            FScript.AddStrings(tableScript->Script());
        }
    }
    oracle.DescribeIndexesWithoutPK();
    if (oracle.Indexes.Count() > 0) {
        const auto* object = dynamic_cast<const TBaseObject*>(SchemaObject);
        FScript.Add(QStringLiteral("\r\nREM Recreating index%1 for %2")
                        .arg(oracle.Indexes.Count() >= 3 ? QStringLiteral("es") : QString(), object->DisplayName()));
        FScript.AddStrings(oracle.Indexes);
    }
    // The unique constraints that dropping all indexes disabled come back
    // on by their own names, over the indexes just made.
    const TBaseList* entries = IndexesOf(SchemaObject);
    for (int i = 0; entries && i < entries->Count(); ++i) {
        const TOracleConstraint* constraint = dynamic_cast<const TOracleConstraint*>(entries->Items(i));
        if (const auto* index = dynamic_cast<const TIndex*>(entries->Items(i)); index && !index->IsPK()) {
            constraint = EnforcedConstraint(*index);
        }
        if (constraint && !constraint->IsPK() && constraint->InTable) {
            FScript.Add(QStringLiteral("ALTER TABLE %1 MODIFY CONSTRAINT %2 ENABLE;")
                            .arg(oracle.ObjectScriptName(constraint->InTable, false, false),
                                 oracle.QName(constraint->ConstraintName, false)));
        }
    }
    return oracle.Indexes.Text();
}

// ---------------------------------------------------------------------------
// Whole objects

void TOracleScriptManager::PrepareItemScript(TBaseScript& Script) const
{
    Script.IncludeTriggerinTable = true;
    Script.ScriptWithMapping = true;
    Script.ShowHints = ScriptHintMode == hmAsComment;
    Script.ShowPrint = ScriptHintMode == hmAsPrint;
    Script.AddExistsDrops = false;
    Script.AddNotExistCheck = true;
    if (auto* oracle = dynamic_cast<TOracleScript*>(&Script)) {
        oracle->WithBrackets = true;
        oracle->WithSemi = true;
    }
}

void TOracleScriptManager::PrepareDropScript(TBaseScript& Script)
{
    Script.IncludeTriggerinTable = true;
    // The progress row of a drop is written whatever the hint mode.
    Script.ShowPrint = true;
    Script.ScriptWithMapping = true;
}

void TOracleScriptManager::DescribeTableCreate(TBasicObject* Table, bool AddNewScriptItems)
{
    std::unique_ptr<TBaseScript> script = CreateScriptObject(Table, 0);
    PrepareItemScript(*script);
    script->AddExistsDrops = true;
    script->AddNotExistCheck = false;
    script->Describe();
    if (GenScriptMode == gsmScripter && AddNewScriptItems) {
        for (TDescription step : {tdCreateChecks, tdCreateTriggers, tdCreateExtProps, tdCreatePerms}) {
            NewCreateScript(Table, nullptr, step);
        }
    }
    Describe_CreateAllFks(Table);
    AssignAllScripts(script.get(), false);
}

void TOracleScriptManager::DescribeTableDrop(TBasicObject* Table)
{
    std::unique_ptr<TBaseScript> script = CreateScriptObject(Table, 0);
    script->AddNotExistCheck = true;
    PrepareDropScript(*script);
    script->DescribeDrop(Table);
    AssignAllScripts(script.get(), true);
}

QString TOracleScriptManager::Describe_CreateAllFks(TBasicObject* SchemaObject)
{
    auto* table = dynamic_cast<TOracleTable*>(SchemaObject);
    const TBaseList* keys = table ? table->ForeignKeys() : nullptr;
    for (int i = 0; keys && i < keys->Count(); ++i) {
        NewCreateScript(dynamic_cast<TBasicObject*>(keys->Items(i)), table, tdCreateRefFK);
    }
    return {};
}

void TOracleScriptManager::DescribeStdCreate(TBasicObject* SchemaObject)
{
    if (!dynamic_cast<TBaseObject*>(SchemaObject)) {
        throw EScriptError("cannot use DescribeStd on a non tbaseobject");
    }
    std::unique_ptr<TBaseScript> script = CreateScriptByClass(SchemaObject);
    if (!script) {
        return;
    }
    PrepareStdScript(*script);
    if (GenScriptMode == gsmScripter) {
        script->AddExistsDrops = true;
        script->AddNotExistCheck = true;
        if (dynamic_cast<TCatalog*>(SchemaObject)) {
            script->CurrentSetMode = ttTranPost;
        }
    }
    script->Describe();
    if (GenScriptMode == gsmScripter && dynamic_cast<TBaseView*>(SchemaObject)) {
        NewScript(SchemaObject, nullptr, nullptr, nullptr, tdNone, tdCreateTriggers, false);
    }
    AssignAllScripts(script.get(), true);
}

void TOracleScriptManager::DescribeStdDrop(TBasicObject* SchemaObject)
{
    if (!dynamic_cast<TBaseObject*>(SchemaObject)) {
        throw EScriptError("cannot use DescribeStd on a non tbaseobject");
    }
    std::unique_ptr<TBaseScript> script;
    if (dynamic_cast<TOracleView*>(SchemaObject)) {
        script = CreateScriptObject(SchemaObject, 5);
    } else if (dynamic_cast<TOracleUserFunction*>(SchemaObject)) {
        script = CreateScriptObject(SchemaObject, 6);
    } else {
        script = CreateScriptByClass(SchemaObject);
    }
    if (!script) {
        return;
    }
    PrepareDropScript(*script);
    if (dynamic_cast<TCatalog*>(SchemaObject)) {
        script->CurrentSetMode = ttTranPre;
    }
    script->DescribeDrop(SchemaObject);
    AssignAllScripts(script.get(), true);
}

void TOracleScriptManager::DescribeStdAlter(TBasicObject* Source, TBasicObject* Target)
{
    const auto* object = dynamic_cast<const TBaseObject*>(Source);
    if (!object) {
        return;
    }
    std::unique_ptr<TBaseScript> script = CreateScriptByClass(Source);
    if (!script) {
        return;
    }
    PrepareItemScript(*script);
    script->AddExistsDrops = true;
    auto* oracle = dynamic_cast<TOracleScript*>(script.get());
    switch (object->ObjectType()) {
    case otCatalog:
        script->AsAlter = true;
        script->IgnoreClear = true;
        script->CurrentSetMode = ttTranPost;
        script->Describe();
        AssignAllScripts(script.get(), true);
        return;
    case otDefault:
        NewScript(Source, nullptr, Target, nullptr, tdDropDefault, tdNone, false);
        return;
    case otSequence:
        // Written whole again it would be a CREATE of an object that
        // exists.
        script->AsAlter = true;
        script->Describe();
        AssignAllScripts(script.get(), true);
        return;
    case otMaterializedView:
        script->AsAlter = true;
        if (auto* view = dynamic_cast<TOracleMaterialViewScript*>(script.get())) {
            view->DescribeAlter(dynamic_cast<const TOracleMaterializedView*>(Target));
            AssignAllScripts(script.get(), true);
        }
        return;
    case otView:
    case otSP:
    case otTrigger:
    case otFunction:
        break;
    default:
        script->Describe();
        AssignAllScripts(script.get(), true);
        return;
    }
    if (!dynamic_cast<const TGeneralDefinition*>(Source)) {
        throw EScriptError("Describe Std Alter must use a definition type object");
    }
    script->AsAlter = true;
    const bool additional = oracle ? oracle->IncludeAddionalObjects : false;
    if (oracle) {
        oracle->IncludeAddionalObjects = false;
    }
    script->Describe();
    if (oracle) {
        oracle->IncludeAddionalObjects = additional;
    }
    FScript.AddStrings(script->Script());
}

void TOracleScriptManager::DescribeScriptAsCreate(TBasicObject* SchemaObject, bool AddNewScriptItems)
{
    const auto* object = dynamic_cast<const TBaseObject*>(SchemaObject);
    if (!object) {
        // Columns, indexes, constraints and keys are items of their table.
        if (SchemaObject) {
            DescribeCreateTableItem(SchemaObject);
        }
        return;
    }
    if (object->ObjectType() == otTable) {
        DescribeTableCreate(SchemaObject, AddNewScriptItems);
    } else {
        DescribeStdCreate(SchemaObject);
    }
}

void TOracleScriptManager::DescribeScriptAsCreate(TBasicObject* SchemaObject, TBasicObject* SchemaParent,
                                                  bool /*AddNewScriptItems*/)
{
    if (auto* view = dynamic_cast<TBaseView*>(SchemaParent)) {
        std::unique_ptr<TBaseScript> script = CreateScriptObject(view, 5);
        PrepareStdScript(*script);
        auto& oracle = static_cast<TOracleScript&>(*script);
        if (const auto* index = dynamic_cast<const TOracleIndex*>(SchemaObject)) {
            oracle.DoShowPrint(QStringLiteral("Index %1 on %2").arg(index->IndexName(), view->DisplayName()), false);
            oracle.AddStr(oracle.DescribeIndex(index, view, false, false, 0, false), teSemi);
        } else if (dynamic_cast<TTrigger*>(SchemaObject)) {
            oracle.DescribeTrigger(SchemaObject);
        }
        AssignAllScripts(script.get(), true);
        return;
    }
    if (dynamic_cast<TStoredProcedure*>(SchemaObject)) {
        std::unique_ptr<TBaseScript> script = CreateScriptObject(SchemaObject, 3);
        PrepareStdScript(*script);
        script->Describe();
        AssignAllScripts(script.get(), true);
    }
}

void TOracleScriptManager::DescribeScriptAsDrop(TBasicObject* TargetSchemaObject)
{
    const auto* object = dynamic_cast<const TBaseObject*>(TargetSchemaObject);
    if (!object) {
        return;
    }
    if (object->ObjectType() == otTable) {
        DescribeTableDrop(TargetSchemaObject);
    } else {
        DescribeStdDrop(TargetSchemaObject);
    }
}

void TOracleScriptManager::DescribeScriptAsDropCreate(TBasicObject* SourceSchemaObject,
                                                      TBasicObject* TargetSchemaObject)
{
    if (TargetSchemaObject) {
        DescribeScriptAsDrop(TargetSchemaObject);
        OverrideClear = true;
    }
    if (SourceSchemaObject) {
        DescribeScriptAsCreate(SourceSchemaObject, !AsFinalScript);
    }
    OverrideClear = false;
}

void TOracleScriptManager::DescribeRecreateTable(TBasicObject* Table, TBasicObject* TargetTable)
{
    auto* table = dynamic_cast<TOracleTable*>(Table);
    if (!table) {
        return;
    }
    std::vector<std::unique_ptr<TInsertColumn>> columns;
    const TBaseList* list = table->Columns();
    for (int i = 0; list && i < list->Count(); ++i) {
        const auto* column = dynamic_cast<const TColumn*>(list->Items(i));
        if (!column || !column->Keep) {
            continue;
        }
        auto insert = std::make_unique<TInsertColumn>();
        insert->SourceName = column->ColName();
        insert->TargetName = column->TargetName;
        insert->IsTargetDefined = true;
        insert->HasIdentity = column->Identity;
        columns.push_back(std::move(insert));
    }
    std::unique_ptr<TBaseScript> script = CreateScriptObject(Table, 0);
    auto& tableScript = static_cast<TOracleTableScript&>(*script);
    tableScript.AddNotExistCheck = false;
    tableScript.IncludeTriggerinTable = true;
    tableScript.ShowPrint = true;
    tableScript.ScriptWithMapping = true;
    for (const auto& column : columns) {
        tableScript.InsertColumns.append(column.get());
    }
    tableScript.DescribeAsReCreate(TargetTable ? TargetTable : Table);
    tableScript.InsertColumns.clear();
    AssignAllScripts(script.get(), true);
}

QString TOracleScriptManager::DescribeRefreshObject(TBasicObject* SchemaObject)
{
    std::unique_ptr<TBaseScript> script = CreateScriptByClass(SchemaObject);
    auto* oracle = dynamic_cast<TOracleScript*>(script.get());
    if (!oracle) {
        return {};
    }
    oracle->DescribeRefreshModule();
    AssignAllScripts(script.get(), true);
    return {};
}
