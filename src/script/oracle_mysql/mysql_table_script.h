#pragma once

#include "script/oracle_mysql/mysql_script.h"

#include <memory>

class TBaseList;
class TBaseTable;
class TColumn;
class TForeignKey;
class TMySQLColumnScript;
class TMySQLFullTextIndex;
class TMySQLIndex;
class TMySQLTable;

// Writes one MySQL table: CREATE TABLE with its column rows, inline primary
// and spatial keys and table options, then the separate index, foreign-key,
// full-text and trigger statements. In scripter mode the foreign keys and
// triggers are items of their own.
class TMySQLTableScript : public TMySQLScript {
    Q_GADGET
    Q_PROPERTY(bool DoingReCreate MEMBER DoingReCreate)

public:
    using TMySQLScript::TMySQLScript;

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
    bool DescribeIndexesWithoutPK() override;

    virtual void DescribeCols(const TMySQLTable& Table);
    // 0 create head, 1 alter head, 2 drop, 4 create without "(".
    virtual QString DescribeName(int Style);
    virtual QString DescribeFullTextIndex(const TMySQLFullTextIndex* IItem, bool ForceInline = false,
                                          bool DescriptOnly = false, bool NoNames = false);
    virtual bool DescribeFullTextIndexes(const TMySQLTable& Table);
    // The column's single-line text; its side rows are merged here.
    virtual QString DescribeColumn(TBasicObject* Column);
    virtual bool DescribeFK(const TForeignKey* FItem, bool DescriptOnly);
    virtual bool DescribeDropFK(const TForeignKey* FItem);
    virtual void DescribeFKs();
    // The select list of the table's columns; AsSelect adds SELECT and
    // starts a new text.
    virtual void DescribeColumns(bool AsSelect);
    virtual bool DescribeDefault(TBasicObject* Column);
    virtual bool GetDependentCols(TBasicObject* Column, TStringList& ADependList);
    // One ALTER TABLE statement adding every column of ColItems, with the
    // keys each new AUTO_INCREMENT column leads.
    virtual bool DescribeColumnAdd(const QList<TBasicObject*>& ColItems);
    // "ADD PRIMARY KEY (...)" or "ADD [UNIQUE] KEY name (...)".
    QString DescribeAddKeyClause(const TMySQLIndex& Key);
    // Mode 0 MODIFY, 2 set default, 3 drop default, 300 rename from OldName.
    virtual bool DescribeColumnAlter(TBasicObject* ColItem, int Mode, const QString& OldName);
    virtual bool DescribeColumnDrop(TBasicObject* ColItem);
    // " AFTER `column`" or " FIRST": Column's place in its own table, passing
    // over the columns named in Missing; empty for a column of no table.
    QString DescribeColumnPlace(const TColumn* Column, const QStringList& Missing);

    bool GetDependentItems(TStringList& ADependList, bool IgnoreFK) override;
    // 1 the auto-increment value, 2 character set and collation, 3 both.
    bool DescribeOtherTableProperties(int Style);
    // What an altered table needs besides its column, key and option steps
    // to become this one: its columns moved into this table's order, and its
    // comment.
    void DescribeTableAlterations(const TMySQLTable& Target);

    // Recreates the table with a copy of its rows: CREATE TABLE under a
    // temporary name, INSERT ... SELECT from TargetTable, then DROP and
    // RENAME. Without InsertColumns nothing is written (a recreate without
    // its copy would lose the rows) and an esBad alert names the table.
    virtual bool DescribeAsReCreate(TBasicObject* TargetTable);

    void DescribeTableOptions(const TMySQLTable& Table);
    void DescribeCopyData(const TMySQLTable& Table, const TBasicObject* TargetTable);
    void DescribeTableSwap(const TMySQLTable& Table, const TBasicObject* TargetTable);
    // "Tmp_zarvo_xxx_" + the name, or, where that would pass MySQL's limit
    // of 64 characters, a shortened name and a hash of the whole one.
    static QString RecreateTableName(const QString& TableName);
    std::unique_ptr<TMySQLColumnScript> CreateColumnScript(TBasicObject* Column);

    bool DoingReCreate = false;
    // The target's table a foreign key is added to, as it is before the
    // script; nullptr for a new table. A key the server named there is added
    // unnamed. Not owned.
    const TBaseTable* KeyTargetTable = nullptr;
    // The TInsertColumn entries of the copy; set by the manager, not owned.
    TBaseList* InsertColumns = nullptr;

private:
    bool IgnoreForeignKeys() const;
    // One ALTER TABLE moving Target's columns into Table's order, if any is
    // out of it.
    void DescribeColumnMoves(const TMySQLTable& Table, const TMySQLTable& Target);
    // The place of ColItems[Index] in the ADD COLUMN list of ColItems.
    QString DescribeAddedColumnPlace(const QList<TBasicObject*>& ColItems, int Index);

    // The name of a CHECK constraint of the column's table, one the model
    // does not hold, that uses the column; empty when none.
    static QString UnheldCheckOn(const TColumn& Column);

    // Set while a rebuild writes its indexes: its CREATE TABLE holds the
    // spatial keys already.
    bool FSpatialKeysInline = false;
};
