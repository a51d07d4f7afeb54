# Run by CTest: adds one test per suite of the executable ${exe}. A suite
# that cannot be listed makes one failing test, so a broken executable never
# passes silently.
if(NOT EXISTS "${exe}")
    add_test(missing_test_executable "${exe}")
    return()
endif()
execute_process(COMMAND "${exe}" --gtest_list_tests
    OUTPUT_VARIABLE listing RESULT_VARIABLE status ENCODING UTF-8)
get_filename_component(name "${exe}" NAME_WE)
if(NOT status EQUAL 0)
    add_test(${name}_listing "${exe}" --gtest_list_tests)
    return()
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
    # Suite lines start in the first column and end with a dot, possibly
    # followed by a comment about type parameters.
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        set(suite "${CMAKE_MATCH_1}")
        add_test("${name}:${suite}" "${exe}" "--gtest_filter=${suite}.*" --gtest_brief=1)
        if(environment)
            set_tests_properties("${name}:${suite}" PROPERTIES ENVIRONMENT "${environment}")
        endif()
    endif()
endforeach()
