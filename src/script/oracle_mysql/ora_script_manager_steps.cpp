/*
 * Turns dependency steps and description requests into Oracle script text through three lookup
 * tables keyed by action: drop writers, create writers and description writers.
 * Describe(TDependItem*, bool) picks the drop or create table by IsDrop and runs the writer found
 * for the item's action. If no writer is found it falls back to Describe(object, action), which
 * asks TScriptManager first and this file's description table second. Foreign keys, checks,
 * comments and grants each build a script object, fill it and pass it to AssignAllScripts. The
 * column methods send non-Oracle columns to TDialectScriptManager.
 */
#include "script/oracle_mysql/ora_mysql_script_managers.h"

#include "model/base_list.h"
#include "model/base_table.h"
#include "model/constraint.h"
#include "model/database_properties.h"
#include "model/foreign_key.h"
#include "model/index.h"
#include "model/views.h"
#include "model/extended_property.h"
#include "model/general_definition.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_foreign_key.h"
#include "model/oracle/ora_permission.h"
#include "model/oracle/ora_table.h"
#include "script/depender.h"
#include "script/oracle_mysql/ora_column_script.h"
#include "script/oracle_mysql/ora_table_script.h"
#include "script/writer_table.h"

// The step dispatch of the Oracle manager, and the writers of foreign
// keys, checks, comments and grants it reaches.

