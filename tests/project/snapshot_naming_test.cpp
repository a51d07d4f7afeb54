/*
 * Tests how snapshot file names are proposed and resolved. ProposedSnapshotName joins "Snap_", the
 * server and the database. It drops characters that would leave the chosen folder or break the
 * name, and keeps dots, spaces and non-ASCII letters. OnCompletionSnapshotFileName resolves a
 * completion step's name against the script folder of the step's list.
 */
#include "project/snapshot_naming.h"

#include "core/qstring_printer.h"
#include "project/oncompletion.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace snapshot_naming_test {

namespace {

// One naming case: a test name, the server and database passed in, and the exact name expected.
struct TProposedNameCase {
    const char* Name;
    const char* Server;
    const char* Database;
    const char* Proposed;
};

class ProposedSnapshotNameTest : public ::testing::TestWithParam<TProposedNameCase> {};

// Whatever the server and database are called, the proposal is one file
// inside the folder the dialog opens.
TEST_P(ProposedSnapshotNameTest, IsOneFileNameInTheChosenFolder)
{
    const QString proposed =
        ProposedSnapshotName(QString::fromUtf8(GetParam().Server), QString::fromUtf8(GetParam().Database));
    EXPECT_EQ(proposed, QString::fromUtf8(GetParam().Proposed));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QFileInfo file(QDir(folder.path()).filePath(proposed));
    // The proposal must stay directly in the folder and must be creatable there.
    EXPECT_EQ(file.absolutePath(), QDir(folder.path()).absolutePath());
    QFile written(file.absoluteFilePath());
    EXPECT_TRUE(written.open(QIODevice::WriteOnly)) << proposed.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Names, ProposedSnapshotNameTest,
    ::testing::Values(TProposedNameCase{"Plain", "host", "sales", "Snap_host_sales"},
                      TProposedNameCase{"InstanceAndSlash", "host\\inst", "a/b", "Snap_hostinst_ab"},
                      TProposedNameCase{"PortAndParentSteps", "host:3306", "../../etc", "Snap_host3306_....etc"},
                      TProposedNameCase{"Unicode", "h\u00f6st", "d\u00e9j\u00e0 vu", "Snap_h\u00f6st_d\u00e9j\u00e0 vu"}),
    [](const ::testing::TestParamInfo<TProposedNameCase>& Info) { return std::string(Info.param.Name); });

class OnCompletionSnapshotFileNameTest : public ::testing::Test {
protected:
    OnCompletionSnapshotFileNameTest()
    {
        TCompletionEnvironment env;
        // Bare step names resolve against this script folder.
        env.ScriptFolder = QStringLiteral("/out/scr/");
        List.SetEnvironment(env);
        Step = List.Add();
    }

    TOnCompletion List;
    TCompleteItem* Step = nullptr;
};

TEST_F(OnCompletionSnapshotFileNameTest, ANameWithoutExtensionIsAnXmlFile)
{
    Step->ItemName = QStringLiteral("nightly");
    // A bare name goes into the script folder and gets ".xml". A name with its own folder and
    // extension is used unchanged.
    EXPECT_EQ(OnCompletionSnapshotFileName(*Step), QStringLiteral("/out/scr/nightly.xml"));
    Step->ItemName = QStringLiteral("/keep/nightly.snap");
    EXPECT_EQ(OnCompletionSnapshotFileName(*Step), QStringLiteral("/keep/nightly.snap"));
}

TEST_F(OnCompletionSnapshotFileNameTest, AStepWithoutANameSavesNothing)
{
    Step->ItemName.clear();
    // An empty step name gives an empty path.
    EXPECT_EQ(OnCompletionSnapshotFileName(*Step), QString());
}

} // namespace

}  // namespace snapshot_naming_test
