#pragma once

#include "script/sqlserver/sql_svr_fulltext_script.h"
#include "script/sqlserver/sql_svr_script.h"

#include <QString>

#include <QStringList>

#include <exception>
#include <memory>

class TBaseList;
class TBaseObject;
class TColumn;
class TConstraint;
class TForeignKey;
class TSQLSvrColumnScript;
class TSQLFileTable;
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
    // Unbinds, in the pre list, the defaults that columns of the table get
    // from their user-defined types; true when it wrote one.
    bool DefaultNeedsToBeUnbound();
    // The steps of a rebuild (the later levels' rebuild uses them too). The
    // old table is dropped only in a batch that has first proved the copy
    // complete. CopyTableData leaves TempTableName as it found it.
    bool CopyTableData(TSQLTable* Table, bool IntoTemp);
    // Leaves TempTableName empty and the temporary-name list empty.
    bool ReplaceOldTable(TSQLTable* Table, TSQLTable* TargetTable);
    void RemoveTemporalInsertColumns();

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

    // Statement, guarded in its batch: it runs only while the temporary
    // table holds as many rows as the old one (and the transaction is
    // open where transactions are used); otherwise, and when the old table
    // is still there afterwards, the script stops with an error naming it.
    void AddCheckedStatement(const QString& OldName, const QString& NewName, const QStringList& Statement);
    // The same with the tables' kinds given: a memory-optimised table is
    // counted under snapshot isolation.
    void AddCheckedStatement(const QString& OldName, bool OldIsMem, const QString& NewName, bool NewIsMem,
                             const QStringList& Statement);
    // Whether the rebuild's statements run inside the script's
    // transaction: a memory-optimised table on either side keeps the whole
    // step outside it, where a test of @@TRANCOUNT would always fail.
    bool RebuildInTransaction() const;
    // A system-versioned table is rebuilt with its versioning switched
    // off; its history table is kept with its rows, and the user told so.
    void AlertHistoryKept(const TBaseObject& Old, const QString& HistoryName);
    // The existence guard written before a change of one column.
    QString ColumnGuard(TColumn* Column);
    // What ALTER COLUMN takes for a change mode; empty for a mode that
    // has no statement.
    QString ColumnChangeText(TColumn* ColItem, int Mode);
    // The table a column belongs to; the described table for a loose one.
    TBaseObject* ColumnTable(TColumn* Column);
    // The text of a column added by ALTER TABLE; the rows its script put
    // into the standard list (its bindings) go to Bindings, since they
    // name the column and must follow the statement that adds it.
    QString AddedColumnText(TColumn* Column, QStringList& Bindings);
    // A column change that failed to script is left out with an alert.
    void ColumnChangeFailed(const QString& Step, const TColumn* Column, const std::exception& Error);

    TBaseList* FInsertColumns = nullptr;
    bool FDoingReCreate = false;
    // The columns' named defaults take temporary names (the new table is
    // made while the old one stands).
    bool FTempDefaultNames = false;
    bool FRemoveColEncrypt = false;
    bool FHasInlineConstraints = false;

private:
    QString UniqueConstraintText(TConstraint& CItem, const QString& TableName, bool Inline);
    QString CheckConstraintText(TConstraint& CItem, const QString& TableName);
    QString ForeignKeyText(TForeignKey& FItem, bool Guarded);
};

// SQL Server 2005 and every later level, Azure SQL included: the end of
// CREATE TABLE with its storage, FILESTREAM, graph and WITH options,
// indexes and keys inline where the table needs them, the 2005 column
// script, the full-text work of the 2005 full-text script, and the rule
// that statements on memory-optimised tables run outside transactions.
class TSQLSvr2005TableScript : public TSQLSvrTableScript {
    Q_GADGET

public:
    using TSQLSvrTableScript::TSQLSvrTableScript;

