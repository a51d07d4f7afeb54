#pragma once

#include <QString>

class QSettings;

// Where the user's data lives by default, and the per-user record of the
// application and project folders that the installer writes and the
// settings window rewrites. Folders end with "/".

// The user's documents folder; empty when the platform knows none.
QString DocumentsFolder();
// The folder every data folder of new settings starts as: a folder under the
// user's documents (under the home folder when there is no documents
// folder). Never created here.
QString DefaultDataFolder();

// The application location and project folder recorded for the user.
struct TRegisteredFolders {
    QString AppLocation;
    QString ProjectFolder;
    // Whether the store held either value at all (the installer wrote it).
    bool Recorded = false;
};

// The record in Store: each folder with a trailing "/" when not blank, empty
// when missing or blank; the whole path, however long.
TRegisteredFolders LoadRegisteredFolders(QSettings& Store);
// Writes both folders to Store, owner-only (user_store.h); false when the
// store cannot be written.
bool SaveRegisteredFolders(QSettings& Store, const TRegisteredFolders& Folders);

// The same with the user's own store (OpenUserStore).
TRegisteredFolders LoadRegisteredFolders();
bool SaveRegisteredFolders(const TRegisteredFolders& Folders);
