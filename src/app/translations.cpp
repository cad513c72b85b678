#include "app/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

#include <clocale>

QStringList UserLanguage::CatalogueFolders() {
    const QString program = QCoreApplication::applicationDirPath();
    // Relative paths: the program names no folder of the machine it was built on.
    return {QDir::cleanPath(program + "/" + KW_INSTALLED_TRANSLATIONS),
            QDir::cleanPath(program + "/" + KW_BUILD_TRANSLATIONS)};
}

UserLanguage::UserLanguage(const QLocale& locale, const QStringList& folders) {
    // The program's texts are English; an English locale needs no catalogue (and must not take
    // a German one from the list of preferred languages).
    if (locale.language() != QLocale::English && locale.language() != QLocale::C) {
        m_bQt =
            m_qt.load(locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        for (const QString& folder : folders) {
            m_bProgram = m_program.load(locale, "orvendale-waves", "_", folder);
            if (m_bProgram)
                break;
        }
        if (m_bQt)
            QCoreApplication::installTranslator(&m_qt);
        if (m_bProgram)
            QCoreApplication::installTranslator(&m_program);
    }
    // QApplication took the user's locale for the C library; numbers are written and read with
    // a decimal point all the same.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
}

UserLanguage::~UserLanguage() {
    if (m_bProgram)
        QCoreApplication::removeTranslator(&m_program);
    if (m_bQt)
        QCoreApplication::removeTranslator(&m_qt);
}
