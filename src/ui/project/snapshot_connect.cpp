/*
 * Gives a snapshot data source its connection frame, and also works out where the snapshot file
 * dialog should open. The frame has a file combo, locate and refresh buttons, and a group that
 * shows the snapshot's details. Each user action (locate, pick from the list, refresh) sets the
 * connection's Filename and ends in LoadSnapshot. LoadSnapshot reads the file through the
 * connection's file schema object under a busy cursor, then either shows the details or resets the
 * frame. The framework hooks move the file name between the combo and the TSnapshotConnection
 * behind DSConnect, and the frame's own edits to the combo go through FillFields.
 */
#include "ui/project/snapshot_connect.h"

#include "core/date_time.h"
#include "model/schema.h"
#include "project/file_schema.h"
#include "project/snapshot_connections.h"
#include "project/system_settings.h"
#include "ui/controls/clear_panel.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>


namespace {

// How long load notes and start-folder notes stay shown: 10000 ms, which is 10 seconds.
constexpr int SnapshotNoteMs = 10000;

QString SnapshotDetailsCaption()
{
    return QStringLiteral("Snapshot Details");
}

QString SnapshotProjectFolder()
{
    const TSystemSettings* settings = GlobalSystemSettings();
    // Without settings the folder is empty, so the dialog gets no default start folder.
    return settings != nullptr ? settings->ProjectFolder : QString();
}

// Short date and long time, as the user's locale writes them.
QString SnapshotCreatedText(TDateTime Created)
{
    const QDateTime moment = QDateTimeFrom(Created);
    const QLocale locale;
    return locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(moment.time(), QLocale::LongFormat);
}

QString ChooseSnapshotWithDialog(QWidget* Parent, const QString& StartFile)
{
    // The filter offers only .xml files.
    return QFileDialog::getOpenFileName(Parent, QStringLiteral("Locate snapshot file"), StartFile,
        QStringLiteral("SQL Zarvo Snapshot (*.xml)"));
}

// Shows the busy cursor while it lives.
class TSnapshotBusyCursor {
public:
    // Each busy cursor pushes one override cursor and its destructor pops it, so the cursor comes
    // back even if the scope ends early; copying is deleted so one push is never popped twice.
    TSnapshotBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TSnapshotBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    TSnapshotBusyCursor(const TSnapshotBusyCursor&) = delete;
    TSnapshotBusyCursor& operator=(const TSnapshotBusyCursor&) = delete;
};

} // namespace

// For example, take Text "/old/a.xml". If /old is gone and ProjectFolder/a.xml exists, the result
// is that project file with a note. If /old exists but a.xml does not, the result is /old with a
// note. Empty text starts at the project folder; text naming an existing file starts at that file,
// with no note.
TSnapshotStart SnapshotStartFile(const QString& Text, const QString& ProjectFolder)
{
    if (Text.trimmed().isEmpty()) {
        return {ProjectFolder, QString()};
    }
    const QFileInfo named(Text);
    if (named.isFile()) {
        return {Text, QString()};
    }
    const QString folder = named.absolutePath();
    // A folder that is gone is replaced by ProjectFolder in every later case.
    const bool folderGone = !QFileInfo(folder).isDir();
    const QString inProjectFolder = QDir(ProjectFolder).filePath(named.fileName());
    if (folderGone && !named.fileName().isEmpty() && QFileInfo(inProjectFolder).isFile()) {
        return {inProjectFolder,
            QStringLiteral("Your original folder no longer exist. Using the default folder with file name")};
    }
    // Text with no file part, such as a path ending in a separator, starts at a folder without a
    // note.
    if (named.fileName().isEmpty()) {
        return {folderGone ? ProjectFolder : folder, QString()};
    }
    return {folderGone ? ProjectFolder : folder,
        QStringLiteral("Your original folder and file no longer exist. Using the default folder")};
}

TfSnapshotConnect::TfSnapshotConnect(QWidget* Parent)
    : TfConnectForm(Parent)
    , ChooseFile(ChooseSnapshotWithDialog)
{
    setObjectName(QStringLiteral("SnapshotConnect"));
    CreateControls();
    // The detail lines stay hidden until a snapshot has been read.
    ShowNotLoaded(true);
}

TfSnapshotConnect::~TfSnapshotConnect() = default;

