#include "project/options/option_classes.h"

#include "project/options/option_test_support.h"

#include "model/class_registry.h"
#include "model/util/qstring_printer.h"
#include "project/options/options.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace {

// What a new object of one option class holds after LoadDefaults: its
// published options in order, the Boolean switches that are on (published
// or held), and its help entries in order ("#" marks a heading).
struct TOptionClassCase {
    const char* ClassName;
    QStringList Published;
    QStringList SwitchesOn;
    QStringList Help;
};

void PrintTo(const TOptionClassCase& Case, std::ostream* os)
{
    *os << Case.ClassName;
}

const std::map<QString, QString>& HelpTexts()
{
    static const std::map<QString, QString> texts = {
        {"ConnectionTimeout",
         "Timeout in Seconds before issuing connection failure error. 0 = Use system defaults."},
        {"CommandTimeout",
         "Timeout in Seconds for a query command. 0 = use system defaults."},
        {"SlowConnection",
         "Auto adjust connection properties to compensate for slow connections. May affect load "
         "performance."},
        {"LoadSystemObjects",
         "Load SQL Server system objects for compare or display. Typically system objects are not "
         "required to be loaded and should be ignored."},
        {"EncryptedConnection",
         "Switch on encrypted connection using the driver encryption support. See Microsoft "
         "website for encryption configuration. This does not encrypt the connection without "
         "additional setup."},
        {"LegacyDependManager",
         "Use the legacy dependency analysis process."},
        {"PreserveColumnOrder",
         "When active SQL Zarvo will force a recreate of the target table to ensure the column "
         "orders remain the same as the source table. When off any additional columns are simply "
         "added to the end of the column list."},
        {"SortColumnsBy",
         "The columns are normally displayed in Positional Order which is generally the order "
         "they are created. Column name order sorts the columns alphabetically which is useful "
         "when comparing tables that have the same columns however in a different positional "
         "order."},
        {"IgnoreCollation",
         "Ignore the Collation property when comparing and scripting."},
        {"IgnoreAllIndexesAndConstraints",
         "Ignore all index and constraint information including Primary keys when comparing and "
         "scripting."},
        {"IgnoreIndexesAndConstraints",
         "Ignore index and constraint information when comparing and scripting. Primary keys will "
         "be included."},
        {"IgnoreIndexAndConstraintNames",
         "Ignore Index, Constraint, Check Constraint names during compare."},
        {"IgnoreCheckConstraints",
         "Ignore all check constraint information when comparing and scripting."},
        {"IgnoreForeignKeys",
         "Ignore all foreign key information when comparing and scripting."},
        {"IgnoreForeignKeyNames",
         "Ignore the Foreign key name during compare."},
        {"IgnoreBindings",
         "Ignore all bound Rules and Defaults when comparing and scripting. These bindings are "
         "generated with sp_bind..."},
        {"IgnoreDefaults",
         "Ignore all default features including the default value on a column, default bindings "
         "and default names when comparing and scripting."},
        {"IgnoreDefaultNames",
         "Ignore the default name during compare."},
        {"IgnoreSystemDefaultNames",
         "Ignore system default names when comparing and scripting."},
        {"IgnoreFillFactors",
         "Ignore Fill Factor and Padding information on indexes when comparing and scripting."},
        {"IgnoreWithNOCHECK",
         "Ignore WITH NOCHECK property on a constraint when comparing and scripting."},
        {"IgnoreIdentitySettings",
         "Ignore the Identity property on columns when comparing and scripting."},
        {"IgnoreDataCompression",
         "Ignore all Data Compression properties when comparing and scripting. Ignore File Groups "
         "should be set to false if ignore Data Compression is false."},
        {"IgnoreChangeTracking",
         "Ignore all Change Tracking properties when comparing and scripting."},
        {"IgnoreLockEscalation",
         "Ignore all Lock Escalation properties when comparing and scripting."},
        {"IgnoreNotForReplication",
         "Ignore Not For Replication properties when comparing and scripting."},
        {"IgnoreReplicationSettings",
         "Ignore all Replication properties such as SQL Sever added columns, triggers and "
         "constraints when comparing and scripting."},
        {"IgnoreStatistics",
         "Ignore Statistics when comparing and scripting."},
        {"IgnoreFileGroups",
         "Ignore all File Group properties when comparing and scripting. File group properties "
         "include partition schemes and functions. Data compression information also requires "
         "partition data."},
        {"IgnoreSTATISTICS__NORECOMPUTE",
         "Ignore the STATISTICS_NORECOMPUTE property when comparing and scripting."},
        {"IncludeWithValues",
         "When adding a column to an existing table With Values forces the default value into the "
         "existing records"},
        {"Ignore_ColumnEncryption",
         "Ignore changes to column encryption properties during compare"},
        {"Allow_Encrypt_Drop",
         "WARNING: A change to a column encryption key requires a drop of all associated "
         "encrypted columns and loss of data. Set to No to prevent column drops."},
        {"Ignore_Str_Types",
         "Ignore varchar and nvarchar type name during compare. These types will be displayed and "
         "scripted using original values. Also difference in size or UDT base type continue to "
         "generate a compare difference."},
        {"IgnoreAutoInc",
         "Ignore compare and script of the Auto_Increment value on a table."},
        {"IgnoreEngine",
         "Ignore compare and script of the Engine value on a table."},
        {"IgnoreComments",
         "Ignore comment text in definitions during compare."},
        {"IgnoreCRLF",
         "Ignore carriage return and line feeds in definitions during compare."},
        {"ConvertInvalidLinefeedsToCRLF",
         "Convert stand-alone ASCII Characters for Carriage Return (0x13) and Linefeed (0x10) to "
         "a CRLF (0x13 0x10) combination for compare only."},
        {"IgnoreTabs",
         "Ignore Tab value in definitions during compare."},
        {"IgnoreSpaces",
         "Ignore spaces in definitions during compare."},
        {"IgnoreScriptCase",
         "Ignore text case in definitions during compare."},
        {"IgnoreObjectNameCase",
         "When active object name comparison is case sensitive during compare. Object name may "
         "include the owner/schema."},
        {"IgnorePermissions",
         "Ignore permission properties when comparing and scripting."},
        {"CompareHigherFeatures",
         "Compare using the newest server edition properties regardless source or target. By "
         "default the source properties are compared and any properties introduced by a newer "
         "target server edition are ignored. For example by default comparing 2005 to 2008 tables "
         "SPARSE property is ignored since it does not exist in 2005 edition."},
        {"LogResults",
         "Generate a log file to assist debugging the compare."},
        {"IgnoreFullTextIndexes",
         "Ignore all Full-Text Catalogs and Indexes when comparing and scripting."},
        {"IgnoreUsers",
         "Ignore User objects when comparing and deploying the script."},
        {"IgnoreUserProperties",
         "Ignore all User properties when comparing and scripting a user. Only the username will "
         "be compared and scripted."},
        {"IgnoreUserOnlyPermissions",
         "Only compare and deploy permissions for roles and members of roles and ignore user "
         "specific permissions. This is useful when moving to role based security."},
        {"AllowPermissionsIfUserPresent",
         "When comparing permissions only compare permissions where the user is present in both "
         "source and target. When No - SQL Zarvo will compare all permissions. Ignore Permissions "
         "or Ignore User Only Permissions will override this option."},
        {"IgnoreAssembly_Data",
         "Don't compare the assembly definition and file(s) within the Assembly. They will be "
         "displayed and scripted if required."},
        {"IgnoreRoles",
         "Ignore Roles when comparing and deploying the script. Excluding roles may cause the "
         "deployment script to fail. For example a Schema may depend on a specific Role and this "
         "is not deployed."},
        {"IgnoreCertificates",
         "Ignore Certificates, symmetric keys and asymmetric keys for compare and deployment."},
        {"IgnoreDatabaseNameInSynonyms",
         "Ignore references to database and server name in synonyms."},
        {"IgnoreSET_Statements",
         "Ignore SET ansi_nulls and quoted_identifier statements within definitions during "
         "compare."},
        {"IgnoreExtendedProperties",
         "Ignore extended properties in definitions when comparing and scripting."},
        {"IgnoreOwners",
         "Ignore object owners/schema during compare and scripting. We recommend object mapping "
         "as a preferred method of matching different owners/schema. Deployment scripts may have "
         "unexpected outcomes when object owners are ignored."},
        {"No_Owner_Change",
         "When Ignoring Owners the definition contents are automatically changed to remove the "
         "Owner. Set this value to prevent definition changes during deployment."},
        {"EnsureOwner",
         "Ensure the owner \"DBO\" is shown regardless of whether it is defined within the object "
         "definition."},
        {"IgnoreWithElement",
         "Ignore all WITH properties within a definition when comparing and scripting. "},
        {"IgnoreWithElementOrder",
         "Ignore the order of multiple WITH elements within definition when comparing schema."},
        {"IgnoreINSTEAD_Triggers",
         "Ignore all INSTEAD OF triggers when comparing and scripting."},
        {"IgnoreDML_TriggerOrder",
         "Ignore the order that triggers are defined when comparing and scripting."},
        {"IgnorePageLock_andRowLock",
         "Ignore all Page Lock and Row Lock properties when comparing and scripting."},
        {"IgnoreAuthorization",
         "Ignore any Authorization properties when comparing and scripting."},
        {"IgnoreSquareBrackets",
         "Ignore square brackets in object names for views, stored procedures, etc during "
         "compare. The bracket will be retains for display and script."},
        {"IgnoreDiagramProperties",
         "Ignore extended properties used to display Diagrams in Microsoft Tools."},
        {"IgnoreDBO",
         "The DBO schema is common to SQL Server installations and by ignoring DBO the schema "
         "will not be compared or deployed."},
        {"IgnoreDefaultFileGroup",
         "Ignore any filegroup that matches the default filegroup for the database. Ignore "
         "filegroups must be off."},
        {"StrictDefinitionCompare",
         "When active and for objects that have a definition, SQL Zarvo will compare the object "
         "name within the definition. Normally the object name within the definition is ignored "
         "specifically any delimiters around the name. Ignoring Square Brackets should also be "
         "off for this option to be effective."},
        {"Ignore_ColEncryptionKey",
         "Ignore Column Encryption Key contents during compare. Only script added or removed "
         "keys.\nIMPORTANT: Scripting Column Encryption Key changes will most likely cause loss of "
         "data."},
        {"Ignore_MasterEncryptKey",
         "Ignore Master Encryption Key contents during compare. Only script added or removed "
         "keys.\nIMPORTANT: Scripting Master Encryption Key changes will most likely cause loss of "
         "data."},
        {"FormatDefinitions",
         "MySQL definitions are formattted into more readable format"},
        {"IgnoreDoubleQuotes",
         "Ignore double quotes around identifiers in code blocks during compare."},
        {"IgnoreAttributes",
         "Ignore all attributes including Logging, Extents, Tablespaces and Storage when "
         "comparing and scripting. This overrides individual options."},
        {"IgnoreLogging",
         "Ignore the logging attribute during compare and scripting."},
        {"IgnoreTablespaces",
         "Ignore tablespace attribute and partitions when comparing and scripting."},
        {"IgnorePhysicalAttributes",
         "Ignore all physical attributes including storage when comparing and scripting. This "
         "overrides Ignore Storage if true"},
        {"IgnoreStorage",
         "Ignore all storage properties when comparing and scripting."},
        {"IgnoreSequenceValue",
         "Ignore the Sequence values when comparing and scripting Sequence objects"},
        {"IgnoreCommentProperties",
         "Ignore the Comment Properties when comparing and scripting."},
        {"IgnoreDependentObjects_inOtherSchema",
         "Do not generate a dependent schema map for objects outside the selected schema."},
        {"IgnoreTriggers",
         "Triggers may not script correctly due to conversion issues and will not be compared or "
         "scripted"},
        {"OwnerInScripts",
         "Scripts for Procedures and other objects don't always include an Owner/Schema. Use this "
         "option to change the header or change the entire script to include Owner/Schema."},
        {"IgnoreSystemNames",
         "Ignore system generated constraint and index names in compare and deployment"},
    };
    return texts;
}

