/*
 * Gives a SQL Server data source its connection frame. It has a server combo with a refresh button
 * and a driver toggle, a hidden driver panel (driver type, trust certificate), the authentication
 * kind, user, password and save fields, a database combo with a create button, and a clickable
 * result line with a busy bar. The constructor builds the controls, adds the drop panels, hands
 * them to the two combos, connects the signals and only then sets the server-dependent state. The
 * authentication kind decides which credential fields are shown and clears the hidden ones.
 * SetConnectError writes the outcome to the result line; clicking the line opens the full text,
 * and focus moving into a field hides it.
 */
#include "ui/project/sql_server_connect.h"

#include "app/run/control_unit.h"
#include "project/map_list.h"
#include "project/project.h"
#include "project/server_connections.h"
#include "project/system_settings.h"
#include "ui/controls/drop_combo.h"
#include "ui/controls/msg_dialog.h"
#include "ui/project/create_db_info.h"
#include "ui/schema/drop_panels_cntr.h"
#include "ui/schema/server_list_info.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>

namespace {

const QString& SqlSvrConnectStartup()
{
    // SetConnectError treats this exact value as a request to clear the result line instead of
    // showing it.
    static const QString startup = QStringLiteral("**STARTUP**");
    return startup;
}

QLabel* SqlSvrConnectLabel(const QString& Caption, QWidget* Buddy, QWidget* Parent)
{
    auto* label = new QLabel(Caption, Parent);
    label->setBuddy(Buddy);
    return label;
}

void SqlSvrConnectSetColor(QLabel* Label, const QColor& Color)
{
    // The colour goes through the palette's WindowText, which is the colour QLabel draws its text
    // in.
    QPalette palette = Label->palette();
    palette.setColor(QPalette::WindowText, Color);
    Label->setPalette(palette);
}

bool SqlSvrAuthWithUser(int Kind)
{
    // AD interactive needs a user but no password; Windows and AD integrated need neither.
    return Kind == TSQLConnection::SQLServerAuth || Kind == TSQLConnection::ADInteractiveAuth ||
           Kind == TSQLConnection::ADPasswordAuth;
}

bool SqlSvrAuthWithPassword(int Kind)
{
    return Kind == TSQLConnection::SQLServerAuth || Kind == TSQLConnection::ADPasswordAuth;
}

} // namespace

TfSQLServerConnect::TfSQLServerConnect(QWidget* Parent)
    : TfConnectForm(Parent)
{
    CreateControls();
    // The combos get their drop panels only after AddDrop(true), and signals are connected once
    // every widget they touch exists.
    AddDrop(true);
    cbServer->SetDropDownPanel(DropPanels()->ServerDropDownPanel);
    cbDatabase->SetDropDownPanel(DropPanels()->DBDropDownPanel);
    ConnectSignals();
    // With the server text still empty, the database combo starts disabled and the create button
    // hidden.
    UpdateServerControls();
}

