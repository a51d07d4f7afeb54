#pragma once

#include "model/base_schema.h"
#include "model/sqlserver/replication.h"
#include "sqltext/model_enums.h"
#include "model/sqlserver/sqlserver_enums.h"

#include <QHash>
#include <QString>

#include <memory>

class TAssembly;
class TColumn;
class TUDT;
class TBaseList;
class TSQLTable;
class TStringList;

// The root of every SQL Server and Azure SQL schema: the item classes of the
// generic lists at the lowest level, the lists every level has (defaults,
// rules, diagrams, database properties), the database's file settings and
// replication roles. Each level's class retargets the lists to its own item
// classes, so that a conversion into it makes objects of that level.
class TSQLSvrBaseSchema : public TBaseSchema {
    Q_GADGET

public:
    TSQLSvrBaseSchema();
    ~TSQLSvrBaseSchema() override;

    TBaseList* Defaults() const { return FDefaults.get(); }
    TBaseList* Rules() const { return FRules.get(); }
    TBaseList* Properties() const { return FProperties.get(); }
    TBaseList* Diagrams() const { return FDiagrams.get(); }
    TSQLRepPublish* PublisherInfo() const { return FPublisherInfo.get(); }

    bool AllowMemoryBased() const { return FAllowMemoryBased; }
    virtual void SetAllowMemoryBased(bool Value);

    TLoadType GetSchemaType() const override { return ltSQLServer; }
    int SchemaLevel() const override { return 2000; }
    bool ObjectIDPartofSchema(int ID) const override;
    // The triggers of a SQL Server table or view; nullptr for anything else.
    TBaseList* TriggersForObject(TBaseObject* Find) const override;
    TBaseList* GetSearchList(TObjectType ValueType) const override;
    // The generic kinds without owner mapping, then defaults, rules,
    // catalogs, diagrams and DDL triggers with it.
    TBaseObject* FindAnyObject(const TBaseObject* Value, bool IgnoreCase,
                               const QString& MapOwnerName) const override;
    // The first table with ID AID; nullptr for any other kind.
    TBaseObject* GetObjectByID(int AID, TObjectType ObjType) const;

    // After binding the keys, gives the full-text indexes converted from
    // MySQL a catalog and their table's primary key as key index.
    Q_INVOKABLE void SetFK(TPersistent* SourceObject) override;
    bool ClearLists() override;
    void SortTables() override;
    // Each view's indexes and its triggers by name and owner.
    void SortViews() override;

    static QString CvtTrackChanges(TTrackChanges Value) { return ::CvtTrackChanges(Value); }
    static QString CvtDataCompression(TDataCompression Value) { return ::CvtDataCompression(Value); }
    static QString CvtLockEscalation(TLockEscalation Value) { return ::CvtLockEscalation(Value); }
    static QString CvtSpatialIndexType(TSpatialIndexType Value) { return ::CvtSpatialIndexType(Value); }
    static QString CvtGridLevel(TGridLevel Value) { return ::CvtGridLevel(Value); }
    static QString CvtAccessLevel(TAccessLevel Value) { return ::CvtAccessLevel(Value); }
    static QString CvtEncryptionType(TEncryptionType Value) { return ::CvtEncryptionType(Value); }
    static QString CvtAlgorithmType(TAlgorithmType Value) { return ::CvtAlgorithmType(Value); }
    static QString CvtValidationType(TValidationType Value) { return ::CvtValidationType(Value); }
    static QString CvtSentBy(TSentBy Value) { return ::CvtSentBy(Value); }
    static QString CvtScopeType(TScopeType Value) { return ::CvtScopeType(Value); }

    bool IgnoreExtendedProperties = false;
    QString DefaultFilePath;
    QString DefaultLogPath;
    QString DefaultFileGroup = QStringLiteral("PRIMARY");
    TSQLServerVersion SchemaVersion = sv8;
    TSQLServerVersion CompatSchemaVersion = sv8;
    bool HasSysDiagrams = false;
    bool IsPublisher = false;
    bool IsSubscriber = false;

protected:
    // The table sort with Compare as index order.
    void SortTablesWith(int (*IndexCompare)(const TPersistent*, const TPersistent*));
    void SetVersion(TSQLServerVersion Value) { SchemaVersion = CompatSchemaVersion = Value; }

private:
    void CompleteMySQLFullTextIndex(TSQLTable& Table);

