# The fixed places of the agent and its companions, spelled once.
#
# Each pair is a name and a path below the root. The list generates
#   - the C++ header Platform/SystemPaths.h, which declares kName for each,
#   - a translation unit that defines them below a root (kve_system_paths),
#   - shell assignments for the control script (kve_shell_system_paths),
#   - for scripts and the Python tests, the paths without a root and the
#     build's two roots: generated/kve-system-paths.sh, a shell file to
#     source (Name='/path', as in the control script), and the Python module
#     generated/kve_system_paths.py (NAME = "/path", the name in capitals
#     with underscores),
# and the install rules and packaging read the same paths as KVE_PATH_<Name>
# (KVE_SHELL_PATH_<Name> as a quoted shell word). Nothing else writes a path
# of the list out (the test Lint.FixedPathsAndVersionSpelledOnce checks it).
#
# Shipped programs link the translation unit made with KVE_ROOT_PREFIX
# (empty by default: the real places). Tests, and the copies of the programs
# that tests run, link one made with a folder of the build tree as the root,
# so that no test can reach a real agent whatever KVE_ROOT_PREFIX the build
# has. Nothing reads these from the environment or a settings file.
set(KVE_SYSTEM_PATHS
  # The agent's spool directories: requests in, responses out.
  AgentRequestDirectoryPath "/Library/Application Support/Velmar/KVE Agent/RequestDir"
  AgentResponseDirectoryPath "/Library/Application Support/Velmar/KVE Agent/ResponseDir"
  # The agent's installation.
  AgentBundlePath "/Library/KVEAgent/KVEAgent.app"
  AgentBinaryPath "/Library/KVEAgent/KVEAgent.app/Contents/MacOS/KVEAgent"
  AgentVersionFilePath "/Library/KVEAgent/KVEAgent.app/Contents/version.plist"
  # Written by the running agent and removed when it ends cleanly; the
  # control script finds the agent's process through it.
  AgentPidFilePath "/var/run/KVEAgent.pid"
  # The per-user interface directories live below this one.
  ClientUIDirectoryPath "/var/tmp/KVE/ClientUI"
  # The agent's own places: its configuration and every site's documents
  # (<data>/<site>/__Compliance/*.xml).
  AgentSupportDirectoryPath "/Library/Application Support/Velmar/KVE Agent"
  AgentConfigFilePath "/Library/Application Support/Velmar/KVE Agent/KVEAgent.conf"
  AgentDataDirectoryPath "/Library/Application Support/Velmar/KVE Agent/__KVEData"
  # tallicor-report's scheduled evaluation: its one configuration file, the
  # folder that keeps its latest reports (latest.json, the one before it as
  # previous.json, and latest.html), and the node exporter's textfile folder
  # (Debian's default) that it writes its metrics to unless configured.
  ReportConfigFilePath "/etc/tallicor-report/tallicor-report.toml"
  ReportStateDirectoryPath "/var/lib/tallicor-report"
  NodeExporterTextfileDirectoryPath "/var/lib/prometheus/node-exporter")

# The root of the test sandbox: every test and every program a test runs
# finds the fixed places below it.
set(KVE_SANDBOX_ROOT "${CMAKE_BINARY_DIR}/sandbox")

set(kve_system_paths_directory "${CMAKE_BINARY_DIR}/generated")
set(kve_system_paths_template_directory "${CMAKE_CURRENT_LIST_DIR}")

set(kve_path_names "")
set(kve_path_declarations "")
list(LENGTH KVE_SYSTEM_PATHS kve_path_count)
math(EXPR kve_path_last "${kve_path_count} - 1")
foreach(kve_path_index RANGE 0 ${kve_path_last} 2)
  math(EXPR kve_path_value_index "${kve_path_index} + 1")
  list(GET KVE_SYSTEM_PATHS ${kve_path_index} kve_path_name)
  list(GET KVE_SYSTEM_PATHS ${kve_path_value_index} kve_path_value)
  set(KVE_PATH_${kve_path_name} "${kve_path_value}")
  list(APPEND kve_path_names ${kve_path_name})
  string(APPEND kve_path_declarations "extern const char k${kve_path_name}[];  // ${kve_path_value}\n")
endforeach()
set(KVE_SYSTEM_PATH_DECLARATIONS "${kve_path_declarations}")
configure_file("${kve_system_paths_template_directory}/SystemPaths.h.in"
               "${kve_system_paths_directory}/Platform/SystemPaths.h" @ONLY)

# The C++ text of a string literal: backslashes and quotes escaped.
function(kve_cxx_string_literal output text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${output} "\"${text}\"" PARENT_SCOPE)
endfunction()

