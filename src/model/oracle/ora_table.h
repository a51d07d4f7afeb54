#pragma once

#include "model/base_table.h"
#include "model/oracle/ora_enums.h"

#include <QString>

#include <memory>

class TBaseList;
class TOracleColumn;
class TOracleConstraint;
class TStringList;

// An Oracle table: besides the generic table its storage clause, its
// organisation (index-organised, object, nested, external, temporary), its
// partitioning and its supplemental log groups.
class TOracleTable : public TBaseTable {
    Q_GADGET
    Q_PROPERTY(TBaseList* Constraints READ Constraints)
    Q_PROPERTY(TBaseList* CheckConstraints READ CheckConstraints)
    Q_PROPERTY(TBaseList* ForeignKeys READ ForeignKeys)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)
    Q_PROPERTY(TBaseList* Triggers READ Triggers)
    Q_PROPERTY(QString FileGroup READ FileGroup WRITE SetFileGroup)
    Q_PROPERTY(TBaseList* Properties READ Properties)
    Q_PROPERTY(QString Cluster MEMBER Cluster)
    Q_PROPERTY(QString ClusterOwner MEMBER ClusterOwner)
    Q_PROPERTY(QString TypeOwner MEMBER TypeOwner)
    Q_PROPERTY(QString TypeName MEMBER TypeName)
    Q_PROPERTY(TIOTType IOTType MEMBER IOTType)
    Q_PROPERTY(QString IOTName MEMBER IOTName)
    Q_PROPERTY(int PCTFree MEMBER PCTFree)
    Q_PROPERTY(int PCTUsed MEMBER PCTUsed)
    Q_PROPERTY(int IniTrans MEMBER IniTrans)
    Q_PROPERTY(int MaxTrans MEMBER MaxTrans)
    Q_PROPERTY(QString InitialExtent MEMBER InitialExtent)
    Q_PROPERTY(QString NextExtent MEMBER NextExtent)
    Q_PROPERTY(QString MinExtent MEMBER MinExtent)
    Q_PROPERTY(QString MaxExtent MEMBER MaxExtent)
    Q_PROPERTY(QString PCTIncrease MEMBER PCTIncrease)
    Q_PROPERTY(int Freelists MEMBER Freelists)
    Q_PROPERTY(int FreelistGroups MEMBER FreelistGroups)
    Q_PROPERTY(bool Logging MEMBER Logging)
    Q_PROPERTY(QString Degree MEMBER Degree)
    Q_PROPERTY(QString Instances MEMBER Instances)
    Q_PROPERTY(bool Cache MEMBER Cache)
    Q_PROPERTY(bool TableLock MEMBER TableLock)
    Q_PROPERTY(bool Temporary MEMBER Temporary)
    Q_PROPERTY(bool Secondary MEMBER Secondary)
    Q_PROPERTY(TTableDuration Duration MEMBER Duration)
    Q_PROPERTY(bool RowMovement MEMBER RowMovement)
    Q_PROPERTY(bool Dependencies MEMBER Dependencies)
    Q_PROPERTY(bool Compression MEMBER Compression)
    Q_PROPERTY(TCompressFor CompressFor MEMBER CompressFor)
    Q_PROPERTY(bool IsReadOnly MEMBER IsReadOnly)
    Q_PROPERTY(QString BufferPool MEMBER BufferPool)
    Q_PROPERTY(bool IsPartitioned MEMBER IsPartitioned)
    Q_PROPERTY(TPartitionType PartitionType MEMBER PartitionType)
    Q_PROPERTY(TPartitionType PartitionSubType MEMBER PartitionSubType)
    Q_PROPERTY(int PartitionCount MEMBER PartitionCount)
    Q_PROPERTY(int PartitionSubCount MEMBER PartitionSubCount)
    Q_PROPERTY(QString PartitionConstraint MEMBER PartitionConstraint)
    Q_PROPERTY(QString PartitionInterval MEMBER PartitionInterval)
    Q_PROPERTY(TBaseList* Partitions READ Partitions)
    Q_PROPERTY(TBaseList* SubpartitionTemplates READ SubpartitionTemplates)
    Q_PROPERTY(TBaseList* PartitionCols READ PartitionCols)
    Q_PROPERTY(TBaseList* SubpartitionCols READ SubpartitionCols)
    Q_PROPERTY(bool Nested MEMBER Nested)
    Q_PROPERTY(QString NestedTable MEMBER NestedTable)
    Q_PROPERTY(QString NestedColumn MEMBER NestedColumn)
    Q_PROPERTY(TNestType NestedReturnType MEMBER NestedReturnType)
    Q_PROPERTY(QString ExternalName MEMBER ExternalName)
    Q_PROPERTY(QString ExternalDirectory MEMBER ExternalDirectory)
    Q_PROPERTY(QString ExternalAccess MEMBER ExternalAccess)
    Q_PROPERTY(QString ExternalRejectLimit MEMBER ExternalRejectLimit)
    Q_PROPERTY(TStringList* ExternalLocations READ ExternalLocations)
    Q_PROPERTY(TBaseList* LogGroups READ LogGroups)
    Q_PROPERTY(bool Hidden MEMBER Hidden)
    Q_PROPERTY(QString MappedTablespace MEMBER MappedTablespace)

