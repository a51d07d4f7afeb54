// The MySQL script manager: the factory and presets, the entry points, the
// step and description dispatch as tables, the per-kind writers and the
// writers of whole objects. The table and object items and the grouped
// column changes are in mysql_script_manager_items.cpp.

#include "script/oracle_mysql/mysql_script_manager.h"

#include "core/format_invariant.h"
#include "core/name_quoting.h"
#include "core/sql_literals.h"
#include "core/run_control.h"
#include "core/string_list.h"
#include "core/trace_checkpoints.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/catalog.h"
#include "model/column.h"
#include "model/definition.h"
#include "model/foreign_key.h"
#include "model/general_definition.h"
#include "model/index.h"
#include "model/list_helpers.h"
#include "model/mysql/mysql_column.h"
#include "model/mysql/mysql_definitions.h"
#include "model/mysql/mysql_keys.h"
#include "model/mysql/mysql_schema.h"
#include "model/mysql/mysql_table.h"
#include "model/routines.h"
#include "model/trigger.h"
#include "model/views.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/options/view_options.h"
#include "script/oracle_mysql/mysql_column_script.h"
#include "script/oracle_mysql/mysql_object_scripts.h"
#include "script/oracle_mysql/mysql_table_script.h"
#include "script/writer_table.h"

#include <new>

