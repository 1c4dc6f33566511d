# Fails unless the document quotes each example whole and unchanged, in a
# fenced block of its language, so that the tested examples are the ones
# readers copy.
#   cmake -DDOCUMENT=<file> -DC_EXAMPLE=<file> -DPYTHON_EXAMPLE=<file> -P CheckQuotedExamples.cmake
file(READ "${DOCUMENT}" document)
foreach(language c python)
  string(TOUPPER "${language}" upper)
  file(READ "${${upper}_EXAMPLE}" example)
  string(FIND "${document}" "```${language}\n${example}```\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${DOCUMENT} does not quote ${${upper}_EXAMPLE} as it is")
  endif()
endforeach()
