#pragma once

#include "model/oracle/ora_enums.h"
#include "script/oracle_mysql/ora_script.h"

#include <QList>

#include <memory>

class TColumn;
class TInsertColumn;
class TOracleColumn;
class TOracleColumnScript;
class TOraclePartition;
class TOracleTable;
class TOracleForeignKey;

// Writes one Oracle table: CREATE TABLE with its columns, organisation,
// physical attributes, partitions and external organisation, then its keys,
// indexes, checks, foreign keys, triggers, comments and grants; the ALTER
// TABLE statements of column and attribute changes; the recreation of a
// table with a copy of its rows; and DROP TABLE.
class TOracleTableScript : public TOracleScript {
    Q_GADGET
    Q_PROPERTY(bool DoingReCreate MEMBER DoingReCreate)

public:
    TOracleTableScript(TSchema* ASchema, TSchema* ATargetSchema, TBasicObject* AScriptObject, TMapList* AMapList,
                       TScriptManager* ScriptMgr);

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
    bool GetDependentItems(TStringList& ADependList, bool IgnoreFK) override;
    bool DescribeIndexesWithoutPK() override;
    bool DescribePK() override;
    QString DescribeName(int Style) override;

    virtual std::unique_ptr<TOracleColumnScript> CreateColumnScript(TBasicObject* AColumn);
    virtual void DescribeCopyData(TOracleTable* Table);
    virtual void DescribeTableSwap(TOracleTable* Table);
    // Builds the table anew under a temporary name and moves the rows of
    // the existing table (TargetTable) into it. The copy, the drop of the
    // old table and the rename run as one PL/SQL block, so a failed copy
    // never reaches the drop. Without a copy for a table that holds rows
    // nothing is written but an alert; the result is then false.
    // When the new table takes its primary key inline, the old table's key
    // and its index first move to temporary names (GenRecreateKeyName):
    // Oracle names constraints and indexes once per schema, and the old
    // table keeps its key until the block drops it.
    virtual bool DescribeAsReCreate(TBasicObject* TargetTable);
    virtual bool DescribeCols(TOracleTable* Table);
    virtual bool DescribeColumns(bool AsSelect);
    virtual QString DescribeColumn(TColumn* AColumn);
    virtual bool DescribeDefault(TColumn* AColumn);
    virtual bool DescribeAlterDataType(TColumn* AColumn, bool AsCreate);
    virtual bool DescribeAlterXMLCollection(TColumn* AColumn, const QString& XMLCollection, bool AsCreate);
    virtual bool DescribeCheckConstraints();
    virtual bool DescribeFK(TOracleForeignKey* FItem, bool DescriptOnly);
    virtual bool DescribeDropFK(TOracleForeignKey* FItem);
    virtual bool DescribeDisableFK(TOracleForeignKey* FItem);
    virtual bool DescribeFKs();
    virtual bool GetDependentCols(TColumn* AColumn, TStringList& ADependList);
    virtual bool DescribeColumnAdd(const QList<TBasicObject*>* Columns);
    // Mode 0 type or attributes, 1 to NOT NULL, 2 default set, 3 default
    // removed, 300 rename from OldName, 301 to nullable.
    virtual bool DescribeColumnAlter(TColumn* AColumn, int Mode, const QString& OldName);
    virtual bool DescribeColumnDrop(TColumn* AColumn);

    bool IsInlineConstraints(TBasicObject* TargetTable) const;
    // Renames the primary key of the old table Target and its index to
    // their temporary names, so the new table can take theirs.
    void DescribeKeyRenames(const TOracleTable& Target);
    // ALTER TABLE for the attributes that differ from TgtTable. A changed
    // tablespace, or storage that only a move can change, moves the segment
    // and rebuilds every index of the table, which the move leaves unusable.
    bool DescribeOtherTableProperties(TBasicObject* TgtTable);
    bool DescribeDisableConstraint();
    bool DescribeEnableConstraint();

    // The mapping of the data copy; owned by the caller.
    QList<TInsertColumn*> InsertColumns;
    bool DoingReCreate = false;
    QString Nested;

private:
    TOracleTable* Table() const;
    void DescribeTableOptions(TOracleTable* Table, bool NoClosing);
    QString CompressionClause(const TOracleTable& Table) const;
    QString DescribePartitions(TOracleTable* Table);
    QString PartitionEntry(const TOracleTable& Table, const TOraclePartition& Partition, TPartitionType Type,
                           bool Sub);
    QString DescribeExternalOrganization(const TOracleTable& Table) const;
    QString DescribeFKOptions(const TOracleForeignKey& FItem) const;
    bool ModifyPKState(bool Enable);
    bool AllowCompression() const;
    bool IgnoreForeignKeys() const;
    // Whether the existing table keeps rows in the database.
    static bool HoldsRows(const TBasicObject* AObject);
    QString ScriptNameOf(const TBasicObject* AObject);
};
