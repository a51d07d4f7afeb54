#pragma once

#include "load/sqlserver/load.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class DbConnection;
class DbQuery;
class TBaseList;
class TBaseObject;
class TBaseTable;
struct TCodeKind2000;
class TColumn;
class TConstraintObject;
class TExtendedProperty;
class TSQL2000Constraint;
class TSQLIndex;
class TSQLPermission;
class TTrigger;
class TSQLPhysicalConnect;
class TSQLSvrBaseSchema;
class TLoadScriptManager;

// How one kind of object is read from the catalog: the per-kind loader
// pattern every SQL Server loader follows, written once in
// TSQLLoad::LoadKind.
struct TKindLoad {
    // The kind's entry in the object filter ("{Catalog}" skips it); empty:
    // the kind is never skipped.
    QString Kind;
    // The object name of the alert a failure leaves ("Catalogs").
    QString Caption;
    // The progress text ("Loading Catalogs").
    QString Progress;
    // Lines of the count query; none: no count is made.
    QStringList Count;
    // Lines of the select up to its filter.
    QStringList Select;
    // The object filter: the name and schema columns and the filter's list
    // name; no name column, no filter. The fragment follows FilterPrefix
    // (" WHERE ", or " AND " after a WHERE of the select's own).
    QString NameColumn;
    QString SchemaColumn;
    QString ListName;
    QString FilterPrefix = QStringLiteral(" WHERE ");
    // Lines after the filter (the ORDER BY).
    QStringList OrderBy;
    // Progress: the row counter starts at FirstRow and a report goes out on
    // every multiple of Cadence, with Total as its total (below 0: the count).
    int FirstRow = 1;
    int Cadence = 2;
    int Total = -1;
    // When given, receives the count the count query answered.
    int* CountRead = nullptr;
};

// How a per-kind load ended. Only Stopped and Failed ask the load to stop.
enum class TKindResult { Skipped, Empty, Done, Stopped, Failed };

inline bool KindSucceeded(TKindResult Result)
{
    return Result != TKindResult::Stopped && Result != TKindResult::Failed;
}

class TSQLLoad;

// One step of the 7.0/2000 load, as data: the load runs a table of these in
// order, each followed by a stop test. Run answers false when it failed or
// was stopped, and the load then ends without a schema.
struct TLoadStep2000 {
    QString Name;
    std::function<bool(TSQLLoad&)> Run;
};

// The catalog loader of SQL Server 7.0 and 2000, and the base of the loader
// of 2005 and later: typed access to the SQL Server connection and its
// shared query, one virtual loader per object kind, the common object
// header, sorting, the definitions filled by the SQL Server script manager,
// and the conversion of a loaded schema to the class of the database's
// compatibility level.
class TSQLLoad : public TLoad {
public:
    // The typed connection is set only when APhysicalConnect is a SQL Server
    // connection.
    explicit TSQLLoad(TBasePhysicalConnect* APhysicalConnect);
    ~TSQLLoad() override;

    TSQLPhysicalConnect* SQLConnect() const { return FSQLConnect; }
    // The connection's client connection; nullptr without a SQL Server
    // connection.
    DbConnection* DB() const;
    // The connection's shared query, which the per-kind loaders use one
    // after the other; asking for it applies the slow-connection load
    // option (one row per fetch). Throws ESqlqrxError without a SQL Server
    // connection.
    DbQuery& Q();
    // A second query on the connection, configured like Q, for reading
    // while Q is open; the caller owns it.
    std::unique_ptr<DbQuery> NewQuery();

    bool IgnoreCollationOrder() const { return FIgnoreCollationOrder; }
    void SetIgnoreCollationOrder(bool Value) { FIgnoreCollationOrder = Value; }
    bool IgnoreOwners() const { return FIgnoreOwners; }
    void SetIgnoreOwners(bool Value) { FIgnoreOwners = Value; }
    bool IgnoreAll() const { return FIgnoreAll; }
    void SetIgnoreAll(bool Value) { FIgnoreAll = Value; }

    bool OpenConnection(TBaseConnection* Connect) override;
    bool CloseConnection() override;

