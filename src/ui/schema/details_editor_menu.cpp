// The context menu of the details pane's editors.

#include "ui/schema/schema_details.h"

#include "project/layouts.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/control_routines.h"
#include "ui/controls/sql_editor.h"
#include "ui/controls/sql_editor_commands.h"
#include "ui/schema/details_paste_text.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>

namespace {

// Text sizes are in points: ChangeTextSize keeps them from 3 to 21, and a reset returns to 9.
constexpr int kNoteMs = 10000;
constexpr int kDefaultTextSize = 9;
constexpr int kLargestTextSize = 21;
constexpr int kSmallestTextSize = 3;

// The choices of the "Editor Options" submenu.
enum TEditorOption : int { eoUseTabs, eoNoSmartTabs, eoBeyondEol, eoBeyondEof, eoWordWrap };

// The object name lets the action be found by name later.
QAction* NamedAction(QMenu* Menu, const char* Name, const QString& Caption)
{
    QAction* action = Menu->addAction(Caption);
    action->setObjectName(QString::fromLatin1(Name));
    return action;
}

// The selected rows of the object grid, a line each with its cells
// separated by tabs.
QString SelectedGridText(const QTableView& Grid)
{
    // Only fully selected rows count. Two rows of three columns give "a\tb\tc\nd\te\tf", in
    // selection-model order, with no trailing line break.
    QStringList lines;
    const QAbstractItemModel* model = Grid.model();
    for (const QModelIndex& row : Grid.selectionModel()->selectedRows()) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column) {
            cells.append(model->index(row.row(), column).data().toString());
        }
        lines.append(cells.join(QLatin1Char('\t')));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

void TfSchemaDetails::BuildTextActions()
{
    // The menu is built once and shared by both editors and the actions button.
    popTextActions = new QMenu(this);
    popTextActions->setObjectName(QStringLiteral("popTextActions"));
    QAction* undo = NamedAction(popTextActions, "mUndo", QStringLiteral("Undo"));
    QAction* redo = NamedAction(popTextActions, "mRedo", QStringLiteral("Redo"));
    popTextActions->addSeparator();
    QAction* cut = NamedAction(popTextActions, "mCut", QStringLiteral("Cut"));
    QAction* copy = NamedAction(popTextActions, "mCopy", QStringLiteral("Copy"));
    QAction* paste = NamedAction(popTextActions, "mPaste", QStringLiteral("Paste"));
    QAction* selectAll = NamedAction(popTextActions, "mSelectAll", QStringLiteral("Select All"));
    popTextActions->addSeparator();
    BuildEditorOptionsMenu();
    QAction* comment = NamedAction(popTextActions, "mToggleComment", QStringLiteral("Toggle Comment"));
    BuildBookmarkMenus();
    popTextActions->addSeparator();
    // These two actions are added as they are, not created here.
    popTextActions->addAction(mShowSpecialChars);
    popTextActions->addAction(mKeepFilterHighlight);
    QAction* larger = NamedAction(popTextActions, "mIncreaseTextSize", QStringLiteral("Increase Text Size"));
    QAction* smaller = NamedAction(popTextActions, "mDecreaseTextSize", QStringLiteral("Decrease Text Size"));
    QAction* reset = NamedAction(popTextActions, "mResetTextSize", QStringLiteral("Reset Text Size"));
    popTextActions->addSeparator();
    QAction* import = NamedAction(popTextActions, "mImportFile", QStringLiteral("Import File"));
    QAction* save = NamedAction(popTextActions, "mSaveAs", QStringLiteral("Save As..."));
    // The actions that UpdateTextActions and SetSearchPanel enable or disable together; copy,
    // select all and save are left out, so they stay usable in a read-only editor.
    FEditingActions = {undo, redo, cut, paste, comment, import};

    // The commands go to the object grid when the tab bar shows and the columns page is current.
    const auto onGrid = [this] { return !TabBar->isHidden() && PageList->currentIndex() == dpColumns; };
    // Calls a QsciScintilla member on the current editor, but does nothing on the grid or when
    // there is no editor.
    const auto inEditor = [this, onGrid](void (QsciScintilla::*Command)()) {
        TSQLEditor* editor = GetWhatSQL();
        if (!onGrid() && editor) {
            (editor->*Command)();
        }
    };
    connect(undo, &QAction::triggered, this, [inEditor] { inEditor(&QsciScintilla::undo); });
    connect(redo, &QAction::triggered, this, [inEditor] { inEditor(&QsciScintilla::redo); });
    connect(cut, &QAction::triggered, this, [inEditor] { inEditor(&QsciScintilla::cut); });
    // On the grid, copy puts the selected rows on the clipboard as tab-separated text.
    connect(copy, &QAction::triggered, this, [this, onGrid, inEditor] {
        if (onGrid()) {
            QApplication::clipboard()->setText(SelectedGridText(*Grid));
        } else {
            inEditor(&QsciScintilla::copy);
        }
    });
    // Paste goes through PasteText, which unquotes copied string constants; the grid takes no
    // paste.
    connect(paste, &QAction::triggered, this, [this, onGrid] {
        if (!onGrid()) {
            PasteText();
        }
    });
    connect(selectAll, &QAction::triggered, this, [this, onGrid] {
        if (onGrid()) {
            Grid->selectAll();
        } else if (TSQLEditor* editor = GetWhatSQL()) {
            editor->selectAll();
        }
    });
    connect(comment, &QAction::triggered, this, [this] {
        if (TSQLEditor* editor = GetWhatSQL()) {
            ToggleLineComment(*editor);
        }
    });
    // Both editors show or hide whitespace together, and the choice is kept in ViewLayout when
    // there is one.
    connect(mShowSpecialChars, &QAction::toggled, this, [this](bool Shown) {
        for (TSQLEditor* editor : {SQLText, DataSQL}) {
            editor->setWhitespaceVisibility(Shown ? QsciScintilla::WsVisible : QsciScintilla::WsInvisible);
        }
        if (ViewLayout) {
            ViewLayout->SpecialChars = Shown;
        }
    });
    connect(larger, &QAction::triggered, this, [this] { ChangeTextSize(1); });
    connect(smaller, &QAction::triggered, this, [this] { ChangeTextSize(-1); });
    // A step of 0 means a reset to the default size.
    connect(reset, &QAction::triggered, this, [this] { ChangeTextSize(0); });
    connect(import, &QAction::triggered, this, [this] { ImportFileClick(); });
    connect(save, &QAction::triggered, this, [this] { SaveScript(); });
    // The enabled state is worked out again each time the menu opens.
    connect(popTextActions, &QMenu::aboutToShow, this, [this] { UpdateTextActions(); });
}

void TfSchemaDetails::BuildEditorOptionsMenu()
{
    QMenu* options = popTextActions->addMenu(QStringLiteral("Editor Options"));
    options->setObjectName(QStringLiteral("mEditorOptions"));
    const QString captions[] = {QStringLiteral("Use Tab Character"), QStringLiteral("No Smart Tabs"),
                                QStringLiteral("Cursor Beyond EOL"), QStringLiteral("Cursor Beyond EOF"),
                                QStringLiteral("Word Wrap")};
    // The loop counts through the enum, which starts at 0 with no gaps, so each value indexes its
    // caption.
    for (int option = eoUseTabs; option <= eoWordWrap; ++option) {
        QAction* action = options->addAction(captions[option]);
        action->setCheckable(true);
        // option is captured by value, so each action applies its own option.
        connect(action, &QAction::toggled, this, [this, option](bool Checked) { ApplyEditorOption(option, Checked); });
    }
}

void TfSchemaDetails::ApplyEditorOption(int Option, bool Checked)
{
    // The options concern the data editor only: the definition is read-only.
    switch (Option) {
    case eoUseTabs: DataSQL->setIndentationsUseTabs(Checked); break;
    case eoNoSmartTabs: DataSQL->setTabIndents(!Checked); break;
    case eoBeyondEol:
        // Rectangular selection keeps its virtual space either way; checking adds user-accessible
        // virtual space, so the caret can go past the line end.
        DataSQL->SendScintilla(QsciScintilla::SCI_SETVIRTUALSPACEOPTIONS,
                               Checked ? QsciScintilla::SCVS_USERACCESSIBLE | QsciScintilla::SCVS_RECTANGULARSELECTION
                                       : QsciScintilla::SCVS_RECTANGULARSELECTION);
        break;
    // The flag is inverted: when the option is checked, the view may scroll past the last line.
    case eoBeyondEof: DataSQL->SendScintilla(QsciScintilla::SCI_SETENDATLASTLINE, !Checked); break;
    case eoWordWrap: DataSQL->SetWordWrap(Checked); break;
    default: break;
    }
}

void TfSchemaDetails::BuildBookmarkMenus()
{
    QMenu* setMarks = popTextActions->addMenu(QStringLiteral("Toggle Bookmark"));
    QMenu* gotoMarks = popTextActions->addMenu(QStringLiteral("Goto Bookmark"));
    // Each editor keeps its own bookmarks; any other editor gets null, and the bookmark actions
    // then do nothing.
    const auto marksOf = [this](const TSQLEditor* Editor) {
        return Editor == SQLText ? FSQLTextMarks.get() : Editor == DataSQL ? FDataSQLMarks.get() : nullptr;
    };
    // The digits run 1 to 9 and then 0, the order of the keyboard's number row.
    for (const int digit : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}) {
        QAction* set = setMarks->addAction(QStringLiteral("Bookmark %1").arg(digit));
        QAction* go = gotoMarks->addAction(QStringLiteral("Goto Bookmark %1").arg(digit));
        connect(set, &QAction::triggered, this, [this, marksOf, digit] {
            TSQLEditor* editor = GetWhatSQL();
            if (TEditorBookmarks* marks = marksOf(editor)) {
                marks->Toggle(*editor, digit);
            }
        });
        connect(go, &QAction::triggered, this, [this, marksOf, digit] {
            TSQLEditor* editor = GetWhatSQL();
            if (TEditorBookmarks* marks = marksOf(editor)) {
                marks->Goto(*editor, digit);
            }
        });
    }
}