void TfSQLServerConnect::CreateControls()
{
    auto* grid = new QGridLayout(this);
    grid->setColumnStretch(1, 1);
    cbServer = new TZarvoDropCombo(this);
    cbServer->setObjectName(QStringLiteral("cbServer"));
    cbServer->setToolTip(QStringLiteral("Choose your database server"));
    bServerListRefresh = new QPushButton(QStringLiteral("Refresh"), this);
    bServerListRefresh->setToolTip(QStringLiteral("Refresh list adding any new discovered servers"));
    iSvr = new QToolButton(this);
    iSvr->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    iSvr->setAutoRaise(true);
    iSvr->setToolTip(QStringLiteral("Click to choose SQL Server driver"));
    auto* serverButtons = new QHBoxLayout;
    serverButtons->addWidget(bServerListRefresh);
    serverButtons->addWidget(iSvr);
    grid->addWidget(SqlSvrConnectLabel(QStringLiteral("Server:"), cbServer, this), 0, 0);
    grid->addWidget(cbServer, 0, 1);
    grid->addLayout(serverButtons, 0, 2);

    cbDriverType = new QComboBox(this);
    cbDriverType->addItems({QStringLiteral("Auto"), QStringLiteral("Default (Ole DB)"),
                            QStringLiteral("Native Client (2005)"), QStringLiteral("Native Client (2008)"),
                            QStringLiteral("Native Client (2012)"), QStringLiteral("Microsoft OLE DB")});
    // The connection here goes over FreeTDS, where the choice picks the
    // TDS protocol version; the entries stay those projects store.
    cbDriverType->setToolTip(QStringLiteral(
        "Picks the TDS protocol version of the connection here: Auto negotiates it, the older clients use "
        "older versions."));
    lDriverType = SqlSvrConnectLabel(QStringLiteral("Manual Driver Selection:"), cbDriverType, this);
    cbTrustCert = new QCheckBox(QStringLiteral("Trust server certificate"), this);
    cbTrustCert->setToolTip(QStringLiteral(
        "Accept the server's certificate without a CA file. The server is then not verified."));
    grid->addWidget(lDriverType, 1, 0);
    grid->addWidget(cbDriverType, 1, 1, 1, 2);
    grid->addWidget(cbTrustCert, 2, 1, 1, 2);

    cbAuthType = new QComboBox(this);
    // The item order has to match the TSQLConnection authentication constants, because
    // ApplyAuthDisplay compares currentIndex against them.
    cbAuthType->addItems({QStringLiteral("Windows Authentication"), QStringLiteral("SQL Server Authentication"),
                          QStringLiteral("Active Directory Integrated Authentication"),
                          QStringLiteral("Active Directory Interactive Authentication"),
                          QStringLiteral("Active Directory Password Authentication")});
    cbAuthType->setToolTip(QStringLiteral(
        "Select SQL Server Authentication type. \r\nOnly newer SQL Server connection drivers support Active "
        "Directory"));
    grid->addWidget(SqlSvrConnectLabel(QStringLiteral("Authentication:"), cbAuthType, this), 3, 0);
    grid->addWidget(cbAuthType, 3, 1, 1, 2);

    eUser = new QLineEdit(this);
    eUser->setObjectName(QStringLiteral("eUser"));
    lUser = SqlSvrConnectLabel(QStringLiteral("User Name:"), eUser, this);
    ePassword = new QLineEdit(this);
    ePassword->setObjectName(QStringLiteral("ePassword"));
    ePassword->setEchoMode(QLineEdit::Password);
    lPassword = SqlSvrConnectLabel(QStringLiteral("Password:"), ePassword, this);
    cbSave = new QCheckBox(QStringLiteral("Save Password"), this);
    cbSave->setToolTip(QStringLiteral("Save the password in the project file in encrypted form."));
    grid->addWidget(lUser, 4, 0);
    grid->addWidget(eUser, 4, 1, 1, 2);
    grid->addWidget(lPassword, 5, 0);
    grid->addWidget(ePassword, 5, 1, 1, 2);
    grid->addWidget(cbSave, 6, 1, 1, 2);

    cbDatabase = new TZarvoDropCombo(this);
    cbDatabase->setObjectName(QStringLiteral("cbDatabase"));
    cbDatabase->setToolTip(QStringLiteral(
        "Select a database\r\n\r\nEvery display list will refresh in background however depending on connection "
        "speed it might take a little while."));
    grid->addWidget(SqlSvrConnectLabel(QStringLiteral("Database:"), cbDatabase, this), 7, 0);
    grid->addWidget(cbDatabase, 7, 1, 1, 2);
    bCreateDB = new QPushButton(QStringLiteral("Create a new Database on the server"), this);
    bCreateDB->setToolTip(bCreateDB->text());
    grid->addWidget(bCreateDB, 8, 1, 1, 2, Qt::AlignLeft);

    // The placeholder text is always replaced by SetConnectError before the line is shown.
    lError = new QLabel(QStringLiteral("lError"), this);
    lError->setObjectName(QStringLiteral("lError"));
    lError->setCursor(Qt::PointingHandCursor);
    // The frame filters this label's events, which is how it becomes clickable.
    lError->installEventFilter(this);
    gWait = new QProgressBar(this);
    // A range of 0 to 0 makes the bar an indeterminate busy indicator.
    gWait->setRange(0, 0);
    gWait->setTextVisible(false);
    gWait->setMaximumHeight(8);
    gWait->setVisible(false);
    grid->addWidget(lError, 9, 0, 1, 3);
    grid->addWidget(gWait, 10, 0, 1, 3);
    grid->setRowStretch(11, 1);
    // The driver panel starts hidden, and iSvr toggles it.
    SetDriverPanelShown(false);
}

