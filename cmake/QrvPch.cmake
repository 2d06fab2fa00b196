# Precompiled headers. Most of a compile here is spent parsing Qt's and the
# standard library's headers (and GoogleTest's in the tests): they are parsed
# once, into a header that every layer, test and benchmark reuses. A source
# still includes what it uses; the precompiled header only saves the parsing,
# so a unit that forgets an include still fails in a build without it
# (-DQRV_PCH=OFF).
#
# Every target that reuses a header must be compiled with the same flags as
# the target that makes it; -Winvalid-pch says so when one does not.

option(QRV_PCH "Precompile the Qt, standard and GoogleTest headers" ON)

set(QRV_PCH_HEADERS
  <algorithm> <array> <functional> <map> <memory> <optional> <vector>
  <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDir> <QFile>
  <QFileInfo> <QHash> <QList> <QMap> <QObject> <QRegularExpression>
  <QSet> <QString> <QStringList> <QTimer> <QVariant> <QVector>
  <QApplication> <QCheckBox> <QDialog> <QHBoxLayout> <QLabel> <QLineEdit>
  <QPushButton> <QVBoxLayout> <QWidget>)

# qrv_pch_base(<name> [EXTRA <headers...>] [LIBS <libraries...>]): a static
# library of nothing but the precompiled header, for others to reuse.
function(qrv_pch_base name)
  cmake_parse_arguments(P "" "" "EXTRA;LIBS" ${ARGN})
  add_library(${name} STATIC "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  # The fewest definitions: a unit may define more than the header was made
  # with, never fewer (the platform layer has no QT_XML_LIB).
  target_link_libraries(${name} PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets ${P_LIBS})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(QRV_PCH)
    target_precompile_headers(${name} PRIVATE ${QRV_PCH_HEADERS} ${P_EXTRA})
    # clang stamps the header with its time, which ccache cannot cache.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      target_compile_options(${name} PRIVATE -Xclang -fno-pch-timestamp)
    endif()
  endif()
endfunction()

# qrv_use_pch(<target> <base>): <target> reuses the header of <base>.
function(qrv_use_pch target base)
  if(QRV_PCH)
    target_precompile_headers(${target} REUSE_FROM ${base})
    target_compile_options(${target} PRIVATE -Winvalid-pch)
  endif()
endfunction()

# The layers are compiled -O2 with line tables alone (-g1, set by the default
# preset): a backtrace still names functions, files and lines, and a compile
# takes about a fifth less than with full debug information, whose objects
# were three times the size; the debug preset keeps its full -g.
# The tests' own code is checking code, not what the program ships: in
# RelWithDebInfo it is compiled with
# -O0 and line tables alone (-g1), which is a third of what -O1 -g cost on a
# test batch (most of it GoogleTest's expanded assertions and the debug
# information of their templates); a failing test's backtrace still names its
# files and lines, and the debug preset keeps its full -g. The tests'
# precompiled header is made the same way.
function(qrv_test_optimisation target)
  target_compile_options(${target} PRIVATE
    $<$<CONFIG:RelWithDebInfo,Release>:-O0> $<$<CONFIG:RelWithDebInfo>:-g1>)
endfunction()

# The code around the program's in the fuzz replays and the benchmarks keeps
# its optimisation, with line tables alone: what they measure or run is the
# layers' code, compiled with the build type's flags. The layers' precompiled
# header serves a unit compiled with -g1 (or -O1) as it is.
function(qrv_lean_debug target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
endfunction()

# The tools that run during the build (the generators of the definition files
# and print templates) are built plain in the fuzz build: they are not what
# is fuzzed, and instrumented they compiled and ran several times slower.
function(qrv_plain_tool target)
  if(QRV_BUILD_FUZZ)
    target_compile_options(${target} PRIVATE -fno-sanitize=all)
    target_link_options(${target} PRIVATE -fno-sanitize=all)
  endif()
endfunction()
