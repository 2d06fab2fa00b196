# cmake -DROOT=<source root> [-DPROVE=<folder>] -P QrvTabelleProdottoCheck.cmake
#
# A test of a table the program ships runs on that table as a start makes it
# (from its description, or from the general tables' list), never on a copy
# the test writes by hand: a hand-made copy keeps passing when the shipped
# columns differ from what the code reads. This check fails when a source of
# the tests (PROVE, ROOT/tests unless told; its fixtures/ folder left out)
# creates a table whose name is a product table:
#   - a `create table <name>` in SQL text, the name written out or a named
#     constant after `" + `;
#   - a `CreaTabella(<name>, ...)` call whose field list is the test's own
#     (CreaListaCampi or any other), the name a literal or a named constant;
#     a general table made with its shipped columns (`CampiTabellaGenerale`
#     on the same line), as a start makes one that ships no rows, is not.
# The product tables are those the manifests' `FileDBF` keys name
# (resources/manifest/*.res.txt, whence the definition index's resources and
# the embedded ones) and the general tables (database/tabellegenerali.cpp).
# Named constants are resolved from `QString <Name> = QStringLiteral("...")`
# definitions of the program's layers and of the file itself. Tables with
# made-up names, for the engine's mechanics, stay allowed.
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<dir> [-DPROVE=<dir>] -P QrvTabelleProdottoCheck.cmake")
endif()
if(NOT PROVE)
  set(PROVE "${ROOT}/tests")
endif()

# The product tables.
set(_prodotto "")
file(GLOB _manifesti "${ROOT}/resources/manifest/*.res.txt")
foreach(_m IN LISTS _manifesti)
  file(STRINGS "${_m}" _righe REGEX "^globale[ \t]+FileDBF=")
  foreach(_r IN LISTS _righe)
    string(REGEX REPLACE "^globale[ \t]+FileDBF=[ \t]*([A-Za-z0-9_]+).*$" "\\1" _n "${_r}")
    string(TOLOWER "${_n}" _n)
    list(APPEND _prodotto "${_n}")
  endforeach()
endforeach()
file(STRINGS "${ROOT}/database/tabellegenerali.cpp" _righe REGEX "^[ \t]*\\{\"tbgen_[A-Za-z0-9_]+\",")
foreach(_r IN LISTS _righe)
  string(REGEX REPLACE "^[ \t]*\\{\"(tbgen_[A-Za-z0-9_]+)\",.*$" "\\1" _n "${_r}")
  string(TOLOWER "${_n}" _n)
  list(APPEND _prodotto "${_n}")
endforeach()
list(REMOVE_DUPLICATES _prodotto)
list(LENGTH _prodotto _quante)
if(_quante LESS 10)
  message(FATAL_ERROR "Product tables not found under ${ROOT} (${_quante}): the check would see nothing")
endif()

# Named constants: `QString Name = QStringLiteral("value")`, the name
# without its class.
set(_regex_costante "QString[ \t]+([A-Za-z_][A-Za-z0-9_]*::)?([A-Za-z_][A-Za-z0-9_]*)[ \t]*=[ \t]*(QStringLiteral\\()?\"([A-Za-z0-9_]+)\"")
function(_qrv_leggi_costanti _file _prefisso)
  file(STRINGS "${_file}" _righe REGEX "${_regex_costante}")
  foreach(_r IN LISTS _righe)
    string(REGEX MATCH "${_regex_costante}" _m "${_r}")
    string(TOLOWER "${CMAKE_MATCH_4}" _v)
    set(${_prefisso}_${CMAKE_MATCH_2} "${_v}" PARENT_SCOPE)
  endforeach()
endfunction()
set(_programma "")
foreach(_c database framework property product masks mainwindow filing print)
  file(GLOB_RECURSE _f "${ROOT}/${_c}/*.h")
  list(APPEND _programma ${_f})
endforeach()
foreach(_f IN LISTS _programma)
  _qrv_leggi_costanti("${_f}" _costante)
endforeach()

