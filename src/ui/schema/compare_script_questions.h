#pragma once

// What the compare tabs tell or ask while a script of their item runs: a
// new run now would read half-updated details, and closing the tab stops
// the script.

#include <QtGlobal>

class QWidget;

// True, after telling the user why ("RunScript1"), when Running: the
// caller then leaves the refresh or switch undone.
bool RefusedWhileScriptRuns(bool Running, QWidget* Parent, QWidget* LockPanel);
// Asks ("CloseScript2") whether to close while the item's script runs; on
// Yes, with StopScript, asks every window to stop the script of the item
// ItemID (unless the program is closing) and answers true; on No false.
bool ConfirmCloseWhileScriptRuns(QWidget* Parent, QWidget* LockPanel, qintptr ItemID, bool StopScript);
