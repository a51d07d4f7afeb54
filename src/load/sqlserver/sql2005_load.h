#pragma once

#include "load/sqlserver/sql_load.h"
#include "model/sqlserver/sqlserver_enums.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QObject;
class TBaseList;
class TBaseObject;
class TBaseTable;
class TColumn;
class TConstraintObject;
class TSQL2005Constraint;
class TSQLIndex;
class TSQLParamColumn;
class TSQLXMLPath;
class TStringList;
class TSQL2008Table;
class TSQLTrigger;
class TBaseList;
class TAssembly;
class TComplexDefinition;
class TSQL2005Login;
class TSQLTablePartition;
class TPartitionFunction;
class QVariant;
class TSQLFullTextIndex;
class TSQLRepPublish;
class TSQLRepSubs;
class DbQuery;
class TSQL2005Load;

// One step of a schema load, as data: the whole load is a table of these,
// so that a kind's loader joins the load by its row. Run answers false when
// it failed or was stopped.
struct TLoadStep {
    // What a false answer of Run means.
    enum class TOnFalse {
        Stops,     // the load ends without a schema
        Ignored,   // the load goes on; the step's lists count as incomplete
    };
    // Where the stop request is looked at.
    enum class TStopTest { After, Before, None };

    QString Name;
    // Whether the step runs for this load; empty: always.
    std::function<bool(TSQL2005Load&)> When;
    std::function<bool(TSQL2005Load&)> Run;
    TOnFalse OnFalse = TOnFalse::Stops;
    TStopTest StopTest = TStopTest::After;
    // The lists of the loaded schema that an ignored step leaves incomplete
    // when it answers false.
    std::function<std::vector<const TBaseList*>(const TSchema&)> IncompleteLists;
};

// The catalog loader of SQL Server 2005 to 2019 and Azure SQL, reading the
// sys catalog views. The loaders of kinds that are not written yet answer
// true without reading.
class TSQL2005Load : public TSQLLoad {
public:
    explicit TSQL2005Load(TBasePhysicalConnect* APhysicalConnect);
    ~TSQL2005Load() override;

    int TotalFileGroups() const { return FTotalFileGroups; }
    int TotalUTT() const { return FTotalUTT; }

    // The full load: the schema made for the server's version and
    // prepared from the database's settings, then the steps of
    // SchemaSteps(), then the definitions. Any early end frees the schema
    // and closes the shared query.
    bool LoadSchema() override;
    // The reduced load of a data comparison, with DataSchemaSteps().
    bool LoadDataSchema() override;
    // Scripts the definitions of ASchema, owners ignored as the compare
    // options say; false on any failure.
    bool FillSchemaDefs(TSchema* ASchema, TOptions* ALoadOptions, TMapList* AMapList) override;
    // The same without a loader; Failure, when given, receives why it
    // answered false.
    static bool FillSchemaDefinitions(TSchema* ASchema, TOptions* ALoadOptions, TMapList* AMapList,
                                      QString* Failure = nullptr);
    // The history table names and period columns of temporal tables, once
    // every table is loaded; false (with ErrorMsg) when it failed.
    bool ResolveTemporalTables();
    // The steps of the two loads, in order; a test or a later loader may
    // change a row before the load runs.
    std::vector<TLoadStep>& SchemaSteps() { return FSchemaSteps; }
    std::vector<TLoadStep>& DataSchemaSteps() { return FDataSchemaSteps; }
    static std::vector<TLoadStep> DefaultSchemaSteps();
    static std::vector<TLoadStep> DefaultDataSchemaSteps();

    // Overrides of the per-kind loaders.
    // The full-text indexes of the loaded tables and indexed views, each
    // with its columns.
    bool LoadFullTextIndexes() override { return FillFullTextIndexes(); }
    bool FillFullTextIndexes();
    QStringList FullTextIndexQuery();
    QStringList FullTextColumnQuery(int ObjectID);
    // The columns of the tables, then of the table types, from one query
    // walked beside the ID-ordered lists.
    bool LoadColumns() override;
    bool LoadDependencies() override { return true; }
    // The user tables with their storage, partition, tracking, memory,
    // temporal and graph settings, in ID order.
    bool LoadTables() override;