const QString OracleAllowPermissionsText =
    "When comparing and deploying permissions apply schema filter to GRANTEE. When No SQL Zarvo will "
    "compare/deploy all permissions which may fail if the grantee does not exist in target.";

using TSwitchList = std::vector<std::pair<QString, bool>>;

template <class T, class Field>
void AddSwitches(TSwitchList& List, const T& Options, std::initializer_list<std::pair<const char*, Field>> Fields)
{
    for (const auto& [name, field] : Fields) {
        List.emplace_back(name, Options.*field);
    }
}

// Every Boolean switch an option object holds, by option name.
TSwitchList Switches(const TBaseOptions& Options)
{
    TSwitchList list;
    if (const auto* load = dynamic_cast<const TBaseLoadOptions*>(&Options)) {
        using F = bool TBaseLoadOptions::*;
        AddSwitches<TBaseLoadOptions, F>(list, *load,
            {{"SlowConnection", &TBaseLoadOptions::SlowConnection},
             {"EncryptedConnection", &TBaseLoadOptions::EncryptedConnection},
             {"LegacyDependManager", &TBaseLoadOptions::LegacyDependManager},
             {"UseMySQLOwner", &TBaseLoadOptions::UseMySQLOwner}});
    }
    if (const auto* load = dynamic_cast<const TSQLSvrLoadOptions*>(&Options)) {
        list.emplace_back("LoadSystemObjects", load->LoadSystemObjects);
    }
    if (const auto* table = dynamic_cast<const TBaseTableOptions*>(&Options)) {
        using F = bool TBaseTableOptions::*;
        using T = TBaseTableOptions;
        AddSwitches<T, F>(list, *table,
            {{"IgnoreDefaults", &T::IgnoreDefaults}, {"PreserveColumnOrder", &T::PreserveColumnOrder},
             {"IgnoreIndexesAndConstraints", &T::IgnoreIndexesAndConstraints},
             {"IgnoreForeignKeys", &T::IgnoreForeignKeys}, {"IgnoreCheckConstraints", &T::IgnoreCheckConstraints},
             {"IgnoreCollation", &T::IgnoreCollation},
             {"IgnoreIndexAndConstraintNames", &T::IgnoreIndexAndConstraintNames},
             {"IgnoreWithNOCHECK", &T::IgnoreWithNOCHECK}, {"IgnoreBindings", &T::IgnoreBindings},
             {"IgnoreFillFactors", &T::IgnoreFillFactors},
             {"IgnoreReplicationSettings", &T::IgnoreReplicationSettings},
             {"IgnoreChangeTracking", &T::IgnoreChangeTracking},
             {"IgnoreDataCompression", &T::IgnoreDataCompression}, {"IgnoreStatistics", &T::IgnoreStatistics},
             {"IgnoreFileGroups", &T::IgnoreFileGroups}, {"IgnoreIdentitySettings", &T::IgnoreIdentitySettings},
             {"IgnoreSTATISTICS__NORECOMPUTE", &T::IgnoreSTATISTICS__NORECOMPUTE},
             {"IgnoreLockEscalation", &T::IgnoreLockEscalation}, {"IncludeWithValues", &T::IncludeWithValues},
             {"IgnoreNotForReplication", &T::IgnoreNotForReplication},
             {"IgnoreDefaultNames", &T::IgnoreDefaultNames},
             {"IgnoreSystemDefaultNames", &T::IgnoreSystemDefaultNames}, {"IgnoreEngine", &T::IgnoreEngine},
             {"IgnoreAutoInc", &T::IgnoreAutoInc}, {"IgnoreForeignKeyNames", &T::IgnoreForeignKeyNames},
             {"Allow_Encrypt_Drop", &T::Allow_Encrypt_Drop},
             {"Ignore_ColumnEncryption", &T::Ignore_ColumnEncryption}, {"Ignore_Str_Types", &T::Ignore_Str_Types},
             {"IgnoreAllIndexesAndConstraints", &T::IgnoreAllIndexesAndConstraints}});
    }
    if (const auto* compare = dynamic_cast<const TBaseCompareOptions*>(&Options)) {
        using F = bool TBaseCompareOptions::*;
        using T = TBaseCompareOptions;
        AddSwitches<T, F>(list, *compare,
            {{"IgnoreTabs", &T::IgnoreTabs}, {"IgnoreSpaces", &T::IgnoreSpaces}, {"IgnoreCRLF", &T::IgnoreCRLF},
             {"IgnoreComments", &T::IgnoreComments}, {"IgnoreScriptCase", &T::IgnoreScriptCase},
             {"IgnoreObjectNameCase", &T::IgnoreObjectNameCase}, {"IgnorePermissions", &T::IgnorePermissions},
             {"IgnoreFullTextIndexes", &T::IgnoreFullTextIndexes},
             {"ConvertInvalidLinefeedsToCRLF", &T::ConvertInvalidLinefeedsToCRLF},
             {"LogResults", &T::LogResults}, {"CompareHigherFeatures", &T::CompareHigherFeatures},
             {"IgnoreRoles", &T::IgnoreRoles}, {"IgnoreDML_TriggerOrder", &T::IgnoreDML_TriggerOrder},
             {"IgnoreExtendedProperties", &T::IgnoreExtendedProperties}, {"No_Owner_Change", &T::No_Owner_Change},
             {"IgnoreSET_Statements", &T::IgnoreSET_Statements}, {"IgnoreCertificates", &T::IgnoreCertificates},
             {"IgnoreWithElement", &T::IgnoreWithElement}, {"IgnoreSquareBrackets", &T::IgnoreSquareBrackets},
             {"IgnoreUserProperties", &T::IgnoreUserProperties}, {"IgnoreUsers", &T::IgnoreUsers},
             {"IgnoreDBO", &T::IgnoreDBO}, {"IgnoreINSTEAD_Triggers", &T::IgnoreINSTEAD_Triggers},
             {"IgnoreWithElementOrder", &T::IgnoreWithElementOrder},
             {"IgnoreDatabaseNameInSynonyms", &T::IgnoreDatabaseNameInSynonyms},
             {"IgnoreOwners", &T::IgnoreOwners}, {"IgnoreAuthorization", &T::IgnoreAuthorization},
             {"IgnoreDiagramProperties", &T::IgnoreDiagramProperties},
             {"IgnorePageLock_andRowLock", &T::IgnorePageLock_andRowLock}, {"IgnoreTriggers", &T::IgnoreTriggers},
             {"IgnoreDefaultFileGroup", &T::IgnoreDefaultFileGroup},
             {"AllowPermissionsIfUserPresent", &T::AllowPermissionsIfUserPresent},
             {"IgnoreUserOnlyPermissions", &T::IgnoreUserOnlyPermissions},
             {"StrictDefinitionCompare", &T::StrictDefinitionCompare},
             {"FormatDefinitions", &T::FormatDefinitions},
             {"Ignore_ColEncryptionKey", &T::Ignore_ColEncryptionKey},
             {"Ignore_MasterEncryptKey", &T::Ignore_MasterEncryptKey}, {"EnsureOwner", &T::EnsureOwner},
             {"IgnoreAssembly_Data", &T::IgnoreAssembly_Data}});
    }
    if (const auto* oracle = dynamic_cast<const TOraBaseCompareOptions*>(&Options)) {
        using F = bool TOraBaseCompareOptions::*;
        using T = TOraBaseCompareOptions;
        AddSwitches<T, F>(list, *oracle,
            {{"IgnoreStorage", &T::IgnoreStorage}, {"IgnoreSequenceValue", &T::IgnoreSequenceValue},
             {"IgnoreCommentProperties", &T::IgnoreCommentProperties},
             {"IgnoreDependentObjects_inOtherSchema", &T::IgnoreDependentObjects_inOtherSchema},
             {"IgnorePhysicalAttributes", &T::IgnorePhysicalAttributes}, {"IgnoreLogging", &T::IgnoreLogging},
             {"IgnoreTablespaces", &T::IgnoreTablespaces}, {"IgnoreDoubleQuotes", &T::IgnoreDoubleQuotes},
             {"IgnoreSystemNames", &T::IgnoreSystemNames}, {"IgnoreAttributes", &T::IgnoreAttributes}});
    }
    return list;
}

