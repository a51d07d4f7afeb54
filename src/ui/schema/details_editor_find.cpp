// Find and replace in the editors of the details pane.

#include "ui/schema/schema_details.h"

#include "ui/controls/control_routines.h"
#include "ui/controls/msg_dialog.h"
#include "ui/controls/sql_editor.h"
#include "ui/controls/sql_editor_commands.h"
#include "ui/schema/cmp_graph.h"
#include "ui/schema/details_grid_search.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>

namespace {

// A replace text of exactly this puts line breaks.
const QLatin1String kLineBreakToken("<CRLF>");

// Null, or an editor that CanFocusOnVisibleForm refuses, keeps the focus where it is.
void FocusEditor(QWidget* Editor)
{
    if (Editor && CanFocusOnVisibleForm(*Editor)) {
        Editor->setFocus();
    }
}

} // namespace

QString TfSchemaDetails::DialogName(const QString& Prefix) const
{
    // Each pane's own: the panes of one window must not refuse each
    // other's dialogs.
    const TSQLEditor* editor = GetWhatSQL();
    // The object name together with this pane's address in hex keeps names apart between panes
    // that share an object name. The editor's name in front keeps them apart between editors.
    const QString pane = objectName() + QString::number(reinterpret_cast<quintptr>(this), 16);
    return editor ? Prefix + editor->objectName() + pane : Prefix + pane;
}

void TfSchemaDetails::FindText(bool Backwards)
{
    // An empty search text does nothing and shows no not-found mark.
    const QString text = eFind->text();
    if (text.isEmpty()) {
        return;
    }
    FLastSearchWasReplace = false;
    const bool matchCase = mCaseSensitive->isChecked();
    const bool wholeWord = mWholeWords->isChecked();
    TSQLEditor* editor = GetWhatSQL();
    // On the columns page with tabs showing, the search goes to the grid unless the trigger editor
    // is visible and has the focus.
    if (!TabBar->isHidden() && PageList->currentIndex() == dpColumns) {
        if (!seTrigger->isVisible() || !seTrigger->hasFocus()) {
            SearchGrid(text, (matchCase ? gsfCaseSensitive : 0) | (wholeWord ? gsfWholeWord : 0)
                                 | (Backwards ? gsfBackwards : 0));
            return;
        }
        editor = seTrigger;
    }
    if (!editor || editor->VirtualMode()) {
        return;
    }
    editor->SetRegExSearch(mAllowRegEx->isChecked());
    int line = 0;
    int index = 0;
    // The caret is kept so that a wrapped search that still finds nothing can put it back.
    editor->getCursorPosition(&line, &index);
    bool found = editor->FindText(text, matchCase, wholeWord, !Backwards);
    // With wrap on, a backward search starts again from the end of the last line and a forward one
    // from the very start. If that fails too, the caret goes back and no not-found mark is shown.
    if (!found && mWrapSearch->isChecked()) {
        const int lastLine = std::max(editor->lines() - 1, 0);
        found = Backwards ? editor->FindText(text, matchCase, wholeWord, false, lastLine,
                                             static_cast<int>(editor->text(lastLine).size()))
                          : editor->FindText(text, matchCase, wholeWord, true, 0, 0);
        if (!found) {
            editor->setCursorPosition(line, index);
        }
    } else if (!found) {
        ShowSearchFound(false);
    }
    FocusEditor(editor);
}

void TfSchemaDetails::ShowSearchFound(bool Found)
{
    const QColor border = Found ? QColorFromBgr(0xFF8000) : QColor(Qt::red);
    const QColor colour = Found ? QColor(Qt::white) : QColorFromBgr(0xD7D7FF);
    eFind->setStyleSheet(QStringLiteral("QLineEdit#eFind { border: 1px solid %1; background: %2; }")
                             .arg(border.name(), colour.name()));
    // The not-found message is shown only on failure. A success stops the message timer and a
    // failure starts it.
    lSearchMsg->setVisible(!Found);
    if (Found) {
        tMsgTimer->stop();
    } else {
        tMsgTimer->start();
    }
}

int TfSchemaDetails::ReplaceTabKey() const
{
    return CurrentTabId();
}