namespace {

using M = TOracleScriptManager;
using TStepWriter = void (*)(M&, TDependItem&);
using TDescriptionWriter = QString (*)(M&, TBasicObject*);

// The object a create-side step writes: the target's copy when UseTarget is set, otherwise the
// source's. The create writers and the create fallback in Describe both read it from here, so they
// pick the same side.
TBasicObject* CreateSource(const TDependItem& I)
{
    return I.UseTarget ? I.TgtDepend : I.SrcDepend;
}

// The owning table on the side chosen by UseTarget, matching the object CreateSource picks.
TBaseObject* CreateParent(const TDependItem& I)
{
    return I.UseTarget ? I.TgtTable : I.SrcTable;
}

// A drop that is followed by a create of the same item.
bool Redo(const TDependItem& I)
{
    // For example, DropAction tdDropIndex together with CreateAction tdCreateTableItem gives true,
    // while a bare drop with CreateAction tdNone gives false.
    return I.DropAction != tdNone && I.CreateAction != tdNone;
}

// Description writer for requests that yield no text at this level; an empty result also tells the
// caller nothing was written.
QString Nothing(M&, TBasicObject*)
{
    return {};
}

// Built once, on the first call, by the lambda that initialises the function-local static; keyed
// by the item's DropAction. A drop action absent from this table makes Describe fall back to the
// description table.
const TWriterTable<TStepWriter>& DropWriters()
{
    using I = TDependItem;
    static const TWriterTable<TStepWriter> table = [] {
        TWriterTable<TStepWriter> t;
        // These steps write nothing on the drop pass; a column alteration is written on the create
        // pass through ColumnUpdate(i, 2).
        t.Add({tdNone, tdAlterColumn}, [](M&, I&) {});
        // A role step writes its create even on the drop pass, always from the target side; the
        // flag passed is the negation of AsFinalScript.
        t.Add({tdCreateRole}, [](M& m, I& i) { m.DescribeScriptAsCreate(i.TgtDepend, !m.AsFinalScript); });
        t.Add({tdDropProperty, tdReallyDropProperty},
              [](M& m, I& i) { m.DescribePropsScript(i.TgtTable, i.TgtDepend, sDrop); });
        t.Add({tdDropPerm}, [](M& m, I& i) { m.DescribePermScript(i.TgtTable, i.TgtDepend, sDrop); });
        t.Add({tdAlterObject}, [](M& m, I& i) { m.DescribeStdAlter(i.SrcDepend, i.TgtDepend); });
        // Whole-object drops always name the target object, whichever side UseTarget picks.
        t.Add({tdDropSequence, tdDropDependObject, tdDropTable, tdDropUDT, tdDropSPLItem, tdDropObject, tdDropService,
               tdDropQueue, tdDropAssembly},
              [](M& m, I& i) { m.DescribeScriptAsDrop(i.TgtDepend); });
        t.Add({tdDropSchemaBoundView}, [](M& m, I& i) { m.DescribeSchemaBoundAlter(i.TgtDepend, true); });
        // Table parts get both sides and both tables, the drop action and whether a create
        // follows, so that one call can handle a plain drop and a redo.
        t.Add({tdDropSecXMLIndex, tdDropXMLIndex, tdDropViewSecIndex, tdDropFullTextIndex, tdDropFullTextIndexCol,
               tdDropViewIndex, tdDropConstraint, tdDropDefault, tdDropComputedColumn, tdDropSpatialIndex,
               tdDropIndex, tdDropPK, tdDropTrigger, tdDropTableItem},
              [](M& m, I& i) {
                  m.DescribeRawTableItemScript(i.SrcDepend, i.TgtDepend, i.SrcTable, i.TgtTable, sDrop, i.DropAction,
                                               Redo(i));
              });
        // Pairs with tdRetColsForDropCollect on the create pass, which calls the same method on
        // the source side with true.
        t.Add({tdFixColsForDropSchemaCol}, [](M& m, I& i) { m.Describe_AlterXML(i.TgtDepend, i.TgtTable, false); });
        t.Add({tdDropFullTextVIndex, tdDropViewTrigger, tdDropObjectItem}, [](M& m, I& i) {
            m.DescribeRawObjectItemScript(i.SrcDepend, i.TgtDepend, i.SrcTable, i.TgtTable, sDrop, i.DropAction);
        });
        // The drop half of a type alteration; tdAlterUpUDT calls the same method with true on the
        // create pass.
        t.Add({tdAlterDownUDT}, [](M& m, I& i) { m.Describe_AlterUDT(&i, false); });
        return t;
    }();
    return table;
}

// Keyed by the item's CreateAction and built once, the same way as the drop table.
const TWriterTable<TStepWriter>& CreateWriters()
{
    using I = TDependItem;
    static const TWriterTable<TStepWriter> table = [] {
        TWriterTable<TStepWriter> t;
        t.Add({tdNone, tdCreateSpecialSchema}, [](M&, I&) {});
        // Every kind here is written as a create of the side CreateSource picks, with the negation
        // of AsFinalScript as the flag.
        t.Add({tdCreateRole, tdCreateSchema, tdCreatePartition, tdCreateAssembly, tdCreateSequence,
               tdCreateSchemaCollection, tdCreateUDTObject, tdCreatePackage, tdCreatePackBody, tdCreateObject,
               tdCreateQueue, tdCreateService, tdCreateView, tdCreateSPLItem, tdCreateCatalog},
              [](M& m, I& i) { m.DescribeScriptAsCreate(CreateSource(i), !m.AsFinalScript); });
        t.Add({tdAlterDefObject, tdAlterObject, tdAlterDefView, tdAlterCatalog},
              [](M& m, I& i) { m.DescribeStdAlter(CreateSource(i), i.TgtDepend); });
        t.Add({tdAlterUDTObject}, [](M& m, I& i) { m.DescribeUDTAsAlter(CreateSource(i), i.TgtDepend); });
        // The rebuild reads the rows, and renames the keys, of the table
        // that exists.
        t.Add({tdRecreateTable}, [](M& m, I& i) { m.DescribeRecreateTable(CreateSource(i), i.TgtDepend); });
        // A table-part drop that arrives as a create action is still written in sDrop mode, with
        // the item's DropAction and redo flag.
        t.Add({tdDropTableItem}, [](M& m, I& i) {
            m.DescribeRawTableItemScript(i.SrcDepend, i.TgtDepend, i.SrcTable, i.TgtTable, sDrop, i.DropAction,
                                         Redo(i));
        });
        // ColumnUpdate takes its mode from this table: tdCreateColumn gives 1, tdAlterColumn gives
        // 2 and tdDropColumn gives 3.
        t.Add({tdDropColumn}, [](M& m, I& i) { m.ColumnUpdate(i, 3); });
        t.Add({tdDropObjectItem}, [](M& m, I& i) {
            m.DescribeRawObjectItemScript(i.SrcDepend, i.TgtDepend, i.SrcTable, i.TgtTable, sDrop, i.DropAction);
        });
        t.Add({tdAlterAssembly, tdAlterObjectItem}, [](M& m, I& i) {
            m.DescribeRawObjectItemScript(i.SrcDepend, i.TgtDepend, i.SrcTable, i.TgtTable, sAlter, i.CreateAction);
        });
        t.Add({tdCreateColumn}, [](M& m, I& i) { m.ColumnUpdate(i, 1); });
        t.Add({tdAlterColumn}, [](M& m, I& i) { m.ColumnUpdate(i, 2); });
        t.Add({tdRetColsForDropCollect}, [](M& m, I& i) { m.Describe_AlterXML(i.SrcDepend, i.SrcTable, true); });
        // Both update steps rewrite the table's items through the manager's alter list, between
        // the chosen parent and the target table.
        t.Add({tdUpdateTableCreates, tdUpdateTableDrops},
              [](M& m, I& i) { m.DescribeTableItems(m.AlterList(), CreateParent(i), i.TgtTable); });
        // Table-part alterations read from the UseTarget side but always compare against the
        // target, and never count as a redo.
        t.Add({tdAlterTableItem, tdAlterTableItemEx}, [](M& m, I& i) {
            m.DescribeRawTableItemScript(CreateSource(i), i.TgtDepend, CreateParent(i), i.TgtTable, sAlter,
                                         i.CreateAction, false);
        });
        // tdDropConstraintLater shares the create writer: it runs in sCreate mode and passes its
        // own action on.
        t.Add({tdCreateTablePK, tdCreateTableItem, tdAlterOraConstraint, tdCreateTrigger, tdCreateXMLIndex,
               tdCreatePXMLIndex, tdCreateSecXMLIndex, tdCreateSecSecXMLIndex, tdCreateFullTextIndex,
               tdCreateFullTextIndexCol, tdDropConstraintLater},
              [](M& m, I& i) {
                  m.DescribeRawTableItemScript(CreateSource(i), i.TgtDepend, CreateParent(i), i.TgtTable, sCreate,
                                               i.CreateAction, false);
              });
        // Object parts always pass both raw sides and both tables, without the UseTarget choice.
        t.Add({tdCreateObjectItem, tdCreateViewTrigger, tdCreateRule, tdCreateViewIndex, tdCreateSecViewIndex},
              [](M& m, I& i) {
                  m.DescribeRawObjectItemScript(i.SrcDepend, i.TgtDepend, i.SrcTable, i.TgtTable, sCreate,
                                                i.CreateAction);
              });
        t.Add({tdAlterUpUDT}, [](M& m, I& i) { m.Describe_AlterUDT(&i, true); });
        t.Add({tdCreateSchemaBoundView}, [](M& m, I& i) { m.DescribeSchemaBoundAlter(CreateSource(i), false); });
        // The comment and grant steps choose the table inline by UseTarget, just as CreateParent
        // does.
        t.Add({tdAlterExtProp}, [](M& m, I& i) {
            m.DescribePropsScript(i.UseTarget ? i.TgtTable : i.SrcTable, CreateSource(i), sAlter);
        });
        t.Add({tdAlterPerm}, [](M& m, I& i) {
            m.DescribePermScript(i.UseTarget ? i.TgtTable : i.SrcTable, CreateSource(i), sAlter);
        });
        t.Add({tdCreateExtProp}, [](M& m, I& i) {
            m.DescribePropsScript(i.UseTarget ? i.TgtTable : i.SrcTable, CreateSource(i), sCreate);
        });
        t.Add({tdCreatePerm}, [](M& m, I& i) {
            m.DescribePermScript(i.UseTarget ? i.TgtTable : i.SrcTable, CreateSource(i), sCreate);
        });
        return t;
    }();
    return table;
}

// Keyed by TDescription. A writer's return value becomes the result of Describe; writers that
// return an empty QString have already sent their output into the manager's scripts.
const TWriterTable<TDescriptionWriter>& DescriptionWriters()
{
    using O = TBasicObject*;
    static const TWriterTable<TDescriptionWriter> table = [] {
        TWriterTable<TDescriptionWriter> t;
        // These descriptions produce no text and no script here.
        t.Add({tdNone, tdTable, tdColumn, tdDataType, tdComment, tdSelect, tdCompareInfo, tdIndexCompareInfo,
               tdFKCompareInfo, tdTrigger, tdSelectColumn, tdRawSelectColumn, tdStopDDLTrigger, tdStartDDLTrigger, tdAlterAuth, tdDropAllProps},
              &Nothing);
        t.Add({tdDisableTrigger}, [](M& m, O o) {
            m.DescribeTriggerDisable(o);
            return QString();
        });
        t.Add({tdDropDDLTrigger, tdDropDependObject, tdDropTable, tdDropObject, tdDropService, tdDropQueue,
               tdDropCatalog, tdDropPackBody, tdDropPackage, tdDropSchemaCollection, tdDropPartitionLater, tdDropRole,
               tdDropSchemaCollectionLater, tdDropSchema, tdDropUser},
              [](M& m, O o) {
                  m.DescribeScriptAsDrop(o);
                  return QString();
              });
        t.Add({tdAlterCommon}, [](M& m, O o) { return m.DescribeCommonAlter(o); });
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
        t.Add({tdRecreateTable}, [](M& m, O o) {
            m.DescribeRecreateTable(o);
            return QString();
        });
        t.Add({tdCreateRefFK, tdNoCheckCreateRefFK}, [](M& m, O o) { return m.DescribeCreateFK(o); });
        t.Add({tdCreateTriggers}, [](M& m, O o) { return m.DescribeTriggers(o); });
        t.Add({tdCreateChecks}, [](M& m, O o) { return m.DescribeCreateChecks(o); });
        // tdCreateDefault shares the writer that creates all indexes.
        t.Add({tdCreateDefault, tdCreateAllIndexes}, [](M& m, O o) { return m.DescribeCreateAllIndexes(o); });
        t.Add({tdCreateExtProps}, [](M& m, O o) { return m.Describe_CreateAllExtProps(o); });
        t.Add({tdCreatePerms}, [](M& m, O o) {
            m.DescribeExtPropsAndPerms(o);
            return QString();
        });
        t.Add({tdEnableTrigger}, [](M& m, O o) {
            m.DescribeTriggerEnable(o);
            return QString();
        });
        // An extended-property alteration passes the same object as both parent and property.
        t.Add({tdAlterExtProp}, [](M& m, O o) {
            m.DescribePropsScript(o, o, sAlter);
            return QString();
        });
        return t;
    }();
    return table;
}

} // namespace

