/*
 * Shows a project's option set as a two-column tree over TOptionsTreeModel. Load, UpdateProject
 * and SetOptions track which option set is shown and empty the model when it changes; NowShow
 * rebuilds the rows when empty and expands them after a reset. ChangeValue picks the editor:
 * booleans and enumerations step in place, integers with a choice list open the combo editor, and
 * strings and plain integers open the drop-down text panel, whose close writes the text back.
 * Connection and command timeouts are copied from the source connection into the load options
 * before showing, and back after each applied value.
 */
#include "ui/project/project_options.h"

#include "project/connection.h"
#include "project/options/options.h"
#include "project/project.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/controls/form_placement.h"
#include "ui/controls/img_mgr.h"
#include "ui/controls/msg_dialog.h"
#include "ui/controls/new_edit.h"
#include "ui/controls/virtual_edit_tree.h"
#include "ui/project/options_tree_model.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The note stays up for 10000 ms, that is ten seconds.
constexpr int ProjectOptionsNoteMs = 10000;
// The value column's share of the tree's client width, in percent.
constexpr int ProjectOptionsValuePercent = 35;
// Pixels above the page.
constexpr int ProjectOptionsTopGap = 10;
// The filter box's apply and clear pictures.
constexpr int ProjectOptionsApplyImage = 1;
constexpr int ProjectOptionsClearImage = 23;
// The name under which the list editor is registered in the constructor and given to column 1 in
// CreateTree.
const QString ProjectOptionsListLink = QStringLiteral("OptionList");

// The in-place editor of list options: a drop-down list whose every choice
// is taken at once, not only when the editor closes.
QWidget* ProjectOptionsListEditor(QWidget* Parent)
{
    auto* combo = new QComboBox(Parent);
    combo->setEditable(false);
    // Walks up from the combo to the first item view and has its delegate commit the choice,
    // keeping the editor open; with no view above, nothing is committed.
    QObject::connect(combo, &QComboBox::activated, combo, [combo] {
        for (QWidget* widget = combo->parentWidget(); widget; widget = widget->parentWidget()) {
            if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
                emit view->itemDelegate()->commitData(combo);
                return;
            }
        }
    });
    return combo;
}

QPushButton* ProjectOptionsButton(const QString& Caption, const QString& Hint, QWidget* Parent)
{
    auto* button = new QPushButton(Caption, Parent);
    button->setToolTip(Hint);
    return button;
}

} // namespace

TfProjectOptions::TfProjectOptions(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("fProjectOptions"));
    // Registered before CreateTree assigns the link name to column 1.
    RegisterEditLink(ProjectOptionsListLink, ProjectOptionsListEditor);
    FModel = new TOptionsTreeModel(this);
    // After each applied value, the timeouts are copied back into the source connection.
    FModel->OnValueApplied = [this] { CopyTimeoutsToConnection(); };
    CreateControls();
    // AskUser and AskFileName are replaceable hooks; these defaults use a yes/no message and a
    // file dialog.
    AskUser = [this](const QString& Name, const QString& Title, const QString& Msg) {
        return ShowMsg(Name, this, this, Title, Msg, bttYesNo);
    };
    AskFileName = [this](bool Save, const QString& Current) {
        QFileDialog dialog(this, Save ? QStringLiteral("Save Options") : QStringLiteral("Load Options"), Current);
        dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setNameFilter(QStringLiteral("XML (*.xml)"));
        dialog.setDefaultSuffix(QStringLiteral("xml"));
        // Cancelling, or a dialog with no selection, returns an empty name.
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                        : QString();
    };
}

TfProjectOptions::~TfProjectOptions()
{
    // The model's rows point into option objects that may already be gone.
    FModel->OnValueApplied = nullptr;
    // Drops the text-edit node so nothing later resolves a row through it.
    TextEditNode = QPersistentModelIndex();
    if (dpEditText) {
        // Unhooks the close handler so closing the panel during destruction cannot call
        // dpEditTextClose.
        dpEditText->OnClose = nullptr;
    }
}

