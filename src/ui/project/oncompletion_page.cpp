/*
 * Builds and runs the page that edits a project's on-completion list in place: a coloured header
 * with the active switch and the log choice, a row of list commands, and a grid backed by
 * TOnCompletionModel. Load binds the page to a project and refills every control from that
 * project's list. Each command edits the list directly, then ListChanged refreshes the model,
 * updates the re-sort suggestion and moves the focus. Rows dragged in the grid come back from the
 * model through SetOnMove as MoveAction calls. The constructor builds the parts in a fixed order
 * because each later part adds itself to the body layout made first, and the page stays disabled
 * until Load finds a list.
 */
#include "ui/project/oncompletion_page.h"

#include "project/oncompletion.h"
#include "project/project.h"
#include "project/system_settings.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/project/oncompletion_kinds.h"
#include "ui/project/oncompletion_model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// How long, in milliseconds, the refusal note and the file-name colon note stay up.
constexpr int OnCompRefusalNoteMs = 10000;
constexpr int OnCompColonNoteMs = 8000;
// Upper width in pixels of the log combo in the header.
constexpr int OnCompLogComboWidth = 190;
// The page body is capped at this many average characters wide.
constexpr int OnCompPageWidthInCharacters = 130;

// Header background for an active list and for an inactive one; ShowActiveState swaps between
// them.
const QColor OnCompActiveColour(0x2e, 0x7d, 0x32);
const QColor OnCompInactiveColour(0x60, 0x6b, 0x78);

// Also sets the object name, so each button can be found by name through findChild.
QPushButton* MakeOnCompButton(const QString& Text, const QString& Name, QWidget* Parent)
{
    auto* button = new QPushButton(Text, Parent);
    button->setObjectName(Name);
    return button;
}

} // namespace

TfOnCompletion::TfOnCompletion(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("fOnCompletion"));
    setWindowTitle(QStringLiteral("On Completion"));
    pBody = new QWidget(this);
    // For example, at an average character width of 7 pixels the body stops growing at 910 pixels;
    // beyond that the two zero-factor stretches share the spare width and keep the body centred.
    pBody->setMaximumWidth(fontMetrics().averageCharWidth() * OnCompPageWidthInCharacters);
    auto* body = new QVBoxLayout(pBody);
    body->setContentsMargins(0, 0, 0, 0);
    CreateHeader();
    CreateButtons();
    CreateGrid();
    CreateDropPanel();
    auto* centred = new QHBoxLayout(this);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addStretch(0);
    centred->addWidget(pBody, 1);
    centred->addStretch(0);
    // Stays disabled until Load gives it a project that has a list.
    setEnabled(false);
}

TfOnCompletion::~TfOnCompletion()
{
    // The editors go first, while the page is whole: nothing they signal as
    // they end may reach it, and no closing writes into a project that may
    // be gone.
    DropPanel_->OnClose = nullptr;
    for (QObject* child : DropPanel_->findChildren<QObject*>()) {
        child->disconnect(this);
    }
    // Deleted here rather than by QObject's own child cleanup, which would run only after this
    // body and after the page's members are gone.
    delete DropPanel_;
    // The model is a child of the page and is still alive here; unhooking it keeps it from holding
    // a pointer into a list that may be freed.
    FModel->SetList(nullptr);
}

void TfOnCompletion::CreateHeader()
{
    pActive = new QFrame(pBody);
    pActive->setObjectName(QStringLiteral("pActive"));
    pActive->setAutoFillBackground(true);
    cbActive_ = new QCheckBox(QStringLiteral("Make On Completion Active"), pActive);
    cbActive_->setObjectName(QStringLiteral("cbActive"));
    cbActive_->setToolTip(QStringLiteral(
        "Set to Active to run the On Completion actions defined below.\r\nLogging requires at least one "
        "action.\r\n\r\nHold Alt key in Project Manager when running this project \r\nto temporarily prevent On "
        "Completion actions from running."));
    QPalette palette = cbActive_->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    cbActive_->setPalette(palette);
    QFont bold = cbActive_->font();
    bold.setBold(true);
    cbActive_->setFont(bold);
    // clicked fires only for user clicks, not for setChecked, so Load can set the box without
    // writing back into the list.
    connect(cbActive_, &QCheckBox::clicked, this, &TfOnCompletion::cbActiveClick);

    cbLogAction_ = new QComboBox(pActive);
    cbLogAction_->setObjectName(QStringLiteral("cbLogAction"));
    cbLogAction_->addItems(OnCompLogModes());
    cbLogAction_->setAccessibleName(QStringLiteral("Completion log"));
    cbLogAction_->setMaximumWidth(OnCompLogComboWidth);
    cbLogAction_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // activated fires only on a user choice, so Load's setCurrentIndex does not call
    // SetOnCompLogMode.
    connect(cbLogAction_, &QComboBox::activated, this, &TfOnCompletion::cbLogActionChange);
    bLogFolder_ = MakeOnCompButton(QStringLiteral("Log &File..."), QStringLiteral("bLogFolder"), pActive);
    connect(bLogFolder_, &QPushButton::clicked, this, &TfOnCompletion::ShowLogInfo);

    auto* header = new QHBoxLayout(pActive);
    header->setContentsMargins(8, 6, 8, 6);
    header->addWidget(cbActive_);
    header->addStretch(1);
    header->addWidget(cbLogAction_, 1);
    header->addSpacing(5);
    header->addWidget(bLogFolder_);
    pBody->layout()->addWidget(pActive);
    // Sets the caption and colour for the unchecked state the box starts in.
    ShowActiveState();
}

