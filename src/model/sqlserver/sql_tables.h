#pragma once

#include "model/base_table.h"
#include "model/sqlserver/sqlserver_enums.h"

#include <QString>

#include <memory>

class TBaseList;
class TConstraint;
class TDataMapList;

// A table of a SQL Server schema, and the base of every level's table
// class. Each level fixes the item classes of the table's lists and stores
// the table options it has.
class TSQLTable : public TBaseTable {
    Q_GADGET
    Q_PROPERTY(TBaseList* Constraints READ Constraints)
    Q_PROPERTY(TBaseList* CheckConstraints READ CheckConstraints)
    Q_PROPERTY(TBaseList* ForeignKeys READ ForeignKeys)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)
    Q_PROPERTY(TBaseList* Triggers READ Triggers)

public:
    TSQLTable();
    ~TSQLTable() override;

    // An Oracle table's name loses its double quotes.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    QString ScriptClass() const override;
    // After a conversion from Oracle, the primary-key constraints of the
    // source table become clustered unique indexes of this one.
    void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject) override;

    // The first column of type uniqueidentifier as "[name]"; empty when
    // there is none.
    virtual QString FindUniqIdentInCols() const;
    // The name of the index that reports itself as the primary key, the
    // last one when several do; empty when none does.
    QString FindPKName() const;
    bool HasFullTextIndex() const;
    // Whether some column is sparse.
    bool HasSparseCols() const;
    // Conversion checks that tables do not need.
    void CheckObjConversion(TPersistent* TargetObject, TPersistent* SourceObject);

    // The table's partitions (TSQLTablePartition), owned.
    TBaseList* Partitions() const { return FPartitions.get(); }

    QString PartitionCol;   // the partitioning column
    QString Filestream;     // the FILESTREAM filegroup
    TLockEscalation LockEscalation = leTable;
    bool ChangesTrack = false;
    bool ChangesTrackColumn = false;

private:
    void AddIndexForOracleKey(const TConstraint& Key);

    std::unique_ptr<TBaseList> FPartitions;
};

// SQL Server 7.0 and 2000.
class TSQL2000Table : public TSQLTable {
    Q_GADGET
    Q_PROPERTY(TBaseList* Properties READ Properties)
    Q_PROPERTY(QString FileGroup READ FileGroup WRITE SetFileGroup)
    Q_PROPERTY(QString TextFileGroup READ TextFileGroup WRITE SetTextFileGroup)

public:
    TSQL2000Table();

    QString NoCompareList() const override;
    // The filegroup of a 2005 or later table, or of an Azure table, does not
    // exist at this level: it becomes empty.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
};

// SQL Server 2005.
class TSQL2005Table : public TSQLTable {
    Q_GADGET
    Q_PROPERTY(QString PartitionCol MEMBER PartitionCol)
    Q_PROPERTY(TBaseList* FullTextIndexes READ FullTextIndexes)
    Q_PROPERTY(TBaseList* Properties READ Properties)
    Q_PROPERTY(QString FileGroup READ FileGroup WRITE SetFileGroup)
    Q_PROPERTY(QString TextFileGroup READ TextFileGroup WRITE SetTextFileGroup)

public:
    TSQL2005Table();

    QString ScriptClass() const override;
    // Whether some column holds large values, which need a TEXTIMAGE
    // filegroup.
    bool CanHaveTextImage() const;
};

// Azure SQL Database of the first generation: no filegroups, extended
// properties or full-text indexes to store.
class TSQLAzureTable : public TSQLTable {
    Q_GADGET

public:
    TSQLAzureTable();

    QString ScriptClass() const override;
};

// SQL Server 2008, and the base of the later levels and of Azure V12. It
// holds the members of every later level; each class stores those its
// level has.
class TSQL2008Table : public TSQL2005Table {
    Q_GADGET
    Q_PROPERTY(QString Filestream MEMBER Filestream)
    Q_PROPERTY(TLockEscalation LockEscalation MEMBER LockEscalation)
    Q_PROPERTY(TBaseList* Partitions READ Partitions)
    Q_PROPERTY(bool ChangesTrack MEMBER ChangesTrack)
    Q_PROPERTY(bool ChangesTrackColumn MEMBER ChangesTrackColumn)

public:
    TSQL2008Table();

