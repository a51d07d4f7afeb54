#pragma once

#include "script/dialect_manager.h"
#include "script/sqlserver/column_change_index.h"

#include <QDateTime>

#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <vector>

class TAssemblyFile;
class TBaseView;
class TForeignKey;
class TSQLFileSpace;
class TSQLRepSubs;
class TSQLSvrBaseSchema;
class TSQLSvrScript;
class TSQLSvrTableScript;

// One schema-bound view of a schema and the IDs of every object it
// depends on, directly or through the schema-bound views it references.
struct TSchemaBoundItem {
    TBaseView* View = nullptr;
    std::set<int> ContainsObjects;
    TBaseView* SrcView = nullptr;
    bool RequiresRebuild = false;
    bool DependencyDone = false;
};
using TSchemaBoundList = std::vector<std::unique_ptr<TSchemaBoundItem>>;

// The script manager of SQL Server and Azure SQL targets. It makes the
// script object of each object through the script-class factory, turns
// every planned step into the call of one writer (two tables, one for the
// drop half and one for the create half of a step, and a third for the
// description values), and writes the sections that frame a whole script:
// the header and start settings, the transaction texts, the end, database
// creation, missing data spaces and the identity switches of data scripts.
//
// The transaction writers keep the counters the assembly relies on:
// opening adds one running transaction, closing ends one and counts it,
// pausing ends one; the re-open is written only while none runs, the error
// test and the pause only while one does.
class TSQLScriptManager : public TDialectScriptManager {
    Q_GADGET

public:
    // Raises for a source schema that is not a SQL Server one.
    TSQLScriptManager(TSchema* SourceSchema, TSchema* TargetSchema, bool DetectSource);
    ~TSQLScriptManager() override;

    // The factory: the script object of a kind (see sql_script_factory.h)
    // for the source schema's version group, with the manager's settings.
    std::unique_ptr<TSQLSvrScript> CreateObjectScript(TBasicObject* SchemaObject, int Kind);
    // The script class the object names, or nullptr when none is
    // registered under that name.
    std::unique_ptr<TSQLSvrScript> CreateScriptByClass(TBasicObject* SchemaObject);
    // The switches every step writer gives a fresh script object.
    void PrepareStepScript(TBaseScript& Script) const;

    // The step dispatch: the drop half (IsDrop) or the create half of a
    // planned step goes to the writer its action names.
    QString Describe(TDependItem* DependItem, bool IsDrop) override;
    // The description dispatch. Values the base answers keep its answer,
    // empty or not; a value no writer takes raises "No Description found ".
    QString Describe(TBasicObject* SchemaObject, TDescription Description) override;
    // The definition text of a table or another object, through its script.
    QString Describe(TBasicObject* SchemaObject) override;
    QString DescribeTable(TBasicObject* SchemaObject) override;
    QString DescribeObjectText(TBasicObject* SchemaObject);

    // The writers of the steps and descriptions. Those of column changes
    // and other objects arrive with their script classes; until then they
    // write nothing.
    //
    // Table items: create and alter write the source item on the source
    // table (an index alter only queues its drop and create), drop writes
    // the target item; an item of a class no writer knows leaves a comment
    // line and raises an alert.
    using TDialectScriptManager::DescribeRawObjectItemScript;
    using TDialectScriptManager::DescribeRawTableItemScript;
    virtual void DescribeRawTableItemScript(TBasicObject* SourceSchemaObject, TBasicObject* TargetSchemaObject,
                                            TBasicObject* SourceTableObject, TBasicObject* TargetTableObject,
                                            TScriptMode Mode, TDescription Action, bool ItRedo);
    virtual void DescribeRawObjectItemScript(TBasicObject* SourceSchemaObject, TBasicObject* TargetSchemaObject,
                                             TBasicObject* SourceParentObject, TBasicObject* TargetParentObject,
                                             TScriptMode Mode, TDescription Action);
    virtual void DescribeSearchListOff(TBasicObject* Item, TBasicObject* Table);
    virtual void DescribeTableChangeScript(TBasicObject* Table);
    virtual void DescribeDefaultDrop(TBasicObject* SchemaObject);
    virtual void DescribeUnbindUDT(TBasicObject* SchemaObject);
    virtual void DescribeUDTColumnChange(TDependItem* Item, bool Up);
    virtual void DescribeSysVersioning(TBasicObject* SchemaObject, TBasicObject* Table, bool SwitchOn);
    // The columns typed by an XML schema collection freed from it
    // (AsCreate false) or bound to it again (AsCreate true).
    virtual void DescribeXMLCollectionColumns(TBasicObject* Column, TBasicObject* Collection, bool AsCreate);
    virtual void DescribeTableRecreate(TBasicObject* Source, TBasicObject* Target, bool KeepEncryption);
    virtual void DescribeRoleMembers(TBasicObject* Source, TBasicObject* Target);
    virtual void DescribeObjectAlter(TBasicObject* Source, TBasicObject* Target);
    virtual void DescribeAlterDBChangeTrack(TBasicObject* SchemaObject);
    // The database setting file tables need; without step parents the
    // manager's schemas stand for them.
    virtual void DescribeSetFileStream(TBasicObject* Table, TBasicObject* SourceParent, TBasicObject* TargetParent);
    virtual void DescribeSpecialSchema(TBasicObject* SchemaObject);
    virtual void DescribeDisableTrigger(TBasicObject* SchemaObject);
    virtual void DescribeEnableTrigger(TBasicObject* SchemaObject);
    virtual void DescribeDDLTriggerState(TBasicObject* SchemaObject, bool Enable);
    virtual void DescribeEarlyDrop(TBasicObject* SchemaObject);
    virtual QString DescribeAlterAuth(TBasicObject* SchemaObject);
    virtual QString DescribeCommonAlter(TBasicObject* SchemaObject);
    virtual void DescribeDropAllProps(TBasicObject* SchemaObject);
    virtual void DescribeUnbindDefault(TBasicObject* SchemaObject);
    virtual QString DescribeRuleUnbind(TBasicObject* SchemaObject);
    virtual void DescribeViewRefresh(TBasicObject* SchemaObject);
    virtual void DescribeObjectDrop(TBasicObject* SchemaObject);
    virtual void DescribeDropCEK(TBasicObject* SchemaObject);
    // The foreign key written WITH NOCHECK; no extended properties queued.
    virtual QString DescribeCreateFKNoCheck(TBasicObject* SchemaObject);
    virtual void DescribeColumnDefault(TBasicObject* SchemaObject);
    virtual void DescribeReBind(TBasicObject* SchemaObject);
    virtual void DescribeRefreshObject(TBasicObject* SchemaObject);

