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

# qrv_add_layer(<target> DIR <folder> [DEPS <targets...>])
# A layer is a static library made of every .cpp/.h under its folder, so that
# adding a unit needs no edit of the build files.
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
endfunction()

# qrv_add_test(<target> DIR <folder> [DEPS <targets...>])
# One GoogleTest executable per folder of tests; every TEST becomes a CTest case.
function(qrv_add_test target)
  cmake_parse_arguments(T "" "DIR" "DEPS;ENV" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS "${T_DIR}/*.cpp" "${T_DIR}/*.h")
  if(NOT _src)
    return()
  endif()
  add_executable(${target} ${_src})
  qrv_autogen_follows_sources(${target} "${_src}")
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(${target} PRIVATE ${T_DEPS} qrv_testsupport GTest::gtest GTest::gmock)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  # The environment comes through `cmake -E env` as the tests' launcher: a
  # list given to the ENVIRONMENT property of discovered tests reaches them as
  # separate property names, and none of the variables would be set.
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;QT_QPA_PLATFORM=offscreen;QRV_SOURCE_DIR=${CMAKE_SOURCE_DIR};QRV_FIXTURES=${CMAKE_SOURCE_DIR}/tests/fixtures;QRV_BINARY_DIR=${CMAKE_BINARY_DIR};${T_ENV}")
  # A parametrised test is named by its suffix alone ("Engines/Suite.Test/SQLite"),
  # without gtest's "# GetParam() = ..." note after it.
  gtest_discover_tests(${target}
    NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()