// A non-empty answer from the base manager wins. Otherwise this file's table is searched, and a
// description that neither handles goes to NoDescription.
QString TOracleScriptManager::Describe(TBasicObject* SchemaObject, TDescription Description)
{
    // Because the base answers first, a base description that returns empty text still falls
    // through to this table.
    const QString inherited = TScriptManager::Describe(SchemaObject, Description);
    if (!inherited.isEmpty()) {
        return inherited;
    }
    if (const TDescriptionWriter writer = DescriptionWriters().Find(Description)) {
        return writer(*this, SchemaObject);
    }
    NoDescription(Description);
}

// A null item yields empty text. When a writer is found, its output goes into the manager's
// scripts and the returned text is empty.
QString TOracleScriptManager::Describe(TDependItem* DependItem, bool IsDrop)
{
    if (!DependItem) {
        return {};
    }
    TDependItem& item = *DependItem;
    if (IsDrop) {
        if (const TStepWriter writer = DropWriters().Find(item.DropAction)) {
            writer(*this, item);
            return {};
        }
        // The drop fallback prefers the target object whenever it is set, regardless of UseTarget,
        // unlike CreateSource.
        return Describe(item.TgtDepend ? item.TgtDepend : item.SrcDepend, item.DropAction);
    }
    if (const TStepWriter writer = CreateWriters().Find(item.CreateAction)) {
        writer(*this, item);
        return {};
    }
    // For example, CreateAction tdCreateChecks has no create writer, so this call becomes
    // Describe(CreateSource(item), tdCreateChecks) and reaches DescribeCreateChecks.
    return Describe(CreateSource(item), item.CreateAction);
}

