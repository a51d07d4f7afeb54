/*
 * Keeps a registry of script-class factories keyed by lower-cased name, with a cache of the exact
 * spellings they were registered under. It also implements the base script manager. Construction
 * picks the script level, and NewScriptObject makes a script object through the registry and hands
 * it the manager's lists and mode flags. Most writers are empty defaults that dialect subclasses
 * override, and Describe dispatches to them by description kind. FillDefinitions walks reflected
 * properties recursively, and column changes are queued or alerted with type-change warnings.
 * DoTrans moves the five output sections into the assembly lists through AddToItem, adding
 * transaction text around them.
 */
#include "script/script_manager.h"

#include "core/class_registry.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/definition.h"
#include "model/list_helpers.h"
#include "model/schema.h"
#include "model/trigger.h"
#include "project/map_list.h"
#include "project/options/options.h"
#include "script/base_script.h"
#include "script/script_item_index.h"

#include <QHash>

#include <array>
#include <unordered_map>

// ---------------------------------------------------------------------------
// Script classes

namespace {

// By lower-cased name. A node map: its factories keep their addresses as
// it grows, so that the spellings below can point at them.
std::unordered_map<QString, TScriptClassFactory>& ScriptClasses()
{
    // Function-local static: it is built on the first call, so registrations made from other
    // files' startup code find it ready whatever the initialisation order.
    static std::unordered_map<QString, TScriptClassFactory> Classes;
    return Classes;
}

// The factory of each spelling a class was registered under: a look-up by a
// registered spelling, the usual case, then lowers no text and hashes one.
QHash<QString, const TScriptClassFactory*>& ScriptClassSpellings()
{
    static QHash<QString, const TScriptClassFactory*> Spellings;
    return Spellings;
}

} // namespace

void RegisterScriptClass(const QString& ClassName, TScriptClassFactory Factory)
{
    // operator[] creates the entry under the lowered name when absent. Registering the same name
    // again, in any spelling, replaces the factory in place, so every spelling already pointing at
    // that node sees the new one.
    TScriptClassFactory& registered = ScriptClasses()[ClassName.toLower()];
    registered = std::move(Factory);
    // Each spelling maps to the node's address: registering "OraTable" and later "ORATABLE" leaves
    // both spellings pointing at the one factory stored under "oratable".
    ScriptClassSpellings().insert(ClassName, &registered);
}

const TScriptClassFactory* FindScriptClass(const QString& ClassName)
{
    // Fast path, an exact spelling hit. QHash::value answers nullptr for a missing key, which
    // falls through to the case-insensitive look-up.
    if (const TScriptClassFactory* spelled = ScriptClassSpellings().value(ClassName)) {
        return spelled;
    }
    const auto& classes = ScriptClasses();
    // A spelling never registered, such as an all-upper-case name, still finds its class through
    // the lowered name, at the cost of lowering and hashing again. The spelling is not added to
    // the cache.
    const auto found = classes.find(ClassName.toLower());
    return found == classes.end() ? nullptr : &found->second;
}

bool IsDatabaseTrigger(const TBasicObject* AObject)
{
    // dynamic_cast gives nullptr for anything that is not a trigger, so non-triggers and null both
    // answer false.
    const auto* trigger = dynamic_cast<const TTrigger*>(AObject);
    return trigger && trigger->TriggerOwner == toDB;
}

// ---------------------------------------------------------------------------
// Construction

TScriptManager::TScriptManager(TSchema* SourceSchema, TSchema* TargetSchema, bool DetectSource)
    : FSchema(SourceSchema),
      FTargetSchema(TargetSchema),
      FMapList(std::make_unique<TMapList>()),
      FAlterList(MakeList<TChangeItem>("Internal AddList"))
{
    // The script level comes from the target schema unless the source is to be detected or there
    // is no target. For example, a target with DetectSource false uses the target's level; with
    // neither schema the level is 0.
    const TSchema* levelFrom = (TargetSchema && !DetectSource) ? TargetSchema : SourceSchema;
    GenScriptAs = levelFrom ? levelFrom->SchemaLevel() : 0;
}

