# Run by CTest (cmake -P): the suites of a listing whose parameter comments
# hold unmatched brackets and semicolons are all found, in order.
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/GTestListing.cmake")

set(listing [==[First.
  One
Delimiters/QuoteTest.
  DoublesTheClosingDelimiter/3  # GetParam() = "[a[b]"
  DoublesTheClosingDelimiter/4  # GetParam() = "a;b\"
Typed/0.  # TypeParam = std::array<int, 2>
  Works
After.
  Two  # GetParam() = "]]"
Last.
  Three
]==])
sqlqrx_gtest_suites_of("${listing}" suites)
set(expected "First;Delimiters/QuoteTest;Typed/0;After;Last")
if(NOT suites STREQUAL expected)
    message(FATAL_ERROR "found the suites \"${suites}\", expected \"${expected}\"")
endif()
