// The step dispatch and the description dispatch of the SQL Server script
// manager, as tables from each action to its writer, and the definition
// texts of single objects.

#include "script/sqlserver/sql_script_manager.h"

#include "core/run_control.h"
#include "core/trace_checkpoints.h"
#include "model/base_object.h"
#include "model/column.h"
#include "model/sqlserver/sql_schema.h"
#include "model/trigger.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "script/script_steps.h"
#include "script/sqlserver/sql_script_factory.h"
#include "script/sqlserver/sql_svr_names.h"
#include "script/sqlserver/sql_svr_script.h"
#include "script/writer_table.h"

#include <QHash>

#include <initializer_list>

namespace {

using TStepWriter = QString (*)(TSQLScriptManager&, TDependItem&);
using TDescriptionWriter = QString (*)(TSQLScriptManager&, TBasicObject*);

// The object a create half writes, and its parent: the target's when the
// step creates from the target.
TBasicObject* Source(const TDependItem& I)
{
    return I.UseTarget ? I.TgtDepend : I.SrcDepend;
}

TBaseObject* Parent(const TDependItem& I)
{
    return I.UseTarget ? I.TgtTable : I.SrcTable;
}

// True when the item has both a drop and a create action; only the raw table-item drop writers
// take it as their last argument, and the alter and create table-item writers pass false instead.
bool Redo(const TDependItem& I)
{
    return I.DropAction != tdNone && I.CreateAction != tdNone;
}

// Registered for halves that write nothing. Because the table then finds a writer, Describe
// returns this empty text and does not fall through to the description dispatch.
QString Nothing(TSQLScriptManager&, TDependItem&)
{
    return {};
}

// Maps each drop action to the writer of a step's drop half. An action missing here is not an
// error: Describe then hands it to the description table, together with the step's object.
const TWriterTable<TStepWriter>& DropWriters()
{
    using M = TSQLScriptManager;
    using I = TDependItem;
    // The lambda runs on the first call only. A function-local static is initialized once, even
    // with concurrent first callers, and every later call returns the same table.
    static const TWriterTable<TStepWriter> table = [] {
        TWriterTable<TStepWriter> t;
        // tdNone and tdAlterColumn have no drop half of their own. tdAlterColumn's work is done in
        // the create table, by ColumnUpdate with 2.
        t.Add({tdNone, tdAlterColumn}, &Nothing);
        t.Add({tdCreateRole}, [](M& m, I& i) {
            // This writes a create during the drop pass, from the target object. The writer's own
            // text is empty, so the step yields only what the called method does to the manager.
            m.DescribeScriptAsCreate(i.TgtDepend, !m.AsFinalScript);
            return QString();
        });
        t.Add({tdDropProperty, tdReallyDropProperty}, [](M& m, I& i) {
            // Properties and permissions are dropped from the target side, with the target table
            // as parent and the target object as the item.
            m.DescribePropsScript(i.TgtTable, i.TgtDepend, sDrop);
            return QString();
        });
        t.Add({tdDropPerm}, [](M& m, I& i) {
            m.DescribePermScript(i.TgtTable, i.TgtDepend, sDrop);
            return QString();
        });
        t.Add({tdDropSecXMLIndex, tdDropXMLIndex, tdDropViewSecIndex, tdDropFullTextIndex, tdDropFullTextIndexCol,
               tdDropViewIndex, tdDropConstraint, tdDropComputedColumn, tdDropSpatialIndex, tdDropIndex, tdDropPK,
               tdDropTrigger, tdDropTableItem},
              [](M& m, I& i) {
                  // Every table-item drop kind shares this one writer. The action is passed on so
                  // the callee can tell the kinds apart, and Redo says whether the item also has a
                  // create action.
                  m.DescribeRawTableItemScript(i.SrcDepend, i.TgtDepend, i.SrcTable, i.TgtTable, sDrop, i.DropAction,
                                               Redo(i));
                  return QString();
              });
        t.Add({tdSearchListOff}, [](M& m, I& i) {
            m.DescribeSearchListOff(i.TgtDepend, i.TgtTable);
            return QString();
        });
        t.Add({tdDropFullTextVIndex, tdDropViewTrigger, tdDropObjectItem}, [](M& m, I& i) {
            // Object items take the same four objects as table items, but no Redo flag.
            m.DescribeRawObjectItemScript(i.SrcDepend, i.TgtDepend, i.SrcTable, i.TgtTable, sDrop, i.DropAction);
            return QString();
        });
        t.Add({tdDropSchemaBoundView}, [](M& m, I& i) {
            // Schema-bound views get true on this drop half and the target object. On the create
            // half (tdCreateSchemaBoundView) they get false and Source(i).
            m.DescribeSchemaBoundAlter(i.TgtDepend, true);
            return QString();
        });
        t.Add({tdDropTblChange}, [](M& m, I& i) {
            m.DescribeTableChangeScript(i.TgtTable);
            return QString();
        });
        t.Add({tdDropDependObject, tdDropSPLItem, tdDropAssembly, tdDropUDT}, [](M& m, I& i) {
            // Plain object drops, assemblies and UDTs use the target object only.
            m.DescribeScriptAsDrop(i.TgtDepend);
            return QString();
        });
        t.Add({tdDropDefault}, [](M& m, I& i) {
            m.DescribeDefaultDrop(i.TgtDepend);
            return QString();
        });
        t.Add({tdUnBindUDT}, [](M& m, I& i) {
            m.DescribeUnbindUDT(i.TgtDepend);
            return QString();
        });
        t.Add({tdAlterDownUDT}, [](M& m, I& i) {
            // The UDT column change receives the whole item. It gets false here and true for
            // tdAlterUpUDT on the create half.
            m.DescribeUDTColumnChange(&i, false);
            return QString();
        });
        t.Add({tdStopIndexVer}, [](M& m, I& i) {
            // Versioning is stopped on the target table in the drop pass. It is started on the
            // source table, through tdStartIndexVer, in the create pass.
            m.DescribeSysVersioning(i.TgtDepend, i.TgtTable, false);
            return QString();
        });
        t.Add({tdFixColsForDropSchemaCol}, [](M& m, I& i) {
            // XML schema collection columns pair up the same way: the target side with false here,
            // and the source side with true for tdRetColsForDropCollect.
            m.DescribeXMLCollectionColumns(i.TgtDepend, i.TgtTable, false);
            return QString();
        });
        t.Add({tdRecreateTableNoEnc}, [](M& m, I& i) {
            // tdRecreateTableNoEnc is in both tables with the same call, so the recreate runs on
            // whichever half carries the action. The other recreate actions pass true instead of
            // false.
            m.DescribeTableRecreate(i.SrcDepend, i.TgtDepend, false);
            return QString();
        });
        t.Add({tdAlterRoleMember}, [](M& m, I& i) {
            m.DescribeRoleMembers(i.SrcDepend, i.TgtDepend);
            return QString();
        });
        t.Add({tdAlterObject}, [](M& m, I& i) {
            // These drop-half entries take SrcDepend as stored and ignore UseTarget. The
            // create-half tdAlterObject uses Source(i) instead.
            m.DescribeObjectAlter(i.SrcDepend, i.TgtDepend);
            return QString();
        });
        t.Add({tdAlterDBChangeTrack}, [](M& m, I& i) {
            m.DescribeAlterDBChangeTrack(i.TgtDepend);
            return QString();
        });
        return t;
    }();
    return table;
}

// Maps each create action to the writer of a step's create half. Most entries pick their objects
// through Source and Parent, so a step with UseTarget set writes from the target side.
const TWriterTable<TStepWriter>& CreateWriters()
{
    using M = TSQLScriptManager;
    using I = TDependItem;
    static const TWriterTable<TStepWriter> table = [] {
        TWriterTable<TStepWriter> t;
        // Only tdNone is silenced here. Unlike in the drop table, tdAlterColumn has a real writer
        // below.
        t.Add({tdNone}, &Nothing);
        t.Add({tdCreateRole, tdCreateSchema, tdCreatePartition, tdCreateAssembly, tdCreateCMK, tdCreateCEK,
               tdCreateSequence, tdCreateSchemaCollection, tdCreateUDTObject, tdCreateObject, tdCreateQueue,
               tdCreateService, tdCreateMessageType, tdCreateView, tdCreateSPLItem, tdCreateSecPolicy,
               tdCreateCatalog},
              [](M& m, I& i) {
                  // !m.AsFinalScript is read at each call, not when the table is built. The
                  // lambdas capture nothing, so a change of the flag between steps takes effect.
                  m.DescribeScriptAsCreate(Source(i), !m.AsFinalScript);
                  return QString();
              });
        t.Add({tdDropTableItem}, [](M& m, I& i) {
            // This create-half entry makes the same call as the drop table's tdDropTableItem
            // entry: sDrop, the drop action and Redo.
            m.DescribeRawTableItemScript(i.SrcDepend, i.TgtDepend, i.SrcTable, i.TgtTable, sDrop, i.DropAction,
                                         Redo(i));
            return QString();
        });
        t.Add({tdDropColumn}, [](M& m, I& i) {
            // The three column actions pass the whole item to ColumnUpdate: 1 for tdCreateColumn,
            // 2 for tdAlterColumn and 3 for tdDropColumn.
            m.ColumnUpdate(i, 3);
            return QString();
        });
        t.Add({tdSetFileStream}, [](M& m, I& i) {
            m.DescribeSetFileStream(i.SrcDepend, i.SrcTable, i.TgtTable);
            return QString();
        });
        t.Add({tdCreateSpecialSchema}, [](M& m, I& i) {
            m.DescribeSpecialSchema(Source(i));
            return QString();
        });
        t.Add({tdAlterAssembly, tdAlterObjectItem}, [](M& m, I& i) {
            // Alters of assemblies and object items pass the create action with sAlter, using the
            // raw source and target objects.
            m.DescribeRawObjectItemScript(i.SrcDepend, i.TgtDepend, i.SrcTable, i.TgtTable, sAlter, i.CreateAction);
            return QString();
        });
        t.Add({tdCreateEarlyArchiveObject, tdRecreateTable, tdCreateArchiveObject}, [](M& m, I& i) {
            // Early archive objects, archive objects and full table recreates all share the
            // recreate call with true.
            m.DescribeTableRecreate(i.SrcDepend, i.TgtDepend, true);
            return QString();
        });
        t.Add({tdRecreateTableNoEnc}, [](M& m, I& i) {
            m.DescribeTableRecreate(i.SrcDepend, i.TgtDepend, false);
            return QString();
        });
        t.Add({tdCreateColumn}, [](M& m, I& i) {
            m.ColumnUpdate(i, 1);
            return QString();
        });
        t.Add({tdAlterColumn}, [](M& m, I& i) {
            m.ColumnUpdate(i, 2);
            return QString();
        });
        t.Add({tdRetColsForDropCollect}, [](M& m, I& i) {
            m.DescribeXMLCollectionColumns(i.SrcDepend, i.SrcTable, true);
            return QString();
        });
        t.Add({tdUpdateTableCreates, tdUpdateTableDrops}, [](M& m, I& i) {
            // Both table-update actions describe the manager's AlterList against the step's parent
            // and the target table.
            m.DescribeTableItems(m.AlterList(), Parent(i), i.TgtTable);
            return QString();
        });
        t.Add({tdAlterTableItem, tdAlterTableItemEx, tdAlterFullTextIndex}, [](M& m, I& i) {
            // Table-item alters follow UseTarget for both object and parent. Redo is not
            // consulted; false is passed.
            m.DescribeRawTableItemScript(Source(i), i.TgtDepend, Parent(i), i.TgtTable, sAlter, i.CreateAction, false);
            return QString();
        });
        t.Add({tdCreateTablePK, tdCreateTableItem, tdCreateTrigger, tdBindRule, tdCreateXMLIndex, tdCreatePXMLIndex,
               tdCreateSecXMLIndex, tdCreateSecSecXMLIndex, tdCreateFullTextIndex, tdCreateFullTextIndexCol,
               tdDropConstraintLater},
              [](M& m, I& i) {
                  // Table-item creates use sCreate. tdDropConstraintLater is also written through
                  // this create call, with its own action passed on.
                  m.DescribeRawTableItemScript(Source(i), i.TgtDepend, Parent(i), i.TgtTable, sCreate, i.CreateAction,
                                               false);
                  return QString();
              });
        t.Add({tdCreateObjectItem, tdCreateViewTrigger, tdCreateRule, tdCreateViewIndex, tdCreateSecViewIndex},
              [](M& m, I& i) {
                  // Unlike table items, object-item creates use SrcDepend and SrcTable as stored,
                  // whatever UseTarget says.
                  m.DescribeRawObjectItemScript(i.SrcDepend, i.TgtDepend, i.SrcTable, i.TgtTable, sCreate,
                                                i.CreateAction);
                  return QString();
              });
        t.Add({tdAlterDefObject, tdAlterDefView, tdAlterObject, tdAlterCatalog}, [](M& m, I& i) {
            m.DescribeObjectAlter(Source(i), i.TgtDepend);
            return QString();
        });
        t.Add({tdAlterRoleMember}, [](M& m, I& i) {
            m.DescribeRoleMembers(i.SrcDepend, i.TgtDepend);
            return QString();
        });
        t.Add({tdAlterUDTObject}, [](M& m, I& i) {
            // UDT alters compare the object being written (source, or target with UseTarget) with
            // the target object.
            m.DescribeUDTAsAlter(Source(i), i.TgtDepend);
            return QString();
        });
        t.Add({tdAlterUpUDT}, [](M& m, I& i) {
            m.DescribeUDTColumnChange(&i, true);
            return QString();
        });
        t.Add({tdCreateSchemaBoundView}, [](M& m, I& i) {
            m.DescribeSchemaBoundAlter(Source(i), false);
            return QString();
        });
        t.Add({tdStartIndexVer}, [](M& m, I& i) {
            m.DescribeSysVersioning(i.SrcDepend, i.SrcTable, true);
            return QString();
        });
        t.Add({tdAlterExtProp}, [](M& m, I& i) {
            // In the property and permission writers the parent comes first and the object second,
            // both resolved through UseTarget. The drop table passes the target pair directly.
            m.DescribePropsScript(Parent(i), Source(i), sAlter);
            return QString();
        });
        t.Add({tdCreateExtProp}, [](M& m, I& i) {
            m.DescribePropsScript(Parent(i), Source(i), sCreate);
            return QString();
        });
        t.Add({tdAlterPerm}, [](M& m, I& i) {
            m.DescribePermScript(Parent(i), Source(i), sAlter);
            return QString();
        });
        t.Add({tdCreatePerm}, [](M& m, I& i) {
            m.DescribePermScript(Parent(i), Source(i), sCreate);
            return QString();
        });
        return t;
    }();
    return table;
}

// Maps description kinds to writers that work on a single object. Describe(SchemaObject,
// Description) uses it, and both step tables fall back to it.
const TWriterTable<TDescriptionWriter>& DescriptionWriters()
{
    using M = TSQLScriptManager;
    using O = TBasicObject*;
    static const TWriterTable<TDescriptionWriter> table = [] {
        TWriterTable<TDescriptionWriter> t;
        t.Add({tdDisableTrigger}, [](M& m, O o) {
            m.DescribeDisableTrigger(o);
            return QString();
        });
        t.Add({tdStopDDLTrigger}, [](M& m, O o) {
            m.DescribeDDLTriggerState(o, false);
            return QString();
        });
        t.Add({tdStartDDLTrigger}, [](M& m, O o) {
            m.DescribeDDLTriggerState(o, true);
            return QString();
        });
        // All these drop kinds write the object's plain drop. The view drops, tdDropView and
        // tdDropTmpView, go through DescribeObjectDrop instead.
        t.Add({tdDropDDLTrigger, tdDropSecPolicy, tdDropSequence, tdDropDependObject, tdDropTable, tdDropSBFunc,
               tdDropObject, tdDropService, tdDropContract, tdDropQueue, tdDropMessageType, tdDropCatalog, tdDropCMK,
               tdDropSchemaCollection, tdDropPartitionFLater, tdDropPartitionLater, tdDropRole,
               tdDropSchemaCollectionLater, tdDropSchema, tdDropUser},
              [](M& m, O o) {
                  m.DescribeScriptAsDrop(o);
                  return QString();
              });
        t.Add({tdEarlyDropRole}, [](M& m, O o) {
            m.DescribeEarlyDrop(o);
            return QString();
        });
        // Writers whose callee returns text pass that text back as the description. The others
        // return empty, so their result is only what the called method does to the manager.
        t.Add({tdAlterAuth, tdCreateAuth}, [](M& m, O o) { return m.DescribeAlterAuth(o); });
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
        t.Add({tdUnbindDefault}, [](M& m, O o) {
            m.DescribeUnbindDefault(o);
            return QString();
        });
        // Unbinding a rule and dropping a rule both go through the rule unbind writer.
        t.Add({tdUnbindRule, tdDropRule}, [](M& m, O o) { return m.DescribeRuleUnbind(o); });
        t.Add({tdDropRefreshView}, [](M& m, O o) {
            m.DescribeViewRefresh(o);
            return QString();
        });
        t.Add({tdDropView, tdDropTmpView}, [](M& m, O o) {
            m.DescribeObjectDrop(o);
            return QString();
        });
        t.Add({tdDropCEK}, [](M& m, O o) {
            m.DescribeDropCEK(o);
            return QString();
        });
        t.Add({tdCreateRefFK}, [](M& m, O o) { return m.DescribeCreateFK(o); });
        t.Add({tdNoCheckCreateRefFK}, [](M& m, O o) { return m.DescribeCreateFKNoCheck(o); });
        t.Add({tdCreateTriggers}, [](M& m, O o) { return m.DescribeTriggers(o); });
        t.Add({tdCreateChecks}, [](M& m, O o) { return m.DescribeCreateChecks(o); });
        t.Add({tdCreateDefault, tdBindDefault}, [](M& m, O o) {
            m.DescribeColumnDefault(o);
            return QString();
        });
        t.Add({tdCreateExtProps}, [](M& m, O o) { return m.Describe_CreateAllExtProps(o); });
        t.Add({tdCreatePerms}, [](M& m, O o) {
            m.DescribeExtPropsAndPerms(o);
            return QString();
        });
        t.Add({tdCreateAllIndexes}, [](M& m, O o) { return m.DescribeCreateAllIndexes(o); });
        t.Add({tdEnableTrigger}, [](M& m, O o) {
            m.DescribeEnableTrigger(o);
            return QString();
        });
        t.Add({tdAlterExtProp}, [](M& m, O o) {
            // With no separate parent, the object serves as both parent and item.
            m.DescribePropsScript(o, o, sAlter);
            return QString();
        });
        t.Add({tdReBind}, [](M& m, O o) {
            m.DescribeReBind(o);
            return QString();
        });
        t.Add({tdRefreshObjMod}, [](M& m, O o) {
            m.DescribeRefreshObject(o);
            return QString();
        });
        return t;
    }();
    return table;
}

} // namespace

