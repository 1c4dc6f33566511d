# The build as users and packagers make it, each in a fresh build folder of
# its own with the default generator (Make), whatever generator this build
# uses. Both are plain builds, so the sanitizer and fuzzing builds leave them
# to the normal one.
if(KVE_SANITIZE OR KVE_FUZZ)
  return()
endif()

set(kve_build_checks "${PROJECT_BINARY_DIR}/build-checks")

# kve_build_check(<name> OPTIONS <cache entries...> TARGETS <targets...>
#                 [COMPONENTS <install components...>] [INSTALLED <globs below the staging folder...>]
#                 [UNSEEN <cache entries that must not exist...>])
function(kve_build_check name)
  cmake_parse_arguments(ARG "" "" "OPTIONS;TARGETS;COMPONENTS;INSTALLED;UNSEEN" ${ARGN})
  set(initial_cache "${kve_build_checks}/${name}.cmake")
  set(entries "")
  foreach(option IN LISTS ARG_OPTIONS)
    string(REGEX REPLACE "=.*" "" key "${option}")
    string(REGEX REPLACE "^[^=]*=" "" value "${option}")
    string(APPEND entries "set(${key} \"${value}\" CACHE STRING \"\")\n")
  endforeach()
  file(CONFIGURE OUTPUT "${initial_cache}" CONTENT "${entries}")
  foreach(list TARGETS COMPONENTS INSTALLED UNSEEN)
    list(JOIN ARG_${list} " " ${list})
  endforeach()
  add_test(NAME Build.${name}
           COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                   -DBUILD_DIR=${kve_build_checks}/${name} -DINITIAL_CACHE=${initial_cache}
                   "-DTARGETS=${TARGETS}" "-DCOMPONENTS=${COMPONENTS}" "-DINSTALLED=${INSTALLED}"
                   "-DUNSEEN=${UNSEEN}" -P "${PROJECT_SOURCE_DIR}/cmake/CheckBuild.cmake")
  set_tests_properties(Build.${name} PROPERTIES TIMEOUT 1800)
endfunction()

# Everything configured as it is by default; built: the pieces that are made
# through the shell into folders of the build tree.
kve_build_check(DefaultOptionsWithMake
  TARGETS package-changelog manual-Tallicor.1)

# A packager's headless build: no tests, no panel, and neither GoogleTest nor
# Qt to be found; built and installed: the tool and the call interface.
kve_build_check(ToolAndLibraryWithoutTestsOrQt
  OPTIONS BUILD_TESTING=OFF KVE_BUILD_PANDREL=OFF CMAKE_INSTALL_PREFIX=/usr
          CMAKE_DISABLE_FIND_PACKAGE_GTest=ON CMAKE_DISABLE_FIND_PACKAGE_Qt6=ON
          CMAKE_DISABLE_FIND_PACKAGE_benchmark=ON CMAKE_DISABLE_FIND_PACKAGE_Python3=ON
  TARGETS Tallicor TallicorCompliance package-changelog manual-Tallicor.1
  COMPONENTS tallicor libtallicor-compliance libtallicor-compliance-dev
  INSTALLED usr/bin/Tallicor usr/lib/*/libtallicor-compliance.so.1 usr/lib/*/libtallicor-compliance.so
            usr/include/tallicor/compliance.h usr/lib/*/pkgconfig/tallicor-compliance.pc
            usr/lib/*/cmake/TallicorCompliance/TallicorComplianceConfig.cmake
            usr/share/man/man1/Tallicor.1.gz usr/share/doc/tallicor/changelog.gz
  UNSEEN XMLLINT DESKTOP_FILE_VALIDATE KVE_NM KVE_MAN)

# The call interface installed from this build into a scratch prefix and
# used from outside, through its CMake package and through pkg-config.
kve_find_program(KVE_PKG_CONFIG pkg-config NEED pkg-config)
add_test(NAME Build.ConsumerOfTheInstalledCallInterface
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR}
                 -DSCRATCH=${kve_build_checks}/consumer -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                 -DVERSION=${PROJECT_VERSION} -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
                 -DCC=${CMAKE_C_COMPILER} -DPKG_CONFIG=${KVE_PKG_CONFIG}
                 -P "${PROJECT_SOURCE_DIR}/cmake/CheckConsumer.cmake")
