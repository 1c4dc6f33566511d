# Configures the source tree afresh with the default generator, builds some
# targets, and installs some components into a staging folder.
#   cmake -DSOURCE_DIR=<source tree> -DBUILD_DIR=<fresh build folder>
#         -DINITIAL_CACHE=<file of cache entries> -DTARGETS="<target> ..."
#         [-DCOMPONENTS="<component> ..." -DINSTALLED="<glob below the staging folder> ..."]
#         [-DUNSEEN="<cache entry that must not exist> ..."] -P CheckBuild.cmake
foreach(list TARGETS COMPONENTS INSTALLED UNSEEN)
  separate_arguments(${list} UNIX_COMMAND "${${list}}")
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/RunOrFail.cmake")

file(REMOVE_RECURSE "${BUILD_DIR}")
# Whatever generator the surrounding environment would choose, the default
# one is tested.
run("Configuring" ${CMAKE_COMMAND} -E env --unset=CMAKE_GENERATOR
    ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${BUILD_DIR}" -C "${INITIAL_CACHE}")
file(STRINGS "${BUILD_DIR}/CMakeCache.txt" generator REGEX "^CMAKE_GENERATOR:")
if(NOT generator STREQUAL "CMAKE_GENERATOR:INTERNAL=Unix Makefiles")
  message(FATAL_ERROR "expected the default generator, Unix Makefiles, got ${generator}")
endif()
foreach(entry IN LISTS UNSEEN)
  file(STRINGS "${BUILD_DIR}/CMakeCache.txt" found REGEX "^${entry}:")
  if(found)
    message(FATAL_ERROR "the configuration looked for what it does not need: ${found}")
  endif()
endforeach()

run("Building ${TARGETS}" ${CMAKE_COMMAND} --build "${BUILD_DIR}" --parallel 2 --target ${TARGETS})

set(staging "${BUILD_DIR}/staging")
foreach(component IN LISTS COMPONENTS)
  run("Installing ${component}" ${CMAKE_COMMAND} -E env "DESTDIR=${staging}"
      ${CMAKE_COMMAND} --install "${BUILD_DIR}" --component ${component})
endforeach()
foreach(pattern IN LISTS INSTALLED)
  file(GLOB found "${staging}/${pattern}")
  if(NOT found)
    message(FATAL_ERROR "not installed: ${pattern}")
  endif()
endforeach()
