#pragma once

#include "sqltext/cvt_type.h"

#include <QString>
#include <QStringList>

// Rewrites of whole statements that the token-by-token converters cannot do
// on their own, because they move text (a TOP count to the end of its
// query, an alias before its expression) or need to see a whole expression
// (string concatenation). Each works on the source text before the
// converter runs, or on the converted text after it, and records in Alerts
// every construct that it cannot carry over with the same meaning.

// The type word a MySQL CAST takes for a column type of another dialect
// (int gives SIGNED, nvarchar(50) gives CHAR(50)); Known is false, and the
// type comes back as given, when there is none.
QString MySqlCastType(const QString& Type, bool& Known);

// A SQL Server text for MySQL or Oracle: "+" between texts becomes CONCAT or
// "||", TOP becomes a row limit after the query, and towards MySQL OFFSET
// ... FETCH becomes LIMIT; "alias = expression" in a select list becomes
// "expression AS alias", a select list of "@v = expression" assignments
// selects INTO its variables, and towards Oracle a table alias loses its
// AS. Constructs without an equivalent are reported.
QString PrepareSqlServerText(const QString& Script, TCvtType CvtTo, QStringList& Alerts);

// A MySQL text for SQL Server or Oracle: LIMIT becomes TOP, or OFFSET and
// FETCH after the query's ORDER BY.
QString PrepareMySqlText(const QString& Script, TCvtType CvtTo, QStringList& Alerts);

// An Oracle text for MySQL: "||" becomes CONCAT_WS('', ...), which like
// Oracle skips a NULL operand (MySQL reads "||" as OR).
QString PrepareOracleText(const QString& Script, TCvtType CvtTo, QStringList& Alerts);

// A routine converted from SQL Server into MySQL, made into what MySQL
// runs: every statement ends with ";", IF and WHILE take THEN/DO and END
// IF/END WHILE, declarations move to the start of the body (a default value
// becoming a SET in place), cursors get the handler that @@FETCH_STATUS
// reads, and a SQL Server trigger header becomes a row trigger's.
QString FinishMySqlRoutine(const QString& Converted, bool IsProcedure, QStringList& Alerts);

// A routine converted from SQL Server into Oracle, made into a PL/SQL
// block: declarations between the header and BEGIN, ":=" assignments, IF
// ... END IF and WHILE ... LOOP, procedures called by name, the cursor's end
// read from %NOTFOUND and a trigger reading its row through :NEW and :OLD.
QString FinishSqlServerToOracleRoutine(const QString& Converted, bool IsProcedure, QStringList& Alerts);

// Whether a SQL Server query assigned to variables may find no row, or more
// than one: SQL Server then keeps or sets the variables where PL/SQL's
// SELECT INTO raises NO_DATA_FOUND or TOO_MANY_ROWS. Only a query of
// aggregates with no GROUP BY and no HAVING, or of values with no FROM and
// no WHERE, always finds exactly one row.
bool AssignedQueryMayMissRows(const QString& Query);

// An Oracle routine converted into MySQL, made into what MySQL runs: the
// declarations between IS/AS and BEGIN move inside the body, ":=" becomes
// SET, LOOP/WHILE/EXIT take labels, %NOTFOUND reads a handler's flag,
// RETURN type becomes RETURNS and :NEW/:OLD lose their colon.
QString FinishOracleToMySqlRoutine(const QString& Converted, QStringList& Alerts);
