/*
 * Gives each compare option class its factory switch values and its help entries.
 * SetFactoryDefaults reads one letter column of two tables, chosen by DefaultsColumn(), and writes
 * the switches through member pointers. The Oracle family applies the common table first and then
 * its own. Each LoadDefaults calls its base first and then appends its own heading and items, so
 * the common "Compare Options" section always comes before the family section.
 * RegisterCompareOptionsClasses adds every class to the class registry.
 */
#include "project/options/compare_options.h"

#include "core/class_registry.h"

#include <cstddef>

namespace {

// Factory value of each switch per class family, one letter per column in
// the order of TDefaults: Base, SQLSvr, MySQL, SSMySQL, MySQLSS, OraMySQL,
// OraBase, Ora, SSOra, OraSS, MySQLOra. "Y" true, "-" false, "." no such
// field. OwnerInScripts is oiHeader everywhere.
template <class TOwner>
struct TDefaultsRow {
    // A pointer to the bool switch this row sets, so a single loop can fill every field.
    bool TOwner::*Field;
    // Eleven letters, indexed by the column DefaultsColumn() returns.
    const char* Values;
};

// This table is applied to every compare class. For example, the IgnorePermissions row
// "---YY---YYY" gives true in column 3 (SSMySQL) and false in column 1 (SQLSvr).
constexpr TDefaultsRow<TBaseCompareOptions> CompareDefaults[] = {
    {&TBaseCompareOptions::IgnoreComments,                   "YYYYYYYYYYY"},
    {&TBaseCompareOptions::IgnoreCRLF,                       "YYYYYYYYYYY"},
    {&TBaseCompareOptions::ConvertInvalidLinefeedsToCRLF,    "-----------"},
    {&TBaseCompareOptions::IgnoreTabs,                       "YYYYYYYYYYY"},
    {&TBaseCompareOptions::IgnoreSpaces,                     "YYYYYYYYYYY"},
    {&TBaseCompareOptions::IgnoreScriptCase,                 "YYYYYYYYYYY"},
    {&TBaseCompareOptions::IgnoreObjectNameCase,             "YYYYYYYYYYY"},
    {&TBaseCompareOptions::IgnorePermissions,                "---YY---YYY"},
    {&TBaseCompareOptions::CompareHigherFeatures,            "-----------"},
    {&TBaseCompareOptions::LogResults,                       "-----------"},
    {&TBaseCompareOptions::IgnoreFullTextIndexes,            "-----------"},
    {&TBaseCompareOptions::IgnoreUsers,                      "---YY---YYY"},
    {&TBaseCompareOptions::IgnoreUserProperties,             "---YY---YY-"},
    {&TBaseCompareOptions::IgnoreUserOnlyPermissions,        "-----------"},
    {&TBaseCompareOptions::AllowPermissionsIfUserPresent,    "-------Y---"},
    {&TBaseCompareOptions::IgnoreAssembly_Data,              "-----------"},
    {&TBaseCompareOptions::IgnoreRoles,                      "---YY---YYY"},
    {&TBaseCompareOptions::IgnoreCertificates,               "---YY---YYY"},
    {&TBaseCompareOptions::IgnoreDatabaseNameInSynonyms,     "---YY---YYY"},
    {&TBaseCompareOptions::IgnoreSET_Statements,             "-----------"},
    {&TBaseCompareOptions::IgnoreExtendedProperties,         "---Y-------"},
    {&TBaseCompareOptions::IgnoreOwners,                     "-----------"},
    {&TBaseCompareOptions::No_Owner_Change,                  "-----------"},
    {&TBaseCompareOptions::EnsureOwner,                      "-----------"},
    {&TBaseCompareOptions::IgnoreWithElement,                "-----------"},
    {&TBaseCompareOptions::IgnoreWithElementOrder,           "-----------"},
    {&TBaseCompareOptions::IgnoreINSTEAD_Triggers,           "---YY---YY-"},
    {&TBaseCompareOptions::IgnoreDML_TriggerOrder,           "-----------"},
    {&TBaseCompareOptions::IgnorePageLock_andRowLock,        "---YY---YY-"},
    {&TBaseCompareOptions::IgnoreAuthorization,              "---YY---YY-"},
    {&TBaseCompareOptions::IgnoreSquareBrackets,             "--YYY---YY-"},
    {&TBaseCompareOptions::IgnoreDiagramProperties,          "YYYYYYYYYYY"},
    {&TBaseCompareOptions::IgnoreDBO,                        "YYYYYYYYYYY"},
    {&TBaseCompareOptions::IgnoreDefaultFileGroup,           "--------YYY"},
    {&TBaseCompareOptions::StrictDefinitionCompare,          "-----------"},
    {&TBaseCompareOptions::Ignore_ColEncryptionKey,          "YYYYYYYYYYY"},
    {&TBaseCompareOptions::Ignore_MasterEncryptKey,          "YYYYYYYYYYY"},
    {&TBaseCompareOptions::FormatDefinitions,                "-----------"},
    {&TBaseCompareOptions::IgnoreTriggers,                   "---------Y-"},
};

// Only TOraBaseCompareOptions::SetFactoryDefaults applies these rows, since their fields belong to
// the Oracle base.
constexpr TDefaultsRow<TOraBaseCompareOptions> OracleDefaults[] = {
    {&TOraBaseCompareOptions::IgnoreDoubleQuotes,                   "......YYYYY"},
    {&TOraBaseCompareOptions::IgnoreAttributes,                     "......--YYY"},
    {&TOraBaseCompareOptions::IgnoreLogging,                        "......--YYY"},
    {&TOraBaseCompareOptions::IgnoreTablespaces,                    "......--YYY"},
    {&TOraBaseCompareOptions::IgnorePhysicalAttributes,             "......YYYYY"},
    {&TOraBaseCompareOptions::IgnoreStorage,                        "......YYYYY"},
    {&TOraBaseCompareOptions::IgnoreSequenceValue,                  "......--YYY"},
    {&TOraBaseCompareOptions::IgnoreCommentProperties,              "......-----"},
    {&TOraBaseCompareOptions::IgnoreDependentObjects_inOtherSchema, "......--YYY"},
    {&TOraBaseCompareOptions::IgnoreSystemNames,                    "......YYYYY"},
};

// TOwner is deduced from both the object and the table, and the two must agree. Column must be
// below 11, the length of every Values string.
template <class TOwner, std::size_t Rows>
void ApplyDefaults(TOwner& Options, const TDefaultsRow<TOwner> (&Table)[Rows], std::size_t Column)
{
    for (const TDefaultsRow<TOwner>& row : Table) {
        // Any letter other than 'Y', '.' included, sets the switch to false.
        Options.*row.Field = row.Values[Column] == 'Y';
    }
}

// AddHelpItems looks up rows here by name. The order of items shown comes from the name lists
// passed in each LoadDefaults, not from the order of these rows.
constexpr THelpText CompareHelpTexts[] = {
    {u"IgnoreComments", u"Ignore comment text in definitions during compare."},
    {u"IgnoreCRLF", u"Ignore carriage return and line feeds in definitions during compare."},
    {u"ConvertInvalidLinefeedsToCRLF",
     u"Convert stand-alone ASCII Characters for Carriage Return (0x13) and Linefeed (0x10) to a CRLF (0x13 0x10) "
     u"combination for compare only."},
    {u"IgnoreTabs", u"Ignore Tab value in definitions during compare."},
    {u"IgnoreSpaces", u"Ignore spaces in definitions during compare."},
    {u"IgnoreScriptCase", u"Ignore text case in definitions during compare."},
    {u"IgnoreObjectNameCase",
     u"When active object name comparison is case sensitive during compare. Object name may include the "
     u"owner/schema."},
    {u"IgnorePermissions", u"Ignore permission properties when comparing and scripting."},
    {u"CompareHigherFeatures",
     u"Compare using the newest server edition properties regardless source or target. By default the source "
     u"properties are compared and any properties introduced by a newer target server edition are ignored. For "
     u"example by default comparing 2005 to 2008 tables SPARSE property is ignored since it does not exist in 2005 "
     u"edition."},
    {u"LogResults", u"Generate a log file to assist debugging the compare."},
    {u"IgnoreFullTextIndexes", u"Ignore all Full-Text Catalogs and Indexes when comparing and scripting."},
    {u"IgnoreUsers", u"Ignore User objects when comparing and deploying the script."},
    {u"IgnoreUserProperties",
     u"Ignore all User properties when comparing and scripting a user. Only the username will be compared and "
     u"scripted."},
    {u"IgnoreUserOnlyPermissions",
     u"Only compare and deploy permissions for roles and members of roles and ignore user specific permissions. "
     u"This is useful when moving to role based security."},
    {u"AllowPermissionsIfUserPresent",
     u"When comparing permissions only compare permissions where the user is present in both source and target. "
     u"When No - SQL Zarvo will compare all permissions. Ignore Permissions or Ignore User Only Permissions will "
     u"override this option."},
    {u"IgnoreAssembly_Data",
     u"Don't compare the assembly definition and file(s) within the Assembly. They will be displayed and scripted "
     u"if required."},
    {u"IgnoreRoles",
     u"Ignore Roles when comparing and deploying the script. Excluding roles may cause the deployment script to "
     u"fail. For example a Schema may depend on a specific Role and this is not deployed."},
    {u"IgnoreCertificates", u"Ignore Certificates, symmetric keys and asymmetric keys for compare and deployment."},
    {u"IgnoreDatabaseNameInSynonyms", u"Ignore references to database and server name in synonyms."},
    {u"IgnoreSET_Statements",
     u"Ignore SET ansi_nulls and quoted_identifier statements within definitions during compare."},
    {u"IgnoreExtendedProperties", u"Ignore extended properties in definitions when comparing and scripting."},
    {u"IgnoreOwners",
     u"Ignore object owners/schema during compare and scripting. We recommend object mapping as a preferred method "
     u"of matching different owners/schema. Deployment scripts may have unexpected outcomes when object owners are "
     u"ignored."},
    {u"No_Owner_Change",
     u"When Ignoring Owners the definition contents are automatically changed to remove the Owner. Set this value "
     u"to prevent definition changes during deployment."},
    {u"EnsureOwner",
     u"Ensure the owner \"DBO\" is shown regardless of whether it is defined within the object definition."},
    {u"IgnoreWithElement",
     u"Ignore all WITH properties within a definition when comparing and scripting. "},
    {u"IgnoreWithElementOrder",
     u"Ignore the order of multiple WITH elements within definition when comparing schema."},
    {u"IgnoreINSTEAD_Triggers", u"Ignore all INSTEAD OF triggers when comparing and scripting."},
    {u"IgnoreDML_TriggerOrder", u"Ignore the order that triggers are defined when comparing and scripting."},
    {u"IgnorePageLock_andRowLock", u"Ignore all Page Lock and Row Lock properties when comparing and scripting."},
    {u"IgnoreAuthorization", u"Ignore any Authorization properties when comparing and scripting."},
    {u"IgnoreSquareBrackets",
     u"Ignore square brackets in object names for views, stored procedures, etc during compare. The bracket will "
     u"be retains for display and script."},
    {u"IgnoreDiagramProperties", u"Ignore extended properties used to display Diagrams in Microsoft Tools."},
    {u"IgnoreDBO",
     u"The DBO schema is common to SQL Server installations and by ignoring DBO the schema will not be compared or "
     u"deployed."},
    {u"IgnoreDefaultFileGroup",
     u"Ignore any filegroup that matches the default filegroup for the database. Ignore filegroups must be off."},
    {u"StrictDefinitionCompare",
     u"When active and for objects that have a definition, SQL Zarvo will compare the object name within the "
     u"definition. Normally the object name within the definition is ignored specifically any delimiters around "
     u"the name. Ignoring Square Brackets should also be off for this option to be effective."},
    {u"Ignore_ColEncryptionKey",
     u"Ignore Column Encryption Key contents during compare. Only script added or removed keys.\n"
     u"IMPORTANT: Scripting Column Encryption Key changes will most likely cause loss of data."},
    {u"Ignore_MasterEncryptKey",
     u"Ignore Master Encryption Key contents during compare. Only script added or removed keys.\n"
     u"IMPORTANT: Scripting Master Encryption Key changes will most likely cause loss of data."},
    {u"FormatDefinitions", u"MySQL definitions are formattted into more readable format"},
    {u"IgnoreTriggers",
     u"Triggers may not script correctly due to conversion issues and will not be compared or scripted"},
    {u"OwnerInScripts",
     u"Scripts for Procedures and other objects don't always include an Owner/Schema. Use this option to change "
     u"the header or change the entire script to include Owner/Schema."},
};

// The shared linked value for the four options that the IgnoreAttributes row lists as its own
// linked options.
constexpr QStringView OverriddenByAttributes = u"IgnoreAttributes!,";

// This table has its own AllowPermissionsIfUserPresent row with Oracle wording. Only
// TOraCompareOptions adds that item, and it adds it from this table.
constexpr THelpText OracleHelpTexts[] = {
    {u"IgnoreDoubleQuotes", u"Ignore double quotes around identifiers in code blocks during compare."},
    {u"IgnoreAttributes",
     u"Ignore all attributes including Logging, Extents, Tablespaces and Storage when comparing and scripting. "
     u"This overrides individual options.",
     u"IgnoreLogging,IgnorePhysicalAttributes,IgnoreTablespaces,IgnoreStorage,"},
    {u"IgnoreLogging", u"Ignore the logging attribute during compare and scripting.", OverriddenByAttributes},
    {u"IgnoreTablespaces", u"Ignore tablespace attribute and partitions when comparing and scripting.",
     OverriddenByAttributes},
    {u"IgnorePhysicalAttributes",
     u"Ignore all physical attributes including storage when comparing and scripting. This overrides Ignore "
     u"Storage if true",
     OverriddenByAttributes},
    {u"IgnoreStorage", u"Ignore all storage properties when comparing and scripting.", OverriddenByAttributes},
    {u"IgnoreSequenceValue", u"Ignore the Sequence values when comparing and scripting Sequence objects"},
    {u"IgnoreCommentProperties", u"Ignore the Comment Properties when comparing and scripting."},
    {u"IgnoreDependentObjects_inOtherSchema",
     u"Do not generate a dependent schema map for objects outside the selected schema."},
    {u"IgnoreSystemNames", u"Ignore system generated constraint and index names in compare and deployment"},
    {u"AllowPermissionsIfUserPresent",
     u"When comparing and deploying permissions apply schema filter to GRANTEE. When No SQL Zarvo will "
     u"compare/deploy all permissions which may fail if the grantee does not exist in target."},
};

} // namespace

