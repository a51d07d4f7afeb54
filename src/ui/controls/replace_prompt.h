#pragma once

#include <QPoint>
#include <QString>

class QWidget;

// What to do with one occurrence found by a replace.
enum TSynReplaceAction { raCancel, raSkip, raReplace, raReplaceAll };

// Asks, in the dialog layer's message box over Parent at Pos (Parent's
// coordinates), whether to replace Found by Replacement. The dialog's
// buttons give replace, skip, replace all and cancel.
TSynReplaceAction AskReplaceOccurrence(const QString& DialogName, QWidget* Parent, const QString& Found,
                                       const QString& Replacement, QPoint Pos);
