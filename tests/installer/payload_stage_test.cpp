/*
 * Tests ScanPayloadStage, which lists a stage folder's regular files as manifest entries with
 * mode, size and digest, in the same path order as the fixture's Files(). The parameterised cases
 * spoil a fresh stage with links, a pipe, a reserved name, a line break in a name, no files or no
 * folder at all. In each case the scan must fail with an error naming the cause and must leave the
 * pre-filled manifest untouched.
 */
#include "installer/payload_stage.h"

#include "core/qstring_printer.h"
#include "installer/payload_stage_fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace payload_stage_test {

TEST(PayloadStage, ListsEveryFileWithModeSizeAndDigest)
{
    TPayloadStageFixture stage;
    ASSERT_TRUE(stage.IsValid());
    TPayloadManifest manifest;
    QString error;
    ASSERT_TRUE(ScanPayloadStage(stage.Folder(), manifest, error)) << error.toStdString();

    ASSERT_EQ(manifest.size(), stage.Files().size());
    for (qsizetype i = 0; i < manifest.size(); ++i) {
        const TStagedFile& file = stage.Files()[i];
        EXPECT_EQ(manifest[i].Path, file.Path);
        EXPECT_EQ(manifest[i].Mode, file.Mode) << file.Path.toStdString();
        EXPECT_EQ(manifest[i].Size, file.Content.size()) << file.Path.toStdString();
        EXPECT_EQ(manifest[i].Sha256Hex, Sha256Hex(file.Content)) << file.Path.toStdString();
    }
}

TEST(PayloadStage, ListsPathsBelowAStageNamedRelatively)
{
    TPayloadStageFixture stage;
    ASSERT_TRUE(stage.IsValid());
    TPayloadManifest manifest;
    QString error;
    // Even when the stage is given as a relative path, the entries' paths must stay relative to
    // the stage itself.
    ASSERT_TRUE(ScanPayloadStage(QDir::current().relativeFilePath(stage.Folder()), manifest, error))
        << error.toStdString();
    ASSERT_EQ(manifest.size(), stage.Files().size());
    EXPECT_EQ(manifest[0].Path, stage.Files()[0].Path);
}

TEST(PayloadStage, AnEmptyFolderIsListedButNotCarried)
{
    TPayloadStageFixture stage;
    ASSERT_TRUE(stage.IsValid());
    // An empty folder adds no entry, so the count stays that of the staged files.
    ASSERT_TRUE(QDir(stage.Folder()).mkpath("share/sqlqrx/nothing here"));
    TPayloadManifest manifest;
    QString error;
    ASSERT_TRUE(ScanPayloadStage(stage.Folder(), manifest, error)) << error.toStdString();
    EXPECT_EQ(manifest.size(), stage.Files().size());
}

// What a stage may not hold: the scan fails naming it and lists nothing.
struct RefusedStageCase {
    const char* Name;
    bool (*Spoil)(const QString& Stage);
    const char* Error;
};

class RefusedPayloadStageTest : public ::testing::TestWithParam<RefusedStageCase> {};

TEST_P(RefusedPayloadStageTest, FailsNamingTheEntry)
{
    TPayloadStageFixture stage;
    ASSERT_TRUE(stage.IsValid());
    ASSERT_TRUE(GetParam().Spoil(stage.Folder()));
    // Pre-filled, so the test shows that a refused scan leaves the list alone.
    TPayloadManifest manifest = {{"kept", 0644, 1, QByteArray(64, 'a')}};
    QString error;
    EXPECT_FALSE(ScanPayloadStage(stage.Folder(), manifest, error));
    EXPECT_TRUE(error.contains(QLatin1String(GetParam().Error))) << error.toStdString();
    EXPECT_EQ(manifest.size(), 1);
}

bool AddFileLink(const QString& Stage)
{
    return QFile::link(QDir(Stage).filePath("bin/sqlqrx"), QDir(Stage).filePath("bin/sqlqrx-link"));
}

bool AddFolderLink(const QString& Stage)
{
    // A link to a folder outside the stage must be refused rather than followed.
    return QFile::link("/etc", QDir(Stage).filePath("share/etc"));
}

bool AddPipe(const QString& Stage)
{
    return ::mkfifo(QFile::encodeName(QDir(Stage).filePath("share/pipe")).constData(), 0644) == 0;
}

bool AddManifestNamedFile(const QString& Stage)
{
    // A file named like the manifest's own name inside the stage.
    return WriteWholeFile(QDir(Stage).filePath("sqlqrx-payload.manifest"), "not the manifest");
}

bool AddLineBreakName(const QString& Stage)
{
    // A name with a line break could not be written as a single manifest line.
    return WriteWholeFile(QDir(Stage).filePath("share/two\nlines"), "x");
}

bool RemoveEveryFile(const QString& Stage)
{
    // Only an empty folder is left, so the stage has folders but no files.
    return QDir(QDir(Stage).filePath("bin")).removeRecursively() &&
           QDir(QDir(Stage).filePath("share")).removeRecursively() && QDir(Stage).mkpath("share/empty");
}

bool RemoveStage(const QString& Stage)
{
    return QDir(Stage).removeRecursively();
}

INSTANTIATE_TEST_SUITE_P(Entries, RefusedPayloadStageTest,
    ::testing::Values(
        RefusedStageCase{"LinkToFile", AddFileLink, "\"bin/sqlqrx-link\" is neither"},
        RefusedStageCase{"LinkToFolder", AddFolderLink, "\"share/etc\" is neither"},
        RefusedStageCase{"Pipe", AddPipe, "\"share/pipe\" is neither"},
        RefusedStageCase{"FileNamedLikeTheManifest", AddManifestNamedFile, "\"sqlqrx-payload.manifest\""},
        RefusedStageCase{"LineBreakInName", AddLineBreakName, "cannot carry a file named"},
        RefusedStageCase{"NoFiles", RemoveEveryFile, "holds no files"},
        RefusedStageCase{"NoStage", RemoveStage, "does not exist"}),
    [](const ::testing::TestParamInfo<RefusedStageCase>& info) { return std::string(info.param.Name); });

} // namespace payload_stage_test
