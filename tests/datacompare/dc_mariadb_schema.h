#pragma once

#include <QString>

#include <memory>

class TBaseSchema;

namespace sqlqrx::test {

struct MariaDbServer;

// Reads Database on the test server as a data schema with the MySQL catalog
// loader, the database's name as its tables' owner. nullptr with the
// loader's alerts in Error when the load fails.
//
// Kept apart from the mapper's tests: the loader's connection header and the
// data compare lists cannot share one translation unit.
std::unique_ptr<TBaseSchema> LoadMariaDbDataSchema(const MariaDbServer& Server, const QString& Database,
                                                   QString& Error);

} // namespace sqlqrx::test