    // Principals, full-text catalogs, diagrams, synonyms, XML schema
    // collections and assemblies.
    // The database users, each with its server login outside Azure. A SQL
    // login gets the generated password of the scripts that create it, and
    // one warning names every such login.
    bool LoadUsers() override;
    // The database and application roles with their member names; the
    // fixed roles every database has are passed over.
    bool LoadRoles() override;
    bool LoadCatalogs() override;
    // The diagrams of dbo.sysdiagrams. Diagrams that cannot be read leave
    // an alert and the list marked as incompletely loaded, and the load
    // goes on.
    bool LoadDiagrams() override;
    bool LoadSynonyms();
    // The collections, their texts in the form IndentXMLSchema gives; then
    // the XML columns loaded so far are given their collections' names.
    bool LoadXMLSchemaCollections();
    // The assemblies with their files, one row per file.
    bool LoadAssemblies();
    // An XML text with each tag on a line of its own, indented by depth.
    static QString IndentXMLSchema(const QString& Text);
    // The statement that asks whether the assembly ClrName is trusted.
    static QStringList TrustedAssemblyQuery(const QString& ClrName);

    // Value rules and foreign keys of 2005 and later.
    // The check constraints of the tables, then of the table types.
    bool LoadCheckConstraints();
    // The default constraints of the tables and table types, then the
    // stand-alone default objects and their binding to columns. A default
    // constraint whose text is not loaded (its name or the kind left out by
    // the object filter) leaves its column without a default rather than
    // with a reference to a default object that does not exist.
    bool LoadDefaults();
    // The rule objects and their binding to table columns.
    bool LoadRules();
    bool LoadForeignKeys() override;
    QStringList CheckConstraintQuery();
    QStringList DefaultConstraintQuery();
    QStringList DefaultObjectQuery();
    QStringList RuleQuery();
    QStringList ForeignKeyQuery();

    // Further kinds of 2005 and later.
    // Partition functions and schemes.
    // The functions with their parameters and boundaries, read on two
    // further queries walked beside the function rows; a boundary that
    // cannot be written as a literal fails the step rather than leaving a
    // function with fewer boundaries.
    bool LoadPartitionFunctions();
    // The schemes with their destination file groups.
    bool LoadPartitionSchemes();
    QStringList PartitionFunctionQuery();
    QStringList PartitionParameterQuery();
    QStringList PartitionBoundaryQuery();
    QStringList PartitionSchemeQuery();
    QStringList PartitionDestinationQuery();
    // One parameter of Function from the current row of Params.
    void AddPartitionParameter(const DbQuery& Params, TPartitionFunction& Function);
    // A boundary value as an SQL literal: NULL, 0x.. for bytes, N'..' for
    // texts, dates and times (in fixed formats), numbers as they are.
    // Throws ESqlqrxError for a value that has no literal.
    static QString PartitionBoundaryLiteral(const QVariant& Value);
    // The search property lists with their properties, one row per list
    // and property grouped by list ID.
    bool LoadSearchPropertyLists();
    QStringList SearchPropertyListQuery();
    // The full-text stoplists. One that lacks fewer system words than a
    // stoplist created empty would is kept as based on the system stoplist,
    // with the system words it dropped and the words it added; any other
    // keeps all its words as added. Words compare binary.
    bool LoadStoplists();
    QStringList StoplistQuery();
    static QStringList MissingStopwordCountQuery(int StoplistID);
    static QStringList AllStopwordQuery(int StoplistID);
    static QStringList DroppedStopwordQuery(int StoplistID);
    static QStringList AddedStopwordQuery(int StoplistID);

    // The replication setup of a published database: its active
    // publications with their articles, and their subscriptions, one per
    // publication, subscriber and destination database whatever number of
    // article rows it has, each with its subscriber's agent schedule.
    // Names reach the procedures as N'' literals. A failure keeps what was
    // read, leaves the "Replication" alert and the list marked as
    // incompletely loaded, and answers false, as a stop does; a schedule
    // that cannot be read leaves only a warning.
    bool LoadReplication();
    static QStringList ArticleCountQuery();
    static QStringList PublicationQuery();
    static QStringList ArticleQuery(const QString& PubName);
    static QStringList SubscriptionQuery(const QString& PubName);
    static QStringList SubscriberInfoQuery(const QString& SubName);

