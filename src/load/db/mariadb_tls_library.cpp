#include "load/db/mariadb_tls_library.h"

#include <mysql.h>

QString MariaDbTlsLibrary()
{
    // The library names its TLS library once it is initialised; the call
    // is safe to repeat and on any thread.
    if (mysql_library_init(0, nullptr, nullptr) != 0) {
        return {};
    }
    const char* library = nullptr;
    // Without a connection the call answers for the library itself.
    if (mariadb_get_infov(nullptr, MARIADB_TLS_LIBRARY, static_cast<void*>(&library)) != 0 || library == nullptr) {
        return {};
    }
    return QString::fromUtf8(library);
}