    // The whole 7.0/2000 load: the connection opened when it is not, a
    // TSQL2000Schema made and prepared (compatibility level, extended
    // properties, database file), the steps of SchemaSteps2000(), sorting,
    // the class of the compatibility level, the definitions. The
    // connection is closed however it ends; any early end frees the schema.
    bool LoadSchema() override;
    // The reduced load of a data comparison, with DataSchemaSteps2000().
    bool LoadDataSchema() override;
    // The steps of the two loads, in order; a test may change a row before
    // the load runs.
    std::vector<TLoadStep2000>& SchemaSteps2000() { return FSchemaSteps2000; }
    std::vector<TLoadStep2000>& DataSchemaSteps2000() { return FDataSchemaSteps2000; }
    static std::vector<TLoadStep2000> DefaultSchemaSteps2000();
    static std::vector<TLoadStep2000> DefaultDataSchemaSteps2000();
    // Scripts the definitions of ASchema through the SQL Server script
    // manager; throws ESqlqrxError "No options set for loader" without
    // options, and the manager's refusal for a schema of another server.
    bool FillSchemaDefs(TSchema* ASchema, TOptions* ALoadOptions, TMapList* AMapList) override;
    // Sets Manager up for the definitions of a comparison: the options
    // (without comments or GO), the name map, no hints or extras.
    static void PrepareDefinitionManager(TLoadScriptManager& Manager, TOptions* ALoadOptions, TMapList* AMapList);

    // Fills ID, Name, Owner and the code flags of AObject from the current
    // row of Q (columns 0 to 2, then 3 and 4 for code objects); false when
    // reading fails.
    virtual bool FillObjectHeader(TBaseObject* AObject, const QString& ObjType, int SystemColumn);

    // The per-kind loaders; true to go on. Those of other kinds answer true
    // without reading until their loaders are written.
    // The full-text catalogs of 7.0 and 2000; true when the kind "Catalog"
    // is filtered out.
    virtual bool LoadCatalogs();
    // The full-text columns of 7.0 and 2000, merged into the ID-ordered
    // table list: they join the entry the table loader made for an active
    // index, and a table with full-text columns but no entry gets one.
    // Tables without full-text columns get none.
    virtual bool LoadFullTextIndexes();
    // The columns of every loaded table, from one query walked beside the
    // table list (which is in ID order).
    virtual bool LoadColumns();
    // The indexes, primary keys, unique constraints and user statistics of
    // the loaded tables, then the indexes of the loaded views, from one
    // query walked beside the two ID-ordered lists; a table's full-text key
    // names its full-text entry's unique index.
    virtual bool LoadIndexes();
    QStringList IndexQuery2000();
    // The index or statistic starting at the current row of Q, with all its
    // key rows; Q is left on the first row after them.
    std::unique_ptr<TSQLIndex> ReadIndex2000(TBaseObject& Owner);
    // The unique constraint starting at the current row of Q, likewise.
    std::unique_ptr<TSQL2000Constraint> ReadUniqueConstraint2000(TBaseTable& Table);
    // View columns are not loaded from the 7.0/2000 catalog.
    virtual bool LoadViewColumns() { return true; }
    // The alias types of systypes, with their bound defaults and rules
    // found among those loaded; then the typed columns are linked to them.
    virtual bool LoadUDTs();
    // The database users with database access, each with the login it
    // maps to (an orphaned user's login is named after the user); the
    // user mapped to sa, guest and sys are passed over.
    virtual bool LoadUsers();
    // The user-defined database and application roles with their user
    // members; the fixed roles are passed over.
    virtual bool LoadRoles();
    // The object and column permissions of the loaded tables, views,
    // procedures and functions. A column permission names the column whose
    // column id its bit gives.
    virtual bool LoadPermissions();
    QStringList PermissionQuery2000();
    QStringList ViewColumnPermissionQuery2000();