// Writes one half of a dependency step: the drop half when IsDrop is set, otherwise the create
// half.
QString TSQLScriptManager::Describe(TDependItem* DependItem, bool IsDrop)
{
    LogCheckpoint(cpStepDispatch);
    // A null item gives an empty text and writes nothing.
    if (!DependItem) {
        return {};
    }
    TDependItem& item = *DependItem;
    if (IsDrop) {
        if (const TStepWriter writer = DropWriters().Find(item.DropAction)) {
            return writer(*this, item);
        }
        // With no drop writer, the action is used as a description of the target object, or of the
        // source object when there is no target. Example: tdDropView has no entry in DropWriters,
        // so it reaches DescriptionWriters and DescribeObjectDrop(TgtDepend).
        return Describe(item.TgtDepend ? item.TgtDepend : item.SrcDepend, item.DropAction);
    }
    if (const TStepWriter writer = CreateWriters().Find(item.CreateAction)) {
        return writer(*this, item);
    }
    // The create half falls back the same way, using Source(item). For example, tdCreateRefFK
    // exists only in DescriptionWriters, so the step returns DescribeCreateFK's text.
    return Describe(Source(item), item.CreateAction);
}

// Describes one object under a description kind. The SQL Server table only sees kinds that the
// base class does not answer.
QString TSQLScriptManager::Describe(TBasicObject* SchemaObject, TDescription Description)
{
    LogCheckpoint(cpDescriptionDispatch);
    // The values the base answers keep its answer, an empty one too.
    if (Description == tdNone || IsDescriptionKind(Description)) {
        return TScriptManager::Describe(SchemaObject, Description);
    }
    // A kind found neither in the base nor in this table goes to NoDescription.
    if (const TDescriptionWriter writer = DescriptionWriters().Find(Description)) {
        return writer(*this, SchemaObject);
    }
    NoDescription(Description);
}

