# Run by ctest when it starts (see GTestSuites.cmake): lists the suites of one test program and
# adds one test per suite. The list is kept in a cache file until the program is rebuilt.

# The emulator's list may begin with an empty element (no launcher): keep it an element.
cmake_policy(SET CMP0007 NEW)

if(NOT EXISTS "${PELTA_SUITES_EXE}")
  add_test("${PELTA_SUITES_PREFIX}.NotBuilt" "${PELTA_SUITES_EXE}")
  return()
endif()

# Listing needs no desktop: the emulator alone, without the launcher in front of it.
list(GET PELTA_SUITES_EMULATOR -1 PELTA_SUITES_LIST_EMULATOR)
if(NOT EXISTS "${PELTA_SUITES_CACHE}" OR "${PELTA_SUITES_EXE}" IS_NEWER_THAN "${PELTA_SUITES_CACHE}"
   OR "${PELTA_SUITES_INCLUDE}" IS_NEWER_THAN "${PELTA_SUITES_CACHE}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${PELTA_SUITES_CACHE}")
  execute_process(
    COMMAND ${PELTA_SUITES_LIST_EMULATOR} "${PELTA_SUITES_EXE}" --gtest_list_tests
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE rc
    TIMEOUT 120)
  if(NOT rc EQUAL 0)
    string(REPLACE "\"" "'" errors "${errors}")
    add_test("${PELTA_SUITES_PREFIX}.ListingFailed" "${PELTA_SUITES_CMAKE}" -E echo
             "'${PELTA_SUITES_EXE} --gtest_list_tests' failed (${rc}): ${errors}")
    set_tests_properties("${PELTA_SUITES_PREFIX}.ListingFailed" PROPERTIES WILL_FAIL TRUE)
    return()
  endif()

  # A suite line is unindented and ends with '.', optionally followed by "  # TypeParam = ...".
  string(REPLACE ";" "" listing "${listing}")
  string(REPLACE "\r" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( +#.*)?$")
      list(APPEND suites "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES suites)

  string(REPLACE "|" ";" props "${PELTA_SUITES_PROPERTIES}")
  set(property_args "")
  foreach(p IN LISTS props)
    if(p MATCHES "^([^=]+)=(.*)$")
      string(APPEND property_args " ${CMAKE_MATCH_1} \"${CMAKE_MATCH_2}\"")
    endif()
  endforeach()

  set(PELTA_SUITES_EMULATOR_ARGS "")
  foreach(word IN LISTS PELTA_SUITES_EMULATOR)
    if(NOT word STREQUAL "")
      string(APPEND PELTA_SUITES_EMULATOR_ARGS " \"${word}\"")
    endif()
  endforeach()
  set(content "# Generated from '${PELTA_SUITES_EXE} --gtest_list_tests'.\n")
  set(names "")
  foreach(suite IN LISTS suites)
    set(name "${PELTA_SUITES_PREFIX}.${suite}")
    list(APPEND names "${name}")
    string(APPEND content "add_test(\"${name}\" ${PELTA_SUITES_EMULATOR_ARGS} \"${PELTA_SUITES_EXE}\" \"--gtest_filter=${suite}.*\" --gtest_color=no)\n")
    if(property_args)
      string(APPEND content "set_tests_properties(\"${name}\" PROPERTIES${property_args})\n")
    endif()
  endforeach()
  string(APPEND content "set(PELTA_SUITES_NAMES \"${names}\")\n")
  file(WRITE "${PELTA_SUITES_CACHE}" "${content}")
endif()

include("${PELTA_SUITES_CACHE}")
# The long suites start first (see TestCosts.cmake).
include("${CMAKE_CURRENT_LIST_DIR}/TestCosts.cmake")
pelta_set_test_costs(${PELTA_SUITES_NAMES})
# The suites that print on the machine's one PDF printer take turns: its queue prints one job at
# a time, and suites waiting on it side by side ran out of time or had their jobs refused.
foreach(name app.Exports app.GraphPage app.PrintPreview app.PrintedGraphTicks app.PrintedReports
                app.EveryOutput/PrintedTexts)
  list(FIND PELTA_SUITES_NAMES "${name}" at)
  if(NOT at EQUAL -1)
    set_tests_properties("${name}" PROPERTIES RESOURCE_LOCK pdf-printer)
  endif()
endforeach()