void TfSnapshotConnect::CreateControls()
{
    // Spacing follows the font: a 16 px line height gives a gap of 8 and outer margins of 16.
    const int gap = fontMetrics().height() / 2;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(gap * 2, gap * 2, gap * 2, gap * 2);
    layout->setSpacing(gap);

    auto* fileRow = new QHBoxLayout;
    auto* lFile = new QLabel(QStringLiteral("Filename:"), this);
    cbSnapshot = new QComboBox(this);
    cbSnapshot->setObjectName(QStringLiteral("cbSnapshot"));
    cbSnapshot->setEditable(true);
    // Typed names are never added as items; the list is filled only from the settings in
    // LinkDropDownPanels.
    cbSnapshot->setInsertPolicy(QComboBox::NoInsert);
    cbSnapshot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cbSnapshot->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbSnapshot->setMinimumContentsLength(12);
    lFile->setBuddy(cbSnapshot);
    bLocate = new QToolButton(this);
    bLocate->setObjectName(QStringLiteral("bLocate"));
    bLocate->setText(QStringLiteral("..."));
    bLocate->setToolTip(QStringLiteral("Locate snapshot file"));
    bLocate->setAccessibleName(QStringLiteral("Locate snapshot file"));
    lRefresh = new QToolButton(this);
    lRefresh->setObjectName(QStringLiteral("lRefresh"));
    lRefresh->setText(QStringLiteral("Refresh"));
    lRefresh->setToolTip(QStringLiteral("Reload the snapshot details"));
    lRefresh->setAutoRaise(true);
    fileRow->addWidget(lFile);
    fileRow->addWidget(cbSnapshot, 1);
    fileRow->addWidget(bLocate);
    fileRow->addWidget(lRefresh);
    layout->addLayout(fileRow);

    pSnapSource = new QGroupBox(SnapshotDetailsCaption(), this);
    pSnapSource->setObjectName(QStringLiteral("pSnapSource"));
    auto* details = new QVBoxLayout(pSnapSource);
    details->setSpacing(gap / 2);
    // Looping over the label pointers' addresses assigns each of the five members, so
    // ShowNotLoaded and ShowDetails can use them all.
    for (QLabel** line : {&lDBType, &lSnapServer, &lSnapDB, &lSnapCreated, &lIsfiltered}) {
        *line = new QLabel(pSnapSource);
        (*line)->setTextInteractionFlags(Qt::TextSelectableByMouse);
        details->addWidget(*line);
    }
    lNone = new QLabel(QStringLiteral("Snapshot not loaded"), pSnapSource);
    lNone->setObjectName(QStringLiteral("lNone"));
    lNone->setAlignment(Qt::AlignHCenter);
    // The note stands 40% down the group while nothing is loaded.
    details->addStretch(2);
    details->addWidget(lNone);
    details->addStretch(3);
    layout->addWidget(pSnapSource, 1);

    connect(bLocate, &QToolButton::clicked, this, [this] { LocateSnapshot(); });
    connect(lRefresh, &QToolButton::clicked, this, [this] { ReloadSnapshot(); });
    // QComboBox::activated fires only on a user pick, not when the frame calls setCurrentIndex, so
    // filling the list does not trigger a load.
    connect(cbSnapshot, qOverload<int>(&QComboBox::activated), this, [this](int Index) { ChooseListed(Index); });
}

TSnapshotConnection* TfSnapshotConnect::Snapshot() const
{
    // This is null when the data source is not a snapshot connection, and every caller checks for
    // that.
    return dynamic_cast<TSnapshotConnection*>(DSConnect());
}

void TfSnapshotConnect::SetFileText(const QString& Text)
{
    FillFields([this, &Text] { cbSnapshot->setEditText(Text); });
}

void TfSnapshotConnect::LinkDropDownPanels()
{
    TfConnectForm::LinkDropDownPanels();
    // The shown text is saved first because clearing the combo also clears its edit text.
    const QString shown = cbSnapshot->currentText();
    const TSystemSettings* settings = GlobalSystemSettings();
    FillFields([this, settings, &shown] {
        cbSnapshot->clear();
        if (settings != nullptr) {
            // The settings keep files joined by '|'; empty pieces are skipped, so "a.xml||b.xml"
            // gives two entries.
            for (const QString& file : settings->SnapshotList().split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
                // A snapshot deleted since it was used is not offered.
                if (QFileInfo(file).isFile()) {
                    cbSnapshot->addItem(file);
                }
            }
        }
        // findText gives -1 when the file is not listed, which selects nothing; the next line puts
        // back the text as it was typed.
        cbSnapshot->setCurrentIndex(cbSnapshot->findText(shown));
        cbSnapshot->setEditText(shown);
    });
}

