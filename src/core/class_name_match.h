#pragma once

#include <QLatin1StringView>
#include <QStringView>

class TPersistent;

// Dialect rules of the model pick their case by the class name of an
// object ("MySQL", "Oracle", "ora", "tsql"), in any letter case. False for
// nullptr.
bool ClassNameContains(const TPersistent* Object, QLatin1StringView Part);

// Whether Object's class is named Name, ignoring letter case as class names
// do. False for nullptr and for an object of an unregistered class.
bool ClassNameIs(const TPersistent* Object, QStringView Name);

// Whether Object's class is the registered class named AncestorName or
// derives from it: for rules on classes of another unit that this one does
// not include. False when either class is unregistered.
bool InheritsFromClassNamed(const TPersistent* Object, QStringView AncestorName);
