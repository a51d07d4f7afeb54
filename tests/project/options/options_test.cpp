/*
 * Tests TOptions, the set that SetOptionsType fills with part objects (load, table, compare,
 * script and data options) for one kind of view or comparison. The tests check how each type is
 * named and which parts exist. They check which accessor returns the internal object and which a
 * separate one, and when a change of type rebuilds the parts. They also check how levels, Azure
 * flags and Assign reach the parts, and how AllowCompare combines the parts' answers. Before a
 * type is chosen, the tested accessors return nullptr.
 */
#include "project/options/options.h"

#include "core/qstring_printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace options_test {

namespace {

// Counts the help entries whose name matches exactly; the help tests use it to see whether a load
// added an entry once or twice.
int CountHelp(const TBaseOptions& Options, const QString& Name)
{
    return static_cast<int>(std::count_if(Options.HelpList().begin(), Options.HelpList().end(),
                                          [&](const THelpData& Entry) { return Entry.HelpName == Name; }));
}

// With no type chosen the set has no parts, and AllowCompare lets everything through. Setting
// otNone, loading defaults and storing a level must all still work on the empty set.
TEST(Options, StartsWithoutTypeOrParts)
{
    TOptions options;
    EXPECT_EQ(options.OptionsType(), otNone);
    EXPECT_EQ(options.OptionTypeAsText(), "Type of options is not defined");
    EXPECT_EQ(options.LoadOptions(), nullptr);
    EXPECT_EQ(options.GetTableOptions(), nullptr);
    EXPECT_EQ(options.GetCompareOptions(), nullptr);
    EXPECT_EQ(options.GetScriptOptions(), nullptr);
    EXPECT_FALSE(options.UseInternalScriptOptions || options.UseInternalTableOptions
                 || options.UseInternalCompareOptions);
    EXPECT_TRUE(options.ExternalFolder.isEmpty());
    EXPECT_TRUE(options.AllowCompare("Collation", "Collation", ""));
    options.SetOptionsType(otNone);
    options.LoadDefaults();
    options.SetSourceOriginalLevel(2000);
    EXPECT_EQ(options.SourceOriginalLevel(), 2000);
}

TEST(Options, NamesItsType)
{
    // Indexed by type ordinal, so texts[type] is the expected name. The loop below starts at 1, so
    // only the test above checks entry 0, and the last two types expect an empty name.
    const char* const texts[] = {"Type of options is not defined", "SQL Server View", "Oracle View", "MySQL View",
        "SQL Server Compare", "Oracle Compare", "MySQL Compare", "SQL Server Data Compare", "Oracle Data Compare",
        "MySQL Data Compare", "SQL Server and Oracle Compare", "SQL Server and MySQL Compare",
        "Oracle and MySQL Compare", "SQL Server and Oracle Data Compare", "SQL Server and MySQL Data Compare",
        "Oracle and MySQL Data Compare", "Oracle Compare and SQL Server Compare", "", ""};
    for (int type = 1; type <= 18; ++type) {
        TOptions options;
        options.SetOptionsType(static_cast<TOptionsType>(type));
        EXPECT_EQ(options.OptionTypeAsText(), QString::fromLatin1(texts[type])) << type;
    }
}

TEST(Options, ShowsCompareOptionsOnlyForSchemaCompares)
{
    for (int type = 1; type <= 18; ++type) {
        TOptions options;
        options.SetOptionsType(static_cast<TOptionsType>(type));
        // Schema comparisons are types 4 to 6, 10 to 12 and 16 upward, matching the names above.
        // Type 4, "SQL Server Compare", shows CompareOptions; type 7, "SQL Server Data Compare",
        // does not.
        const bool schemaCompare = (type >= 4 && type <= 6) || (type >= 10 && type <= 12) || type >= 16;
        EXPECT_EQ(options.ThisOptionAllowed(u"CompareOptions"), schemaCompare) << type;
        EXPECT_FALSE(options.ThisOptionAllowed(u"Options")) << type;
    }
}

TEST(Options, SameTypeKeepsThePartsAndAnotherTypeResetsThem)
{
    TOptions options;
    options.SetOptionsType(otSSComp);
    TBaseTableOptions* table = options.GetTableOptions();
    table->IgnoreCollation = true;
    // Choosing the type already in force keeps the same part objects and their edited values.
    options.SetOptionsType(otSSComp);
    EXPECT_EQ(options.GetTableOptions(), table);
    EXPECT_TRUE(options.GetTableOptions()->IgnoreCollation);
    options.SetOptionsType(otOraComp);
    options.SetOptionsType(otSSComp);
    // Switching to another type and back builds new parts with factory values, so the earlier edit
    // is gone.
    EXPECT_FALSE(options.GetTableOptions()->IgnoreCollation);
}

TEST(Options, DataSetsWorkThroughTheirInternalObjects)
{
    TOptions options;
    options.SetOptionsType(otSSDataComp);
    // In a data comparison the table and script options in force are the internal objects
    // themselves.
    EXPECT_EQ(options.GetTableOptions(), options.InternalTableOptions());
    EXPECT_EQ(options.GetTableOptions()->ClassName(), "TSQLSvrTableOptions");
    EXPECT_EQ(options.GetScriptOptions(), options.InternalScriptOptions());
    EXPECT_EQ(options.GetScriptOptions()->ClassName(), "TSQLSvrScriptOptions");
    options.SetOptionsType(otSSComp);
    ASSERT_NE(options.GetScriptOptions(), nullptr);
    // A schema comparison writes with a separate script object of the same class until
    // UseInternalScriptOptions is set. The accessor reads that flag on each call, so no new
    // SetOptionsType is needed.
    EXPECT_NE(options.GetScriptOptions(), options.InternalScriptOptions());
    EXPECT_EQ(options.GetScriptOptions()->ClassName(), "TSQLSvrScriptOptions");
    options.UseInternalScriptOptions = true;
    EXPECT_EQ(options.GetScriptOptions(), options.InternalScriptOptions());
}

TEST(Options, ViewSetsHaveNoScriptOptionsInForce)
{
    TOptions options;
    options.SetOptionsType(otSSView);
    // A view set has no script options in force although it keeps internal ones, so callers of
    // GetScriptOptions have to handle nullptr.
    EXPECT_EQ(options.GetScriptOptions(), nullptr);
    EXPECT_NE(options.InternalScriptOptions(), nullptr);
}

// The SQL Server table options of a view set learn that they are, which
// keeps default names and rewords their help; the Oracle view set does not
// tell its table options.
TEST(Options, ViewSetsTellTheirSQLServerTableOptions)
{
    TOptions view;
    view.SetOptionsType(otSSView);
    TOptions compare;
    compare.SetOptionsType(otSSComp);
    EXPECT_FALSE(view.GetTableOptions()->IgnoreDefaultNames);
    EXPECT_TRUE(compare.GetTableOptions()->IgnoreDefaultNames);
    EXPECT_EQ(view.GetTableOptions()->GetHelpData(u"IgnoreCollation"),
              "Ignore the Collation property when displaying details.");
    EXPECT_EQ(compare.GetTableOptions()->GetHelpData(u"IgnoreCollation"),
              "Ignore the Collation property when comparing and scripting.");
    // Only the table options learn of the view; the display options of the same set stay
    // unflagged.
    EXPECT_FALSE(view.DisplayOptions()->IsViewOptions);
    TOptions oracle;
    oracle.SetOptionsType(otOraView);
    EXPECT_TRUE(oracle.IsViewOptions);
    EXPECT_FALSE(oracle.GetTableOptions()->IsViewOptions);
    // In the Oracle view set the flag sits on the set itself and on its load options instead.
    EXPECT_TRUE(oracle.LoadOptions()->IsViewOptions);
}

// Every part holds its factory values, the ones it does not publish
// included, and its help once.
TEST(Options, EveryPartGetsItsDefaultsAndHelpOnce)
{
    TOptions options;
    options.SetOptionsType(otSSView);
    // IgnoreSystemDefaultNames comes on from the table part's factory values, not from anything
    // the test sets.
    EXPECT_TRUE(options.GetTableOptions()->IgnoreSystemDefaultNames);
    EXPECT_EQ(CountHelp(*options.GetTableOptions(), "IgnoreCollation"), 1);
    EXPECT_EQ(CountHelp(*options.GetCompareOptions(), "IgnoreComments"), 1);
    // Loading the set's defaults again adds each part's help a second time rather than replacing
    // it, which the count of 2 pins.
    options.LoadDefaults();
    EXPECT_EQ(CountHelp(*options.GetTableOptions(), "IgnoreCollation"), 2);
    TOptions oraMySQL;
    oraMySQL.SetOptionsType(otOraMySQLComp);
    EXPECT_TRUE(oraMySQL.GetCompareOptions()->FormatDefinitions);
    // The load part of an Oracle-and-MySQL set is a TMySQLOraLoadOptions object, and its owner
    // switch starts on.
    EXPECT_TRUE(dynamic_cast<TMySQLOraLoadOptions*>(oraMySQL.LoadOptions())->UseMySQLOwner);
}

TEST(Options, PassesLevelsToItsPartsButNotTypes)
{
    TOptions options;
    options.SetOptionsType(otSSDataComp);
    options.SetSourceOriginalLevel(2000);
    options.SetTargetOriginalLevel(2008);
    // This is set on the set itself, after the levels; the loop shows that it is not copied into
    // any part.
    options.SourceOriginalType = "SQLSVR";
    for (const TBaseOptions* part :
         {static_cast<const TBaseOptions*>(options.LoadOptions()), static_cast<const TBaseOptions*>(options.GetTableOptions()),
          static_cast<const TBaseOptions*>(options.GetCompareOptions()),
          static_cast<const TBaseOptions*>(options.GetScriptOptions()),
          static_cast<const TBaseOptions*>(options.DataMapOptions()),
          static_cast<const TBaseOptions*>(options.GetDataCompareOptions()),
          static_cast<const TBaseOptions*>(options.GetDataScriptOptions())}) {
        EXPECT_EQ(part->SourceOriginalLevel(), 2000) << part->ClassName().toStdString();
        EXPECT_EQ(part->TargetOriginalLevel(), 2008) << part->ClassName().toStdString();
        EXPECT_TRUE(part->SourceOriginalType.isEmpty());
    }
    // The data export options receive no levels and keep -1.
    EXPECT_EQ(options.DataExportOptions()->SourceOriginalLevel(), -1);
}

TEST(Options, TableOptionsInForceCarryTheAzureFlags)
{
    TOptions options;
    options.SetOptionsType(otSSComp);
    options.AzureActive = true;
    options.Azure12Active = true;
    // The flags go onto the set after its type is chosen and still show through the table
    // accessor.
    EXPECT_TRUE(options.GetTableOptions()->AzureActive);
    EXPECT_TRUE(options.GetTableOptions()->Azure12Active);
}

TEST(Options, AssignTakesTheTypeAndTheOptions)
{
    TOptions source;
    source.SetOptionsType(otOraComp);
    source.GetTableOptions()->IgnoreCollation = true;
    source.LoadOptions()->CommandTimeout = 90;
    dynamic_cast<TOraCompareOptions*>(source.GetCompareOptions())->IgnoreLogging = true;
    TOptions target;
    target.SetOptionsType(otSSComp);
    // Assign replaces the target's SQL Server type with the source's Oracle one and copies the
    // part values. The last check shows that it fills the target's own objects rather than sharing
    // the source's.
    target.Assign(&source);
    EXPECT_EQ(target.OptionsType(), otOraComp);
    EXPECT_TRUE(target.GetTableOptions()->IgnoreCollation);
    EXPECT_EQ(target.LoadOptions()->CommandTimeout, 90);
    EXPECT_TRUE(dynamic_cast<TOraCompareOptions*>(target.GetCompareOptions())->IgnoreLogging);
    EXPECT_NE(target.GetTableOptions(), source.GetTableOptions());
}

// A data set copies into and out of its internal table options, since the
// property reads through the accessor.
TEST(Options, AssignReachesTheObjectsInForce)
{
    TOptions source;
    source.SetOptionsType(otMySQLDataComp);
    source.GetTableOptions()->IgnoreEngine = false;
    TOptions target;
    // The target starts with no type, so Assign has to create the data comparison's parts before
    // the value can land in them.
    target.Assign(&source);
    EXPECT_EQ(target.OptionsType(), otMySQLDataComp);
    EXPECT_FALSE(target.GetTableOptions()->IgnoreEngine);
}

// The SQL Server data script generator takes over the data script's
// settings into the script options it writes with.
TEST(Options, CopiesDataScriptSettingsToTheScriptOptionsInForce)
{
    TOptions options;
    options.SetOptionsType(otSSDataComp);
    TBaseDataScriptOptions* data = options.GetDataScriptOptions();
    TScriptOptions* script = options.GetScriptOptions();
    ASSERT_NE(script, nullptr);
    // Data scripts start at 10 errors and plain script options at 0, so the copy is visible.
    EXPECT_EQ(data->StopOnErrors, 10);
    EXPECT_EQ(script->StopOnErrors, 0);
    data->TransactionIsolation = 4;
    data->PreScript = "SET XACT_ABORT ON";
    data->PostScript = "-- done";
    data->IndentSpaces = 8;
    data->AddComments = false;
    options.CopyDataScriptToScript();
    EXPECT_EQ(script->StopOnErrors, 10);
    EXPECT_EQ(script->TransactionIsolation, 4);
    EXPECT_EQ(script->PreScript, "SET XACT_ABORT ON");
    EXPECT_EQ(script->PostScript, "-- done");
    EXPECT_EQ(script->IndentSpaces, 8);
    // AddComments stays on in the script options although the data script turned it off, so the
    // copy does not carry that setting.
    EXPECT_TRUE(script->AddComments);

    // Sets that are not data comparisons accept the call and leave their script options untouched;
    // otNone has no script options to check.
    for (TOptionsType type : {otNone, otSSView, otSSComp}) {
        TOptions other;
        other.SetOptionsType(type);
        other.CopyDataScriptToScript();
        if (other.GetScriptOptions()) {
            EXPECT_EQ(other.GetScriptOptions()->StopOnErrors, 0);
        }
    }
}

// One AllowCompare question to a whole set. Type picks the set and Setup adjusts it. Source,
// Target and List are passed through, Allowed is the expected answer, and Name becomes the test
// name.
struct TAllowCase {
    const char* Name;
    TOptionsType Type;
    // Runs after SetOptionsType, because it writes through part accessors that return nullptr
    // before a type is set.
    void (*Setup)(TOptions&);
    const char* Source;
    const char* Target;
    const char* List;
    bool Allowed;
};

void PrintTo(const TAllowCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

// The no-op setup, so the set's factory values decide.
void Defaults(TOptions&) {}

// Azure flags set on the option set, every switch that would exclude the
// asked properties off.
void AzureWithSwitchesOff(TOptions& O)
{
    O.GetTableOptions()->IgnoreFileGroups = false;
    O.GetCompareOptions()->IgnorePermissions = false;
    // With both switches off, only the Azure flag can leave these properties out.
    O.AzureActive = true;
}

class AllowCompareTest : public ::testing::TestWithParam<TAllowCase> {};

TEST_P(AllowCompareTest, CombinesTheAnswersOfThePartsInForce)
{
    TOptions options;
    options.SetOptionsType(GetParam().Type);
    GetParam().Setup(options);
    EXPECT_EQ(options.AllowCompare(GetParam().Source, GetParam().Target, GetParam().List), GetParam().Allowed);
}

// Property names match case-sensitively, and a switch applies only when Source and Target agree,
// as the first case shows. Levels below 2005 drop sequences and user languages. Oracle sets leave
// schema, user, trigger and tablespace lists out by default, and a data set answers through its
// internal table options.
INSTANTIATE_TEST_SUITE_P(Sets, AllowCompareTest, ::testing::Values(
    TAllowCase{"DifferentNamesAreAlwaysCompared", otSSComp,
               [](TOptions& O) { O.GetTableOptions()->IgnoreCollation = true; }, "Collation", "collation", "", true},
    TAllowCase{"TableSwitch", otSSComp, [](TOptions& O) { O.GetTableOptions()->IgnoreCollation = true; },
               "Collation", "Collation", "", false},
    TAllowCase{"CollationComparedByDefault", otSSComp, Defaults, "Collation", "Collation", "", true},
    TAllowCase{"AzureFillFactor", otSSComp, AzureWithSwitchesOff, "FillFactor", "FillFactor", "", false},
    TAllowCase{"AzureFileGroup", otSSComp, AzureWithSwitchesOff, "FileGroup", "FileGroup", "", false},
    TAllowCase{"AzurePermissions", otSSComp, AzureWithSwitchesOff, "Permissions", "Permissions", "", false},
    TAllowCase{"AzureFullTextIndexes", otSSComp, AzureWithSwitchesOff, "FullTextIndexes", "FullTextIndexes", "",
               false},
    TAllowCase{"WithoutAzureFillFactor", otSSComp, Defaults, "FillFactor", "FillFactor", "", true},
    TAllowCase{"Azure12Filestream", otSSComp,
               [](TOptions& O) {
                   // Keeps the file-group switch off so that the Azure12 flag alone leaves
                   // Filestream out.
                   O.GetTableOptions()->IgnoreFileGroups = false;
                   O.Azure12Active = true;
               },
               "Filestream", "Filestream", "", false},
    TAllowCase{"Azure12Stoplists", otSSComp, [](TOptions& O) { O.Azure12Active = true; }, "Stoplists",
               "Stoplists", "", false},
    TAllowCase{"Level2000List", otSSComp, [](TOptions& O) { O.SetSourceOriginalLevel(2000); }, "Name", "Name",
               "Sequences", false},
    TAllowCase{"Level2000UserLanguage", otSSComp, [](TOptions& O) { O.SetSourceOriginalLevel(2000); }, "Language",
               "Language", "Users", false},
    TAllowCase{"Level2005List", otSSComp, [](TOptions& O) { O.SetSourceOriginalLevel(2005); }, "Name", "Name",
               "Sequences", true},
    TAllowCase{"Level2005UserLanguage", otSSComp, [](TOptions& O) { O.SetSourceOriginalLevel(2005); }, "Language",
               "Language", "Users", true},
    TAllowCase{"IgnoreOwnersDefaultOwner", otSSComp, [](TOptions& O) { O.GetCompareOptions()->IgnoreOwners = true; },
               "DefaultOwner", "DefaultOwner", "", false},
    TAllowCase{"IgnoreOwnersOwned", otSSComp, [](TOptions& O) { O.GetCompareOptions()->IgnoreOwners = true; },
               "Owned", "Owned", "", true},
    TAllowCase{"IgnoreOwnersSchemas", otSSComp, [](TOptions& O) { O.GetCompareOptions()->IgnoreOwners = true; },
               "Name", "Name", "Schemas", false},
    TAllowCase{"SetStatementsInTables", otSSComp,
               [](TOptions& O) { O.GetCompareOptions()->IgnoreSET_Statements = true; }, "Quoted", "Quoted",
               "Tables", false},
    TAllowCase{"ColumnKeyListCompared", otSSComp, Defaults, "ColEncKeys", "ColEncKeys", "Column Enc Key", true},
    TAllowCase{"ColumnKeyContentsLeftOut", otSSComp, Defaults, "Name", "Name", "Column Enc Key", false},
    TAllowCase{"OracleSchemas", otOraComp, Defaults, "Name", "Name", "Schemas", false},
    TAllowCase{"OracleUsers", otOraComp, Defaults, "Name", "Name", "Users", false},
    TAllowCase{"OracleTriggers", otOraComp, Defaults, "Name", "Name", "Triggers", false},
    TAllowCase{"OracleTablespaces", otOraComp, Defaults, "Name", "Name", "Tablespaces", false},
    TAllowCase{"OracleValid", otOraComp, Defaults, "valid", "valid", "Tables", false},
    TAllowCase{"OracleTables", otOraComp, Defaults, "Name", "Name", "Tables", true},
    TAllowCase{"SSOraUsers", otSSOraComp, Defaults, "Name", "Name", "Users", false},
    TAllowCase{"SSOraRuleBindings", otSSOraComp, Defaults, "Rules", "Rules", "Columns", false},
    TAllowCase{"OraMySQLPermissions", otOraMySQLComp,
               [](TOptions& O) { O.GetCompareOptions()->IgnorePermissions = true; }, "Permissions", "Permissions",
               "", false},
    TAllowCase{"OraMySQLName", otOraMySQLComp, Defaults, "Name", "Name", "Tables", true},
    TAllowCase{"DataSetInternalTable", otSSDataComp,
               [](TOptions& O) { O.InternalTableOptions()->IgnoreCollation = true; }, "Collation", "Collation", "",
               false},
    TAllowCase{"DataSetAzure", otSSDataComp, AzureWithSwitchesOff, "FillFactor", "FillFactor", "", false},
    TAllowCase{"ViewSetFileGroups", otSSView, Defaults, "FileGroup", "FileGroup", "", false}),
    [](const ::testing::TestParamInfo<TAllowCase>& Info) { return std::string(Info.param.Name); });

} // namespace

}  // namespace options_test
