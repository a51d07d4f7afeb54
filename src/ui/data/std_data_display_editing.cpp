// The editor commands of the display: comments, bookmarks and replace.

#include "ui/data/std_data_display.h"

#include "ui/controls/clear_panel.h"
#include "ui/controls/msg_dialog.h"
#include "ui/controls/sql_editor.h"
#include "ui/controls/sql_editor_commands.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

namespace {

// Ten seconds, in milliseconds, for the two notes raised here: the not-found note after a replace
// and the refusal to save a paged script.
constexpr int StdDataDisplayReplaceNoteMs = 10000;

// Makes a shortcut-only action, owned by the editor, with no menu entry. The widget-with-children
// context lets the keys fire only while focus is in the editor or one of its children, so the same
// keys stay free in the display's other panes.
QAction* StdDataDisplayEditorAction(QWidget* Editor, const QKeySequence& Keys)
{
    auto* Action = new QAction(Editor);
    Action->setShortcut(Keys);
    Action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Editor->addAction(Action);
    return Action;
}

} // namespace

void TfStdDataDisplay::BuildEditorCommands()
{
    FpopTextActions->addSeparator();
    QAction* Comment = FpopTextActions->addAction(QStringLiteral("Toggle Comment"));
    Comment->setObjectName(QStringLiteral("mToggleComment"));
    // The menu entry has no shortcut of its own; Ctrl+/ reaches ToggleComment through a separate
    // hidden action on the editor.
    connect(Comment, &QAction::triggered, this, [this] { ToggleComment(); });
    connect(StdDataDisplayEditorAction(FDataSQL, QKeySequence(Qt::CTRL | Qt::Key_Slash)), &QAction::triggered, this,
        [this] { ToggleComment(); });
    connect(StdDataDisplayEditorAction(FDataSQL, QKeySequence(Qt::Key_F3)), &QAction::triggered, this,
        [this] { FindInScript(false); });
    // Ctrl+F fills the find box from the selection or the word at the caret, then moves focus
    // there.
    connect(StdDataDisplayEditorAction(FDataSQL, QKeySequence(Qt::CTRL | Qt::Key_F)), &QAction::triggered, this,
        [this] { SearchSelectedWord(); });
    connect(StdDataDisplayEditorAction(FDataSQL, QKeySequence(Qt::CTRL | Qt::Key_E)), &QAction::triggered, this, [this] {
        // Just below the caret.
        const long Caret = FDataSQL->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
        // Scintilla gives the caret's point at the top of its line, in viewport coordinates. The
        // text height is added, and the viewport rather than the editor frame maps the point to
        // the screen. For example, a caret at (120, 40) with 16-pixel lines opens the menu at
        // viewport point (120, 56).
        const QPoint At(static_cast<int>(FDataSQL->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, Caret)),
            static_cast<int>(FDataSQL->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, Caret)
                + FDataSQL->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0)));
        FpopTextActions->popup(FDataSQL->viewport()->mapToGlobal(At));
    });
    // The custom policy replaces the editor's own menu. The right-click point is in editor
    // coordinates, which is why mapToGlobal is called on the editor here and not on the viewport.
    FDataSQL->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FDataSQL, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& At) { FpopTextActions->popup(FDataSQL->mapToGlobal(At)); });
    QMenu* SetMarks = FpopTextActions->addMenu(QStringLiteral("Toggle Bookmark"));
    QMenu* GotoMarks = FpopTextActions->addMenu(QStringLiteral("Goto Bookmark"));
    // The digits follow the keyboard's number row, so Bookmark 0 comes last. Key_0 plus the digit
    // gives the key: for 3 it is Key_3, so Ctrl+Shift+3 toggles mark 3 and Ctrl+3 jumps to it.
    for (const int Digit : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}) {
        const auto Key = static_cast<Qt::Key>(Qt::Key_0 + Digit);
        QAction* Set = SetMarks->addAction(QStringLiteral("Bookmark %1").arg(Digit));
        Set->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Key));
        QAction* Go = GotoMarks->addAction(QStringLiteral("Bookmark %1").arg(Digit));
        Go->setShortcut(QKeySequence(Qt::CTRL | Key));
        // Shortcuts of actions in a submenu work only while a visible widget holds the action, so
        // each action is also added to the editor.
        for (QAction* Action : {Set, Go}) {
            Action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            FDataSQL->addAction(Action);
        }
        connect(Set, &QAction::triggered, this, [this, Digit] { ToggleBookmark(Digit); });
        connect(Go, &QAction::triggered, this, [this, Digit] { GotoBookmark(Digit); });
    }
    QAction* Replace = FpopTextActions->addAction(QStringLiteral("Search and Replace text"));
    Replace->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::CTRL | Qt::Key_H)});
    Replace->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    FDataSQL->addAction(Replace);
    connect(Replace, &QAction::triggered, this, [this] { ShowReplace(); });
    FpopTextActions->addSeparator();
    QAction* Copy = FpopTextActions->addAction(QStringLiteral("Copy"));
    QAction* CopyRtf = FpopTextActions->addAction(QStringLiteral("Copy as RTF"));
    QAction* Save = FpopTextActions->addAction(QStringLiteral("Save to file"));
    QAction* Print = FpopTextActions->addAction(QStringLiteral("Print"));
    connect(Print, &QAction::triggered, this, [this] { PrintScript(false); });
    CopyRtf->setObjectName(QStringLiteral("mCopyAsRtf"));
    Save->setObjectName(QStringLiteral("mSaveToFile"));
    connect(Copy, &QAction::triggered, this, [this] {
        if (!PrepExporter(0))
            return;
        if (FDataSQL->VirtualMode())
            FDataSQL->VirtualView()->CopyToClipboard();
        else
            FDataSQL->copy();
    });
    connect(CopyRtf, &QAction::triggered, this, [this] { CopyAsRtf(); });
    connect(Save, &QAction::triggered, this, [this] {
        // A paged script is a file already.
        if (FDataSQL->VirtualMode())
            ShowNote(this, QStringLiteral("The file already exists and cannot be exported"), QImage(),
                StdDataDisplayReplaceNoteMs);
        else
            SaveScript();
    });
    Print->setObjectName(QStringLiteral("mPrint"));
    Copy->setObjectName(QStringLiteral("mCopy"));
    // What each command can work on, looked at as the menu opens.
    connect(FpopTextActions, &QMenu::aboutToShow, this, [this, Copy, CopyRtf, Save, Print, Replace, Comment] {
        const bool Paged = FDataSQL->VirtualMode();
        // HasText is true for any paged script, because its text lives in its file; Save and Print
        // still refuse paged mode below.
        const bool HasText = Paged || FDataSQL->length() > 0;
        const bool HasSelection = Paged ? FDataSQL->VirtualView()->HasSelection() : FDataSQL->hasSelectedText();
        Copy->setEnabled(HasSelection);
        CopyRtf->setEnabled(HasSelection);
        Save->setEnabled(HasText && !Paged);
        Print->setEnabled(HasText && !Paged);
        Replace->setEnabled(!Paged && !FDataSQL->isReadOnly());
        Comment->setEnabled(!Paged && !FDataSQL->isReadOnly());
    });
    // The prompt key is built from the display's object name, like the "Rep" key of the replace
    // dialog, so displays with different object names pass different keys.
    FDataSQL->UseReplacePrompt(QStringLiteral("RepPrompt") + objectName());
}