// ---------------------------------------------------------------------------
// Foreign keys and checks

bool TOracleScriptManager::DescribeDropAllFKs(TBasicObject* Table)
{
    // Queues one tdDropRefFK drop for each foreign key of an Oracle table. A non-table or a
    // missing key list queues nothing, and the method still returns true.
    auto* table = dynamic_cast<TOracleTable*>(Table);
    const TBaseList* keys = table ? table->ForeignKeys() : nullptr;
    for (int i = 0; keys && i < keys->Count(); ++i) {
        NewDropScript(dynamic_cast<TBasicObject*>(keys->Items(i)), table, tdDropRefFK);
    }
    return true;
}

QString TOracleScriptManager::DescribeDropFK(TBasicObject* SchemaObject)
{
    // Only a foreign key with an FKTable is scripted; the fragment is built on that referencing
    // table.
    auto* key = dynamic_cast<TOracleForeignKey*>(SchemaObject);
    if (!key || !key->FKTable) {
        return {};
    }
    std::unique_ptr<TBaseScript> script = FragmentScript(key->FKTable, 0);
    // The mode is set before the drop is written, so its statements land in the pre set. The
    // returned text is read after AssignAllScripts.
    script->CurrentSetMode = ttPre;
    // The cast is unchecked, so FragmentScript must yield a TOracleTableScript for the key's
    // table.
    static_cast<TOracleTableScript&>(*script).DescribeDropFK(key);
    AssignAllScripts(script.get(), true);
    return script->ScriptAsText();
}