TScriptManager::~TScriptManager()
{
    SpecialFeature = 0;
}

std::unique_ptr<TBaseScript> TScriptManager::NewScriptObject(TBasicObject* ScriptObject)
{
    // Only a TBaseObject carries a ScriptClass name. Any other object, or null, makes no script.
    const auto* named = dynamic_cast<const TBaseObject*>(ScriptObject);
    const TScriptClassFactory* factory = named ? FindScriptClass(named->ScriptClass()) : nullptr;
    if (!factory) {
        return nullptr;
    }
    // The factory may decline by returning null, and that null is passed on to the caller.
    std::unique_ptr<TBaseScript> script = (*factory)(*this, ScriptObject);
    if (!script) {
        return nullptr;
    }
    // The new script is given the manager's dependency lists, alerts, protected targets,
    // conversion target and options, and copies its mode flags, so it writes under the manager's
    // settings.
    script->SetDependentList(FDependentList);
    script->SetSourceDependents(FSourceDependents);
    script->SetTargetDependents(FTargetDependents);
    script->SetAlerts(FAlerts);
    script->SetProtectedTargets(FProtectedTargets);
    script->SetCvtTo(FCvtTo);
    script->SetOptions(FOptions);
    script->GenScriptAs = GenScriptAs;
    script->BasicMode = BasicMode;
    script->GenScriptMode = GenScriptMode;
    script->AsFinalScript = AsFinalScript;
    script->SpecialFeature = SpecialFeature;
    // Each script object made resets StopTransaction. A caller that wants the transaction stopped
    // for this item must set it after this call.
    StopTransaction = false;
    return script;
}

// ---------------------------------------------------------------------------
// Settings and writers the base leaves empty

void TScriptManager::SetIsMemType(int Value)
{
    // Keeps the base handling and adds Value to the running Memtotal. AssignAllScripts calls this
    // once per script assigned, so Memtotal sums their figures.
    TDepender::SetIsMemType(Value);
    Memtotal += Value;
}

void TScriptManager::SetOptions(TOptions* Value)
{
    // A null Value, or options without compare settings, leaves FIgnoreCase as it was.
    FOptions = Value;
    if (Value) {
        if (const TBaseCompareOptions* compare = Value->GetCompareOptions()) {
            FIgnoreCase = compare->IgnoreObjectNameCase;
        }
    }
}

void TScriptManager::SetMapList(const TMapList* Value)
{
    if (Value) {
        // A null Value leaves the current map list untouched rather than clearing it; otherwise
        // Assign copies into the list the manager owns.
        FMapList->Assign(Value);
    }
}

// The base writers below answer empty text, do nothing, or answer true. A dialect manager that
// does not override one therefore writes nothing for it.
QString TScriptManager::DescribeTable(TBasicObject*) { return {}; }
QString TScriptManager::DescribeColumn(TBasicObject*) { return {}; }

QString TScriptManager::DescribeDataType(TBasicObject* SchemaObject)
{
    // The only base writer with content: a column answers its stored DataType, and anything else
    // answers a fixed placeholder.
    if (const auto* column = dynamic_cast<const TColumn*>(SchemaObject)) {
        return column->DataType;
    }
    return QStringLiteral("Unknown Data Type");
}

