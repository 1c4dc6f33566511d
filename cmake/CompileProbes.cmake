# Tests of what compiles and what must not: each probe is an object library
# that is never part of "all", built on demand by a test that checks whether
# it builds and, when it must not, that the compiler refused it for the
# expected reason.
#   kve_compile_probe(<test name> SOURCES <sources...> LIBRARIES <targets...>
#                     [DEFINITIONS <macros...>] EXPECT fails|builds
#                     [REASON <regular expression>] WHAT <what it tries>)
# One source can hold several probes: a statement that must not compile
# stands under a macro that only its probe defines, so that the probe
# without macros shows that everything else compiles.
function(kve_compile_probe test)
  cmake_parse_arguments(ARG "" "EXPECT;REASON;WHAT" "SOURCES;LIBRARIES;DEFINITIONS" ${ARGN})
  string(REPLACE "." "" target "${test}")
  set(target "Probe${target}")
  add_library(${target} OBJECT EXCLUDE_FROM_ALL ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES})
  target_compile_definitions(${target} PRIVATE ${ARG_DEFINITIONS})
  add_test(NAME ${test}
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DTARGET=${target}
                   -DEXPECT=${ARG_EXPECT} "-DREASON=${ARG_REASON}" "-DWHAT=${ARG_WHAT}"
                   -P "${PROJECT_SOURCE_DIR}/cmake/CheckProbe.cmake")
  # Two builds at once in one build tree would trip over each other.
  set_tests_properties(${test} PROPERTIES RESOURCE_LOCK kve_build_tree)
endfunction()

# A probe of what a target's sources see: a scratch source that includes the
# headers, which must either build or be refused for want of a header (not
# for anything else).
#   kve_include_probe(<test name> <target> fails|builds <headers...>)
function(kve_include_probe test target expectation)
  string(REPLACE "." "/" name "${test}")
  set(source "${CMAKE_CURRENT_BINARY_DIR}/probes/${name}.cpp")
  list(TRANSFORM ARGN REPLACE "(.+)" "#include \"\\1\"" OUTPUT_VARIABLE includes)
  list(JOIN includes "\n" content)
  file(CONFIGURE OUTPUT "${source}" CONTENT "${content}\n")
  list(JOIN ARGN " " headers)
  string(REPLACE "." "\\." header_pattern "${headers}")
  kve_compile_probe(${test} SOURCES "${source}" LIBRARIES ${target}
                    EXPECT ${expectation} WHAT "${target} including ${headers}"
                    REASON "${header_pattern}[:']* (No such file or directory|file not found)")
endfunction()
