/*
 * Tests that extracting an installer file into the application folder installs exactly what its
 * manifest lists, replaces an earlier install's files and drops the ones a newer release no longer
 * lists, and otherwise refuses while changing nothing. Each test builds a payload with
 * TPayloadBuilder, writes it as an installer file under a scratch root beside the application
 * folder, and calls UnzipToFolder, which reports through its Alert text. The parameterised suite
 * first installs the first release and then lets a case spoil the payload, the folder or both. It
 * snapshots the application and canary folders and checks that the refused extraction leaves both
 * snapshots and the root's listing as they were.
 */
#include "installer/payload_extract.h"

#include "core/qstring_printer.h"
#include "installer/payload_builder.h"
#include "installer/payload_stage_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace payload_extract_test {

// Bytes that do not compress, so that a payload cut short is cut inside them.
QByteArray NoiseBytes(qsizetype Size)
{
    // Fills the array with xorshift steps from a fixed seed, so the bytes are the same on every
    // run; each byte takes the low eight bits of the state after three shift-and-xor steps.
    QByteArray bytes(Size, '\0');
    quint32 state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state);
    }
    return bytes;
}

// The 70000 noise bytes make the program by far the largest file, so chopping 200 bytes off the
// compressed payload in PayloadCutShort cuts into its data.
const QByteArray Program = QByteArray("\x7f" "ELF program ") + NoiseBytes(70000);
const QByteArray Desktop = "[Desktop Entry]\nName=SQL QRX\n";
const QByteArray Notes = "release notes";

// The payload of a first release: a program, a menu entry and notes.
TPayloadBuilder FirstRelease()
{
    // The order fixes the manifest's indexes that cases rely on: m[0] is bin/sqlqrx and m[2] is
    // share/sqlqrx/notes.txt.
    TPayloadBuilder payload;
    payload.AddFile("bin/sqlqrx", Program, 0755)
        .AddFile("share/applications/sqlqrx.desktop", Desktop)
        .AddFile("share/sqlqrx/notes.txt", Notes);
    return payload;
}