void TfOnCompletion::CreateButtons()
{
    cbType_ = new QComboBox(pBody);
    cbType_->setObjectName(QStringLiteral("cbType"));
    cbType_->setToolTip(QStringLiteral("Select an action"));
    cbType_->setPlaceholderText(QStringLiteral("Select an action"));
    cbType_->setAccessibleName(QStringLiteral("Action"));
    cbType_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    bAddObj = MakeOnCompButton(QStringLiteral("&Add"), QStringLiteral("bAddObj"), pBody);
    bOvrObj = MakeOnCompButton(QStringLiteral("&Replace"), QStringLiteral("bOvrObj"), pBody);
    bDelRowObj = MakeOnCompButton(QStringLiteral("&Delete Row"), QStringLiteral("bDelRowObj"), pBody);
    bDelAllObj = MakeOnCompButton(QStringLiteral("Remove All"), QStringLiteral("bDelAllObj"), pBody);
    bReSort_ = MakeOnCompButton(QStringLiteral("Re-&Sort List"), QStringLiteral("bReSort"), pBody);
    bReSort_->setToolTip(QStringLiteral("Put the actions in the order they are best run in"));
    // Hidden until Load or ListChanged finds SuggestReSort true for the list.
    bReSort_->setVisible(false);
    connect(bAddObj, &QPushButton::clicked, this, &TfOnCompletion::bAddObjClick);
    connect(bOvrObj, &QPushButton::clicked, this, &TfOnCompletion::bOvrObjClick);
    connect(bDelRowObj, &QPushButton::clicked, this, &TfOnCompletion::bDelRowObjClick);
    connect(bDelAllObj, &QPushButton::clicked, this, &TfOnCompletion::bDelAllObjClick);
    connect(bReSort_, &QPushButton::clicked, this, &TfOnCompletion::bReSortClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbType_);
    buttons->addWidget(bAddObj);
    buttons->addWidget(bOvrObj);
    buttons->addWidget(bDelRowObj);
    buttons->addWidget(bDelAllObj);
    buttons->addStretch(1);
    buttons->addWidget(bReSort_);
    // The cast is needed because QLayout has no addLayout; the body layout is the QVBoxLayout made
    // in the constructor.
    static_cast<QVBoxLayout*>(pBody->layout())->addLayout(buttons);
}

void TfOnCompletion::CreateGrid()
{
    FModel = new TOnCompletionModel(this);
    // Drops accepted by the model reach the list only through this callback.
    FModel->SetOnMove([this](int From, int To) { MoveAction(From, To); });
    VTComplete_ = new QTreeView(pBody);
    VTComplete_->setObjectName(QStringLiteral("VTComplete"));
    VTComplete_->setAccessibleName(QStringLiteral("On Completion actions"));
    VTComplete_->setModel(FModel);
    VTComplete_->setRootIsDecorated(false);
    VTComplete_->setUniformRowHeights(true);
    VTComplete_->setSelectionBehavior(QAbstractItemView::SelectRows);
    VTComplete_->setSelectionMode(QAbstractItemView::SingleSelection);
    VTComplete_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A drag within the grid, with move as the default action, ends in the model's drop handling,
    // which reports the move through SetOnMove.
    VTComplete_->setDragDropMode(QAbstractItemView::InternalMove);
    VTComplete_->setDragDropOverwriteMode(true);
    VTComplete_->setDefaultDropAction(Qt::MoveAction);
    VTComplete_->header()->setStretchLastSection(true);
    VTComplete_->header()->setSectionsMovable(false);
    VTComplete_->setToolTip(QStringLiteral("Click the Details of an action to set it up; drag a row to move it"));
    connect(VTComplete_, &QTreeView::clicked, this, [this](const QModelIndex& Index) {
        // Only the Details column opens the editor; a click on the Action column just selects the
        // row.
        if (Index.column() == 1) {
            ChangeValue();
        }
    });
    // Enter on a row opens its editor too, so that every action is reachable by keyboard.
    connect(VTComplete_, &QTreeView::activated, this, [this](const QModelIndex&) { ChangeValue(); });
    // Needed to hear the viewport's resize events; see eventFilter.
    VTComplete_->viewport()->installEventFilter(this);
    pBody->layout()->addWidget(VTComplete_);
}

