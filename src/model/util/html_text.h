#pragma once

#include <QString>
#include <QStringView>

// Text for an HTML page: "&", "<", ">" and the double quote as entities,
// everything else as it is. The text ends at its first NUL character.
QString EncodeHTMLText(QStringView Text);
