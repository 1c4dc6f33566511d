# Builds one layering probe and checks the outcome.
#   cmake -DBUILD_DIR=<build tree> -DTARGET=<probe target> -DEXPECT=fails|builds
#         -DHEADERS="<header> ..." -P CheckLayering.cmake
# A probe that must fail has to fail for the right reason: the compiler finds
# no such header (a probe broken otherwise proves nothing).
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target "${TARGET}"
                RESULT_VARIABLE status
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(EXPECT STREQUAL "builds")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TARGET} should build, including ${HEADERS}:\n${output}")
  endif()
  return()
endif()

if(status EQUAL 0)
  message(FATAL_ERROR "${TARGET} built, though its area must not see ${HEADERS}")
endif()
string(REPLACE "." "\\." header_pattern "${HEADERS}")
if(NOT output MATCHES "${header_pattern}[:']* (No such file or directory|file not found)")
  message(FATAL_ERROR "${TARGET} failed, but not for want of ${HEADERS}:\n${output}")
endif()
