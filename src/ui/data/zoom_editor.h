#pragma once

#include <QString>

class TSQLEditor;

// What the value zoom dialogs do to their editors.

// The characters that fit on one line of Editor: its client width less its
// margins and LessWidth pixels, over its character width.
int ZoomEditorTextChars(TSQLEditor* Editor, int LessWidth);
// White paper and the system settings' tab width.
void ZoomPrepareEditor(TSQLEditor* Editor);
// Replaces the text, also of a read-only editor.
void ZoomSetEditorText(TSQLEditor* Editor, const QString& Text);
