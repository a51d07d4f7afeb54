#pragma once

#include "sqltext/data_map_list.h"

#include <QString>

#include <span>

// The built-in data-type tables and default-value replacements, one per
// conversion direction, kept as map texts in the format MapFromList reads.

// The map text of one direction: nine fields a row (source, target,
// WantSize, HasMaxSz, MaxValue, NewMaxSz, NewMaxType, NewPrec, NewScale),
// optionally a tenth (DefaultSz), each row ending with CR LF.
QString BuiltInTypeTable(TDataMapType MapType);

struct TDefaultRow {
    const char* SrcName;
    const char* TgtName;
};

// The default-value replacements of one direction, all full replacements.
std::span<const TDefaultRow> BuiltInDefaults(TDataMapType MapType);
