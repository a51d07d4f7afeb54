#pragma once

#include "ui/controls/msg_dialog.h"

#include <array>

class QString;
class QsciScintilla;
class TSQLEditor;

// Editor commands the windows with a SQL editor share. None acts on an
// editor in virtual mode; the edits do nothing on a read-only one.

// The line break the editor writes.
QString EditorLineBreak(const QsciScintilla& Editor);

// The selected text, else the word at the caret: what a find or replace
// starts with.
QString SelectionOrWordAtCaret(const TSQLEditor& Editor);

// Comments out the selected lines (the caret's line without a selection)
// with "--" at the column the first one's text starts, or removes a "--"
// found there; one undo step.
void ToggleLineComment(TSQLEditor& Editor);

// Replaces Find by Replacement once or everywhere after the caret, as the
// replace options say (frMatchCase, frWholeWord, frUp, frRegEx, frPrompt);
// with frPrompt each occurrence is put to the editor's OnReplaceText first.
// Returns the number of replacements, and in Found whether any occurrence
// was found; one undo step. A read-only editor is left as it is.
int ReplaceInEditor(TSQLEditor& Editor, const QString& Find, const QString& Replacement, TDFindOptions Options,
                    bool Once, bool* Found = nullptr);

// The bookmarks 0 to 9 of one editor: each digit marks one line at a time.
class TEditorBookmarks {
public:
    void Toggle(TSQLEditor& Editor, int Digit);
    void Goto(TSQLEditor& Editor, int Digit) const;

private:
    int Marker(TSQLEditor& Editor, int Digit);

    // The editor's marker number of each digit, -1 before first use.
    std::array<int, 10> FMarkers{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};
