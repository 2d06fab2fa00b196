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
#
# Nor may a test make a product table from a description of its own, put in
# place of the shipped one. It fails, statement by statement, on:
#   - an index entry `[<id>]...FileRes=<file>` of an id the program ships
#     (the manifests' `idres`, the shipped indexes) naming another file that
#     the test gives a text of its own (the literal id, or `.arg(<id>)`);
#   - a call giving a shipped id a description file other than its own,
#     `<helper>(..., <id>, "<file>.res", ...)`;
#   - a `replace` of a `FileRes=` entry (swapping a shipped description);
#   - a text written under a shipped description's name (`file["<name>"]`,
#     `insert("<name>", ...)`);
#   - a description text whose `FileDBF=` names a product table.
# A statement that names an index the program does not ship (an earlier
# year's, an outside archive's, a test's own) is the test's business, and so
# are ids the program does not ship. Two sources are let be, by name:
#   - database/resinfo_test.cpp: the description reader's own test, whose
#     input is the description (well-formed and not); it makes no table;
#   - filing/sorgentedatabase_test.cpp: the filing file's writer on two
#     sections of its own in RK's and RL's places, with their own field
#     maps: the shipped RK has no text or date column and the shipped RL no
#     field map, so the writer's cases (a text split over continuations, a
#     date, columns in another order than the description's) have nothing
#     to run on there. It moves onto the shipped sections when they have.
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

# The shipped ids, each with its description file; the shipped indexes and
# descriptions.
set(_res_spedite "")
foreach(_m IN LISTS _manifesti)
  get_filename_component(_nome "${_m}" NAME)
  string(REGEX REPLACE "\\.txt$" "" _nome "${_nome}")
  string(TOLOWER "${_nome}" _nome)
  list(APPEND _res_spedite "${_nome}")
  file(STRINGS "${_m}" _righe REGEX "^idres[ \t]+[0-9]")
  foreach(_r IN LISTS _righe)
    string(REGEX MATCHALL "[0-9]+" _ids "${_r}")
    foreach(_id IN LISTS _ids)
      set(_spedito_${_id} "${_nome}")
    endforeach()
  endforeach()
endforeach()
set(_indici_spediti "")
file(GLOB _indici "${ROOT}/resources/files/*")
foreach(_i IN LISTS _indici)
  get_filename_component(_nome "${_i}" NAME)
  string(TOLOWER "${_nome}" _nome)
  list(APPEND _indici_spediti "${_nome}")
  file(STRINGS "${_i}" _righe)
  set(_id "")
  foreach(_r IN LISTS _righe)
    if(_r MATCHES "^\\[([0-9]+)\\]")
      set(_id "${CMAKE_MATCH_1}")
    elseif(_id AND _r MATCHES "^FileRes=[ \t]*([^ \t\r]+)")
      string(TOLOWER "${CMAKE_MATCH_1}" _nome)
      set(_spedito_${_id} "${_nome}")
    endif()
  endforeach()
endforeach()
list(LENGTH _res_spedite _quante_res)
if(_quante_res LESS 10 OR NOT _spedito_3 OR NOT _spedito_50)
  message(FATAL_ERROR "Shipped descriptions not found under ${ROOT}: the check would see nothing")
endif()

