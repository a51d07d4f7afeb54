/*
 * Models one Oracle partition or subpartition and one subpartition-template entry as Qt gadgets
 * whose properties map straight onto public fields. Each partition owns a nested list of further
 * partitions. The sort value and the position comparator in the matching source file both read
 * these fields. The storage fields start from fixed defaults until a loader sets them.
 */
#pragma once

#include "model/base_object.h"
#include "model/oracle/ora_enums.h"

#include <QString>

#include <memory>

// A forward declaration is enough here because this header only holds and returns pointers to
// TBaseList.
class TBaseList;

// One partition or subpartition of a table, an index or a LOB, with the
// storage clause values it was created with.
class TOraclePartition : public TBaseObject {
    // Q_GADGET and the MEMBER properties let code that works by property name read and write these
    // fields directly, without getters.
    Q_GADGET
    Q_PROPERTY(TPartitionItemType PartitionItemType MEMBER PartitionItemType)
    Q_PROPERTY(QString Column MEMBER Column)
    Q_PROPERTY(QString LobName MEMBER LobName)
    Q_PROPERTY(QString Partition MEMBER Partition)
    Q_PROPERTY(QString Subpartition MEMBER Subpartition)
    Q_PROPERTY(QString LobPartition MEMBER LobPartition)
    Q_PROPERTY(QString LobSubpartition MEMBER LobSubpartition)
    Q_PROPERTY(QString LobIndexPartition MEMBER LobIndexPartition)
    Q_PROPERTY(QString LobIndexSubPartition MEMBER LobIndexSubPartition)
    Q_PROPERTY(int Position MEMBER Position)
    Q_PROPERTY(QString Tablespace MEMBER Tablespace)
    Q_PROPERTY(bool Composite MEMBER Composite)
    Q_PROPERTY(int Chunk MEMBER Chunk)
    Q_PROPERTY(int PCTVersion MEMBER PCTVersion)
    Q_PROPERTY(TLobCacheMode Cache MEMBER Cache)
    Q_PROPERTY(bool InRow MEMBER InRow)
    Q_PROPERTY(QString InitialExtent MEMBER InitialExtent)
    Q_PROPERTY(QString NextExtent MEMBER NextExtent)
    Q_PROPERTY(QString MinExtent MEMBER MinExtent)
    Q_PROPERTY(QString MaxExtent MEMBER MaxExtent)
    Q_PROPERTY(QString MaxSize MEMBER MaxSize)
    Q_PROPERTY(TRetention Retention MEMBER Retention)
    Q_PROPERTY(QString MinRetention MEMBER MinRetention)
    Q_PROPERTY(QString PCTIncrease MEMBER PCTIncrease)
    Q_PROPERTY(QString Freelists MEMBER Freelists)
    Q_PROPERTY(QString FreelistGroups MEMBER FreelistGroups)
    Q_PROPERTY(bool Logging MEMBER Logging)
    Q_PROPERTY(QString BufferPool MEMBER BufferPool)
    Q_PROPERTY(QString FlashCache MEMBER FlashCache)
    Q_PROPERTY(QString CellFlashCache MEMBER CellFlashCache)
    Q_PROPERTY(TLobEncrypt Encrypt MEMBER Encrypt)
    Q_PROPERTY(TLobCompression Compression MEMBER Compression)
    Q_PROPERTY(TCompressFor CompressFor MEMBER CompressFor)
    Q_PROPERTY(TLobDeduplication Deduplication MEMBER Deduplication)
    Q_PROPERTY(bool SecureFile MEMBER SecureFile)
    Q_PROPERTY(bool SegmentCreated MEMBER SegmentCreated)
    Q_PROPERTY(QString HighValue MEMBER HighValue)
    Q_PROPERTY(int HighValueLength MEMBER HighValueLength)
    Q_PROPERTY(int PCTFree MEMBER PCTFree)
    Q_PROPERTY(int PCTUsed MEMBER PCTUsed)
    Q_PROPERTY(int IniTrans MEMBER IniTrans)
    Q_PROPERTY(int MaxTrans MEMBER MaxTrans)
    Q_PROPERTY(QString Parameters MEMBER Parameters)
    Q_PROPERTY(bool Interval MEMBER Interval)
    Q_PROPERTY(TBaseList* SubPartitions READ SubPartitions)
    Q_PROPERTY(QString MappedTablespace MEMBER MappedTablespace)

public:
    // Creates the owned, empty subpartition list.
    TOraclePartition();
    // Out of line so that the owned list can be deleted where TBaseList is a complete type.
    ~TOraclePartition() override;

