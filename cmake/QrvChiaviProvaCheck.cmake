# cmake -DROOT=<source root> -P QrvChiaviProvaCheck.cmake
#
# The program trusts only the maker's signing keys, compiled in. The tests
# trust a key of their own through framework/firma_prove.h; a unit of the
# program that included it could make any key trusted. This check fails
# when a source outside the tests (and the unit that defines the setter)
# includes that header.
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<dir> -P QrvChiaviProvaCheck.cmake")
endif()

set(_ammessi framework/firma.cpp)
set(_cartelle app platform framework database masks mainwindow product filing property print modulopdf fuzz bench tools)
set(_errori "")
foreach(_c IN LISTS _cartelle)
  file(GLOB_RECURSE _files RELATIVE "${ROOT}" "${ROOT}/${_c}/*.cpp" "${ROOT}/${_c}/*.h")
  foreach(_f IN LISTS _files)
    if(_f IN_LIST _ammessi)
      continue()
    endif()
    file(STRINGS "${ROOT}/${_f}" _righe REGEX "#[ \t]*include[ \t]*[\"<][^\">]*firma_prove\\.h")
    foreach(_r IN LISTS _righe)
      string(STRIP "${_r}" _r)
      string(APPEND _errori "${_f}: trusts test keys: ${_r}\n")
    endforeach()
  endforeach()
endforeach()

if(_errori)
  message(FATAL_ERROR "The tests' signing keys reached the program:\n${_errori}")
endif()
