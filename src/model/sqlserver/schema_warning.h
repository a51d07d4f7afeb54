#pragma once

#include <QString>

class TDataMapList;

// A warning alert about what a conversion had to guess or leave out, in the
// alerts of the schema that owns the conversion's map list; nothing without
// a map list or its schema.
void AddSchemaWarning(const TDataMapList* FuncMapList, const QString& Detail);
