#pragma once

#include "sqltext/model_enums.h"

#include <QString>

// The generic display text of an object kind, singular or plural ("Table",
// "Tables", "Database Properties"). Kinds that only a server's schema class
// names give an empty text in both forms; so does a value outside the
// enumeration.
QString ObjectTypeText(TObjectType Value, bool AsPlural);
