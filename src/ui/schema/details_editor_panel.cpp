// The search panel of the details pane and the keys of its editors.

#include "ui/schema/schema_details.h"

#include "ui/controls/event_hook.h"
#include "ui/controls/line_regex_search.h"
#include "ui/controls/sql_editor.h"
#include "ui/controls/sql_editor_commands.h"
#include "ui/schema/cmp_graph.h"

#include <QAction>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {

// How long, in milliseconds, a not-found state shows before tMsgTimer restores the found state.
constexpr int kNotFoundMs = 5000;
// Narrower panes show the search panel on the top bar.
constexpr int kTopBarBelowWidth = 860;
// Given in BGR order and turned into a colour with QColorFromBgr.
constexpr quint32 kTopBarColour = 0xFEF8F3;

// True only when Ctrl is the one modifier held among Ctrl, Shift, Alt and Meta; other flags, such
// as keypad, are masked out.
bool CtrlAlone(const QKeyEvent& Event)
{
    return (Event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier))
           == Qt::ControlModifier;
}

bool NoModifier(const QKeyEvent& Event)
{
    return (Event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
}

void PaintPanel(QWidget* Panel, const QColor& Colour)
{
    // Without auto-fill the widget does not paint the palette's Window colour.
    Panel->setAutoFillBackground(true);
    QPalette palette = Panel->palette();
    palette.setColor(QPalette::Window, Colour);
    Panel->setPalette(palette);
}

} // namespace

void TfSchemaDetails::BuildEditorTools()
{
    // The bookmark sets are created before the menus that look them up when an action runs.
    FSQLTextMarks = std::make_unique<TEditorBookmarks>();
    FDataSQLMarks = std::make_unique<TEditorBookmarks>();
    tMsgTimer = new QTimer(this);
    tMsgTimer->setSingleShot(true);
    tMsgTimer->setInterval(kNotFoundMs);
    connect(tMsgTimer, &QTimer::timeout, this, [this] { ShowSearchFound(true); });
    BuildTextActions();
    // The tab bar shares its row with the search panel when there is room.
    auto* tabRow = new QWidget(this);
    tabRow->setObjectName(QStringLiteral("pTabRow"));
    auto* row = new QHBoxLayout(tabRow);
    row->setContentsMargins(0, 0, 0, 0);
    // The pane's layout is taken to be a box layout; the row takes the tab bar's old place, and
    // the tab bar moves into it with stretch 1.
    auto* pane = static_cast<QBoxLayout*>(layout());
    pane->insertWidget(pane->indexOf(TabBar), tabRow);
    row->addWidget(TabBar, 1);
    eFind->setClearButtonEnabled(true);
    // A drop-down arrow inside the find box opens the search options menu just below the box.
    QAction* options = eFind->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::LeadingPosition);
    options->setToolTip(QStringLiteral("Search options"));
    connect(options, &QAction::triggered, this,
            [this] { popSearch->exec(eFind->mapToGlobal(QPoint(0, eFind->height()))); });
    // Clearing the find text ends any not-found state.
    connect(eFind, &QLineEdit::textChanged, this, [this](const QString& Text) {
        if (Text.isEmpty()) {
            ShowSearchFound(true);
        }
    });
    connect(eFind, &QLineEdit::returnPressed, this, [this] { FindText(false); });
    // After a replace, Next goes on replacing instead of only finding.
    connect(bNext, &QToolButton::clicked, this, [this] {
        if (FLastSearchWasReplace) {
            ReplaceNext(true);
        } else {
            FindText(false);
        }
    });
    connect(bPrev, &QToolButton::clicked, this, [this] { FindText(true); });
    connect(bReplace, &QToolButton::clicked, this, [this] { ReplaceClick(); });
    connect(bSQLAction, &QToolButton::clicked, this, [this] {
        PopupTextActions(bSQLAction->mapToGlobal(QPoint(-25, bSQLAction->height())));
        // exec blocks until the menu closes, and focus then goes back to the grid or the editor it
        // came from.
        QWidget* back = !TabBar->isHidden() && PageList->currentIndex() == dpColumns
                            ? static_cast<QWidget*>(Grid)
                            : static_cast<QWidget*>(GetWhatSQL());
        if (back && back->isVisible()) {
            back->setFocus();
        }
    });
    for (TSQLEditor* editor : {SQLText, DataSQL}) {
        AddEditorKeys(editor);
    }
    // The grid and seTrigger take F3 for find next too; the key is consumed there.
    for (QWidget* control : {static_cast<QWidget*>(Grid), static_cast<QWidget*>(seTrigger)}) {
        control->installEventFilter(new TEventHook(control, [this](QEvent* Event) {
            const auto* key = Event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(Event) : nullptr;
            if (key && key->key() == Qt::Key_F3 && NoModifier(*key)) {
                FindText(false);
                return true;
            }
            return false;
        }));
    }
}

