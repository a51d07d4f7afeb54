#pragma once

#include <QString>

class TBaseTable;

// The JSON layout of a table: its name, owner and principal, one object per
// column and one per index with its column items, one item a line, every
// line ending in CR LF. The SQL Server 2008 and later classes add the keys
// their servers have. Every text is a JSON string with its characters
// escaped and every number is written with "." for decimals, so the text
// always reads back as JSON.
QString MakeJsonTable(const TBaseTable& Table);