// ---------------------------------------------------------------------------
// Definition texts

namespace {

// File tables take the table path as well.
bool IsTableKind(TObjectType Kind)
{
    return Kind == otTable || Kind == otFileTable;
}

// Lists the object kinds whose definition comes from the object's own script class. Any kind not
// listed, tables included, yields false.
bool HasObjectText(TObjectType Kind)
{
    switch (Kind) {
    case otView:
    case otSP:
    case otTrigger:
    case otFunction:
    case otDefault:
    case otRule:
    case otUDT:
    case otUser:
    case otRole:
    case otDB:
    case otCatalog:
    case otDiagram:
    case otSynonym:
    case otDDLTrigger:
    case otAssembly:
    case otXMLSchemaCollection:
    case otMessageType:
    case otContract:
    case otQueue:
    case otService:
    case otRoute:
    case otRemoteServiceBinding:
    case otSchema:
    case otPartitionFunction:
    case otPartitionScheme:
    case otCertificate:
    case otAsymmetricKey:
    case otSymmetricKey:
    case otEventNotification:
    case otSequence:
    case otPackage:
    case otStoplist:
    case otPlanGuide:
    case otBrokerPriority:
    case otDatabase:
    case otLogin:
    case otSearchPropertyList:
    case otMasterKey:
    case otColumnKey:
    case otSecurityPolicy:
        return true;
    default:
        return false;
    }
}

} // namespace

