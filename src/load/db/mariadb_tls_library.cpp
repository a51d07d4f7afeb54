#include "load/db/mariadb_tls_library.h"

#include <mysql.h>

QString MariaDbTlsLibrary()
{
    const char* library = nullptr;
    // Without a connection the call answers for the library itself.
    if (mariadb_get_infov(nullptr, MARIADB_TLS_LIBRARY, static_cast<void*>(&library)) != 0 || library == nullptr) {
        return {};
    }
    return QString::fromUtf8(library);
}
