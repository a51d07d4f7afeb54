/*
 * Builds a dialog that creates a new database. Two pages sit on a stack, and Load shows the SQL
 * Server or the MySQL page depending on the connection's class. LoadDefaults fills the page from
 * the server's defaults. Preview and Create check the name, then SendRequest stores the create
 * info on the connection and messages the project manager. Finish reports the modal result through
 * OnSubsResult and closes the dialog, and WA_DeleteOnClose then frees it. FHaveRun lets the
 * request go out only once between calls to Load.
 */
#include "ui/project/new_database.h"

#include "project/connection.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "ui/controls/clear_panel.h"
#include "ui/project/create_db_info.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// How long the Azure refusal note stays on screen, passed to ShowNote as milliseconds.
constexpr int NewDatabaseNoteMs = 5000;
constexpr int NewDatabaseWidth = 460;
// The width a note wraps at inside the dialog's margins and page.
constexpr int NewDatabaseNoteWidth = 410;

// A function-local static, so the combos' first item and the head of NewDatabaseList hold the same
// text.
const QString& NewDatabaseSystemDefault()
{
    static const QString systemDefault = QStringLiteral("System Default");
    return systemDefault;
}

QLabel* NewDatabaseNote(const QString& Text, QWidget* Parent)
{
    auto* label = new QLabel(Text, Parent);
    label->setWordWrap(true);
    // A wrapped label inside a stacked page is otherwise given one line.
    label->setMinimumHeight(label->heightForWidth(NewDatabaseNoteWidth));
    return label;
}

// Turns one ';'-separated defaults line into combo items with "System Default" first; for example
// "utf8; ;latin1;" gives System Default, utf8, latin1, because SkipEmptyParts drops empty pieces
// and the trimmed check drops blank ones.
QStringList NewDatabaseList(const QString& Names)
{
    QStringList items{NewDatabaseSystemDefault()};
    for (const QString& name : Names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!name.trimmed().isEmpty()) {
            items << name.trimmed();
        }
    }
    return items;
}

} // namespace

