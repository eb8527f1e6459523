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
        set(scope PUBLIC)
    else()
        # A folder whose code has not landed yet still takes its place in the graph.
        add_library(${target} INTERFACE)
        set(scope INTERFACE)
    endif()
    target_include_directories(${target} ${scope} "${PROJECT_SOURCE_DIR}/src" "${PROJECT_BINARY_DIR}/src")
    target_link_libraries(${target} ${scope} ${ARG_DEPENDS})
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
# application object rather than a plain one.
function(krax_add_test name)
    cmake_parse_arguments(ARG "APP_MAIN" "" "DEPENDS" ${ARGN})
    set(support krax_testsupport)
    if(ARG_APP_MAIN)
        set(support krax_testsupport_app)
    endif()
    file(GLOB sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    add_executable(${name} ${sources})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/tests")
    target_link_libraries(${name} PRIVATE ${support} ${ARG_DEPENDS})
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ENVIRONMENT_MODIFICATION "${KRAX_TEST_FONTS}")
    add_test(NAME whole.${name} COMMAND ${name} --gtest_shuffle --gtest_repeat=2)
    # Among the longest tests of the suite: started first, they overlap the rest.
    # The limit only stops a hang: under the sanitizers on a busy machine the
    # longest of them, run twice over, takes a good part of it.
    set_tests_properties(whole.${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ENVIRONMENT_MODIFICATION "${KRAX_TEST_FONTS}"
        LABELS whole COST 1000 TIMEOUT 3600)
endfunction()

# krax_add_double_scale_tests(<name> <filter>)
# The tests of the program <name> that <filter> names, once more on a screen
# of device pixel ratio 2, as scale2.<test>. Their environment has room for
# two variables (see KRAX_TEST_FONTS), the scale and the font set: the
# platform is named on the command line, which Qt takes before the
# environment.
function(krax_add_double_scale_tests name filter)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        TEST_PREFIX "scale2."
        TEST_FILTER "${filter}"
        EXTRA_ARGS -platform offscreen
        PROPERTIES ENVIRONMENT "QT_SCALE_FACTOR=2" ENVIRONMENT_MODIFICATION "${KRAX_TEST_FONTS}")
endfunction()
