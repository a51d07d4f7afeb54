#pragma once

#include "model/index.h"
#include "model/oracle/ora_enums.h"

#include <QString>

#include <memory>

class TBaseList;
class TBaseTable;

// An index of an Oracle table, cluster or view, with its storage clause,
// partitioning, domain-index and bitmap-join details.
class TOracleIndex : public TIndex {
    Q_GADGET
    Q_PROPERTY(QString IndexOwner MEMBER IndexOwner)
    Q_PROPERTY(QString IndexGroup READ IndexGroup WRITE SetIndexGroup)
    Q_PROPERTY(bool SysName MEMBER SysName)
    Q_PROPERTY(QString OwnerOwner MEMBER OwnerOwner)
    Q_PROPERTY(QString OwnerName MEMBER OwnerName)
    Q_PROPERTY(TIndexOwner OwnerType MEMBER OwnerType)
    Q_PROPERTY(bool Unusable MEMBER Unusable)
    Q_PROPERTY(bool Compressed MEMBER Compressed)
    Q_PROPERTY(int CompressionKey MEMBER CompressionKey)
    Q_PROPERTY(QString DomainOwner MEMBER DomainOwner)
    Q_PROPERTY(QString DomainName MEMBER DomainName)
    Q_PROPERTY(QString DomainParams MEMBER DomainParams)
    Q_PROPERTY(QString LastColumn MEMBER LastColumn)
    Q_PROPERTY(int IniTrans MEMBER IniTrans)
    Q_PROPERTY(int MaxTrans MEMBER MaxTrans)
    Q_PROPERTY(QString InitialExtent MEMBER InitialExtent)
    Q_PROPERTY(QString NextExtent MEMBER NextExtent)
    Q_PROPERTY(QString MinExtent MEMBER MinExtent)
    Q_PROPERTY(QString MaxExtent MEMBER MaxExtent)
    Q_PROPERTY(QString PCTIncrease MEMBER PCTIncrease)
    Q_PROPERTY(int PCTFree MEMBER PCTFree)
    Q_PROPERTY(int PCTThreshold MEMBER PCTThreshold)
    Q_PROPERTY(int Freelists MEMBER Freelists)
    Q_PROPERTY(int FreelistGroups MEMBER FreelistGroups)
    Q_PROPERTY(bool Logging MEMBER Logging)
    Q_PROPERTY(QString BufferPool MEMBER BufferPool)
    Q_PROPERTY(QString Degree MEMBER Degree)
    Q_PROPERTY(QString Instances MEMBER Instances)
    Q_PROPERTY(bool Partitioned MEMBER Partitioned)
    Q_PROPERTY(TPartitionType PartitionType MEMBER PartitionType)
    Q_PROPERTY(TPartitionType PartitionSubType MEMBER PartitionSubType)
    Q_PROPERTY(int PartitionCount MEMBER PartitionCount)
    Q_PROPERTY(int PartitionSubCount MEMBER PartitionSubCount)
    Q_PROPERTY(QString PartitionInterval MEMBER PartitionInterval)
    Q_PROPERTY(bool PartitionLocal MEMBER PartitionLocal)
    Q_PROPERTY(TBaseList* Partitions READ Partitions)
    Q_PROPERTY(TBaseList* PartitionCols READ PartitionCols)
    Q_PROPERTY(TBaseList* SubpartitionCols READ SubpartitionCols)
    Q_PROPERTY(TBaseList* BitmapColumns READ BitmapColumns)
    Q_PROPERTY(QString MappedTablespace MEMBER MappedTablespace)

public:
    TOracleIndex();
    ~TOracleIndex() override;

    QString IndexOwner;
    bool SysName = false;        // the server named the index
    QString OwnerOwner;          // the table, cluster or view the index is on
    QString OwnerName;
    TIndexOwner OwnerType = ioTable;
    bool Unusable = false;
    bool Compressed = false;
    int CompressionKey = 0;      // prefix length
    QString DomainOwner;         // domain index type and its parameters
    QString DomainName;
    QString DomainParams;
    QString LastColumn;
    int IniTrans = 2;
    int MaxTrans = 0;            // not 255 as for tables
    QString InitialExtent;
    QString NextExtent;
    QString MinExtent;
    QString MaxExtent;
    QString PCTIncrease = QStringLiteral("0");
    int PCTFree = 10;
    int PCTThreshold = 0;
    int Freelists = 1;
    int FreelistGroups = 1;
    bool Logging = false;
    QString BufferPool;
    QString Degree;
    QString Instances;
    bool Partitioned = false;
    TPartitionType PartitionType = ptNone;
    TPartitionType PartitionSubType = ptNone;
    int PartitionCount = 0;
    int PartitionSubCount = 0;
    QString PartitionInterval;
    bool PartitionLocal = false;   // a local partitioned index
    bool Visible = false;          // published from Oracle 11 on

    // Owned lists: partitions (TOraclePartition), partition and
    // subpartition key columns (TBaseColumn), bitmap-join columns
    // (TOracleConstraintCol).
    TBaseList* Partitions() const { return FPartitions.get(); }
    TBaseList* PartitionCols() const { return FPartitionCols.get(); }
    TBaseList* SubpartitionCols() const { return FSubpartitionCols.get(); }
    TBaseList* BitmapColumns() const { return FBitmapColumns.get(); }

    QString NoCompareList() const override;
    // A name taken from SQL Server is shortened and quoted.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    // Index name and owner (the table's owner while the index has none).
    QString GetDictName(const TPersistent* AObject) const override;
    // Expressions and names holding a double quote bare, other names in
    // double quotes when UseBrackets is set; " DESC" after a descending
    // column. IgnoreSort plays no part.
    QString DisplayColumns(const TBaseList* AList, bool UseBrackets, bool IgnoreSort) const override;
    // Binds a converted index to its Oracle table; a SQL Server or MySQL
    // primary-key index becomes the table's primary-key constraint instead.
    Q_INVOKABLE void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject) override;

private:
    void TakeTable(TBaseTable& Table);
    void BecomePrimaryKey(TBaseTable& Table, const TIndex& Source);
    std::unique_ptr<TOracleIndex> EnforcingIndexCopy(const QString& KeyName) const;

    std::unique_ptr<TBaseList> FPartitions;
    std::unique_ptr<TBaseList> FPartitionCols;
    std::unique_ptr<TBaseList> FSubpartitionCols;
    std::unique_ptr<TBaseList> FBitmapColumns;
};

// The index of servers that have invisible indexes.
class TOracle11Index : public TOracleIndex {
    Q_GADGET
    Q_PROPERTY(bool Visible MEMBER Visible)

public:
    TOracle11Index() = default;
};