// lstat reports a link's own mode rather than its target's; the mask keeps the permission bits
// together with the setuid, setgid and sticky bits; a missing path gives -1.
int ModeOf(const QString& Path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(Path).constData(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

// A scratch root holding the application folder, a canary folder beside it
// and the installer files.
class PayloadExtractTest : public ::testing::Test {
protected:
    // The canary holds a file so that a link planted towards it would let a write land there, and
    // the snapshot comparison would show it.
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        ASSERT_TRUE(QDir(Root.path()).mkpath("app"));
        ASSERT_TRUE(QDir(Root.path()).mkpath("canary"));
        ASSERT_TRUE(WriteWholeFile(Path("canary/keep.txt"), "the canary"));
    }

    QString Path(const QString& Name) const { return QDir(Root.path()).filePath(Name); }
    QString App() const { return Path("app"); }
    QString AppFile(const QString& Name) const { return QDir(App()).filePath(Name); }

    // Every call writes to the same sqlqrx.run, replacing the previous installer file. If writing
    // fails, UnzipToFolder is not called and Alert keeps its old text.
    bool Extract(const TPayloadBuilder& Payload, QString& Alert)
    {
        const QString file = Path("sqlqrx.run");
        return Payload.WriteInstaller(file) && UnzipToFolder(file, App(), Alert);
    }

    // Every file of Payload's manifest is in the application folder with its
    // content and installed mode, with installed-files, and nothing else
    // but Others.
    void ExpectInstalled(const TPayloadBuilder& Payload, QStringList Others = {})
    {
        // Installed modes are normalised: any execute bit gives 0755, otherwise 0644; for example
        // 0640 gives 0644 and 06755 gives 0755.
        for (const TManifestEntry& entry : Payload.Manifest) {
            EXPECT_EQ(Sha256Hex(ReadWholeFile(AppFile(entry.Path))), entry.Sha256Hex) << entry.Path.toStdString();
            EXPECT_EQ(ModeOf(AppFile(entry.Path)), (entry.Mode & 0111) ? 0755 : 0644) << entry.Path.toStdString();
            Others.append(entry.Path);
        }
        Others.append("installed-files");
        QStringList files;
        // Only regular files are compared, so folders that stay behind are not checked here.
        for (const QString& path : SnapshotFolder(App()).keys()) {
            if (QFileInfo(AppFile(path)).isFile()) {
                files.append(path);
            }
        }
        // The snapshot's keys come in QMap order, while Others was built in manifest order;
        // sorting puts both lists in the same order.
        Others.sort();
        EXPECT_EQ(files, Others);
        TPayloadManifest installed;
        QString error;
        // The record is read with the manifest parser and must list the same paths and digests in
        // the same order. Modes are not compared, because the record holds the installed modes
        // rather than the manifest's.
        ASSERT_TRUE(ParsePayloadManifest(ReadWholeFile(AppFile("installed-files")), installed, error))
            << error.toStdString();
        ASSERT_EQ(installed.size(), Payload.Manifest.size());
        for (qsizetype i = 0; i < installed.size(); ++i) {
            EXPECT_EQ(installed[i].Path, Payload.Manifest[i].Path);
            EXPECT_EQ(installed[i].Sha256Hex, Payload.Manifest[i].Sha256Hex);
        }
    }

    QTemporaryDir Root;
};

TEST_F(PayloadExtractTest, InstallsExactlyTheManifestsFilesAndItsRecord)
{
    // A folder entry for a folder that holds a listed file is taken.
    TPayloadBuilder payload = FirstRelease();
    // Prepending puts the folder entry ahead of its files in the payload. It is added to Items
    // only, because folders are never manifest entries.
    payload.Items.prepend({"share/sqlqrx", {}, 0755, TPayloadItem::TKind::Folder});
    // Pre-filled, so the test shows that a successful extraction clears Alert.
    QString alert = "left from before";
    ASSERT_TRUE(Extract(payload, alert)) << alert.toStdString();
    EXPECT_TRUE(alert.isEmpty());
    ExpectInstalled(payload);
}

// Three installs in a row: the second adds a file in a folder the user made, and the third drops
// the menu entry and that file. The user's own file in an installed folder must survive, and both
// folders left empty must go.
TEST_F(PayloadExtractTest, ANewerReleaseReplacesDropsAndLeavesTheUsersOwnFiles)
{
    QString alert;
    ASSERT_TRUE(Extract(FirstRelease(), alert)) << alert.toStdString();
    // A file no install wrote, placed inside a folder the install owns.
    ASSERT_TRUE(WriteWholeFile(AppFile("share/sqlqrx/my own notes.txt"), "the user's"));
    ASSERT_TRUE(QDir(App()).mkpath("share/old"));
    TPayloadBuilder second = FirstRelease();
    second.AddFile("share/old/dropped later.txt", "x");
    ASSERT_TRUE(Extract(second, alert)) << alert.toStdString();

    TPayloadBuilder third;
    third.AddFile("bin/sqlqrx", Program + "v3", 0755).AddFile("share/sqlqrx/notes.txt", "newer notes");
    ASSERT_TRUE(Extract(third, alert)) << alert.toStdString();
    ExpectInstalled(third, {"share/sqlqrx/my own notes.txt"});
    EXPECT_EQ(ReadWholeFile(AppFile("share/sqlqrx/my own notes.txt")), "the user's");
    EXPECT_FALSE(QFileInfo::exists(AppFile("share/applications"))) << "a folder the dropped files left empty goes";
    EXPECT_FALSE(QFileInfo::exists(AppFile("share/old")));
}

// The setuid, setgid and sticky bits are never installed: 06755 becomes 0755, and 01666 becomes
// 0644 because it has no execute bit.
TEST_F(PayloadExtractTest, ASetuidModeIsInstalledAs0755)
{
    TPayloadBuilder payload;
    payload.AddFile("bin/sqlqrx", Program, 06755).AddFile("share/sticky", "s", 01666);
    QString alert;
    ASSERT_TRUE(Extract(payload, alert)) << alert.toStdString();
    EXPECT_EQ(ModeOf(AppFile("bin/sqlqrx")), 0755);
    EXPECT_EQ(ModeOf(AppFile("share/sticky")), 0644);
    EXPECT_TRUE(ReadWholeFile(AppFile("installed-files")).contains(" 0755 ")) << "the record holds the installed modes";
}

// A target folder that is missing is reported and is not created.
TEST_F(PayloadExtractTest, AFolderThatIsGoneGivesItsText)
{
    ASSERT_TRUE(FirstRelease().WriteInstaller(Path("sqlqrx.run")));
    QString alert;
    EXPECT_FALSE(UnzipToFolder(Path("sqlqrx.run"), Path("gone"), alert));
    EXPECT_EQ(alert, "Folder no longer exists or is not accessible for file extraction");
    EXPECT_FALSE(QFileInfo::exists(Path("gone")));
}

// A payload or application folder the install must refuse: it fails with
// the message and neither the application folder nor the canary beside it
// changes.
struct RefusedCase {
    const char* Name;
    // Spoils the first release's payload, the application folder (App) or
    // both; writes the installer file to Run. False when that failed.
    bool (*Spoil)(const QString& App, const QString& Canary, const QString& Run);
    // A piece of text the refusal's Alert must contain, not the whole message.
    const char* Alert;
};

// Lets GoogleTest print a parameter by its name instead of dumping its bytes.
void PrintTo(const RefusedCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class RefusedPayloadExtractTest : public PayloadExtractTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedPayloadExtractTest, FailsNamingTheCauseAndChangesNothing)
{
    // An earlier install, so that a refused one must also keep its files.
    QString alert;
    ASSERT_TRUE(Extract(FirstRelease(), alert)) << alert.toStdString();
    const QString run = Path("spoiled.run");
    // The spoiling happens before the snapshots, so the spoiled folder is the baseline the refused
    // extraction must keep.
    ASSERT_TRUE(GetParam().Spoil(App(), Path("canary"), run));
    const QMap<QString, QString> app = SnapshotFolder(App());
    const QMap<QString, QString> canary = SnapshotFolder(Path("canary"));

    EXPECT_FALSE(UnzipToFolder(run, App(), alert));
    EXPECT_TRUE(alert.contains(QLatin1String(GetParam().Alert))) << alert.toStdString();
    EXPECT_EQ(SnapshotFolder(App()), app);
    EXPECT_EQ(SnapshotFolder(Path("canary")), canary);
    // Nothing else may be left beside the application folder. The earlier install's sqlqrx.run
    // stays, and the spoiled installer sits beside it.
    EXPECT_EQ(QDir(Root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"app", "canary", "spoiled.run", "sqlqrx.run"}));
}