    // Column changes (sql_script_manager_columns.cpp): the differences of
    // two columns as bits, and whether the column needs a full ALTER COLUMN.
    int GetColumnChanges(const TColumn* Source, const TColumn* Target) override;
    bool ColumnTypeChanged(const TColumn* Source, const TColumn* Target) override;
    // Writes the pending column changes of one table (found by either
    // table) and takes them off the alter list; changes of other tables
    // stay. Drops, then alterations, then additions, computed columns last
    // within each; one "Altering Table" print before the first group that
    // writes a line.
    void DescribeTableItems(TBaseList* Alter, TBaseObject* SourceTable, TBaseObject* TargetTable) override;
    // One altered column: a full ALTER COLUMN when its definition changed,
    // else the small statements of its differences; default and rule
    // changes are queued as later steps. FILESTREAM and column-set changes,
    // which no ALTER COLUMN makes, raise a warning unless the table is
    // rebuilt. Raises without a source column.
    virtual void DescribeTableColumnAlter(TColumn* SourceColumn, TColumn* TargetColumn, TBaseObject* SrcTable,
                                          TBaseObject* TgtTable);
    // The default and rule bindings of a type changed in place.
    void DescribeUDTAsAlter(TBasicObject* SourceSchemaObject, TBasicObject* TargetSchemaObject) override;

    // Tables and table items. Each writer makes the table's script through
    // the factory, sets its switches, calls one operation of it and appends
    // its lists to the manager's; a writer that meets a memory-optimised
    // table keeps the step outside transactions (StopTransaction). Steps a
    // writer does not write itself are queued for later in the same run.
    void DescribeScriptAsCreate(TBasicObject* SchemaObject, bool AddNewScriptItems) override;
    void DescribeScriptAsDrop(TBasicObject* TargetSchemaObject) override;
    virtual void DescribeTableCreate(TBasicObject* Table, bool AddNewScriptItems);
    virtual void DescribeTableDrop(TBasicObject* Table);
    QString DescribeTriggers(TBasicObject* SchemaObject) override;
    QString DescribeDropAllTriggers(TBasicObject* SchemaObject) override;
    // Secondary XML indexes, then primary XML indexes, then every other
    // index and constraint but the primary key.
    QString DescribeDropAllIndexes(TBasicObject* SchemaObject) override;
    bool DescribeDropAllFKs(TBasicObject* Table) override;
    QString DescribeCreateAllIndexes(TBasicObject* SchemaObject) override;
    QString DescribeDropFK(TBasicObject* SchemaObject) override;
    QString DescribeCreateFK(TBasicObject* SchemaObject) override;
    QString DescribeCreateChecks(TBasicObject* SchemaObject) override;
    QString Describe_CreateAllFks(TBasicObject* SchemaObject) override;
    virtual QString DescribeIndexDrop(TBasicObject* SchemaObject);
    virtual QString DescribeConstraintDrop(TBasicObject* SchemaObject);
    virtual QString DescribeTriggerDrop(TBasicObject* SchemaObject);
    virtual QString DescribeFullTextDrop(TBasicObject* SchemaObject);
    // Queues the creation of the extended properties of a key, index,
    // constraint or column of Parent, or of Parent's own without an item.
    void QueueCreateExtProps(TBasicObject* Item, TBaseObject* Parent);

