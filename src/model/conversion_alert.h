#pragma once

#include <QString>
#include <QStringList>

#include <exception>

class TDataMapList;
class TSchema;

// Tells the user what a conversion into another dialect or level had to
// change or could not carry over: a warning alert, once per text, in the
// alerts of the schema the conversion fills (given, or the owner of the
// conversion's map list). Nothing happens without a schema; the conversion
// goes on either way.
void AddConversionWarning(TSchema* Schema, const QString& Detail);
void AddConversionWarning(const TDataMapList* FuncMapList, const QString& Detail);

// An object that a conversion, copy or binding could not handle: an error
// alert in Schema's alerts, whose Detail names the object and the error.
// Without a schema nothing is recorded, so callers also answer failure.
void AddConversionError(TSchema* Schema, const QString& Detail);
// The same in Schema, or without one in the map list's owner.
void AddConversionError(TSchema* Schema, const TDataMapList* FuncMapList, const QString& Detail);

// A schema whose foreign keys or user-defined types could not all be bound.
void AddBindingError(TSchema* Schema, const std::exception& E);
// One warning per construct that the conversion of ObjectName's definition
// could not carry over with the same meaning (the mapper's list).
void AddConstructWarnings(const TDataMapList* FuncMapList, const QString& ObjectName, const QStringList& Constructs);
