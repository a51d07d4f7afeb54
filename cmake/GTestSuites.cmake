# Registers a GoogleTest executable with CTest.
#
#   sqlqrx_add_gtest_suites(<target> [ENVIRONMENT <var=value>...]
#                           [LAUNCHER <command>...] [LABELS <label>...] [SHARDS <n>])
#
# LAUNCHER runs each test process through a command (the browser tests'
# virtual display); LABELS names the tests' CTest labels, so that
# `ctest -L <label>` runs them alone; SHARDS overrides SQLQRX_TEST_SHARDS for
# an executable whose processes are heavy.
#
# By default the executable runs as SQLQRX_TEST_SHARDS shards (GoogleTest's
# own sharding; one per core unless set): CTest test <target>:shard<i> runs
# every n-th test in one process and writes its report to
# <build>/test-reports/<target>-shard<i>.xml. Starting a sanitized executable
# costs about a second, so a few processes per executable run the tests far
# faster than one per suite.
#
# `ctest -C suites` registers one test per suite instead (<target>:<suite>,
# listed from the built executable), so that
#   ctest --test-dir build/test -C suites -R 'model_tests:TBaseListTest$'
# runs one suite in a process of its own.
#
# Each executable's path is also written to <build>/test-executables/<target>
# for tools/check-test-count, which compares the tests the reports show run
# with those the executables list.
cmake_host_system_information(RESULT _sqlqrx_cores QUERY NUMBER_OF_LOGICAL_CORES)
set(SQLQRX_TEST_SHARDS "${_sqlqrx_cores}" CACHE STRING "GoogleTest shards per test executable")

function(sqlqrx_add_gtest_suites target)
    cmake_parse_arguments(ARG "" "SHARDS" "ENVIRONMENT;LAUNCHER;LABELS" ${ARGN})
    set(shards "${SQLQRX_TEST_SHARDS}")
    if(ARG_SHARDS)
        set(shards "${ARG_SHARDS}")
    endif()
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
    file(GENERATE OUTPUT "${script}" CONTENT
"set(exe \"$<TARGET_FILE:${target}>\")
set(name \"${target}\")
set(environment \"${ARG_ENVIRONMENT}\")
set(shards \"${shards}\")
set(launcher \"${ARG_LAUNCHER}\")
set(labels \"${ARG_LABELS}\")
set(reports \"${CMAKE_BINARY_DIR}/test-reports\")
include(\"${SQLQRX_GTEST_SUITES_LIST_SCRIPT}\")
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
    file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/test-executables/${target}"
        CONTENT "$<TARGET_FILE:${target}>\n")
endfunction()

set(SQLQRX_GTEST_SUITES_LIST_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/GTestSuitesList.cmake"
    CACHE INTERNAL "Registers the shards or suites of a test executable for CTest")
