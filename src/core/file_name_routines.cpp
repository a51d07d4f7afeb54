/*
 * Cleans file names by replacing characters that paths refuse, and finds an underscored form of a
 * name in a folder.
 */
#include "core/file_name_routines.h"

#include <QDir>
#include <QFileInfo>

QString ReplaceFileNameChars(QStringView Text, QStringView Replacement)
{
    QString result = Text.toString();
    for (const QChar c : QStringView(u"\\<>:\"|/*?'")) {
        result.replace(c, Replacement.toString());
    }
    return result;
}

QString FindUnderscoredFileName(const QString& FileName, const QString& Folder)
{
    const QString underscored = QFileInfo(FileName).fileName().replace(u' ', u'_');
    if (underscored == FileName) {
        return FileName;
    }
    // The underscored name is looked up inside Folder but returned without it.
    return QFileInfo::exists(QDir(Folder).filePath(underscored)) ? underscored : QString();
}
