#pragma once

#include <QString>
#include <QStringList>

// The names under which the catalog loaders test whether the object filter
// stops a whole kind: an entry "{" + name + "}" (any case) in the filter
// keeps the kind out of the load. In the order the load filter offers them.
const QStringList& StopLoadNames();

// The load name an older spelling of a token stood for ("PartitionFunction"
// for "PartitionFunctions", say), so that filters stored under it keep their
// effect; empty for any other text.
QString StopLoadNameOfOldSpelling(const QString& Name);
