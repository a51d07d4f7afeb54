#pragma once

#include <QString>

class TDataMapList;
class TSchema;

// Tells the user what a conversion into another dialect or level had to
// change or could not carry over: a warning alert, once per text, in the
// alerts of the schema the conversion fills (given, or the owner of the
// conversion's map list). Nothing happens without a schema; the conversion
// goes on either way.
void AddConversionWarning(TSchema* Schema, const QString& Detail);
void AddConversionWarning(const TDataMapList* FuncMapList, const QString& Detail);
