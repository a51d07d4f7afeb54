/*
 * Finds the share folder beside the program's bin folder and tests for marker files there. For
 * example, /usr/bin gives /usr/share/sqlqrx/ once cleanPath has collapsed the "..".
 */
#include "core/install_layout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

const QString InstallPackagedMarker = QStringLiteral("packaged");
const QString InstallUpdateReportsMarker = QStringLiteral("update-reports");

QString InstallShareFolderOf(const QString& BinFolder)
{
    return QDir::cleanPath(BinFolder + QStringLiteral("/../share/sqlqrx")) + QLatin1Char('/');
}

QString InstallShareFolder()
{
    return InstallShareFolderOf(QCoreApplication::applicationDirPath());
}

bool InstallHasMarker(const QString& ShareFolder, const QString& Marker)
{
    return QFileInfo(QDir(ShareFolder).filePath(Marker)).isFile();
}