bool TfSchemaDetails::IsReplaceActiveForTab() const
{
    // Without tabs one flag covers the pane; with tabs a set holds the IDs of the tabs whose
    // replace dialog is open.
    return TabBar->isHidden() ? FReplaceActiveForTab : FReplaceOpenTabs.contains(ReplaceTabKey());
}

void TfSchemaDetails::ReplaceClick()
{
    // Only one replace dialog per tab, and none while the pane is being destroyed.
    if (IsReplaceActiveForTab() || FDestroying) {
        return;
    }
    const bool perPane = TabBar->isHidden();
    const int tab = ReplaceTabKey();
    if (perPane) {
        FReplaceActiveForTab = true;
    } else {
        FReplaceOpenTabs.insert(tab);
    }
    // The guard clears the open mark and the dialog name on every return path, and only if the
    // pane still exists after the dialog.
    const QPointer<TfSchemaDetails> alive(this);
    const auto unmark = qScopeGuard([alive, perPane, tab] {
        if (!alive) {
            return;
        }
        if (perPane) {
            alive->FReplaceActiveForTab = false;
        } else {
            alive->FReplaceOpenTabs.remove(tab);
        }
        alive->FActiveReplaceDlg.clear();
    });
    // Prompting is always switched on before the dialog opens.
    FReplaceOptions |= FindOptionBit(frPrompt);
    TSQLEditor* editor = GetWhatSQL();
    if (editor && !editor->VirtualMode()) {
        // The selection, or the word at the caret, becomes the find text.
        FFindText = SelectionOrWordAtCaret(*editor);
    }
    FActiveReplaceDlg = DialogName(QStringLiteral("Rep"));
    QWidget* over = editor && editor->parentWidget() ? editor->parentWidget() : this;
    const int result = ReplaceMsg(FActiveReplaceDlg, over, nullptr, QStringLiteral("Replace"), FFindText, FReplaceText,
                                  FReplaceOptions, false);
    // The pane may have gone, or closed the dialog, while it was open.
    if (!alive || FDestroying || FActiveReplaceDlg.isEmpty()) {
        return;
    }
    if (result == mrDlgCancel) {
        FocusEditor(editor);
        return;
    }
    if (FFindText.isEmpty()) {
        QWidget* under = over->parentWidget() ? over->parentWidget() : over;
        ShowMsgOK(DialogName(QStringLiteral("NoSearch")), under, nullptr, QStringLiteral("Nothing to find"),
                  QStringLiteral("Please enter a find value"));
        return;
    }
    FLastSearchWasReplace = true;
    // Only the dialog's replace result replaces a single match; any other result that is not a
    // cancel clears FReplaceOnce.
    FReplaceOnce = result == mrDlgReplace;
    ReplaceNext(false);
}

void TfSchemaDetails::ReplaceNext(bool Skip)
{
    TSQLEditor* editor = GetWhatSQL();
    // The definition and a paged file are read-only: nothing to change there.
    if (!editor || FFindText.isEmpty() || editor->isReadOnly()) {
        return;
    }
    if (Skip) {
        int line = 0;
        int index = 0;
        editor->getCursorPosition(&line, &index);
        // Moves the caret right by the length of the replace text.
        editor->setCursorPosition(line, index + static_cast<int>(FReplaceText.size()));
    }
    // A replace text of exactly "<CRLF>" becomes the editor's own line break.
    const QString replacement = FReplaceText == kLineBreakToken ? EditorLineBreak(*editor) : FReplaceText;
    editor->UseReplacePrompt(DialogName(QStringLiteral("RepPrompt")));
    bool found = false;
    ReplaceInEditor(*editor, FFindText, replacement, FReplaceOptions, FReplaceOnce, &found);
    if (found) {
        FocusEditor(editor);
        return;
    }
    // When no match is found, the message names the find text.
    ShowMsgOK(DialogName(QStringLiteral("NoSearch")), editor->parentWidget() ? editor->parentWidget() : this, nullptr,
              QStringLiteral("Nothing to change"),
              QStringLiteral("Cannot find any reference to \"%1\"").arg(FFindText));
}
