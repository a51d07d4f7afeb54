/*
 * Edits an Oracle connection and the server-list item behind it. The constructor builds the
 * controls, offers the connect styles that the installed Oracle client allows, and shows the
 * matching Basic or TNS panel. ShowFromConnection fills the fields from a connection and StoreInto
 * writes them back. UpdateConnect, CopyConnect and SwitchConnect all rely on that pair. SetMapping
 * turns the project's map list or the connection's schema filter into the line above the error
 * label. Errors reach lError through FResultLine.
 */
#include "ui/project/oracle_connect.h"

#include "app/run/control_unit.h"
#include "load/oracle/ora_connect_string.h"
#include "project/map_list.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "ui/controls/drop_combo.h"
#include "ui/project/connect_result_line.h"
#include "ui/schema/drop_panels_cntr.h"
#include "ui/schema/server_list_info.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Used by StoreInto when the port text is not a number, and shown whenever a stored port is zero
// or negative.
constexpr int OracleDefaultPort = 1521;

// Returns the trimmed text as an integer, or Fallback when it does not parse: " 1522 " gives 1522,
// while "" or a digit string too long for int gives Fallback.
int OraclePortOr(const QString& Text, int Fallback)
{
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    return ok ? value : Fallback;
}

QLineEdit* OracleEdit(QWidget* Parent, const QString& Name)
{
    auto* edit = new QLineEdit(Parent);
    edit->setObjectName(Name);
    return edit;
}

// The buddy ties the caption to its field, so activating the label moves focus there.
QLabel* OracleCaption(const QString& Text, QWidget* Buddy, QWidget* Parent)
{
    auto* label = new QLabel(Text, Parent);
    label->setBuddy(Buddy);
    return label;
}

} // namespace

TfOracleConnect::TfOracleConnect(QWidget* Parent)
    : TfConnectForm(Parent)
{
    setObjectName(QStringLiteral("OracleConnect"));
    // Must run first: ddHost, cbConnectType and the panels used by the next lines are all created
    // here.
    CreateControls();
    AddDrop(false);
    ddHost->SetDropDownPanel(DropPanels()->ServerDropDownPanel);
    FillConnectTypes();
    // FillConnectTypes blocks the combo's signals, so the panel for the initial index has to be
    // shown explicitly.
    ShowStylePanel();
}

TfOracleConnect::~TfOracleConnect() = default;

