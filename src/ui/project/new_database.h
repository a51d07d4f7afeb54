#pragma once

#include "project/window_messages.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TBaseConnection;
class TProjectListItem;

// Answers the editor that opened a dialog: the dialog, the new database's
// name and the modal result (1 sent, 2 cancelled).
using TSubsResultEvent = std::function<void(QObject* Sender, const QString& Name, int ModalResult)>;

// The dialog that creates a new database on the server of a connection
// frame: a SQL Server page (name, data and log folders, collation) and a
// MySQL page (name, character set, collation). Preview and Create send
// the request once per showing: the connection's CreateInfo is built and
// the project manager opens the script tab, which writes the script from
// it and shows or runs it. The dialog frees itself when it closes.
class TfNewDatabase : public QWidget {
    Q_OBJECT

public:
    explicit TfNewDatabase(QWidget* Parent = nullptr);

    TBaseConnection* DSConnect() const { return FDSConnect; }
    void SetDSConnect(TBaseConnection* Value) { FDSConnect = Value; }
    TProjectListItem* ProjectListItem() const { return FProjectListItem; }
    void SetProjectListItem(TProjectListItem* Value) { FProjectListItem = Value; }
    TSubsResultEvent OnSubsResult;

    // Shows the page of the connection's class, captioned with its server.
    void Load();
    // The run control's callback of the server defaults request.
    Q_INVOKABLE void LoadDefaults(QObject* CallForm, const QString& DefaultsList, TConnectStatus Status);
    void PreviewClick();
    void CreateClick();
    void CancelClick();

    bool IsMySQL() const;
    bool HaveRun() const { return FHaveRun; }
    QString Caption() const;
    // The fields, for the editor and the tests.
    QLineEdit* NameField() const;
    QLineEdit* PathField() const { return ePath; }
    QLineEdit* LogField() const { return eLog; }
    QComboBox* CollationCombo() const { return cbCollation; }
    QComboBox* CharsetCombo() const { return cbMyCharset; }
    QComboBox* MyCollationCombo() const { return cbMyCollation; }
    QLabel* NameError() const { return lNameError; }
    QPushButton* PreviewButton() const { return bPreview; }
    QPushButton* CreateButton() const { return bCreate; }

private:
    QWidget* CreateSQLServerPage();
    QWidget* CreateMySQLPage();
    void UpdateButtons();
    bool ValidateName();
    void SendRequest(bool Run);
    void Finish(int ModalResult);
    QString CreateInfo() const;

    TBaseConnection* FDSConnect = nullptr;
    TProjectListItem* FProjectListItem = nullptr;
    bool FHaveRun = false;

    QLabel* lCaption = nullptr;
    QStackedWidget* pPages = nullptr;
    QWidget* pSQLSvr = nullptr;
    QWidget* pMYSQL = nullptr;
    QLineEdit* eDatabase = nullptr;
    QLineEdit* ePath = nullptr;
    QLineEdit* eLog = nullptr;
    QComboBox* cbCollation = nullptr;
    QLineEdit* eMyDatabase = nullptr;
    QComboBox* cbMyCharset = nullptr;
    QComboBox* cbMyCollation = nullptr;
    QLabel* lNameError = nullptr;
    QPushButton* bPreview = nullptr;
    QPushButton* bCreate = nullptr;
    QPushButton* bCancel = nullptr;
};

// "System Default" and the SQL Server collations the dialog offers.
const QStringList& NewDatabaseCollations();