    // A history table name from a 2008 or later table brings its object ID.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    QString ScriptClass() const override;
    // A table that lands in a 2008 or later schema without partitions gets
    // its first one.
    void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject) override;

    // Whether some column is a FILESTREAM column.
    bool HasFileStream() const;
    // The name of the column at the end (IsEnd) or start of the system-time
    // period; empty when there is none.
    QString GetPeriodCol(bool IsEnd) const;

    bool IsMemoryOpt = false;   // memory-optimised
    int Durability = 0;
    QString DuraDesc;
    int PerColStart = -1;   // column positions of the period start and end
    int PerColEnd = -1;
    int HistoryTable_ID = 0;
    int TemporalType = 0;
    QString HistoryTableName;
    QString HistoryTableOwner;
    bool Is_RDA_Enabled = false;   // stretched to a remote data archive
    bool IsExternal = false;
    QString RDTableName;
    QString FilterPredicate;
    int MigrationDir = 0;
    bool MigrationState = false;
    QString PeriodName;
    int PeriodType = 0;
    QString PerColumnStart;
    QString PerColumnEnd;
    int HistoryRetentionPeriod = 0;
    QString HistoryRetentionUnit;
    bool IsGraphNode = false;
    bool IsGraphEdge = false;
};

// A FileTable of SQL Server 2012 and later.
class TSQLFileTable : public TSQL2008Table {
    Q_GADGET
    Q_PROPERTY(bool IsEnabled MEMBER IsEnabled)
    Q_PROPERTY(QString Directory MEMBER Directory)
    Q_PROPERTY(QString FTCollation MEMBER FTCollation)
    Q_PROPERTY(QString PrimaryKey MEMBER PrimaryKey)
    Q_PROPERTY(QString StreamIDConstraintName MEMBER StreamIDConstraintName)
    Q_PROPERTY(QString FullPathConstraintName MEMBER FullPathConstraintName)

public:
    TSQLFileTable();

    QString ScriptClass() const override;

    bool IsEnabled = true;
    QString Directory;
    QString FTCollation;
    QString PrimaryKey;
    QString StreamIDConstraintName;
    QString FullPathConstraintName;
};

// SQL Server 2012.
class TSQL2012Table : public TSQL2008Table {
    Q_GADGET

public:
    TSQL2012Table();

    QString ScriptClass() const override;
};

// SQL Server 2014 and the later levels' schemas: memory-optimised tables.
class TSQL2014Table : public TSQL2012Table {
    Q_GADGET
    Q_PROPERTY(bool IsMemoryOpt MEMBER IsMemoryOpt)
    Q_PROPERTY(int Durability MEMBER Durability)
    Q_PROPERTY(QString DuraDesc MEMBER DuraDesc)

public:
    TSQL2014Table();

    // The durability text only counts for a memory-optimised table.
    QString NoCompareList() const override;
    QString ScriptClass() const override;
};

// SQL Server 2016, as the loaders make it: temporal and stretched tables.
class TSQL2016Table : public TSQL2014Table {
    Q_GADGET
    Q_PROPERTY(int TemporalType MEMBER TemporalType)
    Q_PROPERTY(QString HistoryTableName MEMBER HistoryTableName)
    Q_PROPERTY(QString HistoryTableOwner MEMBER HistoryTableOwner)
    Q_PROPERTY(bool Is_RDA_Enabled MEMBER Is_RDA_Enabled)
    Q_PROPERTY(bool IsExternal MEMBER IsExternal)
    Q_PROPERTY(QString RDTableName MEMBER RDTableName)
    Q_PROPERTY(QString FilterPredicate MEMBER FilterPredicate)
    Q_PROPERTY(int MigrationDir MEMBER MigrationDir)
    Q_PROPERTY(bool MigrationState MEMBER MigrationState)
    Q_PROPERTY(QString PeriodName MEMBER PeriodName)
    Q_PROPERTY(int PeriodType MEMBER PeriodType)
    Q_PROPERTY(QString PerColumnStart MEMBER PerColumnStart)
    Q_PROPERTY(QString PerColumnEnd MEMBER PerColumnEnd)

public:
    TSQL2016Table();