    // View columns and CLR routines.
    // The columns of the user views loaded before, for a data comparison:
    // one statement, merged onto the views by ID; rows of views not loaded
    // are passed over. A failure leaves the "View Columns" alert and
    // answers false.
    bool LoadViewColumns() override;
    // One view column from the current row of Q; Q does not move.
    std::unique_ptr<TColumn> BuildViewColumn();
    QStringList ViewColumnQuery();
    // The CLR procedures into Procedures, the CLR scalar and table-valued
    // functions and aggregates into Functions, each with its parameters
    // and a table function with its result columns, read on two further
    // queries beside the main one. Those are made only when the main
    // result has rows and are freed on every path; a failure leaves the
    // "CLR Functions" alert and answers false.
    bool LoadCLRRoutines();
    QStringList CLRRoutineQuery();
    QStringList CLRParameterQuery();
    QStringList CLRTableColumnQuery();
    // The header of Routine from the current row of Q.
    void FillCLRRoutineHeader(TComplexDefinition& Routine);
    // One parameter from the current row of Params appended to Target.
    void AddCLRParameter(const DbQuery& Params, TBaseList& Target, bool ReturnParam);
    // One result column of a table function from the current row of
    // Columns appended to Target.
    void AddCLRTableColumn(const DbQuery& Columns, TBaseList& Target);
    // The type, user-defined type, base type, precision, scale and size of
    // Column from the current row of Query (type ID, system type, length,
    // precision and scale from column 2 on; the type's owner and name at
    // OwnerPos and NamePos).
    void ReadCLRColumnType(const DbQuery& Query, TSQLParamColumn& Column, int OwnerPos, int NamePos);
    // The default clause of a parameter of base type BaseType whose
    // default is Value: " = N'..'", " = '..'" or " = .." as the type asks.
    static QString CLRParameterDefault(const QString& BaseType, const QString& Value);
    // Database schemas, sequences, plan guides, event notifications and
    // permissions.
    // The database's schemas, system ones marked; their lower-case names go
    // to the loader's and the function map's schema lists in load order.
    bool LoadSchemas();
    QStringList DBSchemaQuery();
    // The sequences; a value beyond bigint is loaded as bigint's nearest
    // limit with an alert naming it.
    bool LoadSequences();
    qint64 ReadSequenceValue(const DbQuery& Query, int Index, qint64 Default, const QString& Property,
                             const QString& SequenceName);
    bool LoadPlanGuides();
    // The bracketed scope object of a plan guide row; empty without one.
    static QString PlanGuideScopeObject(const DbQuery& Query, int ObjectColumn, int OwnerColumn);
    // One notification per object with its event types joined in name
    // order; CurrentDatabase for those aimed at the database's own broker.
    bool LoadEventNotifications();
    static QStringList BrokerIdentifierQuery(const QString& DatabaseName);
    // Every grant and deny on the securable it concerns. A failure keeps
    // those attached, leaves an alert and the permissions marked as
    // incompletely loaded, and answers true; false only when stopped.
    bool LoadPermissions() override;
    QStringList PermissionQuery();
    // Service Broker objects. Message types, contracts, queues, routes and
    // remote service bindings keep what they read before a failure, leave
    // an alert and mark their list as incompletely loaded, and answer true;
    // services and broker priorities answer false on a failure. Shipped
    // objects are left out unless system objects are loaded.
    bool LoadMessageTypes();
    bool LoadContracts();
    bool LoadQueues();
    bool LoadServices();
    bool LoadRoutes();
    bool LoadRemoteServiceBindings();
    bool LoadBrokerPriorities();
    // Unless system objects are loaded, the select of Kind ends with Line,
    // the WHERE that leaves the shipped objects out, and the object filter
    // follows it with AND.
    void AddShippedExclusion(TKindLoad& Kind, const QString& Line) const;
    // The answer of a broker kind whose failure lets the load go on.
    bool BrokerKindResult(TKindResult Result, const TBaseList& List);

    // Security objects. Certificates and keys answer false on a failure.
    // The column keys: the master keys, then the encryption keys with their
    // values under each master key; a failing pass leaves an alert and its
    // list marked as incompletely loaded, and only the second answers false.
    // The security policies with their predicates mark their list the same.
    bool LoadCertificates();
    bool LoadAsymmetricKeys();
    bool LoadSymmetricKeys();
    bool LoadColumnKeys();
    bool LoadSecurityPolicies();
    // An encrypted key value as a binary constant, "0x" and digit pairs,
    // broken over lines as long constants are.
    static QString EncryptedValueText(const QByteArray& Bytes);
    // A predicate's definition without the one pair of parentheses the
    // catalog encloses it in.
    static QString PredicateText(const QString& Definition);