// Gives the definition text of one object. The text is empty for objects that are not TBaseObject,
// for kinds with no text, and when FindScriptClass finds no class.
QString TSQLScriptManager::Describe(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpDefinition);
    auto* object = dynamic_cast<TBaseObject*>(SchemaObject);
    if (!object) {
        return {};
    }
    // BasicMode is set before the kind is checked. It stays set after this returns, including on
    // the empty results below.
    BasicMode = true;
    const TObjectType kind = object->ObjectType();
    // A definition whose script class has not been built yet stays as it
    // was loaded.
    if (IsTableKind(kind)) {
        // Tables name no class of their own here. The name is read from the table row for the
        // version group of the source schema; for example, sv9 selects the 2005 group.
        const QString name = SqlScriptClassName(skTable, SqlVersionGroup(SqlSource()->SchemaVersion));
        return FindScriptClass(name) ? DescribeTable(object) : QString();
    }
    if (HasObjectText(kind)) {
        // Every other kind with text names its script class itself.
        return FindScriptClass(object->ScriptClass()) ? DescribeObjectText(object) : QString();
    }
    return {};
}

// Scripts a table as a plain create: no existence checks or existence drops, and triggers included
// in the table text.
QString TSQLScriptManager::DescribeTable(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpDescribeTable);
    std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(SchemaObject, skTable);
    script->AddNotExistCheck = false;
    script->AddExistsDrops = false;
    script->IncludeTriggerinTable = true;
    script->GenScriptMode = GenScriptMode;
    // ShowHints and ShowPrint cannot both be true, because ScriptHintMode holds one mode. Any mode
    // other than these two leaves both false.
    script->ShowHints = ScriptHintMode == hmAsComment;
    script->ShowPrint = ScriptHintMode == hmAsPrint;
    // The order matters. Describe builds the parts, MergeAllStrs joins them, and only after that
    // does ScriptAsText hold the whole text. The script is destroyed on return, and the returned
    // text outlives it.
    script->Describe();
    script->MergeAllStrs({});
    return script->ScriptAsText();
}