    std::unique_ptr<TBaseList> FProperties;
    std::unique_ptr<TBaseList> FDefaults;
    std::unique_ptr<TBaseList> FRules;
    std::unique_ptr<TBaseList> FDiagrams;
    std::unique_ptr<TSQLRepPublish> FPublisherInfo;
    bool FAllowMemoryBased = true;
};

// SQL Server 7.0 and 2000.
class TSQL2000Schema : public TSQLSvrBaseSchema {
    Q_GADGET
    Q_PROPERTY(TBaseList* UDTs READ UDTs)
    Q_PROPERTY(TBaseList* Users READ Users)
    Q_PROPERTY(TBaseList* Roles READ Roles)
    Q_PROPERTY(TBaseList* Catalogs READ Catalogs)
    Q_PROPERTY(TBaseList* Defaults READ Defaults)
    Q_PROPERTY(TBaseList* Rules READ Rules)
    Q_PROPERTY(TBaseList* Properties READ Properties)
    Q_PROPERTY(TBaseList* Diagrams READ Diagrams)
    Q_PROPERTY(bool HasSysDiagrams MEMBER HasSysDiagrams)
    // The replication setup, so that a snapshot of a publisher keeps it.
    Q_PROPERTY(bool IsPublisher MEMBER IsPublisher)
    Q_PROPERTY(bool IsSubscriber MEMBER IsSubscriber)
    Q_PROPERTY(TSQLRepPublish* PublisherInfo READ PublisherInfo)

public:
    TSQL2000Schema();
};

// The base of SQL Server 2005 and later and of Azure SQL: schemas,
// assemblies, Service Broker, partitioning, keys and the other objects
// 2005 brought.
class TSQLSvrSchema : public TSQLSvrBaseSchema {
    Q_GADGET

public:
    TSQLSvrSchema();
    ~TSQLSvrSchema() override;

    TBaseList* Stoplists() const { return FStoplists.get(); }
    TBaseList* PlanGuides() const { return FPlanGuides.get(); }
    TBaseList* BrokerPriorities() const { return FBrokerPriorities.get(); }
    TBaseList* Assemblies() const { return FAssemblies.get(); }
    TBaseList* XMLSchemaCollections() const { return FXMLSchemaCollections.get(); }
    TBaseList* MessageTypes() const { return FMessageTypes.get(); }
    TBaseList* Contracts() const { return FContracts.get(); }
    TBaseList* Queues() const { return FQueues.get(); }
    TBaseList* Services() const { return FServices.get(); }
    TBaseList* Routes() const { return FRoutes.get(); }
    TBaseList* RemoteServiceBindings() const { return FRemoteServiceBindings.get(); }
    TBaseList* Schemas() const { return FSchemas.get(); }
    TBaseList* PartitionFunctions() const { return FPartitionFunctions.get(); }
    TBaseList* PartitionSchemes() const { return FPartitionSchemes.get(); }
    TBaseList* Certificates() const { return FCertificates.get(); }
    TBaseList* AsymmetricKeys() const { return FAsymmetricKeys.get(); }
    TBaseList* SymmetricKeys() const { return FSymmetricKeys.get(); }
    TBaseList* EventNotifications() const { return FEventNotifications.get(); }
    TBaseList* FileSpaces() const { return FFileSpaces.get(); }
    // Replaceable lists; the schema owns what it is given.
    TBaseList* SecurityPolicy() const { return FSecurityPolicy.get(); }
    void SetSecurityPolicy(std::unique_ptr<TBaseList> Value) { FSecurityPolicy = std::move(Value); }
    TBaseList* ColEncKeys() const { return FColEncKeys.get(); }
    void SetColEncKeys(std::unique_ptr<TBaseList> Value) { FColEncKeys = std::move(Value); }
    TBaseList* ColMasterKeys() const { return FColMasterKeys.get(); }
    void SetColMasterKeys(std::unique_ptr<TBaseList> Value) { FColMasterKeys = std::move(Value); }

