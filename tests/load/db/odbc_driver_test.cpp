/*
 * Tests how OdbcDriverSetting picks the DRIVER= value from an odbcinst.ini file and a list of
 * candidate library paths. The test writes the optional ini and an optional empty library into a
 * temporary folder and lists a missing library ahead of the real one, so that a path that does not
 * exist must be skipped. The expected answer is the registered name in braces, or else the first
 * candidate that exists, or else empty text.
 */
#include "load/db/odbc_driver.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace odbc_driver_test {

namespace {

// What odbcinst.ini says and which library files exist, and the DRIVER=
// value that follows.
struct OdbcDriverCase {
    const char* Name;
    const char* Ini;   // nullptr: no odbcinst.ini at all
    bool LibraryExists;
    const char* Expected;  // "LIB" stands for the library's path
};

class OdbcDriverSettingTest : public ::testing::TestWithParam<OdbcDriverCase> {};

TEST_P(OdbcDriverSettingTest, NamesTheRegisteredDriverElseItsLibrary)
{
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    const QString Ini = Folder.filePath(QStringLiteral("odbcinst.ini"));
    if (GetParam().Ini) {
        QFile File(Ini);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(GetParam().Ini);
    }
    const QString Library = Folder.filePath(QStringLiteral("libtdsodbc.so"));
    if (GetParam().LibraryExists) {
        QFile File(Library);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    }
    // Placed first in the candidate list, so a correct answer has to pass over a path that does
    // not exist.
    const QString Missing = Folder.filePath(QStringLiteral("no/libtdsodbc.so"));
    QString Expected = QString::fromUtf8(GetParam().Expected);
    // The library path is known only once the folder has been made, so the case says "LIB" and the
    // path is put in here.
    if (Expected == QLatin1String("LIB"))
        Expected = Library;
    EXPECT_EQ(OdbcDriverSetting(QStringLiteral("FreeTDS"), {Missing, Library}, Ini), Expected);
}

// Section names and keys are matched without regard to case and with spaces ignored, but the
// answer still uses the name in the case it was asked for. A Driver key counts only inside the
// driver's own section. A registered name wins even when no library file exists.
INSTANTIATE_TEST_SUITE_P(Setups, OdbcDriverSettingTest,
    ::testing::Values(
        OdbcDriverCase{"Registered", "[FreeTDS]\nDescription=TDS\nDriver=libtdsodbc.so\n", true, "{FreeTDS}"},
        OdbcDriverCase{"RegisteredOtherCase", "[freetds]\n driver = /x/libtdsodbc.so\n", false, "{FreeTDS}"},
        OdbcDriverCase{"OtherDriverOnly", "[PostgreSQL]\nDriver=psqlodbcw.so\n", true, "LIB"},
        OdbcDriverCase{"SectionWithoutDriver", "[FreeTDS]\nDescription=TDS\n[Other]\nDriver=x.so\n", true, "LIB"},
        OdbcDriverCase{"NoIniFile", nullptr, true, "LIB"},
        OdbcDriverCase{"NothingAtAll", nullptr, false, ""}),
    [](const ::testing::TestParamInfo<OdbcDriverCase>& Info) { return std::string(Info.param.Name); });

} // namespace

}  // namespace odbc_driver_test
