#pragma once

#include "load/sqlserver/sql_load.h"

#include <QPointer>
#include <QString>

#include <functional>

class QObject;

// The catalog loader of SQL Server 2005 to 2019 and Azure SQL, reading the
// sys catalog views. The loaders of kinds that are not written yet answer
// true without reading.
class TSQL2005Load : public TSQLLoad {
public:
    explicit TSQL2005Load(TBasePhysicalConnect* APhysicalConnect);
    ~TSQL2005Load() override;

    int TotalFileGroups() const { return FTotalFileGroups; }
    int TotalUTT() const { return FTotalUTT; }

    // Overrides of the per-kind loaders.
    bool LoadCatalogs() override { return true; }
    bool LoadFullTextIndexes() override { return true; }
    bool LoadColumns() override { return true; }
    bool LoadForeignKeys() override { return true; }
    bool LoadViews() override { return true; }
    bool LoadViewColumns() override { return true; }
    bool LoadProcedures() override { return true; }
    bool LoadFunctions() override { return true; }
    bool LoadTriggers() override { return true; }
    bool LoadUserTypes() override { return true; }
    bool LoadUsers() override { return true; }
    bool LoadRoles() override { return true; }
    bool LoadDiagrams() override { return true; }
    bool LoadDependencies() override { return true; }
    bool LoadExtendedProperties() override { return true; }
    bool LoadPermissions() override { return true; }
    bool LoadTables() override { return true; }
    bool SortSchema() override { return TSQLLoad::SortSchema(); }
    virtual bool LoadSystemDependencies() { return true; }
    virtual bool LoadExpressionDependencies() { return true; }

    // Further kinds of 2005 and later.
    bool LoadSchemas() { return true; }
    bool LoadXMLSchemaCollections() { return true; }
    bool LoadNumberedProcedures() { return true; }
    bool LoadCLRFunctions() { return true; }
    bool LoadCLRTriggers() { return true; }
    bool LoadSynonyms() { return true; }
    bool LoadAssemblies() { return true; }
    bool LoadMessageTypes() { return true; }
    bool LoadContracts() { return true; }
    bool LoadQueues() { return true; }
    bool LoadServices() { return true; }
    bool LoadRoutes() { return true; }
    bool LoadRemoteServiceBindings() { return true; }
    bool LoadCertificates() { return true; }
    bool LoadAsymmetricKeys() { return true; }
    bool LoadSymmetricKeys() { return true; }
    bool LoadEventNotifications() { return true; }
    bool LoadPartitionFunctions() { return true; }
    bool LoadPartitionSchemes() { return true; }
    bool LoadStoplists() { return true; }
    bool LoadPlanGuides() { return true; }
    bool LoadBrokerPriorities() { return true; }
    bool LoadSequences() { return true; }
    bool LoadSearchPropertyLists() { return true; }
    bool LoadColumnKeys() { return true; }
    bool LoadSecurityPolicies() { return true; }
    bool LoadReplication() { return true; }

    // The data spaces other than partition schemes into FileSpaces, and the
    // schema's default filegroup. A failure is reported and still answers
    // true; only a stop answers false.
    bool LoadDataSpaces();
    // The file tables of 2012 and later into FileTables.
    bool LoadFileTables();
    // One entry in UDTs per table type, in the order of the types' table
    // object ids, with the table the column loader fills.
    bool LoadTableTypes();

    // Whether the table options leave indexes and constraints in.
    bool IndexesWanted() const;
    bool IgnoreIndexesAndConstraints() const;
    // True when SQL Server table options ask to ignore data compression,
    // respectively filegroups.
    bool IgnoreDataCompression() const;
    bool IgnoreFileGroups() const;
    // Unless system objects are to be loaded, appends to Q the lines that
    // leave out objects shipped with the server (Alias: the object's table
    // alias in the query).
    void AddSystemObjectFilter(const QString& Alias);

    // Shows Text to the user through the message channel: posted to the
    // receiver's thread, so that the worker never waits for it. Without a
    // channel nothing is shown.
    void ThreadShowMsg(const QString& Text);
    void SetMessageChannel(QObject* Receiver, std::function<void(const QString&)> Show);

protected:
    int FTotalFileGroups = 0;
    int FTotalUTT = 0;

private:
    QPointer<QObject> FMessageReceiver;
    std::function<void(const QString&)> FShowMsg;
};
