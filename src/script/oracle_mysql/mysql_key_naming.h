#pragma once

#include <QStringList>

class TBaseTable;
class TForeignKey;

// Whether Key, about to be added to Target (the table as it is before the
// change; nullptr for a new table), carries the name the server itself
// would give an unnamed key there: "<table>_ibfk_<n>" with n one above the
// highest such number among Target's other keys. Such a key is added unnamed,
// so that the server also names its index as it did before (a named key
// renames an index the server made for the old key).
bool MySqlServerWouldNameKey(const TForeignKey& Key, const TBaseTable* Target);

// The statements that give back the server's name to the index that serves
// Key after the key was added under its own name, when Key carries a name of
// the server's form and its table holds the index the server made for it
// (plain, named after the key's first column, on the key's columns): MariaDB
// renames such an index after a key added under a name. The statements
// come without their endings; the renaming runs only where the index took
// the key's name. Empty otherwise.
QStringList MySqlServerIndexNameRestore(const TForeignKey& Key);
