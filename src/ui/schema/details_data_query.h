#pragma once

#include <QString>

class TBaseObject;
class TScriptManager;

// The data query of a table or view: Select followed by the object's name
// as the dialect's script writer quotes it, so that no name (a blank, a
// quote, a semicolon) can leave its quoting. Empty when the dialect has no
// script writer for the object or refuses the name.
QString DetailsDataQuery(TScriptManager& Scripts, TBaseObject& Object, const QString& Select);
