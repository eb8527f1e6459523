# Helpers shared by the subsystem folders.

# krax_add_subsystem(<target> [RECURSE] [DEPENDS <targets>...])
# Builds every source of the calling folder (with RECURSE, of its children
# too) as one static library, so that the link graph between
# subsystems stays visible.
function(krax_add_subsystem target)
    cmake_parse_arguments(ARG "RECURSE" "" "DEPENDS" ${ARGN})
    set(mode GLOB)
    if(ARG_RECURSE)
        set(mode GLOB_RECURSE)
    endif()
    file(${mode} sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    set(compiled ${sources})
    list(FILTER compiled INCLUDE REGEX "\\.cpp$")
    if(compiled)
        add_library(${target} STATIC ${sources})
        krax_reuse_precompiled_headers(${target} krax_qt_pch)
        set(scope PUBLIC)
    else()
        # A folder whose code has not landed yet still takes its place in the graph.
        add_library(${target} INTERFACE)
        set(scope INTERFACE)
    endif()
    target_include_directories(${target} ${scope} "${PROJECT_SOURCE_DIR}/src" "${PROJECT_BINARY_DIR}/src")
    target_link_libraries(${target} ${scope} ${ARG_DEPENDS})
endfunction()

# krax_discover_tests(<target> [TEST_PREFIX <prefix>] [TEST_FILTER <filter>]
#                     [EXTRA_ARGS <argument>...] [PROPERTIES <name> <value>...])
# Makes a CTest test of each test of the program, as gtest_discover_tests
# does in its PRE_TEST mode (from the program's own list, before each run of
# ctest once the program has changed), with the PROPERTIES given (one value
# for each). A test is skipped where its program's exit status says so (77,
# tests/support/TestRunStatus.h), never for what it printed: see
# KraxTestList.cmake, which ctest runs.
set(KRAX_TEST_SKIP_PROPERTIES SKIP_RETURN_CODE 77)
function(krax_discover_tests target)
    cmake_parse_arguments(ARG "" "TEST_PREFIX;TEST_FILTER" "EXTRA_ARGS;PROPERTIES" ${ARGN})
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "krax_discover_tests: unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    # A program may be listed more than once (another prefix, another
    # filter), each list in files of its own.
    get_property(lists TARGET ${target} PROPERTY KRAX_TEST_LISTS)
    list(LENGTH lists count)
    set_property(TARGET ${target} APPEND PROPERTY KRAX_TEST_LISTS ${count})
    set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}-list${count}")
    set(properties ${ARG_PROPERTIES} ${KRAX_TEST_SKIP_PROPERTIES})
    string(CONCAT content
        "set(KRAX_TEST_PROGRAM [==[$<TARGET_FILE:${target}>]==])\n"
        "set(KRAX_TEST_LIST_FILE [==[${base}-tests.cmake]==])\n"
        "set(KRAX_TEST_LIST_INCLUDE [==[${base}-include.cmake]==])\n"
        "set(KRAX_TEST_LIST_NAME [==[${target}_TESTS]==])\n"
        "set(KRAX_TEST_WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n"
        "set(KRAX_TEST_PREFIX [==[${ARG_TEST_PREFIX}]==])\n"
        "set(KRAX_TEST_FILTER [==[${ARG_TEST_FILTER}]==])\n"
        "set(KRAX_TEST_EXTRA_ARGS [==[${ARG_EXTRA_ARGS}]==])\n"
        "set(KRAX_TEST_PROPERTIES [==[${properties}]==])\n"
        "set(KRAX_GOOGLETEST_SCRIPT [==[${_GOOGLETEST_DISCOVER_TESTS_SCRIPT}]==])\n"
        "include([==[${PROJECT_SOURCE_DIR}/cmake/KraxTestList.cmake]==])\n")
    file(GENERATE OUTPUT "${base}-include.cmake" CONTENT "${content}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}-include.cmake")
endfunction()