void TfSchemaDetails::UpdateTextActions()
{
    // The editing commands follow the search panel's kind: only an
    // editable editor takes them.
    const bool editable = FSearchType == 0 && GetWhatSQL() && !GetWhatSQL()->VirtualMode();
    for (QAction* action : FEditingActions) {
        action->setEnabled(editable);
    }
}

void TfSchemaDetails::PopupTextActions(const QPoint& GlobalPos)
{
    popTextActions->exec(GlobalPos);
}

void TfSchemaDetails::PasteText()
{
    TSQLEditor* editor = GetWhatSQL();
    // A read-only or paged editor ignores the paste.
    if (!editor || editor->isReadOnly() || editor->VirtualMode()) {
        return;
    }
    const QString pasted = QApplication::clipboard()->text();
    // A quoted constant is unquoted and takes the editor's line break; any other text is pasted as
    // it is.
    if (!IsQuotedConstant(pasted)) {
        editor->paste();
        return;
    }
    editor->replaceSelectedText(UnquotePastedText(pasted, EditorLineBreak(*editor)));
}

void TfSchemaDetails::ChangeTextSize(int Step)
{
    // Both editors always get the same font, so SQLText's size stands for both.
    const int size = SQLText->EditorFont().pointSize();
    int next = kDefaultTextSize;
    if (Step > 0) {
        // At 21 a step up stays at 21; at 10 a step down gives 9; a step of 0 sets 9 whatever the
        // size.
        next = size < kLargestTextSize ? size + 1 : size;
    } else if (Step < 0) {
        next = size > kSmallestTextSize ? size - 1 : size;
    }
    QFont font = SQLText->EditorFont();
    font.setPointSize(next);
    for (TSQLEditor* editor : {SQLText, DataSQL}) {
        editor->SetEditorFont(font);
    }
    if (ViewLayout) {
        // The size is kept in ViewLayout when there is one.
        ViewLayout->SQLFontSize = next;
    }
}

void TfSchemaDetails::ImportFileClick()
{
    const QString name = QFileDialog::getOpenFileName(
        this, QStringLiteral("Import File"), QString(),
        QStringLiteral("SQL Script (*.sql);;XML (*.xml);;Text (*.txt);;Any file (*)"));
    // A cancelled dialog gives an empty name, and nothing is imported.
    if (!name.isEmpty()) {
        ImportFile(name);
    }
}
