#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// The server and database one side of a project was compared on.
struct TCompletionServerDB {
    QString ServerName;
    QString DatabaseName;
};

// What the on-completion actions need to know of their project. The project
// fills it; the actions only read it, so working out a name never changes
// the project.
struct TCompletionProject {
    QString Name;                    // the project's name
    QString FileName;                // the project's file name, with or without a folder
    QString Folder;                  // the folder the project is kept in
    bool IsSchemaCompare = false;
    std::optional<TCompletionServerDB> SourceSchema;
    std::optional<TCompletionServerDB> SourceConnection;   // used when no source schema is loaded
    std::optional<TCompletionServerDB> TargetSchema;
};

// The output folders of the system settings and the clock the patterns read.
struct TCompletionEnvironment {
    QString ProjectFolder;
    QString ReportFolder;
    QString ScriptFolder;
    QString DocumentsFolder;
    // The current local time; unset reads the system clock.
    std::function<QDateTime()> Now;
    // The folder an output file named FileName goes to for a project kept in
    // ProjectFolder, ending with "/". Unset: the file's own folder when it
    // exists, else the script folder, else the project folder.
    std::function<QString(const QString& ProjectFolder, const QString& FileName)> OutputFolder;

    QDateTime CurrentTime() const;
    QString OutputFolderFor(const QString& AProjectFolder, const QString& FileName) const;
};

// The texts a file-name pattern expands to. An unset optional leaves its
// pattern in the text; an empty folder expands to nothing.
struct TFileNamePatternValues {
    std::optional<QString> ProjectName;   // %p
    std::optional<QString> SourceText;    // %a
    std::optional<QString> TargetText;    // %b
    QString ProjectFolder;                // %f
    QString ReportFolder;                 // %r
    QString ScriptFolder;                 // %t
    QString DocumentsFolder;              // %o
    QString RandomNum;                    // %1
    QDateTime Moment;                     // %d %m %y %h %n %s %z
};

// Expands the patterns of Pattern (letters in any case) in one pass over the
// pattern alone, so text a pattern inserts is never expanded again. A folder
// ends with "/"; one "/" or "\" written right after a folder pattern is
// absorbed, also after an empty folder, which never turns a name into one at
// the root.
QString ExpandFileNamePattern(const QString& Pattern, const TFileNamePatternValues& Values);

// The file-name texts of a project for the %p, %a and %b patterns: the
// project's file name without folder and extension ("Unknown" when empty),
// and "server_database" of each side ("NoServer_NoDB" without a source).
// All texts lose path separators and "..", so they cannot lead out of the
// folder a pattern names; StripFileName also removes the characters file
// names may not hold from the project's file name. BlankSchemaInfo expands an empty side text to nothing instead of
// leaving its pattern.
void SetProjectPatternValues(const TCompletionProject& Project, bool BlankSchemaInfo, bool StripFileName,
                             TFileNamePatternValues& Values);

// A name inserted into a file name: without path separators, "..", and the
// characters file names may not hold.
QString CleanInsertedName(const QString& Text, bool RemoveDots);
// Text without path separators, each run of dots cut to one.
QString WithoutPathSteps(const QString& Text);

// Whether FileName names a folder, and whether its file part has an
// extension; both "/" and "\" separate folders.
bool HasFolderPart(const QString& FileName);
bool HasExtension(const QString& FileName);
// The part after the last separator.
QString FileNamePart(const QString& FileName);
// Folder with a trailing "/" unless it is empty or has one.
QString WithTrailingDelimiter(const QString& Folder);
