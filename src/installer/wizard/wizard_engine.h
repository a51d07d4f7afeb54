#pragma once

#include <QString>

#include <memory>

class TMasterConfig;
class TSystemSettings;

// What the wizard window asks of the install engine: the operations that /S
// and /U run too, so that the window installs exactly what they do. The
// tests put a fake engine behind it.
class TWizardEngine {
public:
    virtual ~TWizardEngine() = default;

    virtual void StartUp() = 0;
    virtual bool Ready() const = 0;
    virtual int Stage() const = 0;
    virtual QString Error() const = 0;
    // The text of the last operation (what failed, or what was done).
    virtual QString Alert() const = 0;
    // What the last install of the program files could not do besides
    // (no menu entry, no browser runtime); empty when all was done.
    virtual QString Warning() const = 0;
    virtual bool Packaged() const = 0;
    virtual QString ExecFilename() const = 0;

    virtual bool SetFolder(const QString& Value, const QString& FolderName) = 0;
    virtual void SetDefaultFolders() = 0;
    virtual bool ExtractProgramFile(const QString& Value) = 0;
    virtual bool IsZarvoRunning() const = 0;
    // Removes the install; Alert says what was removed and what stays.
    virtual bool Uninstall() = 0;

    // The settings the pages show and the finish work fills; valid once
    // StartUp answered Ready.
    virtual TSystemSettings& Settings() = 0;
    virtual bool SaveSettings() = 0;
    // The user's record of the application and project folders.
    virtual bool SaveFolderRecord() = 0;
};

// The wizard's engine over TMasterConfig.
class TMasterConfigEngine : public TWizardEngine {
public:
    explicit TMasterConfigEngine(std::unique_ptr<TMasterConfig> Engine);
    ~TMasterConfigEngine() override;

    TMasterConfig& Engine() { return *FEngine; }

    void StartUp() override;
    bool Ready() const override;
    int Stage() const override;
    QString Error() const override;
    QString Alert() const override;
    QString Warning() const override;
    bool Packaged() const override;
    QString ExecFilename() const override;
    bool SetFolder(const QString& Value, const QString& FolderName) override;
    void SetDefaultFolders() override;
    bool ExtractProgramFile(const QString& Value) override;
    bool IsZarvoRunning() const override;
    bool Uninstall() override;
    TSystemSettings& Settings() override;
    bool SaveSettings() override;
    bool SaveFolderRecord() override;

private:
    std::unique_ptr<TMasterConfig> FEngine;
};
