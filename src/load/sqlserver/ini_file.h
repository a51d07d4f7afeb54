#pragma once

#include <QHash>
#include <QString>

#include <vector>

// The sections of an ini-style file (freetds.conf, odbc.ini) in order, each
// with its entries. Keys are in lower case with runs of blanks made one, as
// FreeTDS and unixODBC compare them; values keep their case.
struct TIniSection {
    QString Name;
    QHash<QString, QString> Entries;
};

// None when the file is missing, unreadable or larger than a configuration
// file can sensibly be (1 MB); lines starting with '#' or ';' are comments.
std::vector<TIniSection> ReadIniFile(const QString& Path);

// The text of a small configuration file; empty when missing or too large.
QString ReadSmallConfigFile(const QString& Path);
