#pragma once

#include <QString>
#include <QStringView>

// Text with each of \ < > : " | / * ? and ' replaced by Replacement, one
// character kind after the other in that order (a Replacement holding a
// later character of the list is replaced again).
QString ReplaceFileNameChars(QStringView Text, QStringView Replacement);

// The file-name part of FileName with blanks as "_". FileName itself when
// that changes nothing; otherwise the new name when Folder holds such a
// file, else an empty text.
QString FindUnderscoredFileName(const QString& FileName, const QString& Folder);
