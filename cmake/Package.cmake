# The Debian package (tools/package runs cpack): both components in one
# package "sqlqrx" under /usr. dpkg-shlibdeps finds the libraries the
# programs link; Depends adds what they load at run time, which it cannot
# see: the Qt SQL drivers, the FreeTDS ODBC driver with unixODBC, and the
# browser engine of the help and report windows.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sqlqrx)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "SQL QRX maintainers")
set(CPACK_PACKAGE_CONTACT "SQL QRX maintainers <maintainers@users.noreply.c-seed-912862aa.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL program config)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6webenginewidgets6, libqt6sql6-odbc, libqt6sql6-mysql, tdsodbc, unixodbc")
# The windows' font is Calibri; Carlito has its metrics.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-crosextra-carlito)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "compare and synchronise SQL Server, Oracle and MySQL databases
SQL QRX loads the schemas of two databases (or snapshot files saved
earlier), shows what is equal, missing or modified, and writes the SQL
script, ordered by dependencies, that brings the target into line with the
source. It also compares table data by key and writes the script that
synchronises the rows. Projects run from a window or from the command line.
.
The package holds the program sqlqrx and the configurator zarvoconfig,
which each user runs once to create the data folders and first settings.")

include(CPack)
