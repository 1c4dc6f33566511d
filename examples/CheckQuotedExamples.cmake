# Fails unless the README quotes each example whole and unchanged, in a
# fenced block of its language, so that the tested examples are the ones
# readers copy.
#   cmake -DREADME=<file> -DC_EXAMPLE=<file> -DPYTHON_EXAMPLE=<file> -P CheckReadmeQuotes.cmake
file(READ "${README}" readme)
foreach(language c python)
  string(TOUPPER "${language}" upper)
  file(READ "${${upper}_EXAMPLE}" example)
  string(FIND "${readme}" "```${language}\n${example}```\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${README} does not quote ${${upper}_EXAMPLE} as it is")
  endif()
endforeach()
