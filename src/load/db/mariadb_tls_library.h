#pragma once

#include <QString>

// The TLS library MariaDB Connector/C was built with, as it names it
// ("OpenSSL 3.0.13 30 Jan 2024", say); empty when it has none. Safe on any
// thread.
QString MariaDbTlsLibrary();
