#include "core/mysql_session_mode.h"

QString MySqlModeExpression(QStringView ModeExpression, const QStringList& Added, const QStringList& Removed)
{
    // Between commas every flag can be found whole, first or last as well.
    QString Expression = QStringLiteral("CONCAT(',', %1, ',')").arg(ModeExpression);
    // A flag to add is cleared first, so that it is never named twice.
    for (const QStringList* Flags : {&Removed, &Added}) {
        for (const QString& Flag : *Flags)
            Expression = QStringLiteral("REPLACE(%1, ',%2,', ',')").arg(Expression, Flag);
    }
    if (!Added.isEmpty())
        Expression = QStringLiteral("CONCAT(%1, '%2')").arg(Expression, Added.join(u','));
    return QStringLiteral("TRIM(BOTH ',' FROM %1)").arg(Expression);
}

QString MySqlSessionModeStatement()
{
    return QStringLiteral("SET SESSION sql_mode = ") +
           MySqlModeExpression(u"@@SESSION.sql_mode", {QStringLiteral("NO_AUTO_VALUE_ON_ZERO")},
               {QStringLiteral("NO_BACKSLASH_ESCAPES")});
}
