// Database extended properties and the filegroups a target lacks: the
// statements by type code and level, the data file's folder and name, and
// names and paths that try to leave their quoting.

#include "script/sqlserver/sql_svr_database_scripts.h"

#include "core/qstring_printer.h"
#include "model/base_list.h"
#include "model/extended_property.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_storage.h"
#include "project/options/script_options.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

namespace sql_svr_database_scripts_test {

namespace {

// Builds file spaces on a fixture and writes their script against a target at a chosen level and
// default file path.
class FileSpaceFixture {
public:
    // TypeCode selects the kind of filegroup, and IsDefault asks for it to be made the default.
    TSQLFileSpace* Space(const QString& Name, const QString& Code, bool IsDefault)
    {
        auto* space = Fx.Object<TSQLFileSpace>(QString(), Name, otUnknown);
        space->TypeCode = Code;
        space->IsDefault = IsDefault;
        return space;
    }

    // The target schema's DefaultFilePath is the folder for the new data file. The result of
    // Describe is ignored and the text of all lists is returned, so a space that writes nothing
    // gives an empty string.
    QString Written(TSQLFileSpace* Space, int Level, const QString& Path)
    {
        TSQLSvrBaseSchema* target = Fx.Schema(Level);
        target->DefaultFilePath = Path;
        TSQLFileSpaceScript script(Fx.Schema(Level, QStringLiteral("Source")), target, Space, nullptr, nullptr);
        script.SetOptions(&Fx.Options());
        script.GenScriptAs = Level;
        script.ShowPrint = true;
        // The random source records the bound it is asked for and returns 12, so the file suffix
        // becomes _zarvo_12 and the test can check the bound.
        script.RandomSource = [this](int Bound) {
            LastBound = Bound;
            return 12;
        };
        script.Describe();
        return AllLists(script);
    }

    TSqlScriptFixture Fx;
    int LastBound = 0;
};

// With GO switched on, each statement is followed by GO. One suffix serves both the logical file
// name and the physical name, and the bound asked for is 10000.
TEST(FileSpaceScriptTest, MissingDefaultFilegroupOfRowsGetsThreeStatementsWithOneSuffix)
{
    FileSpaceFixture f;
    f.Fx.ScriptOptions().AddGO = true;
    const QString text = f.Written(f.Space(QStringLiteral("FG1"), QStringLiteral("FG"), true), 2016,
                                   QStringLiteral("C:\\Data"));
    EXPECT_EQ(text.toStdString(), QStringLiteral("PRINT N'Creating File Group FG1 '\r\nGO\r\n"
                                                 "ALTER DATABASE [Target] \r\n   ADD FILEGROUP [FG1]\r\nGO\r\n"
                                                 "ALTER DATABASE [Target] \r\n   ADD FILE (NAME = [FG1_zarvo_12], "
                                                 "FILENAME = N'C:\\Data\\FG1_zarvo_12.mdf') TO FILEGROUP [FG1] \r\nGO\r\n"
                                                 "ALTER DATABASE [Target] \r\n   MODIFY FILEGROUP [FG1] DEFAULT\r\nGO\r\n")
                                      .toStdString());
    EXPECT_EQ(f.LastBound, 10000);
    EXPECT_TRUE(WellFormedTsql(text));
}

// AddGroup, AddFile and MakeDefault state whether ADD FILEGROUP, ADD FILE and MODIFY FILEGROUP
// must each appear.
struct TSpaceCase {
    const char* Label;
    const char* Code;
    bool IsDefault;
    int Level;
    const char* Path;
    bool AddGroup;
    bool AddFile;
    bool MakeDefault;
};

class FileSpaceCaseTest : public ::testing::TestWithParam<TSpaceCase> {};

TEST_P(FileSpaceCaseTest, StatementsByCodeLevelAndPath)
{
    const TSpaceCase& c = GetParam();
    FileSpaceFixture f;
    const QString text = f.Written(f.Space(QStringLiteral("S"), QString::fromUtf8(c.Code), c.IsDefault), c.Level,
                                   QString::fromUtf8(c.Path));
    EXPECT_EQ(text.contains(QStringLiteral("ADD FILEGROUP")), c.AddGroup) << text.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("ADD FILE (")), c.AddFile) << text.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("MODIFY FILEGROUP")), c.MakeDefault) << text.toStdString();
    EXPECT_TRUE(WellFormedTsql(text));
}

