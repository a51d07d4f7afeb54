#pragma once

#include "ui/controls/msg_dialog.h"

#include <QByteArray>
#include <QList>

#include <array>

// The stored forms of the details pane's choices in the project's view
// layout.

// The five search option checks in their stored order: case sensitive,
// whole words, wrap search, regular expressions, keep filter highlighting.
using TDetailsSearchChecks = std::array<bool, 5>;

// One letter "T" or "F" per check.
QByteArray SearchOptionsText(const TDetailsSearchChecks& Checks);
// A missing or other letter reads as unchecked.
TDetailsSearchChecks SearchOptionsFromText(const QByteArray& Text);

// Match case, whole word, upward, regular expression as "T" or "F", then
// "T" for the prompt that every replace asks.
QByteArray ReplaceOptionsText(TDFindOptions Options);
// Letters 1 to 5 give frMatchCase, frWholeWord, frUp, frRegEx and
// frPrompt; an empty text gives no option at all.
TDFindOptions ReplaceOptionsFromText(const QByteArray& Text);

// For each tab identifier from 0 upward, the decimal position of that tab.
QByteArray TabOrderText(const QList<int>& PositionOfIdentifier);
// The identifier that Text puts at Position: the place of the digit
// Position in Text, or Position itself when the digit is missing.
int TabAtPosition(const QByteArray& Text, int Position);