void TfProjectOptions::CreateControls()
{
    // The page keeps its gap to the top and stands centred in its parent.
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, ProjectOptionsTopGap, 0, 0);
    auto* content = new QWidget(this);
    // The content is capped at about 130 average characters; the 1:100:1 stretches centre it in a
    // wider page.
    content->setMaximumWidth(fontMetrics().averageCharWidth() * 130);
    outer->addStretch(1);
    outer->addWidget(content, 100);
    outer->addStretch(1);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* heading = new QLabel(QStringLiteral("Project Options"), content);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    heading->setFont(font);
    column->addWidget(heading);
    column->addWidget(CreateToolRow(content));
    // Creates VT, which must exist before the next line adds it.
    CreateTree(content);
    column->addWidget(VT, 1);

    mHelp = new QPlainTextEdit(content);
    mHelp->setObjectName(QStringLiteral("mHelp"));
    mHelp->setReadOnly(true);
    mHelp->setAccessibleName(QStringLiteral("Option help"));
    mHelp->setFocusPolicy(Qt::NoFocus);
    // Fixed at four text lines plus frame and padding.
    mHelp->setFixedHeight(mHelp->fontMetrics().lineSpacing() * 4 + 2 * mHelp->frameWidth() + 8);
    column->addWidget(mHelp);
    CreateTextEditor();
    // Tab goes from the filter box straight to the tree.
    setTabOrder(bFind, VT);
}

QWidget* TfProjectOptions::CreateToolRow(QWidget* Parent)
{
    auto* row = new QWidget(Parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    bFind = new TNewEdit(row);
    bFind->setObjectName(QStringLiteral("bFind"));
    bFind->setToolTip(QStringLiteral("Filter the options list"));
    bFind->setPlaceholderText(QStringLiteral("Filter Options"));
    bFind->setAccessibleName(QStringLiteral("Filter Options"));
    bFind->setMinimumWidth(fontMetrics().averageCharWidth() * 28);
    bFind->SetImages(ImgMgr().plSmall());
    bFind->RightButton()->SetVisible(true);
    // Starts in apply mode, with FFilterShown false.
    SetFindButton(false);
    // Enter applies the filter, and the button switches to clear only when there is filter text.
    connect(bFind, &QLineEdit::returnPressed, this, [this] {
        ApplyFilter();
        SetFindButton(!bFind->text().isEmpty());
    });
    connect(bFind, &TNewCustomEdit::RightButtonClick, this, &TfProjectOptions::bFindRightButtonClick);
    layout->addWidget(bFind);
    layout->addStretch(1);

    bLoadOptions = ProjectOptionsButton(QStringLiteral("Load Options"),
                                        QStringLiteral("Load and Replace current options from external file"), row);
    bSaveOptions = ProjectOptionsButton(QStringLiteral("Save Options"),
                                        QStringLiteral("Export Project Options to external file"), row);
    bRevert = ProjectOptionsButton(QStringLiteral("Revert"),
                                   QStringLiteral("Revert  to Global Default (or original) options"), row);
    bMakeDefault = ProjectOptionsButton(
        QStringLiteral("Make Global Default"),
        QStringLiteral("Make current options the Global Default options (system-wide). \r\nGlobal default options are "
                       "stored in an XML file in project folders.\r\nDelete the file to cancel the global defaults"),
        row);
    connect(bLoadOptions, &QPushButton::clicked, this, &TfProjectOptions::bLoadOptionsClick);
    connect(bSaveOptions, &QPushButton::clicked, this, &TfProjectOptions::bSaveOptionsClick);
    connect(bRevert, &QPushButton::clicked, this, &TfProjectOptions::Revert);
    connect(bMakeDefault, &QPushButton::clicked, this, &TfProjectOptions::MakeGlobalDefault);
    for (QPushButton* button : {bLoadOptions, bSaveOptions, bRevert, bMakeDefault}) {
        layout->addWidget(button);
    }
    return row;
}

void TfProjectOptions::CreateTree(QWidget* Parent)
{
    VT = new TVirtualEditTree(Parent);
    VT->setObjectName(QStringLiteral("VT"));
    VT->setAccessibleName(QStringLiteral("Project options"));
    // Set before the selection model is connected below, because setModel replaces the view's
    // selection model.
    VT->setModel(FModel);
    VT->setSelectionBehavior(QAbstractItemView::SelectRows);
    VT->setAllColumnsShowFocus(true);
    VT->setRootIsDecorated(true);
    VT->setAlternatingRowColors(true);
    VT->setExpandsOnDoubleClick(false);
    VT->header()->setStretchLastSection(false);
    VT->header()->setSectionsMovable(false);
    // Names are read-only; values are edited through the list editor, or through ChangeValue on a
    // click.
    VT->Column(0).Editable = false;
    VT->Column(1).SetEditLinkName(ProjectOptionsListLink);
    VT->Column(1).OnClick = [this](TVirtualEditTree*, const QModelIndex& Node, int) { VTColumnClick(Node); };
    // A row without display data leaves Items as passed in.
    VT->OnGetPickList = [this](TVirtualEditTree*, const QModelIndex& Node, int, QStringList& Items) {
        if (const TOptionDisplay* row = FModel->Display(Node)) {
            Items = TOptionsTreeModel::PickList(*row);
        }
    };
    connect(VT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& Current) { VTFocusChanged(Current); });
    // The tree is filtered for the Space key, and its viewport for resizes.
    VT->installEventFilter(this);
    VT->viewport()->installEventFilter(this);
}