void TfSnapshotConnect::RefreshData()
{
    TSnapshotConnection* snapshot = Snapshot();
    if (snapshot == nullptr) {
        return;
    }
    // Selecting the list item sets the text too; a file not listed is shown
    // as typed.
    cbSnapshot->setCurrentIndex(cbSnapshot->findText(snapshot->Filename));
    cbSnapshot->setEditText(snapshot->Filename);
    // The file is read only when a name is set but its data is not loaded yet; with no file object
    // or no name, the frame shows "not loaded".
    const TFileSchema* file = snapshot->FileSchema();
    if (file == nullptr) {
        ShowNotLoaded(true);
    } else if (file->FIsLoaded) {
        ShowDetails();
    } else if (!snapshot->Filename.isEmpty()) {
        LoadSnapshot();
    } else {
        ShowNotLoaded(true);
    }
}

void TfSnapshotConnect::UpdateConnect()
{
    if (TSnapshotConnection* snapshot = Snapshot()) {
        // Unlike RefreshData, this copies the text even when it is not a listed item.
        snapshot->Filename = cbSnapshot->currentText();
    }
}

void TfSnapshotConnect::CopyConnect(TBaseConnection* TargetConnect)
{
    if (auto* target = dynamic_cast<TSnapshotConnection*>(TargetConnect)) {
        target->Filename = cbSnapshot->currentText();
    }
}

void TfSnapshotConnect::SwitchConnect(TBaseConnection* TargetConnect)
{
    // The file names are swapped. If this side shows a.xml and the target has b.xml, the combo
    // then shows b.xml, the target gets a.xml, and this connection takes b.xml from the combo.
    UpdateConnect();
    auto* target = dynamic_cast<TSnapshotConnection*>(TargetConnect);
    TSnapshotConnection* snapshot = Snapshot();
    if (target == nullptr || snapshot == nullptr || target == snapshot) {
        return;
    }
    const QString mine = cbSnapshot->currentText();
    SetFileText(target->Filename);
    target->Filename = mine;
    // This reads the combo after SetFileText, so it takes the target's former file name.
    snapshot->Filename = cbSnapshot->currentText();
    // What each file object read belongs to the other side now: both read
    // their new file again.
    for (TSnapshotConnection* side : {snapshot, target}) {
        if (TFileSchema* file = side->FileSchema()) {
            file->FIsLoaded = false;
        }
        side->FRefreshFileSchema = true;
    }
    // Because FIsLoaded is now false, RefreshData reads the newly assigned file instead of showing
    // stale details.
    FillFields([this] { RefreshData(); });
}

bool TfSnapshotConnect::ValidateDetails()
{
    const QString file = cbSnapshot->currentText();
    // An empty name, or a connection of another kind, fails without setting any error text.
    if (file.trimmed().isEmpty() || Snapshot() == nullptr) {
        return false;
    }
    // The typed name is stored before the existence check, so the connection keeps it even when
    // validation fails.
    Snapshot()->Filename = file;
    if (!QFileInfo(file).isFile()) {
        SetConnectError(QStringLiteral("Snapshot file %1 does not exist.").arg(file));
        return false;
    }
    return true;
}

void TfSnapshotConnect::LocateSnapshot()
{
    const TSnapshotStart start = SnapshotStartFile(cbSnapshot->currentText(), SnapshotProjectFolder());
    if (!start.Note.isEmpty()) {
        ShowNote(nullptr, start.Note, QImage(), SnapshotNoteMs);
    }
    // A null chooser counts as a cancel.
    const QString chosen = ChooseFile ? ChooseFile(this, start.File) : QString();
    if (chosen.isEmpty() || Snapshot() == nullptr) {
        return;
    }
    // The " - Loading" title shows only while the file is read, and the next lines put back the
    // plain caption whatever the outcome.
    pSnapSource->setTitle(SnapshotDetailsCaption() + QStringLiteral(" - Loading"));
    SetFileText(chosen);
    Snapshot()->Filename = chosen;
    // Only a file that loaded is added to the known snapshot files.
    if (LoadSnapshot()) {
        if (TSystemSettings* settings = GlobalSystemSettings()) {
            settings->AddSnapshotFile(chosen);
        }
    }
    pSnapSource->setTitle(SnapshotDetailsCaption());
    // The dialog, not a field, changed the file.
    DetailsHaveChanged();
}

void TfSnapshotConnect::ChooseListed(int Index)
{
    TSnapshotConnection* snapshot = Snapshot();
    if (snapshot == nullptr) {
        return;
    }
    // A negative index means no item is picked, which clears the frame.
    if (Index < 0) {
        ResetSnapshot();
        return;
    }
    const QString file = cbSnapshot->itemText(Index);
    const TFileSchema* loaded = snapshot->FileSchema();
    // Picking the file that is already loaded again does not read it a second time.
    if (file == snapshot->Filename && loaded != nullptr && loaded->FIsLoaded) {
        return;
    }
    // The combo has the focus: its change watch reports the new file.
    snapshot->Filename = file;
    LoadSnapshot();
}