QString TScriptManager::DescribeComment(TBasicObject*) { return {}; }
QString TScriptManager::DescribeSelect(TBasicObject*) { return {}; }
QString TScriptManager::DescribeSelectColumn(TBasicObject*, bool) { return {}; }
QString TScriptManager::DescribeUDT(TBasicObject*) { return {}; }
QString TScriptManager::DescribeView(TBasicObject*) { return {}; }
QString TScriptManager::DescribeProcedure(TBasicObject*) { return {}; }
QString TScriptManager::DescribeCompareInfo(TBasicObject*) { return {}; }
QString TScriptManager::DescribeIndexCompareInfo(TBasicObject*) { return {}; }
QString TScriptManager::DescribeFKCompareInfo(TBasicObject*) { return {}; }
QString TScriptManager::DescribeTriggers(TBasicObject*) { return {}; }
QString TScriptManager::DescribeDropAllTriggers(TBasicObject*) { return {}; }
QString TScriptManager::DescribeDropAllIndexes(TBasicObject*) { return {}; }
bool TScriptManager::DescribeDropAllFKs(TBasicObject*) { return true; }
QString TScriptManager::DescribeCreateAllIndexes(TBasicObject*) { return {}; }
QString TScriptManager::DescribeDropFK(TBasicObject*) { return {}; }
QString TScriptManager::DescribeCreateFK(TBasicObject*) { return {}; }
QString TScriptManager::DescribeCreateChecks(TBasicObject*) { return {}; }
void TScriptManager::DescribeExtPropsAndPerms(TBasicObject*) {}
int TScriptManager::GetColumnChanges(const TColumn*, const TColumn*) { return 0; }
QString TScriptManager::Describe(TBasicObject*) { return {}; }
QString TScriptManager::Describe(TDependItem*, bool) { return {}; }
void TScriptManager::DescribeTableItemScript(TBasicObject*, TBasicObject*, TBasicObject*, TBasicObject*, TScriptMode) {}
void TScriptManager::DescribeRawTableItemScript(TBasicObject*, TBasicObject*, TBasicObject*, TBasicObject*,
                                                TDescription, bool)
{
}
void TScriptManager::DescribeTableItems(TBaseList*, TBaseObject*, TBaseObject*) {}
void TScriptManager::DescribeObjectItemScript(TBasicObject*, TBasicObject*, TBasicObject*, TBasicObject*, TScriptMode)
{
}
void TScriptManager::DescribeRawObjectItemScript(TBasicObject*, TBasicObject*, TBasicObject*, TBasicObject*,
                                                 TDescription)
{
}
void TScriptManager::DescribeScriptAsCreate(TBasicObject*, bool) {}
void TScriptManager::DescribeScriptAsCreate(TBasicObject*, TBasicObject*, bool) {}
QString TScriptManager::Describe_CreateAllExtProps(TBasicObject*) { return {}; }
bool TScriptManager::DescribeSchemaBoundAlter(TBasicObject*, bool) { return true; }
bool TScriptManager::DescribeFullTextCreate(TBasicObject*) { return true; }
void TScriptManager::DescribeUDTAsAlter(TBasicObject*, TBasicObject*) {}
void TScriptManager::DescribeScriptAsDrop(TBasicObject*) {}
void TScriptManager::DescribeScriptAsDropCreate(TBasicObject*, TBasicObject*) {}
void TScriptManager::DescribePermScript(TBasicObject*, TBasicObject*, TScriptMode) {}
void TScriptManager::DescribePropsScript(TBasicObject*, TBasicObject*, TScriptMode) {}
QString TScriptManager::Describe_DropAllFks(TBasicObject*) { return {}; }
QString TScriptManager::Describe_CreateAllFks(TBasicObject*) { return {}; }
TBasicObject* TScriptManager::FindSourceView(TBasicObject*) { return nullptr; }
void TScriptManager::SchemaBoundCheck(TBasicObject*) {}
void TScriptManager::GenerateSchemaBoundRefList() {}
void TScriptManager::GenerateDDLTrigersDeps() {}
void TScriptManager::ClearSBLists() {}
QString TScriptManager::Describe_CreateDB(const QString&) { return {}; }
QString TScriptManager::Describe_MissingFileSpaces() { return {}; }
QString TScriptManager::Describe_Start() { return {}; }
QString TScriptManager::Describe_Start_Trans(bool) { return {}; }
QString TScriptManager::Describe_Top_Running_Trans(bool) { return {}; }
QString TScriptManager::Describe_Bot_Running_Trans(bool) { return {}; }
QString TScriptManager::Describe_End_Trans(bool, bool) { return {}; }
QString TScriptManager::Describe_End() { return {}; }
QString TScriptManager::Describe_DataAction(TBasicObject*, TDescDataAction) { return {}; }
QString TScriptManager::Describe_Pause_Running_Trans(bool) { return {}; }
bool TScriptManager::GetDependentItems(TBasicObject*, TStringList&, bool) { return true; }

