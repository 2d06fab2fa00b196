# cmake -DROOT=<source root> [-DMASSIMO=<lines>] -P QrvLunghezzaCheck.cmake
#
# No source or header over MASSIMO lines (1,000 unless told): a unit that
# long holds more than one concept and is split along a seam it already has
# (HACKING.md, "Files and names"). Build trees inside the root (a folder
# named build* or holding a CMakeCache.txt) are left out: what they hold is
# generated.
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<dir> [-DMASSIMO=<lines>] -P QrvLunghezzaCheck.cmake")
endif()
if(NOT MASSIMO)
  set(MASSIMO 1000)
endif()

file(GLOB _cartelle LIST_DIRECTORIES true RELATIVE "${ROOT}" "${ROOT}/*")
set(_tutti "")
foreach(_c IN LISTS _cartelle)
  if(NOT IS_DIRECTORY "${ROOT}/${_c}" OR _c MATCHES "^(build|\\.)" OR EXISTS "${ROOT}/${_c}/CMakeCache.txt")
    continue()
  endif()
  file(GLOB_RECURSE _files RELATIVE "${ROOT}" "${ROOT}/${_c}/*.cpp" "${ROOT}/${_c}/*.h")
  list(APPEND _tutti ${_files})
endforeach()

# Counting newlines in CMake's own regex engine takes seconds over the whole
# tree; wc counts them all in one process. A file with fewer than MASSIMO
# newlines has at most MASSIMO lines, so only the others are counted below,
# exactly. Without wc every file is.
set(_da_contare "${_tutti}")
find_program(_wc wc)
if(_wc AND _tutti)
  execute_process(COMMAND "${_wc}" -l -- ${_tutti} WORKING_DIRECTORY "${ROOT}"
                  OUTPUT_VARIABLE _conti RESULT_VARIABLE _esito ERROR_QUIET)
  if(_esito EQUAL 0)
    set(_da_contare "")
    string(REPLACE "\n" ";" _conti "${_conti}")
    foreach(_r IN LISTS _conti)
      if(_r MATCHES "^ *([0-9]+) (.+)$" AND NOT CMAKE_MATCH_1 LESS MASSIMO)
        list(APPEND _da_contare "${CMAKE_MATCH_2}")
      endif()
    endforeach()
    # wc's closing total is no file of the list
    list(REMOVE_ITEM _da_contare total)
  endif()
endif()

set(_errori "")
foreach(_f IN LISTS _da_contare)
  file(READ "${ROOT}/${_f}" _testo)
  # The lines are the newlines, and a last line without one.
  string(REGEX REPLACE "[^\n]" "" _a_capo "${_testo}")
  string(LENGTH "${_a_capo}" _righe)
  if(NOT _testo MATCHES "\n$" AND NOT _testo STREQUAL "")
    math(EXPR _righe "${_righe} + 1")
  endif()
  if(_righe GREATER MASSIMO)
    string(APPEND _errori "${_f}: ${_righe} lines\n")
  endif()
endforeach()

if(_errori)
  message(FATAL_ERROR "Sources over ${MASSIMO} lines:\n${_errori}")
endif()
message(STATUS "No source over ${MASSIMO} lines")
