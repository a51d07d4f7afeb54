/*
 * Builds the System Preferences window: a title strip, four tabbed pages each wrapped in a scroll
 * area, and a Save/Cancel row. The constructor calls one Build function per page. Each creates its
 * controls as children of the page and stores them in the public member pointers that Load and
 * Store later read and write. Helpers in the anonymous namespace set the object names and looks of
 * edits, combos and grey notes, and place check boxes two to a row in group grids. Folder edits
 * are watched through the window's event filter, and the Browse and Revert buttons pass their
 * folder index to BrowseClick and RevertClick.
 */
#include "app/sys_settings_form.h"

#include "project/system_settings.h"
#include "ui/controls/control_routines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Starting width of the window; the constructor resizes to it with a height of 620.
constexpr int SysSettingsWidth = 660;

QLineEdit* SysSettingsEdit(QWidget* Parent, const QString& Name)
{
    auto* edit = new QLineEdit(Parent);
    edit->setObjectName(Name);
    return edit;
}

// Masked echo for the password fields of the General, Email and Proxy pages.
QLineEdit* SysSettingsSecretEdit(QWidget* Parent, const QString& Name)
{
    QLineEdit* edit = SysSettingsEdit(Parent, Name);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QComboBox* SysSettingsCombo(QWidget* Parent, const QString& Name, const QStringList& Items)
{
    auto* combo = new QComboBox(Parent);
    combo->setObjectName(Name);
    combo->addItems(Items);
    return combo;
}

// Hint text under a control: wrapped, at 90% of the inherited point size, in grey.
QLabel* SysSettingsNote(QWidget* Parent, const QString& Text)
{
    auto* label = new QLabel(Text, Parent);
    label->setWordWrap(true);
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    label->setFont(small);
    label->setStyleSheet(QStringLiteral("color: #5a5a5a;"));
    return label;
}

// A group box whose check boxes run in two columns.
QGridLayout* SysSettingsGroup(QVBoxLayout* Page, QWidget* Parent, const QString& Caption)
{
    auto* group = new QGroupBox(Caption, Parent);
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(4);
    Page->addWidget(group);
    return grid;
}

// Fills the grid row by row, two to a row, going by how many items it already holds. The fifth
// control (count 4) lands at row 2, column 0. Anything else added to the grid earlier shifts this
// placement.
void SysSettingsPlace(QGridLayout* Grid, QWidget* Control)
{
    const int count = Grid->count();
    Grid->addWidget(Control, count / 2, count % 2);
}

// A page scrolls rather than growing the window past the height it is given.
QScrollArea* SysSettingsScrolled(QWidget* Page)
{
    auto* area = new QScrollArea();
    area->setFrameShape(QFrame::NoFrame);
    // Resizable so the page takes the area's width and scrolls only when it is taller than the
    // tab.
    area->setWidgetResizable(true);
    area->setWidget(Page);
    return area;
}

// Numbers are short: their fields need not span the page.
template <typename TControl>
TControl* SysSettingsNarrow(TControl* Control)
{
    Control->setMaximumWidth(90);
    return Control;
}

} // namespace

QColor SysMissingFolderColor()
{
    return QColor(255, 240, 240);
}

TfSysSettings::TfSysSettings(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("fSysSettings"));
    setWindowTitle(QStringLiteral("System Preferences"));
    PrepareDimmedForm(this);

    auto* layout = new QVBoxLayout(this);
    pTitle = new QWidget(this);
    auto* titleLayout = new QHBoxLayout(pTitle);
    titleLayout->setContentsMargins(4, 0, 4, 0);
    lTitlePicture = new QLabel(QStringLiteral("System Preferences"), pTitle);
    QFont titleFont = lTitlePicture->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    lTitlePicture->setFont(titleFont);
    titleLayout->addWidget(lTitlePicture, 1);
    layout->addWidget(pTitle);

    pcPages = new QTabWidget(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    // Each page is built with the window as parent and then handed to its scroll area, which takes
    // it over through setWidget.
    pcPages->addTab(SysSettingsScrolled(BuildFoldersPage()), QStringLiteral("Folders"));
    pcPages->addTab(SysSettingsScrolled(BuildGeneralPage()), QStringLiteral("General"));
    pcPages->addTab(SysSettingsScrolled(BuildEmailPage()), QStringLiteral("Email"));
    pcPages->addTab(SysSettingsScrolled(BuildProxyPage()), QStringLiteral("Proxy"));
    layout->addWidget(pcPages, 1);
    layout->addWidget(BuildButtons());
    resize(SysSettingsWidth, 620);

    // The default folder picker is a modal directory dialog over this window. Replacing the member
    // lets the Browse path run without a dialog.
    BrowseForFolder = [this](const QString& Title, const QString& Start) {
        return QFileDialog::getExistingDirectory(this, Title, Start);
    };
}