// ---------------------------------------------------------------------------
// Dispatch

QString TScriptManager::Describe(TBasicObject* SchemaObject, TDescription Description)
{
    // A null object answers empty text before any writer is called.
    if (!SchemaObject) {
        return {};
    }
    // Each description kind goes to its virtual writer, so overriding a writer also changes this
    // dispatch. Kinds not listed answer empty text.
    switch (Description) {
    case tdTable:
        return DescribeTable(SchemaObject);
    case tdColumn:
        return DescribeColumn(SchemaObject);
    case tdDataType:
        return DescribeDataType(SchemaObject);
    case tdUDT:
        return DescribeUDT(SchemaObject);
    case tdComment:
        return DescribeComment(SchemaObject);
    case tdSelect:
        return DescribeSelect(SchemaObject);
    case tdCompareInfo:
        return DescribeCompareInfo(SchemaObject);
    case tdIndexCompareInfo:
        return DescribeIndexCompareInfo(SchemaObject);
    case tdFKCompareInfo:
        return DescribeFKCompareInfo(SchemaObject);
    case tdTrigger:
        return DescribeTriggers(SchemaObject);
    case tdSelectColumn:
        return DescribeSelectColumn(SchemaObject, false);
    // Both select-column kinds share one writer; the raw kind passes Raw as true.
    case tdRawSelectColumn:
        return DescribeSelectColumn(SchemaObject, true);
    default:
        return {};
    }
}

// ---------------------------------------------------------------------------
// Definitions

void TScriptManager::FillDefinitions(TPersistent* Source, bool UseMappedDef)
{
    if (!Source) {
        return;
    }
    // typeid of the dereferenced object gives its dynamic type, so the registry lists the most
    // derived class's properties. An unregistered class is left unfilled.
    const TClassInfo* info = TClassRegistry::Find(typeid(*Source));
    if (!info) {
        return;
    }
    auto* definition = dynamic_cast<TBaseDefinition*>(Source);
    // Only a string property named Definition, on an object that is a TBaseDefinition, takes a
    // description. Class-valued properties are descended into, and every other property, or one
    // whose IsStored answers false, is skipped.
    for (const TPropInfo& property : info->Properties()) {
        if (!property.IsStored(Source)) {
            continue;
        }
        if (property.Kind() == TPropKind::String) {
            if (!definition || property.Name() != u"Definition") {
                continue;
            }
            // A text this manager cannot describe keeps what was loaded or
            // converted.
            const QString described = Describe(definition);
            if (described.isEmpty()) {
                continue;
            }
            // With UseMappedDef, the description goes into MappedDef and the property takes
            // GetFilledDefinition's result; otherwise the property takes the description as it is.
            if (UseMappedDef) {
                definition->MappedDef = described;
                property.SetStr(Source, definition->GetFilledDefinition());
            } else {
                property.SetStr(Source, described);
            }
            continue;
        }
        if (property.Kind() != TPropKind::Class) {
            continue;
        }
        TPersistent* value = property.GetObject(Source);
        // A list property is filled item by item and any other object as a whole. A null value
        // stops at the null test of the recursive call.
        if (auto* list = dynamic_cast<TBaseList*>(value)) {
            for (int i = 0; i < list->Count(); ++i) {
                FillDefinitions(list->Items(i), UseMappedDef);
            }
        } else {
            FillDefinitions(value, UseMappedDef);
        }
    }
}

// ---------------------------------------------------------------------------
// Output sections

void TScriptManager::ClearAllScripts()
{
    // While OverrideClear is set, clears requested through this method do nothing; DoTrans lowers
    // the flag around its own clear.
    if (!OverrideClear) {
        ForceClearAllScripts();
    }
}

void TScriptManager::ForceClearAllScripts()
{
    FPreNoTransScript.Clear();
    FPreScript.Clear();
    FScript.Clear();
    FPostScript.Clear();
    FPostNoTransScript.Clear();
}

