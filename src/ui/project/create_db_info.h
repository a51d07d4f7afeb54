#pragma once

#include <QString>

// The request text of a new database (the connection's CreateInfo): four
// fields joined by ",", a field holding a comma or a double quote quoted
// with its inner quotes doubled, which the script managers read back with
// the same codec. A field left blank (or "System Default") is "NONE".

// SQL Server: name, data file folder, log file folder, collation.
QString SQLServerCreateInfo(const QString& Name, const QString& DataPath, const QString& LogPath,
                            const QString& Collation);
// MySQL: name, "NONE", character set, collation; each list item is the
// text before its first "-", trimmed.
QString MySQLCreateInfo(const QString& Name, const QString& CharsetItem, const QString& CollationItem);
// The new database's name in a request text; an old unquoted text reads
// as before (the text before its first comma).
QString CreateInfoDatabaseName(const QString& CreateInfo);
