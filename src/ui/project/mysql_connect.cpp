/*
 * Edits one MySQL connection of a project in three tabbed pages: server details, SSL files and
 * HTTP tunnel. The pages are built once, filled from the data-source connection by
 * ShowFromConnection, and written back by StoreInto. The SSL and tunnel options exclude each
 * other. InternalAuthChange lets the check boxes switch which fields are enabled without reloading
 * those fields' values. SwitchConnect swaps this form's values with the other side's connection
 * and rebuilds the map. A background thread asks MariaDbTlsLibrary for the TLS library, and its
 * answer fills the Assist row on the SSL page.
 */
#include "ui/project/mysql_connect.h"

#include "app/run/control_unit.h"
#include "load/db/mariadb_tls_library.h"
#include "project/map_list.h"
#include "project/project.h"
#include "project/server_connections.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "ui/controls/drop_combo.h"
#include "ui/project/connect_result_line.h"
#include "ui/schema/drop_panels_cntr.h"
#include "ui/schema/server_list_info.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedLayout>
#include <QTabBar>
#include <QThread>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Used whenever the port field holds no number.
constexpr int MySQLDefaultPort = 3306;

QString ChooseSSLFileWithDialog(QWidget* Parent, const QString& StartFile)
{
    // The default for ChooseFile, set in the constructor; any chooser with this signature can
    // replace it.
    return QFileDialog::getOpenFileName(Parent, QStringLiteral("SQL Zarvo SSL Select"), StartFile);
}

// The number in Text, or Fallback when it holds none.
int MySQLPortOr(const QString& Text, int Fallback)
{
    bool ok = false;
    // Trims first, so " 3307 " gives 3307; empty text, or a number too large for int such as
    // 99999999999, gives Fallback.
    const int value = Text.trimmed().toInt(&ok);
    return ok ? value : Fallback;
}

QLineEdit* MySQLEdit(QWidget* Parent, const QString& Name, bool Digits = false, bool Masked = false)
{
    auto* edit = new QLineEdit(Parent);
    edit->setObjectName(Name);
    if (Digits) {
        // The validator admits digits only, but also empty text, which MySQLPortOr maps to a
        // fallback.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    }
    if (Masked) {
        edit->setEchoMode(QLineEdit::Password);
    }
    return edit;
}

QLabel* MySQLCaption(const QString& Text, QWidget* Buddy, QWidget* Parent)
{
    auto* label = new QLabel(Text, Parent);
    // The buddy ties each caption to the field it labels.
    label->setBuddy(Buddy);
    return label;
}

} // namespace

QString MySQLTlsStateText(const QString& Library)
{
    // Only emptiness is tested: any non-empty text counts as found.
    return Library.trimmed().isEmpty() ? QStringLiteral("OpenSSL libraries not found")
                                       : QStringLiteral("OpenSSL libraries found");
}

TfMySQLConnect::TfMySQLConnect(QWidget* Parent)
    : TfConnectForm(Parent)
    , ChooseFile(ChooseSSLFileWithDialog)
    , ProbeTls(MariaDbTlsLibrary)
{
    setObjectName(QStringLiteral("MySQLConnect"));
    CreateControls();
    // The controls must exist before the drop panels are attached to the server and database
    // combos.
    AddDrop(true);
    cbServer->SetDropDownPanel(DropPanels()->ServerDropDownPanel);
    cbDatabase->SetDropDownPanel(DropPanels()->DBDropDownPanel);
    SelectTab(0);
    // The SSL and tunnel fields start disabled.
    SwitchSSL(false);
    SwitchTunnel(false);
    EnableByServer();
}

TfMySQLConnect::~TfMySQLConnect()
{
    // The probe is the frame's child: it must end before it is freed. It
    // only asks the client library a question, so the wait is short.
    if (FProbe) {
        FProbe->wait();
    }
}