void TScriptManager::AssignAllScripts(TBaseScript* ScriptObject, bool ClearBeforeAssign)
{
    // The same rule applies here: with OverrideClear set, ClearBeforeAssign is ignored and the
    // sections keep their text.
    if (ClearBeforeAssign && !OverrideClear) {
        ForceClearAllScripts();
    }
    if (!ScriptObject) {
        return;
    }
    // Each section of the script object is appended to its matching section here, in the same
    // order.
    FPreNoTransScript.AddStrings(ScriptObject->PreTransScript());
    FPreScript.AddStrings(ScriptObject->PreScript());
    FScript.AddStrings(ScriptObject->Script());
    FPostScript.AddStrings(ScriptObject->PostScript());
    FPostNoTransScript.AddStrings(ScriptObject->PostTransScript());
    // The script's memory figure is added to Memtotal through SetIsMemType.
    SetIsMemType(ScriptObject->IsMemType());
}

QString TScriptManager::AllScriptsAsText() const
{
    // One string of the final size: the five lists are joined per object.
    const std::array<const TStringList*, 5> sections = {&FPreNoTransScript, &FPreScript, &FScript, &FPostScript,
                                                        &FPostNoTransScript};
    // The section sizes are summed first so the result is reserved once. For example, sections of
    // 10, 0, 200, 30 and 0 characters reserve 240 before anything is appended.
    qsizetype size = 0;
    for (const TStringList* section : sections) {
        size += section->TextSize();
    }
    // When every section is empty, the result is a null QString and nothing is allocated.
    if (size == 0) {
        return {};
    }
    QString text;
    text.reserve(size);
    for (const TStringList* section : sections) {
        section->AppendTextTo(text);
    }
    return text;
}

namespace {

TBaseTable* ColumnUpdateTableOf(const TColumn* Column, TBaseObject* StepTable)
{
    if (!Column) {
        return nullptr;
    }
    // A column bound to a table answers that table. An unbound one takes the step's table when
    // that is a TBaseTable, and null otherwise.
    return Column->InTable ? Column->InTable : dynamic_cast<TBaseTable*>(StepTable);
}

} // namespace

void TScriptManager::ColumnUpdate(TColumn* Source, TColumn* Target, int Action, TBaseObject* SourceTable,
                                  TBaseObject* TargetTable)
{
    auto change = std::make_unique<TChangeItem>();
    change->SrcItem = Source;
    change->TgtItem = Target;
    change->SrcTable = ColumnUpdateTableOf(Source, SourceTable);
    change->TgtTable = ColumnUpdateTableOf(Target, TargetTable);
    change->Action = Action;
    // Drops are written with the target's table, additions and alterations
    // with the source's: a change without that table belongs to no group.
    if (!(Action == 3 ? change->TgtTable : change->SrcTable)) {
        // The alert names the column whose table was missing: the target for a drop, the source
        // otherwise. An absent column gives an empty name.
        const TColumn* column = Action == 3 ? Target : Source;
        const QString name = column ? column->ColName() : QString();
        AddAlert(esBad, QStringLiteral("Column Change Not Scripted"),
                 QStringLiteral("The change of column %1 is not scripted: it belongs to no table").arg(name), -1,
                 name, Action == 3);
        // The change is destroyed here, so nothing reaches FAlterList.
        return;
    }
    // FAlterList takes ownership of the change.
    FAlterList->Add(std::move(change));
}

void TScriptManager::ColumnUpdate(const TDependItem& Step, int Action)
{
    // A drop (3) has no source column and an addition (1) no target column, while an alteration
    // (2) passes both. A depend that is not a TColumn becomes null.
    auto* source = Action == 3 ? nullptr : dynamic_cast<TColumn*>(Step.CreateSourceItem());
    auto* target = Action == 1 ? nullptr : dynamic_cast<TColumn*>(Step.TgtDepend);
    ColumnUpdate(source, target, Action, Step.CreateSourceTable(), Step.TgtTable);
}

