/*
 * Adapts TMasterConfig to TWizardEngine by forwarding each call to the owned engine, either to one
 * of its methods or by reading one of its fields: Stage reads DontProceed, and Error, Alert,
 * Warning and ExecFilename are fields. Settings, SaveSettings and SaveFolderRecord go through the
 * SystemSettings and FolderStore pointers without a null check, so they depend on StartUp having
 * made them.
 */
#include "installer/wizard/wizard_engine.h"

#include "installer/master_config.h"
#include "project/reg_details.h"
#include "project/system_settings.h"

TMasterConfigEngine::TMasterConfigEngine(std::unique_ptr<TMasterConfig> Engine)
    : FEngine(std::move(Engine))
{
}

// Defaulted here, where TMasterConfig is complete, because unique_ptr cannot delete the type that
// the header only forward-declares.
TMasterConfigEngine::~TMasterConfigEngine() = default;

void TMasterConfigEngine::StartUp()
{
    FEngine->StartUp();
}

bool TMasterConfigEngine::Ready() const
{
    return FEngine->Ready();
}

int TMasterConfigEngine::Stage() const
{
    return FEngine->DontProceed;
}

QString TMasterConfigEngine::Error() const
{
    return FEngine->Error;
}

QString TMasterConfigEngine::Alert() const
{
    return FEngine->Alert;
}

QString TMasterConfigEngine::Warning() const
{
    return FEngine->Warning;
}

bool TMasterConfigEngine::Packaged() const
{
    return FEngine->Packaged();
}

QString TMasterConfigEngine::ExecFilename() const
{
    return FEngine->ExecFilename;
}

bool TMasterConfigEngine::SetFolder(const QString& Value, const QString& FolderName)
{
    return FEngine->SetFolder(Value, FolderName);
}

void TMasterConfigEngine::SetDefaultFolders()
{
    FEngine->SetDefaultFolders();
}

bool TMasterConfigEngine::ExtractProgramFile(const QString& Value)
{
    return FEngine->ExtractProgramFile(Value);
}

bool TMasterConfigEngine::IsZarvoRunning() const
{
    return FEngine->IsZarvoRunning();
}

bool TMasterConfigEngine::Uninstall()
{
    // The wizard's Uninstall is the engine's FinishUninstall.
    return FEngine->FinishUninstall();
}

TSystemSettings& TMasterConfigEngine::Settings()
{
    return *FEngine->SystemSettings();
}

bool TMasterConfigEngine::SaveSettings()
{
    return FEngine->SystemSettings()->Save();
}

bool TMasterConfigEngine::SaveFolderRecord()
{
    return FEngine->FolderStore()->SaveStdRegInfo();
}