void TfOracleConnect::CreateControls()
{
    // All margins and spacings derive from half the font height, so the layout scales with the
    // font.
    const int gap = fontMetrics().height() / 2;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(gap * 2, gap, gap * 2, gap);
    layout->setSpacing(gap);

    auto* top = new QGridLayout;
    cbConnectType = new QComboBox(this);
    cbConnectType->setObjectName(QStringLiteral("cbConnectType"));
    cbConnectType->setToolTip(QStringLiteral("How to connect to Oracle Server"));
    cbRole = new QComboBox(this);
    cbRole->setObjectName(QStringLiteral("cbRole"));
    cbRole->setToolTip(QStringLiteral("Connect as..."));
    // The role is stored as this index (0 Default, 1 SYSOPER, 2 SYSDBA); ShowFromConnection maps
    // an out-of-range role back to 0.
    cbRole->addItems({QStringLiteral("Default"), QStringLiteral("SYSOPER"), QStringLiteral("SYSDBA")});
    top->addWidget(OracleCaption(QStringLiteral("Connect Type:"), cbConnectType, this), 0, 0);
    top->addWidget(cbConnectType, 0, 1);
    top->addWidget(OracleCaption(QStringLiteral("Connect Role:"), cbRole, this), 0, 2);
    top->addWidget(cbRole, 0, 3);
    top->setColumnStretch(1, 1);
    layout->addLayout(top);

    pBasic = CreateBasicPanel();
    pTNS = CreateTNSPanel();
    layout->addWidget(pBasic);
    // Both panels sit in the layout; ShowStylePanel keeps exactly one of them visible.
    layout->addWidget(pTNS);

    auto* login = new QGridLayout;
    eUser = OracleEdit(this, QStringLiteral("eUser"));
    ePassword = OracleEdit(this, QStringLiteral("ePassword"));
    ePassword->setEchoMode(QLineEdit::Password);
    cbSave = new QCheckBox(QStringLiteral("Save"), this);
    cbSave->setObjectName(QStringLiteral("cbSave"));
    cbSave->setToolTip(QStringLiteral("Save the password in the project file in encrypted form."));
    // Enabled only by the password handler below, once the password is non-empty.
    cbSave->setEnabled(false);
    cbOSAuth = new QCheckBox(QStringLiteral("OS Authentication"), this);
    cbOSAuth->setObjectName(QStringLiteral("cbOSAuth"));
    login->addWidget(OracleCaption(QStringLiteral("User Name:"), eUser, this), 0, 0);
    login->addWidget(eUser, 0, 1);
    login->addWidget(cbOSAuth, 0, 2);
    login->addWidget(OracleCaption(QStringLiteral("Password:"), ePassword, this), 1, 0);
    login->addWidget(ePassword, 1, 1);
    login->addWidget(cbSave, 1, 2);
    login->setColumnStretch(1, 1);
    layout->addLayout(login);

    auto* mapRow = new QHBoxLayout;
    lMap = new QLabel(QStringLiteral("Source Map:"), this);
    lMap->setObjectName(QStringLiteral("lMap"));
    lMap->setWordWrap(true);
    lMap->setVisible(false);
    bMap = new QPushButton(QStringLiteral("Mapping"), this);
    bMap->setObjectName(QStringLiteral("bMap"));
    bMap->setToolTip(QStringLiteral("Edit Source to Target Schema Mapping"));
    bMap->setVisible(false);
    mapRow->addWidget(lMap, 1);
    mapRow->addWidget(bMap);
    layout->addLayout(mapRow);

    lError = new QLabel(QStringLiteral("Error"), this);
    lError->setObjectName(QStringLiteral("lError"));
    lError->setWordWrap(true);
    lError->setCursor(Qt::PointingHandCursor);
    lError->setVisible(false);
    FResultLine = new TConnectResultLine(lError, QStringLiteral("Oracle Connect"));
    layout->addWidget(lError);
    layout->addStretch(1);

    // The fields of the three grids start at one edge.
    int captionWidth = cbServeStyle->sizeHint().width();
    // The basic grid holds cbServeStyle in its caption column, so its width counts alongside the
    // widest caption plus one gap.
    for (const char* caption : {"Connect Type:", "User Name:", "Password:", "Host:"}) {
        captionWidth = qMax(captionWidth, fontMetrics().horizontalAdvance(QLatin1String(caption)) + gap);
    }
    // The cast holds because CreateBasicPanel gives pBasic a QGridLayout; the TNS grid is not
    // aligned with the others.
    for (QGridLayout* grid : {top, login, static_cast<QGridLayout*>(pBasic->layout())}) {
        grid->setColumnMinimumWidth(0, captionWidth);
    }

    connect(cbConnectType, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { ShowStylePanel(); });
    // Emptying the password also unchecks Save, so the form never asks to save an empty password.
    connect(ePassword, &QLineEdit::textChanged, this, [this](const QString& Text) {
        cbSave->setEnabled(!Text.isEmpty());
        if (Text.isEmpty()) {
            cbSave->setChecked(false);
        }
    });
    // A hand-typed host no longer matches the chosen server-list entry, so the active server item
    // is dropped.
    connect(ddHost, &QLineEdit::textEdited, this, [this] {
        if (ServerListInfo() != nullptr) {
            ServerListInfo()->SetActiveServerItem(nullptr);
        }
    });
    connect(bMap, &QPushButton::clicked, this, [this] { ShowMapTab(); });
}

QWidget* TfOracleConnect::CreateBasicPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pBasic"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    ddHost = new TZarvoDropCombo(panel);
    ddHost->setObjectName(QStringLiteral("ddHost"));
    ddHost->setToolTip(QStringLiteral("Choose your database server"));
    ePort = OracleEdit(panel, QStringLiteral("ePort"));
    // Accepts digits only, including the empty text; the empty text is handled later by the port
    // fallback.
    ePort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ePort));
    // Wide enough for seven digits plus frame padding.
    ePort->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    cbServeStyle = new QComboBox(panel);
    cbServeStyle->setObjectName(QStringLiteral("cbServeStyle"));
    cbServeStyle->setToolTip(QStringLiteral("Connect as..."));
    // Index 1 means SID; ShowFromConnection and StoreInto both read and write it as currentIndex()
    // == 1.
    cbServeStyle->addItems({QStringLiteral("Service Name"), QStringLiteral("SID")});
    eServiceName = OracleEdit(panel, QStringLiteral("eServiceName"));
    grid->addWidget(OracleCaption(QStringLiteral("Host:"), ddHost, panel), 0, 0);
    grid->addWidget(ddHost, 0, 1);
    grid->addWidget(OracleCaption(QStringLiteral("Port:"), ePort, panel), 0, 2);
    grid->addWidget(ePort, 0, 3);
    // The style combo takes the caption column of row 1, and the service name spans columns 1 to
    // 3.
    grid->addWidget(cbServeStyle, 1, 0);
    grid->addWidget(eServiceName, 1, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    return panel;
}

