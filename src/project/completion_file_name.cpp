/*
 * Expands the %-patterns of output file names and prepares the texts they insert.
 * SetProjectPatternValues derives the project name and the server_database texts of both sides
 * from a TCompletionProject, cleaning each so it holds no separators or dot runs.
 * ExpandFileNamePattern then walks the pattern once, putting folders in place of folder letters
 * and those texts or parts of the timestamp in place of the other letters. TCompletionEnvironment
 * chooses the clock and the output folder, and a function can replace either.
 */
#include "project/completion_file_name.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// CleanInsertedName cuts its result to this length, after the unwanted characters are gone.
constexpr qsizetype MaxNameLength = 254;

bool IsSeparator(QChar C)
{
    return C == u'/' || C == u'\\';
}

QString TwoDigits(int Value, int Width = 2)
{
    // Pads with zeros and never cuts: 7 gives "07", and 5 milliseconds at width 3 give "005".
    return QStringLiteral("%1").arg(Value, Width, 10, QChar(u'0'));
}

// The folder a folder pattern expands to, or nullptr when Letter names none.
const QString* FolderOf(QChar Letter, const TFileNamePatternValues& Values)
{
    switch (Letter.unicode()) {
    case u'f': return &Values.ProjectFolder;
    case u'r': return &Values.ReportFolder;
    case u't': return &Values.ScriptFolder;
    case u'o': return &Values.DocumentsFolder;
    default: return nullptr;
    }
}

std::optional<QString> DateTimePart(QChar Letter, const QDateTime& Moment)
{
    const QDate date = Moment.date();
    const QTime time = Moment.time();
    // The letters arrive lowercased, so month is "m" and minute "n".
    switch (Letter.unicode()) {
    case u'd': return TwoDigits(date.day());
    case u'm': return TwoDigits(date.month());
    case u'y': return TwoDigits(date.year(), 4);
    case u'h': return TwoDigits(time.hour());
    case u'n': return TwoDigits(time.minute());
    case u's': return TwoDigits(time.second());
    case u'z': return TwoDigits(time.msec(), 3);
    default: return std::nullopt;
    }
}

// The text a non-folder pattern expands to; nullopt leaves the pattern.
std::optional<QString> PatternText(QChar Letter, const TFileNamePatternValues& Values)
{
    // Unset optional fields come back as nullopt just like unknown letters, which leaves their
    // pattern in the name.
    switch (Letter.unicode()) {
    case u'p': return Values.ProjectName;
    case u'a': return Values.SourceText;
    case u'b': return Values.TargetText;
    case u'1': return Values.RandomNum;
    default: return DateTimePart(Letter, Values.Moment);
    }
}

// "server_database" of a side, or nullopt when both are empty.
std::optional<QString> ServerDBText(const TCompletionServerDB& Side)
{
    if (Side.ServerName.isEmpty() && Side.DatabaseName.isEmpty()) {
        return std::nullopt;
    }
    // Dots are removed too, so "db.prod" gives "dbprod"; with only one name empty the result is
    // like "srv_".
    return CleanInsertedName(Side.ServerName, true) + u'_' + CleanInsertedName(Side.DatabaseName, true);
}

QString WithoutExtension(const QString& FileName)
{
    const qsizetype dot = FileName.lastIndexOf(u'.');
    // A leading dot is not an extension: ".proj" stays whole, while "a.b.c" gives "a.b".
    return dot > 0 ? FileName.left(dot) : FileName;
}

} // namespace

QDateTime TCompletionEnvironment::CurrentTime() const
{
    return Now ? Now() : QDateTime::currentDateTime();
}

QString TCompletionEnvironment::OutputFolderFor(const QString& AProjectFolder, const QString& FileName) const
{
    if (OutputFolder) {
        return WithTrailingDelimiter(OutputFolder(AProjectFolder, FileName));
    }
    // The file's own folder is used only when the name has a separator and that folder exists.
    // "out/x.sql" with "out" present gives "out/".
    if (HasFolderPart(FileName)) {
        const QFileInfo own(FileName);
        if (own.dir().exists()) {
            return WithTrailingDelimiter(own.path());
        }
    }
    return WithTrailingDelimiter(ScriptFolder.isEmpty() ? AProjectFolder : ScriptFolder);
}