void TBaseCompareOptions::SetFactoryDefaults()
{
    // OwnerInScripts is not a bool, so it is set outside the table, after the switches.
    ApplyDefaults(*this, CompareDefaults, static_cast<std::size_t>(DefaultsColumn()));
    OwnerInScripts = oiHeader;
}

void TBaseCompareOptions::LoadDefaults()
{
    // Per its declaration, the base call sets the factory values first, so the help entries are
    // added to an object already holding its built-in switches.
    TBaseOptions::LoadDefaults();
    // OwnerInScripts is listed here even though it has no row in CompareDefaults, because its help
    // text lives in CompareHelpTexts.
    AddHelpItems(u"Compare Options", CompareHelpTexts,
                 {u"IgnoreFullTextIndexes", u"IgnoreComments", u"IgnoreCRLF", u"ConvertInvalidLinefeedsToCRLF",
                  u"IgnoreTabs", u"IgnoreSpaces", u"IgnoreScriptCase", u"IgnoreObjectNameCase", u"IgnorePermissions",
                  u"LogResults", u"CompareHigherFeatures", u"IgnoreTriggers", u"OwnerInScripts", u"EnsureOwner",
                  u"IgnoreDefaultFileGroup", u"IgnoreUserOnlyPermissions", u"StrictDefinitionCompare",
                  u"FormatDefinitions", u"Ignore_ColEncryptionKey", u"Ignore_MasterEncryptKey",
                  u"IgnoreAssembly_Data"});
}