QWidget* TfOracleConnect::CreateTNSPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pTNS"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    eNetAlias = OracleEdit(panel, QStringLiteral("eNetAlias"));
    grid->addWidget(OracleCaption(QStringLiteral("Instant Client Network Alias:"), eNetAlias, panel), 0, 0);
    grid->addWidget(eNetAlias, 0, 1);
    grid->setColumnStretch(1, 1);
    return panel;
}

TOracleConnection* TfOracleConnect::Oracle() const
{
    // Null when the form's connection is missing or is not an Oracle connection; every caller
    // checks for that.
    return dynamic_cast<TOracleConnection*>(DSConnect());
}

void TfOracleConnect::FillConnectTypes()
{
    // The styles beyond the direct one need an Oracle client on the machine.
    QStringList styles{QStringLiteral("Direct Connection")};
    // Combo indices must equal TOraConnectType values: StoreInto casts the index straight to the
    // type, and ShowFromConnection casts the type back to an index.
    if (FindOracleClientLibrary(OdbcInstIni).Installed()) {
        styles << QStringLiteral("Manual Instant Client") << QStringLiteral("TNS Connect");
    }
    // Without the blocker, clearing and refilling would call ShowStylePanel through
    // currentIndexChanged while the list is half built.
    const QSignalBlocker quiet(cbConnectType);
    cbConnectType->clear();
    cbConnectType->addItems(styles);
}

void TfOracleConnect::ShowStylePanel()
{
    // Compares the combo index with the enum value directly, relying on the index-to-style
    // correspondence set up in FillConnectTypes.
    const bool tns = cbConnectType->currentIndex() == octTNS;
    pBasic->setVisible(!tns);
    pTNS->setVisible(tns);
}

void TfOracleConnect::ShowFromConnection(const TOracleConnection* From)
{
    const int style = int(From->ConnectStyle());
    // A style with no entry in the list falls back to the first one: with no client installed,
    // count is 1, so a stored style 2 shows as index 0.
    cbConnectType->setCurrentIndex(style < cbConnectType->count() ? style : 0);
    // Called directly because setCurrentIndex emits nothing when the index is unchanged, and the
    // list may have been refilled with signals blocked.
    ShowStylePanel();
    cbRole->setCurrentIndex(From->Role() >= 0 && From->Role() < cbRole->count() ? From->Role() : 0);
    ddHost->setText(From->ServerName());
    // A port of 0 or less is shown as 1521.
    ePort->setText(QString::number(From->Port > 0 ? From->Port : OracleDefaultPort));
    eUser->setText(From->UserName());
    ePassword->setText(From->Password);
    // Save is checked only when there is a password to save, matching the rule kept by the
    // password handler.
    cbSave->setChecked(From->SavePassword && !From->Password.isEmpty());
    cbServeStyle->setCurrentIndex(From->NameAsSID() ? 1 : 0);
    eServiceName->setText(From->ServiceName());
    eNetAlias->setText(From->NetworkAlias);
    // Only the OSAuth value checks the box; any other AuthType leaves it unchecked.
    cbOSAuth->setChecked(From->AuthType == TOracleConnection::OSAuth);
}

void TfOracleConnect::RefreshData()
{
    // Client detection runs again, so the offered styles follow a client installed since the form
    // was built.
    FillConnectTypes();
    if (const TOracleConnection* oracle = Oracle()) {
        ShowFromConnection(oracle);
    }
}

void TfOracleConnect::StoreInto(TOracleConnection* Target) const
{
    // qMax guards the -1 index of an empty combo, storing style 0 instead.
    Target->SetConnectStyle(TOraConnectType(qMax(0, cbConnectType->currentIndex())));
    Target->SetRole(qMax(0, cbRole->currentIndex()));
    Target->SetServerName(ddHost->text());
    // An empty port field stores 1521 here, whereas UpdateServerItem stores 0.
    Target->Port = OraclePortOr(ePort->text(), OracleDefaultPort);
    Target->SetUserName(eUser->text());
    Target->Password = ePassword->text();
    Target->SavePassword = cbSave->isChecked();
    Target->SetNameAsSID(cbServeStyle->currentIndex() == 1);
    Target->SetServiceName(eServiceName->text());
    // Unchecked stores 0, which drops any other authentication type the connection held.
    Target->AuthType = cbOSAuth->isChecked() ? TOracleConnection::OSAuth : 0;
    // Proxy logons are not offered: a stored one must not linger.
    Target->ProxyClient.clear();
    Target->ProxyPassword.clear();
    Target->ProxyType = 0;
    Target->NetworkAlias = eNetAlias->text();
}