bool WithEntry(const QString& Run, const TPayloadItem& Item)
{
    // The extra entry comes after the first release's files, and the manifest does not list it.
    return FirstRelease().AddEntry(Item).WriteInstaller(Run);
}

bool WithFile(const QString& Run, const QString& Path)
{
    // A regular file with mode 0644 and content "evil", which the manifest does not list.
    return WithEntry(Run, {Path, "evil"});
}

// The first release, each of its files moved to the next payload: the
// manifest then lists a file the payload carries second, with a different
// entry (Item) in its place.
bool WithListedEntry(const QString& Run, const TPayloadItem& Item)
{
    TPayloadBuilder payload = FirstRelease();
    // The manifest entry matches Item's size and digest, so only its name or place can cause the
    // refusal.
    payload.Manifest.append({Item.Path, 0644, Item.Content.size(), Sha256Hex(Item.Content)});
    payload.Items.append(Item);
    return payload.WriteInstaller(Run);
}

// The link points at the canary, so a file written through l/file would land outside the
// application folder. The manifest lists l/file but not the link.
bool LinkThenFileThroughIt(const QString&, const QString& Canary, const QString& Run)
{
    TPayloadBuilder payload = FirstRelease();
    payload.AddEntry({"l", {}, 0777, TPayloadItem::TKind::SymbolicLink, Canary});
    payload.AddFile("l/file", "through the link");
    return payload.WriteInstaller(Run);
}