namespace {

// Line break put before the "SELECT" progress row that DescribeCreateAllIndexes writes ahead of
// the recreated indexes.
const QString CRLF = QStringLiteral("\r\n");

// Holds a flag switched to another value and puts it back, also when an
// error passes.
class TScopedFlag {
public:
    // Saves the flag's current value before setting the new one, so the destructor can put the
    // saved value back; the flag must outlive this holder.
    TScopedFlag(bool& Flag, bool Value) : FFlag(Flag), FSaved(Flag) { FFlag = Value; }
    // Runs on every way out of the scope, including stack unwinding from a thrown EScriptError.
    ~TScopedFlag() { FFlag = FSaved; }
    // Copying is deleted so that two holders never restore the same flag, which would let the
    // later one undo the earlier restore.
    TScopedFlag(const TScopedFlag&) = delete;
    TScopedFlag& operator=(const TScopedFlag&) = delete;

private:
    // A reference to the caller's flag, not a copy: the restore writes through it.
    bool& FFlag;
    bool FSaved;
};

// Replaces each CR and each LF with a space, so a loaded kind or name cannot end the "-- " comment
// line that SkipUnreadable writes and put text on a line of its own that would run as SQL. For
// example, "a\r\nb" becomes "a  b".
QString OnOneLine(QString Value)
{
    Value.replace(u'\r', u' ');
    Value.replace(u'\n', u' ');
    return Value;
}

// Builds the concrete script class T from the manager's source schema, target schema and map list,
// with the manager itself as the script manager, and hands it back as the MySQL base type.
template <class T>
std::unique_ptr<TMySQLScript> MakeScript(TMySQLScriptManager& Manager, TBasicObject* Object)
{
    return std::make_unique<T>(Manager.SourceSchema(), Manager.TargetSchema(), Object, Manager.MapList(), &Manager);
}

// A registered script class that is not a MySQL one is no class here.
std::unique_ptr<TMySQLScript> AsMySQLScript(std::unique_ptr<TBaseScript> Made)
{
    // A registered factory may return a non-MySQL script. The cast finds that case, and the object
    // is then destroyed with Made when the function returns null.
    auto* mysql = dynamic_cast<TMySQLScript*>(Made.get());
    if (!mysql) {
        return nullptr;
    }
    // Ownership is released before it is rewrapped, so the object has exactly one owner. The
    // released pointer is not needed because mysql already points at the same object.
    Made.release();
    return std::unique_ptr<TMySQLScript>(mysql);
}

// UseTarget makes a step create from the target's object instead of the source's one; every create
// writer that takes a source goes through this choice.
TBasicObject* CreateSource(const TDependItem& I)
{
    return I.UseTarget ? I.TgtDepend : I.SrcDepend;
}

// The parent table follows the same UseTarget choice as CreateSource, so the object and its table
// always come from the same side.
TBaseObject* CreateParent(const TDependItem& I)
{
    return I.UseTarget ? I.TgtTable : I.SrcTable;
}

// A step with both a drop action and a create action is a drop that will be followed by a create
// again. This is passed as the last argument of DescribeRawTableItemScript for the drop writers.
bool Redo(const TDependItem& I)
{
    return I.DropAction != tdNone && I.CreateAction != tdNone;
}

using M = TMySQLScriptManager;
using TStepWriter = void (*)(M&, TDependItem&);
using TDescriptionWriter = QString (*)(M&, TBasicObject*);

// Maps each drop action to its writer. The table is built once on the first call, as a
// function-local static. An action that is not in the table falls back to Describe(object, action)
// in the dependency-item Describe.
const TWriterTable<TStepWriter>& DropWriters()
{
    using I = TDependItem;
    static const TWriterTable<TStepWriter> table = [] {
        TWriterTable<TStepWriter> t;
        // Actions that write nothing on the drop side.
        t.Add({tdNone, tdDropProperty, tdReallyDropProperty, tdDropPerm}, [](M&, I&) {});
        // A role step on the drop side writes the target's create, with new script items only when
        // this is not a final script.
        t.Add({tdCreateRole}, [](M& m, I& i) { m.DescribeScriptAsCreate(i.TgtDepend, !m.AsFinalScript); });
        // Table item drops pass both sides and both tables, with the drop action and whether a
        // create follows.
        t.Add({tdDropFullTextIndex, tdDropFullTextIndexCol, tdDropConstraint, tdDropDefault, tdDropComputedColumn,
               tdDropSpatialIndex, tdDropIndex, tdDropPK, tdDropTrigger, tdDropTableItem},
              [](M& m, I& i) {
                  m.DescribeRawTableItemScript(i.SrcDepend, i.TgtDepend, i.SrcTable, i.TgtTable, sDrop, i.DropAction,
                                               Redo(i));
              });
        t.Add({tdDropViewTrigger, tdDropObjectItem}, [](M& m, I& i) {
            m.DescribeRawObjectItemScript(i.SrcDepend, i.TgtDepend, i.SrcTable, i.TgtTable, sDrop, i.DropAction);
        });
        // Whole objects are dropped by their target object.
        t.Add({tdDropTable, tdDropUDT, tdDropSPLItem, tdDropObject},
              [](M& m, I& i) { m.DescribeScriptAsDrop(i.TgtDepend); });
        // A column alter is never valid as a drop action; it stops the run with EScriptError.
        t.Add({tdAlterColumn}, [](M&, I&) { throw EScriptError("AlterColumn @ describe for drop action"); });
        return t;
    }();
    return table;
}

// Maps each create action to its writer, built once like DropWriters. Actions not in the table
// fall back to Describe(CreateSource(item), action).
const TWriterTable<TStepWriter>& CreateWriters()
{
    using I = TDependItem;
    static const TWriterTable<TStepWriter> table = [] {
        TWriterTable<TStepWriter> t;
        // Create actions that produce no MySQL text.
        t.Add({tdNone, tdCreateSpecialSchema, tdAlterExtProp, tdCreateExtProp, tdAlterPerm, tdCreatePerm},
              [](M&, I&) {});
        t.Add({tdCreateRole, tdCreateSchema, tdCreateObject, tdCreateView, tdCreateSPLItem},
              [](M& m, I& i) { m.DescribeScriptAsCreate(CreateSource(i), !m.AsFinalScript); });
        // On the create side this action still writes a drop, with sDrop and the item's drop
        // action.
        t.Add({tdDropTableItem}, [](M& m, I& i) {
            m.DescribeRawTableItemScript(i.SrcDepend, i.TgtDepend, i.SrcTable, i.TgtTable, sDrop, i.DropAction,
                                         Redo(i));
        });
        t.Add({tdDropColumn}, [](M& m, I& i) { m.ColumnUpdate(i, 3); });
        t.Add({tdDropObjectItem}, [](M& m, I& i) {
            m.DescribeRawObjectItemScript(i.SrcDepend, i.TgtDepend, i.SrcTable, i.TgtTable, sDrop, i.DropAction);
        });
        t.Add({tdRecreateTable}, [](M& m, I& i) { m.DescribeRecreateTable(i.SrcDepend, i.TgtDepend); });
        t.Add({tdCreateColumn}, [](M& m, I& i) { m.ColumnUpdate(i, 1); });
        t.Add({tdAlterColumn}, [](M& m, I& i) { m.ColumnUpdate(i, 2); });
        // Both update actions write the grouped table items collected in AlterList, for the parent
        // chosen by UseTarget.
        t.Add({tdUpdateTableCreates, tdUpdateTableDrops},
              [](M& m, I& i) { m.DescribeTableItems(m.AlterList(), CreateParent(i), i.TgtTable); });
        // Table item alters pass the create action and never mark a recreate.
        t.Add({tdAlterTableItem, tdAlterTableItemEx, tdAlterAutoInc, tdAlterCharset, tdAlterCollat, tdAlterAllThree,
               tdAlterFullTextIndex},
              [](M& m, I& i) {
                  m.DescribeRawTableItemScript(CreateSource(i), i.TgtDepend, CreateParent(i), i.TgtTable, sAlter,
                                               i.CreateAction, false);
              });
        t.Add({tdCreateTablePK, tdCreateTableItem, tdCreateTrigger, tdCreateFullTextIndex, tdCreateFullTextIndexCol,
               tdDropConstraintLater},
              [](M& m, I& i) {
                  m.DescribeRawTableItemScript(CreateSource(i), i.TgtDepend, CreateParent(i), i.TgtTable, sCreate,
                                               i.CreateAction, false);
              });
        t.Add({tdAlterObjectItem}, [](M& m, I& i) {
            m.DescribeRawObjectItemScript(i.SrcDepend, i.TgtDepend, i.SrcTable, i.TgtTable, sAlter, i.CreateAction);
        });
        t.Add({tdCreateObjectItem}, [](M& m, I& i) {
            m.DescribeRawObjectItemScript(i.SrcDepend, i.TgtDepend, i.SrcTable, i.TgtTable, sCreate, i.CreateAction);
        });
        // Definition alters go through DescribeStdAlter, which picks between replacing in place
        // and a drop followed by a create.
        t.Add({tdAlterDefObject, tdAlterObject, tdAlterDefView},
              [](M& m, I& i) { m.DescribeStdAlter(CreateSource(i), i.TgtDepend); });
        return t;
    }();
    return table;
}

// Returns an empty text. Mapping a kind to this writer makes Describe return that empty text
// instead of reaching NoDescription.
QString Nothing(M&, TBasicObject*)
{
    return {};
}

// Maps each TDescription to a writer, built once. A writer wrapped to return QString() does its
// work on the manager's own script lists or queued steps, not through the returned text.
const TWriterTable<TDescriptionWriter>& DescriptionWriters()
{
    using O = TBasicObject*;
    static const TWriterTable<TDescriptionWriter> table = [] {
        TWriterTable<TDescriptionWriter> t;
        t.Add({tdNone, tdTable, tdColumn, tdDataType, tdComment, tdSelect, tdCompareInfo, tdIndexCompareInfo,
               tdFKCompareInfo, tdTrigger, tdDisableTrigger, tdEnableTrigger, tdAlterAuth, tdCreateChecks,
               tdCreateExtProps, tdCreatePerms, tdAlterExtProp},
              &Nothing);
        t.Add({tdStopDDLTrigger, tdStartDDLTrigger}, [](M& m, O o) {
            m.DescribeDDLTriggerState(o);
            return QString();
        });
        t.Add({tdAlterCommon}, [](M& m, O o) { return m.DescribeCommonAlter(o); });
        t.Add({tdDropAllProps}, [](M& m, O o) {
            m.DescribeDropAllProps(o);
            return QString();
        });
        t.Add({tdDropAllTriggers}, [](M& m, O o) { return m.DescribeDropAllTriggers(o); });
        t.Add({tdDropAllIndexes}, [](M& m, O o) { return m.DescribeDropAllIndexes(o); });
        t.Add({tdDropAllFKs}, [](M& m, O o) {
            m.DescribeDropAllFKs(o);
            return QString();
        });
        t.Add({tdDropRefFK}, [](M& m, O o) { return m.DescribeDropFK(o); });
        t.Add({tdDropRefreshView, tdRefreshObjMod}, [](M& m, O o) { return m.DescribeRefreshObject(o); });
        t.Add({tdDropView, tdDropTmpView}, [](M& m, O o) {
            m.DescribeStdDrop(o);
            return QString();
        });
        t.Add({tdDropTable, tdDropObject, tdDropCatalog, tdDropSchemaCollection, tdDropPartitionLater, tdDropRole,
               tdDropSchemaCollectionLater, tdDropSchema},
              [](M& m, O o) {
                  m.DescribeScriptAsDrop(o);
                  return QString();
              });
        t.Add({tdCreateRefFK, tdNoCheckCreateRefFK}, [](M& m, O o) { return m.DescribeCreateFK(o); });
        t.Add({tdCreateTriggers}, [](M& m, O o) { return m.DescribeTriggers(o); });
        t.Add({tdCreateAllIndexes}, [](M& m, O o) { return m.DescribeCreateAllIndexes(o); });
        return t;
    }();
    return table;
}

// Both plain tables and file tables count as tables for the definition Describe.
bool IsTableKind(TObjectType Kind)
{
    return Kind == otTable || Kind == otFileTable;
}

// The four kinds whose body is a stored definition. HasUnreadableDefinition and DescribeStdAlter's
// in-place test rely on this set.
bool IsDefinitionKind(TObjectType Kind)
{
    return Kind == otView || Kind == otSP || Kind == otTrigger || Kind == otFunction;
}

// What a MODIFY COLUMN writes besides the type and the NULL clause: the
// extra clause (ON UPDATE CURRENT_TIMESTAMP) and the comment.
bool MySqlColumnAttributesDiffer(const TColumn& Source, const TColumn& Target)
{
    // Either column can be a non-MySQL one; the function then reports no difference, whatever the
    // other column holds.
    const auto* source = dynamic_cast<const TMySQLColumn*>(&Source);
    const auto* target = dynamic_cast<const TMySQLColumn*>(&Target);
    // Extra is compared without regard to case, so "on update CURRENT_TIMESTAMP" equals "ON UPDATE
    // CURRENT_TIMESTAMP". The comment is compared exactly.
    return source && target &&
           (source->Extra.compare(target->Extra, Qt::CaseInsensitive) != 0 || source->Comment != target->Comment);
}

} // namespace

// True only for a view, procedure, function or trigger whose Definition() and MappedDef are both
// blank after trimming. For example, a view with Definition "  \n" and an empty MappedDef is
// unreadable. Any other object, even one with an empty text, is not.
bool HasUnreadableDefinition(const TBasicObject* Object)
{
    const auto* definition = dynamic_cast<const TBaseDefinition*>(Object);
    if (!definition) {
        return false;
    }
    if (!dynamic_cast<const TBaseView*>(Object) && !dynamic_cast<const TStoredProcedure*>(Object) &&
        !dynamic_cast<const TUserFunction*>(Object) && !dynamic_cast<const TTrigger*>(Object)) {
        return false;
    }
    return definition->Definition().trimmed().isEmpty() && definition->MappedDef.trimmed().isEmpty();
}

