#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QTextStream;
class TfMaster;
class TShellTabManager;
class TSystemSettings;
struct TCommandLine;

// The program from its main window to the message loop: the windows, the
// settings and the tab manager, configured in the order the start needs
// (folders and secrets before any file is read, the command line, the
// settings file), after which the main window starts itself. Lives until
// the message loop has ended; it then frees what it made, the default
// option cache included.
class TApplicationStart {
public:
    // TabManager: the program's tab manager; nullptr takes the one that
    // serves while the project manager is not built.
    explicit TApplicationStart(std::unique_ptr<TShellTabManager> TabManager = nullptr);
    ~TApplicationStart();
    TApplicationStart(const TApplicationStart&) = delete;
    TApplicationStart& operator=(const TApplicationStart&) = delete;

    // Needs the application object and Line read without error. Shows the
    // main window, or in a quiet run starts it hidden.
    void Start(const TCommandLine& Line);

    TfMaster* Master() const { return FMaster.get(); }
    TSystemSettings* Settings() const { return FSettings.get(); }
    TShellTabManager* TabManager() const { return FTabManager.get(); }

private:
    std::unique_ptr<TSystemSettings> FSettings;
    std::unique_ptr<TShellTabManager> FTabManager;
    std::unique_ptr<TfMaster> FMaster;   // freed first
};

// Prepares Qt's platform before the application object exists: a quiet run
// without a display (no DISPLAY, no WAYLAND_DISPLAY, QT_QPA_PLATFORM unset)
// uses the offscreen platform. False, with the reason on Err, when a window
// is wanted and there is no display to show it on.
bool PrepareDisplayPlatform(bool QuietRun, QTextStream& Err);

// The entry routine: reads the command line, answers "--help" and bad
// lines without starting the windows, then starts the program and runs its
// message loop. Answers the process's exit code.
int SqlqrxMain(int argc, char** argv);
