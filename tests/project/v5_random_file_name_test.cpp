/*
 * Tests how version-5 script names are made. FormatV5DateTime formats date patterns, and
 * ClaimUniqueFileName hands out names that do not repeat within a process or collide with files on
 * disk. LoadFile resolves RANDOMFILE numbers in the Structure and Data sections through
 * CFGRANDOMFILE entries. V5RandomFileTest loads a file whose two sections name the given numbers,
 * with DefaultPath set to the temporary folder, which serves as the output folder.
 */
#include "project/v5_random_file_name.h"

#include "project/v5_project.h"
#include "v5_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace v5_random_file_name_test {

using namespace Qt::StringLiterals;

namespace {

struct PatternCase {
    const char* Pattern;
    const char* Expected;
};

class V5DatePatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(V5DatePatternTest, FormatsTheFieldsOfThePattern)
{
    // Every field of this moment has a single digit except the year, hour and 45 ms, so padding
    // shows in the expected texts.
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
    EXPECT_EQ(FormatV5DateTime(moment, QString::fromUtf8(GetParam().Pattern)), QString::fromUtf8(GetParam().Expected));
}

// "mm" means month, but right after "hh:" it means minutes, and "nn" is also minutes. Single d and
// m are not padded. Quoted text in single or double quotes is copied literally, zzz gives
// three-digit milliseconds, and other letters stay as they are.
INSTANTIATE_TEST_SUITE_P(Patterns, V5DatePatternTest, ::testing::Values(
    PatternCase{"mmddyyhhnnss", "030524140709"},
    PatternCase{"yyyy-mm-dd hh:mm", "2024-03-05 14:07"},
    PatternCase{"d.m.yy", "5.3.24"},
    PatternCase{"'script'yyyymmdd\"day.sql\"", "script20240305day.sql"},
    PatternCase{"hhnnsszzz", "140709045"},
    PatternCase{"x_q", "x_q"}));

TEST(V5UniqueNameTest, TwoClaimsOfOneNameNeverCollide)
{
    QTemporaryDir dir;
    const QString candidate = dir.filePath(u"010124120000script.sql"_s);
    // The first claim keeps the name although no file exists. The claim alone reserves it, so the
    // second call appends _2 before the extension.
    const QString first = ClaimUniqueFileName(candidate);
    const QString second = ClaimUniqueFileName(candidate);
    EXPECT_EQ(first, candidate);
    EXPECT_EQ(second, dir.filePath(u"010124120000script_2.sql"_s));

    // A file already on disk is not overwritten either.
    const QString taken = dir.filePath(u"taken"_s);
    QFile file(taken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An existing file without an extension gets the suffix at the end of the name.
    EXPECT_EQ(ClaimUniqueFileName(taken), dir.filePath(u"taken_2"_s));
}

class V5RandomFileTest : public TV5FileFixture {
protected:
    // Loads a file whose Structure and Data script names are RANDOMFILE
    // StructureNumber and DataNumber, configured by Config.
    void Load(int StructureNumber, int DataNumber, const QString& Config)
    {
        const QString body = u"<Structure><Filename><RANDOMFILE>%1</RANDOMFILE></Filename></Structure>"
                             u"<Data><Filename><RANDOMFILE>%2</RANDOMFILE></Filename></Data>"_s.arg(StructureNumber)
                                 .arg(DataNumber)
                             + Config;
        FReader.DefaultPath = Folder();
        ASSERT_TRUE(FReader.LoadFile(WriteProject(u"r.szp"_s, body)));
    }
    QString StructureFile() const { return FReader.StructureComparison->Filename; }
    QString DataFile() const { return FReader.Data->Filename; }

    TXML_V5_Project FReader;
};

TEST_F(V5RandomFileTest, OneNumberGivesOneTimeStampedNameInTheOutputFolder)
{
    // An entry with empty DIR and pattern gives the default name: twelve digits, "script", an
    // optional _n suffix and .sql, in the output folder. Both sections name number 3 and share one
    // name.
    Load(3, 3, u"<CFGRANDOMFILE ID=\"3\" DIR=\"\"></CFGRANDOMFILE>"_s);
    EXPECT_EQ(StructureFile(), DataFile());
    EXPECT_EQ(QFileInfo(StructureFile()).absolutePath(), QDir(Folder()).absolutePath());
    EXPECT_TRUE(QRegularExpression(u"^\\d{12}script(_\\d+)?\\.sql$"_s).match(QFileInfo(StructureFile()).fileName()).hasMatch());
}

TEST_F(V5RandomFileTest, NamesOfOnePatternDifferPerNumber)
{
    // The ID attribute is matched regardless of case. The same pattern under two numbers still
    // yields two distinct names.
    Load(1, 2, u"<CFGRANDOMFILE id=\"1\">'same.sql'</CFGRANDOMFILE><CFGRANDOMFILE Id=\"2\">'same.sql'</CFGRANDOMFILE>"_s);
    EXPECT_NE(StructureFile(), DataFile());
    EXPECT_TRUE(StructureFile().endsWith(u".sql"_s));
    EXPECT_TRUE(DataFile().endsWith(u".sql"_s));
}

struct FolderCase {
    const char* Name;
    const char* Dir;        // as the file gives it
    const char* Pattern;
    const char* Expected;   // relative to the output folder
};

class V5RandomFolderTest : public V5RandomFileTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(V5RandomFolderTest, KeepsScriptsInsideTheOutputFolder)
{
    // The inner folder exists before loading, since a DIR that names a missing folder falls back
    // to the output folder.
    ASSERT_TRUE(QDir(Folder()).mkpath(u"inner"_s));
    const QString config = u"<CFGRANDOMFILE ID=\"4\" DIR=\"%1\">%2</CFGRANDOMFILE>"_s.arg(
        QString::fromUtf8(GetParam().Dir), QString::fromUtf8(GetParam().Pattern));
    Load(4, 4, config);
    EXPECT_EQ(StructureFile(), QDir(Folder()).filePath(QString::fromUtf8(GetParam().Expected)));
}

// Absolute, parent, missing and Windows-style folders all resolve to the output folder itself. A
// slash in the pattern becomes an underscore, so "../f.sql" gives ".._f.sql".
INSTANTIATE_TEST_SUITE_P(Folders, V5RandomFolderTest, ::testing::Values(
    FolderCase{"Inner", "inner", "'a.sql'", "inner/a.sql"},
    FolderCase{"OutsideAbsolute", "/tmp", "'b.sql'", "b.sql"},
    FolderCase{"Parent", "..", "'c.sql'", "c.sql"},
    FolderCase{"Missing", "nowhere", "'d.sql'", "d.sql"},
    FolderCase{"WindowsPath", "C:\\Scripts", "'e.sql'", "e.sql"},
    FolderCase{"PatternWithFolder", "", "'../f.sql'", ".._f.sql"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace

}  // namespace v5_random_file_name_test