QStringList PublishedNames(const TPersistent& Object)
{
    QStringList names;
    for (const TPropInfo& prop : Object.ClassType().Properties()) {
        names << prop.Name();
    }
    return names;
}

QString ExpectedHelpText(const TBaseOptions& Options, const QString& Name)
{
    if (Name == "AllowPermissionsIfUserPresent" && dynamic_cast<const TOraBaseCompareOptions*>(&Options)) {
        return OracleAllowPermissionsText;
    }
    return HelpTexts().at(Name);
}

// Published options and help entries shared by whole families.
const QStringList LoadPublished = {"ConnectionTimeout", "CommandTimeout", "SlowConnection"};
const QStringList LoadHelp = {"ConnectionTimeout", "CommandTimeout", "SlowConnection", "EncryptedConnection",
                              "LegacyDependManager"};

const QStringList GeneralTableHelp = {"#General Table Options", "PreserveColumnOrder", "SortColumnsBy",
    "IgnoreCollation", "IgnoreDefaults", "IgnoreAllIndexesAndConstraints", "IgnoreIndexesAndConstraints",
    "IgnoreCheckConstraints", "IgnoreForeignKeys", "IgnoreIndexAndConstraintNames", "IgnoreForeignKeyNames",
    "Allow_Encrypt_Drop", "Ignore_ColumnEncryption", "Ignore_Str_Types"};
