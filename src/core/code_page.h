#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Single-byte texts in the system code page, which is Windows-1252 wherever
// stored files or hashes need one.

QString AnsiToUnicode(QByteArrayView Ansi);
// Characters the code page lacks become "?".
QByteArray UnicodeToAnsi(QStringView Text);
// Position of the first character the code page lacks; -1 when it holds
// them all.
qsizetype FindNonAnsiChar(QStringView Text);
