/*
 * Declares a table cluster and its key columns as model objects exposed through Qt properties. The
 * cluster carries storage settings, hash settings and an owned list of cluster columns that its
 * constructor creates. Each cluster column links a key column to one column of an owner's table
 * and sorts by those four names joined together. RegisterOracleClusterClasses makes both classes
 * known to the class registry.
 */
#pragma once

#include "model/base_table.h"

#include <QString>

#include <memory>

class TBaseList;

// A table cluster: its key columns, its storage clause and, for a hash
// cluster, its hash settings. The loader files clusters among the tables.
class TOracleCluster : public TBaseColumnObject {
    // FileGroup is read and written through accessors this class inherits, not through a field of
    // its own.
    Q_GADGET
    Q_PROPERTY(QString FileGroup READ FileGroup WRITE SetFileGroup)
    Q_PROPERTY(int PCTFree MEMBER PCTFree)
    Q_PROPERTY(int PCTUsed MEMBER PCTUsed)
    Q_PROPERTY(int KeySize MEMBER KeySize)
    Q_PROPERTY(int IniTrans MEMBER IniTrans)
    Q_PROPERTY(int MaxTrans MEMBER MaxTrans)
    Q_PROPERTY(QString InitialExtent MEMBER InitialExtent)
    Q_PROPERTY(QString NextExtent MEMBER NextExtent)
    Q_PROPERTY(QString MinExtent MEMBER MinExtent)
    Q_PROPERTY(QString MaxExtent MEMBER MaxExtent)
    Q_PROPERTY(QString PCTIncrease MEMBER PCTIncrease)
    Q_PROPERTY(int Freelists MEMBER Freelists)
    Q_PROPERTY(int FreelistGroups MEMBER FreelistGroups)
    Q_PROPERTY(QString Degree MEMBER Degree)
    Q_PROPERTY(bool Cache MEMBER Cache)
    Q_PROPERTY(bool Dependencies MEMBER Dependencies)
    Q_PROPERTY(bool SingleTable MEMBER SingleTable)
    Q_PROPERTY(QString BufferPool MEMBER BufferPool)
    Q_PROPERTY(QString FlashCache MEMBER FlashCache)
    Q_PROPERTY(QString CellFlashCache MEMBER CellFlashCache)
    Q_PROPERTY(bool HashCluster MEMBER HashCluster)
    Q_PROPERTY(int HashKeys MEMBER HashKeys)
    Q_PROPERTY(QString HashExpression MEMBER HashExpression)
    Q_PROPERTY(TBaseList* ClusterColumns READ ClusterColumns)

public:
    TOracleCluster();
    // Defined in the source file, where TBaseList is a complete type, as std::unique_ptr must be
    // able to delete it.
    ~TOracleCluster() override;

    // "Cluster Columns" of TOracleClusterColumn, owned.
    TBaseList* ClusterColumns() const { return FClusterColumns.get(); }

    QString GetDictName(const TPersistent* AObject) const override;

    int PCTFree = 10;
    int PCTUsed = 40;
    int KeySize = 0;
    int IniTrans = 2;
    int MaxTrans = 255;
    QString InitialExtent;
    QString NextExtent;
    QString MinExtent;
    QString MaxExtent;
    // Unlike PCTFree and the other int settings, PCTIncrease is held as text.
    QString PCTIncrease = QStringLiteral("0");
    int Freelists = 1;
    int FreelistGroups = 1;
    QString Degree;
    bool Cache = false;
    bool Dependencies = false;
    bool SingleTable = false;
    QString BufferPool;
    QString FlashCache;
    QString CellFlashCache;
    bool HashCluster = false;
    int HashKeys = 0;
    QString HashExpression;
    QString Instances;

private:
    // Created in the constructor and deleted with the cluster.
    std::unique_ptr<TBaseList> FClusterColumns;
};

// A cluster key column and the table column mapped to it.
class TOracleClusterColumn : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(QString Column MEMBER Column)
    Q_PROPERTY(QString TableOwner MEMBER TableOwner)
    Q_PROPERTY(QString TableName MEMBER TableName)
    Q_PROPERTY(QString TableColumn MEMBER TableColumn)

public:
    TOracleClusterColumn() = default;

    // Column, table owner, table name and table column.
    QString Get_SortValue() const override;

    QString Column;
    QString TableOwner;
    QString TableName;
    QString TableColumn;
};

// Registers the cluster column class, then the cluster class.
void RegisterOracleClusterClasses();