const QStringList SQLServerTableHelp = {"#SQL Server Table Options", "IgnoreBindings", "IgnoreFillFactors",
    "IgnoreWithNOCHECK", "IgnoreIdentitySettings", "IgnoreDataCompression", "IgnoreChangeTracking",
    "IgnoreLockEscalation", "IgnoreNotForReplication", "IgnoreReplicationSettings", "IgnoreStatistics",
    "IgnoreFileGroups", "IgnoreDefaultNames", "IgnoreSystemDefaultNames", "IgnoreSTATISTICS__NORECOMPUTE",
    "IncludeWithValues"};
const QStringList MySQLTableHelp = {"#General Table Options", "IgnoreAutoInc", "IgnoreEngine"};
const QStringList SQLServerSwitches = {"IgnoreBindings", "IgnoreFillFactors", "IgnoreWithNOCHECK",
    "IgnoreIdentitySettings", "IgnoreDataCompression", "IgnoreChangeTracking", "IgnoreLockEscalation",
    "IgnoreNotForReplication", "IgnoreReplicationSettings", "IgnoreStatistics", "IgnoreFileGroups",
    "IgnoreSTATISTICS__NORECOMPUTE", "IncludeWithValues", "IgnoreCollation", "IgnoreDefaultNames",
    "IgnoreSystemDefaultNames"};
