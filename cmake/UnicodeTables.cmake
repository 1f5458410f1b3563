# The Unicode property tables of chart/unicodetext.cpp, written into the build tree from the
# Unicode Character Database of Debian's unicode-data package (scripts/setup installs it).
set(UNICODE_DATA_DIR /usr/share/unicode CACHE PATH "the Unicode Character Database")
set(PELTA_UNICODE_INPUTS
  ${UNICODE_DATA_DIR}/UnicodeData.txt
  ${UNICODE_DATA_DIR}/ArabicShaping.txt
  ${UNICODE_DATA_DIR}/Scripts.txt
  ${UNICODE_DATA_DIR}/IndicSyllabicCategory.txt
  ${UNICODE_DATA_DIR}/auxiliary/GraphemeBreakProperty.txt
  ${UNICODE_DATA_DIR}/emoji/emoji-data.txt
  ${UNICODE_DATA_DIR}/extracted/DerivedBidiClass.txt)
foreach(f ${PELTA_UNICODE_INPUTS})
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "${f} is missing: install Debian's unicode-data package (bash scripts/setup)")
  endif()
endforeach()
find_program(PELTA_PYTHON3 NAMES python3 REQUIRED)

set(PELTA_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(PELTA_UNICODE_TABLES ${PELTA_GENERATED_DIR}/unicodetables.h)
add_custom_command(
  OUTPUT ${PELTA_UNICODE_TABLES}
  COMMAND ${PELTA_PYTHON3} ${CMAKE_SOURCE_DIR}/cmake/unicodetables.py ${UNICODE_DATA_DIR} ${PELTA_UNICODE_TABLES}
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/unicodetables.py ${PELTA_UNICODE_INPUTS}
  COMMENT "Unicode property tables from ${UNICODE_DATA_DIR}"
  VERBATIM)