    QString NoCompareList() const override;
    QString ScriptClass() const override;
};

// SQL Server 2017 and later, as the loaders make it: history retention and
// graph tables.
class TSQL2017Table : public TSQL2016Table {
    Q_GADGET
    Q_PROPERTY(int HistoryRetentionPeriod MEMBER HistoryRetentionPeriod)
    Q_PROPERTY(QString HistoryRetentionUnit MEMBER HistoryRetentionUnit)
    Q_PROPERTY(bool IsGraphNode MEMBER IsGraphNode)
    Q_PROPERTY(bool IsGraphEdge MEMBER IsGraphEdge)

public:
    TSQL2017Table() = default;

    // A graph table has columns of its own only when some column is not one
    // of its internal graph columns.
    bool HasColumns() const override;
};

// Azure SQL Database V12.
class TSQLAzure12Table : public TSQL2008Table {
    Q_GADGET
    Q_PROPERTY(int TemporalType MEMBER TemporalType)
    Q_PROPERTY(QString HistoryTableName MEMBER HistoryTableName)
    Q_PROPERTY(QString HistoryTableOwner MEMBER HistoryTableOwner)
    Q_PROPERTY(QString FilterPredicate MEMBER FilterPredicate)
    Q_PROPERTY(int MigrationDir MEMBER MigrationDir)
    Q_PROPERTY(bool MigrationState MEMBER MigrationState)
    Q_PROPERTY(QString PeriodName MEMBER PeriodName)
    Q_PROPERTY(int PeriodType MEMBER PeriodType)
    Q_PROPERTY(QString PerColumnStart MEMBER PerColumnStart)
    Q_PROPERTY(QString PerColumnEnd MEMBER PerColumnEnd)

public:
    TSQLAzure12Table();

    QString ScriptClass() const override;
};

// Azure SQL Database V12 with memory-optimised tables.
class TSQLAzure12MTable : public TSQL2008Table {
    Q_GADGET
    Q_PROPERTY(bool IsMemoryOpt MEMBER IsMemoryOpt)
    Q_PROPERTY(int Durability MEMBER Durability)
    Q_PROPERTY(QString DuraDesc MEMBER DuraDesc)
    Q_PROPERTY(int TemporalType MEMBER TemporalType)
    Q_PROPERTY(QString HistoryTableName MEMBER HistoryTableName)
    Q_PROPERTY(QString HistoryTableOwner MEMBER HistoryTableOwner)
    Q_PROPERTY(QString FilterPredicate MEMBER FilterPredicate)
    Q_PROPERTY(int MigrationDir MEMBER MigrationDir)
    Q_PROPERTY(bool MigrationState MEMBER MigrationState)
    Q_PROPERTY(QString PeriodName MEMBER PeriodName)
    Q_PROPERTY(int PeriodType MEMBER PeriodType)
    Q_PROPERTY(QString PerColumnStart MEMBER PerColumnStart)
    Q_PROPERTY(QString PerColumnEnd MEMBER PerColumnEnd)

public:
    TSQLAzure12MTable();

    QString ScriptClass() const override;
};

// The column, index and constraint definition of a user-defined table type.
class TUDTTable : public TSQL2005Table {
    Q_GADGET
    Q_PROPERTY(bool IsMemoryOpt MEMBER IsMemoryOpt)

public:
    TUDTTable();

    // A table type is compared through its type alone.
    QString NoCompareList() const override;

    bool IsMemoryOpt = false;
};

// Registers the table classes, parents first.
void RegisterSQLServerTableClasses();
