#pragma once

#include "model/base_schema.h"

#include <QString>

#include <memory>

class TBaseList;
class TStringList;

// The schema of an Oracle database: the generic lists with Oracle item
// classes, the lists only Oracle has, the privileges of the connected user
// that decide which catalog views the loader may read, and the rules the
// comparison and the script writers ask an Oracle schema about.
class TOracleSchema : public TBaseSchema {
    Q_GADGET
    Q_PROPERTY(TBaseList* Synonyms READ Synonyms)
    Q_PROPERTY(TBaseList* UDTs READ UDTs)
    Q_PROPERTY(TBaseList* Sequences READ Sequences)
    Q_PROPERTY(TBaseList* DDLTriggers READ DDLTriggers)
    Q_PROPERTY(TBaseList* Packages READ Packages)
    Q_PROPERTY(TBaseList* PackageBodies READ PackageBodies)
    Q_PROPERTY(TBaseList* MaterializedViews READ MaterializedViews)
    Q_PROPERTY(TBaseList* MaterializedViewLogs READ MaterializedViewLogs)
    Q_PROPERTY(TBaseList* Clusters READ Clusters)
    Q_PROPERTY(TBaseList* Users READ Users)
    Q_PROPERTY(TBaseList* Tablespaces READ Tablespaces)

public:
    TOracleSchema();
    ~TOracleSchema() override;

    // Owned lists.
    TBaseList* Packages() const { return FPackages.get(); }
    TBaseList* PackageBodies() const { return FPackageBodies.get(); }
    TBaseList* MaterializedViews() const { return FMaterializedViews.get(); }
    TBaseList* MaterializedViewLogs() const { return FMaterializedViewLogs.get(); }
    TBaseList* Clusters() const { return FClusters.get(); }
    TBaseList* Schemas() const { return FSchemas.get(); }
    TBaseList* DBLinks() const { return FDBLinks.get(); }
    TBaseList* Queues() const { return FQueues.get(); }
    // Mirrors: the triggers that the tables and views own, and the
    // nested-table columns of the tables.
    TBaseList* Triggers() const { return FTriggers.get(); }
    TBaseList* NestedTables() const { return FNestedTables.get(); }
    // A list the schema never makes (the tablespaces live in Catalogs);
    // nullptr unless a caller hands one over.
    TBaseList* Tablespaces() const { return FTablespaces.get(); }
    void SetTablespaces(std::unique_ptr<TBaseList> Value) { FTablespaces = std::move(Value); }

    TLoadType GetSchemaType() const override;
    int SchemaLevel() const override;
    QString CvtObjectType(TObjectType Value, bool AsPlural, bool AsDisplay) const override;
    QString NoCompareList() const override;
    // True for the kinds an Oracle schema holds as objects of its own.
    bool ObjectIDPartofSchema(int ID) const override;
    QString OwnerNameList() const override;
    QString BrackCalcList() const override;
    QString ObjectNameList() const override;
    int ListImageIndex(const QString& ListName) const override;

    // The member lists of every table (and the columns and indexes of every
    // cluster) in the orders comparisons and scripts expect.
    void SortTables() override;
    bool ClearLists() override;
    // The trigger list of an Oracle table or view; nullptr otherwise.
    TBaseList* TriggersForObject(TBaseObject* Find) const override;
    // The owners the schema covers, lower case: the SchemasList text, or the
    // users' names when it is empty.
    std::unique_ptr<TStringList> GetSchemaList() const override;
    // Links each column of an object type to that type in UDTs, found by
    // the column's UDTOwner and DataType. Always true.
    bool AssignUDTToObjects(bool KeepUDT) override;
    // After a conversion: binds each foreign key to the table named by its
    // RefTableOwner and RefTableName (nullptr when that table is not here),
    // then the typed columns to their types. SourceObject is not needed.
    Q_INVOKABLE void SetFK(TPersistent* SourceObject) override;

    // The server's major and minor version as a number (11.2), read from
    // the start of ServerVersion whatever the user's locale; 8.0 when that
    // text gives none. The script writers test features by it.
    double MainServerVersion() const;

    // Privileges of the connected user, set by the loader before it reads
    // the catalog.
    bool SelectAnyTable = false;
    bool SelectAnyDictionary = false;
    bool CreateAnyTrigger = false;
    bool ExecuteAnyProcedure = false;
    bool ExecuteAnyType = false;
    bool SelectAnySequence = false;
    bool DBARole = false;
    bool SelectCatalogRole = false;
    bool MapPerms = false;

private:
    void SetGenericItemClasses();

    std::unique_ptr<TBaseList> FSchemas;
    std::unique_ptr<TBaseList> FPackages;
    std::unique_ptr<TBaseList> FPackageBodies;
    std::unique_ptr<TBaseList> FMaterializedViews;
    std::unique_ptr<TBaseList> FMaterializedViewLogs;
    std::unique_ptr<TBaseList> FDBLinks;
    std::unique_ptr<TBaseList> FClusters;
    std::unique_ptr<TBaseList> FQueues;
    std::unique_ptr<TBaseList> FTablespaces;
    // The mirrors come last so that they go first.
    std::unique_ptr<TBaseList> FTriggers;
    std::unique_ptr<TBaseList> FNestedTables;
};

// The version classes differ only in their level; the loader makes the one
// that matches the server.
class TOracle8Schema : public TOracleSchema {
    Q_GADGET

public:
    TOracle8Schema() = default;
    int SchemaLevel() const override { return 800; }
};

class TOracle9Schema : public TOracle8Schema {
    Q_GADGET

public:
    TOracle9Schema() = default;
    int SchemaLevel() const override { return 900; }
};

class TOracle10Schema : public TOracle9Schema {
    Q_GADGET

public:
    TOracle10Schema() = default;
    int SchemaLevel() const override { return 1000; }
};

class TOracle11Schema : public TOracle10Schema {
    Q_GADGET

public:
    TOracle11Schema() = default;
    int SchemaLevel() const override { return 1100; }
};

class TOracle12Schema : public TOracle11Schema {
    Q_GADGET

public:
    TOracle12Schema() = default;
    int SchemaLevel() const override { return 1200; }
};

// Needs every other Oracle class registered first.
void RegisterOracleSchemaClasses();
