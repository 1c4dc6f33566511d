# Property lists are read with libplist.
kve_find_package(PkgConfig DEBIAN pkg-config)
pkg_check_modules(KVE_LIBPLIST IMPORTED_TARGET libplist-2.0)
if(NOT KVE_LIBPLIST_FOUND)
  message(FATAL_ERROR "libplist-2.0 was not found: install the Debian package libplist-dev")
endif()
target_link_libraries(${area_target} PUBLIC PkgConfig::KVE_LIBPLIST)