# A source read statement by statement: lines joined, the text cut at each
# `;` (CMake's list separator, once the brackets that would hold it together
# are written otherwise).
set(_regex_voce "<\\(([0-9]+|%[0-9])\\)>[^<]*FileRes=([^\"\\\\ \t)]*)")
set(_regex_chiamata "[(,][ \t]*([0-9]+)[ \t]*,[ \t]*(QStringLiteral\\(|QString\\(|QLatin1String\\()?\"([^\"]+\\.[Rr][Ee][Ss])\"")
set(_regex_scrive "(file<\\(|insert\\()[ \t]*(QStringLiteral\\(|QString\\()?\"([^\"]+)\"")
set(_ammessi "database/resinfo_test.cpp" "filing/sorgentedatabase_test.cpp")
foreach(_f IN LISTS _prove)
  if(_f MATCHES "^fixtures/" OR _f IN_LIST _ammessi)
    continue()
  endif()
  file(READ "${PROVE}/${_f}" _testo)
  string(REPLACE "[" "<(" _testo "${_testo}")
  string(REPLACE "]" ")>" _testo "${_testo}")
  string(REPLACE "\n" " " _testo "${_testo}")
  # The description files the source writes a text for.
  set(_scritti "")
  string(REGEX MATCHALL "${_regex_scrive}" _ms "${_testo}")
  foreach(_m IN LISTS _ms)
    string(REGEX MATCH "${_regex_scrive}" _x "${_m}")
    string(TOLOWER "${CMAKE_MATCH_3}" _n)
    list(APPEND _scritti "${_n}")
  endforeach()
  foreach(_s IN LISTS _testo)
    # Every check below needs one of these in the statement: most have none.
    if(NOT _s MATCHES "FileRes=|\\.[Rr][Ee][Ss]\"|file<\\(|insert\\(|FileDBF=")
      continue()
    endif()
    # An index named and none of them shipped: not the program's tables.
    string(REGEX MATCHALL "\"[^\"]+\\.[Ii][Nn][Ff]\"" _inf "${_s}")
    if(_inf)
      set(_altro TRUE)
      foreach(_i IN LISTS _inf)
        string(REPLACE "\"" "" _i "${_i}")
        string(TOLOWER "${_i}" _i)
        if(_i IN_LIST _indici_spediti)
          set(_altro FALSE)
        endif()
      endforeach()
      if(_altro)
        continue()
      endif()
    endif()
    set(_resto "${_s}")
    while(_resto MATCHES "${_regex_voce}")
      string(REGEX MATCH "${_regex_voce}" _m "${_resto}")
      set(_id "${CMAKE_MATCH_1}")
      string(TOLOWER "${CMAKE_MATCH_2}" _n)
      if(_id MATCHES "^%" AND _s MATCHES "\\.arg\\([ \t]*([0-9]+)[ \t]*\\)")
        set(_id "${CMAKE_MATCH_1}")
      endif()
      if(_id MATCHES "^[0-9]+$" AND DEFINED _spedito_${_id} AND NOT _n STREQUAL _spedito_${_id})
        if(_n IN_LIST _scritti OR _n MATCHES "%")
          string(APPEND _errori "${_f}: description of its own for the shipped resource ${_id}\n")
        endif()
      endif()
      string(FIND "${_resto}" "${_m}" _pos)
      string(LENGTH "${_m}" _len)
      math(EXPR _pos "${_pos} + ${_len}")
      string(SUBSTRING "${_resto}" ${_pos} -1 _resto)
    endwhile()
    set(_resto "${_s}")
    while(_resto MATCHES "${_regex_chiamata}")
      string(REGEX MATCH "${_regex_chiamata}" _m "${_resto}")
      set(_id "${CMAKE_MATCH_1}")
      string(TOLOWER "${CMAKE_MATCH_3}" _n)
      if(DEFINED _spedito_${_id} AND NOT _n STREQUAL _spedito_${_id})
        string(APPEND _errori "${_f}: description of its own for the shipped resource ${_id}\n")
      endif()
      string(FIND "${_resto}" "${_m}" _pos)
      string(LENGTH "${_m}" _len)
      math(EXPR _pos "${_pos} + ${_len}")
      string(SUBSTRING "${_resto}" ${_pos} -1 _resto)
    endwhile()
    if(_s MATCHES "\\.replace\\([^;]*FileRes=")
      string(APPEND _errori "${_f}: FileRes= of an index replaced\n")
    endif()
    string(REGEX MATCHALL "${_regex_scrive}" _ms "${_s}")
    foreach(_m IN LISTS _ms)
      string(REGEX MATCH "${_regex_scrive}" _x "${_m}")
      string(TOLOWER "${CMAKE_MATCH_3}" _n)
      if(_n IN_LIST _res_spedite)
        string(APPEND _errori "${_f}: text of its own for the shipped description ${_n}\n")
      endif()
    endforeach()
    string(REGEX MATCHALL "FileDBF=([A-Za-z0-9_]+)" _ms "${_s}")
    foreach(_m IN LISTS _ms)
      string(REGEX REPLACE "^FileDBF=" "" _n "${_m}")
      string(TOLOWER "${_n}" _n)
      if(_n IN_LIST _prodotto)
        string(APPEND _errori "${_f}: description of its own for the product table ${_n}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(_errori)
  # One line each, as written: an error message would be wrapped.
  message(NOTICE "${_errori}")
  message(FATAL_ERROR "Product tables created by hand or from descriptions of the tests' own (create them as a "
                      "start does, from the shipped descriptions: CreaTabellaDaIdRes, CreaTabelleDiPartenza, "
                      "AggiornaTabelleGenerali)")
endif()
message(STATUS "No test creates a product table by hand (${_quante} product tables)")
