/*
 * Moves values between a settings object and the window's controls. Load records the folder and
 * mail object and the client height, and sizes the title and window. When settings are set,
 * LoadControls then fills the folders, the general page, mail and proxy. Store writes the controls
 * back into any TSystemSettings. Only with Shared set does it also record the project folder in
 * the user's store, post the group sort message on a change, and pass on the generated login
 * password. A copy can therefore be filled without side effects.
 */
#include "app/sys_settings_form.h"

#include "model/sqlserver/sql_principals.h"
#include "project/reg_details.h"
#include "project/server_system_settings.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "project/completion_file_name.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// Client height from which the title picture shows and the window grows to 633.
constexpr int SysSettingsTallClient = 900;
constexpr int SysSettingsDefaultTimeout = 30;

// A timeout's text as a number; text that is no whole number gives 30.
int SysSettingsTimeout(const QString& Text)
{
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    return ok ? value : SysSettingsDefaultTimeout;
}

} // namespace

void TfSysSettings::Load(TRegDetails* ARegDetail, int ClientHeight)
{
    RegDetail = ARegDetail;
    FClientHeight = ClientHeight;
    // Hidden before loading; LoadGeneral shows it again only when SQL Server settings are present.
    cbServerSide->setVisible(false);
    const bool tall = ClientHeight >= SysSettingsTallClient;
    lTitlePicture->setVisible(tall);
    pTitle->setFixedHeight(tall ? 67 : 15);
    resize(width(), tall ? 633 : 620);
    // The flags are reset on every Load, even when there are no settings to load.
    FRefreshPM = false;
    FChangedProjectFolder = false;
    // Without settings, the controls keep what the constructor put in them.
    if (!FSysSettings) {
        return;
    }
    LoadControls();
}

void TfSysSettings::LoadControls()
{
    eDataFolder->setText(FSysSettings->ProjectFolder);
    eReportFolder->setText(FSysSettings->Reportfolder);
    eTempLocation->setText(FSysSettings->Tempfolder);
    eScriptFolder->setText(FSysSettings->Scriptfolder);
    // OrgProjFolder holds the project folder as loaded, before any edit.
    OrgProjFolder = FSysSettings->ProjectFolder;
    KeepRevertTexts();
    LoadGeneral();
    LoadMailAndProxy();
    // Called directly because setChecked emits toggled only on a change. Without this call, the
    // enabled state could lag behind a loaded value that equals the box's previous state.
    ProxyChanged();
}

void TfSysSettings::LoadGeneral()
{
    const TSystemSettings& s = *FSysSettings;
    // A stored type out of range selects item 0, the prompt.
    cbDefaultProjectType->setCurrentIndex(
        s.DefaultProjectType >= 0 && s.DefaultProjectType < cbDefaultProjectType->count() ? s.DefaultProjectType : 0);
    cbUpdates->setChecked(s.AutoUpdateCheck);
    cbSavePass->setChecked(s.SavePassWithServer);
    cbAutoRefresh->setChecked(s.AutoRefreshAfterCompare);
    cbTabs->setChecked(s.SQLDisplayTabs);
    eTabs->setValue(s.TabStops);
    cbTabStyle->setCurrentIndex(static_cast<int>(s.TabDisplay));
    eConTimeOut->setText(QString::number(s.ConnectionTimeOut));
    eCmdTimeOut->setText(QString::number(s.CommandTimeout));
    const std::pair<QCheckBox*, bool> checks[] = {
        {cbAutoChkMap, s.AutoCheckDM}, {cbHideTrans, s.HideTrans}, {cbAutoSave, s.AutoSaveProject},
        {cbPersistFilter, s.AutoPersistFilters}, {cbServerSide, s.ServerSide},
        {cbPSTextFilter, s.NoPersistTextFilter}, {cbAutoRunTab, s.AutoJumpToRun}, {cbAllowMove, s.AllowTabMove},
        {cbTab, s.TabHistoryAsLastFocus}, {cbXact, s.XActState}, {cbSingleXAct, s.XActSingle},
        {cbNoExec, s.NoExec}, {cbAllowDelete, s.AllowDelete}, {cbFormatFile, s.FormatProjectXML},
        {cbPGSort, s.PGIgnoreCaseSort}, {cbKeepSwitch, s.KeepSwitchState}};
    for (const auto& [box, value] : checks) {
        box->setChecked(value);
    }
    // Set after the loop, which also sets the box's checked state while the box is hidden.
    cbServerSide->setVisible(s.SQLServerSettings() != nullptr);
    cbXact->setVisible(true);
    cbSingleXAct->setVisible(true);
    // The MySQL row is only ever shown here. Without MySQL settings it keeps its earlier
    // visibility.
    if (const TMySQLSystemSettings* mysql = s.MySQLSettings()) {
        cbMySQLExt->setChecked(mysql->UseExternalDLL);
        cbMySQLEmbed->setChecked(mysql->EmbeddedMySQL);
        pMySQL->setVisible(true);
    }
    eLoginPassword->setText(s.GeneratedLoginPassword);
}

void TfSysSettings::LoadMailAndProxy()
{
    const TSystemSettings& s = *FSysSettings;
    eHost->setText(s.Email_Host);
    sePort->setValue(s.Email_Port);
    eUser->setText(s.Email_User);
    eEmailPass->setText(s.Email_password);
    // A stored choice the list does not have reads as "Use None".
    cbTLS->setCurrentIndex(s.Email_TLS >= 0 && s.Email_TLS < cbTLS->count() ? s.Email_TLS : 0);
    eSender->setText(s.Email_Sender);
    cbProxy->setChecked(s.HTTP_Proxy_Active);
    eProxyServer->setText(s.HTTP_Proxy);
    ePort->setText(QString::number(s.HTTP_Port));
    eUserName->setText(s.HTTP_User);
    ePassword->setText(s.HTTP_Password);
    // Same fallback as TLS: an unknown authentication type reads as "None".
    cbAuth->setCurrentIndex(s.HTTP_Proxy_Type >= 0 && s.HTTP_Proxy_Type < cbAuth->count() ? s.HTTP_Proxy_Type : 0);
}

