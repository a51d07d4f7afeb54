/*
 * Builds and drives the project editor widget: a header coloured by project type, ProjectTabs, and
 * pPages, whose pages come from FPageFactory. Questions to the user go through the AskUser,
 * TellUser and AskText hooks, which default to the message dialog helpers. Posted window-message
 * events, matched to this editor by the project item's ID, drive status display, name checks,
 * connection changes, tab focus and new-database steps. Closing the tab runs TabCloseQuery, which
 * closes open dialogs first and may then ask to save.
 */
#include "ui/project/edit_project.h"

#include "project/connection.h"
#include "project/project.h"
#include "project/project_groups.h"
#include "project/project_list_item.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/msg_dialog.h"
#include "ui/project/edit_page_factory.h"
#include "ui/project/new_database.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// A note over the pages stays 10 seconds; the run error line hides after 20 seconds.
constexpr int EditProjectNoteMs = 10000;
constexpr int EditProjectErrorLineMs = 20000;

// The background of the header and the pages for the selected type.
QColor EditProjectTypeColour(int TypeItem)
{
    // TypeItem is the type combo's row, not a TProjectType value. Rows 1 and 2 (Data Compare and
    // Schema View, as FillTypeCombo adds them) get their own colours; row 0 and any other value
    // get the default.
    switch (TypeItem) {
    case 1: return QColor(0xF4, 0xFF, 0xF8);
    case 2: return QColor(0xFF, 0xFE, 0xF9);
    default: return QColor(0xF4, 0xFC, 0xFF);
    }
}

QLabel* EditProjectLabel(const QString& Text, QWidget* Buddy, QWidget* Parent)
{
    auto* label = new QLabel(Text, Parent);
    // The buddy lets the label's & shortcut move focus to its control.
    label->setBuddy(Buddy);
    return label;
}

} // namespace

TfEditProject::TfEditProject(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("fEditProject"));
    // The project panel is placed by ConfigMainPosition, centred in the editor.
    pProject = new QWidget(this);
    pProject->setObjectName(QStringLiteral("pProject"));
    auto* layout = new QVBoxLayout(pProject);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // CreateHeader and CreateTabs must run before their widgets are added to the layout.
    CreateHeader();
    layout->addWidget(pHeader);
    CreateTabs();
    layout->addWidget(ProjectTabs);
    layout->addWidget(pPages, 1);
    CreateShortcuts();

    // Single shot: once it fires, the run error line is hidden and emptied.
    ErrTimer = new QTimer(this);
    ErrTimer->setSingleShot(true);
    ErrTimer->setInterval(EditProjectErrorLineMs);
    connect(ErrTimer, &QTimer::timeout, this, [this] {
        lRunError->hide();
        lRunError->clear();
    });
    // Pages come from MakeEditPage unless FPageFactory is replaced.
    FPageFactory = MakeEditPage;
    // YesNo picks Yes/No buttons, otherwise OK/Cancel. The answer code goes back to the caller;
    // for example, TabCloseQuery compares it with mrDlgYes.
    AskUser = [this](const QString& Name, const QString& Title, const QString& Msg, bool YesNo) {
        return ShowMsg(Name, this, pPages, Title, Msg, YesNo ? bttYesNo : bttOKCancel);
    };
    TellUser = [this](const QString& Name, const QString& Title, const QString& Msg) {
        ShowMsgOK(Name, this, pPages, Title, Msg);
    };
    // text starts empty, so that is what the caller gets if InputMsg leaves it unset.
    AskText = [this](const QString& Name, const QString& Title, const QString& Caption) {
        QString text;
        InputMsg(Name, this, pPages, Title, Caption, QString(), text);
        return text;
    };
    // Runs once here so the header has a type colour before any load.
    Recolour();
}

TfEditProject::~TfEditProject() = default;