void TfMySQLConnect::CreateControls()
{
    // Spacing follows the font: a 16 px line height gives 8 px gaps and 16 px side margins.
    const int gap = fontMetrics().height() / 2;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(gap * 2, gap, gap * 2, gap);
    layout->setSpacing(gap);
    ConnectTabs = new QTabBar(this);
    ConnectTabs->setObjectName(QStringLiteral("ConnectTabs"));
    ConnectTabs->setDrawBase(true);
    ConnectTabs->addTab(QStringLiteral("&Details"));
    ConnectTabs->addTab(QStringLiteral("&SSL"));
    ConnectTabs->addTab(QStringLiteral("&HTTP Tunnel"));
    layout->addWidget(ConnectTabs);
    // Page order matches tab order, and SelectTab expects this layout to be item 1 of the form's
    // layout, right after the tab bar.
    auto* pages = new QStackedLayout;
    pStd = CreateDetailsPanel();
    pSSL = CreateSSLPanel();
    pTunnel = CreateTunnelPanel();
    for (QWidget* page : {pStd, pSSL, pTunnel}) {
        pages->addWidget(page);
    }
    layout->addLayout(pages, 1);
    connect(ConnectTabs, &QTabBar::currentChanged, this, [this](int Index) { SelectTab(Index); });
}

QWidget* TfMySQLConnect::CreateDetailsPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pStd"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    cbServer = new TZarvoDropCombo(panel);
    cbServer->setObjectName(QStringLiteral("cbServer"));
    cbServer->setToolTip(QStringLiteral("Choose your database server"));
    ePort = MySQLEdit(panel, QStringLiteral("ePort"), true);
    // Wide enough for seven digits plus 12 px.
    ePort->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    eUser = MySQLEdit(panel, QStringLiteral("eUser"));
    ePassword = MySQLEdit(panel, QStringLiteral("ePassword"), false, true);
    cbSave = new QCheckBox(QStringLiteral("Save Password"), panel);
    cbSave->setObjectName(QStringLiteral("cbSave"));
    cbSave->setToolTip(QStringLiteral("Save the password in the project file in encrypted form."));
    cbDatabase = new TZarvoDropCombo(panel);
    cbDatabase->setObjectName(QStringLiteral("cbDatabase"));
    cbDatabase->setToolTip(QStringLiteral("Select your database"));
    bCreateDB = new QPushButton(QStringLiteral("New..."), panel);
    bCreateDB->setObjectName(QStringLiteral("bCreateDB"));
    bCreateDB->setToolTip(QStringLiteral("Create a new Database on the server"));
    cbUseExternal = new QCheckBox(QStringLiteral("Use External DLL"), panel);
    cbUseExternal->setObjectName(QStringLiteral("cbUseExternal"));
    // The choice is kept with the project; this build always connects
    // through MariaDB Connector/C.
    cbUseExternal->setToolTip(QStringLiteral("External DLL\nThe choice is stored with the project. On this platform "
                                             "SQL Zarvo always connects through the MariaDB client library."));
    lError = new QLabel(panel);
    lError->setObjectName(QStringLiteral("lError"));
    lError->setWordWrap(true);
    lError->setCursor(Qt::PointingHandCursor);
    lError->setVisible(false);
    FResultLine = new TConnectResultLine(lError, QStringLiteral("MySQL Connect"));

    grid->addWidget(MySQLCaption(QStringLiteral("Server:"), cbServer, panel), 0, 0);
    grid->addWidget(cbServer, 0, 1);
    grid->addWidget(MySQLCaption(QStringLiteral("Port:"), ePort, panel), 0, 2);
    grid->addWidget(ePort, 0, 3);
    grid->addWidget(MySQLCaption(QStringLiteral("User Name:"), eUser, panel), 1, 0);
    grid->addWidget(eUser, 1, 1);
    grid->addWidget(MySQLCaption(QStringLiteral("Password:"), ePassword, panel), 2, 0);
    grid->addWidget(ePassword, 2, 1);
    grid->addWidget(cbSave, 2, 2, 1, 2);
    grid->addWidget(MySQLCaption(QStringLiteral("Database:"), cbDatabase, panel), 3, 0);
    grid->addWidget(cbDatabase, 3, 1);
    grid->addWidget(bCreateDB, 3, 2, 1, 2, Qt::AlignLeft);
    grid->addWidget(cbUseExternal, 4, 1);
    grid->addWidget(lError, 5, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(6, 1);

    // Uses textChanged, which fires on setText too, so a filled or cleared password always enables
    // or disables the save box; an empty password also unchecks it.
    connect(ePassword, &QLineEdit::textChanged, this, [this](const QString& Text) {
        cbSave->setEnabled(!Text.isEmpty());
        if (Text.isEmpty()) {
            cbSave->setChecked(false);
        }
    });
    // textEdited fires only for typing, so filling the fields in code clears no database and marks
    // no change.
    connect(eUser, &QLineEdit::textEdited, this, [this] { CredentialsEdited(); });
    connect(ePassword, &QLineEdit::textEdited, this, [this] { CredentialsEdited(); });
    connect(cbServer, &QLineEdit::textEdited, this, [this] { ServerEdited(); });
    connect(bCreateDB, &QPushButton::clicked, this, [this] { CreateDatabase(); });
    cbSave->setEnabled(false);
    return panel;
}

