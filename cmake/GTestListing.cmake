# sqlqrx_gtest_suites_of(<listing> <out-var>): the suite names of a
# `--gtest_list_tests` listing, in order.
#
# Test names and parameter comments may hold anything, brackets and
# semicolons included, which CMake would take as list syntax (an unmatched
# "[" swallows every line up to a matching "]"). Only the suite lines matter,
# and suite names are identifiers, slashes and digits: they are taken with a
# regular expression over the whole text, never by splitting it into a list.
function(sqlqrx_gtest_suites_of listing out)
    string(REGEX MATCHALL "(^|\n)[A-Za-z_][A-Za-z0-9_/]*\\." lines "${listing}")
    set(suites "")
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        string(REGEX REPLACE "\\.$" "" suite "${line}")
        list(APPEND suites "${suite}")
    endforeach()
    set(${out} "${suites}" PARENT_SCOPE)
endfunction()
