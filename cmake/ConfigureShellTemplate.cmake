# Configures a shell script template outside a build, for the shell checks:
#   cmake -DTEMPLATE=in -DOUTPUT=out -P cmake/ConfigureShellTemplate.cmake
# run from a scratch directory (reading the path list writes its generated
# header below the current directory). The paths are the real ones; the
# checks look at the script's text, never run it.
include("${CMAKE_CURRENT_LIST_DIR}/SystemPaths.cmake")
kve_shell_system_paths(PANDREL_SHELL_SYSTEM_PATHS "")
set(KVE_SHELL_SYSTEM_PATHS "${PANDREL_SHELL_SYSTEM_PATHS}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
