/*
 * Asks single table option classes, each made by name through the class registry, whether
 * AllowCompare compares a property pair within an object list. Setup turns on only the switches a
 * rule needs. Four groups cover the base class, SQL Server, other servers and cross-server
 * classes. Later groups often repeat a base question to show a class adding, narrowing or ignoring
 * a rule. A closing test shows that values a class holds without publishing them still steer its
 * answers.
 */
#include "project/options/table_options.h"

#include "core/class_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace table_option_rules_test {

namespace {

// One question to a table option object whose switches all start off; Setup
// turns on what the rule needs.
struct TTableRuleCase {
    const char* ClassName;
    // Takes the base class so that one lambda type fits every case; every switch set here is
    // declared on TBaseTableOptions.
    void (*Setup)(TBaseTableOptions&);
    const char* Source;
    const char* Target;
    const char* List;
    bool Allowed;
};

// The instantiations give no name generator, so runs are numbered. This printer is what makes a
// failing case readable, for example TBaseTableOptions (Defaults, Defaults, "") -> left out.
void PrintTo(const TTableRuleCase& Case, std::ostream* os)
{
    *os << Case.ClassName << " (" << Case.Source << ", " << Case.Target << ", \"" << Case.List << "\") -> "
        << (Case.Allowed ? "compared" : "left out");
}

// No-op setup, so the answer comes from the object as constructed.
void Off(TBaseTableOptions&) {}

class TableRuleTest : public ::testing::TestWithParam<TTableRuleCase> {};

TEST_P(TableRuleTest, AnswersTheRule)
{
    const TTableRuleCase& c = GetParam();
    // LoadDefaults is not called here, unlike in MakeLoadedOptions.
    std::unique_ptr<TPersistent> made = CreateInstance(QString::fromLatin1(c.ClassName));
    auto* options = dynamic_cast<TBaseTableOptions*>(made.get());
    ASSERT_NE(options, nullptr);
    c.Setup(*options);
    // Arguments go in the order source property, target property, object list, as in the case
    // fields.
    EXPECT_EQ(options->AllowCompare(c.Source, c.Target, c.List), c.Allowed);
}

using C = TTableRuleCase;
using O = TBaseTableOptions;

// IgnoreDefaults covers Defaults, DefaultValue and HasDefault. IgnoreAllIndexesAndConstraints
// drops indexes and constraints, while IgnoreIndexesAndConstraints drops only constraints. Names
// match case-sensitively and only when source and target agree. The base IgnoreCollation leaves
// BaseCollation in, which the SQL Server to MySQL class below does not.
INSTANTIATE_TEST_SUITE_P(BaseRules, TableRuleTest, ::testing::Values(
    C{"TBaseTableOptions", Off, "Defaults", "Defaults", "", true},
    C{"TBaseTableOptions", [](O& o) { o.IgnoreDefaults = true; }, "Defaults", "Defaults", "", false},
    C{"TBaseTableOptions", [](O& o) { o.IgnoreDefaults = true; }, "DefaultValue", "DefaultValue", "", false},
    C{"TBaseTableOptions", [](O& o) { o.IgnoreDefaults = true; }, "HasDefault", "HasDefault", "", false},
    C{"TBaseTableOptions", [](O& o) { o.IgnoreAllIndexesAndConstraints = true; }, "Indexes", "Indexes", "", false},
    C{"TBaseTableOptions", [](O& o) { o.IgnoreAllIndexesAndConstraints = true; }, "Constraints", "Constraints", "",
      false},
    C{"TBaseTableOptions", [](O& o) { o.IgnoreIndexesAndConstraints = true; }, "Constraints", "Constraints", "",
      false},
    C{"TBaseTableOptions", [](O& o) { o.IgnoreIndexesAndConstraints = true; }, "Indexes", "Indexes", "", true},
    C{"TBaseTableOptions", [](O& o) { o.IgnoreIndexAndConstraintNames = true; }, "IndexName", "IndexName", "",
      false},
    C{"TBaseTableOptions", [](O& o) { o.IgnoreIndexAndConstraintNames = true; }, "ConstraintName",
      "ConstraintName", "", false},
    C{"TBaseTableOptions", [](O& o) { o.IgnoreForeignKeyNames = true; }, "KeyName", "KeyName", "", false},
    C{"TBaseTableOptions", [](O& o) { o.IgnoreCollation = true; }, "Collation", "Collation", "", false},
    C{"TBaseTableOptions", [](O& o) { o.IgnoreCollation = true; }, "collation", "collation", "", true},
    C{"TBaseTableOptions", [](O& o) { o.IgnoreCollation = true; }, "Name", "Collation", "", true},
    C{"TBaseTableOptions", [](O& o) { o.IgnoreCheckConstraints = true; }, "CheckConstraints", "CheckConstraints",
      "", false},
    C{"TBaseTableOptions", [](O& o) { o.IgnoreForeignKeys = true; }, "ForeignKeys", "ForeignKeys", "", false},
    C{"TBaseTableOptions", [](O& o) { o.IgnoreCollation = true; }, "BaseCollation", "BaseCollation", "", true}));

// Here IgnoreBindings also covers bound defaults, and AzureActive and Azure12Active each drop
// their own set of properties, with Azure12Active keeping FileGroup and NotForReplication. With
// every switch off IndexStyle is compared, unlike in each cross-server class tested below.
INSTANTIATE_TEST_SUITE_P(SQLServerRules, TableRuleTest, ::testing::Values(
    C{"TSQLSvrTableOptions", [](O& o) { o.IgnoreBindings = true; }, "Rules", "Rules", "", false},
    C{"TSQLSvrTableOptions", [](O& o) { o.IgnoreBindings = true; }, "RuleOwner", "RuleOwner", "", false},
    // A SQL Server source's bound defaults go with its rules; a source
    // converted from another family names its original class.
    C{"TSQLSvrTableOptions", [](O& o) { o.IgnoreBindings = true; }, "Defaults", "Defaults", "", false},
    C{"TSQLSvrTableOptions", [](O& o) { o.IgnoreBindings = true; }, "DefaultValue", "DefaultValue", "", false},
    C{"TSQLSvrTableOptions",
      [](O& o) {
          o.IgnoreBindings = true;
          // An original type of the SQL Server family still leaves the bound default out.
          o.SourceOriginalType = "TSQL2016Schema";
      },
      "DefaultValue", "DefaultValue", "", false},
    C{"TSQLSvrTableOptions",
      [](O& o) {
          o.IgnoreBindings = true;
          // With a MySQL original type the bindings switch no longer covers DefaultValue.
          o.SourceOriginalType = "TMySQLSchema";
      },
      "DefaultValue", "DefaultValue", "", true},
    C{"TSQLSvrTableOptions", [](O& o) { o.IgnoreDefaultNames = true; }, "DefaultOwner", "DefaultOwner", "", false},
    C{"TSQLSvrTableOptions", [](O& o) { o.AzureActive = true; }, "RuleName", "RuleName", "", false},
    C{"TSQLSvrTableOptions", [](O& o) { o.AzureActive = true; }, "FillFactor", "FillFactor", "", false},
    C{"TSQLSvrTableOptions", [](O& o) { o.AzureActive = true; }, "NotTrusted", "NotTrusted", "", false},
    C{"TSQLSvrTableOptions", [](O& o) { o.AzureActive = true; }, "NotReplicated", "NotReplicated", "", false},
    C{"TSQLSvrTableOptions", [](O& o) { o.AzureActive = true; }, "PartitionSchemes", "PartitionSchemes", "",
      false},
    C{"TSQLSvrTableOptions", [](O& o) { o.Azure12Active = true; }, "RuleValue", "RuleValue", "", false},
    C{"TSQLSvrTableOptions", [](O& o) { o.Azure12Active = true; }, "PadIndex", "PadIndex", "", false},
    C{"TSQLSvrTableOptions", [](O& o) { o.Azure12Active = true; }, "NotReplicatedFK", "NotReplicatedFK", "",
      false},
    C{"TSQLSvrTableOptions", [](O& o) { o.Azure12Active = true; }, "IndexGroup", "IndexGroup", "", false},
    C{"TSQLSvrTableOptions", [](O& o) { o.Azure12Active = true; }, "FileGroup", "FileGroup", "", true},
    C{"TSQLSvrTableOptions", [](O& o) { o.Azure12Active = true; }, "NotForReplication", "NotForReplication", "",
      true},
    C{"TSQLSvrTableOptions", [](O& o) { o.IgnoreFillFactors = true; }, "PadIndex", "PadIndex", "", false},
    C{"TSQLSvrTableOptions", [](O& o) { o.IgnoreWithNOCHECK = true; }, "NotTrusted", "NotTrusted", "", false},
    C{"TSQLSvrTableOptions", [](O& o) { o.IgnoreIdentitySettings = true; }, "IdentitySettings", "IdentitySettings",
      "", false},
    C{"TSQLSvrTableOptions", [](O& o) { o.IgnoreDataCompression = true; }, "Compression", "Compression", "", false},
    C{"TSQLSvrTableOptions", [](O& o) { o.IgnoreChangeTracking = true; }, "ChangesTrackColumn",
      "ChangesTrackColumn", "", false},
    C{"TSQLSvrTableOptions", [](O& o) { o.IgnoreLockEscalation = true; }, "LockEscalation", "LockEscalation", "",
      false},
    C{"TSQLSvrTableOptions", [](O& o) { o.IgnoreReplicationSettings = true; }, "NotReplicated", "NotReplicated",
      "", false},
    C{"TSQLSvrTableOptions", [](O& o) { o.IgnoreNotForReplication = true; }, "NotForReplication",
      "NotForReplication", "", false},
    C{"TSQLSvrTableOptions", [](O& o) { o.IgnoreStatistics = true; }, "Statistic", "Statistic", "", false},
    C{"TSQLSvrTableOptions", [](O& o) { o.IgnoreFileGroups = true; }, "TextFileGroup", "TextFileGroup", "", false},
    C{"TSQLSvrTableOptions", [](O& o) { o.IgnoreSTATISTICS__NORECOMPUTE = true; }, "NoRecompute", "NoRecompute",
      "", false},
    C{"TSQLSvrTableOptions", [](O& o) { o.Ignore_ColumnEncryption = true; }, "MasterName", "MasterName", "",
      false},
    C{"TSQLSvrTableOptions", [](O& o) { o.IgnoreDefaults = true; }, "HasDefault", "HasDefault", "", false},
    C{"TSQLSvrTableViewOptions", [](O& o) { o.IgnoreFileGroups = true; }, "Filestream", "Filestream", "", false},
    C{"TSQLSvrTableOptions", Off, "IndexStyle", "IndexStyle", "", true}));

// The MySQL collation switch extends to BaseCharSet, and the Oracle-to-MySQL one to CharSetName.
// MySQL ignores IgnoreBindings and Oracle ignores AzureActive, so both of those questions are
// answered yes.
INSTANTIATE_TEST_SUITE_P(OtherServerRules, TableRuleTest, ::testing::Values(
    C{"TMySQLTableOptions", [](O& o) { o.IgnoreCollation = true; }, "BaseCharSet", "BaseCharSet", "", false},
    C{"TMySQLTableOptions", [](O& o) { o.IgnoreEngine = true; }, "Engine", "Engine", "", false},
    C{"TMySQLTableOptions", [](O& o) { o.IgnoreAutoInc = true; }, "AutoInc", "AutoInc", "", false},
    C{"TMySQLTableOptions", [](O& o) { o.IgnoreBindings = true; }, "Rules", "Rules", "", true},
    C{"TOraMySQLTableOptions", [](O& o) { o.IgnoreCollation = true; }, "CharSetName", "CharSetName", "", false},
    C{"TOraMySQLTableOptions", [](O& o) { o.IgnoreEngine = true; }, "Engine", "Engine", "", false},
    C{"TOraTableOptions", [](O& o) { o.IgnoreDataCompression = true; }, "CompressionKey", "CompressionKey", "",
      false},
    C{"TOraTableOptions", [](O& o) { o.IgnoreDefaultNames = true; }, "DefaultName", "DefaultName", "", false},
    C{"TOraTableOptions", [](O& o) { o.AzureActive = true; }, "FillFactor", "FillFactor", "", true},
    C{"TOraTableViewOptions", [](O& o) { o.IgnoreDataCompression = true; }, "Compression", "Compression", "",
      false}));

// With every switch off, each cross-server class leaves IndexStyle out, and the SQL Server to
// Oracle and MySQL to Oracle classes also drop Lob. TMySQLOraTableOptions further leaves out
// identity, TABLESPACE, SizeType and IdentitySettings with nothing switched on. Azure12Active
// drops NotForReplication from SQL Server to MySQL but not from MySQL to Oracle, and IgnoreEngine
// has no effect from Oracle to SQL Server.
INSTANTIATE_TEST_SUITE_P(CrossServerRules, TableRuleTest, ::testing::Values(
    C{"TSSMySQLTableOptions", Off, "IndexStyle", "IndexStyle", "", false},
    C{"TSSMySQLTableOptions", [](O& o) { o.IgnoreCollation = true; }, "BaseCollation", "BaseCollation", "", false},
    C{"TSSMySQLTableOptions", [](O& o) { o.IgnoreEngine = true; }, "Engine", "Engine", "", false},
    C{"TSSMySQLTableOptions", [](O& o) { o.IgnoreAutoInc = true; }, "AutoInc", "AutoInc", "", false},
    C{"TSSMySQLTableOptions", [](O& o) { o.Azure12Active = true; }, "NotForReplication", "NotForReplication", "",
      false},
    C{"TSSMySQLTableOptions", [](O& o) { o.IgnoreFillFactors = true; }, "FillFactor", "FillFactor", "", false},
    C{"TSSMySQLTableOptions", Off, "Lob", "Lob", "", true},
    C{"TOraSSTableOptions", Off, "IndexStyle", "IndexStyle", "", false},
    C{"TOraSSTableOptions", Off, "Lob", "Lob", "", true},
    C{"TOraSSTableOptions", [](O& o) { o.Azure12Active = true; }, "NotReplicated", "NotReplicated", "", false},
    C{"TOraSSTableOptions", [](O& o) { o.IgnoreEngine = true; }, "Engine", "Engine", "", true},
    C{"TSSOraTableOptions", Off, "Lob", "Lob", "", false},
    C{"TSSOraTableOptions", Off, "IndexStyle", "IndexStyle", "", false},
    C{"TSSOraTableOptions", [](O& o) { o.IgnoreCollation = true; }, "CharSetName", "CharSetName", "", false},
    C{"TSSOraTableOptions", [](O& o) { o.Azure12Active = true; }, "NotReplicatedFK", "NotReplicatedFK", "", false},
    C{"TMySQLOraTableOptions", Off, "identity", "identity", "", false},
    C{"TMySQLOraTableOptions", Off, "TABLESPACE", "TABLESPACE", "", false},
    C{"TMySQLOraTableOptions", Off, "SizeType", "SizeType", "", false},
    C{"TMySQLOraTableOptions", Off, "lob", "lob", "", false},
    C{"TMySQLOraTableOptions", Off, "IdentitySettings", "IdentitySettings", "", false},
    C{"TMySQLOraTableOptions", Off, "IndexStyle", "IndexStyle", "", false},
    C{"TMySQLOraTableOptions", [](O& o) { o.IgnoreCollation = true; }, "BaseCharSet", "BaseCharSet", "", false},
    C{"TMySQLOraTableOptions", [](O& o) { o.Azure12Active = true; }, "NotForReplication", "NotForReplication", "",
      true},
    C{"TMySQLOraTableOptions", Off, "Name", "Name", "", true}));

// A new SQL Server to Oracle object leaves rule bindings out although it
// does not publish the switch.
TEST(TableRules, HeldSwitchesSteerTheRules)
{
    TSSOraTableOptions options;
    // The held switch gets its value here from LoadDefaults, and FindProperty finding nothing
    // shows that no published property exposes it.
    options.LoadDefaults();
    EXPECT_TRUE(options.IgnoreBindings);
    EXPECT_FALSE(options.ClassType().FindProperty(u"IgnoreBindings"));
    EXPECT_FALSE(options.AllowCompare("Rules", "Rules", "Columns"));
    // File groups in tables are also left out after defaults, with no switch set by the test.
    EXPECT_FALSE(options.AllowCompare("FileGroup", "FileGroup", "Tables"));
}

} // namespace

}  // namespace table_option_rules_test
