# Precompiled headers: the standard, Qt and GoogleTest headers that nearly
# every file of a target includes are parsed once per target instead of once
# per file (CMake compiles them into the target's cmake_pch.hxx.gch and
# force-includes it into each of its files).
#
#   sqlqrx_precompile_headers(<target>... [TESTS] [HEADERS <header>...])
#
# TESTS adds GoogleTest; HEADERS adds what a target uses besides the common
# set (Qt SQL, Qt widgets). Only headers from outside the project belong
# here: they change with the system, not with a commit, so the precompiled
# header is rebuilt rarely and ccache finds it the same in every checkout.
# A file still includes every header it uses.
#
# Off unless SQLQRX_PCH is on; the test command turns it on with clang.
# With clang the header is about 27 MB and read lazily: a test file compiles
# in about 60 % of the time, a library file in about 80 %. With GCC it pays
# little on virtual machines where page faults are dear: a file compiled on
# the 130-155 MB .gch takes about 16 % less user time but twice the system
# time to map it, so a clean build costs about the same either way.

set(SQLQRX_PCH_HEADERS
    <algorithm>
    <array>
    <atomic>
    <chrono>
    <functional>
    <map>
    <memory>
    <optional>
    <ostream>
    <stdexcept>
    <string>
    <unordered_map>
    <utility>
    <vector>
    <QByteArray>
    <QDateTime>
    <QHash>
    <QMetaEnum>
    <QMetaObject>
    <QMetaProperty>
    <QMetaType>
    <QMutex>
    <QObject>
    <QString>
    <QStringList>
    <QStringView>
    <QVariant>
)

set(SQLQRX_PCH_TEST_HEADERS
    <gtest/gtest.h>
)

function(sqlqrx_precompile_headers)
    if(NOT SQLQRX_PCH)
        return()
    endif()
    cmake_parse_arguments(ARG "TESTS" "" "HEADERS" ${ARGN})
    set(headers ${SQLQRX_PCH_HEADERS} ${ARG_HEADERS})
    if(ARG_TESTS)
        list(APPEND headers ${SQLQRX_PCH_TEST_HEADERS})
    endif()
    foreach(target IN LISTS ARG_UNPARSED_ARGUMENTS)
        target_precompile_headers(${target} PRIVATE ${headers})
    endforeach()
endfunction()
