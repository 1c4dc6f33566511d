# Renders a manual page as man shows it on an 80-column terminal, in plain
# ASCII and in UTF-8, and fails on any warning of the formatter and on any
# line wider than the terminal (preformatted text is never wrapped).
#   cmake -DMAN=/usr/bin/man -DPAGE=<page source> -P CheckManual.cmake
foreach(locale C C.UTF-8)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=${locale} MANWIDTH=80 MANPAGER=cat
            "${MAN}" --warnings -l "${PAGE}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE rendered
    ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "${PAGE} (${locale}): status ${status}\n${warnings}")
  endif()
  if(rendered STREQUAL "")
    message(FATAL_ERROR "${PAGE} (${locale}): nothing rendered")
  endif()
endforeach()

# Widths are counted in the ASCII rendering, where a byte is a column.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C MANWIDTH=80 MANPAGER=cat "${MAN}" -l "${PAGE}"
  OUTPUT_VARIABLE rendered)
# Neither a semicolon nor a backslash may reach the list split below.
string(REGEX REPLACE "[;\\]" "." rendered "${rendered}")
string(REPLACE "\n" ";" lines "${rendered}")
foreach(line IN LISTS lines)
  string(LENGTH "${line}" width)
  if(width GREATER 80)
    message(FATAL_ERROR "${PAGE}: a line of ${width} columns:\n${line}")
  endif()
endforeach()
