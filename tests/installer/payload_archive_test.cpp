/*
 * Tests the payload archive writer and manifest reader. ReadArchive and WriteArchive call
 * libarchive directly, so archives are read and made in memory without the code under test. The
 * fixture scans the stage folder into Manifest once. WritePayload packs the stage into a buffer,
 * and ReadManifestBetween embeds a payload between filler bytes in a file and reads the manifest
 * at the given offset and size. Tests check entry order, modes and contents, the manifest read
 * back from mid-file, failures on a changed file or an unwritable output, and four malformed
 * payloads that must leave the caller's manifest unchanged.
 */
#include "installer/payload_archive.h"

#include "core/qstring_printer.h"
#include "installer/payload_stage.h"
#include "installer/payload_stage_fixture.h"

#include <QBuffer>
#include <QDir>

#include <archive.h>
#include <archive_entry.h>

#include <gtest/gtest.h>

namespace payload_archive_test {

struct ArchivedFile {
    QString Path;
    int Mode;
    QByteArray Content;
};

// Every entry of a gzip-compressed tar archive in memory, read with
// libarchive directly rather than through the code under test.
QList<ArchivedFile> ReadArchive(const QByteArray& Bytes)
{
    QList<ArchivedFile> files;
    archive* reading = archive_read_new();
    archive_read_support_filter_all(reading);
    archive_read_support_format_all(reading);
    // If the bytes cannot be opened as an archive, the list comes back empty.
    if (archive_read_open_memory(reading, Bytes.constData(), static_cast<size_t>(Bytes.size())) == ARCHIVE_OK) {
        archive_entry* entry = nullptr;
        // Reading stops at the first header that is not ARCHIVE_OK, which includes the end of the
        // archive.
        while (archive_read_next_header(reading, &entry) == ARCHIVE_OK) {
            // The content buffer is sized from the entry header, so an entry with size 0 gives
            // empty content.
            QByteArray content(static_cast<qsizetype>(archive_entry_size(entry)), '\0');
            archive_read_data(reading, content.data(), static_cast<size_t>(content.size()));
            files.append({QString::fromUtf8(archive_entry_pathname_utf8(entry)),
                          static_cast<int>(archive_entry_perm(entry)), content});
        }
    }
    archive_read_free(reading);
    return files;
}

// A gzip-compressed tar archive of the given entries, each 0644.
QByteArray WriteArchive(const QList<QPair<QString, QByteArray>>& Entries)
{
    // A fixed buffer with room for 65536 bytes; the archives built here hold only a few short
    // entries.
    QByteArray bytes(1 << 16, '\0');
    size_t used = 0;
    archive* writing = archive_write_new();
    archive_write_set_format_pax_restricted(writing);
    archive_write_add_filter_gzip(writing);
    archive_write_open_memory(writing, bytes.data(), static_cast<size_t>(bytes.size()), &used);
    for (const auto& [path, content] : Entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, path.toUtf8().constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, content.size());
        archive_write_header(writing, entry);
        archive_write_data(writing, content.constData(), static_cast<size_t>(content.size()));
        archive_entry_free(entry);
    }
    archive_write_close(writing);
    archive_write_free(writing);
    // After close, used holds the number of bytes written, and the buffer is trimmed to that
    // length.
    bytes.truncate(static_cast<qsizetype>(used));
    return bytes;
}

class PayloadArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Stage.IsValid());
        QString error;
        ASSERT_TRUE(ScanPayloadStage(Stage.Folder(), Manifest, error)) << error.toStdString();
    }

    // EXPECT rather than ASSERT, because the function returns a value; a failure is recorded and
    // whatever reached the buffer is returned.
    QByteArray WritePayload()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString error;
        EXPECT_TRUE(WritePayloadArchive(Stage.Folder(), Manifest, buffer, error)) << error.toStdString();
        return buffer.data();
    }

    // Payload between other bytes in a file, as in the installer file.
    bool ReadManifestBetween(const QByteArray& Payload, TPayloadManifest& Read, QString& Error)
    {
        // The payload sits at offset 1000 with 300 filler bytes after it, so the reader must
        // honour both the offset and the size.
        const QByteArray head(1000, 'h');
        const QString file = Stage.ScratchPath("embedded");
        return WriteWholeFile(file, head + Payload + QByteArray(300, 't')) &&
               ReadPayloadManifest(file, head.size(), Payload.size(), Read, Error);
    }

    TPayloadStageFixture Stage;
    TPayloadManifest Manifest;
};

