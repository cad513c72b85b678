# Files of the Debian package alone (CPACK_INSTALL_SCRIPTS, run by CPack into its staging
# folder, never by make install): the lintian overrides of findings that stay, each with why.
file(INSTALL ${CMAKE_CURRENT_LIST_DIR}/../res/debian/lintian-overrides
     DESTINATION ${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides RENAME orvendale-waves)