// Scripts one non-table object, with options chosen by the generation mode.
QString TSQLScriptManager::DescribeObjectText(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpDescribeObjectText);
    std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(SchemaObject, skByObject);
    script->ShowHints = ScriptHintMode == hmAsComment;
    script->ShowPrint = ScriptHintMode == hmAsPrint;
    script->GenScriptMode = GenScriptMode;
    // In compare mode the text has no existence checks or drops and includes additional objects.
    // Extended properties and other properties appear only when hints are written as comments.
    if (GenScriptMode == gsmCompare) {
        script->AddExistsDrops = false;
        script->AddNotExistCheck = false;
        script->ShowExtended = script->ShowHints;
        script->ShowProperties = script->ShowHints;
        script->IncludeAddionalObjects = true;
    } else if (GenScriptMode == gsmScripter) {
        script->ShowExtended = true;
        script->ShowProperties = true;
    }
    // GO separators follow the project's script options when those are SQL Server options,
    // otherwise the internal options. With no options object, or neither of SQL Server type,
    // WithGO keeps its default.
    if (const auto* options = FOptions ? dynamic_cast<const TSQLSvrScriptOptions*>(FOptions->GetScriptOptions())
                                       : nullptr) {
        script->WithGO = options->AddGO;
    } else if (const auto* internal =
                   FOptions ? dynamic_cast<const TSQLSvrScriptOptions*>(FOptions->InternalScriptOptions()) : nullptr) {
        script->WithGO = internal->AddGO;
    }
    script->ScriptWithMapping = true;
    script->IncludeTriggerinTable = true;
    script->Describe();
    script->MergeAllStrs({});
    return script->ScriptAsText();
}

