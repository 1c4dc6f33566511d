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

# Every relative link of the README and the documents beside it names a file
# of the tree, and every #anchor a heading; the second test shows that the
# checker finds what it is for.
file(GLOB kve_doc_pages CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/*.md" "${PROJECT_SOURCE_DIR}/docs/*.md"
     "${PROJECT_SOURCE_DIR}/python/*.md" "${PROJECT_SOURCE_DIR}/bench/*.md")
add_test(NAME Lint.DocsLinksResolve
         COMMAND "${PROJECT_SOURCE_DIR}/scripts/check-doc-links" ${kve_doc_pages})
add_test(NAME Lint.DocsLinkCheckFindsBrokenLinks
         COMMAND "${PROJECT_SOURCE_DIR}/scripts/check-doc-links" --self-test)
