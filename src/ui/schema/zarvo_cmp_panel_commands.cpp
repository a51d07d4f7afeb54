/*
 * Implements the compare panel's commands and the setters of its display properties. The commands
 * act on the two editors, EditorLeft and EditorRight: Cut, Copy and Paste use the focused editor,
 * Select All uses the editor under the mouse pointer, and Find uses the right editor if it had
 * focus when the command started, otherwise the left. Each setter stores its value in a field,
 * then passes it to both editors or relayouts or repaints the part that draws it: the top notice
 * bar, the middle panel or the graph panel. The find dialog is made on first use and kept; its
 * OnFind signal drives GoFind. Search highlight colours set by SetSearchHighlightColor reach the
 * editors only on the next AddSearchTerm.
 */
#include "ui/schema/zarvo_cmp_panel.h"

#include "ui/schema/cmp_center_images.h"
#include "ui/schema/cmp_find_dialog.h"
#include "ui/schema/cmp_panel.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QToolButton>

// The compare panel's commands (menu, clipboard, find, search terms, the
// notice bar) and the properties that change what it shows.

namespace {

// What a host may set on a navigation button: its look and its words.
void CmpAssignButton(const QToolButton& Source, QToolButton& Target)
{
    // Copies only looks and words: the target keeps its own connections, enabled state, visibility
    // and geometry, so it still does the panel's navigation whatever the host sets.
    Target.setIcon(Source.icon());
    Target.setIconSize(Source.iconSize());
    Target.setArrowType(Source.arrowType());
    Target.setText(Source.text());
    Target.setToolTip(Source.toolTip());
    Target.setStatusTip(Source.statusTip());
    Target.setWhatsThis(Source.whatsThis());
    Target.setToolButtonStyle(Source.toolButtonStyle());
    Target.setAutoRaise(Source.autoRaise());
    // A button that shows no text still needs a name a screen reader says.
    if (!Source.accessibleName().isEmpty())
        Target.setAccessibleName(Source.accessibleName());
    else if (!Source.toolTip().isEmpty())
        Target.setAccessibleName(Source.toolTip());
}

} // namespace

// A null button is ignored, and so is the panel's own button, which would only be copied onto
// itself.
void TZarvoCmpPanel::SetDiffPrevBtn(const QToolButton* Value)
{
    if (Value && Value != FPrevDiffButton)
        CmpAssignButton(*Value, *FPrevDiffButton);
}

void TZarvoCmpPanel::SetDiffNextBtn(const QToolButton* Value)
{
    if (Value && Value != FNextDiffButton)
        CmpAssignButton(*Value, *FNextDiffButton);
}

// Both editors get the same flag, so a search treats the pattern the same way on either side.
void TZarvoCmpPanel::SetUseRegEx(bool Value)
{
    FUseRegEx = Value;
    EditorLeft->SetRegExSearch(Value);
    EditorRight->SetRegExSearch(Value);
}

// The bar takes room from the editors, so the layout has to be redone after showing it.
void TZarvoCmpPanel::ShowHint(const QString& Msg)
{
    FPanelTop->SetCaption(Msg);
    FPanelTop->show();
    ReLayout();
}

void TZarvoCmpPanel::HideHint()
{
    FPanelTop->hide();
    ReLayout();
}

// Reports whether the bar was hidden explicitly, not whether it is on screen, so it is true even
// while the whole panel is hidden.
bool TZarvoCmpPanel::IsHintVisible() const
{
    return !FPanelTop->isHidden();
}

void TZarvoCmpPanel::ShowPrevNext(bool IsVisible)
{
    FPrevDiffButton->setVisible(IsVisible);
    FNextDiffButton->setVisible(IsVisible);
}

// Reverse picks the green deleted image, otherwise the blue one; the middle panel is repainted so
// the new image shows at once.
void TZarvoCmpPanel::SwapArrowImg(bool IsReverse)
{
    FCenterDel = CmpCenterImage(IsReverse ? TCmpCenterImage::ciDeletedGreen : TCmpCenterImage::ciDeletedBlue);
    FPanelMid->update();
}