TfNewDatabase::TfNewDatabase(QWidget* Parent)
    : QWidget(Parent)
{
    // With this attribute, the close() in Finish deletes the dialog, so callers must not keep
    // using their pointer to it after a result arrives.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumWidth(NewDatabaseWidth);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    lCaption = new QLabel(this);
    QFont captionFont = lCaption->font();
    captionFont.setBold(true);
    lCaption->setFont(captionFont);
    layout->addWidget(lCaption);
    pPages = new QStackedWidget(this);
    pSQLSvr = CreateSQLServerPage();
    pMYSQL = CreateMySQLPage();
    pPages->addWidget(pSQLSvr);
    pPages->addWidget(pMYSQL);
    layout->addWidget(pPages);
    lNameError = new QLabel(this);
    QPalette errorPalette = lNameError->palette();
    errorPalette.setColor(QPalette::WindowText, Qt::red);
    lNameError->setPalette(errorPalette);
    lNameError->setVisible(false);
    layout->addWidget(lNameError);

    bPreview = new QPushButton(QStringLiteral("&Preview"), this);
    bPreview->setToolTip(QStringLiteral("Preview the create script"));
    bCreate = new QPushButton(QStringLiteral("&Create"), this);
    bCreate->setToolTip(QStringLiteral("Create the database"));
    bCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bCancel->setToolTip(QStringLiteral("Cancel the process"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bPreview);
    buttons->addWidget(bCreate);
    buttons->addWidget(bCancel);
    layout->addLayout(buttons);

    connect(bPreview, &QPushButton::clicked, this, [this] { PreviewClick(); });
    connect(bCreate, &QPushButton::clicked, this, [this] { CreateClick(); });
    connect(bCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    // Both name fields are wired up because NameField picks one of them by connection class, which
    // may change on a later Load.
    connect(eDatabase, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(eMyDatabase, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    // Both names start empty here, so Preview and Create begin disabled.
    UpdateButtons();
}

QWidget* TfNewDatabase::CreateSQLServerPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    form->addRow(NewDatabaseNote(
        QStringLiteral("Create a new database at the File Path Location on the current server. The database will "
                       "be created on the Primary file group."),
        page));
    eDatabase = new QLineEdit(page);
    ePath = new QLineEdit(page);
    eLog = new QLineEdit(page);
    cbCollation = new QComboBox(page);
    cbCollation->addItems(NewDatabaseCollations());
    form->addRow(QStringLiteral("New Database Name:"), eDatabase);
    form->addRow(QStringLiteral("File Path:"), ePath);
    form->addRow(QStringLiteral("Log Path:"), eLog);
    form->addRow(QStringLiteral("Collation:"), cbCollation);
    form->addRow(NewDatabaseNote(QStringLiteral("Use Preview to display the script and customize. The default "
                                                "database filename and log file name will be used."),
                                 page));
    return page;
}

QWidget* TfNewDatabase::CreateMySQLPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    form->addRow(NewDatabaseNote(
        QStringLiteral("Create a new database. You must have sufficient privileges to create a new database."), page));
    eMyDatabase = new QLineEdit(page);
    cbMyCharset = new QComboBox(page);
    cbMyCharset->addItem(NewDatabaseSystemDefault());
    cbMyCollation = new QComboBox(page);
    cbMyCollation->addItem(NewDatabaseSystemDefault());
    form->addRow(QStringLiteral("New Database Name:"), eMyDatabase);
    form->addRow(QStringLiteral("Character Set:"), cbMyCharset);
    form->addRow(QStringLiteral("Collation:"), cbMyCollation);
    return page;
}

bool TfNewDatabase::IsMySQL() const
{
    // With no connection set this is false, so the SQL Server page and its name field are used.
    return dynamic_cast<const TMySQLConnection*>(FDSConnect) != nullptr;
}

QLineEdit* TfNewDatabase::NameField() const
{
    return IsMySQL() ? eMyDatabase : eDatabase;
}

QString TfNewDatabase::Caption() const
{
    return lCaption->text();
}

void TfNewDatabase::Load()
{
    // Clearing the flag lets a reused dialog send again; SetDSConnect must come before this call,
    // since the page choice depends on it.
    FHaveRun = false;
    pPages->setCurrentWidget(IsMySQL() ? pMYSQL : pSQLSvr);
    NameField()->clear();
    lNameError->setVisible(false);
    const QString server = FDSConnect != nullptr ? FDSConnect->ServerName() : QString();
    lCaption->setText(QStringLiteral("Create New Database on %1").arg(server));
    setWindowTitle(lCaption->text());
    UpdateButtons();
    // The height is taken from the size hint after the page switch, so it fits whichever page is
    // current.
    resize(NewDatabaseWidth, sizeHint().height());
}

void TfNewDatabase::LoadDefaults(QObject* /*CallForm*/, const QString& DefaultsList, TConnectStatus /*Status*/)
{
    // The defaults arrive as '\r'-separated lines; QStringList::value returns an empty string for
    // a missing line, so a short answer just leaves fields empty.
    const QStringList lines = DefaultsList.split(QLatin1Char('\r'));
    const QString first = lines.value(0).trimmed();
    if (IsMySQL()) {
        cbMyCharset->clear();
        cbMyCharset->addItems(NewDatabaseList(lines.value(0)));
        cbMyCollation->clear();
        cbMyCollation->addItems(NewDatabaseList(lines.value(1)));
        return;
    }
    // A SQL Server answer of AZURE refuses creation: the note is shown and the dialog finishes
    // with result 2.
    if (first == QStringLiteral("AZURE")) {
        ShowNote(nullptr, QStringLiteral("Cannot create a new Database on the Azure Platform"), QImage(),
                 NewDatabaseNoteMs);
        CancelClick();
        return;
    }
    ePath->setText(first);
    eLog->setText(lines.value(1).trimmed());
}

void TfNewDatabase::UpdateButtons()
{
    const bool named = !NameField()->text().trimmed().isEmpty();
    bPreview->setEnabled(named);
    bCreate->setEnabled(named);
    // Only hides the error; showing it is left to ValidateName, so typing never raises it.
    if (named) {
        lNameError->setVisible(false);
    }
}

bool TfNewDatabase::ValidateName()
{
    // A name made only of spaces counts as empty.
    if (!NameField()->text().trimmed().isEmpty()) {
        return true;
    }
    lNameError->setText(QStringLiteral("Please enter a Database Name"));
    lNameError->setVisible(true);
    return false;
}

QString TfNewDatabase::CreateInfo() const
{
    if (IsMySQL()) {
        // The combos' current text may be "System Default", and it is passed on as it stands.
        return MySQLCreateInfo(eMyDatabase->text(), cbMyCharset->currentText(), cbMyCollation->currentText());
    }
    return SQLServerCreateInfo(eDatabase->text(), ePath->text(), eLog->text(), cbCollation->currentText());
}

void TfNewDatabase::PreviewClick()
{
    if (ValidateName()) {
        SendRequest(false);
    }
}

void TfNewDatabase::CreateClick()
{
    if (ValidateName()) {
        SendRequest(true);
    }
}

void TfNewDatabase::SendRequest(bool Run)
{
    // After one send, further clicks do nothing; with no connection the dialog stays open, also
    // without effect.
    if (FHaveRun || FDSConnect == nullptr) {
        return;
    }
    FHaveRun = true;
    FDSConnect->FCreateInfo = CreateInfo();
    // -1 goes into the messages when the dialog has no project list item.
    const qintptr itemID = FProjectListItem != nullptr ? FProjectListItem->ID : -1;
    if (FProjectListItem != nullptr) {
        FProjectListItem->SetAskSrcPassword(FDSConnect->GetNeedsPassword());
        // A real run shows the script only on error, while a preview always shows it.
        FProjectListItem->ScriptDisplay = Run ? sdOnError : sdAlways;
    }
    // The started broadcast goes out only for Create; Preview just opens the script tab.
    if (Run) {
        TMessage started = MakeMessage(WM_CREATE_DB_STARTED, 0, itemID);
        BroadcastMessage(started, false);
    }
    TMessage open = MakeMessage(WM_OPEN_NEW_DB_TAB, 0, itemID);
    SendToProjectManager(open);
    // Result 1 marks a sent request, and CancelClick passes 2.
    Finish(1);
}

void TfNewDatabase::CancelClick()
{
    Finish(2);
}

void TfNewDatabase::Finish(int ModalResult)
{
    if (OnSubsResult) {
        // The editor receives the trimmed name from the page in use.
        OnSubsResult(this, NameField()->text().trimmed(), ModalResult);
    }
    close();
}
