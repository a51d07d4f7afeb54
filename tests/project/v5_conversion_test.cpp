/*
 * Tests the conversion from the older project format: names taken from old file names, old
 * connection items filled into current connection objects, and old option fields written into
 * current option sets. Option mappings are checked by name through the class registry, reading
 * each target property's ordinal from the matching part of a TOptions, so one table covers every
 * part. Values a mapping must not touch are compared with a fresh TOptions of the same type.
 */
#include "project/v5_conversion.h"

#include "core/class_registry.h"
#include "core/stored_password.h"
#include "project/options/options.h"
#include "project/server_connections.h"

#include <gtest/gtest.h>

namespace v5_conversion_test {

using namespace Qt::StringLiterals;

namespace {

struct NameCase {
    const char* File;
    const char* Project;
    const char* ConnectionClass;
};

class V5FileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(V5FileNameTest, GivesTheProjectNameAndConnectionClass)
{
    const QString file = QString::fromUtf8(GetParam().File);
    EXPECT_EQ(V5ProjectName(file), QString::fromUtf8(GetParam().Project));
    EXPECT_EQ(V5ConnectionClassName(file), QString::fromUtf8(GetParam().ConnectionClass));
}

// The project name is the file name up to its first dot, with dots in folders ignored. The
// connection class follows the last suffix, in any case, so "HR.OZP" gives TOracleConnection while
// "x.ozp.bak" gives TSQLConnection.
INSTANTIATE_TEST_SUITE_P(Files, V5FileNameTest, ::testing::Values(
    NameCase{"/work/old/Sales.Q1.szp", "Sales", "TSQLConnection"},
    NameCase{"Sales.szp", "Sales", "TSQLConnection"},
    NameCase{"/a.b/HR.OZP", "HR", "TOracleConnection"},
    NameCase{"/a/plain", "plain", "TSQLConnection"},
    NameCase{"/a/x.ozp.bak", "x", "TSQLConnection"}));

V5::TConnectionItem Item(const QString& User, const QString& Password)
{
    V5::TConnectionItem item;
    item.ServerName = u"srv"_s;
    item.User = User;
    // The old item holds the password in stored form; the filled connection ends with the plain
    // text, "pw" here.
    item.Password = EncodeStoredPassword(Password);
    item.Database = u"Sales"_s;
    item.ServiceName = u"ORCL"_s;
    item.Port = 1522;
    item.AuthMode = 2;
    return item;
}

TEST(V5ConnectionTest, SQLServerItemsUseWindowsAuthenticationExactlyWithoutUser)
{
    for (const QString& user : {QString(), u"sa"_s}) {
        TSQLConnection connection;
        // Preset so the test shows that filling clears the schema to include.
        connection.SetSchemaToInclude(u"dbo"_s);
        FillV5Connection(Item(user, u"pw"_s), connection);
        // Windows authentication is on exactly when the user name is empty.
        EXPECT_EQ(connection.UseWinAuth(), user.isEmpty());
        EXPECT_EQ(connection.ServerName(), u"srv");
        EXPECT_EQ(connection.UserName(), user);
        EXPECT_EQ(connection.Database(), u"Sales");
        EXPECT_EQ(connection.Password, u"pw");
        // A non-empty password is kept with SavePassword set; the next test shows an empty one
        // leaves it off.
        EXPECT_TRUE(connection.SavePassword);
        EXPECT_TRUE(connection.Encrypt);
        EXPECT_TRUE(connection.CleanSchemaToInclude().isEmpty());
        EXPECT_EQ(connection.GetLoadType(), ltSQLServer);
    }
}

TEST(V5ConnectionTest, OracleItemsUseTheBasicConnectStyle)
{
    TOracleConnection connection;
    // Preset to TNS so the test shows that filling switches to the basic style.
    connection.SetConnectStyle(octTNS);
    FillV5Connection(Item(u"scott"_s, QString()), connection);
    EXPECT_EQ(connection.ConnectStyle(), octBasic);
    EXPECT_EQ(connection.ServiceName(), u"ORCL");
    EXPECT_EQ(connection.Port, 1522);
    // AuthMode 2 becomes role 2.
    EXPECT_EQ(connection.Role(), 2);
    EXPECT_EQ(connection.GetLoadType(), ltOracle);
    EXPECT_TRUE(connection.Password.isEmpty());
    EXPECT_FALSE(connection.SavePassword);

    TOracleConnection withoutPort;
    V5::TConnectionItem item = Item(u"scott"_s, QString());
    item.Port = 0;
    FillV5Connection(item, withoutPort);
    // A port of 0 is replaced by 1521.
    EXPECT_EQ(withoutPort.Port, 1521);
}

enum class Part { Load, Compare, Table, Script, DataMap, DataCompare, DataScript };

TBaseOptions* PartOf(const TOptions& Options, Part Which)
{
    switch (Which) {
    case Part::Load: return Options.LoadOptions();
    case Part::Compare: return Options.GetCompareOptions();
    case Part::Table: return Options.GetTableOptions();
    case Part::Script: return Options.GetScriptOptions();
    case Part::DataMap: return Options.DataMapOptions();
    case Part::DataCompare: return Options.GetDataCompareOptions();
    case Part::DataScript: return Options.GetDataScriptOptions();
    }
    // Reached only for a value outside the enum; ValueOf then reports the part as missing.
    return nullptr;
}

qint64 ValueOf(const TOptions& Options, Part Which, const char* Name)
{
    const TBaseOptions* part = PartOf(Options, Which);
    EXPECT_NE(part, nullptr) << Name;
    const TPropInfo* prop = part == nullptr ? nullptr : part->ClassType().FindProperty(QString::fromLatin1(Name));
    EXPECT_NE(prop, nullptr) << Name;
    // -1 marks a missing part or property, which the EXPECTs above have already failed.
    return prop == nullptr ? -1 : prop->GetOrd(part);
}

struct MappingCase {
    const char* Old;
    int OldValue;
    TOptionsType Type;
    Part Target;
    const char* Current;
    int Expected;   // -1: the option set's default stays
};

class V5OptionMappingTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(V5OptionMappingTest, WritesEachOptionFromItsOwnOldField)
{
    const MappingCase& mapping = GetParam();
    TZarvoOptions old;
    // Import defaults give every other old field a known value before the one under test is
    // written.
    old.SetImportDefaults();
    const QMetaObject& meta = TZarvoOptions::staticMetaObject;
    // TZarvoOptions is a gadget, so the old field is found by its property name in the static meta
    // object and written without a QObject.
    ASSERT_TRUE(meta.property(meta.indexOfProperty(mapping.Old)).writeOnGadget(&old, mapping.OldValue)) << mapping.Old;