QString CleanInsertedName(const QString& Text, bool RemoveDots)
{
    QString clean;
    clean.reserve(Text.size());
    for (const QChar c : Text) {
        // Characters are removed before the length cut, so the limit applies to the cleaned text.
        if (!QStringView(u"<>|\"*?:").contains(c) && !(RemoveDots && c == u'.')) {
            clean += c;
        }
    }
    return WithoutPathSteps(clean).left(MaxNameLength);
}

QString WithoutPathSteps(const QString& Text)
{
    QString clean;
    clean.reserve(Text.size());
    // Dropping a separator can bring dots together: "a./.b" becomes "a.b".
    for (const QChar c : Text) {
        // A run of dots becomes one, so no ".." folder step can form.
        if (IsSeparator(c) || (c == u'.' && clean.endsWith(u'.'))) {
            continue;
        }
        clean += c;
    }
    return clean;
}

void SetProjectPatternValues(const TCompletionProject& Project, bool BlankSchemaInfo, bool StripFileName,
                             TFileNamePatternValues& Values)
{
    const QString fileName = FileNamePart(Project.FileName);
    const QString bareName = WithoutExtension(fileName);
    // StripFileName keeps dots in the project name but removes the forbidden characters and cuts
    // its length.
    const QString projectName = StripFileName ? CleanInsertedName(bareName, false) : WithoutPathSteps(bareName);
    Values.ProjectName = projectName.isEmpty() ? QStringLiteral("Unknown") : projectName;

    QString target;
    if (Project.IsSchemaCompare && Project.TargetSchema) {
        target = CleanInsertedName(Project.TargetSchema->ServerName, true) + u'_'
                 + CleanInsertedName(Project.TargetSchema->DatabaseName, true);
    }
    const QString noServer = QStringLiteral("NoServer_NoDB");
    QString source = noServer;
    // A loaded source schema wins over the source connection.
    const std::optional<TCompletionServerDB>& side = Project.SourceSchema ? Project.SourceSchema
                                                                          : Project.SourceConnection;
    if (side) {
        // A side whose names are both empty gives "NoServer_NoDB", and when there is no target
        // text the target copies the source text.
        source = ServerDBText(*side).value_or(noServer);
        if (target.isEmpty()) {
            target = source;
        }
    }
    Values.SourceText = source;
    // An empty target becomes nullopt, so %b stays in the name, unless BlankSchemaInfo makes it
    // expand to nothing.
    Values.TargetText = target.isEmpty() && !BlankSchemaInfo ? std::nullopt : std::optional<QString>(target);
}

QString ExpandFileNamePattern(const QString& Pattern, const TFileNamePatternValues& Values)
{
    QString result;
    result.reserve(Pattern.size() * 2);
    qsizetype i = 0;
    while (i < Pattern.size()) {
        const QChar c = Pattern[i];
        // A "%" at the very end is copied as is.
        if (c != u'%' || i + 1 >= Pattern.size()) {
            result += c;
            ++i;
            continue;
        }
        const QChar letter = Pattern[i + 1].toLower();
        if (const QString* folder = FolderOf(letter, Values)) {
            result += WithTrailingDelimiter(*folder);
            i += 2;
            // "%f/out.sql" with folder "C:/p" gives "C:/p/out.sql", and with an empty folder
            // "out.sql" rather than "/out.sql".
            if (i < Pattern.size() && IsSeparator(Pattern[i])) {
                ++i;
            }
        } else if (const std::optional<QString> text = PatternText(letter, Values)) {
            result += *text;
            i += 2;
        } else {
            // Only the "%" is copied here, and the next character is read on its own turn: "%%p"
            // gives "%" followed by the expanded %p.
            result += c;
            ++i;
        }
    }
    return result;
}

bool HasFolderPart(const QString& FileName)
{
    return std::any_of(FileName.cbegin(), FileName.cend(), IsSeparator);
}

bool HasExtension(const QString& FileName)
{
    const QString name = FileNamePart(FileName);
    // The index must be greater than 0, so ".profile" counts as having no extension.
    return name.lastIndexOf(u'.') > 0;
}

QString FileNamePart(const QString& FileName)
{
    for (qsizetype i = FileName.size() - 1; i >= 0; --i) {
        if (IsSeparator(FileName[i])) {
            return FileName.mid(i + 1);
        }
    }
    return FileName;
}

QString WithTrailingDelimiter(const QString& Folder)
{
    // An empty folder stays empty, so a name joined to it stays relative.
    return Folder.isEmpty() || IsSeparator(Folder.back()) ? Folder : Folder + u'/';
}