    // Non-table objects and the items of objects. A writer given nil or
    // an object of a class it does not serve writes nothing; an item no
    // writer knows leaves a comment line and raises an alert.
    void DescribeScriptAsCreate(TBasicObject* SchemaObject, TBasicObject* SchemaParent,
                                bool AddNewScriptItems) override;
    void DescribeScriptAsDropCreate(TBasicObject* SourceSchemaObject, TBasicObject* TargetSchemaObject) override;
    virtual void DescribeObjectCreate(TBasicObject* SchemaObject);
    // Queues the drop of every extended property of Parent.
    void QueueDropExtProps(TBasicObject* Item, TBaseObject* Parent);
    virtual QString DescribeSubObjectCreate(TBasicObject* SchemaObject);
    // Writes the source files whose content the target assembly lacks, and
    // drops the target's extra files.
    virtual void DescribeAssemblyFiles(TBasicObject* SourceFile, TBasicObject* TargetFile,
                                       TBasicObject* SourceAssembly, TBasicObject* TargetAssembly);
    virtual void DescribeStopWords(TBasicObject* Stopword);
    void DescribePermScript(TBasicObject* SchemaObject, TBasicObject* Permission, TScriptMode Mode) override;
    void DescribePropsScript(TBasicObject* SchemaObject, TBasicObject* ExtProperty, TScriptMode Mode) override;
    QString Describe_CreateAllExtProps(TBasicObject* SchemaObject) override;
    void DescribeExtPropsAndPerms(TBasicObject* SchemaObject) override;
    bool DescribeFullTextCreate(TBasicObject* SchemaObject) override;
    QString DescribeUDT(TBasicObject* SchemaObject) override;
    QString DescribeView(TBasicObject* SchemaObject) override;
    QString DescribeProcedure(TBasicObject* SchemaObject) override;
    virtual QString DescribeFunction(TBasicObject* SchemaObject);
    virtual QString DescribeTriggerText(TBasicObject* SchemaObject);

    // Short texts for the comparison views.
    QString DescribeSelect(TBasicObject* SchemaObject) override;
    QString DescribeSelectColumn(TBasicObject* SchemaObject, bool Raw) override;
    QString DescribeDataType(TBasicObject* SchemaObject) override;
    QString DescribeComment(TBasicObject* SchemaObject) override;
    QString DescribeCompareInfo(TBasicObject* SchemaObject) override;
    QString DescribeIndexCompareInfo(TBasicObject* SchemaObject) override;
    QString DescribeFKCompareInfo(TBasicObject* SchemaObject) override;

    // Whole-script sections.
    QString Describe_Start() override;
    QString Describe_Start_Trans(bool ChangeState) override;
    QString Describe_Top_Running_Trans(bool ChangeState) override;
    QString Describe_Bot_Running_Trans(bool ChangeState) override;
    QString Describe_Pause_Running_Trans(bool ChangeState) override;
    QString Describe_End_Trans(bool TheLast, bool ChangeState) override;
    QString Describe_End() override;
    QString Describe_CreateDB(const QString& Details) override;
    QString Describe_MissingFileSpaces() override;
    // Whether a source data space has its counterpart in the target; a
    // name found with another type raises an alert and counts as missing.
    bool FileSpaceInTarget(const TSQLFileSpace& Space);

    // Schema-bound views and DDL triggers (sql_script_manager_schemabound.cpp).
    // The lists of schema-bound views are built once per run; a changed
    // object queues the unbinding and rebinding of every target view above
    // it. Both view steps alter the view in place, so that it keeps its
    // permissions and properties; the indexes the server drops with the
    // binding are queued again.
    void GenerateSchemaBoundRefList() override;
    void SchemaBoundCheck(TBasicObject* FindObject) override;
    TBasicObject* FindSourceView(TBasicObject* TgtView) override;
    void ClearSBLists() override;
    bool DescribeSchemaBoundAlter(TBasicObject* SchemaObject, bool RemoveBind) override;
    void GenerateDDLTrigersDeps() override;
    const TSchemaBoundList& SourceSBList() const { return FSourceSBList; }
    const TSchemaBoundList& TargetSBList() const { return FTargetSBList; }