// Each call adds a term to those already highlighted rather than replacing them. OnHighlightRegEx
// is installed only in an editor that has no handler yet, so a host's own handler is kept. The
// colours are applied on every call, so the latest SetSearchHighlightColor is used.
void TZarvoCmpPanel::AddSearchTerm(const QString& Value, THighlightOperator HOper, bool IgnoreCase)
{
    for (TSQLEditor* editor : {EditorLeft, EditorRight}) {
        if (!editor->OnRegEx)
            editor->OnRegEx = OnHighlightRegEx;
        editor->SetHighlightBG(FSearchHighlightBG);
        editor->SetHighlightFG(FSearchHighlightFG);
        editor->AddSearchHighlight(Value, HOper, IgnoreCase);
    }
}

void TZarvoCmpPanel::ClearSearchTerm()
{
    EditorLeft->ClearSearchHighlight();
    EditorRight->ClearSearchHighlight();
}

// Only stored: editors take these colours on the next AddSearchTerm, and terms added earlier keep
// theirs.
void TZarvoCmpPanel::SetSearchHighlightColor(const QColor& Background, const QColor& Foreground)
{
    FSearchHighlightBG = Background;
    FSearchHighlightFG = Foreground;
}

// The action's checked state picks the mode. The notice bar is shown while only differences are
// listed, and Compare runs again so the lines match the mode.
void TZarvoCmpPanel::mSetDiff(QAction* Item)
{
    if (!Item)
        return;
    fOnlyDiffs = Item->isChecked();
    if (fOnlyDiffs)
        ShowHint(tr("  Displaying differences only"));
    else
        HideHint();
    Compare();
}

// Flips the action's check mark here, then shows or hides the graph to match the new state.
void TZarvoCmpPanel::mSetGraph(QAction* Item)
{
    if (!Item)
        return;
    Item->setChecked(!Item->isChecked());
    ShowGraph(Item->isChecked());
}

// With no focused editor nothing happens; unlike Paste, there is no beep.
void TZarvoCmpPanel::mCut()
{
    if (TSQLEditor* editor = FocusedEditor())
        editor->cut();
}

// The beep sounds only when a Beep callback is set.
void TZarvoCmpPanel::mPaste()
{
    if (TSQLEditor* editor = FocusedEditor())
        editor->paste();
    else if (Beep)
        Beep();
}

void TZarvoCmpPanel::mCopy()
{
    TSQLEditor* editor = FocusedEditor();
    if (!editor)
        return;
    if (editor->hasSelectedText()) {
        editor->copy();
        return;
    }
    // Nothing selected: the whole text, and the caret stays where it was.
    int line = 0;
    int index = 0;
    // The caret is saved first because selectAll moves it.
    editor->getCursorPosition(&line, &index);
    editor->selectAll();
    editor->copy();
    editor->setCursorPosition(line, index);
}

// Uses the mouse pointer, not the focus: the global position is mapped into each editor. The left
// editor is checked first, and a pointer over neither editor selects nothing.
void TZarvoCmpPanel::mSelectAll()
{
    const QPoint cursor = QCursor::pos();
    if (EditorLeft->rect().contains(EditorLeft->mapFromGlobal(cursor)))
        EditorLeft->selectAll();
    else if (EditorRight->rect().contains(EditorRight->mapFromGlobal(cursor)))
        EditorRight->selectAll();
}

// The dialog is parented to the panel and reused, so it is connected to GoFind only once. The
// search target is chosen when the dialog opens: the right editor if it has focus, otherwise the
// left.
void TZarvoCmpPanel::mFind()
{
    if (!fFindDialog) {
        fFindDialog = new TCmpFindDialog(this);
        connect(fFindDialog, &TCmpFindDialog::OnFind, this, &TZarvoCmpPanel::GoFind);
    }
    fLastFocused = EditorRight->hasFocus() ? EditorRight : EditorLeft;
    fFindDialog->show();
    fFindDialog->raise();
    fFindDialog->activateWindow();
}

// Without a dialog or with empty search text it falls back to opening the dialog; otherwise it
// searches again in the editor chosen now.
void TZarvoCmpPanel::mFindNext()
{
    if (!fFindDialog || fFindDialog->FindText().isEmpty()) {
        mFind();
        return;
    }
    fLastFocused = EditorRight->hasFocus() ? EditorRight : EditorLeft;
    GoFind();
}