void TfProjectOptions::CreateTextEditor()
{
    dpEditText = new TDropDownPanel(this);
    dpEditText->setObjectName(QStringLiteral("dpEditText"));
    dpEditText->FocusOnClose = false;
    // Every close of the panel writes the edited text back through dpEditTextClose.
    dpEditText->OnClose = [this](QObject*, bool) { dpEditTextClose(); };
    pEditText = new TZarvoDropPanel(dpEditText);
    pEditText->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(pEditText);
    layout->setContentsMargins(6, 4, 6, 6);
    lTxtTitle = new QLabel(pEditText);
    lTxtTitle->setObjectName(QStringLiteral("lTxtTitle"));
    QFont font = lTxtTitle->font();
    font.setBold(true);
    lTxtTitle->setFont(font);
    eTxt = new QPlainTextEdit(pEditText);
    eTxt->setObjectName(QStringLiteral("eTxt"));
    eTxt->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves focus instead of inserting a tab character.
    eTxt->setTabChangesFocus(true);
    // Filtered so Enter can finish a number edit.
    eTxt->installEventFilter(this);
    layout->addWidget(lTxtTitle);
    layout->addWidget(eTxt, 1);
}

void TfProjectOptions::Load(TBaseProject* Project, TProjectListItem* Item)
{
    ActiveProject = Project;
    FProjectListItem = Item;
    Load();
    // Load() empties the form first, so SetOptions starts from an empty model.
    SetOptions(Project ? Project->Options() : nullptr);
}

void TfProjectOptions::Load()
{
    TextEditNode = QPersistentModelIndex();
    // Clearing the remembered type makes the next SetOptions with a typed set reset again.
    FLastOptionType = otNone;
    Reset();
}

void TfProjectOptions::UpdateProject(TBaseProject* Project)
{
    ActiveProject = Project;
    // A replaced option set may sit at the old one's address, so the rows
    // go whatever the pointer says: none may point into a freed set.
    Reset();
    SetOptions(Project ? Project->Options() : nullptr);
}

void TfProjectOptions::SetOptions(TOptions* Options)
{
    // Resets when there was no set before, when the pointer differs, when the new set is null, or
    // when its type changed. The same set at the same type keeps its rows.
    if (!FOptions || Options != FOptions || !Options || Options->OptionsType() != FLastOptionType) {
        Reset();
    }
    FOptions = Options;
    FLastOptionType = Options ? Options->OptionsType() : otNone;
}

void TfProjectOptions::Reset()
{
    CancelInPlaceEdit();
    // Cleared before the panel closes, so the close handler gets an empty index rather than a row
    // about to vanish.
    TextEditNode = QPersistentModelIndex();
    if (dpEditText && dpEditText->isVisible()) {
        dpEditText->ClosePop(false, false);
    }
    FModel->Reset();
    if (mHelp) {
        mHelp->clear();
    }
    // Makes the next ExpandAfterReset expand the rebuilt rows.
    OptwasReset = true;
}

void TfProjectOptions::NowShow()
{
    // The editor may have replaced the project's option set since the last show.
    if (ActiveProject) {
        SetOptions(ActiveProject->Options());
    }
    // Runs before BuildTree, because a timeout change resets the model and the rows must then be
    // rebuilt with the new values.
    CopyTimeoutsFromConnection();
    if (FModel->IsEmpty()) {
        BuildTree();
    }
    ExpandAfterReset();
}

void TfProjectOptions::BuildTree()
{
    if (!FOptions) {
        return;
    }
    // With a filter active, the rebuilt rows are filtered again before the columns are sized.
    FModel->Build(FOptions, FOptions);
    if (FFilterShown) {
        ApplyFilter();
    }
    VTResize();
}

