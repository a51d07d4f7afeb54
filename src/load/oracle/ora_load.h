#pragma once

#include "load/sqlserver/load.h"
#include "sqltext/model_enums.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class DbConnection;
class TOraStepRows;
class TOracleTable;
class TOracleCluster;
class TOracleTrigger;
class TBaseObject;
class TOracleColumn;
class TBaseColumnObject;
class DbQuery;
class TBaseList;
class TLoadScriptManager;
class TOraclePhysicalConnect;
class TOracleSchema;
class TBaseDefinition;
class TBaseObject;
class TOracleConstraint;
class TOracleForeignKey;
class TOracleView;
class TOracleTrigger;

class TOracleLoad;

// One step of an Oracle load, in the fixed order of the load.
struct TOraLoadStep {
    QString Name;               // the step's progress text, and its name in logs
    bool StopTest = true;       // a stop request ends the load before this step
    bool (TOracleLoad::*Run)() = nullptr;
    bool ResultIgnored = false; // a false answer does not end the load
    bool OnlyWithViews = false; // runs only when the schema has views
};

// The catalog loader of Oracle databases: the frame that checks the user's
// privileges, makes the schema of the server's version, runs the per-kind
// steps in their fixed order on the connection's shared query, sorts the
// result and lets the Oracle script manager write the definitions; and the
// services the steps share (schema filter, extra filters for constraints
// and indexes of other schemas, queue lookup, DEFAULT storage values).
//
// A load answers true only for a complete schema: an unknown server
// version, a step that failed and a stop request all answer false, so that
// no partial schema is taken for a loaded one.
class TOracleLoad : public TLoad {
public:
    explicit TOracleLoad(TBasePhysicalConnect* APhysicalConnect);
    ~TOracleLoad() override;

    // The connection when it is an Oracle connection, else nullptr.
    TOraclePhysicalConnect* OraConnect() const { return FOraConnect; }
    DbConnection& DB() const;
    // The shared catalog query every step uses.
    DbQuery& Q() const;
    TOracleSchema* OraSchema() const;

    const QString& SchemaFilter() const { return FSchemaFilter; }
    // A value holding a "'" is kept; otherwise every comma-separated item is
    // enclosed in "'": A,B gives 'A','B'.
    void SetSchemaFilter(const QString& Value);

    TBaseList* ForeignKeys() const { return FForeignKeys.get(); }
    TBaseList* Constraints() const { return FConstraints.get(); }
    TBaseList* ConstraintDependencies() const { return FConstraintDependencies.get(); }
    TBaseList* IndexDependencies() const { return FIndexDependencies.get(); }
    TBaseList* Indexes() const { return FIndexes.get(); }
    const QString& ForeignKeyConstraints() const { return FForeignKeyConstraints; }
    const QString& ConstraintIndexes() const { return FConstraintIndexes; }
    TOracleVersion DBCompatLevel() { return GetDBCompatLevel(); }

    bool IgnoreAll = false;
    bool IgnoreOwners = false;

    void SetOpenConnection_Results(const QString& Value) override;
    bool OpenConnection(TBaseConnection* Connect) override;
    bool CloseConnection() override;
    bool LoadSchema() override;
    bool LoadDataSchema() override;
    bool FillSchemaDefs(TSchema* ASchema, TOptions* ALoadOptions, TMapList* AMapList) override;
    bool SortSchema();

    // The definition texts of an Oracle schema written by the Oracle script
    // manager; callable without a loader. True when written.
    static bool FillOracleSchemaDefs(TSchema* ASchema, TOptions* ALoadOptions, TMapList* AMapList);
    // The sorting of SortSchema, for a schema held without a loader.
    static void SortOracleSchema(TOracleSchema& Target);

    TOracleVersion GetDBCompatLevel();
    // The filter fragments naming the referenced constraints of the foreign
    // keys, and the indexes of the constraints, that lie outside the schema
    // filter: one "Or (owner = ... And name In (...))" group per owner,
    // groups joined by CR LF. Empty when there are none.
    QString GetExtraConstraintFilter(const QString& OwnerColumn, const QString& NameColumn);
    QString GetExtraIndexFilter(const QString& OwnerColumn, const QString& NameColumn);
    // Whether the queue list holds Owner.Name (both in their stored form).
    bool IsQueueObject(const QString& Owner, const QString& Name) const;
    // Empty for "DEFAULT" in any letter case, else Text.
    static QString CleanDefault(const QString& Text);
    // Whether an owner (stored form) is one of the schema filter's items.
    bool OwnerInSchemaFilter(const QString& Owner) const;

