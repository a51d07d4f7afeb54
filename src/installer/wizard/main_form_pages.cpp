// Building the wizard's window: its pages, the status rows and the buttons.
#include "installer/wizard/finish_row.h"
#include "installer/wizard/main_form.h"

#include "ui/controls/new_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QColor FrameColour(39, 167, 243);
// Width of each Revert button and of the blank kept in the folder row without one, so that all
// four edits end at the same place.
constexpr int RevertWidth = 64;
// Red text shared by the app-folder warning and the config-page warning.
const QString WarningStyle = QStringLiteral("color: #d62d20;");

// Carlito has Calibri's metrics; without it the system font serves.
QFont WizardFont()
{
    // The family list is checked on each call; in both branches the size is fixed at 15 pixels.
    QFont font = QFontDatabase::families().contains(QStringLiteral("Carlito")) ? QFont(QStringLiteral("Carlito"))
                                                                                 : QFont();
    font.setPixelSize(15);
    return font;
}

// Starts from the label's own font, which it inherits from the page and so from the window font
// that BuildWindow sets before building the pages; only the size and weight change.
QLabel* Title(const QString& Text, QWidget* Parent)
{
    auto* label = new QLabel(Text, Parent);
    QFont font = label->font();
    font.setPixelSize(22);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: rgb(39, 167, 243);"));
    return label;
}

// Word-wrapped label used for body text and captions; Note builds on it.
QLabel* Text(const QString& Text, QWidget* Parent)
{
    auto* label = new QLabel(Text, Parent);
    label->setWordWrap(true);
    return label;
}

QLabel* Note(const QString& Text, QWidget* Parent)
{
    // Qualified with :: because the parameter named Text hides the function of the same name.
    auto* label = ::Text(Text, Parent);
    label->setStyleSheet(QStringLiteral("color: #606060;"));
    return label;
}

// Caption and frame are shown and focus is strong, so Tab reaches the button; an empty Hint leaves
// no tooltip.
TNewButton* Button(const QString& Caption, QWidget* Parent, const QString& Hint = {})
{
    auto* button = new TNewButton(Parent);
    button->setText(Caption);
    button->SetShowCaption(true);
    button->SetShowFrame(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setToolTip(Hint);
    button->setMinimumSize(86, 30);
    return button;
}

QTextBrowser* DocumentBox(QWidget* Parent)
{
    auto* box = new QTextBrowser(Parent);
    box->setReadOnly(true);
    // Links are not followed inside the box; the placeholder shows until a text is loaded.
    box->setOpenLinks(false);
    box->setPlaceholderText(QStringLiteral("Loading...."));
    return box;
}

QVBoxLayout* PageLayout(QWidget* Page)
{
    // Passing the page makes this the page's layout; the side margins of 24 match the logo's and
    // the button bar's, so all content lines up.
    auto* layout = new QVBoxLayout(Page);
    layout->setContentsMargins(24, 8, 24, 8);
    layout->setSpacing(8);
    return layout;
}

} // namespace