TfSysSettings::~TfSysSettings() = default;

QWidget* TfSysSettings::BuildFoldersPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    // The order of this table is the folder index used by bBrowse, bRevert, BrowseClick and
    // RevertClick: 0 project, 1 report, 2 temp, 3 script. Edit points at the member the loop fills
    // in.
    const struct {
        QLineEdit** Edit;
        const char* Name;
        const char* Label;
        const char* Hint;
    } folders[] = {
        {&eDataFolder, "eDataFolder", "SQL Zarvo Project Folder", "Location for project list and project files"},
        {&eReportFolder, "eReportFolder", "SQL Zarvo Report Folder", "This is the default location for saving reports"},
        {&eTempLocation, "eTempLocation", "SQL Zarvo Temp Data Folder",
         "Where data comparisons keep their result files"},
        {&eScriptFolder, "eScriptFolder", "SQL Zarvo Script Folder", "This is the default location for saving scripts"},
    };
    for (int index = 0; index < 4; ++index) {
        const auto& folder = folders[index];
        auto* label = new QLabel(QString::fromLatin1(folder.Label), page);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        layout->addWidget(label);
        // Each folder edit gets the window installed as its event filter, so eventFilter sees the
        // edit's events before the edit does.
        auto* row = new QHBoxLayout();
        *folder.Edit = SysSettingsEdit(page, QString::fromLatin1(folder.Name));
        (*folder.Edit)->installEventFilter(this);
        row->addWidget(*folder.Edit, 1);
        bBrowse[index] = new QPushButton(QStringLiteral("Browse"), page);
        // The index is captured by value, so each button reports its own folder.
        connect(bBrowse[index], &QPushButton::clicked, this, [this, index] { BrowseClick(index); });
        row->addWidget(bBrowse[index]);
        // The project folder gets no Revert button, so bRevert[0] stays null. The other Revert
        // buttons start hidden.
        if (index > 0) {
            bRevert[index] = new QPushButton(QStringLiteral("Revert"), page);
            bRevert[index]->setVisible(false);
            connect(bRevert[index], &QPushButton::clicked, this, [this, index] { RevertClick(index); });
            row->addWidget(bRevert[index]);
        }
        layout->addLayout(row);
        layout->addWidget(SysSettingsNote(page, QString::fromLatin1(folder.Hint)));
        layout->addSpacing(6);
    }
    layout->addWidget(SysSettingsNote(page, QStringLiteral("* If a folder does not exist and if possible it will be "
                                                           "created")));
    layout->addStretch(1);
    return page;
}

QCheckBox* TfSysSettings::AddCheck(QWidget* Page, const QString& Caption)
{
    return new QCheckBox(Caption, Page);
}