// ---------------------------------------------------------------------------
// Column type check

namespace {

// The comparison is exact and case-sensitive, so "VARCHAR" does not count as a character type
// here.
bool IsOneOf(const QString& Type, std::initializer_list<const char16_t*> Types)
{
    for (const char16_t* candidate : Types) {
        if (Type == QStringView(candidate)) {
            return true;
        }
    }
    return false;
}

bool IsCharacterType(const QString& Type)
{
    return IsOneOf(Type, {u"char", u"varchar", u"text", u"nchar", u"nvarchar", u"ntext"});
}

bool IsOpaqueType(const QString& Type)
{
    return IsOneOf(Type, {u"cursor", u"binary", u"hierarchyid", u"sql_variant", u"timestamp", u"varbinary",
                          u"image", u"uniqueidentifier", u"table", u"xml"});
}

bool IsDateType(const QString& Type)
{
    return IsOneOf(Type, {u"date", u"datetime", u"datetime2", u"datetimeoffset", u"smalldatetime", u"time"});
}

} // namespace

bool TScriptManager::ColumnTypeChanged(const TColumn* Source, const TColumn* Target)
{
    // A missing column on either side counts as no change.
    if (!Source || !Target) {
        return false;
    }
    // The table name used in the alerts; it is empty when the target column has no table.
    const QString tableName = Target->InTable ? Target->InTable->DisplayName() : QString();
    const QString& from = Source->BaseType;
    const QString& to = Target->BaseType;
    bool changed = false;
    if (from != to) {
        changed = true;
        const QString lossText = QStringLiteral("The target column %1.%2 data type change to %3 may cause loss of "
                                                "data in your table");
        QString message;
        // Only the first matching rule alerts. Leaving a character type may lose data, entering
        // one may not script, and leaving an opaque or date type may lose data. For example,
        // varchar to int warns of loss, int to varchar of scripting, and int to bigint warns of
        // nothing but still counts as changed.
        if (IsCharacterType(from) && !IsCharacterType(to)) {
            message = lossText;
        } else if (!IsCharacterType(from) && IsCharacterType(to)) {
            message = QStringLiteral("The target column %1.%2 data type change to %3 may not script especially if "
                                     "data exists in the table");
        } else if ((IsOpaqueType(from) && !IsOpaqueType(to)) || (IsDateType(from) && !IsDateType(to))) {
            message = lossText;
        }
        if (!message.isEmpty()) {
            AddAlert(esWarning, QStringLiteral("Data type change"), message.arg(tableName, Target->ColName(), from),
                     -1, Target->ColName(), false);
        }
    }
    // A raw size of -1 is a (max) type: unlimited, larger than any size.
    const bool sourceMax = Source->RawSize() == -1;
    const bool targetMax = Target->RawSize() == -1;
    // Because the target takes the source's size, a source smaller than the target shrinks it. For
    // example, target raw size 50 and source 20 shrinks, as does a (max) target with source 100; a
    // (max) source never shrinks.
    const bool shrinks = !sourceMax && (targetMax || Source->RawSize() < Target->RawSize());
    // Any difference in Size marks a change, even growth, but only a shrinking character column
    // warns of truncation.
    if (Source->Size() != Target->Size() || shrinks) {
        changed = true;
        if (shrinks && IsCharacterType(from)) {
            AddAlert(esWarning, QStringLiteral("Data size change"),
                     QStringLiteral("The target column %1.%2 data size change to %3 may cause truncation of data in "
                                    "your table")
                         .arg(tableName, Target->ColName(), Source->Size()),
                     -1, Target->ColName(), false);
        }
    }
    // With no type or size change, a user-defined type on either side (UDTType other than -1)
    // falls back to comparing the full DataType text.
    if (!changed && (Source->UDTType != -1 || Target->UDTType != -1)) {
        return Source->DataType != Target->DataType;
    }
    return changed;
}

// ---------------------------------------------------------------------------
// Transactions