void TfMain::BuildWindow()
{
    // The window has no system frame, and its size is fixed at ClientWidth by ClientHeight.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("SQL QRX Config"));
    setFixedSize(ClientWidth, ClientHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    setPalette(palette);
    setFont(WizardFont());

    auto* layout = new QVBoxLayout(this);
    // The top margin is CaptionBandHeight, so the logo and pages start below that band.
    layout->setContentsMargins(1, CaptionBandHeight, 1, 12);
    layout->setSpacing(6);
    auto* logo = new QLabel(QStringLiteral("<span style='font-size:30px; font-weight:bold; color:rgb(39,167,243)'>SQL "
                                           "Zarvo</span> <span style='font-size:18px; color:#606060'>SQL QRX</span>"),
                            this);
    logo->setContentsMargins(24, 0, 24, 0);
    layout->addWidget(logo);

    // The order of addWidget gives each page its index in PageList, so the pg constants used with
    // setCurrentIndex must follow it: the finish page is added sixth, index 5.
    PageList = new QStackedWidget(this);
    PageList->addWidget(BuildReleaseNotesPage());
    PageList->addWidget(BuildLicensePage());
    PageList->addWidget(BuildAppFolderPage());
    PageList->addWidget(BuildDataFolderPage());
    PageList->addWidget(BuildConfigPage());
    PageList->addWidget(BuildFinishPage());
    // Stretch 1 gives the pages all spare height; the button bar keeps its own.
    layout->addWidget(PageList, 1);
    layout->addWidget(BuildButtonBar());

    // Interval of one second; it is not started here.
    FRunTimer = new QTimer(this);
    FRunTimer->setInterval(1000);
}

QWidget* TfMain::BuildReleaseNotesPage()
{
    auto* page = new QWidget(this);
    auto* layout = PageLayout(page);
    // Unlike the other page titles, this one is kept in a member.
    lWelcome = Title(QStringLiteral("Welcome to SQL Zarvo"), page);
    layout->addWidget(lWelcome);
    layout->addWidget(Text(QStringLiteral("Release Notes"), page));
    mRelNotes = DocumentBox(page);
    layout->addWidget(mRelNotes, 1);
    return page;
}

QWidget* TfMain::BuildLicensePage()
{
    auto* page = new QWidget(this);
    auto* layout = PageLayout(page);
    layout->addWidget(Title(QStringLiteral("SQL Zarvo License"), page));
    mLicense = DocumentBox(page);
    layout->addWidget(mLicense, 1);
    cbLicAgree = new QCheckBox(QStringLiteral("I Agree"), page);
    layout->addWidget(cbLicAgree);
    return page;
}

QWidget* TfMain::BuildAppFolderPage()
{
    auto* page = new QWidget(this);
    auto* layout = PageLayout(page);
    layout->addWidget(Title(QStringLiteral("SQL QRX Installation"), page));
    // Starts empty.
    lAppExplain = Text(QString(), page);
    layout->addWidget(lAppExplain);
    layout->addSpacing(12);
    layout->addWidget(Text(QStringLiteral("Application Folder"), page));
    auto* row = new QHBoxLayout;
    eAppFolder = new QLineEdit(page);
    bBrowseAppFolder = Button(QStringLiteral("Browse"), page);
    row->addWidget(eAppFolder, 1);
    row->addWidget(bBrowseAppFolder);
    layout->addLayout(row);
    layout->addSpacing(12);
    // Shows "No Warnings" at first; selectable so its text can be copied.
    lAppWarning = Text(QStringLiteral("No Warnings"), page);
    lAppWarning->setStyleSheet(WarningStyle);
    lAppWarning->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(lAppWarning);
    layout->addStretch(1);
    return page;
}

QWidget* TfMain::BuildDataFolderPage()
{
    auto* page = new QWidget(this);
    auto* layout = PageLayout(page);
    // Tighter than PageLayout's 8, since this page holds four folder rows and their notes.
    layout->setSpacing(4);
    layout->addWidget(Title(QStringLiteral("SQL QRX") + QStringLiteral(" Data Folders"), page));
    layout->addWidget(Text(QStringLiteral("SQL QRX requires a read/writable folders to store its project list, project "
                                          "data, temp files and other output. We recommend these folders are not "
                                          "shared network folders."),
                           page));
    const QString revertHint = QStringLiteral("Changing the Project Folder generates a \nsuggested folder. \n\nClick "
                                              "Revert to return to the \noriginal folder.");
    // Edit and Browse are pointer references, so the member pointers are assigned. Revert is
    // optional: null gives the row a blank of the same width instead of a button.
    const auto addFolder = [&](const QString& Caption, const QString& Explain, QLineEdit*& Edit, TNewButton*& Browse,
                               TNewButton** Revert) {
        layout->addSpacing(6);
        layout->addWidget(Text(Caption, page));
        if (!Explain.isEmpty()) {
            layout->addWidget(Note(Explain, page));
        }
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        Edit = new QLineEdit(page);
        Browse = Button(QStringLiteral("Browse"), page);
        row->addWidget(Edit, 1);
        row->addWidget(Browse);
        if (Revert) {
            *Revert = Button(QStringLiteral("Revert"), page, revertHint);
            (*Revert)->setFixedWidth(RevertWidth);
            // Hidden, it keeps its place, so that the edits stay aligned.
            QSizePolicy keep = (*Revert)->sizePolicy();
            // With the size kept while hidden, showing or hiding a Revert never shifts its row's
            // edit.
            keep.setRetainSizeWhenHidden(true);
            (*Revert)->setSizePolicy(keep);
            (*Revert)->hide();
            row->addWidget(*Revert);
        } else {
            // A widget takes its width plus the row spacing before it, so the blank is 64 + 6 = 70
            // pixels, the same as a Revert button.
            row->addSpacing(RevertWidth + row->spacing());
        }
        layout->addLayout(row);
    };
    // The Project Folder has no Revert; per the hint, changing it is what suggests the other
    // folders.
    addFolder(QStringLiteral("SQL QRX Project Folder"), {}, eDataFolder, bBrowseDataFolder, nullptr);
    addFolder(QStringLiteral("SQL QRX Report Folder"), QStringLiteral("This is the default location for saving reports"),
              eReportFolder, bBrowseReportFolder, &bRevertRep);
    addFolder(QStringLiteral("SQL QRX Script Folder"), QStringLiteral("This is the default location for saving scripts"),
              eScriptFolder, bBrowseScript, &bRevertScript);
    addFolder(QStringLiteral("SQL QRX Temp Data Folder"),
              QStringLiteral("The data compare process may download a large amount of data from your database server. "
                             "Use the temp data location to store this compare data. A remote location may slow down "
                             "the data compare process."),
              eTempFolder, bBrowseTempFolder, &bRevertTemp);
    layout->addSpacing(8);
    // Aligned left so the layout does not stretch it across the page.
    bDefault = Button(QStringLiteral("Use Default"), page, QStringLiteral("Replace all folder details with default values"));
    layout->addWidget(bDefault, 0, Qt::AlignLeft);
    layout->addStretch(1);
    return page;
}

QWidget* TfMain::BuildConfigPage()
{
    auto* page = new QWidget(this);
    auto* layout = PageLayout(page);
    layout->addWidget(Title(QStringLiteral("SQL QRX Settings"), page));
    layout->addWidget(Text(QStringLiteral("You can now configure some default settings"), page));
    auto* typeRow = new QHBoxLayout;
    cbProjectType = new QComboBox(page);
    // Index 0 is a prompt, not a type; SettingsStep stores the choice only when the index is above
    // 0, so 1 and 2 are the stored types.
    cbProjectType->addItems({QStringLiteral("Select Default Project Type"), QStringLiteral("Schema Compare"),
                             QStringLiteral("Data Compare")});
    lCurrentType = Note(QString(), page);
    typeRow->addWidget(cbProjectType);
    typeRow->addWidget(lCurrentType, 1);
    layout->addLayout(typeRow);
    cbAutoUpdate = new QCheckBox(QStringLiteral("Regularly check and notify me of software updates"), page);
    layout->addWidget(cbAutoUpdate);
    layout->addSpacing(8);
    cbProxy = new QCheckBox(QStringLiteral("Use Proxy for Internet"), page);
    layout->addWidget(cbProxy);

    auto* grid = new QGridLayout;
    // Indented 24 pixels so the proxy fields sit under their checkbox.
    grid->setContentsMargins(24, 0, 0, 0);
    const auto addField = [&](int Row, const QString& Caption, QWidget* Field) {
        auto* label = new QLabel(Caption, page);
        grid->addWidget(label, Row, 0);
        grid->addWidget(Field, Row, 1);
        // Each proxy label and field is collected in ProxyControls, so the group can be handled as
        // one.
        ProxyControls << label << Field;
    };
    eProxyServer = new QLineEdit(page);
    eUserName = new QLineEdit(page);
    ePassword = new QLineEdit(page);
    ePassword->setEchoMode(QLineEdit::Password);
    ePort = new QLineEdit(page);
    ePort->setMaximumWidth(100);
    cbAuth = new QComboBox(page);
    // The order here gives the authentication indexes 0 to 3.
    cbAuth->addItems({QStringLiteral("None"), QStringLiteral("Basic"), QStringLiteral("Digest"), QStringLiteral("NTLM")});
    cbAuth->setMaximumWidth(160);
    addField(0, QStringLiteral("Proxy Server:"), eProxyServer);
    addField(1, QStringLiteral("User Name:"), eUserName);
    addField(2, QStringLiteral("Password:"), ePassword);
    addField(3, QStringLiteral("Port:"), ePort);
    addField(4, QStringLiteral("Authentication:"), cbAuth);
    layout->addLayout(grid);

    lConfigWarning = Text(QString(), page);
    lConfigWarning->setStyleSheet(WarningStyle);
    // Hidden until it has a warning to show.
    lConfigWarning->hide();
    layout->addWidget(lConfigWarning);
    layout->addStretch(1);
    lTest = new QLabel(page);
    lTest->setText(QStringLiteral("Verify Net Access"));
    lTest->setToolTip(QStringLiteral("Attempt to connect to SQL Zarvo web site and verify check for updates works"));
    lTest->setStyleSheet(QStringLiteral("color: rgb(39, 167, 243); text-decoration: underline;"));
    lTest->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so the link's events go to TfMain's event filter, which
    // handles the click.
    lTest->installEventFilter(this);
    layout->addWidget(lTest, 0, Qt::AlignLeft);
    return page;
}

QWidget* TfMain::BuildFinishPage()
{
    auto* page = new QWidget(this);
    auto* layout = PageLayout(page);
    layout->addWidget(Title(QStringLiteral("Installation and Configuration"), page));
    layout->addSpacing(12);
    // Iterates by reference so that each FinishRows entry is filled; SetFinishRow indexes the same
    // array by TRow, so the row order on screen follows the array.
    for (TFinishRow*& row : FinishRows) {
        row = new TFinishRow(page);
        layout->addWidget(row);
    }
    layout->addSpacing(16);
    auto* result = new QHBoxLayout;
    iResult = new QLabel(page);
    // 20 by 20 pixels, the size of StatusImage's pixmaps.
    iResult->setFixedSize(20, 20);
    lResult = Text(QString(), page);
    lResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = lResult->font();
    bold.setBold(true);
    lResult->setFont(bold);
    result->setSpacing(10);
    result->addWidget(iResult, 0, Qt::AlignTop);
    result->addWidget(lResult, 1);
    layout->addLayout(result);
    // Hidden until EndFinish shows the result; BeginFinish hides them again on each run.
    iResult->hide();
    lResult->hide();
    cbRunOnQuit = new QCheckBox(QStringLiteral("Run SQL Zarvo on Quit"), page);
    // Hidden until the result is known; EndFinish shows it only when the program files were
    // installed.
    cbRunOnQuit->hide();
    layout->addWidget(cbRunOnQuit);
    layout->addStretch(1);
    return page;
}

QWidget* TfMain::BuildButtonBar()
{
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(24, 0, 24, 0);
    bWeb = Button(QStringLiteral("www.sqlqrx.com"), bar, QStringLiteral("Display the SQL Zarvo web page in your default browser"));
    bUninstall = Button(QStringLiteral("Uninstall"), bar,
                        QStringLiteral("Uninstall SQL Zarvo from this machine - this will affect all users"));
    bPrev = Button(QStringLiteral("Previous"), bar);
    // Hidden at start, since the window opens on the first page.
    bPrev->hide();
    bAction = Button(QStringLiteral("&Next"), bar);
    bCancel = Button(QStringLiteral("Quit"), bar);
    aniWait = new QLabel(bar);
    // Loaded from the resource and owned by the window; the wait label that plays it is hidden at
    // start.
    FWaitMovie = new QMovie(QStringLiteral(":/wizard/wait.gif"), QByteArray(), this);
    aniWait->setMovie(FWaitMovie);
    aniWait->setFixedSize(24, 24);
    aniWait->hide();
    layout->addWidget(bWeb);
    layout->addWidget(bUninstall);
    // The stretch keeps the web and uninstall buttons left and pushes the wait image and the
    // navigation buttons right.
    layout->addStretch(1);
    layout->addWidget(aniWait);
    layout->addWidget(bPrev);
    layout->addWidget(bAction);
    layout->addWidget(bCancel);
    return bar;
}