QWidget* TfSysSettings::BuildGeneralPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(6);

    QGridLayout* project = SysSettingsGroup(layout, page, QStringLiteral("Global Project Settings"));
    // Item 0 is a prompt rather than a project type; LoadGeneral falls back to it when the stored
    // type is out of range.
    cbDefaultProjectType = SysSettingsCombo(page, QStringLiteral("cbDefaultProjectType"),
                                            {QStringLiteral("Select Default Project Type"),
                                             QStringLiteral("Schema Compare"), QStringLiteral("Data Compare"),
                                             QStringLiteral("Schema View")});
    project->addWidget(new QLabel(QStringLiteral("Default Project Type:"), page), 0, 0);
    project->addWidget(cbDefaultProjectType, 0, 1);
    auto* projectChecks = new QGridLayout();
    project->addLayout(projectChecks, 1, 0, 1, 2);
    // Each pair stores the new box in the member it points to. The list order decides the
    // two-column placement, filling left then right.
    for (auto [box, caption] : {std::pair{&cbSavePass, "Check Save passwords in projects "},
                                {&cbAutoRefresh, "Default Automatic refresh on Script"},
                                {&cbAutoChkMap, "Check Mapped Tables in Data Compare Projects"},
                                {&cbAutoSave, "Auto Save projects when closing tab"},
                                {&cbPersistFilter, "Auto persist filters"},
                                {&cbPSTextFilter, "Don't persist text filter"},
                                {&cbFormatFile, "Format XML Project File"},
                                {&cbAllowDelete, "Allow Delete Projects"},
                                {&cbPGSort, "Project Groups Sort - Ignore case"}}) {
        *box = AddCheck(page, QString::fromLatin1(caption));
        SysSettingsPlace(projectChecks, *box);
    }

    QGridLayout* general = SysSettingsGroup(layout, page, QStringLiteral("General Settings"));
    for (auto [box, caption] : {std::pair{&cbUpdates, "Regularly check and notify me of software updates"},
                                {&cbHideTrans, "Hide Screen Transitions"},
                                {&cbTabs, "Leave Tab character in SQL Scripts"},
                                {&cbAutoRunTab, "Auto Select Run Tab"},
                                {&cbAllowMove, "Allow Tab Move"},
                                {&cbTab, "Tab Last Focused"},
                                {&cbKeepSwitch, "Keep switch in session"}}) {
        *box = AddCheck(page, QString::fromLatin1(caption));
        SysSettingsPlace(general, *box);
    }
    // Of the boxes made in these loops, only the updates box gets an object name.
    cbUpdates->setObjectName(QStringLiteral("cbUpdates"));
    auto* tabRow = new QFormLayout();
    eTabs = new QSpinBox(page);
    eTabs->setObjectName(QStringLiteral("eTabs"));
    // The range is 0 to 15; 4 is only the value until Load sets the stored one.
    eTabs->setRange(0, 15);
    eTabs->setValue(4);
    tabRow->addRow(QStringLiteral("Tab Stops:"), SysSettingsNarrow(eTabs));
    cbTabStyle = SysSettingsCombo(page, QStringLiteral("cbTabStyle"),
                                  {QStringLiteral("Database Name"), QStringLiteral("Project Name")});
    // No style is selected at first. While the index stays at -1, StoreGeneral leaves TabDisplay
    // unchanged.
    cbTabStyle->setCurrentIndex(-1);
    tabRow->addRow(QStringLiteral("Tab Name Style:"), cbTabStyle);
    eLoginPassword = SysSettingsSecretEdit(page, QStringLiteral("eLoginPassword"));
    eLoginPassword->setPlaceholderText(QStringLiteral("A new password for each generated login"));
    tabRow->addRow(QStringLiteral("Generated Login Password:"), eLoginPassword);
    // The seven checks take counts 0 to 6, which fill rows 0 to 3. So rowCount is 4: the tab form
    // goes at row 4 and the reset button at row 5.
    const int generalRow = general->rowCount();
    general->addLayout(tabRow, generalRow, 0, 1, 2);
    bResetWarns = new QPushButton(QStringLiteral("Reset Warnings"), page);
    bResetWarns->setObjectName(QStringLiteral("bResetWarns"));
    connect(bResetWarns, &QPushButton::clicked, this, &TfSysSettings::bResetWarnsClick);
    general->addWidget(bResetWarns, generalRow + 1, 0, Qt::AlignLeft);

    QGridLayout* connection = SysSettingsGroup(layout, page, QStringLiteral("Default Connection Settings"));
    auto* timeouts = new QFormLayout();
    // The timeouts are plain text edits; Store turns text that is no whole number into 30.
    eConTimeOut = SysSettingsEdit(page, QStringLiteral("eConTimeOut"));
    eCmdTimeOut = SysSettingsEdit(page, QStringLiteral("eCmdTimeOut"));
    timeouts->addRow(QStringLiteral("Connection Timeout:"), SysSettingsNarrow(eConTimeOut));
    timeouts->addRow(QStringLiteral("Command Timeout:"), SysSettingsNarrow(eCmdTimeOut));
    connection->addLayout(timeouts, 0, 0, 1, 2);
    auto* connectionChecks = new QGridLayout();
    connection->addLayout(connectionChecks, 1, 0, 1, 2);
    for (auto [box, caption] : {std::pair{&cbServerSide, "Use Server Side Cursor"},
                                {&cbXact, "Use Set XAct_Abort On"},
                                {&cbSingleXAct, "Single Transaction XAact_Abort off"},
                                {&cbNoExec, "Single Transaction NoExec"}}) {
        *box = AddCheck(page, QString::fromLatin1(caption));
        SysSettingsPlace(connectionChecks, *box);
    }
    // The MySQL row starts hidden; LoadGeneral shows it when the settings have MySQL settings.
    pMySQL = new QWidget(page);
    auto* mysql = new QHBoxLayout(pMySQL);
    mysql->setContentsMargins(0, 0, 0, 0);
    mysql->addWidget(new QLabel(QStringLiteral("MySQL Defaults"), pMySQL));
    cbMySQLExt = AddCheck(pMySQL, QStringLiteral("Use External DLL for MySQL"));
    cbMySQLEmbed = AddCheck(pMySQL, QStringLiteral("Connect to Embedded MySQL"));
    mysql->addWidget(cbMySQLExt);
    mysql->addWidget(cbMySQLEmbed);
    mysql->addStretch(1);
    pMySQL->setVisible(false);
    connection->addWidget(pMySQL, 2, 0, 1, 2);
    layout->addStretch(1);
    return page;
}

