/*
 * Reads small ini-style files into ordered sections. ReadSmallConfigFile returns the raw text,
 * refusing files above MaxIniFileSize. ReadIniFile splits that text into trimmed lines, skips
 * blank and comment lines, starts a new section at each bracketed header, and adds "key = value"
 * lines to the latest section.
 */
#include "load/sqlserver/ini_file.h"

#include <QFile>

namespace {

// A configuration file larger than this is not read.
constexpr qint64 MaxIniFileSize = 1024 * 1024;

bool IsIniComment(const QString& Line)
{
    return Line.isEmpty() || Line.startsWith(u'#') || Line.startsWith(u';');
}

// A section header's name; empty for a line that is none.
QString IniSectionName(const QString& Line)
{
    if (Line.startsWith(u'[') && Line.endsWith(u']'))
        return Line.mid(1, Line.size() - 2).trimmed();
    return QString();
}

} // namespace

QString ReadSmallConfigFile(const QString& Path)
{
    QFile File(Path);
    // The size is checked before opening. A missing file fails at open and gives empty text.
    if (Path.isEmpty() || File.size() > MaxIniFileSize || !File.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(File.read(MaxIniFileSize));
}

std::vector<TIniSection> ReadIniFile(const QString& Path)
{
    std::vector<TIniSection> Sections;
    const QString Text = ReadSmallConfigFile(Path);
    for (const QStringView Raw : QStringView(Text).split(u'\n')) {
        const QString Line = Raw.trimmed().toString();
        if (IsIniComment(Line))
            continue;
        const QString Name = IniSectionName(Line);
        if (!Name.isEmpty()) {
            // A repeated header starts a separate section rather than extending the earlier one.
            Sections.push_back({Name, {}});
            continue;
        }
        const qsizetype Equals = Line.indexOf(u'=');
        // Lines before the first header, and lines that start with '=', are dropped. A value is
        // split at the first '=', so "a = b=c" gives "b=c". For a repeated key the later line
        // wins.
        if (Equals > 0 && !Sections.empty())
            Sections.back().Entries.insert(Line.left(Equals).simplified().toLower(), Line.mid(Equals + 1).trimmed());
    }
    return Sections;
}
