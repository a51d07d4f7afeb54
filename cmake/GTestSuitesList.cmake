# Run by CTest: registers the tests of the executable ${exe} (see
# GTestSuites.cmake), as ${shards} shards, or one test per suite under
# `ctest -C suites`. A missing executable or one that cannot list its tests
# makes a failing test, so a broken executable never passes silently.
if(NOT EXISTS "${exe}")
    add_test("${name}:missing" "${exe}")
    return()
endif()

if(NOT CTEST_CONFIGURATION_TYPE MATCHES "^[Ss][Uu][Ii][Tt][Ee][Ss]$")
    math(EXPR last "${shards} - 1")
    foreach(index RANGE 0 ${last})
        set(test "${name}:shard${index}")
        add_test("${test}" ${launcher} "${exe}" --gtest_brief=1
            "--gtest_output=xml:${reports}/${name}-shard${index}.xml")
        set_tests_properties("${test}" PROPERTIES
            ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};${environment}")
        if(labels)
            set_tests_properties("${test}" PROPERTIES LABELS "${labels}")
        endif()
    endforeach()
    return()
endif()

execute_process(COMMAND "${exe}" --gtest_list_tests
    OUTPUT_VARIABLE listing RESULT_VARIABLE status ENCODING UTF-8)
if(NOT status EQUAL 0)
    add_test("${name}:listing" "${exe}" --gtest_list_tests)
    return()
endif()
include("${CMAKE_CURRENT_LIST_DIR}/GTestListing.cmake")
sqlqrx_gtest_suites_of("${listing}" suites)
foreach(suite IN LISTS suites)
    add_test("${name}:${suite}" ${launcher} "${exe}" "--gtest_filter=${suite}.*" --gtest_brief=1)
    if(environment)
        set_tests_properties("${name}:${suite}" PROPERTIES ENVIRONMENT "${environment}")
    endif()
    if(labels)
        set_tests_properties("${name}:${suite}" PROPERTIES LABELS "${labels}")
    endif()
endforeach()
