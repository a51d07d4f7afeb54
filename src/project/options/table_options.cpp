/*
 * Gives the table compare options their factory values, their grid help and their registration.
 * SetFactoryDefaults reads one column of the defaults table, chosen by DefaultsColumn, and
 * IsViewOptions turns 'v' entries off for view sets. LoadDefaults chains from the base class: the
 * base adds the general help group, the SQL Server family adds the SQL Server group, and the
 * MySQL-facing classes add their two switches under the general heading. Each help entry is looked
 * up by name in one shared text table.
 */
#include "project/options/table_options.h"

#include "core/class_registry.h"

#include <cstddef>

namespace {

// Factory value of each switch per class family, one letter per column in
// the order of TDefaults: Base, SQLSvr, MySQL, OraMySQL, Ora, SSMySQL, SSOra,
// OraSS, MySQLOra. "Y" true, "-" false, "v" true except in a view set.
// SortColumnsBy is scColumnPos everywhere.
struct TDefaultsRow {
    // A pointer to member lets one loop set any bool switch. Non-bool fields such as SortColumnsBy
    // cannot appear here.
    bool TBaseTableOptions::*Field;
    // Nine characters, indexed by the class family column.
    const char* Values;
};

// Example: IgnoreDefaultNames "-v---vvvv" gives column 1 'v', so it is true for a SQL Server set
// and false when IsViewOptions is set. IgnoreFileGroups "-Y--YYYYY" is false only for Base, MySQL
// and Oracle-MySQL.
constexpr TDefaultsRow TableDefaults[] = {
    {&TBaseTableOptions::PreserveColumnOrder,            "---------"},
    {&TBaseTableOptions::IgnoreCollation,                "-----YYYY"},
    {&TBaseTableOptions::IgnoreAllIndexesAndConstraints, "---------"},
    {&TBaseTableOptions::IgnoreIndexesAndConstraints,    "---------"},
    {&TBaseTableOptions::IgnoreIndexAndConstraintNames,  "-----Y-Y-"},
    {&TBaseTableOptions::IgnoreCheckConstraints,         "---------"},
    {&TBaseTableOptions::IgnoreForeignKeys,              "---------"},
    {&TBaseTableOptions::IgnoreForeignKeyNames,          "---------"},
    {&TBaseTableOptions::IgnoreBindings,                 "-----YYY-"},
    {&TBaseTableOptions::IgnoreDefaults,                 "---------"},
    {&TBaseTableOptions::IgnoreDefaultNames,             "-v---vvvv"},
    {&TBaseTableOptions::IgnoreSystemDefaultNames,       "-Y---YYYY"},
    {&TBaseTableOptions::IgnoreFillFactors,              "-----YYY-"},
    {&TBaseTableOptions::IgnoreWithNOCHECK,              "-----YYY-"},
    {&TBaseTableOptions::IgnoreIdentitySettings,         "-----YYY-"},
    {&TBaseTableOptions::IgnoreDataCompression,          "-----YYY-"},
    {&TBaseTableOptions::IgnoreChangeTracking,           "-----YYY-"},
    {&TBaseTableOptions::IgnoreLockEscalation,           "-----YYY-"},
    {&TBaseTableOptions::IgnoreNotForReplication,        "-----YYY-"},
    {&TBaseTableOptions::IgnoreReplicationSettings,      "-----YYY-"},
    {&TBaseTableOptions::IgnoreStatistics,               "-----YYY-"},
    {&TBaseTableOptions::IgnoreFileGroups,               "-Y--YYYYY"},
    {&TBaseTableOptions::IgnoreSTATISTICS__NORECOMPUTE,  "-----YYY-"},
    {&TBaseTableOptions::IncludeWithValues,              "-----YYY-"},
    {&TBaseTableOptions::Ignore_ColumnEncryption,        "---------"},
    {&TBaseTableOptions::Allow_Encrypt_Drop,             "---------"},
    {&TBaseTableOptions::Ignore_Str_Types,               "---------"},
    {&TBaseTableOptions::IgnoreAutoInc,                  "---Y-Y---"},
    {&TBaseTableOptions::IgnoreEngine,                   "--YY-Y---"},
};

// Looked up by property name. Each entry appears in exactly one of the three name lists below, so
// a class shows only the help of the groups its LoadDefaults adds.
constexpr THelpText TableHelpTexts[] = {
    {u"PreserveColumnOrder",
     u"When active SQL Zarvo will force a recreate of the target table to ensure the column orders remain the same "
     u"as the source table. When off any additional columns are simply added to the end of the column list."},
    {u"SortColumnsBy",
     u"The columns are normally displayed in Positional Order which is generally the order they are created. "
     u"Column name order sorts the columns alphabetically which is useful when comparing tables that have the same "
     u"columns however in a different positional order."},
    {u"IgnoreCollation", u"Ignore the Collation property when comparing and scripting."},
    {u"IgnoreAllIndexesAndConstraints",
     u"Ignore all index and constraint information including Primary keys when comparing and scripting."},
    {u"IgnoreIndexesAndConstraints",
     u"Ignore index and constraint information when comparing and scripting. Primary keys will be included."},
    {u"IgnoreIndexAndConstraintNames", u"Ignore Index, Constraint, Check Constraint names during compare."},
    {u"IgnoreCheckConstraints", u"Ignore all check constraint information when comparing and scripting."},
    {u"IgnoreForeignKeys", u"Ignore all foreign key information when comparing and scripting."},
    {u"IgnoreForeignKeyNames", u"Ignore the Foreign key name during compare."},
    {u"IgnoreBindings",
     u"Ignore all bound Rules and Defaults when comparing and scripting. These bindings are generated with "
     u"sp_bind..."},
    {u"IgnoreDefaults",
     u"Ignore all default features including the default value on a column, default bindings and default names "
     u"when comparing and scripting."},
    {u"IgnoreDefaultNames", u"Ignore the default name during compare."},
    {u"IgnoreSystemDefaultNames", u"Ignore system default names when comparing and scripting."},
    {u"IgnoreFillFactors", u"Ignore Fill Factor and Padding information on indexes when comparing and scripting."},
    {u"IgnoreWithNOCHECK", u"Ignore WITH NOCHECK property on a constraint when comparing and scripting."},
    {u"IgnoreIdentitySettings", u"Ignore the Identity property on columns when comparing and scripting."},
    {u"IgnoreDataCompression",
     u"Ignore all Data Compression properties when comparing and scripting. Ignore File Groups should be set to "
     u"false if ignore Data Compression is false."},
    {u"IgnoreChangeTracking", u"Ignore all Change Tracking properties when comparing and scripting."},
    {u"IgnoreLockEscalation", u"Ignore all Lock Escalation properties when comparing and scripting."},
    {u"IgnoreNotForReplication", u"Ignore Not For Replication properties when comparing and scripting."},
    {u"IgnoreReplicationSettings",
     u"Ignore all Replication properties such as SQL Sever added columns, triggers and constraints when comparing "
     u"and scripting."},
    {u"IgnoreStatistics", u"Ignore Statistics when comparing and scripting."},
    {u"IgnoreFileGroups",
     u"Ignore all File Group properties when comparing and scripting. File group properties include partition "
     u"schemes and functions. Data compression information also requires partition data."},
    {u"IgnoreSTATISTICS__NORECOMPUTE", u"Ignore the STATISTICS_NORECOMPUTE property when comparing and scripting."},
    {u"IncludeWithValues",
     u"When adding a column to an existing table With Values forces the default value into the existing records"},
    {u"Ignore_ColumnEncryption", u"Ignore changes to column encryption properties during compare"},
    {u"Allow_Encrypt_Drop",
     u"WARNING: A change to a column encryption key requires a drop of all associated encrypted columns and loss "
     u"of data. Set to No to prevent column drops."},
    {u"Ignore_Str_Types",
     u"Ignore varchar and nvarchar type name during compare. These types will be displayed and scripted using "
     u"original values. Also difference in size or UDT base type continue to generate a compare difference."},
    {u"IgnoreAutoInc", u"Ignore compare and script of the Auto_Increment value on a table."},
    {u"IgnoreEngine", u"Ignore compare and script of the Engine value on a table."},
};

// The MySQL switches are also filed under this heading, not a heading of their own.
constexpr QStringView GeneralHeading = u"General Table Options";
constexpr QStringView SQLServerHeading = u"SQL Server Table Options";

} // namespace

