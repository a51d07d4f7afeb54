/*
 * Drives the install wizard window. The action and back buttons step through the pages, and each
 * arrival goes through MakePage, which resets the buttons and then applies that page's rules. The
 * engine MC holds the settings the edits are filled from and written back to, and it answers
 * readiness, running state and uninstall. The shell FShell does the dialogs, folder choice,
 * addresses and program start. Start-up runs on the first show, and the internet test reports back
 * later through a custom event handled in event().
 */
#include "installer/wizard/main_form.h"

#include "installer/wizard/finish_row.h"
#include "installer/wizard/net_access_test.h"
#include "installer/wizard/wizard_engine.h"
#include "installer/wizard/wizard_shell.h"

#include "app/web/web_forms.h"
#include "project/completion_file_name.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "ui/controls/new_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTimer>

// The wizard's documents and wait animation are built into zarvoconfig.
static void InitWizardResources()
{
    Q_INIT_RESOURCE(wizard);
}

namespace {

const QString RunningWarning =
    QStringLiteral("SQL QRX is currently running. Please close the application before proceeding");

// Empty text when the resource cannot be opened, so a page shows blank rather than failing.
QString ReadResourceText(const QString& Name)
{
    QFile file(Name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TfMain::TfMain(std::unique_ptr<TWizardEngine> Engine, std::unique_ptr<TWizardShell> Shell, QWidget* Parent)
    : QWidget(Parent)
    , NetService(WebServiceDefaults())
    , MC(std::move(Engine))
    , FShell(std::move(Shell))
{
    InitWizardResources();
    // The widgets must exist before ConnectHandlers wires them.
    BuildWindow();
    ConnectHandlers();
}

TfMain::~TfMain() = default;

void TfMain::ConnectHandlers()
{
    connect(bAction, &QAbstractButton::clicked, this, &TfMain::bActionClick);
    connect(bPrev, &QAbstractButton::clicked, this, &TfMain::bPrevClick);
    connect(bCancel, &QAbstractButton::clicked, this, &TfMain::bCancelClick);
    connect(bUninstall, &QAbstractButton::clicked, this, &TfMain::bUninstallClick);
    connect(bWeb, &QAbstractButton::clicked, this, &TfMain::bWebClick);
    connect(cbLicAgree, &QCheckBox::toggled, this, &TfMain::cbLicAgreeClick);
    connect(eAppFolder, &QLineEdit::textChanged, this, &TfMain::eAppFolderChange);
    connect(bBrowseAppFolder, &QAbstractButton::clicked, this, &TfMain::bBrowseAppFolderClick);
    connect(bBrowseDataFolder, &QAbstractButton::clicked, this, &TfMain::bBrowseDataFolderClick);
    connect(bBrowseReportFolder, &QAbstractButton::clicked, this, &TfMain::bBrowseReportFolderClick);
    connect(bBrowseScript, &QAbstractButton::clicked, this, &TfMain::bBrowseScriptClick);
    connect(bBrowseTempFolder, &QAbstractButton::clicked, this, &TfMain::bBrowseTempFolderClick);
    connect(bRevertRep, &QAbstractButton::clicked, this, &TfMain::bRevertRepClick);
    connect(bRevertScript, &QAbstractButton::clicked, this, &TfMain::bRevertScriptClick);
    connect(bRevertTemp, &QAbstractButton::clicked, this, &TfMain::bRevertTempClick);
    connect(bDefault, &QAbstractButton::clicked, this, &TfMain::bDefaultClick);
    connect(cbProxy, &QCheckBox::toggled, this, &TfMain::cbProxyClick);
    // All four proxy edits write the whole proxy group back to the settings when left.
    for (QLineEdit* edit : {eProxyServer, eUserName, ePassword, ePort}) {
        connect(edit, &QLineEdit::editingFinished, this, &TfMain::eUserNameExit);
    }
    connect(FRunTimer, &QTimer::timeout, this, &TfMain::RunTimerTimer);
    for (QTextBrowser* box : {mRelNotes, mLicense}) {
        connect(box, &QTextBrowser::anchorClicked, this,
                [this](const QUrl& Link) { FShell->OpenAddress(Link.toString()); });
    }
}

int TfMain::PageIndex() const
{
    return PageList->currentIndex();
}

void TfMain::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    // FHasLoaded stays false after a failed start-up, so every later show runs FormActivate again
    // and restarts the engine.
    if (!FHasLoaded) {
        FormActivate();
    }
}

void TfMain::FormActivate()
{
    if (FHasLoaded) {
        return;
    }
    lAppExplain->setText(QStringLiteral("SQL QRX is the SQL Zarvo tool that compares, views and synchronises SQL "
                                        "Server, Oracle and MySQL databases. Choose the folder it is installed to."));
    MC->StartUp();
    PageList->setCurrentIndex(pgReleaseNotes);
    MakePage(pgReleaseNotes);
    lAppWarning->setText(MC->Alert().isEmpty() ? QStringLiteral("No Warnings") : MC->Alert());
    // On failure the settings are not filled and the documents not loaded; the release notes box
    // shows the error instead.
    if (!MC->Ready()) {
        ShowStartUpFailure();
        return;
    }
    FillFromSettings();
    LoadDocuments();
    FHasLoaded = true;
    if (bAction->isEnabled() && bAction->isVisible()) {
        bAction->setFocus();
    }
}

void TfMain::ShowStartUpFailure()
{
    bAction->setEnabled(false);
    mRelNotes->setPlainText(
        QStringLiteral("There was  problem reading from Registry and configuring SQL Zarvo.\n%1\n%2\nError Code: %3")
            .arg(MC->Error(), MC->Alert())
            .arg(MC->Stage()));
}

void TfMain::LoadDocuments()
{
    mRelNotes->setHtml(ReadResourceText(QStringLiteral(":/wizard/relnotes.html")));
    mLicense->setHtml(ReadResourceText(QStringLiteral(":/wizard/license.html")));
}

void TfMain::FillFromSettings()
{
    const TSystemSettings& settings = MC->Settings();
    FillFolderEdits();
    // A package's program stays where the package put it.
    eAppFolder->setReadOnly(MC->Packaged());
    bBrowseAppFolder->setVisible(!MC->Packaged());
    cbAutoUpdate->setChecked(settings.AutoUpdateCheck);
    cbProxy->setChecked(settings.HTTP_Proxy_Active);
    // setChecked emits toggled only on a change, so the enabled state of the proxy controls is set
    // explicitly here.
    cbProxyClick();
    if (settings.HTTP_Proxy_Active) {
        eProxyServer->setText(settings.HTTP_Proxy);
        eUserName->setText(settings.HTTP_User);
        ePassword->setText(settings.HTTP_Password);
        ePort->setText(QString::number(settings.HTTP_Port));
        // A stored type outside the combo is clamped, e.g. 7 with three entries selects index 2.
        cbAuth->setCurrentIndex(qBound(0, settings.HTTP_Proxy_Type, cbAuth->count() - 1));
    }
    ShowCurrentProjectType();
}

void TfMain::FillFolderEdits()
{
    const TSystemSettings& settings = MC->Settings();
    eAppFolder->setText(settings.AppFolder);
    eDataFolder->setText(settings.ProjectFolder);
    eTempFolder->setText(settings.Tempfolder);
    eReportFolder->setText(settings.Reportfolder);
    eScriptFolder->setText(settings.Scriptfolder);
}

void TfMain::ShowCurrentProjectType()
{
    const int type = MC->Settings().DefaultProjectType;
    switch (type) {
    case 1: lCurrentType->setText(QStringLiteral("Current set to Schema Compare")); break;
    case 2: lCurrentType->setText(QStringLiteral("Current set to Data Compare")); break;
    case 3:
    case 4: lCurrentType->setText(QStringLiteral("Current set to Schema View")); break;
    default: lCurrentType->setText(QStringLiteral("Current set to Not Defined")); break;
    }
    // Types 3 and 4 share one label, while the combo takes the raw type; a type with no entry
    // selects index 0.
    cbProjectType->setCurrentIndex(type >= 0 && type < cbProjectType->count() ? type : 0);
}

void TfMain::bActionClick()
{
    // pgFinish is the last page, so the action button does nothing there.
    if (PageIndex() < pgFinish) {
        PageList->setCurrentIndex(PageIndex() + 1);
        MakePage(PageIndex());
    }
}

void TfMain::bPrevClick()
{
    if (PageIndex() > pgReleaseNotes) {
        PageList->setCurrentIndex(PageIndex() - 1);
        MakePage(PageIndex());
    }
}

void TfMain::MakePage(int PageID)
{
    // Every page starts from an enabled Next button and a stopped poll, so leaving the config page
    // ends its running check.
    bAction->setText(QStringLiteral("&Next"));
    bAction->setEnabled(true);
    FRunTimer->stop();
    bPrev->setVisible(PageID != pgReleaseNotes);
    switch (PageID) {
    case pgReleaseNotes:
        bUninstall->show();
        // Without a start-up there is nothing to install with.
        bAction->setEnabled(MC->Ready());
        break;
    case pgLicense:
        bUninstall->hide();
        // The page's handlers read PageIndex, so callers set the current page before MakePage.
        cbLicAgreeClick();
        break;
    case pgAppFolder:
    case pgDataFolder: eAppFolderChange(); break;
    case pgConfig:
        bAction->setText(QStringLiteral("&Install"));
        // While the program runs, Install stays disabled and the timer polls until RunTimerTimer
        // sees it gone.
        if (MC->IsZarvoRunning()) {
            lConfigWarning->setText(RunningWarning);
            lConfigWarning->show();
            bAction->setEnabled(false);
            FRunTimer->start();
        }
        break;
    case pgFinish:
        // The finish rows are set up before the configuration is saved.
        BeginFinish();
        SaveConfigData();
        break;
    default: break;
    }
}

void TfMain::cbLicAgreeClick()
{
    if (PageIndex() == pgLicense) {
        bAction->setEnabled(cbLicAgree->isChecked());
    }
}

void TfMain::eAppFolderChange()
{
    if (PageIndex() == pgAppFolder || PageIndex() == pgDataFolder) {
        bAction->setEnabled(!eAppFolder->text().trimmed().isEmpty());
    }
}

void TfMain::RunTimerTimer()
{
    // Keeps polling while the program still runs; the first poll that finds it gone re-enables
    // Install.
    if (MC->IsZarvoRunning()) {
        return;
    }
    FRunTimer->stop();
    lConfigWarning->hide();
    bAction->setEnabled(true);
}

void TfMain::BrowseInto(QLineEdit* Edit, TNewButton* Revert)
{
    const QString chosen = FShell->ChooseFolder(this, QString(), Edit->text().trimmed());
    // An empty choice means the dialog was cancelled, and the edit is left alone.
    if (chosen.isEmpty()) {
        return;
    }
    Edit->setText(WithTrailingDelimiter(chosen));
    // A folder chosen by hand replaces the suggestion, so its revert button goes away.
    if (Revert) {
        Revert->hide();
    }
}

void TfMain::bBrowseAppFolderClick()
{
    BrowseInto(eAppFolder, nullptr);
}

void TfMain::bBrowseReportFolderClick()
{
    BrowseInto(eReportFolder, bRevertRep);
}

void TfMain::bBrowseScriptClick()
{
    BrowseInto(eScriptFolder, bRevertScript);
}

void TfMain::bBrowseTempFolderClick()
{
    BrowseInto(eTempFolder, bRevertTemp);
}

void TfMain::bBrowseDataFolderClick()
{
    const QString chosen =
        FShell->ChooseFolder(this, QStringLiteral("Set Primary Project Folder"), eDataFolder->text().trimmed());
    if (chosen.isEmpty()) {
        return;
    }
    const QString project = WithTrailingDelimiter(chosen);
    // Choosing the same project folder again keeps the current suggestions and their saved
    // originals.
    if (project == eDataFolder->text()) {
        return;
    }
    SuggestDataFolders(project);
}

// The data folders follow a new project folder; an empty folder edit takes
// the product's own subfolder where the plain one is already in use.
void TfMain::SuggestDataFolders(const QString& Project)
{
    // The edits' texts are saved first, so the revert buttons can put them back.
    OrgReportFolder = eReportFolder->text();
    OrgTempFolder = eTempFolder->text();
    OrgScriptFolder = eScriptFolder->text();
    eDataFolder->setText(Project);
    const auto suggest = [&Project](const QString& Kept, const QString& Plain, const QString& Own) {
        const QString plain = Project + Plain + QLatin1Char('/');
        // A non-empty edit always takes the plain subfolder; an empty edit whose plain subfolder
        // already exists takes the own one, e.g. project /d/ with an empty report edit and an
        // existing /d/Reports/ gets the own subfolder under /d/.
        return Kept.isEmpty() && QFileInfo(plain).isDir() ? Project + Own + QLatin1Char('/') : plain;
    };
    eReportFolder->setText(suggest(OrgReportFolder, QStringLiteral("Reports"), QStringLiteral("SQL QRX/Reports")));
    eTempFolder->setText(suggest(OrgTempFolder, QStringLiteral("Temp"), QStringLiteral("Temp/SQLQRX")));
    eScriptFolder->setText(suggest(OrgScriptFolder, QStringLiteral("Script"), QStringLiteral("SQL QRX/Script")));
    for (TNewButton* revert : {bRevertRep, bRevertScript, bRevertTemp}) {
        revert->show();
    }
}

void TfMain::bRevertRepClick()
{
    eReportFolder->setText(OrgReportFolder);
    bRevertRep->hide();
}

void TfMain::bRevertScriptClick()
{
    eScriptFolder->setText(OrgScriptFolder);
    bRevertScript->hide();
}

void TfMain::bRevertTempClick()
{
    eTempFolder->setText(OrgTempFolder);
    bRevertTemp->hide();
}

void TfMain::bDefaultClick()
{
    // The engine resets the folder settings, and the edits are refilled from them.
    MC->SetDefaultFolders();
    FillFolderEdits();
}

void TfMain::cbProxyClick()
{
    for (QWidget* control : ProxyControls) {
        control->setEnabled(cbProxy->isChecked());
    }
}

void TfMain::eUserNameExit()
{
    TSystemSettings& settings = MC->Settings();
    settings.HTTP_Proxy = eProxyServer->text();
    settings.HTTP_User = eUserName->text();
    settings.HTTP_Proxy_Type = cbAuth->currentIndex();
    // Kept in clear in memory; the settings' save enciphers it.
    if (!ePassword->text().isEmpty()) {
        settings.HTTP_Password = ePassword->text();
    }
    bool whole = false;
    const int port = ePort->text().trimmed().toInt(&whole);
    // Only a whole number replaces the stored port.
    if (whole) {
        settings.HTTP_Port = port;
    }
}

bool TfMain::SetProxyData()
{
    // With the proxy off, nothing is stored and the check passes.
    if (!cbProxy->isChecked()) {
        return true;
    }
    TSystemSettings& settings = MC->Settings();
    settings.HTTP_Proxy = eProxyServer->text();
    settings.HTTP_User = eUserName->text();
    settings.HTTP_Password = ePassword->text();
    settings.HTTP_Proxy_Type = cbAuth->currentIndex();
    bool whole = false;
    const int port = ePort->text().trimmed().toInt(&whole);
    // The server, user, password and type are stored before the port is checked, so a bad port
    // such as 70000 leaves them written and returns false.
    if (!whole || port < 0 || port > 65535) {
        return false;
    }
    settings.HTTP_Port = port;
    return true;
}

void TfMain::lTestClick()
{
    // The label stays disabled while a test runs, so a second click cannot start another.
    if (!lTest->isEnabled()) {
        return;
    }
    if (PageIndex() == pgConfig) {
        SetProxyData();
    }
    StartWait();
    lTest->setText(QStringLiteral("Checking..."));
    lTest->setEnabled(false);
    TWebProxy proxy = WebProxyFrom(MC->Settings());
    // A proxy without a server is not used, even with the box checked.
    proxy.UseProxy = cbProxy->isChecked() && !proxy.Server.isEmpty();
    if (!StartNetAccessTest(this, NetService, proxy)) {
        // A test that cannot start is shown as a failed connection at once.
        TestZarvoConnect(false);
    }
}

void TfMain::TestZarvoConnect(bool Answered)
{
    StopWait();
    lTest->setText(Answered ? QStringLiteral("Connect - OK") : QStringLiteral("Connect Failed"));
    lTest->setEnabled(true);
}

void TfMain::StartWait()
{
    aniWait->show();
    FWaitMovie->start();
}

void TfMain::StopWait()
{
    FWaitMovie->stop();
    aniWait->hide();
}

void TfMain::bCancelClick()
{
    if (!bCancel->isEnabled()) {
        return;
    }
    // The program starts only when the run-on-quit box is both shown and checked, and the engine
    // knows its executable.
    if (cbRunOnQuit->isVisible() && cbRunOnQuit->isChecked() && !MC->ExecFilename().isEmpty()) {
        FShell->StartProgram(MC->ExecFilename());
    }
    close();
}

void TfMain::bUninstallClick()
{
    if (!FShell->Confirm(this, QStringLiteral("Completely uninstall SQL QRX from your computer ?"))) {
        return;
    }
    StartWait();
    const bool removed = MC->Uninstall();
    StopWait();
    // The engine's alert is shown whether or not the removal worked; the window closes only after
    // a removal.
    FShell->Inform(this, MC->Alert());
    if (removed) {
        close();
    }
}

void TfMain::bWebClick()
{
    FShell->OpenAddress(WebAddress);
}

bool TfMain::event(QEvent* Event)
{
    if (Event->type() == static_cast<QEvent::Type>(WM_NET_TEST_RESULT)) {
        // WParam 1 means the site answered; any other value shows as failed.
        TestZarvoConnect(static_cast<TWindowMessageEvent*>(Event)->Message.WParam == 1);
        return true;
    }
    return QWidget::event(Event);
}

bool TfMain::eventFilter(QObject* Watched, QEvent* Event)
{
    // A left-button release on the label acts as a click on it.
    if (Watched == lTest && Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        lTestClick();
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

void TfMain::paintEvent(QPaintEvent* Event)
{
    QWidget::paintEvent(Event);
    QPainter painter(this);
    painter.setPen(QColor(39, 167, 243));
    // The rectangle is shrunk by one pixel so its right and bottom edges fall inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// The borderless window is dragged by its top band.
void TfMain::mousePressEvent(QMouseEvent* Event)
{
    // Presses within the top 16 pixels start a window move; any other press goes to the base
    // class.
    if (Event->button() == Qt::LeftButton && Event->position().y() < CaptionBandHeight) {
        FShell->StartWindowMove(this);
        Event->accept();
        return;
    }
    QWidget::mousePressEvent(Event);
}
