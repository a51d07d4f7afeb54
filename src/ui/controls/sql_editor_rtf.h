#pragma once

#include "ui/controls/rtf_writer.h"

class QsciScintilla;

// The text between the byte positions From and To of Editor, cut into runs
// of one colour each as the editor's lexer paints them (black without one).
QList<TRtfRun> EditorStyledRuns(QsciScintilla& Editor, int From, int To);

// The editor's selected text as an RTF document in the editor's colours and
// the given font; an empty document when nothing is selected.
QByteArray EditorSelectionRtf(QsciScintilla& Editor, const QFont& Font);