// ---------------------------------------------------------------------------
// Construction, factory and presets

TMySQLScriptManager::TMySQLScriptManager(TSchema* SourceSchema, TSchema* TargetSchema, bool DetectSource)
    : TDialectScriptManager(SourceSchema, TargetSchema, DetectSource)
{
    // Only the source schema is checked for MySQL; the target schema is passed on as given.
    LogCheckpoint(cpMySQLCreate);
    if (!dynamic_cast<TMySQLSchema*>(SourceSchema)) {
        throw EScriptError(
            "Internal error - cannot create a schema script from a schema object that is not MySQL");
    }
    // Every script this manager makes later gets this conversion target through SetCvtTo(FCvtTo).
    SetCvtTo(ctMySQL);
    IncludeAddionalObjects = true;
    ShowExtended = true;
    ShowProperties = true;
}

TMySQLScriptManager::~TMySQLScriptManager() = default;

// Makes the script class for Kind and copies the manager's modes, dependency lists, alerts and
// switches into it. Any failure to make a script ends in EScriptError, never in a null result.
std::unique_ptr<TMySQLScript> TMySQLScriptManager::CreateScriptObject(TBasicObject* SchemaObject, int Kind)
{
    LogCheckpoint(cpMySQLCreateScriptObject);
    std::unique_ptr<TMySQLScript> script;
    switch (Kind) {
    case skTable:
        script = MakeScript<TMySQLTableScript>(*this, SchemaObject);
        break;
    case skColumn:
        script = MakeScript<TMySQLColumnScript>(*this, SchemaObject);
        break;
    case skProcedure:
        script = MakeScript<TMySQLSPScript>(*this, SchemaObject);
        break;
    case skView:
        script = MakeScript<TMySQLViewScript>(*this, SchemaObject);
        break;
    case skFunction:
        script = MakeScript<TMySQLFuncScript>(*this, SchemaObject);
        break;
    case skTrigger:
        script = MakeScript<TMySQLTriggerScript>(*this, SchemaObject);
        break;
    // Looks the object's ScriptClass up in the class registry. A non-TBaseObject, an unregistered
    // class or a non-MySQL class throws.
    case skByObject: {
        const auto* named = dynamic_cast<const TBaseObject*>(SchemaObject);
        const TScriptClassFactory* factory = named ? FindScriptClass(named->ScriptClass()) : nullptr;
        if (factory) {
            script = AsMySQLScript((*factory)(*this, SchemaObject));
        }
        if (!script) {
            throw EScriptError("Unknown Class Type during Object Gen - unknown sub item");
        }
        break;
    }
    // A plain MySQL script for a table or view, used to write one of its items, such as an index.
    case skTableOfItem:
        script = std::make_unique<TMySQLScript>(FSchema, FTargetSchema, SchemaObject, FMapList.get(), this);
        break;
    // Any other kind leaves the script null and reaches the throw below.
    default:
        break;
    }
    if (!script) {
        throw EScriptError("Cannot create a SQL Server Script Object because dont understand the server type");
    }
    // SetOptions runs first, so each assignment after it overrides what the options set.
    script->SetOptions(FOptions);
    script->BasicMode = BasicMode;
    script->GenScriptMode = GenScriptMode;
    script->GenScriptAs = GenScriptAs;
    script->SetDependentList(FDependentList);
    script->SetSourceDependents(FSourceDependents);
    script->SetTargetDependents(FTargetDependents);
    script->SetProtectedTargets(FProtectedTargets);
    script->SetCvtTo(FCvtTo);
    script->AsFinalScript = AsFinalScript;
    script->SpecialFeature = SpecialFeature;
    script->SetAlerts(Alerts());
    script->WithBrackets = WithBrackets;
    script->IncludeAddionalObjects = IncludeAddionalObjects;
    // Display options take precedence over script options. When neither exists, ShowHints keeps
    // the value that SetOptions gave, and the test below still turns it off outside the comment
    // hint mode.
    const bool asComment = ScriptHintMode == hmAsComment;
    if (const TBaseViewOptions* display = FOptions ? FOptions->DisplayOptions() : nullptr) {
        script->ShowHints = display->AddComments && asComment;
    } else if (const TScriptOptions* options = FOptions ? FOptions->GetScriptOptions() : nullptr) {
        script->ShowHints = options->AddComments && asComment;
    }
    if (!asComment) {
        script->ShowHints = false;
    }
    // ShowPrint can only be turned off here, never on: the options decide it in the print mode.
    if (ScriptHintMode != hmAsPrint) {
        script->ShowPrint = false;
    }
    return script;
}

// Like CreateScriptObject's skByObject case, but it returns null instead of throwing when there is
// no TBaseObject, no registered class or no MySQL class. It also copies only the options, modes,
// dependent list and alerts; callers set the other switches.
std::unique_ptr<TMySQLScript> TMySQLScriptManager::CreateScriptByClass(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpMySQLCreateScriptByClass);
    const auto* named = dynamic_cast<const TBaseObject*>(SchemaObject);
    if (!named) {
        return nullptr;
    }
    const TScriptClassFactory* factory = nullptr;
    // An allocation failure passes on unchanged; any other std::exception from the lookup becomes
    // an EScriptError.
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
    std::unique_ptr<TMySQLScript> script = AsMySQLScript((*factory)(*this, SchemaObject));
    if (!script) {
        return nullptr;
    }
    script->SetOptions(FOptions);
    script->BasicMode = BasicMode;
    script->GenScriptMode = GenScriptMode;
    script->GenScriptAs = GenScriptAs;
    script->SetDependentList(FDependentList);
    // The warnings a script gives (a dropped column, a refused recreate)
    // reach the run's alerts.
    script->SetAlerts(Alerts());
    return script;
}

// At most one of hints and progress rows is on: comments in hmAsComment, SELECT rows in hmAsPrint,
// and neither in any other mode.
void TMySQLScriptManager::HintsByMode(TBaseScript& Script) const
{
    Script.ShowHints = ScriptHintMode == hmAsComment;
    Script.ShowPrint = ScriptHintMode == hmAsPrint;
}

// A non-MySQL script gets only the base switches and the hint mode.
void TMySQLScriptManager::PrepareScript(TBaseScript& Script) const
{
    LogCheckpoint(cpMySQLPrepareScript);
    Script.IncludeTriggerinTable = true;
    Script.ScriptWithMapping = true;
    HintsByMode(Script);
    if (auto* mysql = dynamic_cast<TMySQLScript*>(&Script)) {
        mysql->WithBrackets = true;
        mysql->WithSemi = true;
        mysql->AddExistsDrops = false;
        mysql->AddNotExistCheck = false;
    }
}

// Unlike PrepareScript, this preset turns the not-exists check on. DescribeTableCreate overrides
// it right after the call.
void TMySQLScriptManager::ItemPreset(TMySQLScript& Script) const
{
    Script.IncludeTriggerinTable = true;
    Script.WithBrackets = true;
    Script.WithSemi = true;
    Script.ScriptWithMapping = true;
    HintsByMode(Script);
    Script.AddExistsDrops = false;
    Script.AddNotExistCheck = true;
}

// Does not touch ShowHints, so a drop keeps the hint setting that CreateScriptObject gave.
void TMySQLScriptManager::DropPreset(TMySQLScript& Script) const
{
    Script.IncludeTriggerinTable = true;
    // The progress row of a drop is written whatever the hint mode.
    Script.ShowPrint = true;
    Script.ScriptWithMapping = true;
}