// The search direction comes from the dialog's Down(). After the first search Find Next is
// enabled, and the dialog closes so focus returns to the editors.
void TZarvoCmpPanel::GoFind()
{
    if (!fLastFocused || !fFindDialog) {
        mFind();
        return;
    }
    fLastFocused->FindText(fFindDialog->FindText(), false, false, fFindDialog->Down());
    if (FFindNextAction)
        FFindNextAction->setEnabled(true);
    fFindDialog->close();
}

void TZarvoCmpPanel::SetCenterColor(const QColor& Value)
{
    FCenterColor = Value;
    FPanelMid->SetColor(Value);
}

void TZarvoCmpPanel::SetCenterShow(bool Value)
{
    FShowCenter = Value;
    ReLayout();
}

void TZarvoCmpPanel::SetCenterWidth(int Value)
{
    FCenterWidth = Value;
    ReLayout();
}

// Both are needed: the layout gives the graph its new width, and the repaint draws it at that
// width.
void TZarvoCmpPanel::SetGraphWidth(int Value)
{
    FGraphWidth = Value;
    ReLayout();
    FPanelGraph->update();
}

// Assign copies the settings into the panel's own object, so later changes to Value do not reach
// the graph.
void TZarvoCmpPanel::SetGraphOptions(const TGraphSettings& Value)
{
    fGraphOptions.Assign(Value);
    FPanelGraph->update();
}

// Stored, then the middle panel is repainted so it draws with the new value.
void TZarvoCmpPanel::SetImageLeft(int Value)
{
    FCenterLeftM = Value;
    FPanelMid->update();
}

// Each of the four line colour setters stores one colour and calls ApplyMarkerColors so the
// markers take it.
void TZarvoCmpPanel::SetDiffModLineCol(const QColor& Value)
{
    FModLineColor = Value;
    ApplyMarkerColors();
}

void TZarvoCmpPanel::SetDiffAddLineCol(const QColor& Value)
{
    fAddLineColor = Value;
    ApplyMarkerColors();
}

void TZarvoCmpPanel::SetDiffDelLineCol(const QColor& Value)
{
    fDelLineColor = Value;
    ApplyMarkerColors();
}

void TZarvoCmpPanel::SetDiffHighLineCol(const QColor& Value)
{
    fHighLineColor = Value;
    ApplyMarkerColors();
}

// The editors and the popup menu are kept in step. Positions 0 and 2 of the menu are taken to be
// Cut and Paste, so this depends on the order in which the menu was built.
void TZarvoCmpPanel::SetReadOnly(bool Value)
{
    fReadOnly = Value;
    EditorLeft->setReadOnly(Value);
    EditorRight->setReadOnly(Value);
    const QList<QAction*> actions = fPopMenu->actions();
    // Cut and Paste change the text.
    actions.at(0)->setEnabled(!Value);
    actions.at(2)->setEnabled(!Value);
}

// The line number setting changes the gutter width, so the gutter is resized.
void TZarvoCmpPanel::SetShowLineNums(bool Value)
{
    FShowLineNums = Value;
    UpdateGutterWidth();
}

void TZarvoCmpPanel::SetShowSyntaxColor(bool Value)
{
    FShowSyntaxColor = Value;
    EditorLeft->SetHighlighting(Value);
    EditorRight->SetHighlighting(Value);
}

// Extended items are added only when the setting goes from off to on. A repeated on adds nothing
// twice, and turning it off leaves the items in place.
void TZarvoCmpPanel::SetShowExtendedMenu(bool Value)
{
    if (Value && !FShowExtendedMenu)
        AddExtendedMenu();
    FShowExtendedMenu = Value;
}

// Returns early for the same width, so neither editor is touched.
void TZarvoCmpPanel::SetTabWidth(int Value)
{
    if (Value == fTabWidth)
        return;
    fTabWidth = Value;
    EditorLeft->setTabWidth(Value);
    EditorRight->setTabWidth(Value);
}