bool WithManifestEdit(const QString& Run, void (*Edit)(TPayloadManifest&))
{
    // Only the manifest is edited; the payload keeps carrying the unchanged files, so the two
    // disagree.
    TPayloadBuilder payload = FirstRelease();
    Edit(payload.Manifest);
    return payload.WriteInstaller(Run);
}

bool WithInstallerBytes(const QString& Run, QByteArray (*Edit)(QByteArray Bytes))
{
    // The edit applies to the finished file's bytes, after the trailer has been worked out over
    // the good payload.
    return WriteWholeFile(Run, Edit(InstallerBytes(FirstRelease().Payload())));
}

// A trailer that points past the file's end.
QByteArray OffsetPastTheEnd(QByteArray Bytes)
{
    // The parse result is ignored. The trailer is taken as the file's last PayloadTrailerLength
    // bytes and only its offset is changed, to 1000 bytes beyond the end.
    TPayloadTrailer trailer;
    QString error;
    const qsizetype at = Bytes.size() - PayloadTrailerLength;
    ParsePayloadTrailer(Bytes.sliced(at), trailer, error);
    trailer.Offset = Bytes.size() + 1000;
    return Bytes.replace(at, PayloadTrailerLength, FormatPayloadTrailer(trailer));
}

INSTANTIATE_TEST_SUITE_P(Payloads, RefusedPayloadExtractTest,
    ::testing::Values(
        RefusedCase{"ClimbsOut", [](const QString&, const QString&, const QString& run) { return WithFile(run, "../evil"); },
                    "\"../evil\" has a path that leaves the application folder"},
        RefusedCase{"AbsolutePath",
                    [](const QString&, const QString&, const QString& run) { return WithFile(run, "/abs/evil"); },
                    "\"/abs/evil\" has a path that leaves"},
        RefusedCase{"ClimbsOutInTheMiddle",
                    [](const QString&, const QString&, const QString& run) { return WithFile(run, "a/../../evil"); },
                    "\"a/../../evil\" has a path that leaves"},
        RefusedCase{"SymbolicLinkThenAFileThroughIt", LinkThenFileThroughIt, "\"l\" is a symbolic link"},
        RefusedCase{"HardLink",
                    [](const QString&, const QString&, const QString& run) {
                        // A hard link to a file the manifest does list.
                        return WithEntry(run, {"hard", {}, 0644, TPayloadItem::TKind::HardLink, "bin/sqlqrx"});
                    },
                    "\"hard\" is a hard link"},
        RefusedCase{"Fifo",
                    [](const QString&, const QString&, const QString& run) {
                        return WithEntry(run, {"pipe", {}, 0644, TPayloadItem::TKind::Fifo});
                    },
                    "\"pipe\" is a FIFO"},
        RefusedCase{"FolderHoldingNothingListed",
                    [](const QString&, const QString&, const QString& run) {
                        // An unlisted folder entry with nothing listed below it, unlike the
                        // share/sqlqrx folder entry that the first test accepts.
                        return WithEntry(run, {"empty", {}, 0755, TPayloadItem::TKind::Folder});
                    },
                    "\"empty\" is a folder that holds no file the manifest lists"},
        RefusedCase{"ListedTwiceInTheManifest",
                    [](const QString&, const QString&, const QString& run) {
                        // Appends a copy of the first entry, so bin/sqlqrx is listed twice.
                        return WithManifestEdit(run, [](TPayloadManifest& m) { m.append(m.first()); });
                    },
                    "lists \"bin/sqlqrx\" a second time"},
        RefusedCase{"TwiceInThePayload",
                    [](const QString&, const QString&, const QString& run) {
                        // A second copy of notes.txt with the same content, so only the repetition
                        // is wrong.
                        return WithEntry(run, {"share/sqlqrx/notes.txt", Notes});
                    },
                    "\"share/sqlqrx/notes.txt\" comes twice"},
        RefusedCase{"NotInTheManifest",
                    [](const QString&, const QString&, const QString& run) { return WithFile(run, "extra.txt"); },
                    "\"extra.txt\" is not in the payload's manifest"},
        RefusedCase{"LargerThanTheManifestSays",
                    [](const QString&, const QString&, const QString& run) {
                        // m[2] is notes.txt; listing one byte less than it carries makes the
                        // carried file larger than the manifest says.
                        return WithManifestEdit(run, [](TPayloadManifest& m) { m[2].Size -= 1; });
                    },
                    "\"share/sqlqrx/notes.txt\" is larger than its manifest says"},
        RefusedCase{"ShorterThanTheManifestSays",
                    [](const QString&, const QString&, const QString& run) {
                        return WithManifestEdit(run, [](TPayloadManifest& m) { m[2].Size += 1; });
                    },
                    "\"share/sqlqrx/notes.txt\" is shorter than its manifest says"},
        RefusedCase{"DigestMismatch",
                    [](const QString&, const QString&, const QString& run) {
                        // The content stays correct and only the listed digest changes.
                        return WithManifestEdit(run, [](TPayloadManifest& m) { m[0].Sha256Hex = Sha256Hex("other"); });
                    },
                    "\"bin/sqlqrx\" does not match its digest"},
        RefusedCase{"ListedButMissing",
                    [](const QString&, const QString&, const QString& run) {
                        // Listed with a valid size and digest but never carried.
                        return WithManifestEdit(run, [](TPayloadManifest& m) { m.append({"lost", 0644, 1, Sha256Hex("l")}); });
                    },
                    "lacks \"lost\""},
        RefusedCase{"ListsTheInstallsRecord",
                    [](const QString&, const QString&, const QString& run) {
                        // Lists and carries a file under the name of the install's own record.
                        return WithListedEntry(run, {"installed-files", "mine"});
                    },
                    "\"installed-files\", a name the install keeps"},
        RefusedCase{"AFileAlsoAFolder",
                    [](const QString&, const QString&, const QString& run) {
                        // Listing a path below bin/sqlqrx would need bin/sqlqrx to be a folder
                        // while it is also a listed file.
                        return WithListedEntry(run, {"bin/sqlqrx/inside", "x"});
                    },
                    "\"bin/sqlqrx\" both as a file and as a folder"},
        RefusedCase{"PayloadCutShort",
                    [](const QString&, const QString&, const QString& run) {
                        // The trailer is made over the payload that is already cut short, so the
                        // trailer checks pass and the damage only shows when the payload is
                        // decompressed.
                        return WriteWholeFile(run, InstallerBytes(FirstRelease().Payload().chopped(200)));
                    },
                    "The payload is damaged"},
        RefusedCase{"FileCutShort",
                    [](const QString&, const QString&, const QString& run) {
                        // Dropping the last byte breaks the trailer, so no payload is found at
                        // all.
                        return WithInstallerBytes(run, [](QByteArray b) { return b.chopped(1); });
                    },
                    "carries no payload"},
        RefusedCase{"PayloadByteChanged",
                    [](const QString&, const QString&, const QString& run) {
                        // Flipping one bit of byte 600 after the trailer was made must be caught
                        // by the digest check.
                        return WithInstallerBytes(run, [](QByteArray b) { b[600] = char(b[600] ^ 1); return b; });
                    },
                    "digest does not match"},
        RefusedCase{"OffsetPastTheFile",
                    [](const QString&, const QString&, const QString& run) {
                        return WithInstallerBytes(run, OffsetPastTheEnd);
                    },
                    "does not lie where its trailer says"},
        RefusedCase{"LinkPlantedAsAListedFolder",
                    [](const QString& app, const QString& canary, const QString& run) {
                        // Replaces the installed share folder with a link to the canary, so
                        // writing the listed files below share would land in the canary.
                        return QDir(QDir(app).filePath("share")).removeRecursively() &&
                               QFile::link(canary, QDir(app).filePath("share")) && FirstRelease().WriteInstaller(run);
                    },
                    "\"share\" in the application folder is a link or a file"},
        RefusedCase{"LinkPlantedAsAListedFile",
                    [](const QString& app, const QString& canary, const QString& run) {
                        // Replaces the installed notes with a link to the canary's file, which
                        // writing the notes would overwrite.
                        return QFile::remove(QDir(app).filePath("share/sqlqrx/notes.txt")) &&
                               QFile::link(QDir(canary).filePath("keep.txt"), QDir(app).filePath("share/sqlqrx/notes.txt")) &&
                               FirstRelease().WriteInstaller(run);
                    },
                    "\"share/sqlqrx/notes.txt\" is already in the application folder"},
        RefusedCase{"RecordDamaged",
                    [](const QString& app, const QString&, const QString& run) {
                        // The earlier install's record is overwritten with text that does not
                        // parse.
                        return WriteWholeFile(QDir(app).filePath("installed-files"), "not a record") &&
                               FirstRelease().WriteInstaller(run);
                    },
                    "\"installed-files\" in the application folder is damaged"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.Name); });

