#pragma once

#include <QByteArray>
#include <QString>

// The per-user menu entry of an install from the installer file: a desktop
// entry that runs the installed program by its absolute path (the Debian
// package brings its own entry).

// $XDG_DATA_HOME/applications/sqlqrx.desktop (~/.local/share by default).
QString AppLinkFileName();

// The Exec value that runs Program with no arguments: quoted and escaped
// as the Desktop Entry rules ask, so that blanks, quotes, "$", "%" and
// backslashes reach the program's path unchanged. Empty when Program holds
// a control character, which no desktop entry can carry.
QString DesktopExecValue(const QString& Program);

// The entry for Program with the comment Description; empty when Program
// or Description cannot be carried.
QByteArray FormatAppLink(const QString& Program, const QString& Description);

// Writes the entry to LinkFile, whole or not at all (its folder is made
// when missing). False with Error set otherwise.
bool WriteAppLink(const QString& LinkFile, const QString& Program, const QString& Description, QString& Error);