const QStringList MySQLTablePublished = {"PreserveColumnOrder", "SortColumnsBy", "IgnoreCollation",
    "IgnoreDefaults", "IgnoreAllIndexesAndConstraints", "IgnoreIndexesAndConstraints",
    "IgnoreIndexAndConstraintNames", "IgnoreCheckConstraints", "IgnoreForeignKeys", "IgnoreForeignKeyNames",
    "IgnoreAutoInc", "IgnoreEngine"};
const QStringList OraTablePublished = {"PreserveColumnOrder", "SortColumnsBy", "IgnoreCollation",
    "IgnoreDataCompression", "IgnoreDefaults", "IgnoreDefaultNames", "IgnoreAllIndexesAndConstraints",
    "IgnoreIndexesAndConstraints", "IgnoreIndexAndConstraintNames", "IgnoreCheckConstraints", "IgnoreForeignKeys",
    "IgnoreForeignKeyNames"};
const QStringList SSOraTablePublished = {"PreserveColumnOrder", "SortColumnsBy", "IgnoreCollation",
    "IgnoreDefaults", "IgnoreDefaultNames", "IgnoreAllIndexesAndConstraints", "IgnoreIndexesAndConstraints",
    "IgnoreIndexAndConstraintNames", "IgnoreCheckConstraints", "IgnoreForeignKeys", "IgnoreForeignKeyNames",
    "IgnoreDataCompression"};
const QStringList OraSSTablePublished = {"PreserveColumnOrder", "SortColumnsBy", "IgnoreDefaults",
    "IgnoreDefaultNames", "IgnoreAllIndexesAndConstraints", "IgnoreIndexesAndConstraints",
    "IgnoreIndexAndConstraintNames", "IgnoreCheckConstraints", "IgnoreForeignKeys", "IgnoreForeignKeyNames",
    "IgnoreDataCompression"};

const QStringList ComparePublished = {"IgnoreComments", "IgnoreCRLF", "ConvertInvalidLinefeedsToCRLF",
    "IgnoreTabs", "IgnoreSpaces", "IgnoreScriptCase", "IgnoreObjectNameCase", "IgnorePermissions",
    "CompareHigherFeatures", "LogResults"};