    // SQL modules, triggers and user-defined types.
    // Views into Views by ID, procedures and functions appended, in ID order;
    // a module whose text cannot be read gets a placeholder and Encrypted.
    bool LoadViews() override;
    bool LoadProcedures() override;
    bool LoadFunctions() override;
    // The numbered siblings of the loaded procedures (none on Azure). A
    // statement that fails leaves an alert and the numbered procedures
    // marked as incompletely loaded, and the load goes on.
    bool LoadNumberedProcedures();
    // T-SQL triggers, one per trigger however many event rows it has, and
    // CLR triggers; each is attached to its table, view or the database.
    bool LoadTriggers() override;
    bool LoadCLRTriggers();
    // Alias types, the completion of the table types, CLR types; then the
    // typed columns are linked. With the kind switched off the types only
    // name the columns and the list is emptied. A failing CLR statement
    // leaves an alert and the list marked as incompletely loaded.
    bool LoadUDTs() override;
    // The placeholder definition of a view whose text cannot be read:
    // its columns, each selecting NULL.
    QString EncryptedViewDefinition(int ID, const QString& DisplayName);
    // Hands Trigger to its parent by its TriggerOwner: the table or view of
    // its ParentID, found from Cursor on in the ID-ordered list (Cursor
    // stays there for the next trigger), or the database's DDL triggers. A
    // trigger whose parent was not loaded is dropped. Answers the trigger
    // where it was attached, nullptr where it was dropped.
    TSQLTrigger* AttachTriggerToParent(std::unique_ptr<TSQLTrigger> Trigger, int& Cursor);

    // The data spaces other than partition schemes into FileSpaces, and the
    // schema's default filegroup. A failure is reported and still answers
    // true; only a stop answers false.
    bool LoadDataSpaces();
    // The file tables of 2012 and later into FileTables.
    bool LoadFileTables();
    // One entry in UDTs per table type, in the order of the types' table
    // object ids, with the table the column loader fills.
    bool LoadTableTypes();

    // The system tables, merged into the table list in ID order. Only for
    // a connection that loads the objects shipped with the server.
    bool LoadSystemTables();
    // Builds one table from the current row of Q (and, on 2008 and later,
    // the partition rows after it), adds it to the table list and leaves Q
    // on the next table's first row. A row that cannot be read leaves an
    // esBad alert under "Tables" naming the table and answers false.
    bool FillTable();
    // One column from the current row of Q of the column query; Q does not
    // move.
    std::unique_ptr<TColumn> FillColumn();
    // A table that holds no large-value column loses its text filegroup.
    void CheckTextFileGroup(TBaseTable* Table);

    // The lines of the table query for the file-group count read before.
    QStringList TableQuery();
    // The lines of the column query for the counts of bound defaults,
    // default constraints and rules.
    QStringList ColumnQuery(int Defaults, int Constraints, int Rules);

    // Indexes, key constraints, statistics and spatial indexes.
    // The relational and XML indexes of the loaded tables, views and table
    // types and the unique constraints of tables and table types, from one
    // query walked beside the ID-ordered lists; then the promoted paths of
    // selective XML indexes. False when stopped or failed.
    bool LoadIndexesAndConstraints();
    // The user-created statistics of tables, then of views, as indexes
    // with Statistic set.
    bool LoadStatistics();
    // The spatial indexes of tables, with their tessellation.
    bool LoadSpatialIndexes();
    // The lines of those loaders' queries for the server's version, the
    // file-group and table-type counts read before and the options.
    QStringList IndexQuery();
    static QStringList SelectiveXMLPathQuery();
    QStringList StatisticsQuery();
    QStringList SpatialIndexQuery();
    // The index whose rows start at the current row of Q, with Q left on
    // the first row after them; nullptr, its rows passed over all the
    // same, when the index is not to be loaded. OwnerIndexes: the owner's
    // index list, searched for a secondary XML index's primary one.
    std::unique_ptr<TSQLIndex> ReadIndex(TBaseObject& Owner, const TBaseList& OwnerIndexes, bool IgnoreFileGroups);
    // The unique constraint whose rows start at the current row of Q, with
    // Q left on the first row after them.
    std::unique_ptr<TSQL2005Constraint> ReadUniqueConstraint(TBaseTable& Table, bool IgnoreFileGroups);
    // The grid density of a tessellation level's cell count.
    static TGridLevel GridCellsToLevel(int Cells);

