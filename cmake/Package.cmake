# The Debian package orvendale-waves_<version>_amd64.deb (make deb), made by CPack from the
# install rules of the build it is made in: the same files as make install, under /usr. The
# shared libraries it depends on come from dpkg-shlibdeps; the programs are stripped; the
# desktop's caches (file types, desktop entries, icons, manual pages) are brought up to date
# by the triggers of the packages that own them, so the package needs no scripts of its own.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvendale-waves)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Kestro)
set(CPACK_PACKAGE_CONTACT
    "Kestro Orvendale Waves maintainers <maintainers@users.noreply.c-seed-5e193c4d.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Where make deb and the package tests find it: the build folder.
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/_CPack_Packages_root)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own catalogues: the standard buttons and dialogs in the user's language (the program's
# catalogues are in the package).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive wave laboratory for teaching")
# The extended description under the summary; CPack indents its lines as the control file
# wants them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A teacher or student lays out a two-dimensional experiment on the Workbench
(point, sector and plane wave sources, slits, bodies of glass or water, moving
observers, screens) and watches the wave field it produces: diffraction,
interference, refraction, focusing and the Doppler effect. A finite-element
solver of the Helmholtz equation computes every field; it is shown in grey
levels, lines of equal phase, contours, colour, intensity or phase, and stays
editable while it runs. Measure panels read out signals, frequencies and the
intensity along a screen beside the far-field theory.
.
The package holds the desktop program orvendale-waves and the command-line
tool owave, which draws pictures and animations and measures fields in
scripts without a display.")

set(CPACK_INSTALL_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageOnlyFiles.cmake)

include(CPack)
