// The system settings file and the run history file (DOM documents).

#include "../fuzz_targets.h"

#include "project/history_list.h"
#include "project/system_settings.h"

#include <QFileInfo>

void FuzzSettingsFile(TFuzzBytes Data)
{
    const QString path = WriteFuzzFile(QStringLiteral("SystemSettings.xml"), Data);
    ExpectOnlyProjectErrors([&] {
        TSystemSettings settings;
        // The file is written as SystemSettings.xml, and Load is given only its folder, with a
        // trailing slash appended.
        settings.ProjectFolder = QFileInfo(path).path() + u'/';
        settings.SetMainForm(nullptr);
        settings.Load();
    });
    // The same bytes are read again as a history file, in a separate guarded block, so a project
    // error in the first read does not skip this one.
    ExpectOnlyProjectErrors([&] {
        TSystemSettings settings;
        THistoryList history;
        settings.LoadProjectHistory(&history, path);
    });
}
