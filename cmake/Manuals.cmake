# Manual pages: each source page (mdoc) is installed compressed, as Debian
# wants it, and checked by a test that renders it the way man does.
include(GNUInstallDirs)

kve_find_program(KVE_GZIP gzip NEED gzip)
if(BUILD_TESTING)
  find_program(KVE_MAN man)
endif()

# kve_add_manual(<page source> [COMPONENT <component>])
# The section comes from the file name: Tallicor.1 goes to man1. Without a
# component the page is only checked, not installed.
function(kve_add_manual source)
  cmake_parse_arguments(ARG "" "COMPONENT" "" ${ARGN})
  cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
  cmake_path(GET source FILENAME page)
  cmake_path(GET source EXTENSION LAST_ONLY extension)
  string(SUBSTRING "${extension}" 1 -1 section)

  # -n keeps the name and time out of the archive, so that the package is
  # the same from one build to the next.
  set(compressed "${PROJECT_BINARY_DIR}/man/man${section}/${page}.gz")
  # The shell's redirection needs the folder; Ninja would make it, Make not.
  file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/man/man${section}")
  add_custom_command(OUTPUT "${compressed}"
    COMMAND sh -c "\"$1\" -9n -c \"$2\" > \"$3\"" sh "${KVE_GZIP}" "${source}" "${compressed}"
    DEPENDS "${source}"
    COMMENT "Compressing manual page ${page}"
    VERBATIM)
  add_custom_target("manual-${page}" ALL DEPENDS "${compressed}")
  set_property(GLOBAL APPEND PROPERTY KVE_PACKAGED_TARGETS "manual-${page}")
  if(ARG_COMPONENT)
    install(FILES "${compressed}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man${section}"
            COMPONENT ${ARG_COMPONENT})
  endif()

  if(BUILD_TESTING AND KVE_MAN)
    add_test(NAME "Manual.${page}.RendersWithoutWarnings"
             COMMAND ${CMAKE_COMMAND} -DMAN=${KVE_MAN} -DPAGE=${source}
                     -P "${PROJECT_SOURCE_DIR}/cmake/CheckManual.cmake")
  endif()
endfunction()