# The name a table argument gives: a literal, or a constant of the file or
# of the program; empty when it is neither.
function(_qrv_nome _arg _out)
  if(_arg MATCHES "^\"([A-Za-z0-9_]+)\"$")
    string(TOLOWER "${CMAKE_MATCH_1}" _n)
  elseif(DEFINED _locale_${_arg})
    set(_n "${_locale_${_arg}}")
  elseif(DEFINED _costante_${_arg})
    set(_n "${_costante_${_arg}}")
  else()
    set(_n "")
  endif()
  set(${_out} "${_n}" PARENT_SCOPE)
endfunction()

set(_regex_crea "(^|[^A-Za-z0-9_])CreaTabella\\([ \t]*((QStringLiteral|QLatin1String|QString)\\([ \t]*)?(\"[A-Za-z0-9_]+\"|[A-Za-z_][A-Za-z0-9_]*)")
set(_regex_sql "[Cc][Rr][Ee][Aa][Tt][Ee][ \t]+([Tt][Ee][Mm][Pp][A-Za-z]*[ \t]+)?[Tt][Aa][Bb][Ll][Ee][ \t]+([Ii][Ff][ \t]+[Nn][Oo][Tt][ \t]+[Ee][Xx][Ii][Ss][Tt][Ss][ \t]+)?(\\[?([A-Za-z0-9_]+)|\"[ \t]*\\+[ \t]*([A-Za-z_][A-Za-z0-9_]*))")

file(GLOB_RECURSE _prove RELATIVE "${PROVE}" "${PROVE}/*.cpp" "${PROVE}/*.h")
set(_errori "")
foreach(_f IN LISTS _prove)
  if(_f MATCHES "^fixtures/")
    continue()
  endif()
  # The file's own constants (a fixture's table names) shadow nothing of
  # the program's but are read first.
  get_cmake_property(_vars VARIABLES)
  foreach(_v IN LISTS _vars)
    if(_v MATCHES "^_locale_")
      unset(${_v})
    endif()
  endforeach()
  _qrv_leggi_costanti("${PROVE}/${_f}" _locale)
  file(STRINGS "${PROVE}/${_f}" _righe REGEX "CreaTabella\\(|[Cc][Rr][Ee][Aa][Tt][Ee][ \t]")
  foreach(_r IN LISTS _righe)
    set(_resto "${_r}")
    if(_r MATCHES "CampiTabellaGenerale\\(")
      set(_resto "")
    endif()
    while(_resto MATCHES "${_regex_crea}")
      string(REGEX MATCH "${_regex_crea}" _m "${_resto}")
      set(_arg "${CMAKE_MATCH_4}")
      _qrv_nome("${_arg}" _n)
      if(_n AND _n IN_LIST _prodotto)
        string(APPEND _errori "${_f}: CreaTabella of the product table ${_n}\n")
      endif()
      string(FIND "${_resto}" "${_m}" _pos)
      string(LENGTH "${_m}" _len)
      math(EXPR _pos "${_pos} + ${_len}")
      string(SUBSTRING "${_resto}" ${_pos} -1 _resto)
    endwhile()
    set(_resto "${_r}")
    while(_resto MATCHES "${_regex_sql}")
      string(REGEX MATCH "${_regex_sql}" _m "${_resto}")
      if(CMAKE_MATCH_5)
        _qrv_nome("${CMAKE_MATCH_5}" _n)
      else()
        _qrv_nome("\"${CMAKE_MATCH_4}\"" _n)
      endif()
      if(_n AND _n IN_LIST _prodotto)
        string(APPEND _errori "${_f}: create table of the product table ${_n}\n")
      endif()
      string(FIND "${_resto}" "${_m}" _pos)
      string(LENGTH "${_m}" _len)
      math(EXPR _pos "${_pos} + ${_len}")
      string(SUBSTRING "${_resto}" ${_pos} -1 _resto)
    endwhile()
  endforeach()
endforeach()

if(_errori)
  # One line each, as written: an error message would be wrapped.
  message(NOTICE "${_errori}")
  message(FATAL_ERROR "Product tables created by hand in the tests (create them as a start does: "
                      "CreaTabellaDaIdRes, CreaTabelleDiPartenza, AggiornaTabelleGenerali)")
endif()
message(STATUS "No test creates a product table by hand (${_quante} product tables)")