    TOptions converted;
    converted.SetOptionsType(mapping.Type);
    ApplyV5Options(old, converted);
    TOptions defaults;
    defaults.SetOptionsType(mapping.Type);
    // For -1, the expected value is the one a fresh option set of the same type holds.
    const qint64 expected = mapping.Expected < 0 ? ValueOf(defaults, mapping.Target, mapping.Current) : mapping.Expected;
    EXPECT_EQ(ValueOf(converted, mapping.Target, mapping.Current), expected) << mapping.Old << " -> " << mapping.Current;
}

// Some mappings invert: ComparePermissions 0 gives IgnorePermissions 1. IgnoreWithNoCheck sets
// only IgnoreWithNOCHECK, leaving IgnoreNotForReplication and IgnoreSTATISTICS__NORECOMPUTE at
// their defaults. DropAndRecreate does not set DropAndRecreateTables.
INSTANTIATE_TEST_SUITE_P(Options, V5OptionMappingTest, ::testing::Values(
    MappingCase{"LoadSystemDatabasesAndObjects", 1, otSSComp, Part::Load, "LoadSystemObjects", 1},
    MappingCase{"IgnoreCase", 0, otSSComp, Part::Compare, "IgnoreScriptCase", 0},
    MappingCase{"IgnoreCase", 0, otSSComp, Part::Compare, "IgnoreObjectNameCase", 0},
    MappingCase{"ComparePermissions", 0, otSSComp, Part::Compare, "IgnorePermissions", 1},
    MappingCase{"CompareUsers", 1, otSSComp, Part::Compare, "IgnoreUsers", 0},
    MappingCase{"CompareOwners", 0, otSSComp, Part::Compare, "IgnoreOwners", 1},
    MappingCase{"CompareProperties", 0, otSSView, Part::Compare, "IgnoreExtendedProperties", 1},
    MappingCase{"IgnoreCollationOrder", 1, otOraComp, Part::Table, "IgnoreCollation", 1},
    MappingCase{"IgnoreWithNoCheck", 1, otSSComp, Part::Table, "IgnoreWithNOCHECK", 1},
    MappingCase{"IgnoreWithNoCheck", 1, otSSComp, Part::Table, "IgnoreNotForReplication", -1},
    MappingCase{"IgnoreWithNoCheck", 1, otSSComp, Part::Table, "IgnoreSTATISTICS__NORECOMPUTE", -1},
    MappingCase{"IgnoreStatistics", 1, otSSComp, Part::Table, "IgnoreSTATISTICS__NORECOMPUTE", 1},
    MappingCase{"IgnoreStatistics", 1, otSSComp, Part::Table, "IgnoreStatistics", 1},
    MappingCase{"IgnoreIndexAndConstraintNames", 1, otSSComp, Part::Table, "IgnoreIndexAndConstraintNames", 1},
    MappingCase{"PreserveColOrder", 1, otSSComp, Part::Table, "PreserveColumnOrder", 1},
    MappingCase{"SortColsBy", 0x101, otSSComp, Part::Table, "SortColumnsBy", 1},
    MappingCase{"DropAndRecreate", 1, otSSComp, Part::Script, "DropAndRecreateTables", -1},
    MappingCase{"DropAndRecreateTables", 1, otSSComp, Part::Script, "DropAndRecreateTables", 1},
    MappingCase{"AddUseInSchema", 1, otSSComp, Part::Script, "AddUseInSchema", 1},
    MappingCase{"IgnoreDataCase", 1, otSSDataComp, Part::DataMap, "IgnoreObjectNameCase", 1},
    MappingCase{"IgnoreBlobs", 1, otSSDataComp, Part::DataMap, "IgnoreBinary", 1},
    MappingCase{"IgnoreGUIDs", 1, otSSDataComp, Part::DataMap, "IgnoreGUID_Columns", 1},
    MappingCase{"IgnoreDataCase", 1, otOraDataComp, Part::DataCompare, "IgnoreCase", 1},
    MappingCase{"MatchNullToEmptyString", 1, otSSDataComp, Part::DataCompare, "MatchNull_toString", 1},
    MappingCase{"DisableIndexesAndConstraints", 0, otSSDataComp, Part::DataScript, "DisableIndexes_andConstraints", 0},
    MappingCase{"AddUseInData", 1, otSSDataComp, Part::DataScript, "AddUseDatabase_toScript", 1}));

TEST(V5OptionMappingTest, SQLServerOnlyOptionsStayOffOtherServers)
{
    TZarvoOptions old;
    old.SetImportDefaults();
    // Both old values differ from the import defaults, so a mapping applied to the otOraComp set
    // would show up as a changed value.
    old.CompareOwners = false;
    old.IgnoreFillFactors = true;
    TOptions converted;
    converted.SetOptionsType(otOraComp);
    TOptions defaults;
    defaults.SetOptionsType(otOraComp);
    ApplyV5Options(old, converted);
    for (auto [part, name] : {std::pair{Part::Compare, "IgnoreOwners"}, {Part::Table, "IgnoreFillFactors"}}) {
        const TPropInfo* prop = PartOf(converted, part)->ClassType().FindProperty(QString::fromLatin1(name));
        // An option set without the property has nothing to compare; one that has it must hold its
        // default.
        if (prop != nullptr) {
            EXPECT_EQ(prop->GetOrd(PartOf(converted, part)), prop->GetOrd(PartOf(defaults, part))) << name;
        }
    }
}

} // namespace

}  // namespace v5_conversion_test