void TfProjectOptions::ExpandAfterReset()
{
    // Expands once per reset, and only when rows exist; after an empty build the flag waits for
    // the next one.
    if (OptwasReset && !FModel->IsEmpty()) {
        VT->expandAll();
        OptwasReset = false;
    }
}

void TfProjectOptions::GoSetFocus()
{
    if (VT->isVisible() && VT->isEnabled()) {
        VT->setFocus(Qt::OtherFocusReason);
    }
}

void TfProjectOptions::Leaving()
{
    CancelInPlaceEdit();
}

void TfProjectOptions::CancelInPlaceEdit()
{
    if (!VT) {
        return;
    }
    // Combos directly under the viewport are open list editors; RevertModelCache closes them
    // without committing their choice.
    for (QComboBox* editor : VT->viewport()->findChildren<QComboBox*>(Qt::FindDirectChildrenOnly)) {
        emit VT->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }
}

void TfProjectOptions::ShowOptionsNote(const QString& Text)
{
    ShowNote(this, Text, QImage(), ProjectOptionsNoteMs);
}

void TfProjectOptions::ChangeValue()
{
    // Rows are looked up by column 0, whichever cell is current.
    const QModelIndex current = VT->currentIndex().siblingAtColumn(0);
    const TOptionDisplay* row = FModel->Display(current);
    if (!row) {
        return;
    }
    switch (row->Kind) {
    case TPropKind::Integer:
        if (row->OptionsList.isEmpty()) {
            EditText(current);
        } else if (FModel->Level(current) > 0) {
            const QModelIndex value = current.siblingAtColumn(1);
            VT->setCurrentIndex(value);
            // Called through the base class to reach QAbstractItemView's public edit(index).
            static_cast<QAbstractItemView*>(VT)->edit(value);
        }
        break;
    case TPropKind::Boolean:
    case TPropKind::Enumeration:
        FModel->StepEnumeration(current);
        break;
    case TPropKind::String:
        EditText(current);
        break;
    // Other kinds are not editable from here.
    default:
        break;
    }
}

void TfProjectOptions::EditText(const QModelIndex& Index)
{
    const TOptionDisplay* row = FModel->Display(Index);
    if (!row) {
        return;
    }
    if (dpEditText->isVisible()) {
        // Any open panel is closed before TextEditNode is replaced, so its close handling still
        // refers to the earlier row.
        dpEditText->ClosePop(true, false);
    }
    TextEditNode = Index;
    lTxtTitle->setText(QStringLiteral("Edit ") + row->Name);
    const bool number = row->Kind == TPropKind::Integer;
    eTxt->setPlainText(number ? QString::number(row->IntResult) : row->StrResult);
    // Numbers get two text lines, strings eight.
    const int lines = number ? 2 : 8;
    // At least the value column's width, and never under 48 average characters.
    const int width = std::max(VT->columnWidth(1), fontMetrics().averageCharWidth() * 48);
    const int height = lTxtTitle->sizeHint().height() + eTxt->fontMetrics().lineSpacing() * lines +
                       2 * eTxt->frameWidth() + 24;
    pEditText->resize(width, height);
    const QRect cell = VT->visualRect(Index.siblingAtColumn(1));
    const QRect global(VT->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    // The panel is placed against the value cell's global rectangle, kept on the monitors by
    // CalcPopupPoint.
    const QPoint at = CalcPopupPoint(Monitors(), 0, 0, width, height, global, false);
    dpEditText->ShowPop(at.x(), at.y(), pEditText, true);
    eTxt->selectAll();
    eTxt->setFocus(Qt::PopupFocusReason);
}

void TfProjectOptions::dpEditTextClose()
{
    // Taking the node clears it, so a second close of the same panel writes nothing.
    const QPersistentModelIndex node = std::exchange(TextEditNode, QPersistentModelIndex());
    const TOptionDisplay* row = FModel->Display(node);
    if (!row) {
        return;
    }
    if (row->Kind == TPropKind::Integer) {
        bool number = false;
        // " 42 " becomes 42.
        const int value = eTxt->toPlainText().trimmed().toInt(&number);
        // A text that is not a number leaves the option as it was.
        if (number) {
            FModel->SetIntResult(node, value);
        }
    } else if (row->Kind == TPropKind::String) {
        // Strings are stored exactly as typed, untrimmed.
        FModel->SetStrResult(node, eTxt->toPlainText());
    }
}

void TfProjectOptions::VTColumnClick(const QModelIndex& Node)
{
    VT->setCurrentIndex(Node);
    ChangeValue();
}

void TfProjectOptions::VTFocusChanged(const QModelIndex& Current)
{
    const TOptionDisplay* row = FModel->Display(Current);
    // Rows without display data clear the help text.
    mHelp->setPlainText(row ? row->HelpText : QString());
}

void TfProjectOptions::VTResize()
{
    const int client = VT->viewport()->width();
    // The value column gets 35% of the viewport width: 600 px gives 210 for values and 390 for
    // names.
    const int value = client * ProjectOptionsValuePercent / 100;
    VT->header()->resizeSection(1, value);
    VT->header()->resizeSection(0, std::max(0, client - value));
}

void TfProjectOptions::ApplyFilter()
{
    FModel->ApplyFilter(bFind->text());
    ShowFilterResult();
}

void TfProjectOptions::ShowFilterResult()
{
    // An iterative depth-first walk over every row, applying the model's hidden state to each one.
    std::vector<QModelIndex> pending{QModelIndex()};
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        for (int row = 0; row < FModel->rowCount(parent); ++row) {
            const QModelIndex child = FModel->index(row, 0, parent);
            VT->setRowHidden(row, parent, FModel->RowHidden(child));
            pending.push_back(child);
        }
    }
}

