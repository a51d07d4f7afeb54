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
# A file still includes every header it uses: a build with
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON compiles without them.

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
    cmake_parse_arguments(ARG "TESTS" "" "HEADERS" ${ARGN})
    set(headers ${SQLQRX_PCH_HEADERS} ${ARG_HEADERS})
    if(ARG_TESTS)
        list(APPEND headers ${SQLQRX_PCH_TEST_HEADERS})
    endif()
    foreach(target IN LISTS ARG_UNPARSED_ARGUMENTS)
        target_precompile_headers(${target} PRIVATE ${headers})
    endforeach()
endfunction()
