# Checks CMakePresets.json against the scripts that build with it: CMake
# reads every preset, each script names the preset it uses, and each preset
# has the build folder and the settings its script relies on (the tests
# built for the real places with warnings as errors, the demo's sandbox root
# in its build folder, ...). Nothing is configured: `cmake --preset <name> -N`
# shows a preset's settings with inheritance and macros resolved.
#   cmake -DSOURCE_DIR=<source tree> -P CheckPresets.cmake
set(presets_file "${SOURCE_DIR}/CMakePresets.json")
set(failures "")

execute_process(COMMAND ${CMAKE_COMMAND} --list-presets=all WORKING_DIRECTORY "${SOURCE_DIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "CMake does not read ${presets_file}:\n${output}")
endif()
file(READ "${presets_file}" presets)

# expect_preset(<name> SCRIPT <script> BINARY_DIR <folder below the source tree>
#               SETTINGS <variable>=<value>...)
function(expect_preset name)
  cmake_parse_arguments(ARG "" "SCRIPT;BINARY_DIR" "SETTINGS" ${ARGN})
  file(READ "${SOURCE_DIR}/${ARG_SCRIPT}" script)
  if(NOT script MATCHES "--preset" OR NOT script MATCHES "(^|[^a-z-])${name}([^a-z-]|$)")
    string(APPEND failures "${ARG_SCRIPT} does not build with the preset ${name}\n")
  endif()

  string(JSON count LENGTH "${presets}" configurePresets)
  math(EXPR last "${count} - 1")
  set(binary_dir "")
  foreach(index RANGE ${last})
    string(JSON preset_name GET "${presets}" configurePresets ${index} name)
    if(preset_name STREQUAL name)
      string(JSON binary_dir ERROR_VARIABLE no_binary_dir GET "${presets}" configurePresets ${index}
             binaryDir)
    endif()
  endforeach()
  if(NOT binary_dir STREQUAL "\${sourceDir}/${ARG_BINARY_DIR}")
    string(APPEND failures "the preset ${name} builds in '${binary_dir}', not in ${ARG_BINARY_DIR}\n")
  endif()

  execute_process(COMMAND ${CMAKE_COMMAND} --preset ${name} -N WORKING_DIRECTORY "${SOURCE_DIR}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE shown ERROR_VARIABLE shown)
  if(NOT status EQUAL 0)
    string(APPEND failures "cmake --preset ${name} -N failed:\n${shown}\n")
  endif()
  foreach(setting IN LISTS ARG_SETTINGS)
    string(REGEX REPLACE "=.*" "" variable "${setting}")
    string(REGEX REPLACE "^[^=]*=" "" value "${setting}")
    string(REPLACE "<source>" "${SOURCE_DIR}" value "${value}")
    string(FIND "${shown}" "\n  ${variable}=\"${value}\"\n" found)
    if(found EQUAL -1)
      string(APPEND failures "the preset ${name} does not set ${variable}=\"${value}\":\n${shown}\n")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

expect_preset(default SCRIPT test.sh BINARY_DIR build
  SETTINGS KVE_ROOT_PREFIX= KVE_SANITIZE=OFF KVE_WERROR=ON KVE_BENCH=ON
           CMAKE_BUILD_TYPE=RelWithDebInfo)
expect_preset(sanitize SCRIPT test.sh BINARY_DIR build-sanitize
  SETTINGS KVE_ROOT_PREFIX= KVE_SANITIZE=ON KVE_WERROR=ON KVE_BENCH=OFF CMAKE_CXX_COMPILER=clang++)
expect_preset(release-bench SCRIPT scripts/bench BINARY_DIR build-bench
  SETTINGS CMAKE_BUILD_TYPE=Release KVE_BENCH=ON BUILD_TESTING=OFF
           KVE_ROOT_PREFIX=<source>/build-bench/sandbox)
expect_preset(fuzz SCRIPT scripts/fuzz-all BINARY_DIR build-fuzz
  SETTINGS KVE_FUZZ=ON CMAKE_CXX_COMPILER=clang++ KVE_ROOT_PREFIX=<source>/build-fuzz/sandbox)
expect_preset(clang SCRIPT scripts/clang-build BINARY_DIR build-clang
  SETTINGS KVE_ROOT_PREFIX= KVE_WERROR=ON CMAKE_CXX_COMPILER=clang++)
expect_preset(package SCRIPT scripts/package BINARY_DIR build-package
  SETTINGS KVE_ROOT_PREFIX= CMAKE_INSTALL_PREFIX=/usr BUILD_TESTING=OFF KVE_SANITIZE=OFF)
expect_preset(demo SCRIPT demo.sh BINARY_DIR build-demo
  SETTINGS KVE_ROOT_PREFIX=<source>/build-demo/sandbox BUILD_TESTING=OFF)

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
