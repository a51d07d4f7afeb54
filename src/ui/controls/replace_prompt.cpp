/*
 * Asks about one found occurrence in a message box and maps the box's result onto a replace
 * action.
 */
#include "ui/controls/replace_prompt.h"

#include "ui/controls/msg_dialog.h"

TSynReplaceAction AskReplaceOccurrence(const QString& DialogName, QWidget* Parent, const QString& Found,
                                       const QString& Replacement, QPoint Pos)
{
    // Found and Replacement go into the text as given; the <br> splits the question over two
    // lines.
    const QString message = QStringLiteral("Found %1<br>Replace with %2 ?").arg(Found, Replacement);
    switch (ShowMsgDialog(DialogName, Parent, nullptr, QStringLiteral("Confirm"), message, Pos, bttMsgReplace,
                          false, kDialogKindMessage, QString())) {
    case mrDlgReplace:
        return raReplace;
    case mrDlgSkip:
        return raSkip;
    case mrDlgReplaceAll:
        return raReplaceAll;
    // Every result other than the three replace buttons counts as a cancel.
    default:
        // Closing the box any other way, or the application ending, stops the replace.
        return raCancel;
    }
}
