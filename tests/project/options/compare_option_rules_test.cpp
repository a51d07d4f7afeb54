/*
 * Asks the compare option classes, created by class name, whether a property or a whole object
 * list takes part in a compare. Each case names a class, a setup that turns on switches, the
 * source and target property names, the list name and the expected answer. Cases are grouped by
 * the base class, SQL Server, Oracle and the cross-server classes. A final test shows that
 * switches a cross-server class sets in its defaults steer its rules even where the class does not
 * expose them as properties.
 */
#include "project/options/compare_options.h"

#include "core/class_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace compare_option_rules_test {

namespace {

// One question to a compare option object whose switches all start off;
// Setup turns on what the rule needs. ListCheck asks AllowListCompare
// instead of AllowCompare.
struct TCompareRuleCase {
    // Registry name of the compare option class to create for the case.
    const char* ClassName;
    // Plain function pointer, so captureless lambdas in the case lists convert to it.
    void (*Setup)(TBaseCompareOptions&);
    const char* Source;
    const char* Target;
    const char* List;
    bool Allowed;
    // Defaults to false, so only list checks need to spell it out.
    bool ListCheck = false;
};

// Reads as the class, the question and the outcome, for example "TSQLSvrCompareOptions list (Name,
// Name, "Sequences") -> left out".
void PrintTo(const TCompareRuleCase& Case, std::ostream* os)
{
    *os << Case.ClassName << (Case.ListCheck ? " list" : "") << " (" << Case.Source << ", " << Case.Target
        << ", \"" << Case.List << "\") -> " << (Case.Allowed ? "compared" : "left out");
}

// Leaves every switch as the constructor set it.
void Off(TBaseCompareOptions&) {}
// Level 2000 routes the SQL Server rules that depend on the source level.
void Level2000(TBaseCompareOptions& O) { O.SetSourceOriginalLevel(2000); }
void Level2005(TBaseCompareOptions& O) { O.SetSourceOriginalLevel(2005); }
// Reaches the Oracle-only switches; the reference cast throws std::bad_cast if the object is not
// of that family.
TOraBaseCompareOptions& Oracle(TBaseCompareOptions& O) { return dynamic_cast<TOraBaseCompareOptions&>(O); }

class CompareRuleTest : public ::testing::TestWithParam<TCompareRuleCase> {};

TEST_P(CompareRuleTest, AnswersTheRule)
{
    const TCompareRuleCase& c = GetParam();
    // A null from either the creation or the cast stops the case through the assertion below.
    std::unique_ptr<TPersistent> made = CreateInstance(QString::fromLatin1(c.ClassName));
    auto* options = dynamic_cast<TBaseCompareOptions*>(made.get());
    ASSERT_NE(options, nullptr);
    c.Setup(*options);
    const bool allowed = c.ListCheck ? options->AllowListCompare(c.Source, c.Target, c.List)
                                     : options->AllowCompare(c.Source, c.Target, c.List);
    EXPECT_EQ(allowed, c.Allowed);
}

using C = TCompareRuleCase;
using O = TBaseCompareOptions;

// Base rules: FileSpaces is never compared, even when only the target names it. Permissions drop
// with IgnorePermissions or AzureActive. AzureActive also drops FullTextIndex and
// SearchPropertyList, and Azure12Active drops Stoplists but keeps FullTextIndexes. IgnoreOwners
// has no effect on OwnerName here, unlike in the SQL Server class. The base list check allows
// Sequences at level 2000. The Oracle to MySQL class answers these the same way.
INSTANTIATE_TEST_SUITE_P(BaseRules, CompareRuleTest, ::testing::Values(
    C{"TBaseCompareOptions", Off, "FileSpaces", "FileSpaces", "", false},
    C{"TBaseCompareOptions", Off, "Name", "FileSpaces", "", false},
    C{"TBaseCompareOptions", Off, "Permissions", "Permissions", "", true},
    C{"TBaseCompareOptions", [](O& o) { o.IgnorePermissions = true; }, "Permissions", "Permissions", "", false},
    C{"TBaseCompareOptions", [](O& o) { o.AzureActive = true; }, "Permissions", "Permissions", "", false},
    C{"TBaseCompareOptions", [](O& o) { o.AzureActive = true; }, "FullTextIndex", "FullTextIndex", "", false},
    C{"TBaseCompareOptions", [](O& o) { o.AzureActive = true; }, "SearchPropertyList", "SearchPropertyList", "",
      false},
    C{"TBaseCompareOptions", [](O& o) { o.Azure12Active = true; }, "Stoplists", "Stoplists", "", false},
    C{"TBaseCompareOptions", [](O& o) { o.Azure12Active = true; }, "FullTextIndexes", "FullTextIndexes", "", true},
    C{"TBaseCompareOptions", [](O& o) { o.IgnoreFullTextIndexes = true; }, "FullTextIndexes", "FullTextIndexes",
      "", false},
    C{"TBaseCompareOptions", [](O& o) { o.IgnoreOwners = true; }, "OwnerName", "OwnerName", "", true},
    C{"TBaseCompareOptions", Level2000, "Sequences", "Sequences", "Sequences", true, true},
    // Oracle to MySQL compares leave out what every compare class leaves out.
    C{"TOraMySQLCompareOptions", Off, "FileSpaces", "FileSpaces", "", false},
    C{"TOraMySQLCompareOptions", [](O& o) { o.IgnorePermissions = true; }, "Permissions", "Permissions", "",
      false},
    C{"TOraMySQLCompareOptions", [](O& o) { o.AzureActive = true; }, "FullTextIndexes", "FullTextIndexes", "",
      false},
    C{"TOraMySQLCompareOptions", Off, "Permissions", "Permissions", "", true},
    C{"TOraMySQLCompareOptions", Off, "Name", "Name", "Tables", true}));

// SQL Server: IgnoreOwners drops DefaultOwner, OwnerName and Name under Schemas, but not "owner"
// or "Owned". With IgnoreSET_Statements, the source name decides under Procedures and Functions,
// while elsewhere the target does. For example, ("Quoted", "Other", "Tables") is kept. At level
// 2000, Users lose Language and a HasDBAccess target, while Roles keep Language. Assembly rules
// drop an AssemblyFiles source anywhere, but a Files target or Definition only under Assemblies.
// Trigger order goes by the source name. The encryption key switches drop a key's Name but keep
// its list entry. List checks at 2000 refuse Sequences, Remote Service Bindings and FileSpaces; at
// 2005 or an unset level, Sequences pass.
INSTANTIATE_TEST_SUITE_P(SQLServerRules, CompareRuleTest, ::testing::Values(
    C{"TSQLSvrCompareOptions", [](O& o) { o.IgnoreExtendedProperties = true; }, "X", "Properties", "", false},
    C{"TSQLSvrCompareOptions", [](O& o) { o.AzureActive = true; }, "Properties", "Properties", "", false},
    C{"TSQLSvrCompareOptions", [](O& o) { o.IgnoreOwners = true; }, "DefaultOwner", "DefaultOwner", "", false},
    C{"TSQLSvrCompareOptions", [](O& o) { o.IgnoreOwners = true; }, "OwnerName", "OwnerName", "", false},
    C{"TSQLSvrCompareOptions", [](O& o) { o.IgnoreOwners = true; }, "owner", "owner", "", true},
    C{"TSQLSvrCompareOptions", [](O& o) { o.IgnoreOwners = true; }, "Owned", "Owned", "", true},
    C{"TSQLSvrCompareOptions", [](O& o) { o.IgnoreOwners = true; }, "Name", "Name", "Schemas", false},
    C{"TSQLSvrCompareOptions", [](O& o) { o.IgnoreAuthorization = true; }, "Principal", "Principal", "", false},
    C{"TSQLSvrCompareOptions", [](O& o) { o.IgnorePageLock_andRowLock = true; }, "AllowRowLocks",
      "AllowRowLocks", "", false},
    C{"TSQLSvrCompareOptions", [](O& o) { o.Azure12Active = true; }, "AllowPageLocks", "AllowPageLocks", "",
      false},
    C{"TSQLSvrCompareOptions", [](O& o) { o.IgnoreSET_Statements = true; }, "Quoted", "Other", "Procedures",
      false},
    C{"TSQLSvrCompareOptions", [](O& o) { o.IgnoreSET_Statements = true; }, "AnsiNulls", "Other", "Functions",
      false},
    C{"TSQLSvrCompareOptions", [](O& o) { o.IgnoreSET_Statements = true; }, "Quoted", "Other", "Tables", true},
    C{"TSQLSvrCompareOptions", [](O& o) { o.IgnoreSET_Statements = true; }, "Quoted", "Quoted", "Tables", false},
    C{"TSQLSvrCompareOptions", [](O& o) { o.IgnoreSET_Statements = true; }, "Other", "AnsiNulls", "Views", false},
    C{"TSQLSvrCompareOptions", Off, "Quoted", "Quoted", "Procedures", true},
    C{"TSQLSvrCompareOptions", Level2000, "Language", "Language", "Users", false},
    C{"TSQLSvrCompareOptions", Level2000, "X", "HasDBAccess", "Users", false},
    C{"TSQLSvrCompareOptions", Level2000, "Language", "Language", "Roles", true},
    C{"TSQLSvrCompareOptions", Level2005, "Language", "Language", "Users", true},
    C{"TSQLSvrCompareOptions", [](O& o) { o.IgnoreUsers = true; }, "Name", "Name", "Users", false},
    C{"TSQLSvrCompareOptions", [](O& o) { o.IgnoreRoles = true; }, "Name", "Name", "Roles", false},
    C{"TSQLSvrCompareOptions", [](O& o) { o.IgnoreRoles = true; }, "Name", "Name", "Users", true},
    C{"TSQLSvrCompareOptions", [](O& o) { o.IgnoreCertificates = true; }, "Name", "Name", "Symmetric Keys", false},
    C{"TSQLSvrCompareOptions", [](O& o) { o.IgnoreAssembly_Data = true; }, "AssemblyFiles", "X", "Tables", false},
    C{"TSQLSvrCompareOptions", [](O& o) { o.IgnoreAssembly_Data = true; }, "X", "Files", "Assemblies", false},
    C{"TSQLSvrCompareOptions", [](O& o) { o.IgnoreAssembly_Data = true; }, "X", "Files", "Tables", true},
    C{"TSQLSvrCompareOptions", [](O& o) { o.IgnoreAssembly_Data = true; }, "Definition", "Definition",
      "Assemblies", false},
    C{"TSQLSvrCompareOptions", [](O& o) { o.IgnoreAssembly_Data = true; }, "Definition", "Definition", "Views",
      true},
    C{"TSQLSvrCompareOptions", [](O& o) { o.IgnoreDML_TriggerOrder = true; }, "isfirst", "isfirst", "", false},
    C{"TSQLSvrCompareOptions", [](O& o) { o.IgnoreDML_TriggerOrder = true; }, "X", "IsLast", "", true},
    C{"TSQLSvrCompareOptions", [](O& o) { o.Ignore_ColEncryptionKey = true; }, "ColEncKeys", "ColEncKeys",
      "Column Enc Key", true},
    C{"TSQLSvrCompareOptions", [](O& o) { o.Ignore_ColEncryptionKey = true; }, "Name", "Name", "Column Enc Key",
      false},
    C{"TSQLSvrCompareOptions", [](O& o) { o.Ignore_ColEncryptionKey = true; }, "Name", "Name", "Tables", true},
    C{"TSQLSvrCompareOptions", [](O& o) { o.Ignore_MasterEncryptKey = true; }, "ColMasterKeys", "ColMasterKeys",
      "Column Master Key", true},
    C{"TSQLSvrCompareOptions", [](O& o) { o.Ignore_MasterEncryptKey = true; }, "KeyPath", "KeyPath",
      "Column Master Key", false},
    C{"TSQLSvrCompareOptions", Off, "FileSpaces", "FileSpaces", "", false},
    C{"TSQLSvrCompareOptions", Level2000, "Name", "Name", "Sequences", false, true},
    C{"TSQLSvrCompareOptions", Level2000, "Name", "Name", "Remote Service Bindings", false, true},
    C{"TSQLSvrCompareOptions", Level2000, "Name", "Name", "FileSpaces", false, true},
    C{"TSQLSvrCompareOptions", Level2000, "Name", "Name", "Tables", true, true},
    C{"TSQLSvrCompareOptions", Level2005, "Name", "Name", "Sequences", true, true},
    C{"TSQLSvrCompareOptions", Off, "Name", "Name", "Sequences", true, true}));

// Oracle: Name under Schemas, VALID as source or "valid" as target, and FileSpaces are always left
// out. IgnoreAttributes covers IniTrans, Logging, SubPartitions and MaxTrans.
// IgnorePhysicalAttributes covers PCTFree and Freelists but not Logging, which IgnoreLogging
// drops. IgnoreStorage drops BufferPool but keeps IniTrans. By default the list check refuses the
// Users, Triggers and Tablespaces lists. ExtendedProperty passes unless IgnoreCommentProperties is
// on. The MySQL to Oracle class also refuses Users.
INSTANTIATE_TEST_SUITE_P(OracleRules, CompareRuleTest, ::testing::Values(
    C{"TOraCompareOptions", Off, "Name", "Name", "Schemas", false},
    C{"TOraCompareOptions", Off, "VALID", "VALID", "", false},
    C{"TOraCompareOptions", Off, "x", "valid", "", false},
    C{"TOraCompareOptions", Off, "FileSpaces", "FileSpaces", "", false},
    C{"TOraCompareOptions", Off, "IniTrans", "IniTrans", "", true},
    C{"TOraCompareOptions", [](O& o) { Oracle(o).IgnoreAttributes = true; }, "IniTrans", "IniTrans", "", false},
    C{"TOraCompareOptions", [](O& o) { Oracle(o).IgnoreAttributes = true; }, "Logging", "Logging", "", false},
    C{"TOraCompareOptions", [](O& o) { Oracle(o).IgnoreAttributes = true; }, "SubPartitions", "SubPartitions", "",
      false},
    C{"TOraCompareOptions", [](O& o) { Oracle(o).IgnoreAttributes = true; }, "MaxTrans", "MaxTrans", "", false},
    C{"TOraCompareOptions", [](O& o) { Oracle(o).IgnorePhysicalAttributes = true; }, "PCTFree", "PCTFree", "",
      false},
    C{"TOraCompareOptions", [](O& o) { Oracle(o).IgnorePhysicalAttributes = true; }, "Freelists", "Freelists", "",
      false},
    C{"TOraCompareOptions", [](O& o) { Oracle(o).IgnorePhysicalAttributes = true; }, "Logging", "Logging", "",
      true},
    C{"TOraCompareOptions", [](O& o) { Oracle(o).IgnoreLogging = true; }, "Logging", "Logging", "", false},
    C{"TOraCompareOptions", [](O& o) { Oracle(o).IgnoreTablespaces = true; }, "IndexGroup", "IndexGroup", "",
      false},
    C{"TOraCompareOptions", [](O& o) { Oracle(o).IgnoreTablespaces = true; }, "lobpartitions", "lobpartitions", "",
      false},
    C{"TOraCompareOptions", [](O& o) { Oracle(o).IgnoreStorage = true; }, "BufferPool", "BufferPool", "", false},
    C{"TOraCompareOptions", [](O& o) { Oracle(o).IgnoreStorage = true; }, "IniTrans", "IniTrans", "", true},
    C{"TOraCompareOptions", [](O& o) { Oracle(o).IgnoreSequenceValue = true; }, "LastNumber", "LastNumber", "",
      false},
    C{"TOraCompareOptions", Off, "Name", "Name", "Users", false, true},
    C{"TOraCompareOptions", Off, "Name", "Name", "Triggers", false, true},
    C{"TOraCompareOptions", Off, "Name", "Name", "Tablespaces", false, true},
    C{"TOraCompareOptions", Off, "Name", "Name", "Tables", true, true},
    C{"TOraCompareOptions", Off, "Name", "Name", "ExtendedProperty", true, true},
    C{"TOraCompareOptions", [](O& o) { Oracle(o).IgnoreCommentProperties = true; }, "Name", "Name",
      "ExtendedProperty", false, true},
    C{"TMySQLOraCompareOptions", Off, "Name", "Name", "Users", false, true}));

// Cross-server classes: the MySQL class drops LowercaseNames but keeps OwnerName. SQL Server to
// MySQL drops OwnerName, a PrincipalId target and Name under Schemas. Oracle to SQL Server drops
// partitioncol, TextFileGroup and PrincipalName, keeps a FileGroup target, and compares Triggers
// until IgnoreTriggers is on.
INSTANTIATE_TEST_SUITE_P(CrossServerRules, CompareRuleTest, ::testing::Values(
    C{"TMySQLCompareOptions", Off, "LowercaseNames", "LowercaseNames", "", false},
    C{"TMySQLCompareOptions", Off, "OwnerName", "OwnerName", "", true},
    C{"TSSMySQLCompareOptions", Off, "OwnerName", "OwnerName", "", false},
    C{"TSSMySQLCompareOptions", Off, "X", "PrincipalId", "", false},
    C{"TSSMySQLCompareOptions", Off, "Name", "Name", "Schemas", false},
    C{"TSSMySQLCompareOptions", Off, "Name", "Name", "Tables", true},
    C{"TMySQLSSCompareOptions", Off, "LowercaseNames", "LowercaseNames", "", false},
    C{"TMySQLSSCompareOptions", Off, "Principal", "Principal", "", false},
    C{"TSSOraCompareOptions", Off, "DefaultOwner", "DefaultOwner", "", false},
    C{"TSSOraCompareOptions", Off, "Valid", "Valid", "", false},
    C{"TSSOraCompareOptions", Off, "Name", "Name", "Tables", true},
    C{"TMySQLOraCompareOptions", Off, "LowercaseNames", "LowercaseNames", "", false},
    C{"TMySQLOraCompareOptions", Off, "Name", "Name", "Schemas", false},
    C{"TOraSSCompareOptions", Off, "partitioncol", "partitioncol", "", false},
    C{"TOraSSCompareOptions", Off, "TextFileGroup", "TextFileGroup", "", false},
    C{"TOraSSCompareOptions", Off, "X", "FileGroup", "", true},
    C{"TOraSSCompareOptions", Off, "Triggers", "Triggers", "", true},
    C{"TOraSSCompareOptions", [](O& o) { o.IgnoreTriggers = true; }, "triggers", "triggers", "", false},
    C{"TOraSSCompareOptions", Off, "PrincipalName", "PrincipalName", "", false}));

// A new SQL Server to Oracle object leaves users, roles and certificates
// out although it does not publish those switches.
TEST(CompareRules, HeldSwitchesOfACrossServerClassSteerItsRules)
{
    TSSOraCompareOptions options;
    options.LoadDefaults();
    for (const char* name : {"IgnoreUsers", "IgnoreRoles", "IgnoreCertificates"}) {
        // FindProperty answers null for each of the three names, so the class type does not list
        // these switches.
        EXPECT_EQ(options.ClassType().FindProperty(QString::fromLatin1(name)), nullptr) << name;
    }
    // LoadDefaults still turns the three switches on, together with IgnorePermissions, which then
    // leaves Permissions out of Tables.
    EXPECT_TRUE(options.IgnoreUsers && options.IgnoreRoles && options.IgnoreCertificates);
    EXPECT_TRUE(options.IgnorePermissions);
    EXPECT_FALSE(options.AllowCompare("Permissions", "Permissions", "Tables"));
}

} // namespace

}  // namespace compare_option_rules_test
