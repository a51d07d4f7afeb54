#pragma once

#include <QLatin1StringView>

class TPersistent;

// Dialect rules of the model pick their case by the class name of an
// object ("MySQL", "Oracle", "ora", "tsql"), in any letter case. False for
// nullptr.
bool ClassNameContains(const TPersistent* Object, QLatin1StringView Part);
