#pragma once

#include <QString>
#include <QStringView>

namespace html_balance {

// Checks a generated page's structure: every element closed in order (the
// void elements of HTML need no end tag), attribute values in double
// quotes, "<" only opening a tag or comment, ">" only closing one, and "&"
// only opening a character reference. Script and style contents are taken
// as they are. Empty when the page is sound; otherwise the first fault with
// its line.
QString CheckHtmlBalance(QStringView Html);

} // namespace html_balance