void TfEditProject::CreateHeader()
{
    pHeader = new QFrame(this);
    pHeader->setObjectName(QStringLiteral("pHeader"));
    pHeader->setFrameShape(QFrame::StyledPanel);
    pHeader->setAutoFillBackground(true);
    auto* grid = new QGridLayout(pHeader);
    grid->setContentsMargins(10, 8, 10, 6);
    grid->setHorizontalSpacing(8);

    eProjectName = new QLineEdit(pHeader);
    eProjectName->setObjectName(QStringLiteral("eProjectName"));
    cbProjectType = new QComboBox(pHeader);
    cbProjectType->setObjectName(QStringLiteral("cbProjectType"));
    cbProjectGroup = new QComboBox(pHeader);
    cbProjectGroup->setObjectName(QStringLiteral("cbProjectGroup"));
    bGroupAdd = new QToolButton(pHeader);
    bGroupAdd->setText(QStringLiteral("+"));
    bGroupAdd->setToolTip(QStringLiteral("Create a new group"));
    bGroupAdd->setAccessibleName(QStringLiteral("Create a new group"));
    cbPlay = new QComboBox(pHeader);
    cbPlay->setObjectName(QStringLiteral("cbPlay"));
    // All three combos size to a minimum of four characters instead of their longest entry, so
    // long entries do not widen the header.
    for (QComboBox* combo : {cbProjectType, cbProjectGroup, cbPlay}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(4);
    }

    // The sound combo stands under the group combo and takes its width.
    lNameLabel = EditProjectLabel(QStringLiteral("&Name:"), eProjectName, pHeader);
    lTypeLabel = EditProjectLabel(QStringLiteral("Typ&e:"), cbProjectType, pHeader);
    lGroupLabel = EditProjectLabel(QStringLiteral("&Group:"), cbProjectGroup, pHeader);
    lSoundLabel = EditProjectLabel(QStringLiteral("So&und:"), cbPlay, pHeader);
    grid->addWidget(lNameLabel, 0, 0);
    grid->addWidget(eProjectName, 0, 1);
    grid->addWidget(lTypeLabel, 0, 2);
    grid->addWidget(cbProjectType, 0, 3);
    grid->addWidget(lGroupLabel, 0, 4);
    grid->addWidget(cbProjectGroup, 0, 5);
    grid->addWidget(bGroupAdd, 0, 6);
    grid->addWidget(lSoundLabel, 1, 4);
    grid->addWidget(cbPlay, 1, 5);
    // Column 7 takes the spare width, so the fields keep their size at the left.
    grid->setColumnStretch(7, 1);

    lNameError = new QLabel(pHeader);
    lNameError->setObjectName(QStringLiteral("lNameError"));
    lNameError->setStyleSheet(QStringLiteral("color: #c00000;"));
    lNameError->hide();
    // The name error spans the first four columns of the second row, to the left of the sound
    // combo.
    grid->addWidget(lNameError, 1, 0, 1, 4);

    auto* bottom = new QHBoxLayout;
    lAutoSave = new QLabel(QStringLiteral("Auto Save Active"), pHeader);
    lAutoSave->setToolTip(QStringLiteral("Projects are automatically saved when closed.\r\nSee System Preferences to "
                                         "change this setting\r\n\r\nExcludes Application shutdown.\r\nClick to "
                                         "switch off for this project"));
    lAutoSave->setCursor(Qt::PointingHandCursor);
    // Releases on this label are caught in eventFilter, which switches auto-save off.
    lAutoSave->installEventFilter(this);
    lRunError = new QLabel(QStringLiteral("Failed"), pHeader);
    lRunError->setObjectName(QStringLiteral("lRunError"));
    lRunError->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    lRunError->hide();
    lTitle = new QLabel(pHeader);
    lTitle->setObjectName(QStringLiteral("lTitle"));
    bSave = new QPushButton(QStringLiteral("Save"), pHeader);
    bSave->setToolTip(QStringLiteral("Save project details.\r\nRunning the project first saves the project."));
    bSave->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    bRun = new QPushButton(QStringLiteral("Run"), pHeader);
    bRun->setToolTip(
        QStringLiteral("Run the project in a separate tab\r\nThe project is automatically saved before running"));
    bRun->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    bottom->addWidget(lAutoSave);
    bottom->addSpacing(20);
    bottom->addWidget(lRunError);
    bottom->addStretch(1);
    bottom->addWidget(lTitle);
    bottom->addSpacing(12);
    bottom->addWidget(bSave);
    bottom->addWidget(bRun);
    grid->addLayout(bottom, 2, 0, 1, 8);

    // Filled before its signal is connected, and with signals blocked, so filling never runs
    // cbProjectTypeChange.
    FillTypeCombo();
    connect(cbProjectType, &QComboBox::currentIndexChanged, this, &TfEditProject::cbProjectTypeChange);
    connect(bSave, &QPushButton::clicked, this, [this] { Save(false); });
    connect(bRun, &QPushButton::clicked, this, [this] {
        // Errors from RunProject are reported here instead of escaping into the Qt event loop.
        try {
            RunProject();
        } catch (const std::exception& error) {
            ReportException(QStringLiteral("Cannot run the project"), error);
        }
    });
    connect(bGroupAdd, &QToolButton::clicked, this, [this] { AddGroup(); });
    connect(eProjectName, &QLineEdit::editingFinished, this, [this] {
        if (FItem) {
            // The name check is posted, not called, so it runs after this handler returns. event
            // acts on it only while FItem still has that ID.
            QCoreApplication::postEvent(this, new TWindowMessageEvent(MakeMessage(WM_CHECK_PROJECT_NAME, 0, FItem->ID)));
        }
    });
    // Only user edits set FEdited, since textEdited and activated do not fire for changes made in
    // code.
    connect(eProjectName, &QLineEdit::textEdited, this, [this] { FEdited = true; });
    connect(cbProjectGroup, &QComboBox::activated, this, [this] { FEdited = true; });
    connect(cbPlay, &QComboBox::activated, this, [this] { FEdited = true; });
}