void TfOracleConnect::UpdateConnect()
{
    TOracleConnection* oracle = Oracle();
    if (oracle == nullptr) {
        return;
    }
    StoreInto(oracle);
    // FClearMapping is one-shot: it empties the schema filter on this store only, then resets.
    if (FClearMapping) {
        oracle->SetSchemaToInclude(QString());
        FClearMapping = false;
    }
    // A target is assumed only for compare projects; InitMap is false, so the map list's active
    // state is left alone.
    SetMapping(Project() != nullptr && Project()->GetIsCompareProject(), false);
}

void TfOracleConnect::CopyConnect(TBaseConnection* TargetConnect)
{
    // A target that is not an Oracle connection is left untouched.
    if (auto* oracle = dynamic_cast<TOracleConnection*>(TargetConnect)) {
        StoreInto(oracle);
    }
}

void TfOracleConnect::SwitchConnect(TBaseConnection* TargetConnect)
{
    TOracleConnection* working = Oracle();
    auto* other = dynamic_cast<TOracleConnection*>(TargetConnect);
    if (working == nullptr || TargetConnect == nullptr) {
        return;
    }
    // The fields show the target's values before the target is overwritten below; reversing this
    // order would show the working connection's own values. A non-Oracle target supplies only
    // host, user and password.
    FillFields([this, TargetConnect, other] {
        if (other != nullptr) {
            ShowFromConnection(other);
        } else {
            ddHost->setText(TargetConnect->ServerName());
            eUser->setText(TargetConnect->UserName());
            ePassword->setText(TargetConnect->Password);
        }
    });
    // The target now receives the working connection's values, Oracle-specific ones only when the
    // target is Oracle too.
    TargetConnect->SetServerName(working->ServerName());
    TargetConnect->SetUserName(working->UserName());
    TargetConnect->Password = working->Password;
    TargetConnect->SavePassword = working->SavePassword;
    if (other != nullptr) {
        other->SetConnectStyle(working->ConnectStyle());
        other->SetRole(working->Role());
        other->Port = working->Port;
        other->SetServiceName(working->ServiceName());
        other->SetNameAsSID(working->NameAsSID());
        other->AuthType = working->AuthType;
        other->NetworkAlias = working->NetworkAlias;
    }
    TargetConnect->FIsTarget = true;
    TMapList* mapList = Project() != nullptr ? Project()->MapList() : nullptr;
    // The source and target maps are swapped only while the map list is active, so they follow the
    // exchanged connections.
    if (mapList != nullptr && mapList->Active()) {
        mapList->SwapMap();
    }
    // The editor's next store puts the shown values into the working
    // connection, which completes the exchange.
}

void TfOracleConnect::ShowMapLine(const QString& Text, bool Red, const QString& Button)
{
    lMap->setText(Text);
    QPalette palette = lMap->palette();
    // Non-red text takes the form's own window-text colour, undoing an earlier red.
    palette.setColor(QPalette::WindowText, Red ? QColor(Qt::red) : this->palette().color(QPalette::WindowText));
    lMap->setPalette(palette);
    bMap->setText(Button);
    lMap->setVisible(true);
    // The line and button are only ever shown here; this form never hides them again.
    bMap->setVisible(true);
}