    int SchemaLevel() const override { return 2005; }
    QString CvtObjectType(TObjectType Value, bool AsPlural, bool AsDisplay) const override;
    bool ObjectIDPartofSchema(int ID) const override;
    QString OwnerNameList() const override;
    // Drops empty view full-text indexes and the "GO" line ends that old
    // snapshot files left on definitions; never raises.
    void SnapshotLoad_Cleanup() override;
    int ListImageIndex(const QString& ListName) const override;
    // The SchemaName of each entry of Schemas, lower case: "dbo", and the
    // other system schemas only when AllowSysSchema is set.
    std::unique_ptr<TStringList> GetSchemaList() const override;
    // Gives each column of a user-defined type that type's name and owner,
    // and the type itself when KeepUDT is set. Always true.
    bool AssignUDTToObjects(bool KeepUDT) override;
    // After a conversion from Oracle, the owners of SchemasList become
    // database schemas.
    Q_INVOKABLE void SetFK(TPersistent* SourceObject) override;
    TBaseList* GetSearchList(TObjectType ValueType) const override;
    TBaseObject* FindAnyObject(const TBaseObject* Value, bool IgnoreCase,
                               const QString& MapOwnerName) const override;

    // The first assembly with ID Value; nullptr when there is none.
    TAssembly* GetAssemblyFromFileID(int Value) const;
    void SortStopLists();

    bool IsRemoteDataArchiveEnabled = false;

protected:
    using TTypesByID = QHash<int, TUDT*>;
    // The first type of UDTs with each ID.
    TTypesByID TypesByID() const;
    // Gives Column the name and owner of its user-defined type, and the type
    // itself when KeepUDT is set; nothing when Types has no such type.
    static void AssignColumnType(TColumn& Column, const TTypesByID& Types, bool KeepUDT);

private:
    void AddSchemasFromList();

    std::unique_ptr<TBaseList> FStoplists;
    std::unique_ptr<TBaseList> FPlanGuides;
    std::unique_ptr<TBaseList> FBrokerPriorities;
    std::unique_ptr<TBaseList> FAssemblies;
    std::unique_ptr<TBaseList> FXMLSchemaCollections;
    std::unique_ptr<TBaseList> FMessageTypes;
    std::unique_ptr<TBaseList> FContracts;
    std::unique_ptr<TBaseList> FQueues;
    std::unique_ptr<TBaseList> FServices;
    std::unique_ptr<TBaseList> FRoutes;
    std::unique_ptr<TBaseList> FRemoteServiceBindings;
    std::unique_ptr<TBaseList> FSchemas;
    std::unique_ptr<TBaseList> FPartitionFunctions;
    std::unique_ptr<TBaseList> FPartitionSchemes;
    std::unique_ptr<TBaseList> FCertificates;
    std::unique_ptr<TBaseList> FAsymmetricKeys;
    std::unique_ptr<TBaseList> FSymmetricKeys;
    std::unique_ptr<TBaseList> FEventNotifications;
    std::unique_ptr<TBaseList> FFileSpaces;
    std::unique_ptr<TBaseList> FSecurityPolicy;
    std::unique_ptr<TBaseList> FColEncKeys;
    std::unique_ptr<TBaseList> FColMasterKeys;
};

