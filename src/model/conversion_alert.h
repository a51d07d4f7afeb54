#pragma once

#include <QString>

class TDataMapList;

// Tells the user what a conversion into another dialect or level had to
// change or could not carry over: a warning alert, once per text, in the
// alerts of the schema that owns the conversion's map list. Nothing happens
// without a map list or without its schema; the conversion goes on either way.
void AddConversionWarning(const TDataMapList* FuncMapList, const QString& Detail);
