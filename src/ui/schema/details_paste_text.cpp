/*
 * Strips the quotes and source escapes from a pasted string constant; any fragment that is not a
 * quoted constant comes back unchanged.
 */
#include "ui/schema/details_paste_text.h"

bool IsQuotedConstant(const QString& Fragment)
{
    return Fragment.size() >= 2 && Fragment.startsWith(QLatin1Char('\'')) && Fragment.endsWith(QLatin1Char('\''));
}

QString UnquotePastedText(const QString& Fragment, const QString& LineBreak)
{
    if (!IsQuotedConstant(Fragment)) {
        return Fragment;
    }
    QString text = Fragment.mid(1, Fragment.size() - 2);
    text.replace(QStringLiteral("''"), QStringLiteral("'"));
    // The form with the closing quote is replaced first so that its trailing quote is not left
    // behind; the tab escapes follow the same order.
    text.replace(QStringLiteral("'#$D#$A'"), LineBreak);
    text.replace(QStringLiteral("'#$D#$A"), LineBreak);
    text.replace(QStringLiteral("'#9'"), QStringLiteral("  "));
    text.replace(QStringLiteral("'#9"), QStringLiteral("  "));
    return text;
}