void TScriptManager::StartTrans(TStringList& AddTo)
{
    // The writer is probed with ChangeState false first, so its counters move only when it has
    // text to add.
    if (!Describe_Start_Trans(false).isEmpty()) {
        AddTo.Add(Describe_Start_Trans(true));
    }
}

void TScriptManager::DoTrans()
{
    // StopTransaction is read once, so all five sections are added under the same setting.
    const bool stop = StopTransaction;
    // The ListType values 0 to 4 route the sections in order: pre-transaction, pre, main, post and
    // post-transaction.
    AddToItem(APreTransScript, &FPreNoTransScript, 0, 0, stop, false);
    AddToItem(APreScript, &FPreScript, 1, 0, stop, false);
    AddToItem(AScript, &FScript, 2, 0, stop, false);
    AddToItem(APostScript, &FPostScript, 3, 0, stop, false);
    AddToItem(APostTransScript, &FPostNoTransScript, 4, 0, stop, false);
    // OverrideClear is lowered only for this clear. It is always left true afterwards, so later
    // ClearAllScripts calls keep the sections until the next DoTrans.
    OverrideClear = false;
    ClearAllScripts();
    OverrideClear = true;
}

void TScriptManager::AddToItem(TStringList& CoreList, const TStringList* AddList, int ListType, int /*PreCount*/,
                               bool DoStopTrans, bool NeedTrans)
{
    // Writer text that is empty or only whitespace is not added.
    auto addText = [&CoreList](const QString& Text) {
        if (!Text.trimmed().isEmpty()) {
            CoreList.Add(Text);
        }
    };
    // An empty AddList adds nothing at all, not even transaction text. A null AddList still runs
    // the transaction writers.
    if (AddList && AddList->Count() == 0) {
        return;
    }
    // In single-script mode, the pre, main and post lists are copied plainly as type 0, with no
    // transaction text around them.
    if (SingleScriptMode && ListType >= 0 && ListType <= 3) {
        ListType = 0;
    }
    switch (ListType) {
    case 0:
        if (AddList) {
            CoreList.AddStrings(*AddList);
        }
        break;
    case 1:
    case 2:
    case 3:
        // Only the main section pauses a running transaction when stopping, and it counts the
        // pause in HasStoppedTrans.
        if (DoStopTrans && ListType == 2) {
            ++HasStoppedTrans;
            addText(Describe_Pause_Running_Trans(true));
        }
        // With no transaction counted open, the top-of-transaction text is added and the stopped
        // count resets.
        if (!DoStopTrans && FTransactionCount == 0) {
            if (!Describe_Top_Running_Trans(false).isEmpty()) {
                addText(Describe_Top_Running_Trans(true));
            }
            HasStoppedTrans = 0;
        }
        if (AddList) {
            CoreList.AddStrings(*AddList);
            if (IsGroupTrans) {
                HasGroupTrans = true;
            }
        }
        // Outside a group, each section adds its own bottom-of-transaction text; inside a group,
        // none is added here.
        if (!DoStopTrans && !IsGroupTrans && !Describe_Bot_Running_Trans(false).isEmpty()) {
            addText(Describe_Bot_Running_Trans(true));
        }
        // HasGroupTrans survives only for grouped items that do not need their own transaction.
        if (NeedTrans || !IsGroupTrans) {
            HasGroupTrans = false;
        }
        break;
    case 4:
        // Type 4 ignores CoreList and AddList. It writes FPostNoTransScript straight into
        // APostTransScript, after the bottom text when a transaction is counted open.
        if (FPostNoTransScript.Count() > 0) {
            if (FTransactionCount > 0) {
                APostTransScript.Add(Describe_Bot_Running_Trans(true));
            }
            APostTransScript.AddStrings(FPostNoTransScript);
        }
        break;
    case 5:
        // Type 5 pauses only when stopping while FTotalTrans counts transactions, then copies
        // AddList.
        if (DoStopTrans && FTotalTrans > 0) {
            addText(Describe_Pause_Running_Trans(true));
        }
        if (AddList) {
            CoreList.AddStrings(*AddList);
        }
        break;
    default:
        break;
    }
}
