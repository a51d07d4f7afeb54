#pragma once

#include <QString>

class TBasicObject;
class TSQLScriptManager;

// Which select expression DescribeColumnCompareTexts writes besides the type.
enum class TSelectForm { None, Select, RawSelect };

// A column's data type and select expression, as Describe gives them for
// tdDataType and for tdSelectColumn or tdRawSelectColumn.
struct TColumnCompareTexts {
    QString DataType;
    QString Select;   // empty for TSelectForm::None
};

// Both texts from one column script: the data comparison asks for both of
// every column, and making the script costs more than writing either text.
// The type is quoted as the manager's WithBrackets says, the select
// expression always with brackets.
TColumnCompareTexts DescribeColumnCompareTexts(TSQLScriptManager& Manager, TBasicObject* Column, TSelectForm Form);