void TfEditProject::FillTypeCombo()
{
    const QSignalBlocker blocker(cbProjectType);
    cbProjectType->clear();
    cbProjectType->addItem(QStringLiteral("Schema Compare"), int(ptSchemaCompare));
    cbProjectType->addItem(QStringLiteral("Data Compare"), int(ptDataCompare));
    cbProjectType->addItem(QStringLiteral("Schema View"), int(ptSchemaView));
}

void TfEditProject::FillSoundCombo()
{
    // The old row is kept for the case where no project is loaded.
    const int keep = cbPlay->currentIndex();
    cbPlay->clear();
    if (FProjectType == ptSchemaView) {
        cbPlay->addItems({QStringLiteral("No Sound"), QStringLiteral("After Schema Load")});
    } else {
        cbPlay->addItems({QStringLiteral("No Sound"), QStringLiteral("All Processed"), QStringLiteral("After Compare"),
                          QStringLiteral("After Script Load"), QStringLiteral("After Script Run")});
    }
    // SoundOnDone is used as a row number. A value past the shorter schema-view list, such as 3
    // with two entries, falls back to row 0.
    const int sound = FProject ? int(FProject->SoundOnDone) : keep;
    cbPlay->setCurrentIndex(sound >= 0 && sound < cbPlay->count() ? sound : 0);
}

void TfEditProject::FillGroupCombo()
{
    cbProjectGroup->clear();
    if (!GroupList) {
        return;
    }
    QStringList names;
    std::vector<int> ids;
    // Missing ids are stored as 0, so a short id list still fills every name.
    GroupList->ListSet(&names, &ids);
    for (int i = 0; i < names.size(); ++i) {
        cbProjectGroup->addItem(names.at(i), i < int(ids.size()) ? ids.at(i) : 0);
    }
    int group = FProject ? FProject->GroupID() : -1;
    // The item's own group, when set (not -1), overrides the project's group and is also written
    // into the project.
    if (FItem && FItem->ProjectGroupID != -1) {
        group = FItem->ProjectGroupID;
        if (FProject) {
            FProject->SetGroupID(group);
        }
    }
    // findData gives -1 for an unknown group, which leaves no entry selected.
    cbProjectGroup->setCurrentIndex(cbProjectGroup->findData(group));
}

