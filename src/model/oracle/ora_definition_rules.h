#pragma once

#include "sqltext/cvt_type.h"

#include <QString>

class TBaseDefinition;
class TDataMapList;

// Value, a definition text of the dialect From, rewritten into Oracle's by
// Target's dialect mapper with the name map and owner list of FuncMapList
// (which may be nullptr); the result is also kept as Target's MappedDef. A
// text the mapper cannot read stays as it is.
QString ConvertDefinitionToOracle(TBaseDefinition& Target, const QString& Value, TCvtType From,
                                  TDataMapList* FuncMapList);