// A path of NONE in any case, or an empty path, keeps ADD FILEGROUP but drops ADD FILE. FX needs
// 2014 and FD needs 2008, and neither is made default. Other codes, and fg in lower case, write
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileSpaceCaseTest,
    ::testing::Values(TSpaceCase{"RowsNotDefault", "FG", false, 2008, "/data", true, true, false},
                      TSpaceCase{"PathNone", "FG", true, 2016, "NONE", true, false, true},
                      TSpaceCase{"PathNoneMixedCase", "FG", false, 2016, "nOnE", true, false, false},
                      TSpaceCase{"PathEmpty", "FG", false, 2016, "", true, false, false},
                      TSpaceCase{"MemoryAt2012WritesNeither", "FX", false, 2012, "/data", false, false, false},
                      TSpaceCase{"MemoryAt2014", "FX", true, 2014, "/data", true, true, false},
                      TSpaceCase{"FilestreamDefaultNoModify", "FD", true, 2008, "/data", true, true, false},
                      TSpaceCase{"FilestreamAt2005", "FD", false, 2005, "/data", false, false, false},
                      TSpaceCase{"OtherCode", "PS", true, 2016, "/data", false, false, false},
                      TSpaceCase{"CodeComparedExactly", "fg", true, 2016, "/data", false, false, false}),
    [](const ::testing::TestParamInfo<TSpaceCase>& Info) { return std::string(Info.param.Label); });

// Levels 2006 and 2013 write no filegroup statements at all.
TEST(FileSpaceScriptTest, AzureLevelsWriteNothing)
{
    for (const int level : {2006, 2013}) {
        FileSpaceFixture f;
        EXPECT_TRUE(f.Written(f.Space(QStringLiteral("S"), QStringLiteral("FG"), true), level,
                              QStringLiteral("/data"))
                        .isEmpty())
            << level;
    }
}

struct TPathCase {
    const char* Folder;
    const char* Expected;
};

class DataFilePathTest : public ::testing::TestWithParam<TPathCase> {};