TOnCompletion* TfOnCompletion::List() const
{
    // No project means no list, and every command then does nothing.
    return FProject ? FProject->OnCompletion() : nullptr;
}

void TfOnCompletion::Load(TBaseProject* Project, TProjectListItem* Item)
{
    // The open editor is closed before FProject changes, so List() still names the list the editor
    // was opened on when its close handler looks for the edited action.
    if (DropPanel_->isVisible()) {
        // An editor still open writes into its own project only: another
        // project object may have replaced a deleted one.
        if (Project != FProject) {
            FEditing = nullptr;
            FLogEditing = false;
        }
        DropPanel_->ClosePop(false, false);
    }
    FProject = Project;
    FItem = Item;
    // Cleared again after the close so no pending edit points into the previous list.
    FEditing = nullptr;
    cbType_->clear();
    // With no list the page is disabled and the grid emptied; the other controls keep their last
    // values.
    setEnabled(List() != nullptr);
    if (!List()) {
        FModel->SetList(nullptr);
        return;
    }
    if (GlobalSystemSettings()) {
        // The "Details" column shows the names with the user's folders.
        List()->TakeSystemFolders(*GlobalSystemSettings());
    }
    // Refilled for each project because the offered kinds and their captions are asked of the
    // project.
    FillKindCombo();
    // Runs before the model is given the list, so rows with ActionID -1 are never shown.
    ValidateOnCom();
    FModel->SetList(List());
    cbActive_->setChecked(List()->Active);
    ShowActiveState();
    cbLogAction_->setCurrentIndex(OnCompLogMode(*List()));
    SetLogHint();
    bReSort_->setVisible(SuggestReSort(*List()));
    SizeColumns();
}

void TfOnCompletion::FillKindCombo()
{
    // Each entry carries its kind as data, which SelectedKind reads back.
    for (const int kind : OnCompKindsOffered(*FProject)) {
        cbType_->addItem(OnCompOfferedCaption(kind, *FProject), kind);
    }
    // No entry is selected, so the placeholder shows and SelectedKind returns -1 until the user
    // picks one.
    cbType_->setCurrentIndex(-1);
}

void TfOnCompletion::ValidateOnCom()
{
    TOnCompletion* list = List();
    // Walks backwards so a deletion shifts only rows already visited; for example, with rows 1 and
    // 2 of four marked -1, deleting 2 then 1 leaves the former rows 0 and 3.
    for (int i = list->Count() - 1; i >= 0; --i) {
        if (list->GetItem(i)->ActionID == -1) {
            list->Delete(i);
        }
    }
}

void TfOnCompletion::GoSetFocus()
{
    // Skips focusing while the page is hidden or disabled, as it is without a list.
    if (cbActive_->isVisible() && cbActive_->isEnabled()) {
        cbActive_->setFocus(Qt::OtherFocusReason);
    }
}

void TfOnCompletion::cbActiveClick(bool Checked)
{
    if (List()) {
        List()->Active = Checked;
    }
    ShowActiveState();
}

void TfOnCompletion::ShowActiveState()
{
    const bool active = cbActive_->isChecked();
    cbActive_->setText(active ? QStringLiteral("On Completion is Active")
                              : QStringLiteral("Make On Completion Active"));
    QPalette palette = pActive->palette();
    palette.setColor(QPalette::Window, active ? OnCompActiveColour : OnCompInactiveColour);
    pActive->setPalette(palette);
}

void TfOnCompletion::cbLogActionChange(int Index)
{
    if (List()) {
        SetOnCompLogMode(*List(), Index);
    }
}

void TfOnCompletion::SetLogHint()
{
    const QString name = List() ? List()->LogFileName : QString();
    bLogFolder_->setToolTip(name.isEmpty() ? QStringLiteral("Log file not set, default SQLZarvoLog.txt will be used.")
                                           : QStringLiteral("Log file:%1").arg(name));
}

