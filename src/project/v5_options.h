/*
 * Holds a version-5 project's options in one flat record that the file reader fills and the
 * conversion reads. TZarvoOptions publishes nearly every field as a Q_GADGET property, so
 * SetImportDefaults and the conversion's ApplyRow can reach a field by its name string.
 * V5ObjectKinds supplies the kind names from which the per-kind Compare flags are named. The
 * schema selection is kept as a plain list of TSchemaSelectionItem records outside that property
 * set.
 */
#pragma once

#include "core/persistent.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// One schema (user) of a version-5 project's schema selection.
struct TSchemaSelectionItem {
    QString username;
    // Starts false until the reader sets it.
    bool selected = false;
};

// The object kinds of version-5 files, in their order: the options compare
// them as "Compare" + kind (loaded as "Load" + kind), reports filter them by
// the kind alone.
inline constexpr std::array<const char*, 35> V5ObjectKinds = {
    "Tables", "Views", "Procedures", "Triggers", "Functions",
    "Defaults", "Rules", "UDTs", "Users", "Roles",
    "Catalogs", "Diagrams", "Permissions", "Properties", "Synonyms",
    "Assemblies", "XMLSchemaCollections", "MessageTypes", "Contracts", "Queues",
    "Services", "Routes", "RemoteServiceBindings", "Schemas", "PartitionFunctions",
    "PartitionSchemes", "Certificates", "AsymmetricKeys", "SymmetricKeys", "EventNotifications",
    "Sequences", "Packages", "Stoplists", "PlanGuides", "BrokerPriorities",
};