    // True when SQL Server table options ask to ignore data compression,
    // respectively filegroups.
    bool IgnoreDataCompressionOn() const;
    bool IgnoreFileGroupsOn() const;
    // Unless system objects are to be loaded, appends to Q the lines that
    // leave out objects shipped with the server or marked as tools support
    // objects (Alias: the object's table alias in the query).
    void AddNotShippedFilter(const QString& Alias);
    // Those lines; none when system objects are to be loaded.
    QStringList NotShippedFilterLines(const QString& Alias);
    // The short form that leaves out only the objects shipped with the
    // server, opening with "Where" or, after a condition, "And"; none when
    // system objects are to be loaded.
    QStringList ShortNotShippedLines(const QString& Alias, bool AfterCondition);
    // The select-list column IsMSShipped of a module loader: constant false
    // unless system objects are loaded. ClosingBlank keeps the blank the
    // view loader's first line ends with.
    QStringList SystemObjectColumnLines(const QString& Alias, bool ClosingBlank);

    // Extended properties, server dependencies, the closing sort and the
    // table-option predicates.
    // Every extended property of the database on the object that carries
    // it (a sub-object's on its table, view or routine). A failure keeps
    // those attached, leaves an alert and the properties marked as
    // incompletely loaded, and answers true; false only when stopped.
    bool LoadExtendedProperties() override;
    // The lines of the property query for the compare options.
    QStringList ExtendedPropertyQuery();
    // The dependencies the server records, as distinct pairs of IDs without
    // self-references, into DependencyList: from 2008 on from the
    // expression dependencies, before that from sql_dependencies (none on
    // Azure). A failure leaves an alert; both always answer true.
    virtual bool LoadExpressionDependencies();
    virtual bool LoadSqlDependencies();
    // The inherited sort, then the lists of 2005 and later by name with
    // their permissions and properties, as far as the version has them. A
    // failure there leaves an alert and answers the inherited result.
    bool SortSchema() override;
    // What the table options leave in; without table options everything.
    bool WantCheckConstraints() const;
    bool WantIndexesAndConstraints() const;
    bool WantForeignKeys() const;
    bool WantAnyIndexesAndConstraints() const;
    bool IgnoringIndexesAndConstraints() const;
    // Leaves Text as an esBad alert of the load and a log line, and, with
    // a message channel, posts it to the receiver's thread to be shown; the
    // worker never waits for it.
    void ThreadShowMsg(const QString& Text);
    void SetMessageChannel(QObject* Receiver, std::function<void(const QString&)> Show);

protected:
    int FTotalFileGroups = 0;
    // How far the column load got, for its failure report.
    int FColumnStep = 0;
    int FTotalUTT = 0;

private:
    // The schema of a server version; nullptr for a version without one.
    static std::unique_ptr<TSQLSvrBaseSchema> NewSchemaFor(TSQLServerVersion Version);
    // The preparation of LoadSchema; false when the load is to end.
    // The schema of the server's version with the connection's server,
    // database and folders, unless one is held; false (with ErrorMsg) for a
    // connection or version this loader cannot read.
    bool MakeSchemaForServer(TSQLServerVersion Version);
    bool PrepareSchema();
    // Runs Steps in order; false when one ends the load.
    bool RunSteps(const std::vector<TLoadStep>& Steps);
    // The map names and the definitions; false, with the "Schema
    // Generation" alert, when they could not be made.
    bool FinishSchema(bool ReportProgress);
    // The columns of one full-text index, read on ColumnQuery (made on
    // first use) while Q stays on the index rows.
    void FillFullTextColumns(TSQLFullTextIndex& Index, int ObjectID, std::unique_ptr<DbQuery>& ColumnQuery);

    std::vector<TLoadStep> FSchemaSteps;
    std::vector<TLoadStep> FDataSchemaSteps;

    // The phases of LoadReplication; false when stopped.
    struct TReplicationProgress;
    bool LoadPublications(TSQLRepPublish& Publish, TReplicationProgress& Progress);
    bool LoadSubscriptions(TSQLRepPublish& Publish, TReplicationProgress& Progress);
    void LoadSubscriberInfo(TSQLRepSubs& Sub, DbQuery& Info);

