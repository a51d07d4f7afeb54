# Registers one CTest test per GoogleTest suite of a test executable, listed
# from the built executable when CTest starts. A suite runs in a process of
# its own, so suites stay isolated from each other while the sanitized
# executable starts once per suite instead of once per test.
#
#   sqlqrx_add_gtest_suites(<target> [ENVIRONMENT <var=value>...])
function(sqlqrx_add_gtest_suites target)
    cmake_parse_arguments(ARG "" "" "ENVIRONMENT" ${ARGN})
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
    file(GENERATE OUTPUT "${script}" CONTENT
"set(exe \"$<TARGET_FILE:${target}>\")
set(environment \"${ARG_ENVIRONMENT}\")
include(\"${SQLQRX_GTEST_SUITES_LIST_SCRIPT}\")
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

set(SQLQRX_GTEST_SUITES_LIST_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/GTestSuitesList.cmake"
    CACHE INTERNAL "Lists the suites of a test executable for CTest")
