# Run by ctest before it runs the tests (krax_discover_tests in
# KraxTargets.cmake includes it for each test program): makes a CTest test of
# each test the program lists, as gtest_discover_tests does, and with the
# same names, but without the module's skip pattern.
#
# The module marks a test skipped wherever "[  SKIPPED ]" stands in its
# output, and does so even when the test failed. A test that quotes the output
# of a child run of its own in its failure message, a child that skipped
# among it, was reported skipped. A test's skip is told by its program's
# exit status alone (77, tests/support/TestRunStatus.h), which nothing a
# test prints can change. CTest adds a further skip pattern to those a test
# has, never replaces one, so the pattern is taken out of the module's list
# of tests before ctest reads it.
#
# Set by the including file:
#   KRAX_TEST_PROGRAM        the test program
#   KRAX_TEST_LIST_FILE      where the list of tests is written
#   KRAX_TEST_LIST_INCLUDE   the including file, which the list is newer than
#   KRAX_TEST_LIST_NAME      the variable that holds the tests' names after it
#   KRAX_TEST_WORKING_DIR    the folder each test runs in
#   KRAX_TEST_PREFIX         a prefix of the tests' names
#   KRAX_TEST_FILTER         the tests listed (Google Test's filter)
#   KRAX_TEST_EXTRA_ARGS     the arguments each test is run with besides
#   KRAX_TEST_PROPERTIES     the properties each test is given
#   KRAX_GOOGLETEST_SCRIPT   the discovery script of CMake's GoogleTest module

if(NOT EXISTS "${KRAX_TEST_PROGRAM}")
    get_filename_component(krax_missing "${KRAX_TEST_PROGRAM}" NAME)
    add_test(${krax_missing}_NOT_BUILT ${krax_missing}_NOT_BUILT)
    return()
endif()

if(NOT EXISTS "${KRAX_TEST_LIST_FILE}"
   OR NOT "${KRAX_TEST_LIST_FILE}" IS_NEWER_THAN "${KRAX_TEST_PROGRAM}"
   OR NOT "${KRAX_TEST_LIST_FILE}" IS_NEWER_THAN "${KRAX_TEST_LIST_INCLUDE}"
   OR NOT "${KRAX_TEST_LIST_FILE}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
    include("${KRAX_GOOGLETEST_SCRIPT}")
    gtest_discover_tests_impl(
        TEST_EXECUTABLE "${KRAX_TEST_PROGRAM}"
        TEST_WORKING_DIR "${KRAX_TEST_WORKING_DIR}"
        TEST_PREFIX "${KRAX_TEST_PREFIX}"
        TEST_FILTER "${KRAX_TEST_FILTER}"
        TEST_EXTRA_ARGS ${KRAX_TEST_EXTRA_ARGS}
        TEST_LIST "${KRAX_TEST_LIST_NAME}"
        CTEST_FILE "${KRAX_TEST_LIST_FILE}.discovered"
        TEST_DISCOVERY_TIMEOUT 5
        TEST_PROPERTIES ${KRAX_TEST_PROPERTIES})
    file(READ "${KRAX_TEST_LIST_FILE}.discovered" krax_tests)
    string(REPLACE " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]" "" krax_tests "${krax_tests}")
    if(krax_tests MATCHES "SKIP_REGULAR_EXPRESSION")
        message(FATAL_ERROR "The tests of ${KRAX_TEST_PROGRAM} keep a skip pattern "
                            "(${KRAX_TEST_LIST_FILE}.discovered): CMake's GoogleTest module writes it otherwise now.")
    endif()
    file(WRITE "${KRAX_TEST_LIST_FILE}" "${krax_tests}")
endif()
include("${KRAX_TEST_LIST_FILE}")
