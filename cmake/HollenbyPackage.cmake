# The Debian package of the installed program (scripts/package makes it). Its dependencies on
# shared libraries are derived by dpkg-shlibdeps; what the program loads without linking it is
# named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hollenby)
set(CPACK_PACKAGE_VENDOR "Hollenby")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "property listings of a real-estate office")
set(CPACK_PACKAGE_DESCRIPTION
    "Hollenby keeps the properties a real-estate office offers for sale: descriptions, prices,
building facts, amenities, seller and agent, pictures and a dated task list, in a SQL
database that the office's workstations share (a local file, or PostgreSQL).
.
hollenby-web publishes the office's property list as web pages.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Hollenby maintainers <maintainers@hollenby.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: Qt's platform plugins (a desktop
# session), the SQLite and PostgreSQL drivers, the image plugins that read TIFF and fax
# pictures, and the fonts the forms are drawn in. (The web engine's helper process comes with
# its library's dependencies.)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libqt6sql6-sqlite, libqt6sql6-psql, qt6-image-formats-plugins, fonts-liberation, fonts-wine")
include(CPack)