// Used for single keys, indexes and triggers that are written as pieces of a table script.
void TMySQLScriptManager::FragmentPreset(TMySQLScript& Script) const
{
    Script.ShowPrint = true;
    Script.ScriptWithMapping = true;
}

// skTable always makes a TMySQLTableScript in CreateScriptObject, so the downcast matches the real
// type.
std::unique_ptr<TMySQLTableScript> TMySQLScriptManager::TableScript(TBasicObject* Table)
{
    std::unique_ptr<TMySQLScript> made = CreateScriptObject(Table, skTable);
    return std::unique_ptr<TMySQLTableScript>(static_cast<TMySQLTableScript*>(made.release()));
}

// Not bound to any schema object, and only the options are applied. It serves the whole-script
// start, end and CREATE DATABASE texts.
std::unique_ptr<TMySQLScript> TMySQLScriptManager::PlainScript()
{
    auto script = std::make_unique<TMySQLScript>(FSchema, FTargetSchema, nullptr, FMapList.get(), this);
    script->SetOptions(FOptions);
    return script;
}

// ---------------------------------------------------------------------------
// Objects without a readable definition

bool TMySQLScriptManager::SkipUnreadable(TBasicObject* SchemaObject)
{
    // Writes the "not scripted" comment into FScript on every call, but the alert only on the
    // first call for an object, tracked in FUnreadableReported. A true result tells the caller to
    // write nothing for the object.
    if (!HasUnreadableDefinition(SchemaObject)) {
        return false;
    }
    const auto* object = dynamic_cast<const TBaseObject*>(SchemaObject);
    const QString name = object ? object->DisplayName() : QString();
    // Without a source schema the kind is empty, and the comment reads "--  name is not
    // scripted...".
    const QString kind = object && FSchema ? FSchema->CvtObjectType(object->ObjectType(), false, true) : QString();
    FScript.Add(QStringLiteral("-- %1 %2 is not scripted: its definition could not be read")
                    .arg(OnOneLine(kind), OnOneLine(name)));
    if (FUnreadableReported.contains(SchemaObject)) {
        return true;
    }
    FUnreadableReported.insert(SchemaObject);
    AddAlert(esBad, QStringLiteral("Definition not readable"),
             QStringLiteral("%1 %2 is not scripted: its definition could not be read with the source's connection, "
                            "so it is neither created, changed nor dropped. Load the source with a user that may "
                            "read it, or script it by hand.")
                 .arg(kind, name),
             object ? int(object->ObjectType()) : -1, name, false);
    return true;
}

// True when the step will create from an unreadable source over an existing target; the drop half
// then writes nothing, so the target object survives.
bool TMySQLScriptManager::KeepsTargetForUnreadableSource(const TDependItem& Item) const
{
    return Item.CreateAction != tdNone && Item.TgtDepend && HasUnreadableDefinition(CreateSource(Item));
}

// ---------------------------------------------------------------------------
// Entry points

QString TMySQLScriptManager::Describe(TBasicObject* SchemaObject, TDescription Description)
{
    // The base class answers first, and any non-empty text from it wins. Only then is the MySQL
    // description table asked; kinds in neither go to NoDescription.
    LogCheckpoint(cpMySQLDescribeStep);
    const QString inherited = TScriptManager::Describe(SchemaObject, Description);
    if (!inherited.isEmpty()) {
        return inherited;
    }
    if (const TDescriptionWriter writer = DescriptionWriters().Find(Description)) {
        return writer(*this, SchemaObject);
    }
    NoDescription(Description);
}

// The base result is returned only for a non-TBaseObject. This call also sets the manager's
// BasicMode to true for the rest of the run.
QString TMySQLScriptManager::Describe(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpMySQLDescribeDefinition);
    QString result = TScriptManager::Describe(SchemaObject);
    auto* object = dynamic_cast<TBaseObject*>(SchemaObject);
    if (!object) {
        return result;
    }
    BasicMode = true;
    // Tables, file tables included, get their full table script; definition kinds get DescribeStd;
    // every other kind gets an empty text.
    if (IsTableKind(object->ObjectType())) {
        return DescribeTable(object);
    }
    if (IsDefinitionKind(object->ObjectType())) {
        return DescribeStd(object);
    }
    return {};
}

// Writers found in the tables return nothing: their output goes to the manager's script lists.
// Only the fallback to Describe(object, action) can return text. For example, CreateAction
// tdCreateColumn ends in ColumnUpdate(item, 1).
QString TMySQLScriptManager::Describe(TDependItem* DependItem, bool IsDrop)
{
    LogCheckpoint(cpMySQLDescribeItem);
    if (!DependItem) {
        return {};
    }
    TDependItem& item = *DependItem;
    if (IsDrop) {
        // The create half writes the comment and the alert; the target
        // stays as it is.
        if (KeepsTargetForUnreadableSource(item)) {
            return {};
        }
        if (const TStepWriter writer = DropWriters().Find(item.DropAction)) {
            writer(*this, item);
            return {};
        }
        // The fallback prefers the target object and uses the source only when there is no target.
        return Describe(item.TgtDepend ? item.TgtDepend : item.SrcDepend, item.DropAction);
    }
    if (const TStepWriter writer = CreateWriters().Find(item.CreateAction)) {
        writer(*this, item);
        return {};
    }
    return Describe(CreateSource(item), item.CreateAction);
}

// Beyond the base test, nullability, the data type text, the Extra clause and the comment each
// count as a change, so any of them produces a MODIFY COLUMN. For example, INT NOT NULL against
// INT NULL returns true.
bool TMySQLScriptManager::ColumnTypeChanged(const TColumn* Source, const TColumn* Target)
{
    LogCheckpoint(cpMySQLColumnTypeChanged);
    if (TDialectScriptManager::ColumnTypeChanged(Source, Target)) {
        return true;
    }
    return Source && Target &&
           (Source->Nullable != Target->Nullable || Source->DataType != Target->DataType ||
            MySqlColumnAttributesDiffer(*Source, *Target));
}

// False only when no MySQL script class exists for the object. Otherwise true, whatever the
// script's own GetDependentItems returned.
bool TMySQLScriptManager::GetDependentItems(TBasicObject* SchemaObject, TStringList& ADependList, bool IgnoreFK)
{
    LogCheckpoint(cpMySQLGetDependentItems);
    std::unique_ptr<TMySQLScript> script = CreateScriptByClass(SchemaObject);
    if (!script) {
        return false;
    }
    script->ScriptWithMapping = true;
    script->GetDependentItems(ADependList, IgnoreFK);
    return true;
}

// ---------------------------------------------------------------------------
// Whole-script texts

QString TMySQLScriptManager::Describe_Start()
{
    // The header comments come before the start settings, so they lead the whole script.
    LogCheckpoint(cpMySQLDescribeStart);
    std::unique_ptr<TMySQLScript> script = PlainScript();
    return HeaderComments() + script->DescribeScriptStartSettings();
}

QString TMySQLScriptManager::Describe_End()
{
    LogCheckpoint(cpMySQLDescribeEnd);
    return PlainScript()->DescribeScriptEndSettings();
}

// The plain script needs the dependent list and the modes, which PlainScript does not copy.
QString TMySQLScriptManager::Describe_CreateDB(const QString& Details)
{
    LogCheckpoint(cpMySQLCreateDB);
    std::unique_ptr<TMySQLScript> script = PlainScript();
    script->SetDependentList(FDependentList);
    script->BasicMode = BasicMode;
    script->GenScriptMode = GenScriptMode;
    return script->Describe_CreateDB(Details);
}