void TfSysSettings::Store(TSystemSettings& Target, bool Shared)
{
    // The project folder is written first, so the user's store gets the normalised text before
    // anything else changes.
    Target.ProjectFolder = WithTrailingDelimiter(eDataFolder->text().trimmed());
    if (Shared) {
        WriteProjectFolderToStore(Target.ProjectFolder);
    }
    Target.Reportfolder = WithTrailingDelimiter(eReportFolder->text().trimmed());
    Target.Tempfolder = WithTrailingDelimiter(eTempLocation->text().trimmed());
    Target.Scriptfolder = WithTrailingDelimiter(eScriptFolder->text().trimmed());
    StoreGeneral(Target, Shared);
    StoreMailAndProxy(Target);
    // The timeouts go last. Text that is no whole number becomes 30 rather than keeping the old
    // value.
    Target.ConnectionTimeOut = SysSettingsTimeout(eConTimeOut->text());
    Target.CommandTimeout = SysSettingsTimeout(eCmdTimeOut->text());
}

void TfSysSettings::StoreGeneral(TSystemSettings& Target, bool Shared)
{
    Target.DefaultProjectType = cbDefaultProjectType->currentIndex();
    Target.AutoUpdateCheck = cbUpdates->isChecked();
    Target.SavePassWithServer = cbSavePass->isChecked();
    Target.AutoRefreshAfterCompare = cbAutoRefresh->isChecked();
    Target.SQLDisplayTabs = cbTabs->isChecked();
    Target.TabStops = eTabs->value();
    // With no tab style chosen (index -1), the target keeps its TabDisplay.
    if (cbTabStyle->currentIndex() >= 0) {
        Target.TabDisplay = static_cast<TTabNameStyle>(cbTabStyle->currentIndex());
    }
    // PGIgnoreCaseSort is left out of this table so that its change can be detected below.
    const std::pair<bool*, QCheckBox*> checks[] = {
        {&Target.AutoCheckDM, cbAutoChkMap}, {&Target.HideTrans, cbHideTrans},
        {&Target.AutoSaveProject, cbAutoSave}, {&Target.AutoPersistFilters, cbPersistFilter},
        {&Target.ServerSide, cbServerSide}, {&Target.NoPersistTextFilter, cbPSTextFilter},
        {&Target.AutoJumpToRun, cbAutoRunTab}, {&Target.AllowTabMove, cbAllowMove},
        {&Target.TabHistoryAsLastFocus, cbTab}, {&Target.XActState, cbXact}, {&Target.XActSingle, cbSingleXAct},
        {&Target.NoExec, cbNoExec}, {&Target.AllowDelete, cbAllowDelete}, {&Target.FormatProjectXML, cbFormatFile},
        {&Target.KeepSwitchState, cbKeepSwitch}};
    for (const auto& [value, box] : checks) {
        *value = box->isChecked();
    }
    // The message is posted only when the value actually changes and the target is the shared
    // settings.
    if (Target.PGIgnoreCaseSort != cbPGSort->isChecked()) {
        Target.PGIgnoreCaseSort = cbPGSort->isChecked();
        if (Shared) {
            PostToProjectManager(MakeMessage(WM_GROUP_SORT_CHANGED, 0, 0));
        }
    }
    // The MySQL choices are written only when the target has MySQL settings.
    if (TMySQLSystemSettings* mysql = Target.MySQLSettings()) {
        mysql->UseExternalDLL = cbMySQLExt->isChecked();
        mysql->EmbeddedMySQL = cbMySQLEmbed->isChecked();
    }
    Target.GeneratedLoginPassword = eLoginPassword->text();
    if (Shared) {
        // Passed on only for the shared settings, never for a copy.
        SetGeneratedLoginPassword(Target.GeneratedLoginPassword);
    }
}

void TfSysSettings::StoreMailAndProxy(TSystemSettings& Target)
{
    Target.HTTP_Proxy_Active = cbProxy->isChecked();
    Target.HTTP_Proxy = eProxyServer->text().trimmed();
    Target.HTTP_User = eUserName->text();
    Target.HTTP_Password = ePassword->text();
    Target.HTTP_Proxy_Type = cbAuth->currentIndex();
    bool portOK = false;
    // A port that does not read as a whole number leaves HTTP_Port unchanged, unlike the timeouts.
    const int port = ePort->text().trimmed().toInt(&portOK);
    if (portOK) {
        Target.HTTP_Port = port;
    }
    Target.Email_Host = eHost->text().trimmed();
    Target.Email_Port = sePort->value();
    Target.Email_User = eUser->text();
    Target.Email_password = eEmailPass->text();
    Target.Email_TLS = cbTLS->currentIndex();
    Target.Email_Sender = eSender->text().trimmed();
}

// The user's store keeps the project folder for the next start; a store
// that cannot be written leaves the settings file as the only record.
void TfSysSettings::WriteProjectFolderToStore(const QString& Folder)
{
    // With no folder object, as when Load was given none, the store is skipped.
    if (!RegDetail) {
        return;
    }
    RegDetail->SetZarvoProjectFolder(Folder);
    RegDetail->SaveStdRegInfo();
}
