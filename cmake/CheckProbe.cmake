# Builds one probe, a target that exists to show what compiles and what does
# not, and checks the outcome.
#   cmake -DBUILD_DIR=<build tree> -DTARGET=<probe target> -DEXPECT=fails|builds
#         -DWHAT=<what the probe tries, for the messages>
#         [-DREASON=<regular expression>] -P CheckProbe.cmake
# A probe that must fail has to fail for the right reason, its REASON found
# in an error line of the compiler's output: a probe broken otherwise proves
# nothing.
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target "${TARGET}"
                RESULT_VARIABLE status
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(EXPECT STREQUAL "builds")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TARGET} should build (${WHAT}):\n${output}")
  endif()
  return()
endif()

if(status EQUAL 0)
  message(FATAL_ERROR "${TARGET} built, though it must not (${WHAT})")
endif()
# Only the compiler's error lines count, not the notes that follow them.
set(log "${BUILD_DIR}/${TARGET}.log")
file(WRITE "${log}" "${output}")
file(STRINGS "${log}" errors ENCODING UTF-8 REGEX "error:")
list(FILTER errors INCLUDE REGEX "${REASON}")
if(NOT errors)
  message(FATAL_ERROR "${TARGET} failed, but not as expected (${WHAT}):\n${output}")
endif()
