#pragma once

#include "model/data_rows.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The messages of a script run as the script display lists and saves them:
// one row record per message (the message text, then its icon code, "0" for
// information and "1" for an error), read in place from the runner.

// The layouts of a saved message list.
enum TSaveStyle { ssText, ssHTML };

// The title of the list's one column.
QString ScriptMessagesTitle();
// The row as the list shows it: its message trimmed, and " (n)" when it
// carries a row count n other than 0.
QString ScriptMessageText(const TRowData& Row);
// The line number between "(Line:" and the ")" after it, when it is one.
std::optional<int> ScriptMessageLine(const QString& Text);
// An error row as a saved log counts it: two entries or more, and an icon
// code other than "0".
bool ScriptMessageIsErrorEntry(const TRowData& Row);
// Whether "Only Errors" hides the row.
bool ScriptMessageHiddenByFilter(const TRowData& Row, bool ApplyFilter);

// The lines of a saved message list of Rows (in display order). The HTML
// layout encodes every cell, so that a message that quotes a value or a
// statement never becomes markup, and gives error cells the class that its
// style sheet colours.
QStringList ScriptMessageLogLines(const std::vector<const TRowData*>& Rows, TSaveStyle Style, bool IncHeader,
    bool ErrorsOnly);
// Writes the lines in the system's single-byte code page, each ending with
// CR LF; the file is replaced only once written completely.
// False with the reason in Error.
bool WriteScriptMessageLog(const QString& FileName, const QStringList& Lines, QString& Error);
