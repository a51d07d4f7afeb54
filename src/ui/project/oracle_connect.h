#pragma once

#include "project/window_messages.h"
#include "ui/project/connect_form.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class TConnectResultLine;
class QLineEdit;
class QPushButton;
class QWidget;
class TOracleConnection;

// The frame of an Oracle server: the connect style (host, port and service
// directly, or a network alias through an installed Oracle client), role,
// credentials with operating-system authentication, and the line that
// shows and opens the project's schema mapping or schema filter, which for
// Oracle takes the place of a database choice.
class TfOracleConnect : public TfConnectForm {
    Q_OBJECT

public:
    explicit TfOracleConnect(QWidget* Parent = nullptr);
    ~TfOracleConnect() override;

    int MinDisplayHeight() const override { return 290; }
    int MinDisplayWidth() const override { return 420; }
    void SetConnectError(const QString& Value) override;
    void UpdateServerItem(TServerListItem* Item) override;
    QString GetServerText() const override;
    std::optional<TServerClass> ServerClass() const override { return scOracle; }
    void LinkDropDownPanels() override;
    void RefreshData() override;
    void UpdateConnect() override;
    void CopyConnect(TBaseConnection* TargetConnect) override;
    void SwitchConnect(TBaseConnection* TargetConnect) override;
    void SetMapping(bool HasTarget, bool InitMap) override;
    void UpdateServerItemInfo() override;
    bool ValidateDetails() override;
    // Also hides the result line, which no longer speaks of these details.
    void DetailsHaveChanged() override;
    void GoSetFocus() override;

    // Shows the Basic panel for the direct styles, the TNS panel for
    // "TNS Connect".
    void ShowStylePanel();
    // The mapping button: asks the item's editor for its map or filter tab.
    void ShowMapTab();
    void ShowErrorDetails();

    // The odbcinst.ini searched for an Oracle ODBC driver; empty for the
    // one unixODBC reads.
    QString OdbcInstIni;
    // Clear the connection's schema filter on the next store.
    bool FClearMapping = false;
    // Kept for the connection dialogs; never written into the connection.
    QString ProxyClient;
    QString ProxyPassword;

    QComboBox* cbConnectType = nullptr;
    QComboBox* cbRole = nullptr;
    QWidget* pBasic = nullptr;
    TZarvoDropCombo* ddHost = nullptr;
    QLineEdit* ePort = nullptr;
    QComboBox* cbServeStyle = nullptr;
    QLineEdit* eServiceName = nullptr;
    QWidget* pTNS = nullptr;
    QLineEdit* eNetAlias = nullptr;
    QLineEdit* eUser = nullptr;
    QLineEdit* ePassword = nullptr;
    QCheckBox* cbSave = nullptr;
    QCheckBox* cbOSAuth = nullptr;
    QLabel* lMap = nullptr;
    QPushButton* bMap = nullptr;
    QLabel* lError = nullptr;

private:
    TOracleConnection* Oracle() const;
    void CreateControls();
    QWidget* CreateBasicPanel();
    QWidget* CreateTNSPanel();
    void FillConnectTypes();
    // Writes the fields but the mapping into Target.
    void StoreInto(TOracleConnection* Target) const;
    void ShowFromConnection(const TOracleConnection* From);
    void ShowMapLine(const QString& Text, bool Red, const QString& Button);

    TConnectResultLine* FResultLine = nullptr;
};