// ---------------------------------------------------------------------------
// Writers that arrive with their script classes

void TSQLScriptManager::DescribeDDLTriggerState(TBasicObject* SchemaObject, bool Enable)
{
    // A null object stands for all DDL triggers of the database at once. Disabling goes to the
    // head of the pre-transaction script; enabling goes to the end of the post-transaction script.
    if (!SchemaObject) {
        if (Enable) {
            FPostNoTransScript.Add(QStringLiteral("PRINT N'Enable DDL Triggers'"));
            FPostNoTransScript.Add(QStringLiteral("GO"));
            FPostNoTransScript.Add(QStringLiteral("ENABLE TRIGGER ALL ON DATABASE"));
            FPostNoTransScript.Add(QStringLiteral("GO"));
        } else {
            // First of all: no DDL statement of the script may fire them.
            FPreNoTransScript.Insert(0, QStringLiteral("GO"));
            FPreNoTransScript.Insert(0, QStringLiteral("DISABLE TRIGGER ALL ON DATABASE"));
            FPreNoTransScript.Insert(0, QStringLiteral("GO"));
            // Each insert goes to the front, so this PRINT, inserted last, ends up first. The four
            // inserts leave PRINT, GO, DISABLE TRIGGER ALL ON DATABASE, GO at the head, ahead of
            // whatever was there before.
            FPreNoTransScript.Insert(0, QStringLiteral("PRINT N'Disable DDL Triggers'"));
        }
        return;
    }
    // One database trigger; table and view triggers are not DDL triggers.
    const auto* trigger = dynamic_cast<const TTrigger*>(SchemaObject);
    // Only database-owned triggers are handled. Any other object, including one that is not a
    // TTrigger, writes nothing.
    if (!trigger || trigger->TriggerOwner != toDB) {
        return;
    }
    const QString verb = Enable ? QStringLiteral("Enable") : QStringLiteral("Disable");
    // Unlike the database-wide case, both enabling and disabling a single trigger are appended to
    // the post-transaction script. The name appears as a literal in the PRINT and bracketed in the
    // statement.
    FPostNoTransScript.Add(QStringLiteral("PRINT ") + SqlSvrLiteral(verb + QStringLiteral(" Trigger ") + trigger->Name()));
    FPostNoTransScript.Add(QStringLiteral("GO"));
    // verb.toUpper() gives ENABLE or DISABLE for the statement, while the message keeps Enable or
    // Disable.
    FPostNoTransScript.Add(verb.toUpper() + QStringLiteral(" TRIGGER ") + SqlSvrBracketed(trigger->Name()) +
                           QStringLiteral(" ON DATABASE"));
    FPostNoTransScript.Add(QStringLiteral("GO"));
}