public:
    TOracleTable();
    ~TOracleTable() override;

    // Owned lists: "Partitions" of TOraclePartition, "SubpartitionTempates"
    // of TOracleSubpartitionTemplate, the partition and subpartition key
    // columns, and "LogGroups" of TOracleLogGroup.
    TBaseList* Partitions() const { return FPartitions.get(); }
    TBaseList* SubpartitionTemplates() const { return FSubpartitionTemplates.get(); }
    TBaseList* PartitionCols() const { return FPartitionCols.get(); }
    TBaseList* SubpartitionCols() const { return FSubpartitionCols.get(); }
    TBaseList* LogGroups() const { return FLogGroups.get(); }
    // The location files of an external table, owned.
    TStringList* ExternalLocations() const { return FExternalLocations.get(); }

    // The first visible column at position ID; nullptr when there is none.
    TOracleColumn* GetColByID(int ID) const;
    // The first primary-key constraint; nullptr when there is none.
    TOracleConstraint* GetPKCons() const;

    // Oracle keeps its keys as constraints: the index list holds the
    // indexes only.
    TBaseList* GetIndexList() const override;
    QString NoCompareList() const override;
    QString GetDictName(const TPersistent* AObject) const override;
    QString ScriptClass() const override;
    // A name from SQL Server is cut to Oracle's 30 characters.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    // A table from MySQL gives its BLOB columns LOB storage in the default
    // tablespace.
    Q_INVOKABLE void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject) override;

    QString Cluster;
    QString ClusterOwner;
    QString TypeOwner;        // object type of an object table
    QString TypeName;
    TIOTType IOTType = itOff;
    QString IOTName;          // the index-organised table an overflow or mapping table serves
    int PCTFree = 0;
    int PCTUsed = 40;
    int IniTrans = 1;
    int MaxTrans = 255;
    QString InitialExtent;
    QString NextExtent;
    QString MinExtent;
    QString MaxExtent;
    QString PCTIncrease = QStringLiteral("0");
    int Freelists = 1;
    int FreelistGroups = 1;
    bool Logging = false;
    QString Degree;
    QString Instances;
    bool Cache = false;
    bool TableLock = false;
    bool Temporary = false;
    bool Secondary = false;
    TTableDuration Duration = tdOff;
    bool RowMovement = false;
    bool Dependencies = false;
    bool Compression = false;
    TCompressFor CompressFor = cfOff;
    bool IsReadOnly = false;
    QString BufferPool = QStringLiteral("DEFAULT");
    bool IsPartitioned = false;
    TPartitionType PartitionType = ptNone;
    TPartitionType PartitionSubType = ptNone;
    int PartitionCount = 0;
    int PartitionSubCount = 0;
    QString PartitionConstraint;   // of reference partitioning
    QString PartitionInterval;     // of interval partitioning
    bool Nested = false;           // the storage table of a nested-table column
    QString NestedTable;
    QString NestedColumn;
    TNestType NestedReturnType = ntNone;
    QString ExternalName;
    QString ExternalDirectory;
    QString ExternalAccess;
    QString ExternalRejectLimit;
    QString FlashCache;
    QString CellFlashCache;

private:
    void GiveBlobsLobStorage();

    std::unique_ptr<TBaseList> FPartitions;
    std::unique_ptr<TBaseList> FSubpartitionTemplates;
    std::unique_ptr<TBaseList> FPartitionCols;
    std::unique_ptr<TBaseList> FSubpartitionCols;
    std::unique_ptr<TStringList> FExternalLocations;
    std::unique_ptr<TBaseList> FLogGroups;
};

void RegisterOracleTableClasses();