// Only ddaSetIdentOFF passes true. The text is both appended to FScript and returned to the
// caller.
QString TMySQLScriptManager::Describe_DataAction(TBasicObject* SchemaObject, TDescDataAction DataAction)
{
    LogCheckpoint(cpMySQLDataAction);
    std::unique_ptr<TMySQLScript> script = CreateScriptObject(SchemaObject, skByObject);
    HintsByMode(*script);
    script->AddExistsDrops = false;
    script->AddNotExistCheck = false;
    script->WithBrackets = true;
    script->WithSemi = true;
    script->ScriptWithMapping = true;
    const QString result = script->DescribeSetIdent(SchemaObject, DataAction == ddaSetIdentOFF);
    FScript.Add(result);
    return result;
}

// ---------------------------------------------------------------------------
// Per-kind writers

QString TMySQLScriptManager::DescribeTable(TBasicObject* SchemaObject)
{
    // The text is returned and not assigned to the manager's lists. Exists drops and the
    // not-exists check are off, so the text is a bare CREATE.
    LogCheckpoint(cpMySQLDescribeTable);
    std::unique_ptr<TMySQLTableScript> script = TableScript(SchemaObject);
    script->AddNotExistCheck = false;
    script->AddExistsDrops = false;
    script->IncludeTriggerinTable = true;
    script->GenScriptMode = GenScriptMode;
    HintsByMode(*script);
    script->Describe();
    script->MergeAllStrs({});
    return script->ScriptAsText();
}

QString TMySQLScriptManager::DescribeDataType(TBasicObject* SchemaObject)
{
    // skColumn always makes a TMySQLColumnScript, so the downcast matches the real type.
    LogCheckpoint(cpMySQLDescribeDataType);
    std::unique_ptr<TMySQLScript> script = CreateScriptObject(SchemaObject, skColumn);
    return static_cast<TMySQLColumnScript&>(*script).DescribeDataType(false);
}

// MySQL column comments are written with their columns, so this describe writes nothing of its
// own.
QString TMySQLScriptManager::DescribeComment(TBasicObject*)
{
    LogCheckpoint(cpMySQLDescribeComment);
    return {};
}

// The column list comes from the table script; the text goes back to the caller only.
QString TMySQLScriptManager::DescribeSelect(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpMySQLDescribeSelect);
    std::unique_ptr<TMySQLTableScript> script = TableScript(SchemaObject);
    script->DescribeColumns(true);
    return script->ScriptAsText();
}

QString TMySQLScriptManager::DescribeSelectColumn(TBasicObject* SchemaObject, bool Raw)
{
    LogCheckpoint(cpMySQLDescribeSelectColumn);
    std::unique_ptr<TMySQLScript> script = CreateScriptObject(SchemaObject, skColumn);
    // Raw true passes false to DescribeColName, and Raw false passes true.
    return static_cast<TMySQLColumnScript&>(*script).DescribeColName(!Raw);
}

QString TMySQLScriptManager::DescribeView(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpMySQLDescribeView);
    std::unique_ptr<TMySQLScript> script = CreateScriptObject(SchemaObject, skView);
    script->IncludeTriggerinTable = true;
    script->Describe();
    script->MergeAllStrs({});
    return script->ScriptAsText();
}

QString TMySQLScriptManager::DescribeProcedure(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpMySQLDescribeProcedure);
    std::unique_ptr<TMySQLScript> script = CreateScriptObject(SchemaObject, skProcedure);
    script->Describe();
    script->MergeAllStrs({});
    return script->ScriptAsText();
}

QString TMySQLScriptManager::DescribeCompareInfo(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpMySQLDescribeCompareInfo);
    std::unique_ptr<TMySQLScript> script = CreateScriptObject(SchemaObject, skColumn);
    // Surrounding white space is trimmed, so two columns with the same clauses compare as equal
    // text.
    return static_cast<TMySQLColumnScript&>(*script).DescribeAdditional(true, false).trimmed();
}

// Throws for anything but an index. The script is made for the table or view that holds the index.
QString TMySQLScriptManager::DescribeIndexCompareInfo(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpMySQLDescribeIndexCompareInfo);
    const auto* index = dynamic_cast<const TIndex*>(SchemaObject);
    if (!index) {
        throw EScriptError("cannot use DescribeIndexInfo on a non Index");
    }
    std::unique_ptr<TMySQLScript> script = CreateScriptObject(index->InTableView, skTableOfItem);
    script->BasicMode = BasicMode;
    // No progress row, so the text holds only the index definition.
    script->ShowPrint = false;
    script->ScriptWithMapping = true;
    // Empty source name, ForceInline and DescriptOnly on, PKMode 0, and names kept.
    return script->DescribeIndex(dynamic_cast<const TMySQLIndex*>(index), QString(), true, true, 0, false);
}

QString TMySQLScriptManager::DescribeFKCompareInfo(TBasicObject*)
{
    LogCheckpoint(cpMySQLDescribeFKCompareInfo);
    return {};
}

// A missing table or trigger list gives an empty text. An unreadable trigger is skipped with its
// comment and a one-time alert; every readable one gets a script of its own.
QString TMySQLScriptManager::DescribeTriggers(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpMySQLDescribeTriggers);
    const auto* table = dynamic_cast<const TMySQLTable*>(SchemaObject);
    if (!table || !table->Triggers()) {
        return {};
    }
    QString result;
    for (int i = 0; i < table->Triggers()->Count(); ++i) {
        auto* trigger = table->Triggers()->ItemAs<TBasicObject>(i);
        if (SkipUnreadable(trigger)) {
            continue;
        }
        std::unique_ptr<TMySQLScript> script = CreateScriptObject(trigger, skTrigger);
        PrepareScript(*script);
        script->Describe();
        AssignAllScripts(script.get(), true);
        result += script->ScriptAsText();
    }
    return result;
}

// No readability check here: a drop names the trigger and does not need its body, so unreadable
// triggers are dropped too.
QString TMySQLScriptManager::DescribeDropAllTriggers(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpMySQLDropAllTriggers);
    const auto* table = dynamic_cast<const TMySQLTable*>(SchemaObject);
    if (!table || !table->Triggers()) {
        return {};
    }
    QString result;
    for (int i = 0; i < table->Triggers()->Count(); ++i) {
        auto* trigger = table->Triggers()->ItemAs<TBasicObject>(i);
        std::unique_ptr<TMySQLScript> script = CreateScriptObject(trigger, skTrigger);
        PrepareScript(*script);
        script->DescribeDrop(trigger);
        AssignAllScripts(script.get(), true);
        result += script->ScriptAsText();
    }
    return result;
}

// Tables give their index list and MySQL views their Indexes(). Any other kind leaves the list
// null, and the loop writes nothing.
QString TMySQLScriptManager::DescribeDropAllIndexes(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpMySQLDropAllIndexes);
    const TBaseList* indexes = nullptr;
    if (const auto* table = dynamic_cast<const TMySQLTable*>(SchemaObject)) {
        indexes = table->GetIndexList();
    } else if (const auto* view = dynamic_cast<const TMySQLView*>(SchemaObject)) {
        indexes = view->Indexes();
    }
    QString result;
    for (int i = 0; indexes && i < indexes->Count(); ++i) {
        // The manager's lists are cleared before each index, because DescribeIndexDrop returns the
        // full FPreScript and FScript text; without the clear, each piece would repeat the earlier
        // drops.
        ClearAllScripts();
        auto* index = dynamic_cast<TIndex*>(indexes->Items(i));
        // The primary key and any entry that is not a TIndex are left out.
        if (index && !index->IsPK()) {
            result += DescribeIndexDrop(index);
        }
    }
    return result;
}