void TfEditProject::Recolour()
{
    QPalette palette = pHeader->palette();
    palette.setColor(QPalette::Window, EditProjectTypeColour(cbProjectType->currentIndex()));
    pHeader->setPalette(palette);
    // Hosts of pages not made yet are null and are skipped.
    for (QWidget* host : FPageHosts) {
        if (host) {
            host->setPalette(palette);
        }
    }
}

void TfEditProject::ShowNameError(const QString& Text)
{
    lNameError->setText(Text);
    lNameError->setVisible(!Text.isEmpty());
    // An empty text hides the error and restores the normal border.
    eProjectName->setStyleSheet(Text.isEmpty() ? QStringLiteral("QLineEdit { border: 1px solid #0080ff; }")
                                               : QStringLiteral("QLineEdit { border: 1px solid red; }"));
}

QString TfEditProject::NameError() const
{
    // isVisibleTo checks the label's shown state relative to this editor, so the error is reported
    // even while the editor itself is hidden.
    return lNameError->isVisibleTo(this) ? lNameError->text() : QString();
}

QString TfEditProject::RunError() const
{
    return lRunError->text();
}

bool TfEditProject::RunErrorShown() const
{
    // Like NameError, this reports the line as shown even while the editor is hidden.
    return lRunError->isVisibleTo(this);
}

void TfEditProject::ShowEditorNote(const QString& Text)
{
    ShowNote(pPages, Text, QImage(), EditProjectNoteMs);
}

void TfEditProject::SwitchOffAutoSave()
{
    // Only this editor is affected: TabCloseQuery then closes without asking or saving.
    FStopAutoSave = true;
    lAutoSave->setText(QStringLiteral("Auto Save OFF"));
}

void TfEditProject::WriteTitle()
{
    QString title = QStringLiteral("Project Details");
    // For example, source "A" and target "B" give "Project Details: A - B", and a target alone
    // gives "Project Details: B".
    const QString source = FSource && FSource->DSConnect() ? FSource->DSConnect()->DisplayName() : QString();
    if (!source.isEmpty()) {
        title += QStringLiteral(": ") + source;
    }
    if (FTarget && FTarget->DSConnect()) {
        title += (source.isEmpty() ? QStringLiteral(": ") : QStringLiteral(" - ")) + FTarget->DSConnect()->DisplayName();
    }
    FTitle = title;
    lTitle->setText(title);
    if (FProject) {
        eProjectName->setToolTip(
            QStringLiteral("Name of the project plus the file name of the project\r\n\r\nFile name: %1\r\n")
                .arg(FProject->GetFullFileName()));
    }
}

void TfEditProject::SetTabContext(int TabID, TProjectListItem* Item)
{
    // A null Item keeps the item already bound.
    FTabID = quint32(TabID);
    if (Item) {
        FItem = Item;
    }
}

void TfEditProject::Load(TProjectListItem* Item, const TTabViewLoad& How)
{
    // The tab manager always loads as a first load; a new item takes the
    // type of new projects, an existing one keeps its own.
    const TProjectType type = Item && !Item->IsNew ? Item->ProjectType : TProjectType(How.ProjectType);
    Load(Item, type, true);
}

void TfEditProject::SetProjectElements(TProjectGroups* Groups, TServerList* Servers)
{
    GroupList = Groups;
    ServerList = Servers;
}

bool TfEditProject::IsItemMessage(const QEvent* Event) const
{
    // Only called for the message types handled in event, so the cast holds. LParam carries the
    // item ID, and no message matches while the application is closing.
    const auto* message = static_cast<const TWindowMessageEvent*>(Event);
    return FItem && message->Message.LParam == FItem->ID && !AppClosing.load();
}