void TfOracleConnect::SetMapping(bool HasTarget, bool InitMap)
{
    // The base class runs first; nothing is shown when the form has no project or connection.
    TfConnectForm::SetMapping(HasTarget, InitMap);
    TBaseProject* project = Project();
    TBaseConnection* connection = DSConnect();
    if (project == nullptr || connection == nullptr) {
        return;
    }
    const bool schemaView = project->GetProjectType() == ptSchemaView;
    TMapList* mapList = project->MapList();
    // A schema-view project turns on its schema filter; any other project activates its map list
    // and applies it as a filter.
    if (InitMap) {
        if (auto* view = dynamic_cast<TSchemaViewProject*>(project)) {
            view->SchemaFilterActive = true;
        } else if (mapList != nullptr) {
            mapList->SetActive(true);
            mapList->ApplyAsFilter = true;
        }
    }
    // The map case applies only with a target, a project that is not a schema view, and a map
    // list.
    if (HasTarget && !schemaView && mapList != nullptr) {
        if (!mapList->Active()) {
            ShowMapLine(QStringLiteral("No Schema filter - Load All Schema"), true, QStringLiteral("Mapping"));
            return;
        }
        const bool target = connection->FIsTarget;
        // For the target side, when IsDefault reports true for the user name, that name is added
        // as a map item before the list is read.
        if (target && mapList->IsDefault(eUser->text(), true)) {
            AddMapItem(eUser->text(), true);
        }
        const QString schemas = mapList->SchemaMapList(target ? msTarget : msSource);
        // ApplyAsFilter outranks the side: an applied map reads "Map & Filter" whether this is the
        // source or the target.
        const QString format = mapList->ApplyAsFilter ? QStringLiteral("Map & Filter: %1")
            : target                                  ? QStringLiteral("Target Map: %1")
                                                      : QStringLiteral("Source Map: %1");
        ShowMapLine(format.arg(schemas), false, QStringLiteral("Mapping"));
        return;
    }
    // Used without a target, for schema-view projects, or when there is no map list.
    const QString filter = connection->CleanSchemaToInclude();
    ShowMapLine(QStringLiteral("Schema Filter: %1")
                    .arg(filter.isEmpty() ? QStringLiteral("No Schema Filter - Click Filter to configure") : filter),
        false, QStringLiteral("Filter"));
}

void TfOracleConnect::ShowMapTab()
{
    // Without a project-list item, -1 is sent as the item ID.
    const qintptr itemID = ProjectListItem() != nullptr ? ProjectListItem()->ID : -1;
    PostToAllForms(MakeMessage(WM_SHOW_MAP_TAB, 1, itemID));
}

bool TfOracleConnect::ValidateDetails()
{
    QString message;
    // The ControlUnitValidate hook, when set, replaces TControlUnit::Validate; either way a
    // failure message goes to the error line.
    const bool valid = ControlUnitValidate ? ControlUnitValidate(DSConnect(), message)
                                           : TControlUnit::Validate(DSConnect(), message);
    if (!valid) {
        SetConnectError(message);
    }
    return valid;
}

void TfOracleConnect::DetailsHaveChanged()
{
    // While the form is being filled from data, an existing error stays visible.
    if (!FInitialiseData) {
        lError->setVisible(false);
    }
    TfConnectForm::DetailsHaveChanged();
}

void TfOracleConnect::SetConnectError(const QString& Value)
{
    TfConnectForm::SetConnectError(Value);
    // The base class has already taken the value; the on-form line is skipped before
    // CreateControls has run.
    if (lError == nullptr) {
        return;
    }
    // The error timer starts only when the result line reports that it showed something.
    if (FResultLine->Show(Value)) {
        StartErrorTimer(lError);
    }
}

void TfOracleConnect::ShowErrorDetails()
{
    FResultLine->ShowDetails();
}

void TfOracleConnect::UpdateServerItem(TServerListItem* Item)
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
    Item->ServerName = ddHost->text();
    Item->ServerClass = scOracle;
    // An empty or non-numeric port stores 0, which UpdateServerItemInfo later shows as 1521.
    Item->Port = OraclePortOr(ePort->text(), 0);
    // Every form is asked to save the project list after each item update.
    PostToAllForms(MakeMessage(WM_SAVE_PROJECT_LIST, 0, 0));
}

void TfOracleConnect::UpdateServerItemInfo()
{
    const TServerListItem* item = ServerListInfo() != nullptr ? ServerListInfo()->ActiveServerItem() : nullptr;
    if (item == nullptr) {
        return;
    }
    // Only host, user, password, Save and port come from the item; connect type, role and service
    // stay as they were.
    FillFields([this, item] {
        ddHost->setText(item->ServerName);
        eUser->setText(item->UserName);
        ePassword->setText(item->Password);
        cbSave->setChecked(item->SavePassword && !item->Password.isEmpty());
        ePort->setText(QString::number(item->Port > 0 ? item->Port : OracleDefaultPort));
    });
    // Called after FillFields so the change counts as a user edit.
    DetailsHaveChanged();
}

QString TfOracleConnect::GetServerText() const
{
    return ddHost->text();
}

void TfOracleConnect::LinkDropDownPanels()
{
    TfConnectForm::LinkDropDownPanels();
    if (ServerListInfo() != nullptr) {
        // Set after the base class links the panels.
        ServerListInfo()->SetEmptyListMsg(QStringLiteral("Enter the host name or IP address"));
    }
}

void TfOracleConnect::GoSetFocus()
{
    cbConnectType->setFocus();
}