    // Replication (sql_script_manager_replication.cpp): the scripts that
    // remove the subscriptions and articles of a publishing database and
    // add them back. UseTarget picks the target schema, else the source.
    QString DescribeDropSubs(bool UseTarget);
    QString DescribeDropArticles(bool UseTarget);
    QString DescribeCreateArticles(bool UseTarget);
    QString DescribeCreateSubs(bool UseTarget);
    void DescribeCreateAddAgent(TSQLSvrBaseSchema* ASchema, const TSQLRepSubs* Subs);
    void DescribeCreateSPLink(TSQLSvrBaseSchema* ASchema, const TSQLRepSubs* Sub);

    // Data script statements.
    QString Describe_DataAction(TBasicObject* SchemaObject, TDescDataAction DataAction) override;
    QString Describe_DataCompare_Identity(const QString& ObjectOwner, const QString& ObjectName, bool IsOn);

    bool ShownAllPerms = false;
    bool ShownAllExtProps = false;
    bool FirstTimeStopWord = true;

protected:
    // A script object of the base class over the manager's schemas and map
    // list, with the manager's options, for the texts of no one object.
    virtual std::unique_ptr<TSQLSvrScript> PlainScript(TBasicObject* SchemaObject = nullptr);
    // The table script (kind 0) over Object; raises when the class the
    // factory gives is not a table script.
    std::unique_ptr<TSQLSvrTableScript> TableScript(TBasicObject* Object);
    // Keeps the step outside transactions when Table is memory-optimised.
    void StopForMemoryTable(const TBasicObject* Table);

private:
    // The parts of the table item writer: the drop side, the table-level
    // settings of a 2008 or later table, and the comment and alert of an
    // item no writer knows.
    void DropTableItem(TBasicObject* Item, TBasicObject* TableObject, TDescription Action, bool ItRedo);
    void TableItemProperties(TSQLSvrTableScript& Script, TBasicObject* SourceTable, TBasicObject* TargetTable,
                             TDescription Action);
    void UnknownTableItem(TBasicObject* Item, TBaseObject* Table, TScriptMode Mode);
    // One group of DescribeTableItems: the changes of one action on one
    // table, starting with First. Printed tells whether the call's print
    // has been written.
    void DescribeColumnGroup(TBaseList& Alter, const TChangeItem& First, bool& Printed);
    // Whether the planned steps rebuild the table.
    bool TableRebuilt(const TBasicObject* SourceTable, const TBasicObject* TargetTable) const;
    // The comment and alert of an object item no writer knows.
    void UnscriptedObjectItem(TBasicObject* Item, TBasicObject* Parent, TScriptMode Mode);
    void DescribeAssemblyFile(TAssemblyFile* File, bool Drop);
    // The drop of a non-table object. With UnbindFirst, a default or rule
    // object is first unbound from every column and type of the target that
    // names it: the server refuses to drop one that is still bound.
    void DropObject(TBasicObject* SchemaObject, bool UnbindFirst);
    // Queues the binding, after its creation anew, of a rule to the source
    // columns of tables the target holds and to the target types whose
    // source counterpart names it.
    void QueueRuleRebinding(const TBaseObject& Rule);
    // The definition text of an object through the script of Kind.
    QString ObjectText(TBasicObject* SchemaObject, int Kind, bool Merge);
    // A foreign key's statement, WITH NOCHECK when NoCheck is set.
    QString CreateForeignKey(TForeignKey& Key, bool NoCheck);
    // The header line with its placeholders filled in.
    QString ExpandHeaderLine(const QString& Line) const;
    // The transaction writers write nothing while SQL Server script
    // options switch transactions off.
    bool TransactionsOff() const;
    TSQLSvrBaseSchema* SqlSource() const;
    TSQLSvrBaseSchema* SqlTarget() const;
    // The start of the four replication scripts: the lists cleared, the
    // schema UseTarget picks, and its articles or subscriptions; without a
    // publisher or with nothing listed the standard list gets the comment
    // that says so and the result is null. AppendNoPublisher leaves the
    // lists as they are for the no-publisher comment.
    const TBaseList* StartReplicationScript(bool UseTarget, bool Articles, const QString& NoPublisher,
                                            const QString& NothingFound, bool AppendNoPublisher = false);

    // The schema-bound lists and their building steps.
    void BuildSchemaBoundList(const TBaseList* Views, TSchemaBoundList& List, const TBaseList* Dependents);
    void ExpandSchemaBoundList(TSchemaBoundList& List);
    void ExpandSchemaBoundItem(TSchemaBoundList& List, TSchemaBoundItem& Item);
    // Whether the run already holds a step of Steps dropping (AsDrop) or
    // creating Object.
    bool Planned(const TBasicObject* Object, bool AsDrop, std::initializer_list<TDescription> Steps) const;
    TSchemaBoundList FSourceSBList;
    TSchemaBoundList FTargetSBList;
    // The pending column changes by table, kept over the calls of
    // DescribeTableItems.
    TColumnChangeIndex FChangeIndex;
};
