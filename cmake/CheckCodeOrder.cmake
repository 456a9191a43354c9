# The program's start code lies at the head of its code: the functions of
# cmake/startup-functions.txt that the program has lie in its .text.first
# section, and the list still names the program's functions (a list gone
# stale after the code moved on keeps the start's memory from shrinking: make
# it anew with tools/codeorder/order.py). A few names may lie elsewhere: the
# compiler folds identical functions into one, whose section keeps the name
# of the other.
#   cmake -DPROGRAM=<program> -DLIST=<list> -P CheckCodeOrder.cmake
find_program(READELF readelf REQUIRED)
find_program(NM nm REQUIRED)
execute_process(COMMAND ${READELF} -SW ${PROGRAM} OUTPUT_VARIABLE _sections RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "readelf could not read ${PROGRAM}")
endif()
if(NOT _sections MATCHES " \\.text\\.first +PROGBITS +([0-9a-f]+) [0-9a-f]+ ([0-9a-f]+)")
  message(FATAL_ERROR "${PROGRAM} has no .text.first section: the start's functions are not laid out together")
endif()
math(EXPR _first "0x${CMAKE_MATCH_1}")
math(EXPR _end "0x${CMAKE_MATCH_1} + 0x${CMAKE_MATCH_2}")

execute_process(COMMAND ${NM} --defined-only ${PROGRAM} OUTPUT_VARIABLE _symbols RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "nm could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "[0-9a-f]+ [tTwW] [^\n]+" _functions "${_symbols}")
set(_all "")
set(_outside "")
foreach(_line IN LISTS _functions)
  string(REGEX MATCH "^([0-9a-f]+) . (.+)$" _ "${_line}")
  set(_name "${CMAKE_MATCH_2}")
  math(EXPR _at "0x${CMAKE_MATCH_1}")
  list(APPEND _all "${_name}")
  if(_at LESS _first OR NOT _at LESS _end)
    list(APPEND _outside "${_name}")
  endif()
endforeach()

file(STRINGS ${LIST} _listed)
# The constants listed after the functions.
list(FILTER _listed EXCLUDE REGEX "^\\.rodata\\.")
list(LENGTH _listed _count)
# The listed functions the program has, and of those, the ones outside.
set(_missing ${_listed})
list(REMOVE_ITEM _missing ${_all})
set(_kept ${_listed})
list(REMOVE_ITEM _kept ${_outside})
set(_misplaced ${_listed})
list(REMOVE_ITEM _misplaced ${_kept} ${_missing})
list(LENGTH _missing _missing_count)
list(LENGTH _misplaced _misplaced_count)
math(EXPR _far "${_misplaced_count} * 20")
if(_far GREATER _count)
  list(SUBLIST _misplaced 0 10 _shown)
  message(FATAL_ERROR "${_misplaced_count} listed functions lie outside .text.first, such as: ${_shown}")
endif()
math(EXPR _stale "${_missing_count} * 4")
if(_stale GREATER _count)
  message(FATAL_ERROR "${_missing_count} of the ${_count} listed functions are no longer in the program: "
                      "make cmake/startup-functions.txt anew with tools/codeorder/order.py")
endif()
math(EXPR _size "${_end} - ${_first}")
message(STATUS "${_count} listed functions, ${_missing_count} not in the program; .text.first holds ${_size} bytes")
