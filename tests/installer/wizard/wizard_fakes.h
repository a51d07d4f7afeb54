#pragma once

#include "installer/wizard/wizard_engine.h"
#include "installer/wizard/wizard_shell.h"
#include "project/system_settings.h"

#include <QSet>
#include <QString>
#include <QStringList>

// An engine that keeps its settings in memory and fails, throws or reports
// the program running as a test tells it.
class TFakeWizardEngine : public TWizardEngine {
public:
    TFakeWizardEngine();

    void StartUp() override;
    bool Ready() const override { return StartUpOk; }
    int Stage() const override { return StartUpOk ? 55 : FailedStage; }
    QString Error() const override { return ErrorText; }
    QString Alert() const override { return AlertText; }
    QString Warning() const override { return WarningText; }
    bool Packaged() const override { return IsPackaged; }
    QString ExecFilename() const override { return Program; }
    bool SetFolder(const QString& Value, const QString& FolderName) override;
    void SetDefaultFolders() override;
    bool ExtractProgramFile(const QString& Value) override;
    bool IsZarvoRunning() const override { return Running; }
    bool Uninstall() override;
    TSystemSettings& Settings() override { return FSettings; }
    bool SaveSettings() override;
    bool SaveFolderRecord() override;

    bool StartUpOk = true;
    int FailedStage = 37;
    QString ErrorText;
    QString AlertText;
    QString WarningText;
    bool IsPackaged = false;
    QString Program = QStringLiteral("/opt/sqlqrx/bin/sqlqrx");
    bool Running = false;
    // Folder names ("App Folder", ...) or "Extract", "Save", "Record",
    // "Uninstall" that fail, and those that throw.
    QSet<QString> Failing;
    QSet<QString> Throwing;
    QStringList Calls;
    // The settings as the last successful save saw them.
    int SavedPort = -1;
    QString SavedPassword;

private:
    void Step(const QString& Name);
    TSystemSettings FSettings;
};

// A shell that answers folder choices and questions from the test and
// records what the window asked of the desktop.
class TFakeWizardShell : public TWizardShell {
public:
    QString ChooseFolder(QWidget* Parent, const QString& Title, const QString& Start) override;
    bool Confirm(QWidget* Parent, const QString& Text) override;
    void Inform(QWidget* Parent, const QString& Text) override;
    bool StartProgram(const QString& Filename) override;
    bool OpenAddress(const QString& Address) override;
    bool StartWindowMove(QWidget* Window) override;

    QStringList Choices;          // answered in turn; empty when none is left
    QStringList ChooseTitles;
    bool ConfirmAnswer = false;
    QStringList Questions;
    QStringList Notes;
    QStringList Started;
    QStringList Opened;
    int Moves = 0;
};