    // The partition rows of Table from the current row on; Q is left on the
    // next table's first row.
    void ReadPartitionRows(TSQL2008Table& Table, bool MemoryOptimized);
    std::unique_ptr<TSQLTablePartition> ReadPartition(const DbQuery& Query, bool MemoryOptimized);
    // The column of the current row, with the default text of the rows
    // that follow for the same column; Q is left on the next column.
    std::unique_ptr<TColumn> ReadColumnRows();
    // Appends Column to Table, where the partitioning column's id becomes
    // its name (Azure keeps the id).
    void AddLoadedColumn(TBaseTable& Table, std::unique_ptr<TColumn> Column);
    // The passes of the column load over the tables and the table types;
    // false when stopped.
    bool LoadTableColumns(DbQuery& Query);
    bool LoadTableTypeColumns(DbQuery& Query);
    // Definition of Object from the module text of column Index: the text
    // with the object's name corrected (and a warning when it was wrong), or
    // Placeholder with Encrypted when the text is NULL or empty.
    void SetModuleDefinition(TComplexDefinition& Object, const DbQuery& Query, int Index,
                             const std::function<QString()>& Placeholder);
    // True for a row whose owner column is NULL: such an object cannot be
    // placed and is not loaded, which leaves an alert naming it and List
    // marked as incompletely loaded.
    bool SkipOwnerless(const DbQuery& Query, int OwnerIndex, const QString& Name, const TBaseList& List);
    // The passes of the user-defined type load; Rows counts the rows read
    // for the progress of the next pass.
    TKindResult LoadAliasTypes(TSQLServerVersion Version, int& Rows);
    TKindResult LoadCLRTypes(TSQLServerVersion Version, int FirstRow);
    // The passes of the value-rule loaders.
    void ReadCheckConstraints(DbQuery& Query, TBaseTable& Table, bool TypeServer);
    bool ReadDefaultConstraints(DbQuery& Query);
    int ReadDefaultObjects(DbQuery& Query, bool& Stopped);
    void BindDefaultObjects();
    // Empties the default of every column whose default constraint text
    // was not loaded.
    void DropUnloadedDefaultConstraints();

    // Index loading: the passes of the index walk (false when stopped),
    // the rows of one index or key, the promoted XML paths, and the
    // selective XML indexes of one run (borrowed from their owners).
    bool LoadTableIndexes(DbQuery& Query, bool IgnoreFileGroups);
    bool LoadViewIndexes(DbQuery& Query, bool IgnoreFileGroups);
    bool LoadTableTypeIndexes(DbQuery& Query, bool IgnoreFileGroups);
    // Reads the key rows of Object from the current row on; false when a
    // row names a column GraphTable does not hold (a hidden graph column).
    bool ReadKeyRows(TConstraintObject& Object, TBaseList* Partitions, TStringList* Included,
                     const QString& NullColumnMsg, const TBaseTable* GraphTable, bool IgnoreFileGroups);
    void SkipIndexRows(DbQuery& Query);
    void LoadSelectiveXMLPaths(DbQuery& Query);
    std::unique_ptr<TSQLXMLPath> ReadXMLPath(const DbQuery& Query);
    void CopySecondaryXMLPaths();
    // One statistic, or one spatial index, from the current row on.
    std::unique_ptr<TSQLIndex> ReadStatistic(TBaseObject& Owner);
    std::unique_ptr<TSQLIndex> ReadSpatialIndex(TBaseObject& Owner, bool IgnoreFileGroups);
    std::vector<TSQLIndex*> FPrimarySelective;
    std::vector<TSQLIndex*> FSecondarySelective;

    // The run of one server dependency statement.
    bool LoadServerDependencies(const QStringList& Select);
    // Helpers of the principal, diagram and assembly loaders. The login
    // query on a second query object, open; nullptr without one.
    std::unique_ptr<DbQuery> OpenLoginQuery();
    // Moves Logins on to the login LoginID and fills Login from it; Logins
    // stays there for the next user of that login.
    void FillUserLogin(DbQuery& Logins, int LoginID, TSQL2005Login& Login);
    bool DiagramsIgnored() const;
    // True up to 2016; on 2017 and 2019 whether the server lists the
    // assembly as trusted, asked on Check (made on first use).
    bool HasTrustedListing(const QString& ClrName, std::unique_ptr<DbQuery>& Check);
    void AddAssemblyFile(TAssembly& Assembly, const DbQuery& Query);

    QPointer<QObject> FMessageReceiver;
    std::function<void(const QString&)> FShowMsg;
};
