#pragma once

#include <QString>

class QAbstractItemModel;

// The flags of a grid search.
enum TDetailsGridSearchFlag : int { gsfCaseSensitive = 1, gsfWholeWord = 2, gsfBackwards = 4 };

// The first row after Focused (before it, backwards) whose cell text in any
// column holds Text; from the first (last) row when none follows. Without
// the case flag both sides compare in lower case; the whole-word flag looks
// for Text followed by a blank. -1 when no row matches (the search does not
// wrap), when Text is empty or the model has no rows.
int FindDetailsGridRow(const QAbstractItemModel& Model, int Focused, const QString& Text, int Flags);
