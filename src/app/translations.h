#pragma once
// The desktop program in the user's language: Qt's catalogue and the program's own, chosen by
// the locale, with English (the texts in the code) as the fallback.

#include <QLocale>
#include <QStringList>
#include <QTranslator>

/// The translators of one language, installed into the application while the object lives
/// (main makes one for the system's locale; tests make one for the language they test).
/// Numbers keep the decimal point in every language: the locale of the C library's numbers
/// and Qt's default locale are "C", as experiment files, solver scripts and owave expect.
class UserLanguage {
public:
    /// The catalogues of locale's language from the first of folders that has them.
    explicit UserLanguage(const QLocale& locale, const QStringList& folders = CatalogueFolders());
    ~UserLanguage();
    UserLanguage(const UserLanguage&) = delete;
    UserLanguage& operator=(const UserLanguage&) = delete;

    /// Whether a catalogue of the program was found for the locale (false for English).
    bool Translated() const { return m_bProgram; }

    /// The folders where the program's catalogues are, relative to the program: where they are
    /// installed (share/orvendale-waves/translations), then where the build writes them.
    static QStringList CatalogueFolders();

private:
    QTranslator m_qt;      // Qt's own texts: standard buttons, file dialogs, shortcuts
    QTranslator m_program; // res/translations/orvendale-waves_<language>.ts
    bool m_bQt = false;
    bool m_bProgram = false;
};