// Rewrites every switch in the table on each call. Switches not listed keep their values.
void TBaseTableOptions::SetFactoryDefaults()
{
    // The family column; the example rows above assume the column order given in the comment on
    // TDefaultsRow.
    const auto column = static_cast<std::size_t>(DefaultsColumn());
    for (const TDefaultsRow& row : TableDefaults) {
        const char value = row.Values[column];
        // Only 'Y', or 'v' outside a view set, yields true. '-' and any other character yield
        // false.
        this->*row.Field = value == 'Y' || (value == 'v' && !IsViewOptions);
    }
    // Set apart because it is an enumeration, not a bool switch.
    SortColumnsBy = scColumnPos;
}

// The base step runs first, then the general group is added.
void TBaseTableOptions::LoadDefaults()
{
    TBaseOptions::LoadDefaults();
    AddHelpItems(GeneralHeading, TableHelpTexts,
                 {u"PreserveColumnOrder", u"SortColumnsBy", u"IgnoreCollation", u"IgnoreDefaults",
                  u"IgnoreAllIndexesAndConstraints", u"IgnoreIndexesAndConstraints", u"IgnoreCheckConstraints",
                  u"IgnoreForeignKeys", u"IgnoreIndexAndConstraintNames", u"IgnoreForeignKeyNames",
                  u"Allow_Encrypt_Drop", u"Ignore_ColumnEncryption", u"Ignore_Str_Types"});
}

