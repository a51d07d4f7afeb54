/*
 * Tests where the shared data folder lies relative to the programs folder, and that
 * InstallHasMarker only accepts a regular file of the marker's name in that folder.
 */
#include "core/install_layout.h"

#include "core/qstring_printer.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace install_layout_test {

struct ShareFolderCase {
    QString BinFolder;
    QString ShareFolder;
};

class InstallShareFolderTest : public ::testing::TestWithParam<ShareFolderCase> {};

TEST_P(InstallShareFolderTest, LiesBesideTheProgramsFolder)
{
    EXPECT_EQ(InstallShareFolderOf(GetParam().BinFolder), GetParam().ShareFolder);
}

// The last folder is replaced by share/sqlqrx/ with a trailing slash, a trailing slash on the
// input is accepted, "./" is removed, and blanks are kept.
INSTANTIATE_TEST_SUITE_P(Prefixes, InstallShareFolderTest,
    ::testing::Values(ShareFolderCase{"/usr/bin", "/usr/share/sqlqrx/"},
                      ShareFolderCase{"/home/ann/.local/opt/sqlqrx/bin/", "/home/ann/.local/opt/sqlqrx/share/sqlqrx/"},
                      ShareFolderCase{"/tmp/x/./usr/bin", "/tmp/x/usr/share/sqlqrx/"},
                      ShareFolderCase{"/tmp/with blank/bin", "/tmp/with blank/share/sqlqrx/"}));

TEST(InstallLayout, AMarkerIsAFileOfThatName)
{
    QTemporaryDir share;
    ASSERT_TRUE(share.isValid());
    QFile packaged(QDir(share.path()).filePath(InstallPackagedMarker));
    ASSERT_TRUE(packaged.open(QIODevice::WriteOnly));
    packaged.close();
    // The second marker is made as a folder, not a file, to check that a folder is not taken for a
    // marker.
    ASSERT_TRUE(QDir(share.path()).mkdir(InstallUpdateReportsMarker));

    EXPECT_TRUE(InstallHasMarker(share.path(), InstallPackagedMarker));
    // A trailing slash on the folder makes no difference.
    EXPECT_TRUE(InstallHasMarker(share.path() + '/', InstallPackagedMarker));
    EXPECT_FALSE(InstallHasMarker(share.path(), InstallUpdateReportsMarker)) << "a folder is no marker";
    EXPECT_FALSE(InstallHasMarker(share.path() + "/nowhere", InstallPackagedMarker));
}

} // namespace install_layout_test