    // Views, procedures, functions and triggers of 7.0/2000, with their
    // definitions from syscomments.
    virtual bool LoadViews();
    virtual bool LoadProcedures();
    virtual bool LoadFunctions();
    virtual bool LoadTriggers();
    // The definitions of the objects of List (in ID order) from the rows
    // open on Q (object id, text, encrypted flag; in ID and row order),
    // merged in one forward pass; false when stopped or failed.
    bool LoadDefinitions(TBaseList* List, const QString& Progress);
    // The definition of Trigger, read on Text while Q holds the trigger
    // rows.
    void LoadTriggerText(TTrigger& Trigger, DbQuery& Text);
    // Hands Trigger to its table (toTable), view (toView) or the schema's
    // DDL triggers (toDB): true when placed, and the list owns it. Cursor
    // indexes the table or view list and only moves forward, so triggers
    // must come ordered by parent id; the caller keeps one cursor per list
    // for the whole run. A trigger not placed stays with the caller, with
    // OwnerFound false.
    bool MapTrigger(std::unique_ptr<TTrigger>& Trigger, int& Cursor);
    // The server's dependencies of the loaded views, procedures and
    // functions into the schema's DependencyList.
    virtual bool LoadDependencies();
    // The database diagrams kept in dtproperties.
    virtual bool LoadDiagrams();
    // The extended properties of sysproperties, each on the object it
    // describes; skipped when the schema ignores extended properties.
    virtual bool LoadExtendedProperties();
    // Fills Property from the current row of Q: name and raw value, with
    // Kind, OwnerName and ParentOwner as its owner.
    void FillExtendedProperty(TExtendedProperty& Property, const QString& Kind, const QString& OwnerName,
                              const QString& ParentOwner);
    // The item of List whose ID is the current row's value at Position (a
    // NULL counts as -1); nullptr when none is.
    TBaseObject* FindByIDColumn(const TBaseList& List, int Position);
    // The user tables, in ID order, each with its full-text entry when it
    // has an active full-text index. A stop ends the walk and keeps the
    // tables read.
    virtual bool LoadTables();
    // The lines of the 7.0/2000 table and column queries.
    QStringList TableQuery2000();
    QStringList ColumnQuery2000();
    QStringList FullTextIndexQuery2000();
    // Sorts the loaded lists by name and owner as the comparison expects.
    virtual bool SortSchema();

    // Value rules and foreign keys of 7.0/2000.
    // The check constraints, default constraints and computed-column texts
    // of the tables, the stand-alone defaults and rules, and the binding of
    // those to columns, from one query walked beside the table list.
    virtual bool LoadChecksDefaultsRules();
    // The foreign keys of the tables with their column pairs, from one
    // query walked beside the table list; none asked without tables.
    virtual bool LoadForeignKeys();
    QStringList ChecksDefaultsRulesQuery2000();
    QStringList ForeignKeyQuery2000();

    // The type name of a system type identifier; empty for an unknown one.
    static QString ExternalGetTypeName(int TypeID);
    // Replaces Schema by a schema of the model class of Level, with the
    // loaded properties and alerts carried over. svNA, sv7 and sv8 keep the
    // schema as it is.
    void ConvertSchemaClass(TSQLServerVersion Level);
    // The model class name of the schema of a level; empty for svNA, sv7
    // and sv8, whose schema stays the one the load built.
    static QString SchemaClassName(TSQLServerVersion Level);

    // Runs one kind's load on Q: the skip test, the count, the select with
    // its filter and order, the walk with progress, ReadRow for each row;
    // a failure leaves one esBad alert under the kind's caption. The query
    // is closed on every path.
    TKindResult LoadKind(const TKindLoad& Kind, const std::function<void(DbQuery& Query)>& ReadRow);
    // As LoadKind, for a select whose consecutive rows may belong to one
    // object: ReadRow answers whether its row began a new object, and only
    // those move the row counter of the progress on.
    TKindResult LoadGroupedKind(const TKindLoad& Kind, const std::function<bool(DbQuery& Query)>& ReadRow);

protected:
    bool GetIsSupported() const override;
    // The schema being built as a SQL Server schema; throws ESqlqrxError
    // when there is none.
    TSQLSvrBaseSchema& SQLSchema() const;
    // Column Index of the current row through NullCheck.
    QVariant CheckedValue(const DbQuery& Query, int Index, const QVariant& Default, TErrorState State,
                          const QString& Msg);
    bool SlowConnectionAsked() const;
    // Column Index of the current row, or Default with NullCheck's alert
    // when it is NULL; a value that is no such type throws EDbError.
    int ReadInt(const DbQuery& Query, int Index, int Default, TErrorState State, const QString& Msg);
    QString ReadText(const DbQuery& Query, int Index, const QString& Default, TErrorState State, const QString& Msg);
    bool ReadBool(const DbQuery& Query, int Index, bool Default, TErrorState State, const QString& Msg);
    // One column of Table from the current row of the 7.0/2000 column
    // query; Q is left on the next column's first row.
    std::unique_ptr<TColumn> FillColumn2000(const TBaseTable& Table);
    // Whether the connection loads the objects shipped with the server too.
    bool LoadSystemDatabases() const;
    // The server's version (svNA without a SQL Server connection); the
    // catalog's columns differ between versions.
    TSQLServerVersion ServerVersion() const;