TEST_F(PayloadArchiveTest, HoldsTheManifestFirstThenEveryFileAsStaged)
{
    const QList<ArchivedFile> archived = ReadArchive(WritePayload());

    // One entry more than was staged: the manifest.
    ASSERT_EQ(archived.size(), Stage.Files().size() + 1);
    EXPECT_EQ(archived[0].Path, PayloadManifestName);
    // The first entry's content is exactly the formatted form of the scanned manifest.
    EXPECT_EQ(archived[0].Content, FormatPayloadManifest(Manifest));
    for (qsizetype i = 0; i < Stage.Files().size(); ++i) {
        const TStagedFile& staged = Stage.Files()[i];
        EXPECT_EQ(archived[i + 1].Path, staged.Path);
        EXPECT_EQ(archived[i + 1].Mode, staged.Mode) << staged.Path.toStdString();
        EXPECT_EQ(archived[i + 1].Content, staged.Content) << staged.Path.toStdString();
    }
}

TEST_F(PayloadArchiveTest, ReadsTheManifestBackFromTheMiddleOfAFile)
{
    TPayloadManifest read;
    QString error;
    ASSERT_TRUE(ReadManifestBetween(WritePayload(), read, error)) << error.toStdString();
    ASSERT_EQ(read.size(), Manifest.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].Path, Manifest[i].Path);
        EXPECT_EQ(read[i].Sha256Hex, Sha256Hex(Stage.Files()[i].Content));
    }
}

TEST_F(PayloadArchiveTest, FailsWhenAFileChangedAfterItWasListed)
{
    // After the scan, the file is rewritten shorter, so it no longer matches its manifest entry;
    // the writer must notice this while streaming.
    ASSERT_TRUE(WriteWholeFile(QDir(Stage.Folder()).filePath("bin/sqlqrx"), "shorter"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString error;
    EXPECT_FALSE(WritePayloadArchive(Stage.Folder(), Manifest, buffer, error));
    EXPECT_TRUE(error.contains("bin/sqlqrx changed while the payload was written")) << error.toStdString();
}

TEST_F(PayloadArchiveTest, FailsWhenTheOutputCannotBeWritten)
{
    QBuffer readOnly;
    // The buffer is opened read-only, so every write to it fails.
    readOnly.open(QIODevice::ReadOnly);
    QString error;
    EXPECT_FALSE(WritePayloadArchive(Stage.Folder(), Manifest, readOnly, error));
    EXPECT_TRUE(error.startsWith("Cannot write the payload")) << error.toStdString();
}

struct BadPayloadCase {
    const char* Name;
    QByteArray (*Payload)(const QByteArray& Good);
    const char* Error;
};

class BadPayloadArchiveTest : public PayloadArchiveTest, public ::testing::WithParamInterface<BadPayloadCase> {};

TEST_P(BadPayloadArchiveTest, GivesNoManifest)
{
    // read is preloaded with one entry; a failed read must leave it untouched, so its size stays
    // 1.
    TPayloadManifest read = {{"kept", 0644, 1, QByteArray(64, 'a')}};
    QString error;
    EXPECT_FALSE(ReadManifestBetween(GetParam().Payload(WritePayload()), read, error));
    EXPECT_TRUE(error.contains(QLatin1String(GetParam().Error))) << error.toStdString();
    EXPECT_EQ(read.size(), 1);
}

// 5000 'z' bytes and a 40-byte cut are both "not an archive". An archive whose first entry is
// bin/sqlqrx is refused even though a manifest follows it. A manifest whose second line has the
// path ../../x is refused with that line named.
INSTANTIATE_TEST_SUITE_P(Payloads, BadPayloadArchiveTest,
    ::testing::Values(
        BadPayloadCase{"NotAnArchive", [](const QByteArray&) { return QByteArray(5000, 'z'); }, "not an archive"},
        BadPayloadCase{"CutShort", [](const QByteArray& good) { return good.left(40); }, "not an archive"},
        BadPayloadCase{"FileBeforeTheManifest",
                       [](const QByteArray&) {
                           return WriteArchive({{"bin/sqlqrx", "x"}, {"sqlqrx-payload.manifest", "SQLQRX-MANIFEST 1\n"}});
                       },
                       "does not begin with its manifest"},
        BadPayloadCase{"ManifestWithAnUnsafePath",
                       [](const QByteArray&) {
                           return WriteArchive({{"sqlqrx-payload.manifest",
                                                 "SQLQRX-MANIFEST 1\n" + QByteArray(64, 'a') + " 0644 1 ../../x\n"}});
                       },
                       "Line 2"}),
    [](const ::testing::TestParamInfo<BadPayloadCase>& info) { return std::string(info.param.Name); });

} // namespace payload_archive_test