QWidget* TfSysSettings::BuildEmailPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* group = new QGroupBox(QStringLiteral("Email Configuration"), page);
    auto* form = new QFormLayout(group);
    eHost = SysSettingsEdit(page, QStringLiteral("eHost"));
    sePort = new QSpinBox(page);
    sePort->setObjectName(QStringLiteral("sePort"));
    // Any TCP port number is allowed; 25 is only the value until Load sets the stored port.
    sePort->setRange(0, 65535);
    sePort->setValue(25);
    eUser = SysSettingsEdit(page, QStringLiteral("eUser"));
    eEmailPass = SysSettingsSecretEdit(page, QStringLiteral("eEmailPass"));
    cbTLS = SysSettingsCombo(page, QStringLiteral("cbTLS"),
                             {QStringLiteral("Use None"), QStringLiteral("Use Implicit TLS"),
                              QStringLiteral("Use Requires TLS"), QStringLiteral("Use Explicit TLS")});
    eSender = SysSettingsEdit(page, QStringLiteral("eSender"));
    eSender->setPlaceholderText(QStringLiteral("From email address"));
    form->addRow(QStringLiteral("Email Host:"), eHost);
    form->addRow(QStringLiteral("Port:"), SysSettingsNarrow(sePort));
    form->addRow(QStringLiteral("User Name:"), eUser);
    form->addRow(QStringLiteral("Password:"), eEmailPass);
    form->addRow(QStringLiteral("TLS:"), cbTLS);
    form->addRow(QStringLiteral("Sender Email:"), eSender);
    layout->addWidget(group);

    auto* test = new QHBoxLayout();
    eSendTo = SysSettingsEdit(page, QStringLiteral("eSendTo"));
    eSendTo->setPlaceholderText(QStringLiteral("Send test to Address"));
    bTestEmail = new QPushButton(QStringLiteral("Send Test Email"), page);
    bTestEmail->setObjectName(QStringLiteral("bTestEmail"));
    connect(bTestEmail, &QPushButton::clicked, this, &TfSysSettings::bTestEmailClick);
    test->addWidget(eSendTo, 1);
    test->addWidget(bTestEmail);
    layout->addLayout(test);
    lWaitDe = new QLabel(page);
    lWaitDe->setObjectName(QStringLiteral("lWaitDe"));
    lWaitDe->setVisible(false);
    gWaitEm = new QProgressBar(page);
    // A range of 0 to 0 makes the bar a busy indicator with no progress value. The bar and the
    // label above it start hidden.
    gWaitEm->setRange(0, 0);
    gWaitEm->setTextVisible(false);
    gWaitEm->setMaximumHeight(8);
    gWaitEm->setVisible(false);
    layout->addWidget(lWaitDe);
    layout->addWidget(gWaitEm);
    layout->addStretch(1);
    return page;
}

