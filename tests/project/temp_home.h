#pragma once

#include <QByteArray>
#include <QTemporaryDir>

// Points the user's home, configuration and data folders, and the per-user
// settings store, at a temporary folder while it lives, so that tests never
// touch the real home folder.
class TTempHome {
public:
    TTempHome();
    ~TTempHome();
    TTempHome(const TTempHome&) = delete;
    TTempHome& operator=(const TTempHome&) = delete;

    // The temporary home folder, ending with "/".
    QString Path() const { return FDir.path() + u'/'; }

private:
    QTemporaryDir FDir;
    QByteArray FOldHome;
    QByteArray FOldConfig;
    bool FHadConfig;
    QByteArray FOldData;
    bool FHadData;
};