void TSQLSvrCompareOptions::LoadDefaults()
{
    // The SQL Server section is appended after the common section that the base call added.
    TBaseCompareOptions::LoadDefaults();
    AddHelpItems(u"SQL Server Compare Options", CompareHelpTexts,
                 {u"IgnoreSET_Statements", u"IgnoreExtendedProperties", u"IgnoreOwners", u"IgnoreWithElement",
                  u"IgnoreWithElementOrder", u"IgnoreINSTEAD_Triggers", u"IgnoreDML_TriggerOrder",
                  u"IgnoreUserProperties", u"IgnoreAuthorization", u"IgnorePageLock_andRowLock",
                  u"IgnoreSquareBrackets", u"IgnoreDiagramProperties", u"IgnoreUsers", u"IgnoreRoles",
                  u"IgnoreCertificates", u"IgnoreDatabaseNameInSynonyms", u"No_Owner_Change", u"IgnoreDBO",
                  u"AllowPermissionsIfUserPresent"});
}

// Formatting is switched on with the defaults rather than the factory
// values, so stored defaults that switch it off stay as they were saved.
void TOraMySQLCompareOptions::LoadDefaults()
{
    TBaseCompareOptions::LoadDefaults();
    // This must follow the base call, which applies factory values. FormatDefinitions is '-' in
    // every column of its row, so without this line it would be false.
    FormatDefinitions = true;
}

