# cmake -DROOT=<source root> -DMAP=<layer map> -P QrvIncludeCheck.cmake
#
# Every layer exports the whole source root as its include folder, so the
# compiler cannot tell a wrong-way include ("a lower layer includes an upper
# one"). This check can: it reads every quoted #include of each layer's files,
# finds the layer that owns the included file, and fails when that layer is
# neither the including one nor among the layers it links (transitively).
#
# The map is a CMake script (written at configure time by
# qrv_write_layer_map) that sets:
#   QRV_LAYERS                 the layer targets
#   QRV_LAYER_DIR_<target>     its folder, relative to ROOT
#   QRV_LAYER_USES_<target>    the layer targets it may include (itself too)
# An included file is resolved beside the including file first, then from
# ROOT; a name found in neither (a system, Qt or generated header) is not a
# layer's and is not checked. A file under ROOT that no layer owns counts as a
# wrong-way include: no layer links it.
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT OR NOT MAP)
  message(FATAL_ERROR "usage: cmake -DROOT=<dir> -DMAP=<file> -P QrvIncludeCheck.cmake")
endif()
include("${MAP}")
get_filename_component(ROOT "${ROOT}" REALPATH)

# The layer owning a path relative to ROOT: the one with the longest folder
# that holds it (a layer's folder inside another's belongs to the inner layer).
# Layers own folders, so the answer is the same for every file of a folder:
# it is worked out once per folder.
function(_qrv_owner rel out)
  get_filename_component(_cartella "${rel}" DIRECTORY)
  if(_cartella STREQUAL "")
    set(${out} "" PARENT_SCOPE)  # a file at the top: no layer's folder holds it
    return()
  endif()
  get_property(_noto GLOBAL PROPERTY "_qrv_owner:${_cartella}" SET)
  if(_noto)
    get_property(_best GLOBAL PROPERTY "_qrv_owner:${_cartella}")
    set(${out} "${_best}" PARENT_SCOPE)
    return()
  endif()
  set(rel "${_cartella}/x")
  set(_best "")
  set(_best_len -1)
  foreach(l IN LISTS QRV_LAYERS)
    set(_d "${QRV_LAYER_DIR_${l}}")
    string(LENGTH "${_d}" _n)
    string(SUBSTRING "${rel}" 0 ${_n} _head)
    if(_head STREQUAL _d AND _n GREATER _best_len)
      string(LENGTH "${rel}" _rn)
      if(_rn GREATER _n)
        string(SUBSTRING "${rel}" ${_n} 1 _sep)
        if(_sep STREQUAL "/")
          set(_best "${l}")
          set(_best_len ${_n})
        endif()
      endif()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY "_qrv_owner:${_cartella}" "${_best}")
  set(${out} "${_best}" PARENT_SCOPE)
endfunction()

set(_errori 0)
set(_controllati 0)
foreach(layer IN LISTS QRV_LAYERS)
  set(_dir "${ROOT}/${QRV_LAYER_DIR_${layer}}")
  file(GLOB_RECURSE _files "${_dir}/*.h" "${_dir}/*.cpp" "${_dir}/*.c")
  foreach(f IN LISTS _files)
    file(RELATIVE_PATH _frel "${ROOT}" "${f}")
    _qrv_owner("${_frel}" _fowner)
    if(NOT _fowner STREQUAL layer)
      continue()  # a file of a nested layer: checked with that layer
    endif()
    math(EXPR _controllati "${_controllati} + 1")
    get_filename_component(_fdir "${f}" DIRECTORY)
    file(STRINGS "${f}" _righe REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(riga IN LISTS _righe)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" _inc "${riga}")
      set(_target "")
      if(EXISTS "${_fdir}/${_inc}" AND NOT IS_DIRECTORY "${_fdir}/${_inc}")
        get_filename_component(_target "${_fdir}/${_inc}" REALPATH)
      elseif(EXISTS "${ROOT}/${_inc}" AND NOT IS_DIRECTORY "${ROOT}/${_inc}")
        get_filename_component(_target "${ROOT}/${_inc}" REALPATH)
      else()
        continue()
      endif()
      file(RELATIVE_PATH _irel "${ROOT}" "${_target}")
      if(_irel MATCHES "^\\.\\./")
        continue()  # outside the source tree
      endif()
      _qrv_owner("${_irel}" _iowner)
      if(_iowner STREQUAL "")
        message("${_frel}: includes \"${_inc}\", which belongs to no layer that ${layer} links")
        math(EXPR _errori "${_errori} + 1")
      elseif(NOT _iowner IN_LIST QRV_LAYER_USES_${layer})
        message("${_frel}: includes \"${_inc}\" of ${_iowner}, which ${layer} does not link")
        math(EXPR _errori "${_errori} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(_errori GREATER 0)
  message(FATAL_ERROR "${_errori} include(s) against the layers' dependencies")
endif()
message("Includes follow the layers' dependencies (${_controllati} files)")