// The separator follows the folder's style: a backslash for drive and UNC folders, a slash for
// POSIX ones, and never doubled after a trailing separator.
TEST_P(DataFilePathTest, OneSeparatorOfTheFoldersStyle)
{
    EXPECT_EQ(TSQLFileSpaceScript::DataFilePath(QString::fromUtf8(GetParam().Folder), QStringLiteral("F.mdf"))
                  .toStdString(),
              GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Folders, DataFilePathTest,
                         ::testing::Values(TPathCase{"C:\\Data", "C:\\Data\\F.mdf"},
                                           TPathCase{"C:\\Data\\", "C:\\Data\\F.mdf"},
                                           TPathCase{"D:", "D:\\F.mdf"},
                                           TPathCase{"\\\\server\\share", "\\\\server\\share\\F.mdf"},
                                           TPathCase{"/var/opt/mssql/data", "/var/opt/mssql/data/F.mdf"},
                                           TPathCase{"/var/opt/mssql/data/", "/var/opt/mssql/data/F.mdf"}));

// Separators in the name become underscores, so ../../etc/x.mdf becomes .._.._etc_x.mdf, and a
// name of .. alone gets a leading underscore.
TEST(FileSpaceScriptTest, FilegroupNameCannotLeadTheFileOutOfTheFolder)
{
    EXPECT_EQ(TSQLFileSpaceScript::DataFilePath(QStringLiteral("/data"), QStringLiteral("../../etc/x.mdf")).toStdString(),
              "/data/.._.._etc_x.mdf");
    EXPECT_EQ(TSQLFileSpaceScript::DataFilePath(QStringLiteral("C:\\Data"), QStringLiteral("..")).toStdString(),
              "C:\\Data\\_..");
}

class FileSpaceHostileTest : public ::testing::TestWithParam<THostileName> {};

// Each name from HostileNames() is used both as the filegroup name and inside the path. It must
// either be refused with EScriptError, as the entry expects, or give well-formed T-SQL, checked
// against HostileSentinel when the entry has one.
TEST_P(FileSpaceHostileTest, NamesAndPathsStayQuoted)
{
    FileSpaceFixture f;
    f.Fx.ScriptOptions().AddGO = true;
    const THostileName& name = GetParam();
    QString text;
    try {
        text = f.Written(f.Space(name.Name, QStringLiteral("FG"), true), 2016, QStringLiteral("C:\\x") + name.Name);
    } catch (const EScriptError& error) {
        EXPECT_TRUE(name.Refused) << error.what();
        return;
    }
    EXPECT_FALSE(name.Refused) << text.toStdString();
    EXPECT_TRUE(WellFormedTsql(text, name.HasSentinel ? HostileSentinel : QString()));
}

INSTANTIATE_TEST_SUITE_P(Names, FileSpaceHostileTest, ::testing::ValuesIn(HostileNames()));

// ---------------------------------------------------------------------------
// Database properties

class DBScriptTest : public ::testing::Test {
protected:
    // Builds properties of a database named Sales, each with the value v of type nvarchar, added
    // in the order given.
    TSQLDatabaseProperties* Properties(std::initializer_list<const char*> Names)
    {
        auto* props = Fx.Keep(std::make_unique<TSQLDatabaseProperties>());
        props->SetName(QStringLiteral("Sales"));
        for (const char* name : Names) {
            auto property = std::make_unique<TExtendedProperty>();
            property->SetPropName(QString::fromUtf8(name));
            property->SetPropValue(QStringLiteral("v"));
            property->SetPropValueDT(QStringLiteral("nvarchar"));
            props->Properties()->Add(std::move(property));
        }
        return props;
    }

    // Both schemas are at 2016, and PRINT and hints are on, so the message and header lines
    // appear.
    std::unique_ptr<TSQLSvrDBScript> Script(TBasicObject* Object)
    {
        auto script = std::make_unique<TSQLSvrDBScript>(Fx.Schema(2016), Fx.Schema(2016), Object, nullptr, nullptr);
        script->SetOptions(&Fx.Options());
        script->GenScriptAs = 2016;
        script->ShowPrint = true;
        script->ShowHints = true;
        return script;
    }

    TSqlScriptFixture Fx;
};

// The target has two properties that the empty source lacks. Both drops appear under one PRINT and
// one header, in list order, with the quote in Owner's note doubled.
TEST_F(DBScriptTest, TwoDropsUnderOneMessage)
{
    TSQLDatabaseProperties* source = Properties({});
    TSQLDatabaseProperties* target = Properties({"Version", "Owner's note"});
    auto script = Script(source);
    ASSERT_TRUE(script->DescribeDrop(target));
    const QString text = AllLists(*script);
    EXPECT_EQ(text.count(QStringLiteral("Dropping Database Properties")), 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("PRINT")), 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("sp_dropextendedproperty")), 2) << text.toStdString();
    EXPECT_LT(text.indexOf(QStringLiteral("N'Version'")), text.indexOf(QStringLiteral("N'Owner''s note'")));
    EXPECT_EQ(text.count(QStringLiteral("-- Database Properties")), 1);
    EXPECT_TRUE(WellFormedTsql(text));
}

// Every property is added under a single PRINT.
TEST_F(DBScriptTest, AddsEveryPropertyUnderOneMessage)
{
    auto script = Script(Properties({"A", "B"}));
    ASSERT_TRUE(script->Describe());
    const QString text = AllLists(*script);
    EXPECT_EQ(text.count(QStringLiteral("PRINT")), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Database Properties"))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("sp_addextendedproperty")), 2) << text.toStdString();
    EXPECT_TRUE(WellFormedTsql(text));
}

// A filegroup is not database properties, so Describe returns false and writes nothing. A null
// object likewise makes DescribeDrop return false.
TEST_F(DBScriptTest, OtherObjectsWriteNothing)
{
    auto* space = Fx.Object<TSQLFileSpace>(QString(), QStringLiteral("FG"), otUnknown);
    auto script = Script(space);
    EXPECT_FALSE(script->Describe());
    EXPECT_TRUE(AllLists(*script).isEmpty());
    auto none = Script(nullptr);
    EXPECT_FALSE(none->DescribeDrop(Properties({"A"})));
}

} // namespace

}  // namespace sql_svr_database_scripts_test