// With no earlier install, files that are already there belong to the user: the listed notes must
// not be replaced, and the extraction must leave the unlisted notes-of-mine untouched as well.
TEST_F(PayloadExtractTest, AFileNoInstallWroteIsNeverReplaced)
{
    ASSERT_TRUE(WriteWholeFile(AppFile("notes-of-mine"), "mine"));
    ASSERT_TRUE(QDir(App()).mkpath("share/sqlqrx"));
    ASSERT_TRUE(WriteWholeFile(AppFile("share/sqlqrx/notes.txt"), "the user's own notes"));
    const QMap<QString, QString> before = SnapshotFolder(App());
    QString alert;
    EXPECT_FALSE(Extract(FirstRelease(), alert));
    EXPECT_TRUE(alert.contains("\"share/sqlqrx/notes.txt\" is already in the application folder and no earlier install"))
        << alert.toStdString();
    EXPECT_EQ(SnapshotFolder(App()), before);
}

TEST_F(PayloadExtractTest, AStepThatFailsPartWayUndoesTheStepsBefore)
{
    QString alert;
    ASSERT_TRUE(Extract(FirstRelease(), alert)) << alert.toStdString();
    const QMap<QString, QString> before = SnapshotFolder(App());
    // bin/sqlqrx is replaced and the folder "more" made before the name
    // longer than the file system takes fails the move into place.
    TPayloadBuilder payload = FirstRelease();
    // The program's content changes and its manifest entry is rebuilt to match, so the install has
    // to replace bin/sqlqrx before it reaches the failing name.
    payload.Items[0].Content += "newer";
    payload.Manifest[0] = {"bin/sqlqrx", 0755, payload.Items[0].Content.size(), Sha256Hex(payload.Items[0].Content)};
    // A 300-character name is longer than most file systems allow in one name, so putting it in
    // place fails after the earlier steps have run.
    payload.AddFile("more/" + QString(300, 'n'), "x");
    EXPECT_FALSE(Extract(payload, alert));
    EXPECT_TRUE(alert.contains("Cannot install \"more/nnn")) << alert.toStdString();
    // An equal snapshot means the replaced program is back and the folder "more" is gone.
    EXPECT_EQ(SnapshotFolder(App()), before);
}

} // namespace payload_extract_test
