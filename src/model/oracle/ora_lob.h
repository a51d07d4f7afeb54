#pragma once

#include "model/basic_object.h"
#include "model/oracle/ora_enums.h"

#include <QString>

#include <memory>

class TBaseList;

// LOB storage of one column. This class publishes nothing: the loader makes
// the subclass that matches the server, so that a file stores exactly the
// options that server has.
class TOracleLob : public TBasicObject {
    Q_GADGET

public:
    TOracleLob();
    ~TOracleLob() override;

    // "Partitions" of TOraclePartition, owned.
    TBaseList* Partitions() const { return FPartitions.get(); }

    QString NoCompareList() const override;
    QString GetDictName(const TPersistent* AObject) const override;

    QString Segment;
    QString Tablespace;
    QString Index;
    int Chunk = 0;
    int PCTVersion = 0;
    int Retention = 0;
    int Freepools = 0;
    TLobCacheMode Cache = lcmNo;
    bool Logging = false;
    TLobEncrypt Encrypt = leNone;
    TLobCompression Compression = lcNone;
    TLobDeduplication Deduplication = ldNone;
    bool InRow = false;
    TLobFormat Format = lfNA;
    bool Partitioned = false;
    bool SecureFile = false;
    bool SegmentCreated = false;

private:
    std::unique_ptr<TBaseList> FPartitions;
};

// The LOB options of Oracle 8 to 10.
class TOracle8Lob : public TOracleLob {
    Q_GADGET
    Q_PROPERTY(QString Segment MEMBER Segment)
    Q_PROPERTY(QString Tablespace MEMBER Tablespace)
    Q_PROPERTY(QString Index MEMBER Index)
    Q_PROPERTY(int Chunk MEMBER Chunk)
    Q_PROPERTY(int PCTVersion MEMBER PCTVersion)
    Q_PROPERTY(int Retention MEMBER Retention)
    Q_PROPERTY(int Freepools MEMBER Freepools)
    Q_PROPERTY(TLobCacheMode Cache MEMBER Cache)
    Q_PROPERTY(bool Logging MEMBER Logging)
    Q_PROPERTY(bool InRow MEMBER InRow)
    Q_PROPERTY(TLobFormat Format MEMBER Format)
    Q_PROPERTY(bool Partitioned MEMBER Partitioned)
    Q_PROPERTY(TBaseList* Partitions READ Partitions)

public:
    TOracle8Lob() = default;
};

// Oracle 11 adds SecureFile LOBs with encryption, compression and
// deduplication.
class TOracle11Lob : public TOracle8Lob {
    Q_GADGET
    Q_PROPERTY(TLobEncrypt Encrypt MEMBER Encrypt)
    Q_PROPERTY(TLobCompression Compression MEMBER Compression)
    Q_PROPERTY(TLobDeduplication Deduplication MEMBER Deduplication)
    Q_PROPERTY(bool SecureFile MEMBER SecureFile)
    Q_PROPERTY(bool SegmentCreated MEMBER SegmentCreated)

public:
    TOracle11Lob() = default;
};

// VARRAY storage of one column.
class TOracleVArray : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(QString TypeOwner MEMBER TypeOwner)
    Q_PROPERTY(QString TypeName MEMBER TypeName)
    Q_PROPERTY(QString LobName MEMBER LobName)
    Q_PROPERTY(bool DefaultStorage MEMBER DefaultStorage)
    Q_PROPERTY(bool ReturnValue MEMBER ReturnValue)
    Q_PROPERTY(bool Substitutable MEMBER Substitutable)

public:
    TOracleVArray() = default;

    QString GetDictName(const TPersistent* AObject) const override;

    QString TypeOwner;
    QString TypeName;
    QString LobName;
    bool DefaultStorage = false;
    bool ReturnValue = false;
    bool Substitutable = false;
};

// Needs the partition classes registered first.
void RegisterOracleLobClasses();
