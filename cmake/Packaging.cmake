# Debian packages, one per install component, made by CPack (scripts/package
# drives it). Every package carries its own copyright and changelog, as
# Debian requires, and where lintian needs telling about something inherent
# to the package, its overrides.
include(GNUInstallDirs)

set(kve_packaging_dir "${PROJECT_SOURCE_DIR}/packaging")

# component -> package, section, and what the package is for (the first line
# is the synopsis).
set(kve_packages tallicor libtallicor-compliance libtallicor-compliance-dev python3-tallicor)
if(TARGET Pandrel)
  list(APPEND kve_packages pandrel)
endif()
if(TARGET ReferenceAgent)
  list(APPEND kve_packages kveagent)
endif()

set(kve_tallicor_package tallicor)
set(kve_tallicor_section admin)
set(kve_tallicor_description
"command-line tool that asks the KVE agent for a compliance evaluation
Tallicor asks the KVE agent running on this computer to evaluate one
compliance document of one of its subscribed sites, prints the progress
of the evaluation and then every compliance item's designator, result,
result type, evaluation time, description and comment.
It talks to the agent only through files in the agent's request and
response directories, under a lock that lets one request run at a time.")

set(kve_libtallicor-compliance_package libtallicor-compliance)
set(kve_libtallicor-compliance_section libs)
set(kve_libtallicor-compliance_description
"compliance call interface of the KVE agent (shared library)
The library offers the exchange that the Tallicor tool runs with the KVE
agent to other programs: five C functions open a compliance request, poll
its progress, hand out the result items and close it, each returning an
integer status. Any language that can call C can use it, Python through
ctypes among them.")

set(kve_libtallicor-compliance-dev_package libtallicor-compliance-dev)
set(kve_libtallicor-compliance-dev_section libdevel)
set(kve_libtallicor-compliance-dev_description
"compliance call interface of the KVE agent (development files)
The C header, the link name, the CMake package TallicorCompliance and the
pkg-config file for building programs against the compliance call
interface library, which runs compliance requests against the KVE agent.")

set(kve_python3-tallicor_package python3-tallicor)
set(kve_python3-tallicor_section python)
set(kve_python3-tallicor_description
"compliance reports from the KVE agent (Python 3)
The Python package tallicor runs compliance requests against the KVE agent
through its call interface library and hands out every result item. The
command tallicor-report writes a request's report as text, JSON (with a
JSON Schema), JUnit XML and TAP for CI servers, or a self-contained HTML
page, and exits with a status that tells whether every item passed.")

set(kve_pandrel_package pandrel)
set(kve_pandrel_section admin)
set(kve_pandrel_description
"control panel that shows, stops, starts and restarts the KVE agent
Pandrel is a one-window desktop application for administrators. It shows
whether the KVE agent is running, where it is installed, its version and
its process identifier, and stops, starts or restarts it through a
control script run with administrator rights, which polkit asks for.")

set(kve_kveagent_package kveagent-reference)
set(kve_kveagent_section admin)
set(kve_kveagent_description
"reference KVE agent that serves compliance requests
A daemon that keeps the KVE agent's side of the compliance exchange: it
takes the requests that Tallicor and the compliance call interface place
in its request directory, evaluates compliance documents of its
subscribed sites with simple checks of files, kernel settings, processes
and installed packages, and answers with progress and results.
It is installed where every KVE agent is, at ${KVE_PATH_AgentBundlePath},
and runs as the systemd service kveagent.service.")

foreach(component IN LISTS kve_packages)
  set(package "${kve_${component}_package}")
  # Packages are made for real installs only; a sandbox build installs the
  # agent for its tests and demo and must put nothing outside the sandbox.
  if(KVE_ROOT_PREFIX STREQUAL "")
    set(doc_dir "${CMAKE_INSTALL_DATADIR}/doc/${package}")
    install(FILES "${kve_packaging_dir}/copyright" DESTINATION "${doc_dir}" COMPONENT ${component})
    install(FILES "${PROJECT_BINARY_DIR}/packaging/changelog.gz" DESTINATION "${doc_dir}"
            COMPONENT ${component})
    if(EXISTS "${kve_packaging_dir}/${package}/lintian-overrides")
      install(FILES "${kve_packaging_dir}/${package}/lintian-overrides"
              DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides"
              RENAME "${package}" COMPONENT ${component})
    endif()
  endif()

  string(TOUPPER "${component}" upper)
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME "${package}")
  set(CPACK_DEBIAN_${upper}_PACKAGE_SECTION "${kve_${component}_section}")
  set(CPACK_DEBIAN_${upper}_DESCRIPTION "${kve_${component}_description}")
  # Maintainer scripts and triggers, where the package needs any, lie beside
  # its overrides; a <name>.in gets the fixed paths it names filled in as
  # shell words (@KVE_SHELL_PATH_<Name>@, from cmake/SystemPaths.cmake).
  set(control_files "")
  foreach(name preinst postinst prerm postrm triggers)
    set(source "${kve_packaging_dir}/${package}/${name}")
    if(EXISTS "${source}.in")
      set(configured "${PROJECT_BINARY_DIR}/packaging/${package}/${name}")
      configure_file("${source}.in" "${configured}" @ONLY
                     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                                      GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
      list(APPEND control_files "${configured}")
    elseif(EXISTS "${source}")
      list(APPEND control_files "${source}")
    endif()
  endforeach()
  if(control_files)
    set(CPACK_DEBIAN_${upper}_PACKAGE_CONTROL_EXTRA "${control_files}")
  endif()
endforeach()

set(changelog_gz "${PROJECT_BINARY_DIR}/packaging/changelog.gz")
# The shell's redirection needs the folder; Ninja would make it, Make not.
file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/packaging")
add_custom_command(OUTPUT "${changelog_gz}"
  COMMAND sh -c "\"$1\" -9n -c \"$2\" > \"$3\"" sh "${KVE_GZIP}" "${kve_packaging_dir}/changelog"
          "${changelog_gz}"
  DEPENDS "${kve_packaging_dir}/changelog"
  VERBATIM)
add_custom_target(package-changelog ALL DEPENDS "${changelog_gz}")

# Everything the packages hold, without the tests and benchmarks that "all"
# builds too.
get_property(manual_targets GLOBAL PROPERTY KVE_PACKAGED_TARGETS)
add_custom_target(package-contents)
add_dependencies(package-contents Tallicor TallicorCompliance package-changelog ${manual_targets})
foreach(target Pandrel ReferenceAgent)
  if(TARGET ${target})
    add_dependencies(package-contents ${target})
  endif()
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${kve_packages})
set(CPACK_PACKAGE_NAME kve-companions)
set(CPACK_PACKAGE_VENDOR Velmar)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Velmar KVE team <kve@velmar.example.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_COMPONENT_LIBTALLICOR-COMPLIANCE-DEV_DEPENDS libtallicor-compliance)
# Pure Python, which loads the library of the same version through ctypes.
set(CPACK_COMPONENT_PYTHON3-TALLICOR_DEPENDS libtallicor-compliance)
set(CPACK_DEBIAN_PYTHON3-TALLICOR_PACKAGE_DEPENDS "python3:any")
set(CPACK_DEBIAN_PYTHON3-TALLICOR_PACKAGE_ARCHITECTURE all)
# Pandrel asks for administrator rights through pkexec.
set(CPACK_DEBIAN_PANDREL_PACKAGE_DEPENDS pkexec)
# The tool, the library and the panel serve any KVE agent; the reference
# agent is one of them.
set(CPACK_DEBIAN_TALLICOR_PACKAGE_SUGGESTS kveagent-reference)
set(CPACK_DEBIAN_LIBTALLICOR-COMPLIANCE_PACKAGE_SUGGESTS kveagent-reference)
set(CPACK_DEBIAN_PANDREL_PACKAGE_SUGGESTS kveagent-reference)

include(CPack)
