#pragma once

#include <QChar>
#include <QString>

// Both light scanners of project files read a file as it was written on any
// system: line breaks never belong to a name or a value.
inline bool IsTagScanLineBreak(QChar C)
{
    return C == u'\r' || C == u'\n';
}

// A forward scan of Text from Position (0-based, kept by the caller between
// calls) for the element ElementName, its name compared in any letter case.
// Value takes the element's text; with PresenceOnly the scan ends at the
// opening tag and Value takes the name. A tag with attributes never matches.
// Position ends one past the character where the scan stopped; false when
// the element was not found before the text ended.
bool GetTagValue(const QString& ElementName, const QString& Text, QString& Value, int& Position, bool PresenceOnly);

// A project file shorter than this is not a project.
constexpr int MinimumProjectTextLength = 100;
QString TagScanMissingFileMessage();
QString TagScanTooShortMessage();

// The whole text of a project file, decoded by the byte order mark it has
// (UTF-8 without one); throws std::runtime_error when it cannot be read.
QString ReadTagScanText(const QString& FileName);