// Always returns true. Each foreign key becomes a queued tdDropRefFK step, the action the
// description table maps to DescribeDropFK.
bool TMySQLScriptManager::DescribeDropAllFKs(TBasicObject* Table)
{
    LogCheckpoint(cpMySQLDropAllFKs);
    auto* table = dynamic_cast<TBaseTable*>(Table);
    if (!table || !table->ForeignKeys()) {
        return true;
    }
    for (int i = 0; i < table->ForeignKeys()->Count(); ++i) {
        NewDropScript(table->ForeignKeys()->ItemAs<TBasicObject>(i), table, tdDropRefFK);
    }
    return true;
}

// A non-MySQL table, or one with no MySQL script class, gives an empty text.
QString TMySQLScriptManager::DescribeCreateAllIndexes(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpMySQLCreateAllIndexes);
    auto* table = dynamic_cast<TMySQLTable*>(SchemaObject);
    if (!table) {
        return {};
    }
    std::unique_ptr<TMySQLScript> script = CreateScriptByClass(table);
    if (!script) {
        return {};
    }
    script->AddNotExistCheck = true;
    script->IncludeTriggerinTable = true;
    script->ShowPrint = true;
    script->WithBrackets = true;
    script->WithSemi = true;
    script->ScriptWithMapping = true;
    script->AddExistsDrops = false;
    script->ShowHints = ScriptHintMode == hmAsComment;
    script->DescribeIndexesWithoutPK();
    // FScript is emptied even when there are no indexes, so the manager's pending text is gone
    // either way.
    FScript.Clear();
    // The title goes through QuoteMySqlString, so a quote in the table name cannot end the
    // literal. Fewer than three entries in Indexes write "index"; three or more write "indexes".
    if (script->Indexes.Count() > 0) {
        // A hint row counts as a row.
        FScript.Add(CRLF + QStringLiteral("SELECT ") +
                    QuoteMySqlString(FormatInvariant(QStringLiteral("Recreating index%s for %s"),
                                                     script->Indexes.Count() < 3 ? QString() : QStringLiteral("es"),
                                                     table->DisplayName())) +
                    u';');
        FScript.AddStrings(script->Indexes);
    }
    // The returned text holds only the index rows; the progress row is in FScript alone.
    return script->Indexes.Text();
}

QString TMySQLScriptManager::DescribeDropFK(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpMySQLDropFK);
    auto* key = dynamic_cast<TForeignKey*>(SchemaObject);
    if (!key) {
        return {};
    }
    // The drop is written by the script of the table that owns the key.
    std::unique_ptr<TMySQLTableScript> script = TableScript(key->FKTable);
    FragmentPreset(*script);
    // The drop goes into the pre part of the script.
    script->CurrentSetMode = ttPre;
    script->DescribeDropFK(key);
    AssignAllScripts(script.get(), true);
    return script->ScriptAsText();
}

QString TMySQLScriptManager::DescribeCreateFK(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpMySQLCreateFK);
    auto* key = dynamic_cast<TForeignKey*>(SchemaObject);
    if (!key) {
        return {};
    }
    std::unique_ptr<TMySQLTableScript> script = TableScript(key->FKTable);
    FragmentPreset(*script);
    // Written as an ALTER piece of the owning table's script, with the default set mode, unlike
    // the drop.
    script->DescribeFK(key, false);
    AssignAllScripts(script.get(), true);
    return script->ScriptAsText();
}

// MySQL check constraints are not written through this path.
QString TMySQLScriptManager::DescribeCreateChecks(TBasicObject*)
{
    LogCheckpoint(cpMySQLCreateChecks);
    return {};
}

void TMySQLScriptManager::DescribeExtPropsAndPerms(TBasicObject*)
{
    LogCheckpoint(cpMySQLExtPropsAndPerms);
}

QString TMySQLScriptManager::DescribeFunction(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpMySQLDescribeFunction);
    std::unique_ptr<TMySQLScript> script = CreateScriptObject(SchemaObject, skFunction);
    script->Describe();
    script->MergeAllStrs({});
    return script->ScriptAsText();
}

// Neither MergeAllStrs nor the readability check is used here, unlike DescribeStd and the other
// whole-object describes.
QString TMySQLScriptManager::DescribeTriggerText(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpMySQLDescribeTriggerText);
    std::unique_ptr<TMySQLScript> script = CreateScriptObject(SchemaObject, skTrigger);
    script->Describe();
    return script->ScriptAsText();
}

QString TMySQLScriptManager::DescribeStd(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpMySQLDescribeStd);
    if (!dynamic_cast<TBaseObject*>(SchemaObject)) {
        // Throws for a non-TBaseObject, before any script is made.
        throw EScriptError("cannot use DescribeStd on a non tbaseobject");
    }
    // An empty body would make "CREATE ... AS" with nothing: the text stays
    // empty, so the definition keeps showing that it could not be read.
    if (HasUnreadableDefinition(SchemaObject)) {
        return {};
    }
    std::unique_ptr<TMySQLScript> script = CreateScriptObject(SchemaObject, skByObject);
    script->GenScriptMode = GenScriptMode;
    HintsByMode(*script);
    // Outside the scripter mode a definition is written without exists drops or a not-exists
    // check; in the scripter mode the option values stay.
    if (GenScriptMode != gsmScripter) {
        script->AddExistsDrops = false;
        script->AddNotExistCheck = false;
    }
    script->WithBrackets = true;
    script->WithSemi = true;
    script->ScriptWithMapping = true;
    script->IncludeTriggerinTable = true;
    script->Describe();
    script->MergeAllStrs({});
    return script->ScriptAsText();
}

void TMySQLScriptManager::DescribeConstraintDrop(TBasicObject*)
{
    LogCheckpoint(cpMySQLConstraintDrop);
}

// Returns all of the manager's FPreScript and FScript text, not only this index's, so callers that
// want one index clear the lists first.
QString TMySQLScriptManager::DescribeIndexDrop(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpMySQLIndexDrop);
    auto* index = dynamic_cast<TIndex*>(SchemaObject);
    if (!index) {
        return {};
    }
    std::unique_ptr<TMySQLTableScript> script = TableScript(index->InTableView);
    FragmentPreset(*script);
    script->DescribeDropIndex(index);
    AssignAllScripts(script.get(), true);
    return FPreScript.Text() + FScript.Text();
}

// Full-text indexes name their table through InTable, not InTableView, and are assigned with false
// rather than true.
QString TMySQLScriptManager::DescribeFullTextIndexDrop(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpMySQLFullTextIndexDrop);
    auto* index = dynamic_cast<TMySQLFullTextIndex*>(SchemaObject);
    if (!index) {
        return {};
    }
    std::unique_ptr<TMySQLTableScript> script = TableScript(index->InTable);
    FragmentPreset(*script);
    script->DescribeDropFullTextIndex(index);
    AssignAllScripts(script.get(), false);
    return FPreScript.Text() + FScript.Text();
}

// Anything but a trigger gives an empty text. The drop goes into the pre part.
QString TMySQLScriptManager::DescribeTriggerDrop(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpMySQLTriggerDrop);
    if (!dynamic_cast<TTrigger*>(SchemaObject)) {
        return {};
    }
    std::unique_ptr<TMySQLScript> script = CreateScriptObject(SchemaObject, skTrigger);
    FragmentPreset(*script);
    script->CurrentSetMode = ttPre;
    script->DescribeDropTrigger(SchemaObject);
    AssignAllScripts(script.get(), true);
    return script->ScriptAsText();
}

void TMySQLScriptManager::DescribeDDLTriggerState(TBasicObject*)
{
    LogCheckpoint(cpMySQLDDLTriggerState);
}

void TMySQLScriptManager::DescribeDropAllProps(TBasicObject*)
{
    LogCheckpoint(cpMySQLDropAllProps);
}

// ---------------------------------------------------------------------------
// Whole objects