QString TOracleScriptManager::DescribeCreateFK(TBasicObject* SchemaObject)
{
    auto* key = dynamic_cast<TOracleForeignKey*>(SchemaObject);
    if (!key || !key->FKTable) {
        return {};
    }
    std::unique_ptr<TBaseScript> script = FragmentScript(key->FKTable, 0);
    static_cast<TOracleTableScript&>(*script).DescribeFK(key, false);
    // Here the text is taken before the script is handed to AssignAllScripts.
    const QString text = script->ScriptAsText();
    AssignAllScripts(script.get(), true);
    return text;
}

QString TOracleScriptManager::DescribeCreateChecks(TBasicObject* SchemaObject)
{
    // Only Oracle tables are written. The result is always empty, because the checks reach the
    // manager only through AssignAllScripts.
    if (!dynamic_cast<TOracleTable*>(SchemaObject)) {
        return {};
    }
    std::unique_ptr<TBaseScript> script = CreateScriptObject(SchemaObject, 0);
    script->ShowHints = false;
    script->ShowPrint = true;
    script->ScriptWithMapping = true;
    static_cast<TOracleTableScript&>(*script).DescribeCheckConstraints();
    AssignAllScripts(script.get(), false);
    return {};
}

// ---------------------------------------------------------------------------
// Comments and grants

void TOracleScriptManager::DescribeExtPropsAndPerms(TBasicObject* SchemaObject)
{
    std::unique_ptr<TBaseScript> script;
    const TBaseList* permissions = nullptr;
    // Tables get script kind 0 and TComplexDefinition objects get kind 9, each with its own
    // permissions; any other object writes nothing. Only permissions are written by this method.
    if (auto* table = dynamic_cast<TOracleTable*>(SchemaObject)) {
        script = CreateScriptObject(SchemaObject, 0);
        permissions = table->Permissions();
    } else if (auto* definition = dynamic_cast<TComplexDefinition*>(SchemaObject)) {
        script = CreateScriptObject(SchemaObject, 9);
        permissions = definition->Permissions();
    } else {
        return;
    }
    script->ShowPrint = false;
    script->ScriptWithMapping = true;
    // A missing permission list skips the grants, but the empty script is still assigned.
    if (permissions) {
        static_cast<TOracleScript&>(*script).DescribePermissions(permissions);
    }
    AssignAllScripts(script.get(), false);
}

