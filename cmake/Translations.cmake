# The desktop program's translations, made with Qt's own tools (qt6-l10n-tools):
# - res/translations/orvendale-waves_<language>.ts are the catalogues, one per language;
# - lrelease compiles each into KW_TRANSLATIONS_DIR/orvendale-waves_<language>.qm at build time
#   (installed with the program, found by app/translations.cpp);
# - the target update-translations (make translations) runs lupdate over the Qt layers of the
#   desktop program and brings every catalogue up to date with the texts in the code: new texts
#   come in unfinished, texts no longer used go.
# owave and the toolkit-free layers are not scanned: they stay English. The toolkit-free layers'
# texts are translated where they reach the window, through the table of view/coretext.cpp.

find_program(KW_LUPDATE lupdate HINTS /usr/lib/qt6/bin ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}
             NO_DEFAULT_PATH REQUIRED)
find_program(KW_LRELEASE lrelease HINTS /usr/lib/qt6/bin ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}
             NO_DEFAULT_PATH REQUIRED)

set(KW_TRANSLATIONS_DIR ${PROJECT_BINARY_DIR}/translations)
file(GLOB KW_TS_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/res/translations/*.ts)
# The folders whose texts the catalogues hold: the desktop program's Qt layers.
set(KW_TRANSLATED_SOURCES src/app src/view src/dialogs/qt src/measure/qt)

set(KW_QM_FILES)
foreach(ts ${KW_TS_FILES})
  get_filename_component(name ${ts} NAME_WE)
  set(qm ${KW_TRANSLATIONS_DIR}/${name}.qm)
  add_custom_command(OUTPUT ${qm}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${KW_TRANSLATIONS_DIR}
                     COMMAND ${KW_LRELEASE} -silent ${ts} -qm ${qm}
                     DEPENDS ${ts} VERBATIM)
  list(APPEND KW_QM_FILES ${qm})
endforeach()
add_custom_target(translations ALL DEPENDS ${KW_QM_FILES})

# Locations are left out of the catalogues, so that moving code does not change them.
add_custom_target(update-translations
                  COMMAND ${KW_LUPDATE} -silent -I src -locations none -no-obsolete
                          ${KW_TRANSLATED_SOURCES} -ts ${KW_TS_FILES}
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)

# Where the program looks for them: installed beside the program, or in the build.
include(GNUInstallDirs)
file(RELATIVE_PATH KW_INSTALLED_TRANSLATIONS ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/orvendale-waves/translations)
