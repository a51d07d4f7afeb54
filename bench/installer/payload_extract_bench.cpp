// The extraction of an installer file's payload of 200 files, 100 MB in
// all, into an empty application folder (digests, staging and the moves into
// place included) against `tar -xf` of the same compressed archive into an
// empty folder (goal: at most 1.5x), the best of several runs each, by the
// wall clock: tar's decompression runs in a process of its own.
#include "bench_goal.h"

#include "installer/installer_file.h"
#include "installer/payload_extract.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

using TExtractBenchClock = std::chrono::steady_clock;

constexpr int ExtractBenchFiles = 200;
constexpr qsizetype ExtractBenchFileBytes = 100 * 1024 * 1024 / ExtractBenchFiles;
constexpr int ExtractBenchRuns = 5;

// A file like a program's: runs of bytes that do not compress between runs
// of text that do, so the payload compresses to about half.
QByteArray ExtractBenchFile(int Number)
{
    QByteArray bytes(ExtractBenchFileBytes, Qt::Uninitialized);
    quint32 state = 2463534242u + static_cast<quint32>(Number);
    const QByteArray text = "QString TSchemaObject::Name() const; return FName; // SQL QRX\n";
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes[i] = (i / 4096) % 2 == 0 ? static_cast<char>(state) : text[i % text.size()];
    }
    return bytes;
}

bool WriteExtractBenchStage(const QString& Stage)
{
    for (int i = 0; i < ExtractBenchFiles; ++i) {
        const QString path = QDir(Stage).filePath(QStringLiteral("share/sqlqrx/part%1/file%2.bin").arg(i % 10).arg(i));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(ExtractBenchFile(i)) != ExtractBenchFileBytes) {
            return false;
        }
    }
    return true;
}

// The payload of the installer file alone, as a .tar.gz for tar.
bool WritePayloadArchiveFile(const QString& RunFile, const QString& ArchiveFile)
{
    TPayloadTrailer trailer;
    QString error;
    QFile run(RunFile);
    QFile archive(ArchiveFile);
    if (!ReadInstallerTrailer(RunFile, trailer, error) || !run.open(QIODevice::ReadOnly) ||
        !run.seek(trailer.Offset) || !archive.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    return archive.write(run.read(trailer.Size)) == trailer.Size;
}

// The best time of a few runs, in seconds, each into Folder made afresh
// and empty; -1 when a run failed.
double ExtractBenchBest(const QString& Folder, const std::function<bool()>& Run)
{
    double best = 1e30;
    for (int i = 0; i < ExtractBenchRuns; ++i) {
        QDir(Folder).removeRecursively();
        QDir().mkpath(Folder);
        const auto start = TExtractBenchClock::now();
        if (!Run()) {
            return -1;
        }
        best = std::min(best, std::chrono::duration<double>(TExtractBenchClock::now() - start).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    const QDir scratch(root.path());
    const QString head = scratch.filePath("head");
    const QString run = scratch.filePath("sqlqrx.run");
    const QString archive = scratch.filePath("payload.tar.gz");
    QString error;
    QFile headFile(head);
    if (!root.isValid() || !WriteExtractBenchStage(scratch.filePath("stage")) || !headFile.open(QIODevice::WriteOnly) ||
        headFile.write(QByteArray(4096, 'h')) != 4096) {
        std::fprintf(stderr, "cannot write the staged files\n");
        return 1;
    }
    headFile.close();
    if (!WriteInstallerFile(head, scratch.filePath("stage"), run, error) || !WritePayloadArchiveFile(run, archive)) {
        std::fprintf(stderr, "cannot write the installer file: %s\n", qPrintable(error));
        return 1;
    }

    const QString tarFolder = scratch.filePath("tar");
    const QString appFolder = scratch.filePath("app");
    const double tar = ExtractBenchBest(tarFolder, [&] {
        return QProcess::execute("tar", {"-xf", archive, "-C", tarFolder}) == 0;
    });
    const double extract = ExtractBenchBest(appFolder, [&] {
        QString alert;
        const bool done = UnzipToFolder(run, appFolder, alert);
        if (!done) {
            std::fprintf(stderr, "extraction failed: %s\n", qPrintable(alert));
        }
        return done;
    });
    if (tar < 0 || extract < 0) {
        return 1;
    }
    std::printf("payload: %d files, %lld MB, compressed %lld MB\n", ExtractBenchFiles,
                static_cast<long long>(ExtractBenchFiles * ExtractBenchFileBytes >> 20),
                static_cast<long long>(QFile(archive).size() >> 20));
    std::printf("tar -xf:                     %8.1f ms\n", tar * 1000);
    std::printf("installer extraction:        %8.1f ms\n", extract * 1000);
    PrintRatioGoal("installer extraction of a 100 MB payload of 200 files within 1.5x of tar -xf",
                   BenchRatio(extract, tar), 1.5);
    return 0;
}
