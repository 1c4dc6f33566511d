# Fails unless LIBRARY defines exactly the call interface's five functions
# and the lock's describing function among its dynamic symbols.
execute_process(COMMAND "${NM}" -D --defined-only "${LIBRARY}"
                OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(exported "")
foreach(line ${lines})
  # Address, type, name; the version node of the script has no address.
  if(line MATCHES "^[0-9a-f]+ ([A-Za-z]) (.+)$")
    if(NOT CMAKE_MATCH_1 STREQUAL "A")
      list(APPEND exported "${CMAKE_MATCH_2}")
    endif()
  endif()
endforeach()
list(SORT exported)
set(expected COMPLIANCE_Close COMPLIANCE_IndexedValue COMPLIANCE_Open COMPLIANCE_Progress
             COMPLIANCE_ResultCount tallicor_describe_lock_refusal)
if(NOT exported STREQUAL expected)
  message(FATAL_ERROR "exported: ${exported}\nexpected: ${expected}")
endif()