void TMySQLScriptManager::DescribeScriptAsCreate(TBasicObject* SchemaObject, bool AddNewScriptItems)
{
    // Null writes nothing. Non-TBaseObject items, such as columns and keys, go to
    // DescribeCreateTableItem. Only otTable takes the table path; every other kind, otFileTable
    // included, goes through DescribeStdCreate.
    LogCheckpoint(cpMySQLScriptAsCreate);
    if (!SchemaObject) {
        return;
    }
    const auto* object = dynamic_cast<const TBaseObject*>(SchemaObject);
    if (!object) {
        DescribeCreateTableItem(SchemaObject);
    } else if (object->ObjectType() != otTable) {
        DescribeStdCreate(SchemaObject);
    } else {
        DescribeTableCreate(SchemaObject, AddNewScriptItems);
    }
}

// AddNewScriptItems is ignored. A view parent takes only an index or a trigger; without a view
// parent only a stored procedure is written, and every other object writes nothing.
void TMySQLScriptManager::DescribeScriptAsCreate(TBasicObject* SchemaObject, TBasicObject* SchemaParent,
                                                 bool /*AddNewScriptItems*/)
{
    LogCheckpoint(cpMySQLScriptAsCreateInParent);
    if (!SchemaObject) {
        return;
    }
    if (auto* view = dynamic_cast<TBaseView*>(SchemaParent)) {
        std::unique_ptr<TMySQLScript> script = CreateScriptObject(view, skView);
        PrepareScript(*script);
        if (auto* index = dynamic_cast<TMySQLIndex*>(SchemaObject)) {
            // The progress row goes before the index statement, so it runs first.
            script->DoShowPrint(QStringLiteral("Index %1 on %2").arg(index->IndexName(), view->DisplayName()), false);
            script->AddStr(script->DescribeIndex(index, view->Name(), false, false, 0, false), teSemi);
            AssignAllScripts(script.get(), true);
        } else if (dynamic_cast<TTrigger*>(SchemaObject)) {
            if (SkipUnreadable(SchemaObject)) {
                return;
            }
            script->DescribeTrigger(SchemaObject);
            AssignAllScripts(script.get(), true);
        }
        return;
    }
    if (dynamic_cast<TStoredProcedure*>(SchemaObject)) {
        if (SkipUnreadable(SchemaObject)) {
            return;
        }
        std::unique_ptr<TMySQLScript> script = CreateScriptObject(SchemaObject, skProcedure);
        PrepareScript(*script);
        script->Describe();
        AssignAllScripts(script.get(), true);
    }
}

// A non-TBaseObject writes nothing. Tables take the table drop and every other kind the standard
// drop.
void TMySQLScriptManager::DescribeScriptAsDrop(TBasicObject* TargetSchemaObject)
{
    LogCheckpoint(cpMySQLScriptAsDrop);
    const auto* object = dynamic_cast<const TBaseObject*>(TargetSchemaObject);
    if (!object) {
        return;
    }
    if (object->ObjectType() != otTable) {
        DescribeStdDrop(TargetSchemaObject);
    } else {
        DescribeTableDrop(TargetSchemaObject);
    }
}

void TMySQLScriptManager::DescribeScriptAsDropCreate(TBasicObject* SourceSchemaObject,
                                                     TBasicObject* TargetSchemaObject)
{
    LogCheckpoint(cpMySQLScriptAsDropCreate);
    // The drop of a target whose source cannot be written would lose it.
    if (TargetSchemaObject && HasUnreadableDefinition(SourceSchemaObject)) {
        SkipUnreadable(SourceSchemaObject);
        return;
    }
    // The create adds to the drop's text; the caller's setting comes back.
    const TScopedFlag keep(OverrideClear, OverrideClear);
    if (TargetSchemaObject) {
        DescribeScriptAsDrop(TargetSchemaObject);
        OverrideClear = true;
    }
    if (SourceSchemaObject) {
        DescribeScriptAsCreate(SourceSchemaObject, !AsFinalScript);
    }
}

// Only queues a tdCreateRefFK step for each foreign key, so the keys are written as steps of their
// own; the returned text is always empty.
QString TMySQLScriptManager::Describe_CreateAllFks(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpMySQLCreateAllFks);
    auto* table = dynamic_cast<TBaseTable*>(SchemaObject);
    if (!table || !table->ForeignKeys()) {
        return {};
    }
    for (int i = 0; i < table->ForeignKeys()->Count(); ++i) {
        NewCreateScript(table->ForeignKeys()->ItemAs<TBasicObject>(i), table, tdCreateRefFK);
    }
    return {};
}

// ItemPreset runs first and the two switches are overridden after it, so this table create gets
// exists drops and no not-exists check.
void TMySQLScriptManager::DescribeTableCreate(TBasicObject* SchemaObject, bool AddNewScriptItems)
{
    LogCheckpoint(cpMySQLTableCreate);
    std::unique_ptr<TMySQLTableScript> script = TableScript(SchemaObject);
    ItemPreset(*script);
    script->AddExistsDrops = true;
    script->AddNotExistCheck = false;
    script->Describe();
    // The foreign keys are queued only after the table's own script is described.
    Describe_CreateAllFks(SchemaObject);
    // Triggers are queued as a later step only in the scripter mode and only when new script items
    // are allowed.
    if (GenScriptMode == gsmScripter && AddNewScriptItems) {
        NewCreateScript(SchemaObject, nullptr, tdCreateTriggers);
    }
    AssignAllScripts(script.get(), false);
}

void TMySQLScriptManager::DescribeTableDrop(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpMySQLTableDrop);
    std::unique_ptr<TMySQLTableScript> script = TableScript(SchemaObject);
    // DropPreset does not touch AddNotExistCheck, so setting it before the preset keeps it.
    script->AddNotExistCheck = true;
    DropPreset(*script);
    script->DescribeDrop(SchemaObject);
    AssignAllScripts(script.get(), true);
}

void TMySQLScriptManager::DescribeStdCreate(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpMySQLStdCreate);
    if (!dynamic_cast<TBaseObject*>(SchemaObject)) {
        throw EScriptError("cannot use DescribeStd on a non tbaseobject");
    }
    // An unreadable definition writes its comment and alert and no CREATE.
    if (SkipUnreadable(SchemaObject)) {
        return;
    }
    std::unique_ptr<TMySQLScript> script = CreateScriptObject(SchemaObject, skByObject);
    // In the scripter mode a definition gets both exists drops and the not-exists check; otherwise
    // it gets neither.
    const bool scripter = GenScriptMode == gsmScripter;
    script->IncludeTriggerinTable = true;
    HintsByMode(*script);
    script->AddExistsDrops = scripter;
    script->AddNotExistCheck = scripter;
    script->WithBrackets = true;
    script->WithSemi = true;
    script->ScriptWithMapping = true;
    // A catalog create in the scripter mode goes into the post-transaction part.
    if (scripter && dynamic_cast<TCatalog*>(SchemaObject)) {
        script->CurrentSetMode = ttTranPost;
    }
    script->Describe();
    // In the scripter mode a view's triggers are queued as a create step after the view.
    if (scripter && dynamic_cast<TBaseView*>(SchemaObject)) {
        NewScript(SchemaObject, nullptr, nullptr, nullptr, tdNone, tdCreateTriggers, false);
    }
    AssignAllScripts(script.get(), true);
}

void TMySQLScriptManager::DescribeStdDrop(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpMySQLStdDrop);
    if (!dynamic_cast<TBaseObject*>(SchemaObject)) {
        throw EScriptError("cannot use DescribeStd on a non tbaseobject");
    }
    // Views and functions get their own script kinds; every other object goes through the class
    // registry and throws when it has no class.
    int kind = skByObject;
    if (dynamic_cast<TBaseView*>(SchemaObject)) {
        kind = skView;
    } else if (dynamic_cast<TUserFunction*>(SchemaObject)) {
        kind = skFunction;
    }
    std::unique_ptr<TMySQLScript> script = CreateScriptObject(SchemaObject, kind);
    DropPreset(*script);
    // A catalog drop goes into the pre-transaction part.
    if (dynamic_cast<TCatalog*>(SchemaObject)) {
        script->CurrentSetMode = ttTranPre;
    }
    script->DescribeDrop(SchemaObject);
    AssignAllScripts(script.get(), true);
}

