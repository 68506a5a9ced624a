# The Debian package of the utility, made by CPack's DEB generator from this build's install
# rules: `cpack -G DEB` in a build configured with CMAKE_INSTALL_PREFIX=/usr (the preset
# "package", which scripts/package.sh uses).

# The files that only the Debian package carries: the copyright file and the changelog of a
# native package, both where Debian's policy puts them.
option(USUWANIE_DEBIAN_DOCS "Install the Debian package's copyright file and changelog" OFF)
set(USUWANIE_MAINTAINER "usuwanie maintainers <usuwanie@txl.invalid>" CACHE STRING
  "The Maintainer field of the Debian package")
set(USUWANIE_DEBIAN_DISTRIBUTION "bookworm" CACHE STRING "The distribution named by the package's changelog")
if(USUWANIE_DEBIAN_DOCS)
  include(GNUInstallDirs)
  find_program(GZIP gzip REQUIRED)
  set(debian_docs ${CMAKE_CURRENT_BINARY_DIR}/debian-docs)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/../packaging/debian/changelog.in ${debian_docs}/changelog @ONLY)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/../packaging/debian/copyright ${debian_docs}/copyright COPYONLY)
  add_custom_command(OUTPUT ${debian_docs}/changelog.gz
    COMMAND ${GZIP} -9nkf ${debian_docs}/changelog
    DEPENDS ${debian_docs}/changelog
    VERBATIM)
  add_custom_target(usuwanie_debian_changelog ALL DEPENDS ${debian_docs}/changelog.gz)
  install(FILES ${debian_docs}/copyright ${debian_docs}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME usuwanie)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "removes stale logins from a Firebird database")
set(CPACK_PACKAGE_DESCRIPTION "A small desktop utility for the administrator of a Firebird database
whose table WWW_USERS_LOGIN records user logins. With the SYSDBA password
typed into its one window, it forces the database into shutdown through the
local server's service manager, deletes the rows older than 181.44 seconds,
commits and brings the database back online. Its interface speaks Polish.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${USUWANIE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the program links, read from the binary by dpkg-shlibdeps; the client library,
# which it loads at run time, named here; the font of the window's design recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfbclient2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
include(CPack)
