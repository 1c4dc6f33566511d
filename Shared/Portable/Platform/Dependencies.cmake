# Property lists are read with libplist.
kve_find_package(PkgConfig NEED pkg-config)
pkg_check_modules(KVE_LIBPLIST IMPORTED_TARGET libplist-2.0)
if(NOT KVE_LIBPLIST_FOUND)
  kve_missing_need(plist libplist-2.0)
endif()
target_link_libraries(${area_target} PUBLIC PkgConfig::KVE_LIBPLIST)