namespace {

// The table or view a part (a key, constraint, index or column) belongs
// to, and the name its comments are filed under there; false for an
// object that is no such part.
bool PartOfParent(TBasicObject* Object, TBasicObject*& Parent, QString& Name)
{
    // The casts are tried in this order and the first match wins, so an object of more than one of
    // these kinds takes the earliest branch. Columns are filed under ColName rather than
    // DisplayName.
    if (auto* key = dynamic_cast<TForeignKey*>(Object)) {
        Parent = key->FKTable;
        Name = key->DisplayName();
    } else if (auto* constraint = dynamic_cast<TConstraint*>(Object)) {
        Parent = constraint->InTable;
        Name = constraint->DisplayName();
    } else if (auto* index = dynamic_cast<TIndex*>(Object)) {
        Parent = index->InTableView;
        Name = index->DisplayName();
    } else if (auto* column = dynamic_cast<TColumn*>(Object)) {
        Parent = column->InTable;
        Name = column->ColName();
    } else {
        return false;
    }
    return true;
}

// Writes the comments headed by their progress line, or nothing when no
// comment gave a statement.
template <class TWrite>
void WriteComments(TOracleScript& Script, TWrite Write)
{
    // Write runs twice: once as a dry run whose main rows are inspected and then cleared, and
    // again after the progress line. It must therefore produce the same rows each time, and the
    // script must hold nothing beforehand, because ClearAllScript drops it.
    Write();
    // Separators and hints alone (a comment Oracle cannot hold, on an
    // index say) are no reason for a progress line.
    const TStringList& rows = Script.Script();
    bool statement = false;
    for (int i = 0; i < rows.Count() && !statement; ++i) {
        const QString row = rows[i].trimmed();
        // For example, the rows "" and "-- Comments" find no statement, while a row starting
        // "COMMENT ON TABLE" sets it and ends the loop.
        statement = !row.isEmpty() && !row.startsWith(QLatin1String("--"));
    }
    Script.ClearAllScript();
    if (!statement) {
        return;
    }
    Script.DoShowPrint(QStringLiteral("Comments"), false);
    Write();
}

// Tables and views look up comments by the part's name; any other parent yields an empty list.
TExtPropArray CommentsNamed(const TBasicObject* Parent, const QString& Name)
{
    if (const auto* table = dynamic_cast<const TBaseTable*>(Parent)) {
        return table->GetExtendedPropertyList(Name);
    }
    // An index of a view has no list of its own: its comments are the
    // view's under the index's name.
    if (const auto* view = dynamic_cast<const TBaseView*>(Parent)) {
        return view->GetExtendedPropertyList(Name);
    }
    return {};
}

} // namespace

// Parts of a table or view are written from their parent's list under their name; whole objects
// are written from their own Properties list. The result is always empty, because output goes
// through AssignAllScripts.
QString TOracleScriptManager::Describe_CreateAllExtProps(TBasicObject* SchemaObject)
{
    TBasicObject* parent = nullptr;
    QString name;
    if (PartOfParent(SchemaObject, parent, name)) {
        const TExtPropArray comments = CommentsNamed(parent, name);
        // A part with no comments creates no script at all.
        if (comments.empty()) {
            return {};
        }
        // The script belongs to the parent and always uses kind 9, even when the parent is a
        // table.
        std::unique_ptr<TBaseScript> script = CreateScriptObject(parent, 9);
        // Progress lines are printed only when the hint mode is hmAsPrint.
        script->ShowPrint = ScriptHintMode == hmAsPrint;
        auto& oracle = static_cast<TOracleScript&>(*script);
        WriteComments(oracle, [&] {
            for (const TExtendedProperty* comment : comments) {
                oracle.DescribeExtendedProp(comment);
            }
        });
        AssignAllScripts(script.get(), false);
        return {};
    }
    const TBaseList* properties = nullptr;
    std::unique_ptr<TBaseScript> script;
    if (auto* table = dynamic_cast<TOracleTable*>(SchemaObject)) {
        script = CreateScriptObject(SchemaObject, 0);
        properties = table->Properties();
    } else if (auto* definition = dynamic_cast<TGeneralDefinition*>(SchemaObject)) {
        script = CreateScriptByClass(SchemaObject);
        properties = definition->Properties();
    } else if (auto* database = dynamic_cast<TDatabaseProperties*>(SchemaObject)) {
        script = CreateScriptByClass(SchemaObject);
        properties = database->Properties();
    }
    // An object of none of the three kinds leaves the script null, and a script that is not a
    // TOracleScript is treated the same way; both return empty.
    auto* oracle = dynamic_cast<TOracleScript*>(script.get());
    if (!oracle || !properties) {
        return {};
    }
    oracle->ShowPrint = ScriptHintMode == hmAsPrint;
    WriteComments(*oracle, [&] { oracle->DescribeExtProperties(properties); });
    AssignAllScripts(script.get(), false);
    return {};
}

