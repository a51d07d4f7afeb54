#pragma once

#include "ui/project/connect_form.h"

#include <QPointer>
#include <QString>
#include <QThread>

#include <functional>

class QCheckBox;
class QLabel;
class TConnectResultLine;
class QLineEdit;
class QPushButton;
class QTabBar;
class QWidget;
class TMySQLConnection;

// The text the SSL tab shows for the client's TLS library Library (as
// Connector/C names it; empty when it has none).
QString MySQLTlsStateText(const QString& Library);

// The frame of a MySQL server, on three tabs: the details (server, port,
// credentials, database, the external library choice), SSL (certificate
// files and cipher list) and an HTTP tunnel with its proxy. SSL and the
// tunnel exclude each other. A probe on its own thread asks the client
// library for its TLS library and tells the user whether SSL can work.
class TfMySQLConnect : public TfConnectForm {
    Q_OBJECT

public:
    // Asks for a file, starting at StartFile; empty when cancelled.
    using TSSLFileChooser = std::function<QString(QWidget* Parent, const QString& StartFile)>;
    // Answers the client's TLS library; run on the probe's thread.
    using TTlsProbe = std::function<QString()>;

    explicit TfMySQLConnect(QWidget* Parent = nullptr);
    ~TfMySQLConnect() override;

    int MinDisplayHeight() const override { return 290; }
    int MinDisplayWidth() const override { return 420; }
    void SetConnectError(const QString& Value) override;
    void UpdateServerItem(TServerListItem* Item) override;
    QString GetServerText() const override;
    QString GetDatabaseText() const override;
    std::optional<TServerClass> ServerClass() const override { return scMySQL; }
    void LinkDropDownPanels() override;
    void RefreshData() override;
    void UpdateConnect() override;
    void CopyConnect(TBaseConnection* TargetConnect) override;
    void SwitchConnect(TBaseConnection* TargetConnect) override;
    void SetMapping(bool HasTarget, bool InitMap) override;
    void UpdateServerItemInfo() override;
    bool ValidateDetails() override;
    void GoSetFocus() override;

    // Shows the panel of tab Index (0 details, 1 SSL, 2 tunnel).
    void SelectTab(int Index);
    // The check boxes' switches: enable the fields and, unless the frame
    // is exchanging values, fill (on) or empty (off) them; switching one on
    // switches the other off.
    void SwitchSSL(bool On);
    void SwitchTunnel(bool On);
    // Puts the chosen file into Field, when the field is enabled.
    void BrowseInto(QLineEdit* Field);
    // Starts the TLS probe; its end shows lAssist and bAssist.
    void StartTlsProbe();
    bool TlsProbeRunning() const { return FProbe != nullptr; }
    // The create-database button: stores the fields and opens the
    // new-database dialog on its MySQL page.
    void CreateDatabase();
    // Shows the full text of the last connection result.
    void ShowErrorDetails();

    TSSLFileChooser ChooseFile;
    TTlsProbe ProbeTls;

    QTabBar* ConnectTabs = nullptr;
    QWidget* pStd = nullptr;
    QWidget* pSSL = nullptr;
    QWidget* pTunnel = nullptr;
    TZarvoDropCombo* cbServer = nullptr;
    QLineEdit* ePort = nullptr;
    QLineEdit* eUser = nullptr;
    QLineEdit* ePassword = nullptr;
    QCheckBox* cbSave = nullptr;
    TZarvoDropCombo* cbDatabase = nullptr;
    QPushButton* bCreateDB = nullptr;
    QCheckBox* cbUseExternal = nullptr;
    QLabel* lError = nullptr;
    QCheckBox* cbUseSSL = nullptr;
    QLineEdit* eCAFile = nullptr;
    QLineEdit* eCertFile = nullptr;
    QLineEdit* eKeyFile = nullptr;
    QLineEdit* eCipherList = nullptr;
    QList<QPushButton*> BrowseButtons;
    QLabel* lAssist = nullptr;
    QPushButton* bAssist = nullptr;
    QCheckBox* cbUseTunnel = nullptr;
    QLineEdit* eURL = nullptr;
    QLineEdit* eProxyHost = nullptr;
    QLineEdit* eProxyPort = nullptr;
    QLineEdit* eProxyUser = nullptr;
    QLineEdit* eProxyPassword = nullptr;

protected:
    TZarvoDropCombo* DatabaseCombo() const override { return cbDatabase; }

private:
    TMySQLConnection* MySQL() const;
    void CreateControls();
    QWidget* CreateDetailsPanel();
    QWidget* CreateSSLPanel();
    QWidget* CreateTunnelPanel();
    void FillSSLFields(const TMySQLConnection* From);
    void FillTunnelFields(const TMySQLConnection* From);
    void StoreInto(TMySQLConnection* Target) const;
    void ShowFromConnection(const TMySQLConnection* From);
    void CredentialsEdited();
    void ServerEdited();
    void EnableByServer();
    void TlsProbeDone(const QString& Library);

    TConnectResultLine* FResultLine = nullptr;
    QPointer<QThread> FProbe;
};