    // The select of the table step for the server's version (one line per
    // entry, the object filter included).
    QStringList TableQueryLines(TOracleVersion Version) const;
    QStringList ExternalTableQueryLines() const;
    // The selects of the column step: the columns, and beside them the REF,
    // LOB (by server version) and VARRAY storage.
    QStringList ColumnQueryLines() const;
    QStringList RefQueryLines() const;
    QStringList LobQueryLines(TOracleVersion Version) const;
    QStringList VArrayQueryLines() const;
    // The selects of the cluster step: the dba_ views with dictionary
    // access, else the connected user's user_ views.
    QStringList ClusterQueryLines(TOracleVersion Version) const;
    QStringList ClusterColumnQueryLines() const;
    QStringList LogGroupQueryLines() const;
    QStringList TablespaceQueryLines(TOracleVersion Version) const;
    // The users of every owner with dictionary access, else the user's own.
    QStringList UserQueryLines() const;
    QStringList QuotaQueryLines() const;
    static QStringList RoleQueryLines();
    // The object and column privileges, and the system privileges.
    QStringList ObjectPrivilegeQueryLines() const;
    QStringList SystemPrivilegeQueryLines() const;
    // The password given to a user the catalog shows none for: the
    // setting of the system settings.
    static QString NullUserPassword();
    // The dependency select; with a schema list a row is kept when its
    // owner or its referenced owner is listed.
    QStringList DependencyQueryLines() const;
    // The loaded object of a dependency catalog type under Key, only when
    // it is of that list's class; nullptr for other types.
    TBaseObject* FindOfType(const QString& Type, const QString& Key) const;
    // Attaches a loaded trigger to its table or view, or to the database
    // triggers; true, and Trigger taken, when attached. A trigger whose
    // table or view was not loaded stays with the caller.
    bool MapTriggers(std::unique_ptr<TOracleTrigger>& Trigger);
    QStringList SynonymQueryLines() const;
    QStringList SequenceQueryLines() const;
    // The dba_ view of all owners with the DBA role, else the user's own.
    QStringList DBLinkQueryLines() const;
    QStringList QueueQueryLines() const;

    // What a link's DDL keeps in place of its password.
    static const QString LinkPasswordPlaceholder;
    // Ddl with the value after every IDENTIFIED BY (the password, or its
    // encoded form after VALUES) replaced by the placeholder; Masked tells
    // whether there was one.
    static QString MaskLinkPassword(const QString& Ddl, bool* Masked = nullptr);
    // The selects of the view steps.
    QStringList ViewQueryLines(TOracleVersion Version) const;
    QStringList ViewColumnQueryLines() const;
    // The selects of the code-object steps; the routine type list holds the
    // kinds the object filter lets through, empty when it stops them all.
    QString RoutineTypeList() const;
    QStringList RoutineQueryLines(const QString& TypeList) const;
    QStringList TypeQueryLines() const;
    QStringList CollectionTypeQueryLines() const;
    QStringList SourceQueryLines() const;
    // The selects of the key steps; ExtraFilter is the step's own line of
    // referenced keys outside the schema filter.
    QStringList ConstraintQueryLines(TOracleVersion Version, const QString& ExtraFilter) const;
    QStringList ForeignKeyQueryLines() const;
    // The selects of the index step: the indexes with their columns (with
    // the step's line of key indexes outside the schema filter), and the
    // join columns of bitmap join indexes.
    QStringList IndexQueryLines(TOracleVersion Version, const QString& ExtraFilter) const;
    QStringList BitmapJoinQueryLines(const QString& ExtraFilter) const;
    // The selects of the materialized-view steps.
    QStringList MaterializedViewQueryLines() const;
    QStringList MaterializedViewLogQueryLines(TOracleVersion Version) const;
    // The partition step's selects of the subpartition templates and of
    // the partitioning key columns.
    QStringList SubpartitionTemplateQueryLines() const;
    QStringList PartitionKeyQueryLines() const;
    QStringList TriggerQueryLines() const;

    // The step orders of a full and of a data load.
    static const std::vector<TOraLoadStep>& SchemaSteps();
    static const std::vector<TOraLoadStep>& DataSchemaSteps();

