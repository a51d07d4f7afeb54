/*
 * Checks which option objects TOptions builds for each options type, and that types without parts
 * are refused and leave the set unchanged. Each TPartsCase gives the expected class name of every
 * part, built by the View, Compare and Data helpers, which fill in "-" for the parts a family
 * lacks. The main test sets the type, compares each accessor's class and the allowed group list,
 * then checks the objects in force, where the internal table, compare and script objects take the
 * place of the set's own.
 */
#include "project/options/option_set_parts.h"

#include "core/qstring_printer.h"
#include "project/options/options.h"

#include <gtest/gtest.h>

#include <ostream>

namespace option_set_parts_test {

namespace {

// The classes of the objects an option set of one type holds; "-" where it
// holds none. The internal table and compare objects are in use wherever
// they exist; InternalScriptInUse says whether the internal script options are.
struct TPartsCase {
    TOptionsType Type;
    const char* Load;
    const char* Table;
    const char* Compare;
    const char* Display;
    const char* Script;
    const char* InternalScript;
    // True only for data types, where GetScriptOptions returns the internal script object.
    bool InternalScriptInUse;
    const char* DataMap;
    const char* DataCompare;
    const char* DataScript;
    const char* DataExport;
    const char* InternalTable;
    const char* InternalCompare;
    // The group list AllowedList returns, comma-separated with a comma at each end.
    const char* Groups;
};

void PrintTo(const TPartsCase& Case, std::ostream* os)
{
    *os << "type " << static_cast<int>(Case.Type);
}

// A null part prints as "-", so a missing part compares equal to the table's marker.
QString ClassOf(const TBaseOptions* Part)
{
    return Part ? Part->ClassName() : QStringLiteral("-");
}

// View sets hold compare and script objects but list neither group.
constexpr const char* ViewGroups = ",LoadOptions,TableOptions,DisplayOptions,";
constexpr const char* CompareGroups = ",LoadOptions,TableOptions,CompareOptions,ScriptOptions,";
// Data sets list only their data groups, although they also hold load and internal objects.
constexpr const char* DataGroups = ",DataMapOptions,DataCompareOptions,DataScriptOptions,DataExportOptions,";

TPartsCase View(TOptionsType Type, const char* Load, const char* Table, const char* CompareClass,
                const char* Display, const char* Script)
{
    // A view set has no internal script, no data parts and no internal table or compare objects.
    return {Type, Load, Table, CompareClass, Display, "-", Script, false, "-", "-", "-", "-", "-", "-", ViewGroups};
}

TPartsCase Compare(TOptionsType Type, const char* Load, const char* Table, const char* CompareClass,
                   const char* Script)
{
    // A compare set's internal script has the same class as its own script but is not in use.
    return {Type, Load, Table, CompareClass, "-", Script, Script, false, "-", "-", "-", "-", "-", "-", CompareGroups};
}

TPartsCase Data(TOptionsType Type, const char* Load, const char* Script, const char* Map, const char* DataCompare,
                const char* DataScript, const char* Table, const char* CompareOptions)
{
    // A data set has no own table, compare, display or script objects. It uses the internal ones
    // instead, and every data type gets TBaseDataExportOptions.
    return {Type, Load, "-", "-", "-", "-", Script, true, Map, DataCompare, DataScript, "TBaseDataExportOptions",
            Table, CompareOptions, DataGroups};
}

class OptionSetPartsTest : public ::testing::TestWithParam<TPartsCase> {};

TEST_P(OptionSetPartsTest, BuildsTheObjectsOfItsType)
{
    const TPartsCase& c = GetParam();
    TOptions options;
    options.SetOptionsType(c.Type);
    EXPECT_EQ(options.OptionsType(), c.Type);
    EXPECT_EQ(ClassOf(options.LoadOptions()), c.Load);
    EXPECT_EQ(ClassOf(options.DisplayOptions()), c.Display);
    EXPECT_EQ(ClassOf(options.InternalScriptOptions()), c.InternalScript);
    EXPECT_EQ(options.UseInternalScriptOptions, c.InternalScriptInUse);
    EXPECT_EQ(ClassOf(options.DataMapOptions()), c.DataMap);
    EXPECT_EQ(ClassOf(options.GetDataCompareOptions()), c.DataCompare);
    EXPECT_EQ(ClassOf(options.GetDataScriptOptions()), c.DataScript);
    EXPECT_EQ(ClassOf(options.DataExportOptions()), c.DataExport);
    EXPECT_EQ(ClassOf(options.InternalTableOptions()), c.InternalTable);
    EXPECT_EQ(ClassOf(options.InternalCompareOptions()), c.InternalCompare);
    EXPECT_EQ(options.AllowedList(), c.Groups);
    // The objects in force: an internal one where it is in use, else the own one.
    const bool data = QString(c.InternalTable) != "-";
    EXPECT_EQ(ClassOf(options.GetTableOptions()), data ? c.InternalTable : c.Table);
    EXPECT_EQ(ClassOf(options.GetCompareOptions()), data ? c.InternalCompare : c.Compare);
    // Script follows its own flag, since compare types also hold an internal script that is not in
    // force.
    EXPECT_EQ(ClassOf(options.GetScriptOptions()), c.InternalScriptInUse ? c.InternalScript : c.Script);
}

// Classes are shared across types: otOraDataComp loads with TMySQLOraLoadOptions, otMySQLDataComp
// compares with TBaseCompareOptions, the SQL Server cross-server data types reuse every SQL Server
// class, and otMySQLSSComp reuses the SQL Server to MySQL table and script classes.
INSTANTIATE_TEST_SUITE_P(AllTypes, OptionSetPartsTest, ::testing::Values(
    View(otSSView, "TSQLSvrLoadOptions", "TSQLSvrTableViewOptions", "TSQLSvrCompareOptions", "TSQLSvrViewOptions",
         "TSQLSvrScriptOptions"),
    View(otOraView, "TOraLoadOptions", "TOraTableViewOptions", "TOraCompareOptions", "TOraViewOptions",
         "TOraScriptOptions"),
    View(otMySQLView, "TMySQLLoadOptions", "TMySQLTableOptions", "TMySQLCompareOptions", "TMySQLViewOptions",
         "TMySQLScriptOptions"),
    Compare(otSSComp, "TSQLSvrLoadOptions", "TSQLSvrTableOptions", "TSQLSvrCompareOptions", "TSQLSvrScriptOptions"),
    Compare(otOraComp, "TOraLoadOptions", "TOraTableOptions", "TOraCompareOptions", "TOraScriptOptions"),
    Compare(otMySQLComp, "TMySQLLoadOptions", "TMySQLTableOptions", "TMySQLCompareOptions", "TMySQLScriptOptions"),
    Data(otSSDataComp, "TSQLSvrLoadOptions", "TSQLSvrScriptOptions", "TSQLSvrDataMapOptions",
         "TSQLDataCompareOptions", "TSQLSvrDataScriptOptions", "TSQLSvrTableOptions", "TSQLSvrCompareOptions"),
    Data(otOraDataComp, "TMySQLOraLoadOptions", "TOraScriptOptions", "TOraDataMapOptions", "TOraDataCompareOptions",
         "TOraDataScriptOptions", "TOraTableOptions", "TOraCompareOptions"),
    Data(otMySQLDataComp, "TMySQLLoadOptions", "TMySQLScriptOptions", "TMySQLDataMapOptions",
         "TMySQLDataCompareOptions", "TMySQLDataScriptOptions", "TMySQLTableOptions", "TBaseCompareOptions"),
    Compare(otSSOraComp, "TSQLSvrLoadOptions", "TSSOraTableOptions", "TSSOraCompareOptions", "TSSOraScriptOptions"),
    Compare(otSSMySQLComp, "TSQLSvrLoadOptions", "TSSMySQLTableOptions", "TSSMySQLCompareOptions",
            "TSSMySQLScriptOptions"),
    Compare(otOraMySQLComp, "TMySQLOraLoadOptions", "TOraMySQLTableOptions", "TOraMySQLCompareOptions",
            "TMyOraScriptOptions"),
    Data(otSSOraDataComp, "TSQLSvrLoadOptions", "TSQLSvrScriptOptions", "TSQLSvrDataMapOptions",
         "TSQLDataCompareOptions", "TSQLSvrDataScriptOptions", "TSQLSvrTableOptions", "TSQLSvrCompareOptions"),
    Data(otSSMySQLDataComp, "TSQLSvrLoadOptions", "TSQLSvrScriptOptions", "TSQLSvrDataMapOptions",
         "TSQLDataCompareOptions", "TSQLSvrDataScriptOptions", "TSQLSvrTableOptions", "TSQLSvrCompareOptions"),
    Data(otOraMySQLDataComp, "TMySQLOraLoadOptions", "TOraScriptOptions", "TOraDataMapOptions",
         "TOraDataCompareOptions", "TOraDataScriptOptions", "TOraTableOptions", "TOraCompareOptions"),
    Compare(otOraSSComp, "TSQLSvrLoadOptions", "TOraSSTableOptions", "TOraSSCompareOptions", "TOraSSScriptOptions"),
    Compare(otMySQLSSComp, "TSQLSvrLoadOptions", "TSSMySQLTableOptions", "TMySQLSSCompareOptions",
            "TSSMySQLScriptOptions"),
    Compare(otMySQLOraComp, "TMySQLOraLoadOptions", "TMySQLOraTableOptions", "TMySQLOraCompareOptions",
            "TMyOraScriptOptions")));

// Types for which OptionSetParts has no entry.
class TypesWithoutPartsTest : public ::testing::TestWithParam<TOptionsType> {};

// Asking for such a type is refused and the set keeps what it had.
TEST_P(TypesWithoutPartsTest, AreRefusedAndLeaveTheSetAsItWas)
{
    // OptionSetParts gives null for such a type, and SetOptionsType throws EOptionsError.
    EXPECT_EQ(OptionSetParts(GetParam()), nullptr);
    TOptions options;
    // A changed value makes it possible to tell that the old objects were kept rather than
    // rebuilt.
    options.SetOptionsType(otSSComp);
    options.GetTableOptions()->IgnoreCollation = true;
    try {
        options.SetOptionsType(GetParam());
        // FAIL returns from the test, so reaching it means no exception was thrown.
        FAIL() << "no error";
    } catch (const EOptionsError& Error) {
        EXPECT_STREQ(Error.what(), "options not defined for this type");
    }
    // After the throw, the type, the objects, the changed value and the allowed groups are all as
    // they were.
    EXPECT_EQ(options.OptionsType(), otSSComp);
    ASSERT_NE(options.GetTableOptions(), nullptr);
    EXPECT_TRUE(options.GetTableOptions()->IgnoreCollation);
    EXPECT_TRUE(options.ThisOptionAllowed(u"CompareOptions"));
}

// Covers otNone, the three data types with no parts, and 22, one past the end of the file-name
// table.
INSTANTIATE_TEST_SUITE_P(NoParts, TypesWithoutPartsTest,
                         ::testing::Values(otNone, otOraSSDataComp, otMySQLSSDataComp, otMySQLOraDataComp,
                                           static_cast<TOptionsType>(22)));

} // namespace

}  // namespace option_set_parts_test