    // Walks List, whose entries are in ID order, beside the open Query,
    // whose rows come in the order of their parent's ID (column
    // ParentColumn): rows of a parent the list does not hold are passed
    // over, and AddRow takes every row of an entry. Progress goes out on
    // even entries; false when the load is to stop.
    bool MergeByParentID(DbQuery& Query, int ParentColumn, const TBaseList& List, const QString& Progress,
                         const std::function<void(TBaseObject& Parent, DbQuery& Query)>& AddRow);

    // Shared by the value-rule and foreign-key loaders of every version.
    // The objects of List by ID, the first of an ID kept.
    static QHash<int, const TBaseObject*> ObjectsByID(const TBaseList& List);
    // Each column of Columns bound to a default object of Defaults whose
    // default name is still empty gets that object's name, owner and
    // bracketed reference; with Rules, the same for its rule. A name loaded
    // from a default constraint is never replaced.
    static void BindColumns(const TBaseList& Columns, const QHash<int, const TBaseObject*>& Defaults,
                            const QHash<int, const TBaseObject*>* Rules);
    // One foreign-key walk over the current rows of Query for both query
    // versions (Later: 2005 and later); false when stopped.
    bool ReadForeignKeys(DbQuery& Query, bool Later);

private:
    TSQLPhysicalConnect& RequireSQLConnect() const;
    // The object of the current row of the 7.0/2000 query of checks,
    // defaults and rules, with all its rows: a text of Table, or a
    // stand-alone default or rule.
    void ReadTableText2000(DbQuery& Query, TBaseTable& Table);
    void ReadStandAlone2000(DbQuery& Query, TSQLSvrBaseSchema& Target);
    // Builds the key of the current row and consumes its rows; the key is
    // appended to Table unless it cannot be made whole.
    void ReadForeignKey(DbQuery& Query, TBaseTable& Table, const QHash<int, TBaseTable*>& TablesByID, bool Later);
    // The shared run of the 7.0/2000 view, procedure and function loaders
    // and its per-row part.
    bool LoadCode2000(const TCodeKind2000& Code);
    void ReadCodeRow2000(const TCodeKind2000& Code, DbQuery& Query);
    // The key columns of the index or key Name of the object ObjectID from
    // the current row of Q on; Q is left on the first row of another.
    void ReadKeyColumns2000(TConstraintObject& Key, int ObjectID, const QString& Name,
                            const QString& NullColumnMsg);
    // The permissions of one row of the permission query on Object, into
    // its list Permissions (Kind:
    // 0 table, 1 view, 2 procedure, 3 function); a view's column bitmap is
    // kept as a placeholder for ExpandViewColumnPermissions2000.
    void ReadPermissionRow2000(const DbQuery& Query, TBaseObject& Object, TBaseList& Permissions, int Kind);
    // Turns every view's placeholders into one permission per column, on
    // Query; false when stopped.
    bool ExpandViewColumnPermissions2000(DbQuery& Query, int FirstPassCount, int Total);
    // The warning of a column permission whose column was not loaded.
    void ColumnNotLoaded2000(const TSQLPermission& Permission, const TBaseObject& Object, int ColumnID);
    // One trigger from the current row of Q, placed by MapTrigger with the
    // cursor of its owner kind.
    void ReadTriggerRow2000(DbQuery& Query, std::unique_ptr<DbQuery>& Text, int& TableCursor, int& ViewCursor);
    // The object the current row of the property query describes, with
    // Property filled for it; nullptr when that object was not loaded.
    TBaseList* PlaceExtendedProperty2000(TExtendedProperty& Property);

    // Pieces of the two 7.0/2000 loads.
    bool ConnectForLoad();
    void MakeSchema2000();
    bool PrepareSchema2000();
    void ReadDatabaseFilename2000();
    bool RunSteps2000(const std::vector<TLoadStep2000>& Steps);
    bool FinishSchema2000();
    void FillDataSchemaDefs2000();

    TSQLPhysicalConnect* FSQLConnect;
    std::vector<TLoadStep2000> FSchemaSteps2000 = DefaultSchemaSteps2000();
    std::vector<TLoadStep2000> FDataSchemaSteps2000 = DefaultDataSchemaSteps2000();
    bool FIgnoreCollationOrder = false;
    bool FIgnoreOwners = false;
    bool FIgnoreAll = true;
};