void TOracleScriptManager::DescribePermScript(TBasicObject* SchemaObject, TBasicObject* Permission, TScriptMode Mode)
{
    if (!SchemaObject) {
        return;
    }
    // A stack script copies the manager's settings. A given permission yields one grant or revoke;
    // with no permission, an Oracle table outside drop mode gets all its grants; a drop with no
    // permission writes nothing.
    TOracleScript script(FSchema, FTargetSchema, SchemaObject, FMapList.get(), this);
    script.SetOptions(FOptions);
    script.BasicMode = BasicMode;
    script.GenScriptMode = GenScriptMode;
    script.GenScriptAs = GenScriptAs;
    script.SetDependentList(FDependentList);
    script.ShowPrint = true;
    script.ScriptWithMapping = true;
    script.AsAlter = Mode == sAlter;
    if (const auto* permission = dynamic_cast<const TOraclePermission*>(Permission)) {
        if (Mode == sDrop) {
            script.DescribeDropPermission(permission);
        } else {
            script.DescribePermission(permission);
        }
    } else if (auto* table = dynamic_cast<TOracleTable*>(SchemaObject); table && Mode != sDrop) {
        script.DescribePermissions(table->Permissions());
    }
    // The parts are appended directly to the manager's pre, main and post lists, in that order,
    // rather than through AssignAllScripts.
    FPreScript.AddStrings(script.PreScript());
    FScript.AddStrings(script.Script());
    FPostScript.AddStrings(script.PostScript());
}

void TOracleScriptManager::DescribePropsScript(TBasicObject* SchemaObject, TBasicObject* ExtProperty,
                                               TScriptMode Mode)
{
    if (!SchemaObject) {
        return;
    }
    // Drops go to the pre set and creates or alters to the post set. A property that is not a
    // TExtendedProperty arrives as null, and the writers then return false without output.
    TOracleScript script(FSchema, FTargetSchema, SchemaObject, FMapList.get(), this);
    script.SetOptions(FOptions);
    script.BasicMode = BasicMode;
    script.GenScriptMode = GenScriptMode;
    script.GenScriptAs = GenScriptAs;
    script.SetDependentList(FDependentList);
    script.ShowPrint = true;
    script.ScriptWithMapping = true;
    script.AsAlter = Mode == sAlter;
    const auto* property = dynamic_cast<const TExtendedProperty*>(ExtProperty);
    if (Mode == sDrop) {
        script.CurrentSetMode = ttPre;
        script.DescribeDropExtendedProperty(property);
    } else {
        script.CurrentSetMode = ttPost;
        script.DescribeExtendedProp(property);
    }
    AssignAllScripts(&script, true);
}

QString TOracleScriptManager::DescribeCommonAlter(TBasicObject* SchemaObject)
{
    // An object with no script class yields empty text. Any text is both added to the script and
    // returned.
    std::unique_ptr<TBaseScript> script = CreateScriptByClass(SchemaObject);
    if (!script) {
        return {};
    }
    script->ScriptWithMapping = true;
    const QString text = script->Describe_Common_Alter();
    if (!text.isEmpty()) {
        script->AddStr(text, teNo);
    }
    AssignAllScripts(script.get(), true);
    return text;
}

// ---------------------------------------------------------------------------
// Columns

QString TOracleScriptManager::DescribeDataType(TBasicObject* SchemaObject)
{
    // Non-Oracle columns go to the dialect base; Oracle columns use a kind 1 column script.
    if (!dynamic_cast<TOracleColumn*>(SchemaObject)) {
        return TDialectScriptManager::DescribeDataType(SchemaObject);
    }
    std::unique_ptr<TBaseScript> script = CreateScriptObject(SchemaObject, 1);
    return static_cast<TOracleColumnScript&>(*script).DescribeDataType(false);
}

QString TOracleScriptManager::DescribeSelectColumn(TBasicObject* SchemaObject, bool Raw)
{
    if (!dynamic_cast<TOracleColumn*>(SchemaObject)) {
        return TDialectScriptManager::DescribeSelectColumn(SchemaObject, Raw);
    }
    std::unique_ptr<TBaseScript> script = CreateScriptObject(SchemaObject, 1);
    // The column script's flag is the inverse of Raw.
    return static_cast<TOracleColumnScript&>(*script).DescribeColName(!Raw);
}

QString TOracleScriptManager::DescribeCompareInfo(TBasicObject* SchemaObject)
{
    if (!dynamic_cast<TOracleColumn*>(SchemaObject)) {
        return TDialectScriptManager::DescribeCompareInfo(SchemaObject);
    }
    std::unique_ptr<TBaseScript> script = CreateScriptObject(SchemaObject, 1);
    // Surrounding whitespace is trimmed so that compare output does not depend on padding.
    return static_cast<TOracleColumnScript&>(*script).DescribeAdditional(true, false).trimmed();
}
