/*
 * Tests the installer file writer and trailer reader. WriteInstallerFile joins a head file, a
 * payload packed from the staged folder, and a trailer, and ReadInstallerTrailer must find the
 * payload from that trailer and check it. The fixture writes a head of known bytes into the
 * stage's scratch area, and each test builds RunFile from it. One test traces the layout and reads
 * the manifest back, a parameterised suite damages a written file in eleven ways and expects a
 * specific refusal for each, and two more check that a failed write leaves an earlier file, or no
 * file, behind.
 */
#include "installer/installer_file.h"

#include "core/qstring_printer.h"
#include "installer/payload_archive.h"
#include "installer/payload_stage_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace installer_file_test {

// Head is a short prefix plus 3000 bytes, so the payload offset lies well inside the file, and
// Head.size() + 100 in FlipPayloadByte falls inside the payload.
const QByteArray Head = QByteArray("\x7f" "ELF configurator stand-in ") + QByteArray(3000, 'c');

class InstallerFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Stage.IsValid());
        // The head and the installer share one scratch folder; AMissingHeadWritesNothing relies on
        // zarvoconfig being the only file there.
        HeadFile = Stage.ScratchPath("zarvoconfig");
        RunFile = Stage.ScratchPath("sqlqrx.run");
        ASSERT_TRUE(WriteWholeFile(HeadFile, Head));
    }

    TPayloadStageFixture Stage;
    QString HeadFile;
    QString RunFile;
};

TEST_F(InstallerFileTest, IsTheHeadThenAPayloadItsTrailerFindsAndChecks)
{
    QString error;
    ASSERT_TRUE(WriteInstallerFile(HeadFile, Stage.Folder(), RunFile, error)) << error.toStdString();
    const QByteArray bytes = ReadWholeFile(RunFile);
    EXPECT_TRUE(bytes.startsWith(Head));
    EXPECT_TRUE(QFileInfo(RunFile).isExecutable());

    TPayloadTrailer trailer;
    ASSERT_TRUE(ReadInstallerTrailer(RunFile, trailer, error)) << error.toStdString();
    // The payload starts right after the head, so its offset equals the head's length.
    EXPECT_EQ(trailer.Offset, Head.size());
    // The layout is the head, then trailer.Size payload bytes, then exactly PayloadTrailerLength
    // trailer bytes, with nothing after them.
    EXPECT_EQ(trailer.Offset + trailer.Size + PayloadTrailerLength, bytes.size());
    // The digest covers only the payload bytes, not the head or the trailer.
    EXPECT_EQ(trailer.Sha256Hex, Sha256Hex(bytes.mid(trailer.Offset, trailer.Size)));

    TPayloadManifest manifest;
    ASSERT_TRUE(ReadPayloadManifest(RunFile, trailer.Offset, trailer.Size, manifest, error)) << error.toStdString();
    // The manifest lists the staged files in staging order, so they are compared index by index.
    ASSERT_EQ(manifest.size(), Stage.Files().size());
    for (qsizetype i = 0; i < manifest.size(); ++i) {
        EXPECT_EQ(manifest[i].Path, Stage.Files()[i].Path);
        EXPECT_EQ(manifest[i].Sha256Hex, Sha256Hex(Stage.Files()[i].Content));
    }
}

// A written installer file, damaged; its trailer must not be trusted.
struct DamageCase {
    const char* Name;
    // Damage takes a copy of the good file's bytes and returns the bytes to write back.
    QByteArray (*Damage)(QByteArray Bytes);
    const char* Error;
};

class DamagedInstallerFileTest : public InstallerFileTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedInstallerFileTest, IsRefused)
{
    QString error;
    ASSERT_TRUE(WriteInstallerFile(HeadFile, Stage.Folder(), RunFile, error)) << error.toStdString();
    // RunFile is overwritten with the damaged copy, so the trailer is read from the damaged bytes.
    ASSERT_TRUE(WriteWholeFile(RunFile, GetParam().Damage(ReadWholeFile(RunFile))));
    TPayloadTrailer trailer;
    EXPECT_FALSE(ReadInstallerTrailer(RunFile, trailer, error));
    EXPECT_TRUE(error.contains(QLatin1String(GetParam().Error))) << error.toStdString();
}

