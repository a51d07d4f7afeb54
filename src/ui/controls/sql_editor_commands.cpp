/*
 * Carries out the editor commands the SQL windows share, through QScintilla calls on a TSQLEditor.
 * ToggleLineComment and ReplaceInEditor each wrap their edits in one beginUndoAction and
 * endUndoAction pair, so one undo reverts the whole command, and both return before touching a
 * virtual-mode or read-only editor. TEditorBookmarks keeps one QScintilla marker number per digit,
 * defined lazily by Toggle; Goto only finds a line once Toggle has defined that digit's marker.
 */
#include "ui/controls/sql_editor_commands.h"

#include "ui/controls/sql_editor.h"

namespace {

// The column of the word start at Column of Line (0-based), 0 when the
// word starts on an earlier line.
int WordStartColumn(TSQLEditor& Editor, int Line, int Column)
{
    const int length = static_cast<int>(Editor.text(Line).size());
    // Clamping keeps the requested column inside the line, so a column past its end looks up the
    // word at its last character.
    const int position = Editor.positionFromLineIndex(Line, qBound(0, Column, length));
    // With the flag true, only word characters are skipped backwards; at a space or column 0 the
    // position itself comes back.
    const auto start = static_cast<int>(Editor.SendScintilla(QsciScintilla::SCI_WORDSTARTPOSITION, position, true));
    int startLine = 0;
    int startColumn = 0;
    Editor.lineIndexFromPosition(start, &startLine, &startColumn);
    // A word start on another line counts as column 0.
    return startLine == Line ? startColumn : 0;
}

} // namespace

QString EditorLineBreak(const QsciScintilla& Editor)
{
    switch (Editor.eolMode()) {
    case QsciScintilla::EolWindows: return QStringLiteral("\r\n");
    case QsciScintilla::EolMac: return QStringLiteral("\r");
    default: return QStringLiteral("\n");
    }
}

QString SelectionOrWordAtCaret(const TSQLEditor& Editor)
{
    const QString selected = Editor.selectedText();
    if (!selected.isEmpty()) {
        return selected;
    }
    int line = 0;
    int column = 0;
    Editor.getCursorPosition(&line, &column);
    return Editor.wordAtLineIndex(line, column);
}

void ToggleLineComment(TSQLEditor& Editor)
{
    if (Editor.VirtualMode() || Editor.isReadOnly()) {
        return;
    }
    int firstLine = 0;
    int firstColumn = 0;
    int lastLine = 0;
    int lastColumn = 0;
    const bool selected = Editor.hasSelectedText();
    if (selected) {
        Editor.getSelection(&firstLine, &firstColumn, &lastLine, &lastColumn);
        // The line the selection ends in is not part of it.
        if (lastLine > firstLine) {
            --lastLine;
        }
    } else {
        // Without a selection the caret's column is dropped, so the "--" is looked for at column 0
        // of the caret's line.
        Editor.getCursorPosition(&firstLine, &firstColumn);
        firstColumn = 0;
        lastLine = firstLine;
    }
    // With a selection starting inside "  select", at column 4, the word starts at column 2, and
    // that is where "--" is looked for.
    int column = WordStartColumn(Editor, firstLine, firstColumn);
    Editor.beginUndoAction();
    for (int line = firstLine; line <= lastLine; ++line) {
        // Only the two characters at the word-start column are tested; a marker elsewhere in the
        // line is treated as absent, and a new "--" is added.
        if (Editor.text(line).mid(column, 2) == QStringLiteral("--")) {
            // Only the marker goes; whatever stands before it stays.
            Editor.setSelection(line, column, line, column + 2);
            Editor.removeSelectedText();
        } else {
            // A new marker always goes at column 0, whatever column was tested.
            Editor.insertAt(QStringLiteral("--"), line, 0);
        }
        if (line < lastLine) {
            // Each following line is tested at the word start found around the previous line's
            // column on that line.
            column = WordStartColumn(Editor, line + 1, column);
        }
    }
    Editor.endUndoAction();
    if (!selected) {
        // Moving to the start of the next line, but no further than the last one, lets repeated
        // presses comment line after line.
        Editor.setCursorPosition(qMin(firstLine + 1, Editor.lines() - 1), 0);
    }
}