QWidget* TfSysSettings::BuildProxyPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* group = new QGroupBox(QStringLiteral("Proxy Configuration"), page);
    auto* form = new QFormLayout(group);
    cbProxy = new QCheckBox(QStringLiteral("Use Proxy for Internet Connection"), page);
    cbProxy->setObjectName(QStringLiteral("cbProxy"));
    eProxyServer = SysSettingsEdit(page, QStringLiteral("eProxyServer"));
    // The proxy port is free text. StoreMailAndProxy keeps the previous port when the text does
    // not read as a whole number.
    ePort = SysSettingsEdit(page, QStringLiteral("ePort"));
    eUserName = SysSettingsEdit(page, QStringLiteral("eUserName"));
    ePassword = SysSettingsSecretEdit(page, QStringLiteral("ePassword"));
    cbAuth = SysSettingsCombo(page, QStringLiteral("cbAuth"),
                              {QStringLiteral("None"), QStringLiteral("Basic"), QStringLiteral("Digest"),
                               QStringLiteral("NTLM")});
    form->addRow(cbProxy);
    form->addRow(QStringLiteral("Proxy Server:"), eProxyServer);
    form->addRow(QStringLiteral("Port:"), SysSettingsNarrow(ePort));
    form->addRow(QStringLiteral("User Name:"), eUserName);
    form->addRow(QStringLiteral("Password:"), ePassword);
    form->addRow(QStringLiteral("Authentication:"), cbAuth);
    // Each toggle re-applies the checked state to every proxy field at once.
    connect(cbProxy, &QCheckBox::toggled, this, &TfSysSettings::ProxyChanged);
    layout->addWidget(group);
    layout->addStretch(1);
    return page;
}

QWidget* TfSysSettings::BuildButtons()
{
    auto* panel = new QWidget(this);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    // The ampersands give the two buttons Alt+S and Alt+C shortcuts.
    bSave = new QPushButton(QStringLiteral("&Save"), panel);
    bSave->setObjectName(QStringLiteral("bSave"));
    bClose = new QPushButton(QStringLiteral("&Cancel"), panel);
    bClose->setObjectName(QStringLiteral("bClose"));
    connect(bSave, &QPushButton::clicked, this, &TfSysSettings::bSaveClick);
    connect(bClose, &QPushButton::clicked, this, &TfSysSettings::bCloseClick);
    layout->addWidget(bSave);
    layout->addWidget(bClose);
    return panel;
}

// The proxy box enables the proxy's labels and controls together.
void TfSysSettings::ProxyChanged()
{
    // Read once so that every field and label gets the same state.
    const bool active = cbProxy->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(eProxyServer), static_cast<QWidget*>(ePort),
                             static_cast<QWidget*>(eUserName), static_cast<QWidget*>(ePassword),
                             static_cast<QWidget*>(cbAuth)}) {
        control->setEnabled(active);
        // Labels are looked up only when the control's parent widget has a form layout. Otherwise
        // the cast gives null and only the control itself changes.
        if (auto* form = qobject_cast<QFormLayout*>(control->parentWidget()->layout())) {
            if (QWidget* label = form->labelForField(control)) {
                label->setEnabled(active);
            }
        }
    }
}