void TfStdDataDisplay::SearchSelectedWord()
{
    const QString Text = SelectionOrWordAtCaret(*FDataSQL);
    // An empty result leaves the old find text in place; focus moves to the box either way.
    if (!Text.isEmpty())
        FeFind->setText(Text);
    FeFind->setFocus();
}

void TfStdDataDisplay::ToggleComment()
{
    ToggleLineComment(*FDataSQL);
}

void TfStdDataDisplay::ToggleBookmark(int Digit)
{
    FBookmarks.Toggle(*FDataSQL, Digit);
}

void TfStdDataDisplay::GotoBookmark(int Digit)
{
    FBookmarks.Goto(*FDataSQL, Digit);
}

void TfStdDataDisplay::ShowReplace()
{
    if (FIsReplaceActiveForTab || FDestroying || FDataSQL->VirtualMode())
        return;
    QString Find = SelectionOrWordAtCaret(*FDataSQL);
    QString Replacement;
    // The prompt bit is set again before every dialog, whatever the last dialog left in
    // FRepOptions.
    FRepOptions |= FindOptionBit(frPrompt);
    // The flag stays set for the whole modal dialog, so a second Ctrl+R that arrives through the
    // dialog's event loop stops at the guard above.
    FIsReplaceActiveForTab = true;
    const int Result = ReplaceMsg(QStringLiteral("Rep") + objectName(), this, nullptr, QStringLiteral("Replace"), Find,
        Replacement, FRepOptions, false);
    FIsReplaceActiveForTab = false;
    if (Result == mrDlgCancel) {
        FDataSQL->setFocus();
        return;
    }
    if (Find.isEmpty()) {
        ShowMsgOK(QStringLiteral("NoSearch") + objectName(), this, nullptr, QStringLiteral("Nothing to find"),
            QStringLiteral("Please enter a find value"));
        return;
    }
    // Only an mrDlgReplace result asks for a single replacement; any other accepting result
    // replaces every match. A count of zero raises the not-found note.
    if (ReplaceInScript(Find, Replacement, FRepOptions, Result == mrDlgReplace) == 0)
        ShowNote(this, QStringLiteral("Cannot find any reference to \"%1\"").arg(Find), QImage(),
            StdDataDisplayReplaceNoteMs);
}

int TfStdDataDisplay::ReplaceInScript(const QString& Find, const QString& Replacement, quint16 Options, bool Once)
{
    return ReplaceInEditor(*FDataSQL, Find, Replacement, Options, Once);
}
