/*
 * Declares the Oracle tablespace, held as a catalog that owns a list of its data files, together
 * with the data-file and user-quota items. Data files sort by their file name and quotas by their
 * tablespace name, both through Get_SortValue. The sizes are 64-bit.
 */
#pragma once

#include "model/basic_object.h"
#include "model/catalog.h"
#include "model/oracle/ora_enums.h"

#include <QString>

#include <memory>

class TBaseList;

// One tablespace, with its data files.
class TOracleCatalog : public TCatalog {
    Q_GADGET
    Q_PROPERTY(TCatalogType CatalogType MEMBER CatalogType)
    Q_PROPERTY(bool BigFile MEMBER BigFile)
    Q_PROPERTY(TBaseList* Files READ Files)
    Q_PROPERTY(int BlockSize MEMBER BlockSize)
    Q_PROPERTY(bool Logging MEMBER Logging)
    Q_PROPERTY(bool ForceLogging MEMBER ForceLogging)
    Q_PROPERTY(bool Online MEMBER Online)
    Q_PROPERTY(bool LocalExtentManagement MEMBER LocalExtentManagement)
    Q_PROPERTY(bool UniformAllocationType MEMBER UniformAllocationType)
    Q_PROPERTY(bool AutoSegmentManagement MEMBER AutoSegmentManagement)
    Q_PROPERTY(bool Retention MEMBER Retention)
    Q_PROPERTY(QString TablespaceGroup MEMBER TablespaceGroup)

public:
    // The constructor creates the Files list, so Files() is not nullptr on a constructed
    // tablespace; the out-of-line destructor frees it.
    TOracleCatalog();
    ~TOracleCatalog() override;

    // "Catalog Files" of TOracleDatafile, owned.
    TBaseList* Files() const { return FFiles.get(); }

    QString ScriptClass() const override;

    // A new tablespace is permanent, with every flag off, no group and a BlockSize of 0.
    TCatalogType CatalogType = ctPermanent;
    bool BigFile = false;
    int BlockSize = 0;
    bool Logging = false;
    bool ForceLogging = false;
    bool Online = false;
    bool LocalExtentManagement = false;
    bool UniformAllocationType = false;
    bool AutoSegmentManagement = false;
    bool Retention = false;
    QString TablespaceGroup;

private:
    std::unique_ptr<TBaseList> FFiles;
};

// One data file of a tablespace.
class TOracleDatafile : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(QString Filename MEMBER Filename)
    Q_PROPERTY(qint64 Bytes MEMBER Bytes)
    Q_PROPERTY(bool AutoExtensible MEMBER AutoExtensible)

public:
    TOracleDatafile() = default;

    // The file name.
    QString Get_SortValue() const override;

    QString Filename;
    qint64 Bytes = 0;   // data files pass 2 GB, so 32 bits would wrap
    bool AutoExtensible = false;
};

// One tablespace quota of a user.
class TOracleQuota : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(QString Tablespace MEMBER Tablespace)
    Q_PROPERTY(qint64 MaxSize MEMBER MaxSize)

public:
    TOracleQuota() = default;

    // The tablespace name.
    QString Get_SortValue() const override;

    QString Tablespace;
    qint64 MaxSize = 0;   // in bytes, -1 for unlimited; passes 2 GB
};

void RegisterOracleTablespaceClasses();