const QStringList CompareHelp = {"#Compare Options", "IgnoreFullTextIndexes", "IgnoreComments", "IgnoreCRLF",
    "ConvertInvalidLinefeedsToCRLF", "IgnoreTabs", "IgnoreSpaces", "IgnoreScriptCase", "IgnoreObjectNameCase",
    "IgnorePermissions", "LogResults", "CompareHigherFeatures", "IgnoreTriggers", "OwnerInScripts", "EnsureOwner",
    "IgnoreDefaultFileGroup", "IgnoreUserOnlyPermissions", "StrictDefinitionCompare", "FormatDefinitions",
    "Ignore_ColEncryptionKey", "Ignore_MasterEncryptKey", "IgnoreAssembly_Data"};
const QStringList OracleCompareHelp = {"#Oracle Compare Options", "IgnoreStorage", "IgnoreSequenceValue",
    "IgnoreCommentProperties", "IgnoreDependentObjects_inOtherSchema", "IgnorePhysicalAttributes",
    "IgnoreAttributes", "IgnoreLogging", "IgnoreTablespaces", "IgnoreDoubleQuotes", "IgnoreSystemNames"};
const QStringList CompareOn = {"IgnoreComments", "IgnoreCRLF", "IgnoreTabs", "IgnoreSpaces", "IgnoreScriptCase",
    "IgnoreObjectNameCase", "IgnoreDiagramProperties", "IgnoreDBO", "Ignore_ColEncryptionKey",
    "Ignore_MasterEncryptKey"};
const QStringList CrossServerOn = {"IgnorePermissions", "IgnoreUsers", "IgnoreRoles", "IgnoreCertificates",
    "IgnoreDatabaseNameInSynonyms"};
const QStringList SQLServerSourceOn = {"IgnoreUserProperties", "IgnoreINSTEAD_Triggers",
    "IgnorePageLock_andRowLock", "IgnoreAuthorization", "IgnoreSquareBrackets"};
const QStringList OracleOn = {"IgnoreDoubleQuotes", "IgnorePhysicalAttributes", "IgnoreStorage",
    "IgnoreSystemNames"};
const QStringList OracleCrossServerOn = {"IgnoreAttributes", "IgnoreLogging", "IgnoreTablespaces",
    "IgnoreSequenceValue", "IgnoreDependentObjects_inOtherSchema", "IgnoreDefaultFileGroup"};
const QStringList MySQLComparePublished = {"IgnoreFullTextIndexes", "FormatDefinitions"};
const QStringList OraComparePublished = {"IgnoreDoubleQuotes", "IgnoreAttributes", "IgnoreLogging",
    "IgnoreTablespaces", "IgnorePhysicalAttributes", "IgnoreStorage", "IgnoreSequenceValue",
    "IgnoreCommentProperties", "IgnoreDependentObjects_inOtherSchema", "AllowPermissionsIfUserPresent"};
const QStringList SSOraComparePublished = {"IgnoreExtendedProperties", "IgnoreTriggers", "IgnoreSequenceValue",
    "IgnoreDoubleQuotes", "IgnoreSquareBrackets"};

