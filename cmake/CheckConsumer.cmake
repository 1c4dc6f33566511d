# Installs the call interface of a build into a scratch prefix, as a user
# does with `cmake --install <build> --prefix <folder>`, and builds the C
# example against it as programs outside the project are built: with CMake
# through find_package(TallicorCompliance) (examples/consumer), and with the
# compiler through `pkg-config --cflags --libs tallicor-compliance`. Each
# program must load the installed library with every symbol bound and print
# its usage; it is run without arguments, so it calls nothing: the library of
# a build for the real places would talk to the real agent.
#   cmake -DBUILD_DIR=<build> -DSCRATCH=<scratch folder> -DSOURCE_DIR=<source tree>
#         -DVERSION=<project version> -DLIBDIR=<CMAKE_INSTALL_LIBDIR> -DCC=<C compiler>
#         -DPKG_CONFIG=<pkg-config> -P CheckConsumer.cmake
include("${CMAKE_CURRENT_LIST_DIR}/RunOrFail.cmake")

# text as a regular expression that matches it literally.
function(literal_pattern output text)
  string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" text "${text}")
  set(${output} "${text}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${SCRATCH}")
set(prefix "${SCRATCH}/prefix")
set(library_dir "${prefix}/${LIBDIR}")
literal_pattern(prefix_pattern "${prefix}")
literal_pattern(library_dir_pattern "${library_dir}")

# Only the library's two components: the others hold the agent, whose
# places are fixed whatever the prefix.
foreach(component libtallicor-compliance libtallicor-compliance-dev)
  run("Installing ${component}" ${CMAKE_COMMAND} -E env --unset=DESTDIR
      ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}" --component ${component})
  file(STRINGS "${BUILD_DIR}/install_manifest_${component}.txt" installed)
  foreach(file IN LISTS installed)
    cmake_path(IS_PREFIX prefix "${file}" NORMALIZE below)
    if(NOT below)
      message(FATAL_ERROR "${component} installed ${file} outside the prefix ${prefix}")
    endif()
  endforeach()
endforeach()

# The program at path loads the installed library (and no other copy of it)
# with every symbol bound at once, and prints its usage.
function(check_program path)
  set(environment ${ARGN} LD_BIND_NOW=1)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment} ldd "${path}"
                  OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT libraries MATCHES "libtallicor-compliance\\.so\\.1 => ${library_dir_pattern}/")
    message(FATAL_ERROR "${path} does not load the installed library:\n${libraries}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment} "${path}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 2 OR NOT output MATCHES "^usage: ")
    message(FATAL_ERROR "${path} ended with ${status}, not with its usage:\n${output}")
  endif()
endfunction()

# With CMake: the package of the version this build has is found, and one
# of the next major version is not.
set(consumer "${SCRATCH}/find-package")
run("Configuring the consumer with find_package" ${CMAKE_COMMAND} -E env --unset=CMAKE_GENERATOR
    ${CMAKE_COMMAND} -S "${SOURCE_DIR}/examples/consumer" -B "${consumer}"
    "-DCMAKE_PREFIX_PATH=${prefix}" "-DREQUIRED_VERSION=${VERSION}")
run("Building the consumer with find_package" ${CMAKE_COMMAND} --build "${consumer}")
check_program("${consumer}/compliance-example")

string(REGEX MATCH "^[0-9]+" major "${VERSION}")
math(EXPR next_major "${major} + 1")
execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}/examples/consumer"
                        -B "${SCRATCH}/next-major" "-DCMAKE_PREFIX_PATH=${prefix}"
                        "-DREQUIRED_VERSION=${next_major}.0"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status EQUAL 0 OR NOT output MATCHES "compatible with requested version")
  message(FATAL_ERROR "find_package(TallicorCompliance ${next_major}.0) did not fail as it should:\n${output}")
endif()

# With pkg-config, which sees only the installed file: its flags name the
# prefix the tree was installed below.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=PKG_CONFIG_PATH --unset=PKG_CONFIG_SYSROOT_DIR
                        "PKG_CONFIG_LIBDIR=${library_dir}/pkgconfig"
                        "${PKG_CONFIG}" --cflags --libs tallicor-compliance
                RESULT_VARIABLE status OUTPUT_VARIABLE flags ERROR_VARIABLE errors
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "pkg-config does not know the installed tallicor-compliance:\n${errors}")
endif()
if(NOT flags MATCHES "-I${prefix_pattern}/" OR NOT flags MATCHES "-L${library_dir_pattern}( |$)")
  message(FATAL_ERROR "pkg-config's flags do not name the prefix ${prefix}: ${flags}")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
set(program "${SCRATCH}/pkg-config/compliance-example")
file(MAKE_DIRECTORY "${SCRATCH}/pkg-config")
run("Building the consumer with pkg-config" "${CC}" -Wall -Werror -o "${program}"
    "${SOURCE_DIR}/examples/compliance-example.c" ${flags})
check_program("${program}" "LD_LIBRARY_PATH=${library_dir}")