void TfSQLServerConnect::ConnectSignals()
{
    // These four fields are filtered so that focus moving into any of them hides the result line.
    for (QWidget* field : {static_cast<QWidget*>(cbServer), static_cast<QWidget*>(eUser),
                           static_cast<QWidget*>(ePassword), static_cast<QWidget*>(cbDatabase)}) {
        field->installEventFilter(this);
    }
    // textEdited fires only on user edits, so the frame's own setText does not clear the database
    // list.
    connect(cbServer, &QLineEdit::textEdited, this, [this] { ServerTextChanged(); });
    // The database list depends on the login, so editing the user name clears it.
    connect(eUser, &QLineEdit::textEdited, this, [this] { ClearDatabaseList(); });
    connect(cbAuthType, &QComboBox::currentIndexChanged, this, [this] {
        // The frame's own change of the kind during a swap keeps the
        // values it just exchanged.
        if (!FInitialiseData && !InternalAuthChange) {
            ApplyAuthDisplay();
        }
    });
    connect(cbSave, &QCheckBox::toggled, this, [this] { HideResultLine(); });
    connect(bServerListRefresh, &QPushButton::clicked, this, [this] { RefreshServerList(); });
    connect(iSvr, &QToolButton::clicked, this, [this] { ToggleDriverPanel(); });
    connect(bCreateDB, &QPushButton::clicked, this, [this] { CreateDatabaseClick(); });
}

bool TfSQLServerConnect::eventFilter(QObject* Watched, QEvent* Event)
{
    // Returning true consumes the click on the result line, so it goes no further.
    if (Watched == lError && Event->type() == QEvent::MouseButtonRelease) {
        ShowResultDetails();
        return true;
    }
    if (Event->type() == QEvent::FocusIn && Watched != lError) {
        HideResultLine();
    }
    return TfConnectForm::eventFilter(Watched, Event);
}

void TfSQLServerConnect::LinkDropDownPanels()
{
    TfConnectForm::LinkDropDownPanels();
    // The drop panels are made at least as wide as their combos.
    DropPanels()->ServerDropDownPanel->setMinimumWidth(cbServer->width());
    DropPanels()->DBDropDownPanel->setMinimumWidth(cbDatabase->width());
    cbServer->OnDropped = [this](QObject* Sender) { ServerListInfo()->DoDropDown(Sender); };
    cbServer->OnClosed = [this](QObject* Sender) { ServerListInfo()->DoCloseUp(Sender); };
    // The text is remembered when the database list opens, so DetailsHaveChanged fires only if
    // closing the list leaves a different database.
    cbDatabase->OnDropped = [this](QObject*) { HoldingDB = cbDatabase->text(); };
    cbDatabase->OnClosed = [this](QObject*) {
        if (cbDatabase->text() != HoldingDB) {
            DetailsHaveChanged();
        }
    };
    // Any busy bar left from earlier is hidden when the panels are linked.
    gWait->setVisible(false);
}

void TfSQLServerConnect::SetDriverPanelShown(bool Value)
{
    FDriverShown = Value;
    lDriverType->setVisible(Value);
    cbDriverType->setVisible(Value);
    cbTrustCert->setVisible(Value);
}

void TfSQLServerConnect::ToggleDriverPanel()
{
    SetDriverPanelShown(!FDriverShown);
}