// A non-TBaseObject source, or one with no MySQL script class, writes nothing.
void TMySQLScriptManager::DescribeStdAlter(TBasicObject* Source, TBasicObject* Target)
{
    LogCheckpoint(cpMySQLStdAlter);
    auto* source = dynamic_cast<TBaseObject*>(Source);
    if (!source) {
        return;
    }
    std::unique_ptr<TMySQLScript> script = CreateScriptByClass(Source);
    if (!script) {
        return;
    }
    script->IncludeTriggerinTable = true;
    HintsByMode(*script);
    script->AddExistsDrops = true;
    script->AddNotExistCheck = true;
    script->WithBrackets = true;
    script->WithSemi = true;
    script->ScriptWithMapping = true;
    const TObjectType kind = source->ObjectType();
    // A catalog is altered in place in the post-transaction part, with IgnoreClear set.
    if (kind == otCatalog) {
        script->AsAlter = true;
        script->IgnoreClear = true;
        script->CurrentSetMode = ttTranPost;
        script->Describe();
        AssignAllScripts(script.get(), true);
        return;
    }
    // A default is not written here: a tdDropDefault step is queued with both sides.
    if (kind == otDefault) {
        NewScript(Source, nullptr, Target, nullptr, tdDropDefault, tdNone, false);
        return;
    }
    const auto* function = dynamic_cast<const TUserFunction*>(Source);
    // CLR scalar and table functions, aggregates and every kind outside the four definition kinds
    // are not replaced in place. A table that reaches this point, for example, gets a drop of the
    // target followed by a create of the source.
    const bool notInPlace = (function && (function->FunctionType == ftCLRScalar ||
                                          function->FunctionType == ftCLRTable ||
                                          function->FunctionType == ftAggregate)) ||
                            !IsDefinitionKind(kind);
    // The same script writes the drop of the target, when there is one, and then the create of the
    // source; each part is assigned right after it is written.
    if (notInPlace) {
        script->AsAlter = false;
        script->IgnoreClear = false;
        if (Target) {
            script->DescribeDrop(Target);
            AssignAllScripts(script.get(), true);
        }
        script->Describe();
        AssignAllScripts(script.get(), false);
        return;
    }
    // The target keeps its object when the source's text is not known.
    if (SkipUnreadable(Source)) {
        return;
    }
    // Everything past the in-place test must be a general definition, or the run stops.
    if (!dynamic_cast<TGeneralDefinition*>(Source)) {
        throw EScriptError("Describe Std Alter must use a definition type object");
    }
    // A view is replaced in one statement (CREATE OR REPLACE VIEW); a
    // routine or trigger is dropped if it exists and created again in its
    // DELIMITER block. An ALTER of the stored text would fail on the target
    // with "already exists".
    script->AsAlter = true;
    // SpecialAction 0 on the source.
    script->DescribeAlter(Source, 0);
    AssignAllScripts(script.get(), false);
}

namespace {

// The name inside a text that is exactly one name quoted with Open (the
// closing quote doubled inside), or a null string.
QString QuotedNameBody(const QString& Text, QChar Open)
{
    // The closing quote comes from ClosingQuote(Open). A null result means the text is not one
    // quoted name.
    const QChar close = ClosingQuote(Open);
    // A text shorter than two characters, or one not wrapped in the quote pair, is not a name.
    if (Text.size() < 2 || Text.front() != Open || Text.back() != close) {
        return {};
    }
    QString name;
    for (qsizetype i = 1; i < Text.size() - 1; ++i) {
        if (Text.at(i) == close) {
            // A closing quote inside must be doubled, and the final quote cannot serve as the
            // second one of a pair. For example, "`a``b`" gives "a`b", while "`a`b`" and "`a``"
            // give null.
            if (i + 1 >= Text.size() - 1 || Text.at(i + 1) != close) {
                return {};
            }
            ++i;
        }
        name += Text.at(i);
    }
    // An empty quoted name ("``") returns an empty but non-null string, so the caller's isNull
    // test still tells a name from an expression.
    return name.isNull() ? QStringLiteral("") : name;
}

} // namespace

// Only a MySQL source table with a target writes the recreate; otherwise nothing is written.
void TMySQLScriptManager::DescribeRecreateTable(TBasicObject* Table, TBasicObject* TargetTable)
{
    LogCheckpoint(cpMySQLRecreateTable);
    auto* table = dynamic_cast<TMySQLTable*>(Table);
    if (!table || !TargetTable) {
        return;
    }
    std::unique_ptr<TMySQLTableScript> script = TableScript(table);
    auto columns = MakeList<TInsertColumn>("Tmp");
    for (int i = 0; table->Columns() && i < table->Columns()->Count(); ++i) {
        const auto* column = table->Columns()->ItemAs<TColumn>(i);
        // Columns not marked Keep are left out of the copy of the rows.
        if (!column || !column->Keep) {
            continue;
        }
        auto entry = std::make_unique<TInsertColumn>();
        entry->SourceName = column->ColName();
        entry->IsTargetDefined = true;
        entry->HasIdentity = column->Identity;
        // The planning names the old column in brackets or back quotes, or
        // gives an expression (a cast, a fill value for a new NOT NULL
        // column): a name is copied as a name, an expression as it is.
        QString name = QuotedNameBody(column->TargetName, u'[');
        if (name.isNull()) {
            name = QuotedNameBody(column->TargetName, u'`');
        }
        // A name is used only as the source column of the copy. An expression is kept as the
        // target name and also as the cast value. For example, "`old col`" gives TargetName "old
        // col", while "COALESCE(`c`, 0)" fills both fields with that text.
        if (!name.isNull()) {
            entry->TargetName = name;
        } else {
            entry->TargetName = column->TargetName;
            entry->CastValue = column->TargetName;
        }
        columns->Add(std::move(entry));
    }
    script->AddNotExistCheck = false;
    script->IncludeTriggerinTable = true;
    script->ShowPrint = true;
    script->ScriptWithMapping = true;
    // The script points at the local column list only during DescribeAsReCreate. It is reset
    // afterwards, so the script holds no pointer to the list once the list is destroyed.
    script->InsertColumns = columns.get();
    script->DescribeAsReCreate(TargetTable);
    script->InsertColumns = nullptr;
    AssignAllScripts(script.get(), true);
}

// An empty alter text adds no row. Whatever was written reaches the run through AssignAllScripts,
// and the method always returns empty.
QString TMySQLScriptManager::DescribeCommonAlter(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpMySQLCommonAlter);
    std::unique_ptr<TMySQLScript> script = CreateScriptByClass(SchemaObject);
    if (!script) {
        return {};
    }
    script->ScriptWithMapping = true;
    const QString text = script->Describe_Common_Alter();
    if (!text.isEmpty()) {
        script->AddStr(text, teNo);
    }
    AssignAllScripts(script.get(), true);
    return {};
}

// The script's output reaches the run only through AssignAllScripts, and the method always returns
// empty.
QString TMySQLScriptManager::DescribeRefreshObject(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpMySQLRefreshObject);
    std::unique_ptr<TMySQLScript> script = CreateScriptObject(SchemaObject, skByObject);
    script->DescribeRefreshModule();
    AssignAllScripts(script.get(), true);
    return {};
}
