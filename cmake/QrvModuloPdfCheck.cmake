# cmake -DPROGRAMMA=<program> -DMODULO=<PDF module> -P QrvModuloPdfCheck.cmake
#
# The PDF and Excel libraries and Qt's print support belong to the PDF
# module alone (modulopdf/), opened at the first print: the program's start
# must not load them. Fails when the loader would bring one of them with the
# program (a layer linked it again), and when the module lacks one (then the
# first half would prove nothing). A server's client library (opened when a
# server is first reached) and Qt's network module (which brings Kerberos and
# the proxy libraries) are not loaded at start either.
cmake_minimum_required(VERSION 3.25)

if(NOT PROGRAMMA OR NOT MODULO)
  message(FATAL_ERROR "usage: cmake -DPROGRAMMA=<file> -DMODULO=<file> -P QrvModuloPdfCheck.cmake")
endif()
set(_librerie libpodofo libqpdf libxlsxwriter libQt6PrintSupport)
set(_mai_all_avvio libpq libQt6Network)

function(_qrv_ldd file out)
  execute_process(COMMAND ldd "${file}" OUTPUT_VARIABLE _o ERROR_VARIABLE _e RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "ldd ${file}: ${_e}")
  endif()
  set(${out} "${_o}" PARENT_SCOPE)
endfunction()

_qrv_ldd("${PROGRAMMA}" _programma)
_qrv_ldd("${MODULO}" _modulo)
set(_errori 0)
foreach(l IN LISTS _librerie)
  if(_programma MATCHES "[\t /]${l}\\.so")
    message(SEND_ERROR "${PROGRAMMA} loads ${l} at start")
    math(EXPR _errori "${_errori} + 1")
  endif()
  if(NOT _modulo MATCHES "[\t /]${l}\\.so")
    message(SEND_ERROR "${MODULO} does not link ${l}")
    math(EXPR _errori "${_errori} + 1")
  endif()
endforeach()
foreach(l IN LISTS _mai_all_avvio)
  if(_programma MATCHES "[\t /]${l}\\.so")
    message(SEND_ERROR "${PROGRAMMA} loads ${l} at start")
    math(EXPR _errori "${_errori} + 1")
  endif()
endforeach()
if(_errori EQUAL 0)
  message(STATUS "the program loads none of: ${_librerie};${_mai_all_avvio}")
endif()