int TfOnCompletion::FocusedRow() const
{
    const QModelIndex current = VTComplete_->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    // Also -1 without a list or when the current row lies outside the list, so callers may index
    // the list with the result directly.
    return List() && row >= 0 && row < List()->Count() ? row : -1;
}

int TfOnCompletion::SelectedKind() const
{
    return cbType_->currentIndex() >= 0 ? cbType_->currentData().toInt() : -1;
}

bool TfOnCompletion::CanAddAction(int Kind)
{
    // An empty note means the kind may be added; without a list the answer is yes, and callers
    // guard the list themselves.
    const QString note = List() ? CanAddActionNote(*List(), Kind) : QString();
    if (!note.isEmpty()) {
        ShowRefusal(note);
    }
    return note.isEmpty();
}

void TfOnCompletion::ShowRefusal(const QString& Note)
{
    // Tries ShowNote with no parent first and falls back to the page's window when that returns
    // false.
    if (!ShowNote(nullptr, Note, QImage(), OnCompRefusalNoteMs)) {
        ShowNote(window(), Note, QImage(), OnCompRefusalNoteMs);
    }
}

void TfOnCompletion::ShowColonWarning(const QString& FileName, QWidget* At)
{
    const QString warning = OnCompColonWarning(FileName);
    if (!warning.isEmpty()) {
        // The top-left corner of At, in page coordinates, anchors a 350 by 50 pixel note.
        const QPoint corner = At->mapTo(this, QPoint(0, 0));
        ShowNoteAt(this, warning, QRect(corner, QSize(350, 50)), QImage(), OnCompColonNoteMs);
    }
}

void TfOnCompletion::ListChanged(int FocusRow)
{
    FModel->Refresh();
    bReSort_->setVisible(List() && SuggestReSort(*List()));
    // Focus moves only to a row that exists, so -1 or a row past the end leaves the current index
    // alone.
    if (FocusRow >= 0 && FocusRow < FModel->rowCount()) {
        VTComplete_->setCurrentIndex(FModel->index(FocusRow, 0));
    }
}

void TfOnCompletion::bAddObjClick()
{
    const int kind = SelectedKind();
    if (!List() || kind < 0 || !CanAddAction(kind)) {
        return;
    }
    // Appends at the end with only ActionID set here; the rest is set in the action's editor.
    List()->Add()->ActionID = kind;
    ListChanged(List()->Count() - 1);
}

void TfOnCompletion::bOvrObjClick()
{
    const int kind = SelectedKind();
    const int row = FocusedRow();
    // Replacing changes only the focused item's kind and keeps its other fields; the new kind must
    // pass the same check as adding.
    if (kind < 0 || row < 0 || !CanAddAction(kind)) {
        return;
    }
    List()->GetItem(row)->ActionID = kind;
    ListChanged(row);
}

void TfOnCompletion::bDelRowObjClick()
{
    const int row = FocusedRow();
    if (row < 0) {
        return;
    }
    List()->Delete(row);
    // Focus stays at the same position or the new last row: deleting row 4 of 5 focuses row 3, and
    // deleting the only row gives -1 and no focus.
    ListChanged(std::min(row, List()->Count() - 1));
}

void TfOnCompletion::bDelAllObjClick()
{
    if (List()) {
        List()->Clear();
        ListChanged(-1);
    }
}

void TfOnCompletion::bReSortClick()
{
    if (List()) {
        // Unlike the other commands this does not go through ListChanged, so the current row is
        // not moved.
        FinalReorder(*List());
        FModel->Refresh();
        bReSort_->setVisible(false);
    }
}

void TfOnCompletion::MoveAction(int From, int To)
{
    TOnCompletion* list = List();
    // Drops onto the same row or outside the list are ignored.
    if (!list || From == To || From < 0 || To < 0 || From >= list->Count() || To >= list->Count()) {
        return;
    }
    // Attachments name their actions by OCID, which the action keeps.
    list->Move(From, To);
    // Focus follows the moved action to its new row.
    ListChanged(To);
}

bool TfOnCompletion::eventFilter(QObject* Watched, QEvent* Event)
{
    // The columns follow the grid's own width, which a page shown late
    // learns only after its own resize.
    if (Watched == VTComplete_->viewport() && Event->type() == QEvent::Resize) {
        SizeColumns();
    }
    // The event is never consumed; the grid still handles its own resize.
    return QWidget::eventFilter(Watched, Event);
}

void TfOnCompletion::SizeColumns()
{
    const int width = VTComplete_->viewport()->width();
    // The Action column takes a quarter of the viewport and Details stretches over the rest, e.g.
    // 800 pixels gives 200 and 600.
    VTComplete_->header()->resizeSection(0, width / 4);
}