const std::vector<TOptionClassCase>& OptionClassCases()
{
    static const std::vector<TOptionClassCase> cases = {
        {"TSQLSvrLoadOptions", LoadPublished + QStringList{"LoadSystemObjects", "EncryptedConnection",
                                                           "LegacyDependManager"},
         {}, LoadHelp + QStringList{"#SQL Server Load Options", "LoadSystemObjects"}},
        {"TMySQLLoadOptions", LoadPublished + QStringList{"LegacyDependManager"}, {}, LoadHelp},
        {"TOraLoadOptions", LoadPublished + QStringList{"LegacyDependManager"}, {}, LoadHelp},
        {"TMySQLOraLoadOptions", LoadPublished + QStringList{"LegacyDependManager"}, {"UseMySQLOwner"}, LoadHelp},

        {"TSQLSvrTableOptions",
         {"PreserveColumnOrder", "SortColumnsBy", "IgnoreCollation", "IgnoreAllIndexesAndConstraints",
          "IgnoreIndexesAndConstraints", "IgnoreIndexAndConstraintNames", "IgnoreCheckConstraints",
          "IgnoreForeignKeys", "IgnoreForeignKeyNames", "IgnoreBindings", "IgnoreDefaults", "IgnoreDefaultNames",
          "IgnoreSystemDefaultNames", "IgnoreFillFactors", "IgnoreWithNOCHECK", "IgnoreIdentitySettings",
          "IgnoreDataCompression", "IgnoreChangeTracking", "IgnoreLockEscalation", "IgnoreNotForReplication",
          "IgnoreReplicationSettings", "IgnoreStatistics", "IgnoreFileGroups", "IgnoreSTATISTICS__NORECOMPUTE",
          "IncludeWithValues", "Ignore_ColumnEncryption", "Allow_Encrypt_Drop", "Ignore_Str_Types"},
         {"IgnoreDefaultNames", "IgnoreSystemDefaultNames", "IgnoreFileGroups"},
         GeneralTableHelp + SQLServerTableHelp},
        {"TSQLSvrTableViewOptions",
         {"SortColumnsBy", "IgnoreCollation", "IgnoreDefaults", "IgnoreAllIndexesAndConstraints",
          "IgnoreIndexesAndConstraints", "IgnoreCheckConstraints", "IgnoreForeignKeys", "IgnoreBindings",
          "IgnoreDefaultNames", "IgnoreFillFactors", "IgnoreDataCompression", "IgnoreChangeTracking",
          "IgnoreLockEscalation", "IgnoreNotForReplication", "IgnoreReplicationSettings", "IgnoreStatistics",
          "IgnoreFileGroups", "IgnoreSTATISTICS__NORECOMPUTE"},
         {"IgnoreDefaultNames", "IgnoreSystemDefaultNames", "IgnoreFileGroups"},
         GeneralTableHelp + SQLServerTableHelp},
        {"TMySQLTableOptions", MySQLTablePublished, {"IgnoreEngine"}, GeneralTableHelp + MySQLTableHelp},
        {"TOraMySQLTableOptions", MySQLTablePublished, {"IgnoreEngine", "IgnoreAutoInc"},
         GeneralTableHelp + MySQLTableHelp},
        {"TSSMySQLTableOptions",
         MySQLTablePublished + QStringList{"IgnoreDefaultNames", "IgnoreIdentitySettings", "IncludeWithValues"},
         SQLServerSwitches + QStringList{"IgnoreIndexAndConstraintNames", "IgnoreEngine", "IgnoreAutoInc"},
         GeneralTableHelp + SQLServerTableHelp + MySQLTableHelp + SQLServerTableHelp},
        {"TOraTableOptions", OraTablePublished, {"IgnoreFileGroups"}, GeneralTableHelp},
        {"TOraTableViewOptions", OraTablePublished, {"IgnoreFileGroups"}, GeneralTableHelp},
        {"TSSOraTableOptions", SSOraTablePublished, SQLServerSwitches, GeneralTableHelp + SQLServerTableHelp},
        {"TOraSSTableOptions", OraSSTablePublished, SQLServerSwitches + QStringList{"IgnoreIndexAndConstraintNames"},
         GeneralTableHelp + SQLServerTableHelp},
        {"TMySQLOraTableOptions", SSOraTablePublished,
         {"IgnoreCollation", "IgnoreDefaultNames", "IgnoreSystemDefaultNames", "IgnoreFileGroups"},
         GeneralTableHelp + SQLServerTableHelp},

        {"TSQLSvrCompareOptions",
         ComparePublished + QStringList{"IgnoreFullTextIndexes", "IgnoreUsers", "IgnoreUserProperties",
             "IgnoreUserOnlyPermissions", "AllowPermissionsIfUserPresent", "IgnoreAssembly_Data", "IgnoreRoles",
             "IgnoreCertificates", "IgnoreDatabaseNameInSynonyms", "IgnoreSET_Statements",
             "IgnoreExtendedProperties", "IgnoreOwners", "No_Owner_Change", "EnsureOwner", "IgnoreWithElement",
             "IgnoreWithElementOrder", "IgnoreINSTEAD_Triggers", "IgnoreDML_TriggerOrder",
             "IgnorePageLock_andRowLock", "IgnoreAuthorization", "IgnoreSquareBrackets", "IgnoreDiagramProperties",
             "IgnoreDBO", "IgnoreDefaultFileGroup", "StrictDefinitionCompare", "Ignore_ColEncryptionKey",
             "Ignore_MasterEncryptKey"},
         CompareOn,
         CompareHelp + QStringList{"#SQL Server Compare Options", "IgnoreSET_Statements", "IgnoreExtendedProperties",
             "IgnoreOwners", "IgnoreWithElement", "IgnoreWithElementOrder", "IgnoreINSTEAD_Triggers",
             "IgnoreDML_TriggerOrder", "IgnoreUserProperties", "IgnoreAuthorization", "IgnorePageLock_andRowLock",
             "IgnoreSquareBrackets", "IgnoreDiagramProperties", "IgnoreUsers", "IgnoreRoles", "IgnoreCertificates",
             "IgnoreDatabaseNameInSynonyms", "No_Owner_Change", "IgnoreDBO", "AllowPermissionsIfUserPresent"}},
        {"TMySQLCompareOptions", ComparePublished + MySQLComparePublished,
         CompareOn + QStringList{"IgnoreSquareBrackets"}, CompareHelp},
        {"TSSMySQLCompareOptions", ComparePublished + MySQLComparePublished,
         CompareOn + CrossServerOn + SQLServerSourceOn + QStringList{"IgnoreExtendedProperties"}, CompareHelp},
        {"TMySQLSSCompareOptions", ComparePublished + QStringList{"IgnoreFullTextIndexes"},
         CompareOn + CrossServerOn + SQLServerSourceOn, CompareHelp},
        {"TOraMySQLCompareOptions", ComparePublished + MySQLComparePublished,
         CompareOn + QStringList{"FormatDefinitions"}, CompareHelp},
        {"TOraCompareOptions", ComparePublished + OraComparePublished,
         CompareOn + OracleOn + QStringList{"AllowPermissionsIfUserPresent"},
         CompareHelp + OracleCompareHelp + QStringList{"AllowPermissionsIfUserPresent"}},
        {"TSSOraCompareOptions", ComparePublished + SSOraComparePublished,
         CompareOn + CrossServerOn + SQLServerSourceOn + OracleOn + OracleCrossServerOn,
         CompareHelp + OracleCompareHelp},
        {"TOraSSCompareOptions", ComparePublished + SSOraComparePublished,
         CompareOn + CrossServerOn + SQLServerSourceOn + OracleOn + OracleCrossServerOn
             + QStringList{"IgnoreTriggers"},
         CompareHelp + OracleCompareHelp},
        {"TMySQLOraCompareOptions", ComparePublished + OraComparePublished,
         CompareOn + CrossServerOn + OracleOn + OracleCrossServerOn, CompareHelp + OracleCompareHelp},
    };
    return cases;
}