# The base font set (KRAX_BASE_FONTS_CONFIG), which every test is given in
# FONTCONFIG_FILE: whatever fonts the machine has, each test sees those the
# project names. A test that names another set (a child run with the
# desktop's, a scenario that exports FONTCONFIG_FILE) sees that one instead.
# Given as a modification of the environment, beside the variable a test's
# ENVIRONMENT sets: a property of a discovered test holds one value alone
# (the discovery script splits a list of values into separate words, and the
# second would be lost).
set(KRAX_TEST_FONTS "FONTCONFIG_FILE=set:${KRAX_BASE_FONTS_CONFIG}")

# krax_add_test(<name> [APP_MAIN] [DEPENDS <targets>...])
# One GoogleTest program for the sources of the calling folder. Every test runs
# headless, with the base font set and its own temporary HOME, once in a
# process of its own, and once more with all the others of its program in one
# process (the CTest test whole.<name>): shuffled, and the whole set twice
# over, so that a test which leaves state behind in the process (a registry,
# a cache, a setting of the application object) fails there, whichever test
# it disturbs. Each round's seed is printed before it; GTEST_RANDOM_SEED=<first
# seed> repeats both. With APP_MAIN the program's main makes the program's own
# application object rather than a plain one. With WHOLE_SHARDS <n>, a program
# whose whole run would hold the suite up runs whole in <n> processes side by
# side instead (whole.<name>.<index>, Google Test's shards): each runs its
# share of the tests, shuffled, twice over, and together they run every test.
function(krax_add_test name)
    cmake_parse_arguments(ARG "APP_MAIN" "WHOLE_SHARDS" "DEPENDS" ${ARGN})
    set(support krax_testsupport)
    if(ARG_APP_MAIN)
        set(support krax_testsupport_app)
    endif()
    file(GLOB sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    add_executable(${name} ${sources})
    krax_reuse_precompiled_headers(${name} krax_test_pch)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/tests")
    target_link_libraries(${name} PRIVATE ${support} ${ARG_DEPENDS})
    krax_discover_tests(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ENVIRONMENT_MODIFICATION "${KRAX_TEST_FONTS}")
    # Among the longest tests of the suite: started first, they overlap the rest.
    # The limit only stops a hang: under the sanitizers on a busy machine the
    # longest of them, run twice over, takes a good part of it.
    set(whole_properties ENVIRONMENT_MODIFICATION "${KRAX_TEST_FONTS}" LABELS whole COST 1000 TIMEOUT 3600
        ${KRAX_TEST_SKIP_PROPERTIES})
    if(NOT ARG_WHOLE_SHARDS OR ARG_WHOLE_SHARDS LESS 2)
        add_test(NAME whole.${name} COMMAND ${name} --gtest_shuffle --gtest_repeat=2)
        set_tests_properties(whole.${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${whole_properties})
        return()
    endif()
    math(EXPR last "${ARG_WHOLE_SHARDS} - 1")
    foreach(index RANGE ${last})
        add_test(NAME whole.${name}.${index} COMMAND ${name} --gtest_shuffle --gtest_repeat=2)
        set_tests_properties(whole.${name}.${index} PROPERTIES ENVIRONMENT
            "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${ARG_WHOLE_SHARDS};GTEST_SHARD_INDEX=${index}"
            ${whole_properties})
    endforeach()
endfunction()

# krax_add_double_scale_tests(<name> <filter>)
# The tests of the program <name> that <filter> names, once more on a screen
# of device pixel ratio 2, as scale2.<test>. Their environment has room for
# two variables (see KRAX_TEST_FONTS), the scale and the font set: the
# platform is named on the command line, which Qt takes before the
# environment.
function(krax_add_double_scale_tests name filter)
    krax_discover_tests(${name}
        TEST_PREFIX "scale2."
        TEST_FILTER "${filter}"
        EXTRA_ARGS -platform offscreen
        PROPERTIES ENVIRONMENT "QT_SCALE_FACTOR=2" ENVIRONMENT_MODIFICATION "${KRAX_TEST_FONTS}")
endfunction()