# One shell word, single-quoted, whatever characters the text holds.
function(kve_shell_word output text)
  string(REPLACE "'" "'\\''" text "${text}")
  set(${output} "'${text}'" PARENT_SCOPE)
endfunction()

# An object library `target` defining every path below `root`.
function(kve_system_paths target root)
  kve_cxx_string_literal(root_literal "${root}")
  set(definitions "extern const char kSystemRootPrefix[] = ${root_literal};\n")
  foreach(name ${kve_path_names})
    kve_cxx_string_literal(literal "${root}${KVE_PATH_${name}}")
    string(APPEND definitions "extern const char k${name}[] = ${literal};\n")
  endforeach()
  set(KVE_SYSTEM_PATH_DEFINITIONS "${definitions}")
  set(source "${kve_system_paths_directory}/${target}.cpp")
  configure_file("${kve_system_paths_template_directory}/SystemPaths.cpp.in" "${source}" @ONLY)
  add_library(${target} OBJECT "${source}")
  target_include_directories(${target} PUBLIC "${kve_system_paths_directory}")
  kve_strict_warnings(${target})
endfunction()

# Shell assignments of every path below `root` (variables named like the
# C++ constants without the k: AgentPidFilePath=...), and root_prefix.
function(kve_shell_system_paths output root)
  kve_shell_word(word "${root}")
  set(assignments "root_prefix=${word}\n")
  foreach(name ${kve_path_names})
    kve_shell_word(word "${root}${KVE_PATH_${name}}")
    string(APPEND assignments "${name}=${word}\n")
  endforeach()
  set(${output} "${assignments}" PARENT_SCOPE)
endfunction()

# The Python name of a path: AgentPidFilePath -> AGENT_PID_FILE_PATH,
# ClientUIDirectoryPath -> CLIENT_UI_DIRECTORY_PATH.
function(kve_python_constant_name output name)
  string(REGEX REPLACE "([a-z0-9])([A-Z])" "\\1_\\2" name "${name}")
  string(REGEX REPLACE "([A-Z])([A-Z][a-z])" "\\1_\\2" name "${name}")
  string(TOUPPER "${name}" name)
  set(${output} "${name}" PARENT_SCOPE)
endfunction()

# The paths without a root, and this build's two roots, for scripts (a shell
# file they source) and the Python tests (a module they import). Each puts
# the root it means in front: "$sandbox_root$AgentPidFilePath",
# SANDBOX_ROOT + AGENT_PID_FILE_PATH.
set(kve_about "Generated by CMake from cmake/SystemPaths.cmake: the fixed places of the agent
and its companions without a root, and the roots of this build: root_prefix
that of its shipped programs (empty: the real places), sandbox_root that of
the tests and the programs tests run.")
string(REPLACE "\n" "\n# " kve_shell_paths "# ${kve_about}")
string(APPEND kve_shell_paths "\n")
set(kve_python_paths "\"\"\"${kve_about}\"\"\"\n")
set(kve_path_root_prefix "${KVE_ROOT_PREFIX}")
set(kve_path_sandbox_root "${KVE_SANDBOX_ROOT}")
foreach(kve_path_name root_prefix sandbox_root ${kve_path_names})
  if(DEFINED kve_path_${kve_path_name})
    set(kve_path_value "${kve_path_${kve_path_name}}")
  else()
    set(kve_path_value "${KVE_PATH_${kve_path_name}}")
  endif()
  kve_shell_word(kve_word "${kve_path_value}")
  # Python's string literals escape like C++'s.
  kve_cxx_string_literal(kve_literal "${kve_path_value}")
  kve_python_constant_name(kve_python_name ${kve_path_name})
  # One path as a shell word, for a template that needs only it.
  set(KVE_SHELL_PATH_${kve_path_name} "${kve_word}")
  string(APPEND kve_shell_paths "${kve_path_name}=${kve_word}\n")
  string(APPEND kve_python_paths "${kve_python_name} = ${kve_literal}\n")
endforeach()
# Written only when changed, as configure_file does.
function(kve_write_generated path content)
  file(WRITE "${path}.new" "${content}")
  file(COPY_FILE "${path}.new" "${path}" ONLY_IF_DIFFERENT)
  file(REMOVE "${path}.new")
endfunction()
kve_write_generated("${kve_system_paths_directory}/kve-system-paths.sh" "${kve_shell_paths}")
kve_write_generated("${kve_system_paths_directory}/kve_system_paths.py" "${kve_python_paths}")
