#pragma once

#include "project/options/base_options.h"

// How a connection is opened and a schema loaded. Time-outs of 0 mean the
// driver's default.
class TBaseLoadOptions : public TBaseOptions {
    Q_GADGET
    Q_PROPERTY(int ConnectionTimeout MEMBER ConnectionTimeout)
    Q_PROPERTY(int CommandTimeout MEMBER CommandTimeout)
    Q_PROPERTY(bool SlowConnection MEMBER SlowConnection)

public:
    TBaseLoadOptions() = default;
    void SetFactoryDefaults() override;
    void LoadDefaults() override;

    bool SlowConnection = false;
    int ConnectionTimeout = 0;    // seconds
    int CommandTimeout = 0;       // seconds
    bool EncryptedConnection = false;
    bool LegacyDependManager = false;   // dependency analysis by the legacy extractor
    bool UseMySQLOwner = false;         // the MySQL loader takes the database name as the objects' owner
};

class TSQLSvrLoadOptions : public TBaseLoadOptions {
    Q_GADGET
    Q_PROPERTY(bool LoadSystemObjects MEMBER LoadSystemObjects)
    Q_PROPERTY(bool EncryptedConnection MEMBER EncryptedConnection)
    Q_PROPERTY(bool LegacyDependManager MEMBER LegacyDependManager)

public:
    TSQLSvrLoadOptions() = default;
    void SetFactoryDefaults() override;
    void LoadDefaults() override;

    bool LoadSystemObjects = false;
};

class TMySQLLoadOptions : public TBaseLoadOptions {
    Q_GADGET
    Q_PROPERTY(bool LegacyDependManager MEMBER LegacyDependManager)

public:
    TMySQLLoadOptions() = default;
};

class TOraLoadOptions : public TBaseLoadOptions {
    Q_GADGET
    Q_PROPERTY(bool LegacyDependManager MEMBER LegacyDependManager)

public:
    TOraLoadOptions() = default;
};

// The load options of sets that read an Oracle or a MySQL schema for a data
// compare or an Oracle to MySQL compare.
class TMySQLOraLoadOptions : public TBaseLoadOptions {
    Q_GADGET
    Q_PROPERTY(bool LegacyDependManager MEMBER LegacyDependManager)

public:
    TMySQLOraLoadOptions() = default;
    void SetFactoryDefaults() override;
};

void RegisterLoadOptionsClasses();