// The options of a version-5 project as its file holds them. Everything
// starts as zero, false or empty; the reader sets the import defaults
// before it reads a file.
class TZarvoOptions : public TPersistent {
    // Gives the class a static meta-object without deriving from QObject, which OldValue and
    // SetImportDefaults use to read and write fields by property name through readOnGadget and
    // writeOnGadget.
    Q_GADGET
    Q_PROPERTY(bool CompareTables MEMBER CompareTables)
    Q_PROPERTY(bool CompareViews MEMBER CompareViews)
    Q_PROPERTY(bool CompareProcedures MEMBER CompareProcedures)
    Q_PROPERTY(bool CompareTriggers MEMBER CompareTriggers)
    Q_PROPERTY(bool CompareFunctions MEMBER CompareFunctions)
    Q_PROPERTY(bool CompareDefaults MEMBER CompareDefaults)
    Q_PROPERTY(bool CompareRules MEMBER CompareRules)
    Q_PROPERTY(bool CompareUDTs MEMBER CompareUDTs)
    Q_PROPERTY(bool CompareUsers MEMBER CompareUsers)
    Q_PROPERTY(bool CompareRoles MEMBER CompareRoles)
    Q_PROPERTY(bool CompareCatalogs MEMBER CompareCatalogs)
    Q_PROPERTY(bool CompareDiagrams MEMBER CompareDiagrams)
    Q_PROPERTY(bool ComparePermissions MEMBER ComparePermissions)
    Q_PROPERTY(bool CompareProperties MEMBER CompareProperties)
    Q_PROPERTY(bool CompareSynonyms MEMBER CompareSynonyms)
    Q_PROPERTY(bool CompareAssemblies MEMBER CompareAssemblies)
    Q_PROPERTY(bool CompareXMLSchemaCollections MEMBER CompareXMLSchemaCollections)
    Q_PROPERTY(bool CompareMessageTypes MEMBER CompareMessageTypes)
    Q_PROPERTY(bool CompareContracts MEMBER CompareContracts)
    Q_PROPERTY(bool CompareQueues MEMBER CompareQueues)
    Q_PROPERTY(bool CompareServices MEMBER CompareServices)
    Q_PROPERTY(bool CompareRoutes MEMBER CompareRoutes)
    Q_PROPERTY(bool CompareRemoteServiceBindings MEMBER CompareRemoteServiceBindings)
    Q_PROPERTY(bool CompareSchemas MEMBER CompareSchemas)
    Q_PROPERTY(bool ComparePartitionFunctions MEMBER ComparePartitionFunctions)
    Q_PROPERTY(bool ComparePartitionSchemes MEMBER ComparePartitionSchemes)
    Q_PROPERTY(bool CompareCertificates MEMBER CompareCertificates)
    Q_PROPERTY(bool CompareAsymmetricKeys MEMBER CompareAsymmetricKeys)
    Q_PROPERTY(bool CompareSymmetricKeys MEMBER CompareSymmetricKeys)
    Q_PROPERTY(bool CompareEventNotifications MEMBER CompareEventNotifications)
    Q_PROPERTY(bool CompareSequences MEMBER CompareSequences)
    Q_PROPERTY(bool ComparePackages MEMBER ComparePackages)
    Q_PROPERTY(bool CompareStoplists MEMBER CompareStoplists)
    Q_PROPERTY(bool ComparePlanGuides MEMBER ComparePlanGuides)
    Q_PROPERTY(bool CompareBrokerPriorities MEMBER CompareBrokerPriorities)
    Q_PROPERTY(bool PreserveColOrder MEMBER PreserveColOrder)
    Q_PROPERTY(int SortColsBy MEMBER SortColsBy)
    Q_PROPERTY(bool IgnoreDefaults MEMBER IgnoreDefaults)
    Q_PROPERTY(bool IgnoreDefaultNames MEMBER IgnoreDefaultNames)
    Q_PROPERTY(bool IgnoreBindings MEMBER IgnoreBindings)
    Q_PROPERTY(bool IgnoreIndexesAndConstraints MEMBER IgnoreIndexesAndConstraints)
    Q_PROPERTY(bool IgnoreStatistics MEMBER IgnoreStatistics)
    Q_PROPERTY(bool IgnoreCheckConstraints MEMBER IgnoreCheckConstraints)
    Q_PROPERTY(bool IgnoreForeignKeys MEMBER IgnoreForeignKeys)
    Q_PROPERTY(bool IgnoreFillFactors MEMBER IgnoreFillFactors)
    Q_PROPERTY(bool IgnoreIndexAndConstraintNames MEMBER IgnoreIndexAndConstraintNames)
    Q_PROPERTY(bool IgnoreWithNoCheck MEMBER IgnoreWithNoCheck)
    Q_PROPERTY(bool IgnoreCollationOrder MEMBER IgnoreCollationOrder)
    Q_PROPERTY(bool IgnoreFileGroups MEMBER IgnoreFileGroups)
    Q_PROPERTY(bool IgnoreFulltextIndexes MEMBER IgnoreFulltextIndexes)
    Q_PROPERTY(bool IgnoreIdentitySettings MEMBER IgnoreIdentitySettings)
    Q_PROPERTY(bool IgnoreDataCompression MEMBER IgnoreDataCompression)
    Q_PROPERTY(bool IgnoreChangeTracking MEMBER IgnoreChangeTracking)
    Q_PROPERTY(bool IgnoreLockEscalation MEMBER IgnoreLockEscalation)
    Q_PROPERTY(bool IgnoreReplicationSettings MEMBER IgnoreReplicationSettings)
    Q_PROPERTY(bool IncludeWithValues MEMBER IncludeWithValues)
    Q_PROPERTY(bool IgnoreComments MEMBER IgnoreComments)
    Q_PROPERTY(bool IgnoreCRLF MEMBER IgnoreCRLF)
    Q_PROPERTY(bool IgnoreTabs MEMBER IgnoreTabs)
    Q_PROPERTY(bool IgnoreSpaces MEMBER IgnoreSpaces)
    Q_PROPERTY(bool IgnoreCase MEMBER IgnoreCase)
    Q_PROPERTY(bool IgnoreSETStatements MEMBER IgnoreSETStatements)
    Q_PROPERTY(bool DropAndRecreate MEMBER DropAndRecreate)
    Q_PROPERTY(QString ScriptHeader MEMBER ScriptHeader)
    Q_PROPERTY(bool AddUseInSchema MEMBER AddUseInSchema)
    Q_PROPERTY(bool DropAndRecreateTables MEMBER DropAndRecreateTables)
    Q_PROPERTY(bool AutoFixIncorrectNames MEMBER AutoFixIncorrectNames)
    Q_PROPERTY(bool IgnoreDataCase MEMBER IgnoreDataCase)
    Q_PROPERTY(bool IgnoreTimestamps MEMBER IgnoreTimestamps)
    Q_PROPERTY(bool IgnoreBlobs MEMBER IgnoreBlobs)
    Q_PROPERTY(bool IgnoreGUIDs MEMBER IgnoreGUIDs)
    Q_PROPERTY(bool DisableForeignKeys MEMBER DisableForeignKeys)
    Q_PROPERTY(bool DisableTriggers MEMBER DisableTriggers)
    Q_PROPERTY(bool DisableIndexesAndConstraints MEMBER DisableIndexesAndConstraints)
    Q_PROPERTY(bool ShowOnlyModifiedColumns MEMBER ShowOnlyModifiedColumns)
    Q_PROPERTY(bool MatchNullToEmptyString MEMBER MatchNullToEmptyString)
    Q_PROPERTY(QString DataScriptHeader MEMBER DataScriptHeader)
    Q_PROPERTY(bool AddUseInData MEMBER AddUseInData)
    Q_PROPERTY(bool CompareOwners MEMBER CompareOwners)
    Q_PROPERTY(bool UseOwnerMapping MEMBER UseOwnerMapping)
    Q_PROPERTY(QStringList OwnerMapping MEMBER OwnerMapping)
    Q_PROPERTY(bool IgnoreObjectNameCase MEMBER IgnoreObjectNameCase)
    Q_PROPERTY(bool LoadSystemDatabasesAndObjects MEMBER LoadSystemDatabasesAndObjects)
    Q_PROPERTY(int ConnectionTimeout MEMBER ConnectionTimeout)
    Q_PROPERTY(int CommandTimeout MEMBER CommandTimeout)
    Q_PROPERTY(int RowDeliminiter MEMBER RowDeliminiter)
    Q_PROPERTY(int ColumnDeliminiter MEMBER ColumnDeliminiter)
    Q_PROPERTY(int TextQualifier MEMBER TextQualifier)
    Q_PROPERTY(int SaveFormat MEMBER SaveFormat)
    Q_PROPERTY(QString DisplayFilters MEMBER DisplayFilters)

public:
    // Leaves every field at its in-class initialiser (zero, false or empty), which are not the
    // version-5 defaults; SetImportDefaults sets those.
    TZarvoOptions() = default;

