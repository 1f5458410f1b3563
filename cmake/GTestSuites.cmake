# One ctest test per GoogleTest suite of a test program, named "<prefix>.<suite>".
#
# Starting a Wine process costs far more than most tests take, so each suite runs in one
# process (--gtest_filter=<suite>.*) instead of one process per test; a failing suite's output
# names every failed test. The suites are listed when ctest starts, by running the program with
# --gtest_list_tests (again only after the program was rebuilt), so nothing depends on parsing
# the sources.
#
#   pelta_add_gtest_suites(<target> PREFIX <prefix> [LAUNCHER <command>...]
#                          [PROPERTIES <ctest properties>...])
# LAUNCHER goes in front of the emulator (scripts/desktop-slot for window tests).

set(_PELTA_GTEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/GTestSuitesDiscover.cmake")

function(pelta_add_gtest_suites target)
  cmake_parse_arguments(ARG "" "PREFIX" "LAUNCHER;PROPERTIES" ${ARGN})
  if(NOT ARG_PREFIX)
    set(ARG_PREFIX ${target})
  endif()
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  set(cache_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  # Properties are handed over as "name=value" pairs separated by '|'.
  set(props "")
  list(LENGTH ARG_PROPERTIES n)
  set(i 0)
  while(i LESS n)
    list(GET ARG_PROPERTIES ${i} key)
    math(EXPR j "${i} + 1")
    list(GET ARG_PROPERTIES ${j} value)
    string(APPEND props "${key}=${value}|")
    math(EXPR i "${i} + 2")
  endwhile()
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(PELTA_SUITES_EXE \"$<TARGET_FILE:${target}>\")
set(PELTA_SUITES_EMULATOR \"${ARG_LAUNCHER};${CMAKE_CROSSCOMPILING_EMULATOR}\")
set(PELTA_SUITES_PREFIX \"${ARG_PREFIX}\")
set(PELTA_SUITES_CACHE \"${cache_file}\")
set(PELTA_SUITES_PROPERTIES \"${props}\")
set(PELTA_SUITES_CMAKE \"${CMAKE_COMMAND}\")
set(PELTA_SUITES_INCLUDE \"${include_file}\")
include(\"${_PELTA_GTEST_SUITES_SCRIPT}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
