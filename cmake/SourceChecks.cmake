# Checks of the source tree as a whole, which need no build of their own.

# The fixed paths and the version are each written in one place.
add_test(NAME Lint.FixedPathsAndVersionSpelledOnce
         COMMAND "${PROJECT_SOURCE_DIR}/scripts/check-spelled-once"
                 "${kve_system_paths_directory}/kve-system-paths.sh" "${PROJECT_VERSION}")
set_tests_properties(Lint.FixedPathsAndVersionSpelledOnce PROPERTIES SKIP_RETURN_CODE 77)

# The presets give the scripts that build with them what they rely on.
add_test(NAME Lint.PresetsGiveTheScriptsTheirSettings
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                 -P "${PROJECT_SOURCE_DIR}/cmake/CheckPresets.cmake")