void TfSnapshotConnect::ReloadSnapshot()
{
    TSnapshotConnection* snapshot = Snapshot();
    if (snapshot == nullptr) {
        return;
    }
    const QString file = cbSnapshot->currentText();
    if (file.trimmed().isEmpty()) {
        ResetSnapshot();
        return;
    }
    snapshot->Filename = file;
    // As SwitchConnect does for both sides, FRefreshFileSchema is set before loading.
    snapshot->FRefreshFileSchema = true;
    LoadSnapshot();
}

bool TfSnapshotConnect::LoadSnapshot()
{
    TSnapshotConnection* snapshot = Snapshot();
    if (snapshot == nullptr || snapshot->Filename.isEmpty()) {
        return false;
    }
    // The code below uses file without a null check, so it relies on SetOwner leaving a file
    // schema in place. The owner is the data source form when there is one, otherwise this frame.
    if (snapshot->FileSchema() == nullptr) {
        snapshot->SetOwner(DataSourceForm != nullptr ? static_cast<QObject*>(DataSourceForm) : this);
    }
    TFileSchema* file = snapshot->FileSchema();
    bool loaded = false;
    {
        // The busy cursor covers only the Load call and is gone before any note is shown.
        const TSnapshotBusyCursor busy;
        loaded = file->Load(snapshot->Filename);
    }
    if (loaded) {
        // The connection takes its server name from the file it read.
        snapshot->SetServerName(file->ServerName);
        ShowDetails();
        return true;
    }
    if (!file->FErrorMsg.isEmpty()) {
        ShowNote(nullptr, file->FErrorMsg, QImage(), SnapshotNoteMs);
    }
    const int picked = cbSnapshot->currentIndex();
    // The list item is dropped only when the failed file is the one selected there; a typed name
    // that is not listed leaves the list alone.
    if (picked >= 0 && cbSnapshot->itemText(picked) == snapshot->Filename) {
        FillFields([this, picked] { cbSnapshot->removeItem(picked); });
    }
    // After the reset Filename is empty, so a later RefreshData shows "not loaded" instead of
    // trying again.
    ResetSnapshot();
    return false;
}

void TfSnapshotConnect::ResetSnapshot()
{
    if (TSnapshotConnection* snapshot = Snapshot()) {
        snapshot->SetServerName(QString());
        snapshot->Filename.clear();
        // Nothing read from an earlier file may stand for the side now.
        if (TFileSchema* file = snapshot->FileSchema()) {
            file->ReleaseSchema();
            file->FIsLoaded = false;
        }
    }
    FillFields([this] {
        cbSnapshot->setCurrentIndex(-1);
        cbSnapshot->setEditText(QString());
    });
    // Only three labels are reset to bare captions; lDBType and lIsfiltered keep their old text
    // but are hidden by ShowNotLoaded.
    lSnapServer->setText(QStringLiteral("Server: "));
    lSnapDB->setText(QStringLiteral("Database: "));
    lSnapCreated->setText(QStringLiteral("Create: "));
    ShowNotLoaded(true);
}

void TfSnapshotConnect::ShowDetails()
{
    const TSnapshotConnection* snapshot = Snapshot();
    const TFileSchema* file = snapshot != nullptr ? snapshot->FileSchema() : nullptr;
    if (file == nullptr) {
        ShowNotLoaded(true);
        return;
    }
    // A version counts as known when it is not empty and not "Not available"; otherwise the line
    // reads "Details not available".
    const bool known = !file->ServerVersion.isEmpty() && file->ServerVersion != QStringLiteral("Not available");
    lDBType->setText(QStringLiteral("Database Type: ")
        + (known ? file->ServerVersion : QStringLiteral("Details not available")));
    lSnapServer->setText(QStringLiteral("Server: ") + file->ServerName);
    lSnapDB->setText(QStringLiteral("Database: ") + file->DatabaseName);
    lSnapCreated->setText(QStringLiteral("Created: ") + SnapshotCreatedText(file->Created));
    // When the schema was not filtered the line is left empty rather than hidden.
    lIsfiltered->setText(file->IsFiltered ? QStringLiteral("Schema was filtered") : QString());
    ShowNotLoaded(false);
}

void TfSnapshotConnect::ShowNotLoaded(bool NotLoaded)
{
    // The five detail lines and lNone are always shown opposite each other.
    for (QLabel* line : {lDBType, lSnapServer, lSnapDB, lSnapCreated, lIsfiltered}) {
        line->setVisible(!NotLoaded);
    }
    lNone->setVisible(NotLoaded);
}
