#pragma once

#include <QString>

#include <vector>

class TBaseList;
class TBaseProject;
class TBaseSchema;
class TDCColumn;
class TDCTable;

// What the data script engine reads of a data compare project and its table
// pairs: where each mapped column's stored fields are.

// One mapped column of a table pair and where its stored fields are.
struct TDataScriptColumn {
    const TDCColumn* Column = nullptr;
    QString TgtCol;
    bool Active = false;        // neither lost nor excluded from comparison
    bool Scriptable = false;    // active and scriptable in the target
    bool TgtIdentity = false;
    bool TgtClr = false;
    // The field that says whether the column differs, and the field whose
    // value is written; -1 without a field. A column compared through
    // conversions on both sides has two fields, the converted value first,
    // the column's own value second; every other column has one or none.
    int Compare = -1;
    int Value = -1;
};

// One column of the row key, in key order, and the field of its value.
struct TDataScriptKey {
    const TDCColumn* Column = nullptr;
    QString TgtCol;
    bool TgtClr = false;
    int Value = -1;
};

struct TDataScriptTable {
    QString TgtTable;
    QString TgtOwner;
    std::vector<TDataScriptColumn> Columns;   // the mapped columns in order
    std::vector<TDataScriptKey> Keys;
};

// The table pair at Index of a data compare project; nullptr for another
// project or an index out of range.
TDCTable* DataScriptMapping(TBaseProject* Project, int Index);
// The project's data compare results (TDC_Result); nullptr for another
// project.
TBaseList* DataScriptResults(TBaseProject* Project);
// The project's source or target data schema.
TBaseSchema* DataScriptSchema(TBaseProject* Project, bool Source);
void DataScriptTargetName(const TDCTable& Table, QString& Owner, QString& Name);
// The columns and key of Table; RecalcPositions first renumbers the key
// columns' positions and rebuilds the table's key list.
TDataScriptTable DescribeDataScriptTable(TDCTable& Table, bool RecalcPositions);
