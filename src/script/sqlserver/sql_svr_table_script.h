#pragma once

#include "script/sqlserver/sql_svr_fulltext_script.h"
#include "script/sqlserver/sql_svr_script.h"

#include <QString>

#include <memory>

class TBaseList;
class TColumn;
class TConstraint;
class TForeignKey;
class TSQLSvrColumnScript;
class TSQLTable;
class TXMLSchemaCollection;

// The DDL of one SQL Server table at the 7.0/2000 level: CREATE TABLE with
// its columns, indexes, constraints, foreign keys, permissions, extended
// properties and full-text index; DROP TABLE, with the versioning switch
// and transaction rules of memory-optimised and system-versioned tables;
// the column lists for selects; the unique and check constraints and the
// foreign keys on their own; the table's dependencies. The later levels'
// class derives from it and replaces much of it, so every operation the
// later levels refine is virtual.
class TSQLSvrTableScript : public TSQLSvrScript {
    Q_GADGET

public:
    TSQLSvrTableScript(TSchema* ASchema, TSchema* ATargetSchema, TBasicObject* AScriptObject, TMapList* AMapList,
                       TScriptManager* ScriptMgr);

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
    bool GetDependentItems(TStringList& ADependList, bool IgnoreFK) override;
    bool CheckForDependAction(TBasicObject* Item, TDependStyle DepStyle) override;
    bool DescribeIndexesWithoutPK() override;
    QString DescribeConstraint(TConstraint* CItem, const QString& SourceName, const QString& SourceOwner,
                               bool ForceInline, bool ClearList) override;
    // Raises "dont understand this script object " and the class name for
    // an object without a permission list.
    bool DescribePermissions() override;

    // The operations the later levels replace, in their fixed order.
    virtual std::unique_ptr<TSQLSvrColumnScript> NewColumnScript(TBasicObject* Column);
    virtual bool DescribeAsReCreate(TSQLTable* TargetTable);
    virtual bool DescribeCols(TSQLTable* CItem, bool StopAdvanced);
    // Style 0 and 5 "CREATE TABLE name (", 1 "ALTER TABLE name", 2 "DROP
    // TABLE name" (the unmapped name), 4 "CREATE TABLE name"; behind the
    // existence guard when WantIfThenTest is set and the style is not 5.
    virtual QString DescribeName(int Style, bool WantIfThenTest);
    virtual bool DescribeEmbeddedConstraints();
    // With DescriptOnly the key's statement is written without its
    // announcement, guard and NOCHECK statement: the comparison reads it.
    virtual bool DescribeFK(TForeignKey* FItem, bool DescriptOnly);
    virtual bool DescribeRule(TColumn* CItem);
    virtual bool DescribeDropFK(TForeignKey* FItem);
    virtual bool DescribeDropDefault(TColumn* CItem, bool UnbindOnly);
    virtual bool DescribeDropRule(TColumn* CItem);
    virtual bool DescribeDropConstraint(TConstraint* CItem);
    virtual bool DescribeFullTextIndex();
    virtual bool DescribeDropFullTextCol(TBasicObject* FTC);
    virtual bool DescribeAddFullTextCol(TBasicObject* FTC);
    virtual bool DescribeFullTextChange(int Mode);
    virtual bool DescribeAlterDataType(TColumn* CItem, bool AsCreate);
    virtual bool DescribeAlterXMLCollection(TColumn* CItem, TXMLSchemaCollection* XML, bool AsCreate);
    virtual bool DescribeFKs();
    virtual bool DescribeColumns(bool AsSelect);
    virtual QString DescribeColumn(TColumn* ColItem);
    virtual bool DescribeDefault(TColumn* ColItem);
    virtual bool GetDependentCols(TColumn* ColItem, TStringList& ADependList);
    virtual bool DescribeColumnAdd(TBaseList* ColItems);
    virtual bool DescribeColumnAlter(TColumn* ColItem, int Mode, const QString& NewName);
    virtual bool DescribeColumnIndAdd(TColumn* ColItem);
    virtual bool DescribeColumnDrop(TColumn* ColItem);
    virtual bool DescribeDropFKs();

    // The drop of a memory-optimised or system-versioned table.
    bool DescribeDropSpecial(TBasicObject* TargetTable, TBasicObject* SourceTable);
    bool DescribeStopVersioning(TBasicObject* TargetTable, TBasicObject* SourceTable, bool DoDropPk);
    bool DescribeExtendedProp();

    // The column mapping of a recreate's data copy; not owned.
    TBaseList* InsertColumns() const { return FInsertColumns; }
    void SetInsertColumns(TBaseList* Value) { FInsertColumns = Value; }
    bool DoingReCreate() const { return FDoingReCreate; }
    void SetDoingReCreate(bool Value) { FDoingReCreate = Value; }
    bool RemoveColEncrypt() const { return FRemoveColEncrypt; }
    void SetRemoveColEncrypt(bool Value) { FRemoveColEncrypt = Value; }
    bool NoNameConstraint() const { return FNoNameConstraint; }
    void SetNoNameConstraint(bool Value) { FNoNameConstraint = Value; }
    // An inline primary key, index or constraint has been written into the
    // column list.
    bool HasInlineConstraints() const { return FHasInlineConstraints; }
    void SetHasInlineConstraints(bool Value) { FHasInlineConstraints = Value; }

    QString TopTransScript;
    QString BotTransScript;
    bool TargetIsMem = false;
    bool SourceIsMem = false;

protected:
    // The described object as a table; nullptr for anything else.
    TSQLTable* Table() const;
    // The table options ask to leave foreign keys out (SQL Server table
    // options only).
    bool IgnoringForeignKeys() const;
    bool IgnoringFullText() const;
    bool TargetIsAzure() const { return GenScriptAs == 2006 || GenScriptAs == 2013; }
    // A statement on a memory-optimised table runs outside transactions:
    // the manager is told and the count of such statements raised.
    void KeepOutOfTransaction();
    // A column script of Column with this script's settings.
    void PrepareColumnScript(TSQLSvrColumnScript& Child);
    // A full-text child script on Object with this script's settings,
    // list and unique index; its lists are appended with the sections
    // apart, and it is freed whatever Describe does.
    template <class TChild, class TDescribe>
    bool FullTextChild(TBasicObject* Object, TDescribe&& Describe)
    {
        TChild child(FSchema, FTargetSchema, Object, FMapList, FScriptMgr);
        child.SetItems(*this);
        child.CurrentSetMode = CurrentSetMode;
        child.AltUniqueIndex = AltUniqueIndex;
        Describe(child);
        AddAllStrs(child, true, true);
        return true;
    }
    // A check constraint's NOCHECK statement behind its guard, into List.
    void AddNoCheckStatement(TStringList& List, const TConstraint& CItem, const QString& TableName,
                             const QString& Owner);

    TBaseList* FInsertColumns = nullptr;
    bool FDoingReCreate = false;
    bool FRemoveColEncrypt = false;
    bool FHasInlineConstraints = false;

private:
    QString UniqueConstraintText(TConstraint& CItem, const QString& TableName, bool Inline);
    QString CheckConstraintText(TConstraint& CItem, const QString& TableName);
    QString ForeignKeyText(TForeignKey& FItem, bool Guarded);
};
