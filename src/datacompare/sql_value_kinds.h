#pragma once

#include "datacompare/zarvo_data.h"

#include <QMetaType>
#include <QStringView>
#include <QtGlobal>

struct DbColumn;

// How one field of a SQL Server result becomes a value cell: its kind, its
// two format bytes and the payload room it starts with (texts and large
// objects grow their buffer when a value needs more).
struct TSqlCellPlan {
    quint8 Kind = vkExtWideString;
    quint8 NumForm[2] = {0, 0};
    qint32 BufferSize = 0;
    // A real (4-byte single) rather than a float (8-byte double).
    bool Single = false;
};

// The plan of a field from the access layer's description of its column
// (the ODBC SQL type QODBC reports, its length and scale). TypeName is the
// data type of the mapped column behind the field ("hierarchyid" makes it
// fixed binary); CastToText tells a field the select list cast to text
// under a "__DNum__" alias.
TSqlCellPlan SqlServerCellPlan(const DbColumn& Column, QStringView TypeName, bool CastToText);

// The type codes of variant cells, as the result files keep them (the OLE
// variant numbers; 9 marks a byte array, 4 with a scale a decimal).
enum TVariantCode : quint8 {
    vcSmallint = 2,
    vcInteger = 3,
    vcSingle = 4,
    vcDouble = 5,
    vcCurrency = 6,
    vcDate = 7,
    vcString = 8,
    vcBytes = 9,
    vcBoolean = 11,
    vcShortint = 16,
    vcByte = 17,
    vcWord = 18,
    vcLongWord = 19,
    vcInt64 = 20,
    vcUInt64 = 21,
};

// The code of a variant value of the type the driver handed it out as;
// bytes (also what FreeTDS gives when it tells no base type) are vcBytes,
// anything else not listed is text.
TVariantCode VariantCodeOf(QMetaType Type);