// SQL Server 2005.
class TSQL2005Schema : public TSQLSvrSchema {
    Q_GADGET
    Q_PROPERTY(TBaseList* UDTs READ UDTs)
    Q_PROPERTY(TBaseList* Users READ Users)
    Q_PROPERTY(TBaseList* Roles READ Roles)
    Q_PROPERTY(TBaseList* Catalogs READ Catalogs)
    Q_PROPERTY(TBaseList* Defaults READ Defaults)
    Q_PROPERTY(TBaseList* Rules READ Rules)
    Q_PROPERTY(TBaseList* Properties READ Properties)
    Q_PROPERTY(TBaseList* Diagrams READ Diagrams)
    Q_PROPERTY(bool HasSysDiagrams MEMBER HasSysDiagrams)
    Q_PROPERTY(TBaseList* Synonyms READ Synonyms)
    Q_PROPERTY(TBaseList* DDLTriggers READ DDLTriggers)
    Q_PROPERTY(TBaseList* Schemas READ Schemas)
    Q_PROPERTY(TBaseList* Assemblies READ Assemblies)
    Q_PROPERTY(TBaseList* XMLSchemaCollections READ XMLSchemaCollections)
    Q_PROPERTY(TBaseList* PartitionSchemes READ PartitionSchemes)
    Q_PROPERTY(TBaseList* PartitionFunctions READ PartitionFunctions)
    Q_PROPERTY(TBaseList* MessageTypes READ MessageTypes)
    Q_PROPERTY(TBaseList* Contracts READ Contracts)
    Q_PROPERTY(TBaseList* Queues READ Queues)
    Q_PROPERTY(TBaseList* Services READ Services)
    Q_PROPERTY(TBaseList* Routes READ Routes)
    Q_PROPERTY(TBaseList* RemoteServiceBindings READ RemoteServiceBindings)
    Q_PROPERTY(TBaseList* BrokerPriorities READ BrokerPriorities)
    Q_PROPERTY(TBaseList* AsymmetricKeys READ AsymmetricKeys)
    Q_PROPERTY(TBaseList* Certificates READ Certificates)
    Q_PROPERTY(TBaseList* SymmetricKeys READ SymmetricKeys)
    Q_PROPERTY(TBaseList* EventNotifications READ EventNotifications)
    Q_PROPERTY(TBaseList* FileSpaces READ FileSpaces)
    // The replication setup, so that a snapshot of a publisher keeps it.
    Q_PROPERTY(bool IsPublisher MEMBER IsPublisher)
    Q_PROPERTY(bool IsSubscriber MEMBER IsSubscriber)
    Q_PROPERTY(TSQLRepPublish* PublisherInfo READ PublisherInfo)

public:
    TSQL2005Schema() = default;

    // As the base sort, with the indexes in the order of SQL Server 2005.
    void SortTables() override;
};

// SQL Server 2008: change tracking, stoplists and plan guides.
class TSQL2008Schema : public TSQL2005Schema {
    Q_GADGET
    Q_PROPERTY(TBaseList* Stoplists READ Stoplists)
    Q_PROPERTY(TBaseList* PlanGuides READ PlanGuides)

public:
    TSQL2008Schema();

    int SchemaLevel() const override { return 2008; }
    bool ObjectIDPartofSchema(int ID) const override;
    // Also types the columns of table types; a column of another class (as
    // a conversion or an edited snapshot may leave) keeps its type and is
    // reported in SchemaAlerts.
    bool AssignUDTToObjects(bool KeepUDT) override;

    bool ChangeTrackDB = false;
    int Retention_Period = -1;
    QString Retention_Desc;
    bool CT_Auto_Cleanup = false;
};

// SQL Server 2012: file tables, search property lists and sequences.
class TSQL2012Schema : public TSQL2008Schema {
    Q_GADGET
    Q_PROPERTY(TBaseList* FileTables READ FileTables)
    Q_PROPERTY(int FileTablesState MEMBER FileTablesState)
    Q_PROPERTY(QString FileTablesDIR MEMBER FileTablesDIR)
    Q_PROPERTY(TBaseList* SearchPropertyList READ SearchPropertyList)
    Q_PROPERTY(TBaseList* Sequences READ Sequences)

public:
    TSQL2012Schema();
    ~TSQL2012Schema() override;

    TBaseList* FileTables() const { return FFileTables.get(); }
    TBaseList* SearchPropertyList() const { return FSearchPropertyList.get(); }

