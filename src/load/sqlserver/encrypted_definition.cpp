/*
 * Produces the SQL Server texts for encrypted objects: a fixed comment line in place of a
 * definition, and a CREATE VIEW WITH ENCRYPTION that selects NULL under each column name.
 */
#include "load/sqlserver/encrypted_definition.h"

#include "core/format_invariant.h"
#include "core/name_quoting.h"

QString EncryptedObjectPlaceholder()
{
    return QStringLiteral("/****** Encrypted object is not transferable, and script can not be generated. ******/");
}

QString EncryptedViewText(const QString& ViewName, const QStringList& ColumnNames)
{
    static const QString CRLF = QStringLiteral("\r\n");
    QStringList Columns;
    QStringList Selects;
    for (const QString& Name : ColumnNames) {
        // One quoted name serves both the column list and the NULL alias, so the two lists stay in
        // the same order.
        const QString Quoted = QuoteWith(Name, u'[');
        Columns << Quoted;
        Selects << QStringLiteral("NULL as ") + Quoted;
    }
    // ViewName goes in unquoted, and every line ends with CRLF.
    return FormatInvariant(QStringLiteral("CREATE VIEW %s ("), ViewName) + Columns.join(u',') + QStringLiteral(")")
        + CRLF + QStringLiteral("WITH ENCRYPTION") + CRLF + QStringLiteral("AS") + CRLF + QStringLiteral("SELECT ")
        + Selects.join(u',') + CRLF + QStringLiteral("-- This view is encrypted and the definition is unknown") + CRLF;
}