    bool Describe() override;
    bool GetDependentItems(TStringList& ADependList, bool IgnoreFK) override;
    void SetItems(const TBaseScript& Origin) override;
    // Indexes, memory-optimised indexes, constraints and the keys inside
    // the column list are the 2005 definitions' (TSQLSvr2005Definitions).
    QString DescribeIndex(TIndex* IItem, const QString& SourceName, const QString& SourceOwner, bool ForceInline,
                          int PKMode, bool NoNames) override;
    bool DescribeMemIndex(TIndex* Index, bool AsAlter) override;
    QString DescribeConstraint(TConstraint* CItem, const QString& SourceName, const QString& SourceOwner,
                               bool ForceInline, bool ClearList) override;
    bool DescribeEmbeddedConstraints() override;
    virtual bool DescribeEmbeddedPK(bool WithTemp);
    bool DescribeDropFullTextIndex() override;
    std::unique_ptr<TSQLSvrColumnScript> NewColumnScript(TBasicObject* Column) override;
    bool DescribeCols(TSQLTable* CItem, bool StopAdvanced) override;
    bool DescribeFullTextIndex() override;
    bool DescribeDropFullTextCol(TBasicObject* FTC) override;
    bool DescribeAddFullTextCol(TBasicObject* FTC) override;
    bool DescribeFullTextChange(int Mode) override;
    QString DescribeColumn(TColumn* ColItem) override;
    bool GetDependentCols(TColumn* ColItem, TStringList& ADependList) override;
    // Modes 400 and 500 drop and add a column's mask where the target
    // level has masks; an unknown mode writes nothing rather than a bare
    // ALTER TABLE row.
    bool DescribeColumnAlter(TColumn* ColItem, int Mode, const QString& NewName) override;
    bool DescribeColumnDrop(TColumn* ColItem) override;

    virtual void DescribeTableEnd();
    // The rebuild: through a temporary table that takes the table's name,
    // or, for a memory-optimised new table or a system-versioned old one,
    // by copying the rows out and back (DescribeReCreateCopyBack). Every
    // table holding rows is dropped only after its rows are proved copied.
    bool DescribeAsReCreate(TSQLTable* TargetTable) override;
    bool DescribeReCreateCopyBack(TSQLTable* Table, TSQLTable* TargetTable);
    bool DescribeFullTextStop();
    void DescribeFTIWithDepend();

    // Whether the table needs a TEXTIMAGE filegroup: some column's type
    // text, or its base type with a max size, holds large values.
    static bool HasTextImageColumns(const TSQLTable& Table);

    // A file table: CREATE TABLE ... AS FILETABLE with its options, then
    // its indexes, keys, triggers and the rest as for any table.
    virtual bool DescribeFileTable();
    // The PERIOD FOR row after the columns, at the levels that have system
    // versioning; the row before it gets its comma.
    virtual void DescribePeriod();
    // LOCK_ESCALATION: without ForceChange only a value other than the
    // server's default is written.
    virtual bool DescribeTableProperties(bool ForceChange);
    // Enables change tracking of a tracked table (and schedules the
    // database setting once per run); disables it only ForScripting.
    virtual bool DescribeChangeTracking(bool ForceDisable, bool ForScripting);
    void DescribeChangeDatabaseTracking();
    virtual bool DescribeStretchTableProperties(bool ForceChange);
    // The database setting for file tables, from the two schemas; warns
    // that it rolls back the other connections' open work.
    virtual bool DescribeFileTableStream(TBasicObject* SrcSchema, TBasicObject* TgtSchema);
    // The stretch option of the table; empty when it is not stretched.
    virtual QString DescribeRemoteDataArchive();
    void DescribeFileTableOptions(TSQLFileTable* Table);

private:
    bool WritesInline(const TSQLTable& Table) const;
    // The non-empty option items of the table end, in their order; the
    // last item is the stretch option, which takes no comma.
    QStringList TableEndOptions(TSQLTable& Table, QString& Stretch);
    QString StorageClause(TSQLTable& Table);
};

// SQL Server 2008: the constraint statements under their section header
// and the dependencies of its full-text index's stoplist and filegroup.
class TSQLSvr2008TableScript : public TSQLSvr2005TableScript {
    Q_GADGET

public:
    using TSQLSvr2005TableScript::TSQLSvr2005TableScript;

    bool GetDependentItems(TStringList& ADependList, bool IgnoreFK) override;
    // The constraint statements under their section header.
    bool DescribeConstraints() override;
};

// SQL Server 2012 and later: the search property list as a dependency.
class TSQLSvr2012TableScript : public TSQLSvr2008TableScript {
    Q_GADGET

public:
    using TSQLSvr2008TableScript::TSQLSvr2008TableScript;

    bool GetDependentItems(TStringList& ADependList, bool IgnoreFK) override;
};

// A file table of SQL Server 2012 and later: created AS FILETABLE, without
// a column list.
class TSQLSvrFileTableScript : public TSQLSvr2008TableScript {
    Q_GADGET

public:
    using TSQLSvr2008TableScript::TSQLSvr2008TableScript;

    bool Describe() override;
    // As a table's, except that style 5 writes nothing: a file table is
    // never created under a column list.
    QString DescribeName(int Style, bool WantIfThenTest) override;
};
