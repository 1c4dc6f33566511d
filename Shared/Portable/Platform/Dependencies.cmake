# Property lists are read with libplist.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KVE_LIBPLIST REQUIRED IMPORTED_TARGET libplist-2.0)
target_link_libraries(KVEPortable PUBLIC PkgConfig::KVE_LIBPLIST)
