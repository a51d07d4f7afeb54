/*
 * Builds and writes a desktop entry that lists the program in the application menu. FormatAppLink
 * assembles the entry from escaped values and refuses a program path or description that holds a
 * control character. WriteAppLink saves the entry through QSaveFile and reports a refusal or a
 * write failure in Error.
 */
#include "installer/app_link.h"

#include "core/install_layout.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Any code unit below 0x20 or DEL counts; a line break in a value would end its key line and start
// another.
bool HasControlCharacter(const QString& Text)
{
    for (const QChar c : Text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            return true;
        }
    }
    return false;
}

// A value of type string: a backslash is written as two.
QString DesktopStringValue(QString Text)
{
    return Text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
}

// The installed icon beside the program's share folder.
QString IconOf(const QString& Program)
{
    // cleanPath resolves the .. step that climbs out of the share folder.
    const QString share = InstallShareFolderOf(QFileInfo(Program).absolutePath());
    return QDir::cleanPath(share + QStringLiteral("../icons/hicolor/scalable/apps/sqlqrx.svg"));
}

} // namespace

QString AppLinkFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/applications/sqlqrx.desktop");
}

QString DesktopExecValue(const QString& Program)
{
    // An empty string is the refusal that FormatAppLink checks for.
    if (Program.isEmpty() || HasControlCharacter(Program)) {
        return QString();
    }
    // Inside double quotes, '"', '`', '$' and '\' take a backslash; '%'
    // would start a field code; the string rule then doubles backslashes.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : Program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')) {
            quoted += QLatin1Char('\\');
        }
        // Example: /opt/a$b%1 is quoted as "/opt/a\$b%%1", and the string rule then makes it
        // "/opt/a\\$b%%1".
        quoted += c == QLatin1Char('%') ? QStringLiteral("%%") : QString(c);
    }
    quoted += QLatin1Char('"');
    return DesktopStringValue(quoted);
}

QByteArray FormatAppLink(const QString& Program, const QString& Description)
{
    const QString exec = DesktopExecValue(Program);
    // An empty result tells WriteAppLink to report that the program cannot be named.
    if (exec.isEmpty() || HasControlCharacter(Description)) {
        return QByteArray();
    }
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=SQL QRX\n"
                                         "Comment=%1\n"
                                         "Exec=%2\n"
                                         "Path=%3\n"
                                         "Icon=%4\n"
                                         "Terminal=false\n"
                                         "Categories=Development;Database;\n")
                              .arg(DesktopStringValue(Description), exec,
                                   DesktopStringValue(QFileInfo(Program).absolutePath()),
                                   DesktopStringValue(IconOf(Program)));
    return entry.toUtf8();
}

bool WriteAppLink(const QString& LinkFile, const QString& Program, const QString& Description, QString& Error)
{
    const QByteArray entry = FormatAppLink(Program, Description);
    if (entry.isEmpty()) {
        Error = QStringLiteral("A menu entry cannot name the program %1.").arg(Program);
        return false;
    }
    // QSaveFile writes to a temporary file and replaces LinkFile only on commit, so a failed write
    // leaves any earlier entry in place.
    QSaveFile file(LinkFile);
    if (!QDir().mkpath(QFileInfo(LinkFile).path()) || !file.open(QIODevice::WriteOnly) ||
        file.write(entry) != entry.size() || !file.commit()) {
        Error = QStringLiteral("Cannot write the menu entry %1: %2").arg(LinkFile, file.errorString());
        return false;
    }
    return true;
}