void TOraBaseCompareOptions::SetFactoryDefaults()
{
    // The inherited switches and OwnerInScripts are set before the Oracle-only switches.
    TBaseCompareOptions::SetFactoryDefaults();
    ApplyDefaults(*this, OracleDefaults, static_cast<std::size_t>(DefaultsColumn()));
}

void TOraBaseCompareOptions::LoadDefaults()
{
    TBaseCompareOptions::LoadDefaults();
    // This section uses OracleHelpTexts, so its names must have rows in that table rather than in
    // CompareHelpTexts.
    AddHelpItems(u"Oracle Compare Options", OracleHelpTexts,
                 {u"IgnoreStorage", u"IgnoreSequenceValue", u"IgnoreCommentProperties",
                  u"IgnoreDependentObjects_inOtherSchema", u"IgnorePhysicalAttributes", u"IgnoreAttributes",
                  u"IgnoreLogging", u"IgnoreTablespaces", u"IgnoreDoubleQuotes", u"IgnoreSystemNames"});
}

void TOraCompareOptions::LoadDefaults()
{
    TOraBaseCompareOptions::LoadDefaults();
    // The empty heading adds no heading, so this item lands at the end of the "Oracle Compare
    // Options" section.
    AddHelpItems({}, OracleHelpTexts, {u"AllowPermissionsIfUserPresent"});
}

void RegisterCompareOptionsClasses()
{
    // Eleven classes are registered, the same number as the letter columns in the defaults tables.
    RegisterClass<TBaseCompareOptions>();
    RegisterClass<TSQLSvrCompareOptions>();
    RegisterClass<TMySQLCompareOptions>();
    RegisterClass<TSSMySQLCompareOptions>();
    RegisterClass<TMySQLSSCompareOptions>();
    RegisterClass<TOraMySQLCompareOptions>();
    RegisterClass<TOraBaseCompareOptions>();
    RegisterClass<TOraCompareOptions>();
    RegisterClass<TSSOraCompareOptions>();
    RegisterClass<TOraSSCompareOptions>();
    RegisterClass<TMySQLOraCompareOptions>();
}
