/*
 * Resolves the file names written in a version-5 project. An element's own text wins; otherwise
 * its RANDOMFILE number picks a generated name. That name is built once per number and load from
 * the file's CFGRANDOMFILE settings, placed in the output folder and reserved so that no later
 * generated name repeats it.
 */
#include "project/v5_project.h"

#include "core/file_name_routines.h"
#include "project/v5_random_file_name.h"
#include "project/v5_xml_access.h"

#include <QDateTime>

using namespace V5Xml;

namespace {

constexpr int RandomFileCount = 10;
constexpr qsizetype MaxFolderLength = 500;
constexpr qsizetype MaxPatternLength = 255;

// A name from a file's own pattern may hold no folder part.
QString SafeFileName(const QString& Name, const QString& Fallback)
{
    const QString safe = ReplaceFileNameChars(Name, u"_");
    // An empty result, "." or ".." would name no file of its own, so Fallback is used instead.
    const bool usable = !safe.isEmpty() && safe != u"." && safe != u"..";
    return usable ? safe : Fallback;
}

} // namespace

QString TXML_V5_Project::ReadFileNameElement(const QDomNode& Parent, const QString& Name)
{
    const QString text = ReadText(Parent, Name);
    if (!text.isEmpty()) {
        return text;
    }
    const QDomElement element = FindElement(Parent, Name);
    bool ok = false;
    const int number = ReadText(element, QStringLiteral("RANDOMFILE")).toInt(&ok);
    // A missing number, a non-number or a number outside 0..9 returns the empty text, so the
    // caller gets no file name.
    if (!ok || number < 0 || number >= RandomFileCount) {
        return text;
    }
    // Cached per number, so every element with the same number in one load shares one file.
    if (RFileNames[number].isEmpty()) {
        MakeRandomFileName(number);
    }
    return RFileNames[number];
}

QString TXML_V5_Project::DefaultRandomName() const
{
    // The "mm" before "hh" is the month and "nn" the minute: two digits each of month, day, year,
    // hour, minute and second, followed by "script.sql".
    return FormatV5DateTime(QDateTime::currentDateTime(), u"mmddyyhhnnss") + QStringLiteral("script.sql");
}

QString TXML_V5_Project::MakeRandomFileName(int N)
{
    const QString number = QString::number(N);
    const QDomElement config = FindElementWithAttributeValue(FDocument, QStringLiteral("CFGRANDOMFILE"), number);
    // Only a CFGRANDOMFILE element whose ID equals the number counts; otherwise folder and pattern
    // stay empty and the defaults apply.
    const bool configured = !config.isNull() && Attribute(config, QStringLiteral("ID")) == number;
    QString dir = configured ? Attribute(config, QStringLiteral("DIR")) : QString();
    // An over-long folder is dropped, which leaves the output folder itself.
    if (dir.size() > MaxFolderLength) {
        dir.clear();
    }
    const QString pattern = configured ? RawTextOf(config).remove(u'\r').remove(u'\n') : QString();
    QString name = DefaultRandomName();
    // An empty pattern or one over 255 characters keeps the default name.
    if (!pattern.isEmpty() && pattern.size() <= MaxPatternLength) {
        name = SafeFileName(FormatV5DateTime(QDateTime::currentDateTime(), pattern), name);
    }
    RFileNames[N] = ClaimUniqueFileName(V5ScriptFolder(dir, DefaultPath) + name);
    return RFileNames[N];
}