QWidget* TfMySQLConnect::CreateSSLPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pSSL"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    cbUseSSL = new QCheckBox(QStringLiteral("Use SSL Connection"), panel);
    cbUseSSL->setObjectName(QStringLiteral("cbUseSSL"));
    grid->addWidget(cbUseSSL, 0, 0, 1, 3);
    eCAFile = MySQLEdit(panel, QStringLiteral("eCAFile"));
    eCertFile = MySQLEdit(panel, QStringLiteral("eCertFile"));
    eKeyFile = MySQLEdit(panel, QStringLiteral("eKeyFile"));
    eCipherList = MySQLEdit(panel, QStringLiteral("eCipherList"));
    const QList<std::pair<QString, QLineEdit*>> rows = {{QStringLiteral("SSL CA File:"), eCAFile},
        {QStringLiteral("SSL Cert File:"), eCertFile}, {QStringLiteral("SSL Key File:"), eKeyFile},
        {QStringLiteral("SSL Cipher List:"), eCipherList}};
    int row = 1;
    for (const auto& [caption, field] : rows) {
        auto* browse = new QPushButton(QStringLiteral("Browse"), panel);
        // The button name follows its field: eCAFile gives bBrowseCAFile.
        browse->setObjectName(QStringLiteral("bBrowse") + field->objectName().mid(1));
        grid->addWidget(MySQLCaption(caption, field, panel), row, 0);
        grid->addWidget(field, row, 1);
        grid->addWidget(browse, row, 2);
        BrowseButtons.append(browse);
        // Each button captures its own field.
        QLineEdit* target = field;
        connect(browse, &QPushButton::clicked, this, [this, target] { BrowseInto(target); });
        ++row;
    }
    lAssist = new QLabel(panel);
    lAssist->setObjectName(QStringLiteral("lAssist"));
    lAssist->setVisible(false);
    bAssist = new QPushButton(QStringLiteral("&Assist"), panel);
    bAssist->setObjectName(QStringLiteral("bAssist"));
    // The Assist row stays hidden until the TLS probe reports.
    bAssist->setVisible(false);
    grid->addWidget(lAssist, row, 0, 1, 2);
    grid->addWidget(bAssist, row, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row + 1, 1);
    connect(cbUseSSL, &QCheckBox::toggled, this, [this](bool On) { SwitchSSL(On); });
    connect(bAssist, &QPushButton::clicked, this, [] {
        // Opens the help tab through the project manager.
        TMessage help = MakeMessage(WM_OPEN_HELP_TAB, 0, 1);
        SendToProjectManager(help);
    });
    return panel;
}