void TfSQLServerConnect::ApplyAuthDisplay()
{
    const int kind = cbAuthType->currentIndex();
    const bool withUser = SqlSvrAuthWithUser(kind);
    const bool withPassword = SqlSvrAuthWithPassword(kind);
    lUser->setVisible(withUser);
    eUser->setVisible(withUser);
    // Fields the kind does not use are emptied, so no stale user, password or save flag stays
    // behind them.
    if (!withUser) {
        eUser->clear();
    }
    lPassword->setVisible(withPassword);
    ePassword->setVisible(withPassword);
    cbSave->setVisible(withPassword);
    if (!withPassword) {
        ePassword->clear();
        cbSave->setChecked(false);
    }
}

void TfSQLServerConnect::UpdateServerControls()
{
    const bool hasServer = !cbServer->text().trimmed().isEmpty();
    cbDatabase->setEnabled(hasServer);
    bCreateDB->setVisible(hasServer);
    // In a data compare project the create button stays visible whenever a server is named, but it
    // is disabled.
    const bool dataCompare = Project() != nullptr && Project()->GetProjectType() == ptDataCompare;
    bCreateDB->setEnabled(!dataCompare);
}

void TfSQLServerConnect::ServerTextChanged()
{
    if (ServerListInfo() != nullptr) {
        // A server name typed by hand no longer matches the active list item.
        ServerListInfo()->SetActiveServerItem(nullptr);
    }
    ClearDatabaseList();
    UpdateServerControls();
    DetailsHaveChanged();
}

void TfSQLServerConnect::DetailsHaveChanged()
{
    // While FInitialiseData is set, filling the fields leaves the result line as it was.
    if (!FInitialiseData) {
        HideResultLine();
    }
    TfConnectForm::DetailsHaveChanged();
}

void TfSQLServerConnect::HideResultLine()
{
    lError->setVisible(false);
}

TSQLConnection* TfSQLServerConnect::SQLConnect() const
{
    return dynamic_cast<TSQLConnection*>(DSConnect());
}

QString TfSQLServerConnect::GetServerText() const
{
    return cbServer->text();
}

QString TfSQLServerConnect::GetDatabaseText() const
{
    return cbDatabase->text();
}

QLineEdit* TfSQLServerConnect::ServerField() const
{
    return cbServer;
}

QLineEdit* TfSQLServerConnect::DatabaseField() const
{
    return cbDatabase;
}

void TfSQLServerConnect::GoSetFocus()
{
    cbServer->setFocus();
}

void TfSQLServerConnect::SetConnectError(const QString& Value)
{
    TfConnectForm::SetConnectError(Value);
    // The startup value only clears the result line and the kept details; the base class has
    // already been given the value.
    if (Value == SqlSvrConnectStartup()) {
        FResultDetails.clear();
        lError->clear();
        lError->setVisible(false);
        return;
    }
    if (Value.startsWith(QStringLiteral("OK"))) {
        // The first three characters are dropped, so "OK:Server 15.0" keeps "Server 15.0" as the
        // details.
        FResultDetails = Value.mid(3);
        lError->setText(QStringLiteral("Test connection successful"));
        SqlSvrConnectSetColor(lError, QColor(0, 128, 0));
    } else {
        FResultDetails = Value;
        // With a '|', the text before it is shown: "Login failed|full trace" shows "Login failed"
        // and keeps the whole value as details.
        lError->setText(Value.contains(QLatin1Char('|')) ? Value.section(QLatin1Char('|'), 0, 0)
                                                         : QStringLiteral("Connection Error (More...)"));
        SqlSvrConnectSetColor(lError, Qt::red);
    }
    lError->setVisible(true);
    StartErrorTimer(lError);
}

void TfSQLServerConnect::ShowResultDetails()
{
    HideResultLine();
    // The message opens over the data source form when there is one, otherwise over this frame's
    // window.
    QWidget* over = DataSourceForm ? DataSourceForm.data() : window();
    // The message is shown under the key "ServerConnect", and its callback closes it by that same
    // key.
    ShowMsgNonBlocking(
        QStringLiteral("ServerConnect"), over, over, QStringLiteral("Connection Result"), FResultDetails,
        [](QObject*, const QString&, int) { CloseMsgNonBlocking(QStringLiteral("ServerConnect")); }, bttOK,
        kDialogKindMessage, QString());
}