    int SchemaLevel() const override { return 2012; }
    bool ObjectIDPartofSchema(int ID) const override;
    int ListImageIndex(const QString& ListName) const override;

    int FileTablesState = 0;
    QString FileTablesDIR;

private:
    std::unique_ptr<TBaseList> FFileTables;
    std::unique_ptr<TBaseList> FSearchPropertyList;
};

// SQL Server 2014: memory-optimised tables.
class TSQL2014Schema : public TSQL2012Schema {
    Q_GADGET

public:
    TSQL2014Schema();

    int SchemaLevel() const override { return 2014; }
    // By sort name and owner, ignoring case in the locale's order.
    void SortProcedures() override;
};

// SQL Server 2016: Always Encrypted keys and row-level security.
class TSQL2016Schema : public TSQL2014Schema {
    Q_GADGET
    Q_PROPERTY(TBaseList* ColMasterKeys READ ColMasterKeys)
    Q_PROPERTY(TBaseList* ColEncKeys READ ColEncKeys)
    Q_PROPERTY(TBaseList* SecurityPolicy READ SecurityPolicy)
    Q_PROPERTY(bool IsRemoteDataArchiveEnabled MEMBER IsRemoteDataArchiveEnabled)

public:
    TSQL2016Schema();

    int SchemaLevel() const override { return 2016; }
    bool ObjectIDPartofSchema(int ID) const override;
    int ListImageIndex(const QString& ListName) const override;
};

class TSQL2017Schema : public TSQL2016Schema {
    Q_GADGET

public:
    TSQL2017Schema();

    int SchemaLevel() const override { return 2017; }
};

class TSQL2019Schema : public TSQL2017Schema {
    Q_GADGET

public:
    TSQL2019Schema();

    int SchemaLevel() const override { return 2019; }
};

// Azure SQL Database of the first generation.
class TSQLAzureSchema : public TSQLSvrSchema {
    Q_GADGET
    Q_PROPERTY(TBaseList* UDTs READ UDTs)
    Q_PROPERTY(TBaseList* Users READ Users)
    Q_PROPERTY(TBaseList* Roles READ Roles)
    Q_PROPERTY(TBaseList* Synonyms READ Synonyms)
    Q_PROPERTY(TBaseList* DDLTriggers READ DDLTriggers)
    Q_PROPERTY(TBaseList* Schemas READ Schemas)

public:
    TSQLAzureSchema();

    int SchemaLevel() const override { return 2006; }
    bool ObjectIDPartofSchema(int ID) const override;
    void SortTables() override;
};

// Azure SQL Database V12. Whether the database allows memory-optimised
// tables decides the item class of Tables.
class TSQLAzure12Schema : public TSQLAzureSchema {
    Q_GADGET
    Q_PROPERTY(TBaseList* Catalogs READ Catalogs)
    Q_PROPERTY(TBaseList* Roles READ Roles)
    Q_PROPERTY(TBaseList* XMLSchemaCollections READ XMLSchemaCollections)
    Q_PROPERTY(TBaseList* PartitionSchemes READ PartitionSchemes STORED false)
    Q_PROPERTY(TBaseList* PartitionFunctions READ PartitionFunctions STORED false)
    Q_PROPERTY(TBaseList* Sequences READ Sequences)
    Q_PROPERTY(TBaseList* ColMasterKeys READ ColMasterKeys)
    Q_PROPERTY(TBaseList* ColEncKeys READ ColEncKeys)
    Q_PROPERTY(TBaseList* SecurityPolicy READ SecurityPolicy)
    Q_PROPERTY(bool AllowMemoryBased READ AllowMemoryBased WRITE SetAllowMemoryBased)

public:
    TSQLAzure12Schema();

    int SchemaLevel() const override { return 2013; }
    // The flag never counts as a difference.
    QString NoCompareList() const override;
    // Tables made from now on are memory-optimisable when Value is set;
    // tables already in the list keep their class.
    void SetAllowMemoryBased(bool Value) override;
};

// Registers the schema classes, parents first.
void RegisterSQLServerSchemaClasses();