// The trailer of Bytes rewritten with a changed offset and size.
QByteArray MoveTrailer(QByteArray Bytes, qint64 OffsetBy, qint64 SizeBy)
{
    TPayloadTrailer trailer;
    QString error;
    // The trailer is the last PayloadTrailerLength bytes of the file.
    const qsizetype at = Bytes.size() - PayloadTrailerLength;
    // If the bytes do not parse as a trailer, they are returned unchanged.
    if (ParsePayloadTrailer(Bytes.sliced(at), trailer, error)) {
        trailer.Offset += OffsetBy;
        trailer.Size += SizeBy;
        // The digest field is kept as it was, so only the range the trailer points at changes.
        Bytes.replace(at, PayloadTrailerLength, FormatPayloadTrailer(trailer));
    }
    return Bytes;
}

QByteArray FlipPayloadByte(QByteArray Bytes)
{
    // Flips the lowest bit of one byte 100 bytes into the payload; the length and the trailer are
    // unchanged, so only the digest check can notice.
    Bytes[Head.size() + 100] = static_cast<char>(Bytes[Head.size() + 100] ^ 0x01);
    return Bytes;
}

// LastByteCut and ByteAppended move the trailer off the end, so the last bytes no longer read as a
// trailer. OffsetLater with an unchanged size runs the range one byte into the trailer.
// OffsetAndSizeShifted keeps the end in place but skips the first payload byte, so only the digest
// disagrees. PayloadAtTheStart moves the offset to 0 and grows the size by the head's length, so
// the range still ends at the trailer but is refused.
INSTANTIATE_TEST_SUITE_P(Damage, DamagedInstallerFileTest,
    ::testing::Values(
        DamageCase{"PayloadByteChanged", FlipPayloadByte, "digest does not match"},
        DamageCase{"LastByteCut", [](QByteArray b) { return b.chopped(1); }, "carries no payload"},
        DamageCase{"ByteAppended", [](QByteArray b) { return b + '\n'; }, "carries no payload"},
        DamageCase{"TrailerOnly", [](QByteArray b) { return b.right(PayloadTrailerLength); }, "does not lie"},
        DamageCase{"ShorterThanATrailer", [](QByteArray b) { return b.left(50); }, "shorter than a payload trailer"},
        DamageCase{"Empty", [](QByteArray) { return QByteArray(); }, "shorter than a payload trailer"},
        DamageCase{"OffsetLater", [](QByteArray b) { return MoveTrailer(b, 1, 0); }, "does not lie"},
        DamageCase{"OffsetAndSizeShifted", [](QByteArray b) { return MoveTrailer(b, 1, -1); }, "digest does not match"},
        DamageCase{"SizeBeyondTheFile", [](QByteArray b) { return MoveTrailer(b, 0, 1000); }, "does not lie"},
        DamageCase{"OffsetBeyondTheFile", [](QByteArray b) { return MoveTrailer(b, 1 << 30, 0); }, "does not lie"},
        DamageCase{"PayloadAtTheStart", [](QByteArray b) { return MoveTrailer(b, -Head.size(), Head.size()); },
                   "does not lie"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.Name); });

// The earlier RunFile content must survive byte for byte, so the writer may not replace RunFile
// until the whole new file has been written.
TEST_F(InstallerFileTest, AFailedWriteLeavesAnEarlierFileAsItWas)
{
    ASSERT_TRUE(WriteWholeFile(RunFile, "the earlier installer file"));
    // A symbolic link in the stage makes WriteInstallerFile fail, with the error quoting the
    // link's path relative to the stage.
    ASSERT_TRUE(QFile::link("/etc/hostname", QDir(Stage.Folder()).filePath("share/link")));
    QString error;
    EXPECT_FALSE(WriteInstallerFile(HeadFile, Stage.Folder(), RunFile, error));
    EXPECT_TRUE(error.contains("\"share/link\"")) << error.toStdString();
    EXPECT_EQ(ReadWholeFile(RunFile), "the earlier installer file");
}

TEST_F(InstallerFileTest, AMissingHeadWritesNothing)
{
    QString error;
    EXPECT_FALSE(WriteInstallerFile(Stage.ScratchPath("missing"), Stage.Folder(), RunFile, error));
    EXPECT_TRUE(error.contains("missing")) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(RunFile));
    // Neither a partial file nor a temporary file is left beside the head; zarvoconfig is the only
    // file in the folder.
    EXPECT_EQ(QDir(QFileInfo(RunFile).path()).entryList(QDir::Files), QStringList{"zarvoconfig"});
}

} // namespace installer_file_test