    // The steps. Each takes no arguments and answers true to go on.
    bool LoadTablespaces();
    bool LoadQueues();
    bool LoadQueuesAgain();
    bool LoadTables();
    bool LoadClusters();
    bool SortTablesAndLoadColumns();
    bool LoadColumns();
    bool SeparateClusters();
    bool LoadViews();
    bool LoadViewColumns();
    bool LoadConstraints();
    bool LoadIndexes();
    bool LoadForeignKeys();
    bool LoadUDTs();
    bool LoadProcedures();
    bool LoadTriggers();
    bool LoadUsers();
    bool LoadRoles();
    bool LoadSchemas();
    bool LoadSynonyms();
    bool LoadSequences();
    bool LoadPermissions();
    bool LoadMaterializedViews();
    bool LoadMaterializedViewLogs();
    bool LoadDBLinks();
    bool LoadPartitions();
    bool LoadLogGroups();
    bool LoadIndexTypes();
    bool LoadTransformations();
    bool LoadOperators();
    bool LoadObjectDefinitions();
    bool LoadDependencies();
    bool SortSchemaStep() { return SortSchema(); }

protected:
    bool GetIsSupported() const override;
    // Runs one step; the seam where tests watch the order.
    virtual bool RunLoadStep(const TOraLoadStep& Step);
    // Whether a stop was asked for; the seam where tests watch the stop
    // tests.
    virtual bool StopRequested() { return StopLoad(); }
    // A step whose loader is not built yet: it reports and goes on.
    bool StubStep(const QString& Progress);
    // The frame of a per-kind step: true without running Body when the
    // object filter skips Kind; a failure of the project's kind becomes one
    // alert under Caption, closes the shared query and answers false.
    bool RunKindStep(const QString& Kind, const QString& Caption, const std::function<bool()>& Body);

private:
    bool Load(bool DataSchema);
    bool PrepareSchema(bool DataSchema);
    bool RunSteps(const std::vector<TOraLoadStep>& Steps);
    void ReadTableRow(TOraStepRows& Rows, TOracleTable& Table);
    void ReadExternalTables(TOraStepRows& Rows);
    void ReadColumnRow(TOraStepRows& Rows, TBaseColumnObject& Owner, TOracleColumn& Column);
    void ReadClusterRow(TOraStepRows& Rows, TOracleCluster& Cluster, const QString& User);
    // The object filter for a name column, owner column and list name.
    QString ObjectFilter(const QString& NameColumn, const QString& OwnerColumn, const QString& List) const;
    // The column filter for a column name and owner column.
    QString ColumnFilter(const QString& ColumnName, const QString& OwnerColumn) const;
    // Whether the clusters come from the dba_ views.
    bool ClustersFromDictionary() const;
    // The logon user as Oracle files an unquoted name.
    QString ConnectedUser() const;
    void ReadViewRow(TOraStepRows& Rows, TOracleSchema& Target);
    void AppendSourceLine(TOraStepRows& Rows, const QString& Type, TBaseDefinition& Object);
    void ReadKeyConstraint(
        TOraStepRows& Rows, const QString& Type, TBaseObject& Holder, TOracleTable* Table, TOracleView* View);
    void CopyToWaitingForeignKeys(const TOracleConstraint& Key, const QString& Owner);
    void ReadForeignKey(TOraStepRows& Rows, TOracleTable& Table);
    void SkipUnresolvedForeignKey(TOraStepRows& Rows, const TOracleForeignKey& Key, const TOracleTable& Table);
    std::unique_ptr<TOracleTrigger> ReadTriggerRow(TOraStepRows& Rows);
    QString ExtraFilter(const std::vector<std::pair<QString, QString>>& Items, const QString& OwnerColumn,
        const QString& NameColumn, QString& ListText);

    TOraclePhysicalConnect* FOraConnect = nullptr;
    QString FSchemaFilter;
    std::unique_ptr<TBaseList> FForeignKeys;
    std::unique_ptr<TBaseList> FConstraints;
    std::unique_ptr<TBaseList> FConstraintDependencies;
    std::unique_ptr<TBaseList> FIndexDependencies;
    std::unique_ptr<TBaseList> FIndexes;
    QString FForeignKeyConstraints;
    QString FConstraintIndexes;
};

// What the load needs of the Oracle script manager: after a load it writes
// every loaded object's definition text. The script layer plugs the manager
// in; until it does, definitions stay as loaded.
using TOraScriptManagerFactory = std::function<std::unique_ptr<TLoadScriptManager>(TSchema& Source)>;
// The Oracle manager over Source; throws ESqlqrxError for a schema that is
// not an Oracle schema.
std::unique_ptr<TLoadScriptManager> CreateOracleScriptManager(TSchema& Source);
void SetOracleScriptManagerFactory(TOraScriptManagerFactory Factory);

// Replaces the factory while it lives (tests).
class ScopedOracleScriptManagerFactory {
public:
    explicit ScopedOracleScriptManagerFactory(TOraScriptManagerFactory Factory);
    ~ScopedOracleScriptManagerFactory();
    ScopedOracleScriptManagerFactory(const ScopedOracleScriptManagerFactory&) = delete;
    ScopedOracleScriptManagerFactory& operator=(const ScopedOracleScriptManagerFactory&) = delete;

private:
    TOraScriptManagerFactory FPrevious;
};
