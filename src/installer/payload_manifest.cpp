/*
 * Writes and parses the manifest text and checks the paths it lists. FormatPayloadManifest writes
 * the header line, then one line per entry. ParsePayloadManifest reverses this: it stops at the
 * first bad or repeated line and changes the caller's Manifest only when every line passed.
 * IsSafePayloadPath is also used for archive entry paths, so an entry and its manifest line are
 * held to the same rule. The Folder and Name helpers split such paths at '/'.
 */
#include "installer/payload_manifest.h"

#include <QSet>

namespace {

const QByteArray ManifestHeader = QByteArrayLiteral("SQLQRX-MANIFEST 1");

QByteArray FormatManifestLine(const TManifestEntry& Entry)
{
    // The mode is written in octal and padded to four digits, so 0755 becomes "0755". The size is
    // written in decimal.
    return Entry.Sha256Hex + ' ' + QByteArray::number(Entry.Mode, 8).rightJustified(4, '0') + ' ' +
           QByteArray::number(Entry.Size) + ' ' + Entry.Path.toUtf8();
}

bool IsLowerHexDigest(const QByteArray& Digest)
{
    if (Digest.size() != 64) {
        return false;
    }
    for (char c : Digest) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

bool IsDigits(const QByteArray& Text)
{
    if (Text.isEmpty()) {
        return false;
    }
    for (char c : Text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// One line into Entry: digest, mode and size are fields separated by one
// blank; the path is the rest.
bool ParseManifestLine(const QByteArray& Line, TManifestEntry& Entry)
{
    // A path that holds blanks splits into more than four fields. Only the first three fields are
    // used, and the path is cut from Line directly.
    const QList<QByteArray> fields = Line.split(' ');
    if (fields.size() < 4) {
        return false;
    }
    const QByteArray& mode = fields[1];
    const QByteArray& size = fields[2];
    // The mode must be exactly four digits from 0 to 7, so the base-8 conversion below cannot fail
    // and gives a value from 0 to 07777.
    if (!IsLowerHexDigest(fields[0]) || mode.size() != 4 || !IsDigits(mode) || mode.contains('8') ||
        mode.contains('9') || !IsDigits(size)) {
        return false;
    }
    bool sizeOk = false;
    Entry.Sha256Hex = fields[0];
    Entry.Mode = mode.toInt(nullptr, 8);
    // IsDigits rules out signs, but a long run of digits can still exceed qint64; sizeOk catches
    // that case.
    Entry.Size = size.toLongLong(&sizeOk);
    // The three fields and their three blanks are skipped. For "<64 hex> 0644 12 a b" that is
    // 64+4+2+3 = 73 bytes, which leaves "a b".
    Entry.Path = QString::fromUtf8(Line.mid(fields[0].size() + mode.size() + size.size() + 3));
    return sizeOk && IsSafePayloadPath(Entry.Path);
}

} // namespace

const QString PayloadManifestName = QStringLiteral("sqlqrx-payload.manifest");

bool IsSafePayloadPath(const QString& Path)
{
    // A NUL, a line break or a backslash anywhere is refused. A line break would split the path's
    // manifest line in two.
    if (Path.isEmpty() || Path.contains(QLatin1Char('\\')) || Path.contains(QLatin1Char('\n')) ||
        Path.contains(QLatin1Char('\r')) || Path.contains(QChar(0))) {
        return false;
    }
    // A leading '/' yields an empty first part, so absolute paths fail here, as do trailing and
    // doubled slashes.
    for (const QString& part : Path.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
            return false;
        }
    }
    return true;
}

QStringList PayloadFoldersOf(const QString& Path)
{
    QStringList folders;
    // The condition at > 0 also stops at a leading '/'. For "a/b/c", at is 1 and then 3, which
    // gives "a" and "a/b".
    for (qsizetype at = Path.indexOf(QLatin1Char('/')); at > 0; at = Path.indexOf(QLatin1Char('/'), at + 1)) {
        folders.append(Path.left(at));
    }
    return folders;
}

QString PayloadFolderOf(const QString& Path)
{
    const qsizetype at = Path.lastIndexOf(QLatin1Char('/'));
    return at < 0 ? QString() : Path.left(at);
}

QString PayloadNameOf(const QString& Path)
{
    // With no '/', lastIndexOf gives -1, so the whole Path is the name.
    return Path.mid(Path.lastIndexOf(QLatin1Char('/')) + 1);
}

QByteArray FormatPayloadManifest(const TPayloadManifest& Manifest)
{
    QByteArray text = ManifestHeader + '\n';
    for (const TManifestEntry& entry : Manifest) {
        text += FormatManifestLine(entry) + '\n';
    }
    return text;
}

bool ParsePayloadManifest(const QByteArray& Text, TPayloadManifest& Manifest, QString& Error)
{
    QList<QByteArray> lines = Text.split('\n');
    // Requiring a final line break means the split always ends in one empty piece, which is
    // removed below.
    if (lines.isEmpty() || lines.takeFirst() != ManifestHeader || !Text.endsWith('\n')) {
        Error = QStringLiteral("The payload's manifest is missing or of an unknown kind.");
        return false;
    }
    lines.removeLast(); // the empty text after the last line break
    TPayloadManifest manifest;
    QSet<QString> paths;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        TManifestEntry entry;
        if (!ParseManifestLine(lines[i], entry)) {
            Error = QStringLiteral("Line %1 of the payload's manifest is not a valid file entry.").arg(i + 2);
            return false;
        }
        if (paths.contains(entry.Path)) {
            Error = QStringLiteral("Line %1 of the payload's manifest lists \"%2\" a second time.")
                        .arg(i + 2)
                        .arg(entry.Path);
            return false;
        }
        paths.insert(entry.Path);
        manifest.append(entry);
    }
    // Assigned only on success, so a failed parse leaves the caller's Manifest as it was.
    Manifest = manifest;
    return true;
}
