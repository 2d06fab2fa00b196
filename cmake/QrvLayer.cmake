# With globbed sources, a header that gains a Q_OBJECT class after the first
# build is not seen by automoc: its up-to-date stamp only follows the files it
# already knew. When the file list of a target changes, the stamp is removed
# at configure time (which the glob check triggers), so automoc runs again.
function(qrv_autogen_follows_sources target sources)
  set(_list "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
  string(REPLACE ";" "\n" _text "${sources}")
  set(_old "")
  if(EXISTS "${_list}")
    file(READ "${_list}" _old)
  endif()
  if(NOT _old STREQUAL "${_text}\n")
    file(WRITE "${_list}" "${_text}\n")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
  endif()
endfunction()

# A target none of whose files declares a class for moc is built without
# automoc: its empty moc unit still loaded the whole precompiled header, and
# its scan ran, in each of some fifty targets (most test executables, fuzz
# targets and benchmarks, several layers). Decided once, at the end of the
# configuration, from the files each target lists (and the header beside
# each unit, which automoc reads too). A file that gains the first Q_OBJECT
# of such a target fails to link ("undefined reference to vtable") until
# cmake is run again.
function(qrv_automoc_where_needed)
  set(_dirs "${CMAKE_SOURCE_DIR}")
  set(_targets "")
  while(_dirs)
    list(POP_FRONT _dirs _d)
    get_property(_sub DIRECTORY "${_d}" PROPERTY SUBDIRECTORIES)
    list(APPEND _dirs ${_sub})
    get_property(_t DIRECTORY "${_d}" PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND _targets ${_t})
  endwhile()
  foreach(_t IN LISTS _targets)
    get_target_property(_automoc ${_t} AUTOMOC)
    get_target_property(_type ${_t} TYPE)
    if(NOT _automoc OR _type STREQUAL "INTERFACE_LIBRARY" OR _type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(_srcdir ${_t} SOURCE_DIR)
    get_target_property(_sources ${_t} SOURCES)
    set(_files "")
    foreach(_f IN LISTS _sources)
      if(_f MATCHES "^\\$<")
        list(APPEND _files "${_f}")  # a generator expression: cannot tell
        continue()
      endif()
      if(NOT IS_ABSOLUTE "${_f}")
        set(_f "${_srcdir}/${_f}")
      endif()
      list(APPEND _files "${_f}")
      if(_f MATCHES "\\.(cpp|cxx|cc)$")
        string(REGEX REPLACE "\\.[a-z]+$" ".h" _h "${_f}")
        list(APPEND _files "${_h}")
      endif()
    endforeach()
    set(_moc FALSE)
    foreach(_f IN LISTS _files)
      if(_f MATCHES "^\\$<" OR (NOT EXISTS "${_f}" AND NOT _f MATCHES "\\.h$"))
        set(_moc TRUE)  # generated or not yet there: leave automoc to decide
        break()
      endif()
      if(EXISTS "${_f}")
        file(STRINGS "${_f}" _hits LIMIT_COUNT 1
             REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA")
        if(_hits)
          set(_moc TRUE)
          break()
        endif()
      endif()
    endforeach()
    if(NOT _moc)
      set_target_properties(${_t} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL qrv_automoc_where_needed)

# qrv_add_layer(<target> DIR <folder> [DEPS <targets...>])
# A layer is a static library made of every .cpp/.h under its folder, so that
# adding a unit needs no edit of the build files.
# Unity build: a layer's or a test's units are compiled a few at a time, as
# one translation unit, so that the headers, the templates they instantiate
# and the inline code they emit are handled once per batch rather than once
# per file. A unit's file-local names (anonymous namespace, static) therefore
# must not repeat another unit's of the same target. -DQRV_UNITY=OFF compiles
# every file alone, as an editor does.
#
# The tests' own code (the test executables, the crash helper, the test
# support) goes in larger batches: compiled unoptimised, most of a batch's
# time is GoogleTest's, Qt's and the standard library's templates
# instantiated and emitted again in every batch that uses them, and the
# precompiled header loaded again (about 3 s of processor time each, on an
# empty file). The filing tests' 22 files took about a third less processor
# time as one batch than as three of 8. A larger batch brings together
# files that were apart: their file-local names must not repeat either.
option(QRV_UNITY "Compile each target's units in batches" ON)
# The layers' batches hold up to 16 units: optimised, each batch spent much
# of its time optimising again the inline code of Qt and the standard library
# that every batch emits; the data layer's units took about a fifth less
# processor time as 5 batches of 16 than as 10 of 8 (176 s against 220 s).
set(QRV_UNITY_BATCH 16 CACHE STRING "Units per batch of the unity build")
set(QRV_UNITY_BATCH_TEST 24 CACHE STRING "Units per batch of the tests' own code in the unity build")
# qrv_unity(<target> [BATCH <size>]): <size> units at most per batch
# (QRV_UNITY_BATCH when not given).
function(qrv_unity target)
  cmake_parse_arguments(U "" "BATCH" "" ${ARGN})
  if(NOT U_BATCH)
    set(U_BATCH ${QRV_UNITY_BATCH})
  endif()
  if(QRV_UNITY)
    # At the end of the folder's list file, once its units' own properties
    # are set: a unit compiled with definitions or options of its own is
    # compiled alone.
    # (A deferred call reads its arguments when it runs: the name goes in
    # as text.)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _qrv_unity_batches [[${target}]] ${U_BATCH})")
  endif()
endfunction()

function(_qrv_unity_batches target size)
  # The batches are written here rather than by CMake's own unity build,
  # which includes each unit by its absolute path: a batch naming its units
  # from the source root reads the same in every clone, so the compiler cache
  # serves a clone in another folder too.
  get_target_property(_sources ${target} SOURCES)
  set(_units "")
  foreach(_f IN LISTS _sources)
    if(NOT _f MATCHES "\\.cpp$")
      continue()
    endif()
    set(_own FALSE)
    foreach(_p COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES SKIP_UNITY_BUILD_INCLUSION)
      get_source_file_property(_v "${_f}" ${_p})
      if(_v)
        set(_own TRUE)
      endif()
    endforeach()
    if(NOT _own)
      if(NOT IS_ABSOLUTE "${_f}")
        get_target_property(_dir ${target} SOURCE_DIR)
        set(_f "${_dir}/${_f}")
      endif()
      list(APPEND _units "${_f}")
    endif()
  endforeach()
  list(LENGTH _units _count)
  if(_count LESS 2)
    return()
  endif()
  set(_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_unity")
  set(_batches "")
  set(_text "")
  set(_in 0)
  set(_n 0)
  foreach(_f IN LISTS _units)
    file(RELATIVE_PATH _rel "${CMAKE_SOURCE_DIR}" "${_f}")
    string(APPEND _text "#include \"${_rel}\"\n")
    math(EXPR _in "${_in} + 1")
    if(_in EQUAL size)
      file(CONFIGURE OUTPUT "${_dir}/unity_${_n}.cpp" CONTENT "${_text}")
      list(APPEND _batches "${_dir}/unity_${_n}.cpp")
      math(EXPR _n "${_n} + 1")
      set(_text "")
      set(_in 0)
    endif()
  endforeach()
  if(_in GREATER 0)
    file(CONFIGURE OUTPUT "${_dir}/unity_${_n}.cpp" CONTENT "${_text}")
    list(APPEND _batches "${_dir}/unity_${_n}.cpp")
  endif()
  set_source_files_properties(${_units} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${_batches})
  # GCC takes a file of the batch for a header and warns that a test's
  # class derives from a fixture of the anonymous namespace: true of every
  # GoogleTest fixture, and harmless here, where the batch is one unit.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

function(qrv_add_layer target)
  cmake_parse_arguments(L "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       "${L_DIR}/*.cpp" "${L_DIR}/*.h" "${L_DIR}/*.c")
  foreach(ex IN LISTS L_EXCLUDE)
    list(FILTER _src EXCLUDE REGEX "${ex}")
  endforeach()
  if(NOT _src)
    set(_src "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  endif()
  add_library(${target} STATIC ${_src})
  qrv_autogen_follows_sources(${target} "${_src}")
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${L_DEPS})
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  qrv_use_pch(${target} qrv_pch)
  qrv_unity(${target})
  # Recorded for the include check (qrv_write_layer_map).
  file(RELATIVE_PATH _rel "${CMAKE_SOURCE_DIR}" "${L_DIR}")
  set_property(TARGET ${target} PROPERTY QRV_LAYER_DIR "${_rel}")
  set_property(GLOBAL APPEND PROPERTY QRV_LAYERS ${target})
endfunction()

# The layers a layer may include: itself and every layer it links, directly or
# through another layer or library.
function(_qrv_layer_uses target out)
  get_property(_layers GLOBAL PROPERTY QRV_LAYERS)
  set(_seen "")
  set(_todo ${target})
  while(_todo)
    list(POP_FRONT _todo _t)
    if(_t IN_LIST _seen OR NOT TARGET ${_t})
      continue()
    endif()
    list(APPEND _seen ${_t})
    get_target_property(_links ${_t} LINK_LIBRARIES)
    if(_links)
      list(APPEND _todo ${_links})
    endif()
  endwhile()
  set(_uses "")
  foreach(_t IN LISTS _seen)
    if(_t IN_LIST _layers)
      list(APPEND _uses ${_t})
    endif()
  endforeach()
  set(${out} "${_uses}" PARENT_SCOPE)
endfunction()

# qrv_write_layer_map(<file>): the layers, their folders and what each may
# include, for cmake/QrvIncludeCheck.cmake. Call it once every layer exists.
function(qrv_write_layer_map file)
  get_property(_layers GLOBAL PROPERTY QRV_LAYERS)
  set(_text "# Generated by qrv_write_layer_map: the layers and what each links.\n")
  string(APPEND _text "set(QRV_LAYERS \"${_layers}\")\n")
  foreach(l IN LISTS _layers)
    get_target_property(_dir ${l} QRV_LAYER_DIR)
    _qrv_layer_uses(${l} _uses)
    string(APPEND _text "set(QRV_LAYER_DIR_${l} \"${_dir}\")\n")
    string(APPEND _text "set(QRV_LAYER_USES_${l} \"${_uses}\")\n")
  endforeach()
  file(CONFIGURE OUTPUT "${file}" CONTENT "${_text}" @ONLY)
endfunction()

# qrv_add_test(<target> DIR <folder> [DEPS <targets...>])
# One GoogleTest executable per folder of tests; its TESTs become CTest cases
# a few at a time (QRV_TEST_GROUP of a suite, QRV_TEST_GROUP_PARAM of a
# parametrised one), each group one process. QRV_TEST_GROUP=1 gives every
# TEST a CTest case of its own.
set(QRV_TEST_GROUP 8 CACHE STRING "GoogleTest cases of a plain suite run by one process of the suite")
set(QRV_TEST_GROUP_PARAM 4 CACHE STRING "Cases of a parametrised suite run by one process of the suite")
# Suites whose every case starts the whole program and waits on it.
set(QRV_TEST_ALONE "Programma" CACHE STRING "Suites whose cases each run in a process of their own")
function(qrv_add_test target)
  cmake_parse_arguments(T "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS "${T_DIR}/*.cpp" "${T_DIR}/*.h")
  if(NOT _src)
    return()
  endif()
  add_executable(${target} ${_src})
  qrv_autogen_follows_sources(${target} "${_src}")
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(${target} PRIVATE ${T_DEPS} qrv_testsupport GTest::gtest GTest::gmock)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  qrv_use_pch(${target} qrv_pch_test)
  qrv_test_optimisation(${target})
  qrv_unity(${target} BATCH ${QRV_UNITY_BATCH_TEST})
  # Tests that print open the PDF module from the build tree.
  if(TARGET qrv_modulopdf)
    add_dependencies(${target} qrv_modulopdf)
  endif()
  # The tests' environment (offscreen platform, where the sources, fixtures
  # and build are) is set by the test executables' own entry when missing: no
  # launcher process in front of each of the suite's cases.
  # The cases are declared to CTest a few at a time, when CTest starts and
  # finds the executable newer than its list (cmake/QrvTestGroups.cmake).
  set(_list "${CMAKE_CURRENT_BINARY_DIR}/${target}_groups.cmake")
  set(_include "${CMAKE_CURRENT_BINARY_DIR}/${target}_groups_include.cmake")
  set(_script "${CMAKE_SOURCE_DIR}/cmake/QrvTestGroups.cmake")
  file(GENERATE OUTPUT "${_include}" CONTENT
"if(EXISTS \"$<TARGET_FILE:${target}>\")
  if(NOT EXISTS \"${_list}\" OR NOT \"${_list}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\"
     OR NOT \"${_list}\" IS_NEWER_THAN \"${_script}\")
    set(EXE \"$<TARGET_FILE:${target}>\")
    set(WORKDIR \"${CMAKE_CURRENT_BINARY_DIR}\")
    set(OUT \"${_list}\")
    set(GROUP ${QRV_TEST_GROUP})
    set(GROUP_PARAM ${QRV_TEST_GROUP_PARAM})
    set(ALONE \"${QRV_TEST_ALONE}\")
    set(TIMEOUT 300)
    include(\"${_script}\")
  endif()
  include(\"${_list}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_include}")
endfunction()
