# The polkit action file for a control script at an absolute path. pkexec
# compares the action's exec.path with the path the panel passes as an
# exact string, and a path that matches no action falls back to polkit's
# generic one: a wrong path is no error anywhere, the panel just gets no
# rights. Used when configuring (the build tree's files) and when installing.

# Writes the action file for script from template to output.
function(pandrel_write_policy template output script)
  # The path goes into XML text.
  string(REPLACE "&" "&amp;" script "${script}")
  string(REPLACE "<" "&lt;" script "${script}")
  string(REPLACE ">" "&gt;" script "${script}")
  set(PANDREL_CONTROL_SCRIPT "${script}")
  configure_file("${template}" "${output}" @ONLY)
endfunction()

# Run by `cmake --install` and by CPack: installs the action file naming the
# script below the prefix of this install (--prefix, or CPack's /usr), which
# is where the installed panel finds it, whatever prefix the build was
# configured with. A macro, as file(INSTALL) adds to the install manifest
# in the scope it is called from.
#   pandrel_install_policy(<template> <libexec dir> <script below libexec>
#                          <actions dir> <staging dir>)
# The two install folders may be relative to the prefix, as GNUInstallDirs
# gives them.
macro(pandrel_install_policy template libexec_dir script_in_libexec actions_dir staging_dir)
  # A macro's parameters are no variables: cmake_path needs them as such.
  set(_pandrel_libexec "${libexec_dir}")
  set(_pandrel_actions "${actions_dir}")
  # A relative --prefix is taken from the folder cmake --install runs in, as
  # the files themselves are; the action needs it absolute.
  get_filename_component(_pandrel_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
  cmake_path(ABSOLUTE_PATH _pandrel_libexec BASE_DIRECTORY "${_pandrel_prefix}" NORMALIZE)
  cmake_path(ABSOLUTE_PATH _pandrel_actions BASE_DIRECTORY "${_pandrel_prefix}" NORMALIZE)
  # The panel finds its script from its own executable's path, in which
  # the system has resolved every symbolic link: so must the action, for an
  # install to a prefix reached through one. A staged install (DESTDIR, as
  # for a package) cannot know the links of its final place.
  if("$ENV{DESTDIR}" STREQUAL "" AND IS_DIRECTORY "${_pandrel_libexec}")
    file(REAL_PATH "${_pandrel_libexec}" _pandrel_libexec)
  endif()
  # A name of its own, so that installs to two prefixes at once cannot mix.
  string(RANDOM LENGTH 12 _pandrel_tag)
  set(_pandrel_staged "${staging_dir}/com.velmar.pandrel.policy.${_pandrel_tag}")
  pandrel_write_policy("${template}" "${_pandrel_staged}" "${_pandrel_libexec}/${script_in_libexec}")
  file(INSTALL "${_pandrel_staged}" DESTINATION "${_pandrel_actions}"
       RENAME com.velmar.pandrel.policy)
  file(REMOVE "${_pandrel_staged}")
endmacro()