    // The values a version-5 file starts from; the delimiters, text
    // qualifier, save format, display filters and both headers keep theirs.
    void SetImportDefaults();

    // One flag per entry of V5ObjectKinds, in the same order; SetImportDefaults sets all of them
    // true. ComparePermissions, CompareUsers, CompareRoles, CompareCertificates and
    // CompareProperties feed current Ignore options inverted, so CompareUsers true gives
    // IgnoreUsers false.
    bool CompareTables = false;
    bool CompareViews = false;
    bool CompareProcedures = false;
    bool CompareTriggers = false;
    bool CompareFunctions = false;
    bool CompareDefaults = false;
    bool CompareRules = false;
    bool CompareUDTs = false;
    bool CompareUsers = false;
    bool CompareRoles = false;
    bool CompareCatalogs = false;
    bool CompareDiagrams = false;
    bool ComparePermissions = false;
    bool CompareProperties = false;
    bool CompareSynonyms = false;
    bool CompareAssemblies = false;
    bool CompareXMLSchemaCollections = false;
    bool CompareMessageTypes = false;
    bool CompareContracts = false;
    bool CompareQueues = false;
    bool CompareServices = false;
    bool CompareRoutes = false;
    bool CompareRemoteServiceBindings = false;
    bool CompareSchemas = false;
    bool ComparePartitionFunctions = false;
    bool ComparePartitionSchemes = false;
    bool CompareCertificates = false;
    bool CompareAsymmetricKeys = false;
    bool CompareSymmetricKeys = false;
    bool CompareEventNotifications = false;
    bool CompareSequences = false;
    bool ComparePackages = false;
    bool CompareStoplists = false;
    bool ComparePlanGuides = false;
    bool CompareBrokerPriorities = false;
    bool PreserveColOrder = false;
    // Written into the current SortColumnsBy option; when that option is an enumeration only the
    // low byte is kept.
    int SortColsBy = 0;
    bool IgnoreDefaults = false;
    // SetImportDefaults starts this true, unlike most of the table flags.
    bool IgnoreDefaultNames = false;
    bool IgnoreBindings = false;
    bool IgnoreIndexesAndConstraints = false;
    // Feeds two current table options, IgnoreStatistics and IgnoreSTATISTICS__NORECOMPUTE, both
    // only on the SQL Server table class.
    bool IgnoreStatistics = false;
    bool IgnoreCheckConstraints = false;
    bool IgnoreForeignKeys = false;
    bool IgnoreFillFactors = false;
    bool IgnoreIndexAndConstraintNames = false;
    bool IgnoreWithNoCheck = false;
    bool IgnoreCollationOrder = false;
    bool IgnoreFileGroups = false;
    bool IgnoreFulltextIndexes = false;
    bool IgnoreIdentitySettings = false;
    bool IgnoreDataCompression = false;
    bool IgnoreChangeTracking = false;
    bool IgnoreLockEscalation = false;
    bool IgnoreReplicationSettings = false;
    bool IncludeWithValues = false;
    bool IgnoreComments = false;
    bool IgnoreCRLF = false;
    bool IgnoreTabs = false;
    bool IgnoreSpaces = false;
    // Feeds both IgnoreScriptCase and IgnoreObjectNameCase of the compare options.
    bool IgnoreCase = false;
    bool IgnoreSETStatements = false;
    // The conversion rows carry DropAndRecreateTables into the script options but have no row for
    // this flag.
    bool DropAndRecreate = false;
    QString ScriptHeader;
    bool AddUseInSchema = false;
    bool DropAndRecreateTables = false;
    bool AutoFixIncorrectNames = false;
    // Feeds both the data map's IgnoreObjectNameCase and the data compare's IgnoreCase.
    bool IgnoreDataCase = false;
    bool IgnoreTimestamps = false;
    // Written into the current data map option IgnoreBinary.
    bool IgnoreBlobs = false;
    bool IgnoreGUIDs = false;
    // Starts true at import, as do DisableTriggers and DisableIndexesAndConstraints. These are the
    // option-level values, separate from the same-named flags that the reader stores in each Data
    // section and selected item.
    bool DisableForeignKeys = false;
    bool DisableTriggers = false;
    bool DisableIndexesAndConstraints = false;
    bool ShowOnlyModifiedColumns = false;
    bool MatchNullToEmptyString = false;
    QString DataScriptHeader;
    bool AddUseInData = false;
    // Starts true at import and is written inverted into IgnoreOwners on the SQL Server compare
    // class, so a file that omits it gives IgnoreOwners false.
    bool CompareOwners = false;
    bool UseOwnerMapping = false;
    QStringList OwnerMapping;
    // As a non-property it cannot be reached by name through the meta-object, so SetImportDefaults
    // clears it directly.
    QList<TSchemaSelectionItem> SchemaSelectionList;   // not published: plain records
    // The conversion rows fill the current IgnoreObjectNameCase options from IgnoreCase and
    // IgnoreDataCase rather than from this field.
    bool IgnoreObjectNameCase = false;
    // Written into LoadSystemObjects, and only when the load options object is of the SQL Server
    // load class.
    bool LoadSystemDatabasesAndObjects = false;
    // 0 only until SetImportDefaults runs, which starts the two timeouts at 60 and 600.
    int ConnectionTimeout = 0;
    int CommandTimeout = 0;
    // No conversion row reads this field or the three after it.
    int RowDeliminiter = 0;
    int ColumnDeliminiter = 0;
    int TextQualifier = 0;
    int SaveFormat = 0;
    QString DisplayFilters;
};
