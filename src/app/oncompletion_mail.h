#pragma once

#include <QString>
#include <QStringList>

class TCompleteItem;
class TOnCompletion;
class TSystemSettings;

// The attachments of an on-completion mail, from the action's comma list.
// Only files of this run (the run log, the files its actions wrote) or of
// the project's output folders are attached; any other existing file is
// named in Skipped instead, so a project file cannot mail out what it likes.
struct TOnCompAttachments {
    QString Attachments;   // comma-separated, as the mail takes them (quoted where a name holds ",", ";" or '"')
    QStringList Skipped;
};

TOnCompAttachments OnCompMailAttachments(TOnCompletion& List, const TCompleteItem& Action,
                                         const TSystemSettings* Settings, const QString& ProjectFolder);

// The body of an action-7 mail: every "<Will Insert Log Here>" (any case)
// becomes the run log's text, HTML-encoded, since the mail goes as HTML.
QString OnCompMailBody(const QString& Body, const QString& LogText);
