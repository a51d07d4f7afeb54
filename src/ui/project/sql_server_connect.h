#pragma once

#include "ui/project/connect_form.h"
#include "ui/project/new_database.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TSQLConnection;

// The connection frame of SQL Server: server with remembered servers and
// discovery, authentication kind, credentials shown by kind, database with
// the server's list, an optional manual driver choice, the result line of
// the last connection and the entry to creating a new database.
class TfSQLServerConnect : public TfConnectForm {
    Q_OBJECT

public:
    explicit TfSQLServerConnect(QWidget* Parent = nullptr);

    void SetConnectError(const QString& Value) override;
    void UpdateServerItem(TServerListItem* Item) override;
    QString GetServerText() const override;
    QString GetDatabaseText() const override;
    std::optional<TServerClass> ServerClass() const override { return scSQLServer; }
    void LinkDropDownPanels() override;
    void RefreshData() override;
    void UpdateConnect() override;
    void CopyConnect(TBaseConnection* TargetConnect) override;
    void SwitchConnect(TBaseConnection* TargetConnect) override;
    void SetMapping(bool HasTarget, bool InitMap) override;
    void UpdateServerItemInfo() override;
    bool ValidateDetails() override;
    void GoSetFocus() override;
    // Also hides the result line.
    void DetailsHaveChanged() override;

    // The whole text of the last connection result, shown on a click.
    const QString& ResultDetails() const { return FResultDetails; }
    // The click on the result line: hides it and shows the whole text.
    void ShowResultDetails();
    // Asks the run control for the SQL Servers on the network.
    void RefreshServerList();
    // The create button: stores the fields and opens the new-database
    // dialog.
    void CreateDatabaseClick();
    // The create-database script's wait bar around the base's handling.
    void CreateDatabaseStarted() override;
    void CreateDatabaseDone(int Result, const QString& CreateInfo) override;
    // Shows or hides the manual driver choice (the server image's click).
    void ToggleDriverPanel();


    QLineEdit* ServerField() const;
    QComboBox* AuthTypeCombo() const { return cbAuthType; }
    QLineEdit* UserField() const { return eUser; }
    QLineEdit* PasswordField() const { return ePassword; }
    QCheckBox* SavePasswordCheck() const { return cbSave; }
    QLineEdit* DatabaseField() const;
    QComboBox* DriverTypeCombo() const { return cbDriverType; }
    QCheckBox* TrustCertificateCheck() const { return cbTrustCert; }
    // Whether the manual driver choice is shown.
    bool DriverPanelShown() const { return FDriverShown; }
    QPushButton* CreateDBButton() const { return bCreateDB; }
    QLabel* ResultLine() const { return lError; }
    QProgressBar* WaitBar() const { return gWait; }

protected:
    TZarvoDropCombo* DatabaseCombo() const override { return cbDatabase; }
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateControls();
    void SetDriverPanelShown(bool Value);
    void ConnectSignals();
    // Shows and fills the credential fields for the chosen kind.
    void ApplyAuthDisplay();
    void UpdateServerControls();
    void ServerTextChanged();
    void WriteFields(TSQLConnection* Target) const;
    void ReadFields(const TSQLConnection* Source);
    void HideResultLine();
    TSQLConnection* SQLConnect() const;

    QString FResultDetails;
    // The database text as its drop-down opened; the field's focus change
    // is watched by the base.
    QString HoldingDB;

    TZarvoDropCombo* cbServer = nullptr;
    QPushButton* bServerListRefresh = nullptr;
    QToolButton* iSvr = nullptr;
    bool FDriverShown = false;
    QLabel* lDriverType = nullptr;
    QComboBox* cbDriverType = nullptr;
    QCheckBox* cbTrustCert = nullptr;
    QComboBox* cbAuthType = nullptr;
    QLabel* lUser = nullptr;
    QLineEdit* eUser = nullptr;
    QLabel* lPassword = nullptr;
    QLineEdit* ePassword = nullptr;
    QCheckBox* cbSave = nullptr;
    TZarvoDropCombo* cbDatabase = nullptr;
    QPushButton* bCreateDB = nullptr;
    QLabel* lError = nullptr;
    QProgressBar* gWait = nullptr;
};
