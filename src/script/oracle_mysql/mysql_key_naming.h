#pragma once

class TBaseTable;
class TForeignKey;

// Whether Key, about to be added to Target (the table as it is before the
// change; nullptr for a new table), carries the name the server itself
// would give an unnamed key there: "<table>_ibfk_<n>" with n one above the
// highest such number among Target's other keys. Such a key is added unnamed,
// so that the server also names its index as it did before (a named key
// renames an index the server made for the old key).
bool MySqlServerWouldNameKey(const TForeignKey& Key, const TBaseTable* Target);