void TfProjectOptions::SetFindButton(bool Clear)
{
    FFilterShown = Clear;
    // The picture and tooltip follow the mode, and FFilterShown records it.
    bFind->SetAllImageIndex(Clear ? ProjectOptionsClearImage : ProjectOptionsApplyImage, true);
    bFind->RightButton()->Action()->setToolTip(Clear ? QStringLiteral("Clear the filter")
                                                     : QStringLiteral("Filter the options list"));
}

void TfProjectOptions::bFindRightButtonClick()
{
    // In clear mode, empties the text, reapplies the empty filter and returns to apply mode.
    if (FFilterShown) {
        bFind->clear();
        ApplyFilter();
        SetFindButton(false);
        return;
    }
    ApplyFilter();
    SetFindButton(!bFind->text().isEmpty());
}

void TfProjectOptions::CopyTimeoutsFromConnection()
{
    TBaseLoadOptions* load = FOptions ? FOptions->LoadOptions() : nullptr;
    const TBaseConnection* source = ActiveProject ? ActiveProject->SourceConnection() : nullptr;
    if (!load || !source) {
        return;
    }
    // Unchanged timeouts return early, so existing rows are not rebuilt for nothing.
    if (load->ConnectionTimeout == source->ConnectionTimeOut && load->CommandTimeout == source->CommandTimeout) {
        return;
    }
    load->ConnectionTimeout = source->ConnectionTimeOut;
    load->CommandTimeout = source->CommandTimeout;
    // Rows built earlier hold the old values: build them again.
    if (!FModel->IsEmpty()) {
        // Only built rows are reset; the next NowShow builds them again.
        Reset();
    }
}

void TfProjectOptions::CopyTimeoutsToConnection()
{
    const TBaseLoadOptions* load = FOptions ? FOptions->LoadOptions() : nullptr;
    TBaseConnection* source = ActiveProject ? ActiveProject->SourceConnection() : nullptr;
    // The reverse of CopyTimeoutsFromConnection, done after each value the model applies.
    if (load && source) {
        source->ConnectionTimeOut = load->ConnectionTimeout;
        source->CommandTimeout = load->CommandTimeout;
    }
}

bool TfProjectOptions::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == VT && Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        // A plain Space changes the current value and is consumed; Space with any modifier passes
        // on.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            ChangeValue();
            return true;
        }
    } else if (VT && Watched == VT->viewport() && Event->type() == QEvent::Resize) {
        // Keeps the 35/65 column split as the viewport resizes.
        VTResize();
    } else if (Watched == eTxt && Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        const TOptionDisplay* row = FModel->Display(TextEditNode);
        // A number takes one line: Enter ends its editing.
        if (row && row->Kind == TPropKind::Integer && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            dpEditText->ClosePop(true, false);
            VT->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    // Every other event goes to the base filter.
    return QWidget::eventFilter(Watched, Event);
}
