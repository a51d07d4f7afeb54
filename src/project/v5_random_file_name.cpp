/*
 * Builds the generated file names of version-5 projects. A date-time pattern formatter walks the
 * pattern in runs of one letter, and a folder check keeps generated files inside the output
 * folder. A process-wide register holds the names already handed out, and ClaimUniqueFileName
 * numbers a candidate until neither the register nor the disk has it.
 */
#include "project/v5_random_file_name.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace {

qsizetype RunLength(QStringView Pattern, qsizetype Start)
{
    // Letters are compared without case, so "Yy" is one run of length 2.
    const QChar letter = Pattern[Start].toLower();
    qsizetype end = Start;
    while (end < Pattern.size() && Pattern[end].toLower() == letter) {
        ++end;
    }
    return end - Start;
}

QString Padded(int Value, int Width)
{
    return QStringLiteral("%1").arg(Value, Width, 10, QLatin1Char('0'));
}

// One run of a pattern letter; empty for a letter that is no field.
QString FormatRun(const QDateTime& Moment, QChar Letter, qsizetype Length, bool AfterHour)
{
    const QDate date = Moment.date();
    const QTime time = Moment.time();
    // A run of two or more letters pads to two digits and a single letter does not pad: "d" on the
    // 5th gives "5", while "dd" gives "05".
    const int width = Length >= 2 ? 2 : 1;
    switch (Letter.toLower().unicode()) {
    case u'y':
        // A run of one or two letters gives the last two digits, and any longer run gives four.
        return Length <= 2 ? Padded(date.year() % 100, 2) : Padded(date.year(), 4);
    case u'm':
        // An "m" run directly after an "h" run means minutes, as in "hh:mm". In "hhddmm" the "dd"
        // run comes between, so "mm" is the month.
        return AfterHour ? Padded(time.minute(), width) : Padded(date.month(), width);
    case u'd':
        return Padded(date.day(), width);
    case u'h':
        return Padded(time.hour(), width);
    case u'n':
        return Padded(time.minute(), width);
    case u's':
        return Padded(time.second(), width);
    case u'z':
        // Three digits for a run of three or more, otherwise no padding.
        return Padded(time.msec(), Length >= 3 ? 3 : 1);
    default:
        return QString();
    }
}

bool IsFieldLetter(QChar Letter)
{
    return QStringView(u"ymdhnsz").contains(Letter.toLower());
}

QMutex ClaimedLock;
// Shared by every caller and guarded by ClaimedLock; entries are never removed.
QSet<QString> Claimed;

QString NumberedName(const QString& Candidate, int Number)
{
    const QFileInfo info(Candidate);
    // A dot counts as the extension only inside the file name part. So "a.sql" becomes "a_2.sql",
    // but "out.d/script" becomes "out.d/script_2".
    const qsizetype nameStart = Candidate.size() - info.fileName().size();
    const qsizetype dot = Candidate.lastIndexOf(u'.');
    const qsizetype insertAt = dot > nameStart ? dot : Candidate.size();
    return QString(Candidate).insert(insertAt, QStringLiteral("_%1").arg(Number));
}

} // namespace

QString FormatV5DateTime(const QDateTime& Moment, QStringView Pattern)
{
    QString result;
    bool afterHour = false;
    qsizetype i = 0;
    while (i < Pattern.size()) {
        const QChar letter = Pattern[i];
        // Quoted text is copied without its quotes, and an unclosed quote takes the rest of the
        // pattern. For example, "'at' hh" yields "at " followed by the hour.
        if (letter == u'\'' || letter == u'"') {
            const qsizetype close = Pattern.indexOf(letter, i + 1);
            const qsizetype end = close < 0 ? Pattern.size() : close;
            result += Pattern.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (!IsFieldLetter(letter)) {
            result += letter;
            ++i;
            continue;
        }
        const qsizetype length = RunLength(Pattern, i);
        result += FormatRun(Moment, letter, length, afterHour);
        // Only the run just formatted decides what a following "m" means; literal characters in
        // between do not reset it.
        afterHour = letter.toLower() == u'h';
        i += length;
    }
    return result;
}

QString V5ScriptFolder(const QString& Dir, const QString& OutputFolder)
{
    if (OutputFolder.isEmpty()) {
        return QString();
    }
    // canonicalPath is empty for a folder that does not exist, and then Dir is never used.
    const QString base = QDir(OutputFolder).canonicalPath();
    const QString wanted = Dir.isEmpty() ? QString() : QFileInfo(QDir(OutputFolder), Dir).canonicalFilePath();
    // Both paths are canonical, so ".." or links in Dir are resolved before the check. The "/"
    // after base stops "out2" from passing as inside "out".
    const bool inside = !base.isEmpty() && !wanted.isEmpty() && QFileInfo(wanted).isDir()
                        && (wanted == base || wanted.startsWith(base + u'/'));
    // When Dir is refused, the output folder is used in cleaned rather than canonical form.
    const QString folder = inside ? wanted : QDir::cleanPath(OutputFolder);
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString ClaimUniqueFileName(const QString& Candidate)
{
    const QMutexLocker lock(&ClaimedLock);
    QString name = Candidate;
    // Numbering starts at 2 and always works from Candidate, so "a.sql" tries "a_2.sql", then
    // "a_3.sql", and never "a_2_3.sql".
    for (int number = 2; Claimed.contains(name) || QFileInfo::exists(name); ++number) {
        name = NumberedName(Candidate, number);
    }
    // The name stays reserved even if no file is ever written to it.
    Claimed.insert(name);
    return name;
}