// Used by the SQL Server family and by the SQL Server-to-MySQL class.
void TBaseTableOptions::AddSQLServerHelp()
{
    AddHelpItems(SQLServerHeading, TableHelpTexts,
                 {u"IgnoreBindings", u"IgnoreFillFactors", u"IgnoreWithNOCHECK", u"IgnoreIdentitySettings",
                  u"IgnoreDataCompression", u"IgnoreChangeTracking", u"IgnoreLockEscalation",
                  u"IgnoreNotForReplication", u"IgnoreReplicationSettings", u"IgnoreStatistics", u"IgnoreFileGroups",
                  u"IgnoreDefaultNames", u"IgnoreSystemDefaultNames", u"IgnoreSTATISTICS__NORECOMPUTE",
                  u"IncludeWithValues"});
}

// Adds only the auto-increment and engine items, under the general heading.
void TBaseTableOptions::AddMySQLHelp()
{
    AddHelpItems(GeneralHeading, TableHelpTexts, {u"IgnoreAutoInc", u"IgnoreEngine"});
}

// Every class derived from this one gets the general and SQL Server groups through this chain.
void TCustomSQLSvrTableOptions::LoadDefaults()
{
    TBaseTableOptions::LoadDefaults();
    AddSQLServerHelp();
}

void TSSMySQLTableOptions::LoadDefaults()
{
    // Already brings in the general and SQL Server groups.
    TCustomSQLSvrTableOptions::LoadDefaults();
    // Adds the MySQL switches, which its compare rules also test.
    AddMySQLHelp();
    AddSQLServerHelp();
}

// General group plus the MySQL switches. The SQL Server group is left out, matching compare rules
// that ignore SQL Server switches.
void TMySQLTableOptions::LoadDefaults()
{
    TBaseTableOptions::LoadDefaults();
    AddMySQLHelp();
}

// Same help as the MySQL class, as its compare rules are the same.
void TOraMySQLTableOptions::LoadDefaults()
{
    TBaseTableOptions::LoadDefaults();
    AddMySQLHelp();
}

void RegisterTableOptionsClasses()
{
    RegisterClass<TBaseTableOptions>();
    RegisterClass<TCustomSQLSvrTableOptions>();
    RegisterClass<TSQLSvrTableOptions>();
    RegisterClass<TSQLSvrTableViewOptions>();
    RegisterClass<TSSMySQLTableOptions>();
    RegisterClass<TSSOraTableOptions>();
    RegisterClass<TOraSSTableOptions>();
    RegisterClass<TMySQLOraTableOptions>();
    RegisterClass<TMySQLTableOptions>();
    RegisterClass<TOraMySQLTableOptions>();
    RegisterClass<TOraTableOptions>();
    RegisterClass<TOraTableViewOptions>();
}
