#pragma once

#include <QString>
#include <QStringView>

// Text for an HTML page: "&", "<", ">", the double and the single quote as
// entities, so the text is safe in element content and in attributes of
// either quote style. A NUL character is left out; the text after it is kept.
QString EncodeHTMLText(QStringView Text);
// The same appended to Html: runs of characters that need no entity go in
// whole, and a page built in one buffer costs no text of its own per piece.
void AppendHTMLText(QString& Html, QStringView Text);