int ReplaceInEditor(TSQLEditor& Editor, const QString& Find, const QString& Replacement, TDFindOptions Options,
                    bool Once, bool* Found)
{
    // Cleared first, so the early return below reports that nothing was found.
    if (Found) {
        *Found = false;
    }
    if (Editor.isReadOnly() || Editor.VirtualMode()) {
        return 0;
    }
    const auto has = [Options](TDFindOption Option) { return (Options & FindOptionBit(Option)) != 0; };
    int line = 0;
    int column = 0;
    Editor.getCursorPosition(&line, &column);
    int replaced = 0;
    bool replaceRest = false;
    Editor.beginUndoAction();
    // No wrapping, and the direction follows frUp; the search starts at the caret, and the match
    // is selected without being scrolled into view.
    bool found = Editor.findFirst(Find, has(frRegEx), has(frMatchCase), has(frWholeWord), false, !has(frUp), line,
                                  column, false);
    if (Found) {
        *Found = found;
    }
    while (found) {
        TSynReplaceAction action = raReplace;
        // The prompt is skipped once raReplaceAll has been answered, and when no handler is set.
        if (has(frPrompt) && !replaceRest && Editor.OnReplaceText) {
            int foundLine = 0;
            int foundColumn = 0;
            int endLine = 0;
            int endColumn = 0;
            Editor.getSelection(&foundLine, &foundColumn, &endLine, &endColumn);
            action = Editor.OnReplaceText(Editor.selectedText(), Replacement, foundLine + 1, foundColumn + 1);
        }
        // Cancel stops before the current occurrence; replacements already made stay, inside the
        // same undo step.
        if (action == raCancel) {
            break;
        }
        replaceRest = replaceRest || action == raReplaceAll;
        if (action != raSkip) {
            // replace() changes the text selected by the last findFirst or findNext, which is why
            // the search calls come before it.
            Editor.replace(Replacement);
            ++replaced;
        }
        // With Once the loop ends after the first occurrence, even when it was skipped.
        if (Once) {
            break;
        }
        found = Editor.findNext();
    }
    Editor.endUndoAction();
    return replaced;
}

int TEditorBookmarks::Marker(TSQLEditor& Editor, int Digit)
{
    int& marker = FMarkers[static_cast<size_t>(Digit)];
    if (marker < 0) {
        // markerDefine gives a negative number when no marker is free; it is stored, so the next
        // call tries again.
        marker = Editor.markerDefine(QsciScintilla::Bookmark);
    }
    return marker;
}

void TEditorBookmarks::Toggle(TSQLEditor& Editor, int Digit)
{
    if (Digit < 0 || Digit > 9 || Editor.VirtualMode()) {
        return;
    }
    const int marker = Marker(Editor, Digit);
    if (marker < 0) {
        return;
    }
    int line = 0;
    int column = 0;
    Editor.getCursorPosition(&line, &column);
    const bool onThisLine = (Editor.markersAtLine(line) & (1u << marker)) != 0;
    // Removing the digit's marker from every line keeps it on at most one line; it is added back
    // below only when it was not already on the caret's line, so a second toggle there clears it.
    Editor.markerDeleteAll(marker);
    if (!onThisLine) {
        Editor.markerAdd(line, marker);
    }
}

void TEditorBookmarks::Goto(TSQLEditor& Editor, int Digit) const
{
    if (Digit < 0 || Digit > 9 || Editor.VirtualMode()) {
        return;
    }
    const int marker = FMarkers[static_cast<size_t>(Digit)];
    const int line = marker < 0 ? -1 : Editor.markerFindNext(0, 1u << marker);
    if (line < 0) {
        return;
    }
    Editor.setCursorPosition(line, 0);
    Editor.ensureLineVisible(line);
}