void TfSchemaDetails::AddEditorKeys(TSQLEditor* Editor)
{
    // The editor's own menu is replaced by the pane's shared one.
    Editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Editor, &QWidget::customContextMenuRequested, this,
            [this, Editor](const QPoint& At) { PopupTextActions(Editor->mapToGlobal(At)); });
    Editor->installEventFilter(new TEventHook(Editor, [this, Editor](QEvent* Event) {
        switch (Event->type()) {
        // ShortcutOverride is handled as well, so the window's shortcuts do not take the pane's
        // keys first.
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            return EditorKey(Editor, static_cast<QKeyEvent*>(Event));
        case QEvent::FocusOut:
            // Not while the pane goes: the editor is no longer whole then.
            if (!FDestroying) {
                Editor->cancelList();
            }
            return false;
        default:
            return false;
        }
    }));
    // Only the definition editor clears its highlights on a mouse press, and only when keeping
    // them is not checked.
    if (Editor == SQLText) {
        Editor->viewport()->installEventFilter(new TEventHook(Editor, [this](QEvent* Event) {
            if (Event->type() == QEvent::MouseButtonPress && !mKeepFilterHighlight->isChecked()) {
                ClearEditorHighlights();
            }
            return false;
        }));
    }
    // Typed characters and chosen list entries drive the pane's code completion.
    connect(Editor, &QsciScintilla::SCN_CHARADDED, this,
            [this, Editor](int Character) { CompletionCharAdded(Editor, Character); });
    connect(Editor, &QsciScintilla::userListActivated, this,
            [this, Editor](int, const QString& Entry) { CompletionChosen(Editor, Entry); });
}

bool TfSchemaDetails::EditorKey(TSQLEditor* Editor, QKeyEvent* Event)
{
    // A key arrives as ShortcutOverride and then as KeyPress; the action and the clearing run only
    // on KeyPress, so each happens once.
    const bool press = Event->type() == QEvent::KeyPress;
    if (press && Editor == SQLText && FSearchHighlightActive) {
        ClearEditorHighlights();
    }
    const int key = Event->key();
    const bool ctrl = CtrlAlone(*Event);
    std::function<void()> action;
    if (key == Qt::Key_F3 && NoModifier(*Event)) {
        action = [this] { FindText(false); };
    } else if (key == Qt::Key_F6 && NoModifier(*Event)) {
        action = [this] { RunQuery(); };
    } else if (ctrl && key == Qt::Key_F) {
        action = [this] {
            eFind->setFocus();
            eFind->selectAll();
        };
    } else if (ctrl && (key == Qt::Key_R || (key == Qt::Key_H && Editor == DataSQL))) {
        action = [this] { ReplaceClick(); };
    } else if (ctrl && key == Qt::Key_E) {
        action = [this] { bSQLAction->click(); };
    } else if (ctrl && key == Qt::Key_Slash) {
        action = [Editor] { ToggleLineComment(*Editor); };
    } else if (ctrl && key == Qt::Key_Space && !FCompletionOff) {
        action = [this, Editor] { ShowCompletion(Editor); };
    }
    // An unknown key returns false, so the editor handles it as usual.
    if (!action) {
        return false;
    }
    // The keys are the pane's: no shortcut of the window takes them.
    Event->accept();
    if (press) {
        action();
    }
    return true;
}

void TfSchemaDetails::SetSearchPanel(int SearchType, bool ForceTop)
{
    FSearchType = SearchType;
    // lRO shows only for search type 1 away from the data page.
    lRO->setVisible(SearchType == 1 && PageList->currentIndex() != dpData);
    // Before BuildTextActions has run, only the type and lRO are set.
    if (!popTextActions) {
        return;
    }
    QWidget* small = eFind->parentWidget();
    auto* tabRow = TabBar->parentWidget();
    // A pane 700 wide puts the panel on the top bar; one 1000 wide, with the tab bar showing and
    // no force, puts it in the tab row.
    const bool onTop = width() < kTopBarBelowWidth || TabBar->isHidden() || ForceTop;
    const QColor colour = onTop ? QColorFromBgr(kTopBarColour) : QColor(Qt::white);
    pActions->setVisible(onTop);
    auto* target = static_cast<QBoxLayout*>(onTop ? pActions->layout() : tabRow->layout());
    // The panel is reparented only when it moves, and is added at the end aligned to the top.
    if (small->parentWidget() != target->parentWidget()) {
        small->setParent(target->parentWidget());
        target->addWidget(small, 0, Qt::AlignTop);
        small->show();
    }
    target->setContentsMargins(onTop ? 6 : 0, 3, 2, onTop && TabBar->isHidden() ? 2 : 0);
    for (QWidget* panel : {pActions, small}) {
        PaintPanel(panel, colour);
    }
    // Other search types leave the replace button and the editing actions as they were.
    if (SearchType == 0 || SearchType == 1) {
        bReplace->setVisible(true);
        for (QAction* action : FEditingActions) {
            action->setEnabled(SearchType == 0);
        }
    }
}
