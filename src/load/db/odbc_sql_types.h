#pragma once

// The ODBC SQL data types (sql.h, sqlext.h) and SQL Server's own (ss.h) as
// SQLDescribeCol reports them, and so as QODBC hands them out as a field's
// type id (DbColumn::SqlType).
enum OdbcType {
    SqlChar = 1, SqlNumeric = 2, SqlDecimal = 3, SqlInteger = 4, SqlSmallint = 5, SqlFloat = 6, SqlReal = 7,
    SqlDouble = 8, SqlDate = 9, SqlTime = 10, SqlTimestamp = 11, SqlVarchar = 12, SqlTypeDate = 91,
    SqlTypeTime = 92, SqlTypeTimestamp = 93, SqlLongVarchar = -1, SqlBinary = -2, SqlVarBinary = -3,
    SqlLongVarBinary = -4, SqlBigint = -5, SqlTinyint = -6, SqlBit = -7, SqlWChar = -8, SqlWVarchar = -9,
    SqlWLongVarchar = -10, SqlGuid = -11, SqlSsVariant = -150, SqlSsUdt = -151, SqlSsXml = -152,
    SqlSsTime2 = -154, SqlSsTimestampOffset = -155
};