class OptionClassTest : public ::testing::TestWithParam<TOptionClassCase> {
protected:
    std::unique_ptr<TBaseOptions> MakeLoaded() const
    {
        std::unique_ptr<TPersistent> made = CreateInstance(QString::fromLatin1(GetParam().ClassName));
        EXPECT_NE(made, nullptr);
        auto* options = dynamic_cast<TBaseOptions*>(made.get());
        EXPECT_NE(options, nullptr);
        if (!options) {
            return nullptr;
        }
        made.release();
        std::unique_ptr<TBaseOptions> owned(options);
        owned->LoadDefaults();
        return owned;
    }
};

TEST_P(OptionClassTest, PublishesItsOptionsInOrder)
{
    const std::unique_ptr<TBaseOptions> options = MakeLoaded();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(PublishedNames(*options), GetParam().Published);
}

TEST_P(OptionClassTest, LoadsItsFactoryDefaults)
{
    const std::unique_ptr<TBaseOptions> options = MakeLoaded();
    ASSERT_NE(options, nullptr);
    QStringList on;
    for (const auto& [name, value] : Switches(*options)) {
        if (value) {
            on << name;
        }
    }
    QStringList expected = GetParam().SwitchesOn;
    expected.sort();
    on.sort();
    EXPECT_EQ(on, expected);
    // The non-Boolean options: time-outs of 0, columns by position, owners in script headers.
    for (const TPropInfo& prop : options->ClassType().Properties()) {
        if (prop.Kind() == TPropKind::Integer || prop.Kind() == TPropKind::Enumeration) {
            EXPECT_EQ(prop.GetOrd(options.get()), 0) << prop.Name().toStdString();
        }
    }
    if (const auto* compare = dynamic_cast<const TBaseCompareOptions*>(options.get())) {
        EXPECT_EQ(compare->OwnerInScripts, oiHeader);
    }
}

TEST_P(OptionClassTest, HelpsWithEachOptionsText)
{
    const std::unique_ptr<TBaseOptions> options = MakeLoaded();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(HelpNames(*options), GetParam().Help);
    for (const THelpData& entry : options->HelpList()) {
        if (entry.HelpLevel == hlItem) {
            EXPECT_EQ(entry.HelpValue, ExpectedHelpText(*options, entry.HelpName)) << entry.HelpName.toStdString();
        } else {
            EXPECT_TRUE(entry.HelpValue.isEmpty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllClasses, OptionClassTest, ::testing::ValuesIn(OptionClassCases()),
                         [](const ::testing::TestParamInfo<TOptionClassCase>& Info) {
                             return std::string(Info.param.ClassName);
                         });

TEST(OptionClasses, EveryOptionClassIsRegistered)
{
    for (const char* name :
         {"TBaseOptions", "TBaseLoadOptions", "TBaseTableOptions", "TCustomSQLSvrTableOptions",
          "TBaseCompareOptions", "TOraBaseCompareOptions", "TBaseViewOptions", "TSQLSvrViewOptions",
          "TOraViewOptions", "TMySQLViewOptions", "TBaseScriptOptions", "TScriptOptions", "TSQLSvrScriptOptions",
          "TSSMySQLScriptOptions", "TOraScriptOptions", "TMySQLScriptOptions", "TBaseDataMapOptions",
          "TSQLSvrDataMapOptions", "TOraDataMapOptions", "TMySQLDataMapOptions", "TBaseDataCompareOptions",
          "TSQLDataCompareOptions", "TOraDataCompareOptions", "TMySQLDataCompareOptions", "TBaseDataScriptOptions",
          "TSQLSvrDataScriptOptions", "TMySQLDataScriptOptions", "TOraDataScriptOptions", "TBaseDataExportOptions",
          "TOptions"}) {
        const TClassInfo* cls = TClassRegistry::Find(QString::fromLatin1(name));
        ASSERT_NE(cls, nullptr) << name;
        EXPECT_EQ(cls->Name(), QString::fromLatin1(name));
        EXPECT_TRUE(cls->CanCreate()) << name;
    }
}

} // namespace