bool TfEditProject::event(QEvent* Event)
{
    // Each handled type returns true even when the message is for another item, so the base class
    // never sees it.
    switch (quint32(Event->type())) {
    case WM_PROJECT_STATUS:
        if (IsItemMessage(Event)) {
            ShowStatus(int(static_cast<TWindowMessageEvent*>(Event)->Message.WParam));
        }
        return true;
    case WM_CHECK_PROJECT_NAME:
        if (IsItemMessage(Event)) {
            CheckProjectName();
        }
        return true;
    case WM_CONNECT_DETAILS_CHANGED:
        if (IsItemMessage(Event)) {
            FEdited = true;
            SetConnection(false);
            // Pages not made yet are null and are skipped.
            for (TProjectEditPage* page : FPages) {
                if (page) {
                    page->ConnectChanged();
                }
            }
            WriteTitle();
        }
        return true;
    case WM_SHOW_MAP_TAB:
        if (IsItemMessage(Event)) {
            // For schema view projects, the schema filter tab is shown in place of the map tab.
            SelectTab(FProjectType == ptSchemaView ? etSchemaFilter : etMapAndFilter);
        }
        return true;
    case WM_TAB_SELECTED:
        // Not matched to an item: this focuses the current tab's page, if it exists.
        if (TProjectEditPage* page = FPages[FCurrentTab]) {
            page->GoSetFocus();
        }
        return true;
    case WM_RELAYOUT:
        // The same relayout also runs on every resize.
        ConfigMainPosition();
        return true;
    case WM_TEST_CONNECT_DONE:
        if (IsItemMessage(Event)) {
            TestConnectDone(int(static_cast<TWindowMessageEvent*>(Event)->Message.WParam));
        }
        return true;
    case WM_SHOW_NEW_DATABASE:
        if (IsItemMessage(Event)) {
            ShowNewDatabase();
        }
        return true;
    case WM_CREATE_DB_DONE:
        if (IsItemMessage(Event)) {
            CreateDatabaseDone(static_cast<TWindowMessageEvent*>(Event)->Message.WParam);
        }
        return true;
    default:
        break;
    }
    return QWidget::event(Event);
}

bool TfEditProject::eventFilter(QObject* Watched, QEvent* Event)
{
    // The release, not the press, switches auto-save off, and the event is consumed.
    if (Watched == lAutoSave && Event->type() == QEvent::MouseButtonRelease) {
        SwitchOffAutoSave();
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

void TfEditProject::resizeEvent(QResizeEvent* Event)
{
    // The base runs first so the new size is in place before ConfigMainPosition recentres the
    // project panel.
    QWidget::resizeEvent(Event);
    ConfigMainPosition();
}

bool TfEditProject::TabCloseQuery()
{
    // An open new-database dialog is cancelled before the tab goes, so its result arrives as a
    // cancel.
    if (TfNewDatabase* dialog = fNewDatabase) {
        // The dimmer goes with the dialog.
        DlgSubsResult(dialog, QString(), mrDlgCancel);
        dialog->close();
    }
    // Other dialogs this editor may have opened are closed by name.
    for (const char* name : {"ChangeProj", "epvalerr", "EP", "ServerConnect"}) {
        CloseDialog(QString::fromLatin1(name));
    }
    // Returning true lets the tab close. Nothing is saved during shutdown, with auto-save switched
    // off, or with no item or project loaded.
    if (AppClosing.load() || FStopAutoSave || !FItem || !FProject) {
        return true;
    }
    const TSystemSettings* settings = GlobalSystemSettings();
    // A new or changed item counts as changed even with no edits made in this editor.
    const bool changed = FEdited || FItem->IsNew || FItem->IsChanged;
    if (!changed) {
        return true;
    }
    // With auto-save on, the project is saved without asking. Otherwise, any answer but Yes closes
    // without saving.
    if (!(settings && settings->AutoSaveProject)) {
        const int answer = AskUser(QStringLiteral("EPCloseSave"), QStringLiteral("Close Project"),
                                   QStringLiteral("Save the changes to the project %1 before closing?")
                                       .arg(FProject->ProjectName()),
                                   true);
        if (answer != mrDlgYes) {
            return true;
        }
    }
    try {
        // A project that could not be written keeps its tab, so that the
        // edits are not lost with it; Save has shown why.
        return Save(false);
    } catch (const std::exception&) {
        // A save that throws still lets the tab close.
        return true;
    }
}