QWidget* TfMySQLConnect::CreateTunnelPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pTunnel"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    cbUseTunnel = new QCheckBox(QStringLiteral("Use HTTP Tunnel Connection"), panel);
    cbUseTunnel->setObjectName(QStringLiteral("cbUseTunnel"));
    grid->addWidget(cbUseTunnel, 0, 0, 1, 2);
    eURL = MySQLEdit(panel, QStringLiteral("eURL"));
    eProxyHost = MySQLEdit(panel, QStringLiteral("eProxyHost"));
    eProxyPort = MySQLEdit(panel, QStringLiteral("eProxyPort"), true);
    eProxyUser = MySQLEdit(panel, QStringLiteral("eProxyUser"));
    eProxyPassword = MySQLEdit(panel, QStringLiteral("eProxyPassword"), false, true);
    const QList<std::pair<QString, QLineEdit*>> rows = {{QStringLiteral("URL:"), eURL},
        {QStringLiteral("Proxy Host:"), eProxyHost}, {QStringLiteral("Proxy Port:"), eProxyPort},
        {QStringLiteral("Proxy User Name:"), eProxyUser}, {QStringLiteral("Proxy Password:"), eProxyPassword}};
    int row = 1;
    for (const auto& [caption, field] : rows) {
        grid->addWidget(MySQLCaption(caption, field, panel), row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
    connect(cbUseTunnel, &QCheckBox::toggled, this, [this](bool On) { SwitchTunnel(On); });
    return panel;
}

TMySQLConnection* TfMySQLConnect::MySQL() const
{
    // Null when the data-source connection is not a MySQL one; every caller checks.
    return dynamic_cast<TMySQLConnection*>(DSConnect());
}

void TfMySQLConnect::SelectTab(int Index)
{
    // Changing the tab emits currentChanged, which calls SelectTab again with the same index and
    // switches the page. Example: SelectTab(2) from tab 0 sets the tab, then the nested call shows
    // page 2.
    if (ConnectTabs->currentIndex() != Index) {
        ConnectTabs->setCurrentIndex(Index);
        return;
    }
    // Finds the page stack as item 1 of the form's layout, as CreateControls built it.
    auto* pages = static_cast<QStackedLayout*>(pStd->parentWidget()->layout()->itemAt(1)->layout());
    pages->setCurrentIndex(Index);
}

void TfMySQLConnect::FillSSLFields(const TMySQLConnection* From)
{
    // Null empties every SSL field.
    eCAFile->setText(From != nullptr ? From->CA : QString());
    eCertFile->setText(From != nullptr ? From->Cert : QString());
    eKeyFile->setText(From != nullptr ? From->SSLKey : QString());
    eCipherList->setText(From != nullptr ? From->CipherList : QString());
}

void TfMySQLConnect::FillTunnelFields(const TMySQLConnection* From)
{
    eURL->setText(From != nullptr ? From->URL : QString());
    eProxyHost->setText(From != nullptr ? From->PHost : QString());
    // Null leaves "0" in the proxy port, not empty text.
    eProxyPort->setText(QString::number(From != nullptr ? From->PPort : 0));
    eProxyUser->setText(From != nullptr ? From->PUser : QString());
    eProxyPassword->setText(From != nullptr ? From->PPassword : QString());
}

void TfMySQLConnect::SwitchSSL(bool On)
{
    for (QWidget* field : {static_cast<QWidget*>(eCAFile), static_cast<QWidget*>(eCertFile),
             static_cast<QWidget*>(eKeyFile), static_cast<QWidget*>(eCipherList)}) {
        field->setEnabled(On);
    }
    for (QPushButton* browse : BrowseButtons) {
        browse->setEnabled(On);
    }
    // Setting the box emits toggled and re-enters this method with the same On; that nested call
    // stops here because the box already matches.
    if (cbUseSSL->isChecked() != On) {
        cbUseSSL->setChecked(On);
    }
    // During an internal change only the enabled state follows; the caller supplies the values.
    if (InternalAuthChange) {
        return;
    }
    // Switching on loads the stored SSL values, switching off empties them; SSL on turns the
    // tunnel off, which also empties the tunnel fields.
    FillSSLFields(On ? MySQL() : nullptr);
    if (On) {
        cbUseTunnel->setChecked(false);
    }
}

void TfMySQLConnect::SwitchTunnel(bool On)
{
    for (QLineEdit* field : {eURL, eProxyHost, eProxyPort, eProxyUser, eProxyPassword}) {
        field->setEnabled(On);
    }
    if (cbUseTunnel->isChecked() != On) {
        cbUseTunnel->setChecked(On);
    }
    if (InternalAuthChange) {
        return;
    }
    FillTunnelFields(On ? MySQL() : nullptr);
    if (On) {
        cbUseSSL->setChecked(false);
    }
}

void TfMySQLConnect::BrowseInto(QLineEdit* Field)
{
    // Nothing happens for a disabled field (its option is off) or without a chooser.
    if (Field == nullptr || !Field->isEnabled() || !ChooseFile) {
        return;
    }
    const QString chosen = ChooseFile(this, Field->text());
    // A cancelled dialog returns an empty name, so the field keeps its text.
    if (!chosen.isEmpty()) {
        Field->setText(chosen);
        DetailsHaveChanged();
    }
}

void TfMySQLConnect::ShowFromConnection(const TMySQLConnection* From)
{
    cbServer->setText(From->ServerName());
    ePort->setText(QString::number(From->Port));
    eUser->setText(From->UserName());
    ePassword->setText(From->Password);
    // Set after the password, whose textChanged handler would otherwise uncheck the box when the
    // password is empty.
    cbSave->setChecked(From->SavePassword && !From->Password.isEmpty());
    cbDatabase->setText(From->Database());
    cbUseExternal->setChecked(From->FUseExternDLL);
    // The check boxes only switch the fields here; the values come next.
    const bool wasInternal = InternalAuthChange;
    InternalAuthChange = true;
    SwitchSSL(From->UseSSL);
    // The tunnel shows as on only when SSL is off.
    SwitchTunnel(From->UseTunnel && !From->UseSSL);
    InternalAuthChange = wasInternal;
    // The values come after the switches, which fill nothing while the flag is set.
    FillSSLFields(From);
    FillTunnelFields(From);
    EnableByServer();
}

void TfMySQLConnect::RefreshData()
{
    if (const TMySQLConnection* mysql = MySQL()) {
        ShowFromConnection(mysql);
    }
}

void TfMySQLConnect::StoreInto(TMySQLConnection* Target) const
{
    Target->SetServerName(cbServer->text());
    // A non-numeric port is stored as 3306 and a non-numeric proxy port as 0.
    Target->Port = MySQLPortOr(ePort->text(), MySQLDefaultPort);
    Target->SetUserName(eUser->text());
    Target->Password = ePassword->text();
    Target->SavePassword = cbSave->isChecked();
    Target->SetDatabase(cbDatabase->text());
    Target->FUseExternDLL = cbUseExternal->isChecked();
    Target->UseSSL = cbUseSSL->isChecked();
    Target->CA = eCAFile->text();
    Target->Cert = eCertFile->text();
    Target->SSLKey = eKeyFile->text();
    Target->CipherList = eCipherList->text();
    Target->UseTunnel = cbUseTunnel->isChecked();
    Target->URL = eURL->text();
    Target->PHost = eProxyHost->text();
    Target->PPort = MySQLPortOr(eProxyPort->text(), 0);
    Target->PUser = eProxyUser->text();
    Target->PPassword = eProxyPassword->text();
}

void TfMySQLConnect::UpdateConnect()
{
    if (TMySQLConnection* mysql = MySQL()) {
        StoreInto(mysql);
    }
    EnableByServer();
}

void TfMySQLConnect::CopyConnect(TBaseConnection* TargetConnect)
{
    if (TargetConnect == nullptr) {
        return;
    }
    auto* mysql = dynamic_cast<TMySQLConnection*>(TargetConnect);
    // A connection of another type takes only the server, the user name and the password.
    if (mysql == nullptr) {
        TargetConnect->SetServerName(cbServer->text());
        TargetConnect->SetUserName(eUser->text());
        TargetConnect->Password = ePassword->text();
        return;
    }
    const int keptPort = mysql->Port;
    // StoreInto would write 3306 for an empty port; the line below puts back the other side's own
    // port, so an empty field keeps 3310 there.
    StoreInto(mysql);
    // A port that is not a number leaves the other side's port alone.
    mysql->Port = MySQLPortOr(ePort->text(), keptPort);
}

void TfMySQLConnect::SwitchConnect(TBaseConnection* TargetConnect)
{
    // Swaps the two sides: this form's values go into the other connection, and the other
    // connection's former values come back into this form and its connection.
    if (TargetConnect == nullptr || MySQL() == nullptr) {
        return;
    }
    // This side's connection must hold the form's values before they are copied over.
    UpdateConnect();
    // What the other side holds, to show once it has this side's values.
    TMySQLConnection shown;
    shown.SetServerName(TargetConnect->ServerName());
    shown.SetUserName(TargetConnect->UserName());
    shown.Password = TargetConnect->Password;
    auto* mysql = dynamic_cast<TMySQLConnection*>(TargetConnect);
    if (mysql != nullptr) {
        // A MySQL other side is assigned into shown before StoreInto overwrites it.
        shown.Assign(mysql);
        StoreInto(mysql);
    } else {
        CopyConnect(TargetConnect);
    }
    // The flag stays set during the fill, so the SSL and tunnel switches don't reload values from
    // this side's connection partway through the swap.
    InternalAuthChange = true;
    FillFields([this, &shown, mysql] {
        if (mysql != nullptr) {
            ShowFromConnection(&shown);
            return;
        }
        cbServer->setText(shown.ServerName());
        eUser->setText(shown.UserName());
        ePassword->setText(shown.Password);
        EnableByServer();
    });
    InternalAuthChange = false;
    // The values now shown go into this side's connection.
    UpdateConnect();
    // The servers changed, so the map is switched off and set up again.
    if (Project() != nullptr && Project()->MapList() != nullptr) {
        Project()->MapList()->SetActive(false);
    }
    SetMapping(true, true);
}

void TfMySQLConnect::SetMapping(bool HasTarget, bool InitMap)
{
    TfConnectForm::SetMapping(HasTarget, InitMap);
    TBaseProject* project = Project();
    if (project == nullptr) {
        return;
    }
    if (InitMap && project->MapList() != nullptr) {
        // InitMap switches off the existing map.
        project->MapList()->SetActive(false);
    }
    const QString user = eUser->text().trimmed();
    // In a compare project, the trimmed user name goes to AddMapItem together with the side's
    // FIsTarget.
    if (project->GetIsCompareProject() && !user.isEmpty() && DSConnect() != nullptr) {
        AddMapItem(user, DSConnect()->FIsTarget);
    }
}

bool TfMySQLConnect::ValidateDetails()
{
    QString message;
    // The ControlUnitValidate hook is used when set; otherwise TControlUnit::Validate runs.
    const bool valid = ControlUnitValidate ? ControlUnitValidate(DSConnect(), message)
                                           : TControlUnit::Validate(DSConnect(), message);
    if (!valid) {
        SetConnectError(message);
        // On failure the message is shown and the database drop panel is closed.
        cbDatabase->HidePanel();
    }
    return valid;
}

void TfMySQLConnect::SetConnectError(const QString& Value)
{
    TfConnectForm::SetConnectError(Value);
    if (lError == nullptr) {
        return;
    }
    // The error timer starts only when Show returns true.
    if (FResultLine->Show(Value)) {
        StartErrorTimer(lError);
    }
}

void TfMySQLConnect::ShowErrorDetails()
{
    FResultLine->ShowDetails();
}

void TfMySQLConnect::UpdateServerItem(TServerListItem* Item)
{
    if (Item == nullptr) {
        return;
    }
    const TSystemSettings* settings = GlobalSystemSettings();
    // Without system settings the password is kept; otherwise SavePassWithServer decides.
    const bool keepPassword = settings == nullptr || settings->SavePassWithServer;
    Item->UserName = eUser->text();
    Item->Password = keepPassword ? ePassword->text() : QString();
    Item->SavePassword = cbSave->isChecked();
    Item->ServerName = cbServer->text();
    Item->ServerClass = scMySQL;
    Item->Port = MySQLPortOr(ePort->text(), MySQLDefaultPort);
    // Every form is asked to save the project list after the item changes.
    PostToAllForms(MakeMessage(WM_SAVE_PROJECT_LIST, 0, 0));
}

void TfMySQLConnect::UpdateServerItemInfo()
{
    const TServerListItem* item = ServerListInfo() != nullptr ? ServerListInfo()->ActiveServerItem() : nullptr;
    if (item == nullptr) {
        return;
    }
    FillFields([this, item] {
        cbServer->setText(item->ServerName);
        eUser->setText(item->UserName);
        ePassword->setText(item->Password);
        cbSave->setChecked(item->SavePassword && !item->Password.isEmpty());
        // A port of zero or less shows as 3306.
        ePort->setText(QString::number(item->Port > 0 ? item->Port : MySQLDefaultPort));
        // An empty database name keeps the one already typed.
        if (!item->DatabaseName.isEmpty()) {
            cbDatabase->setText(item->DatabaseName);
        }
        EnableByServer();
    });
    DetailsHaveChanged();
}

QString TfMySQLConnect::GetServerText() const
{
    return cbServer->text();
}

QString TfMySQLConnect::GetDatabaseText() const
{
    return cbDatabase->text();
}

void TfMySQLConnect::LinkDropDownPanels()
{
    TfConnectForm::LinkDropDownPanels();
    // Each link resets to the Details tab and switches SSL and tunnel from the connection without
    // refilling their fields.
    SelectTab(0);
    const TMySQLConnection* mysql = MySQL();
    if (mysql != nullptr) {
        FillFields([this, mysql] {
            InternalAuthChange = true;
            SwitchSSL(mysql->UseSSL);
            SwitchTunnel(mysql->UseTunnel && !mysql->UseSSL);
            InternalAuthChange = false;
        });
    }
    StartTlsProbe();
}

void TfMySQLConnect::GoSetFocus()
{
    cbServer->setFocus();
}

void TfMySQLConnect::CredentialsEdited()
{
    // The database name is cleared whenever the user name or password is typed in.
    cbDatabase->setText(QString());
    SetConnectChanged(true);
    DetailsHaveChanged();
}

void TfMySQLConnect::ServerEdited()
{
    if (ServerListInfo() != nullptr) {
        // A typed server no longer matches the active server list item.
        ServerListInfo()->SetActiveServerItem(nullptr);
    }
    // The databases listed belong to the server that was there before.
    ClearDatabaseList();
    EnableByServer();
    SetConnectChanged(true);
    DetailsHaveChanged();
}

void TfMySQLConnect::EnableByServer()
{
    const bool hasServer = !cbServer->text().trimmed().isEmpty();
    const bool dataCompare = Project() != nullptr && Project()->GetProjectType() == ptDataCompare;
    // A database can be chosen only with a server; creating one is also refused in data compare
    // projects.
    cbDatabase->setEnabled(hasServer);
    bCreateDB->setEnabled(hasServer && !dataCompare);
}

void TfMySQLConnect::CreateDatabase()
{
    // Sets this text as the connect error, then stores the form into the connection before
    // OpenNewDatabaseDialog runs.
    SetConnectError(QStringLiteral("**STARTUP**"));
    UpdateConnect();
    OpenNewDatabaseDialog();
}

void TfMySQLConnect::StartTlsProbe()
{
    // Only one probe runs at a time, and none runs without a probe function.
    if (FProbe || !ProbeTls) {
        return;
    }
    // Shared so the worker can write the answer and the finished handler can read it, whichever of
    // the two lambdas outlives the other.
    auto library = std::make_shared<QString>();
    FProbe = QThread::create([library, ask = ProbeTls] { *library = ask(); });
    // A child of the frame, so the destructor can wait for it.
    FProbe->setParent(this);
    // The receiver lives in the GUI thread, so this handler runs there as a queued call. Clearing
    // FProbe allows a later probe and stops the destructor from waiting on a deleted thread.
    connect(FProbe, &QThread::finished, this, [this, library] {
        FProbe->wait();
        FProbe->deleteLater();
        FProbe = nullptr;
        TlsProbeDone(*library);
    });
    FProbe->start();
}

void TfMySQLConnect::TlsProbeDone(const QString& Library)
{
    lAssist->setText(MySQLTlsStateText(Library));
    // An empty library name gets the not-found text and no tooltip.
    lAssist->setToolTip(Library.isEmpty() ? QString()
                                          : QStringLiteral("The files are required for SSL connections.\n") + Library);
    bAssist->setToolTip(QStringLiteral("Using SSL\nThe SSL Connection uses the TLS library of the MariaDB client "
                                       "library.\n\nClick Assist for more information."));
    lAssist->setVisible(true);
    bAssist->setVisible(true);
}