    // "Subpartitions" of TOraclePartition, owned.
    TBaseList* SubPartitions() const { return FSubPartitions.get(); }

    // A LOB partition: column, LOB name and position; any other: partition
    // name and position.
    QString Get_SortValue() const override;
    // Adds Position, FlashCache, CellFlashCache, Deduplication, CompressFor and PCTUsed to the
    // base class's list.
    QString NoCompareList() const override;
    QString GetDictName(const TPersistent* AObject) const override;

    // By Position, ascending; 0 unless both items are partitions.
    static int SortColumn(const TPersistent* Item1, const TPersistent* Item2);

    // Defaults to piLob, so a partition whose type is never set sorts by column and LOB name
    // rather than by partition name.
    TPartitionItemType PartitionItemType = piLob;
    QString Column;
    QString LobName;
    QString Partition;
    QString Subpartition;
    QString LobPartition;
    QString LobSubpartition;
    QString LobIndexPartition;
    QString LobIndexSubPartition;
    // Read by both Get_SortValue and SortColumn, so changing its meaning changes the order of
    // partitions.
    int Position = 0;
    QString Tablespace;
    bool Composite = false;
    int Chunk = 0;
    int PCTVersion = 0;
    // Cache, Retention, Encrypt, Compression, CompressFor and Deduplication default to their
    // "none", "no" or "off" enumerators.
    TLobCacheMode Cache = lcmNo;
    bool InRow = false;
    QString InitialExtent;
    QString NextExtent;
    QString MinExtent;
    QString MaxExtent;
    QString MaxSize;
    TRetention Retention = reNone;
    QString MinRetention;
    // PCTIncrease, Freelists and FreelistGroups are held as text, starting at "0", "1" and "1".
    QString PCTIncrease = QStringLiteral("0");
    QString Freelists = QStringLiteral("1");
    QString FreelistGroups = QStringLiteral("1");
    bool Logging = false;
    QString BufferPool;
    QString FlashCache;
    QString CellFlashCache;
    TLobEncrypt Encrypt = leNone;
    TLobCompression Compression = lcNone;
    TCompressFor CompressFor = cfOff;
    TLobDeduplication Deduplication = ldNone;
    bool SecureFile = false;
    bool SegmentCreated = false;
    QString HighValue;         // the partition bound as the catalog writes it
    // Stored apart from HighValue and not computed from it in this class.
    int HighValueLength = 0;
    // PCTFree, PCTUsed, IniTrans and MaxTrans start at 10, 30, 1 and 255 until loaded values
    // replace them.
    int PCTFree = 10;
    int PCTUsed = 30;
    int IniTrans = 1;
    int MaxTrans = 255;
    QString Parameters;        // parameters of a domain index partition
    bool Interval = false;     // made by interval partitioning

private:
    // Non-null from construction on; SubPartitions() hands out the raw pointer, and ownership
    // stays here.
    std::unique_ptr<TBaseList> FSubPartitions;
};

// One subpartition of a table's subpartition template.
class TOracleSubpartitionTemplate : public TBaseObject {
    // A Q_GADGET with its own MEMBER properties, like the partition, but it has no nested list.
    Q_GADGET
    Q_PROPERTY(QString Subpartition MEMBER Subpartition)
    Q_PROPERTY(int Position MEMBER Position)
    Q_PROPERTY(QString Tablespace MEMBER Tablespace)
    Q_PROPERTY(QString HighBound MEMBER HighBound)

public:
    // Defaulted, because the class owns nothing; Position starts at 0 and the strings start empty.
    TOracleSubpartitionTemplate() = default;

    // Subpartition name and position.
    QString Get_SortValue() const override;

    QString Subpartition;
    int Position = 0;
    QString Tablespace;
    // Text, like HighValue on the partition.
    QString HighBound;
};

// Registers TOraclePartition and TOracleSubpartitionTemplate with the class registry.
void RegisterOraclePartitionClasses();
