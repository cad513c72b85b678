// The desktop program in German: the catalogue is complete and current, the window, its dialogs
// and the messages of the toolkit-free layers speak German and fit their texts, numbers keep
// their decimal point, and the system's locale chooses the language (English for the rest).
#include "app/childframe.h"
#include "app/mainframe.h"
#include "app/translations.h"
#include "appstart.h"
#include "dialogs/qt/printsizedialog.h"
#include "dialogs/qt/propertysheets.h"
#include "dialogs/qt/runningdisplaydialog.h"
#include "dialogs/qt/unitsdialog.h"
#include "dialogs/qt/wavespeeddialog.h"
#include "dialogs/qt/workbenchsizedialog.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "objects/registry.h"
#include "objects/wavecircle.h"
#include "objects/waveobserver.h"
#include "objects/waveplane.h"
#include "objects/wavepolygon.h"
#include "objects/wavescreen.h"
#include "objects/waveslit.h"
#include "objects/wavesphere.h"
#include "view/coretext.h"
#include "view/waveview.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The catalogue in the source tree. The first test runs lupdate only on a copy of it.
const QString kCatalogue = QStringLiteral(KW_SOURCE_DIR "/res/translations/orvendale-waves_de.ts");
const QLocale kGerman(QLocale::German, QLocale::Germany);

// The German translators with the build's catalogues, installed while the object lives.
struct German {
    // The translators stay installed exactly as long as this member exists.
    UserLanguage language{kGerman, {QStringLiteral(KW_TRANSLATIONS_DIR)}};
};

// One message of a catalogue.
struct Entry {
    QString context;
    QString source;
    QString translation;
    QString type; // "unfinished", "vanished", "obsolete" or empty
};

// Reads a Qt Linguist catalogue. Each message takes the most recent context name, and only its
// source and translation are kept. An unopenable file or malformed XML fails the test but still
// returns what was read.
std::vector<Entry> ReadCatalogue(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::vector<Entry> entries;
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            Entry entry{context, {}, {}, {}};
            // readNextStartElement walks the children of <message> and returns false at its end
            // tag, so the outer loop goes on after the message.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("source")) {
                    entry.source = xml.readElementText();
                } else if (xml.name() == QLatin1String("translation")) {
                    // The type attribute is read first because readElementText moves the reader
                    // past the element.
                    entry.type = xml.attributes().value("type").toString();
                    entry.translation = xml.readElementText();
                } else {
                    // Skips other children, such as comments or locations, so their text is
                    // neither read nor mistaken for a message.
                    xml.skipCurrentElement();
                }
            }
            entries.push_back(entry);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return entries;
}

// Puts a message on one line for failure output.
QString Describe(const Entry& e) {
    return e.context + ": \"" + e.source + "\" -> \"" + e.translation + "\"";
}

TEST(GermanCatalogue, HoldsEveryTextOfTheCodeTranslatedAndNoOther) {
    // lupdate over the code, as make translations runs it, on a copy of the catalogue: the
    // result must be the catalogue itself, every entry finished, none vanished.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString copy = scratch.filePath("orvendale-waves_de.ts");
    // lupdate rewrites the catalogue it is given, so it works on a copy and the committed file is
    // only read.
    ASSERT_TRUE(QFile::copy(kCatalogue, copy));
    QProcess lupdate;
    lupdate.setWorkingDirectory(KW_SOURCE_DIR);
    // With "-locations none" no source line numbers are written, so moving code does not change
    // the file. KW_TRANSLATED_SOURCES is a comma-separated list of files.
    QStringList args{"-silent", "-I", "src", "-locations", "none"};
    args << QString(KW_TRANSLATED_SOURCES).split(',') << "-ts" << copy;
    lupdate.start(KW_LUPDATE, args);
    // Waits up to two minutes for lupdate.
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

    const std::vector<Entry> entries = ReadCatalogue(copy);
    // Requires more than 400 entries, so a catalogue that reads as nearly empty cannot pass the
    // per-entry checks by having nothing to check.
    EXPECT_GT(entries.size(), 400u);
    for (const Entry& e : entries) {
        // Any type at all fails: "unfinished" marks a new or changed text, while "vanished" and
        // "obsolete" mark a text the code no longer has.
        EXPECT_TRUE(e.type.isEmpty()) << e.type.toStdString() << ": " << Describe(e).toStdString();
        EXPECT_FALSE(e.translation.isEmpty()) << Describe(e).toStdString();
    }
    QFile updated(copy), committed(kCatalogue);
    ASSERT_TRUE(updated.open(QIODevice::ReadOnly) && committed.open(QIODevice::ReadOnly));
    // The files are compared byte for byte. They are equal only when lupdate had nothing to add,
    // drop or reorder.
    EXPECT_TRUE(updated.readAll() == committed.readAll())
        << "res/translations/orvendale-waves_de.ts is behind the code: run make translations";
}

TEST(GermanCatalogue, TranslationsKeepPlaceholdersLinesAndMnemonics) {
    // Finds %1 to %9. Both lists are sorted, so a translation may reorder them: "%2 of %1" and "%1
    // von %2" both give [%1, %2].
    static const QRegularExpression placeholder("%[1-9]");
    // A mnemonic: an & before a letter, not the && of a plain ampersand.
    static const QRegularExpression mnemonic("(^|[^&])&[^&\\s]");
    for (const Entry& e : ReadCatalogue(kCatalogue)) {
        QStringList sourceArgs, translationArgs;
        for (auto it = placeholder.globalMatch(e.source); it.hasNext();)
            sourceArgs << it.next().captured();
        for (auto it = placeholder.globalMatch(e.translation); it.hasNext();)
            translationArgs << it.next().captured();
        sourceArgs.sort();
        translationArgs.sort();
        EXPECT_EQ(sourceArgs, translationArgs) << Describe(e).toStdString();
        // A prompt is "status text\ntool tip": the translation keeps the parts.
        EXPECT_EQ(e.source.count('\n'), e.translation.count('\n')) << Describe(e).toStdString();
        // Only whether a mnemonic exists is compared, not its letter. "&File" and "&Datei" match,
        // and "Save && Quit" has none.
        EXPECT_EQ(e.source.contains(mnemonic), e.translation.contains(mnemonic))
            << Describe(e).toStdString();
    }
}

// Messages of the toolkit-free layers end in "!" ("There are no objects!"); each is in the
// table of view/coretext.cpp, so in the catalogue, or the window would show it in English.
TEST(GermanCatalogue, HoldsTheMessagesOfTheToolkitFreeLayers) {
    // The sources of the CoreText context form the table that CoreText translates from.
    QStringList table;
    for (const Entry& e : ReadCatalogue(kCatalogue))
        if (e.context == QLatin1String("CoreText"))
            table << e.source;
    ASSERT_FALSE(table.isEmpty());
    // Matches a string literal whose text ends in "!", optionally followed by an escaped \n. Group
    // 1 is the text up to and including the "!", escapes kept: "Wrong version!\n" gives Wrong
    // version!.
    static const QRegularExpression literal(R"re("((?:[^"\\]|\\.)*!)(?:\\n)?")re");
    int seen = 0;
    for (const char* layer : {"model", "objects", "field", "measure", "dialogs"}) {
        QDirIterator files(QString(KW_SOURCE_DIR "/src/") + layer, {"*.h", "*.cpp"}, QDir::Files);
        while (files.hasNext()) {
            QFile file(files.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // The code without its comments, which quote messages too.
            QStringList code;
            // Drops only lines that start with //, so a comment after code on the same line is
            // still searched.
            for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
                if (!line.trimmed().startsWith("//"))
                    code << line;
            const QString text = code.join('\n');
            for (auto it = literal.globalMatch(text); it.hasNext();) {
                const QString message =
                    it.next().captured(1).replace("\\'", "'").replace("\\\"", "\"");
                // A containment test rather than equality, because a table entry may hold the
                // message inside a longer text.
                const bool known = std::any_of(table.begin(), table.end(), [&](const QString& t) {
                    return t.contains(message);
                });
                EXPECT_TRUE(known) << file.fileName().toStdString() << ": \""
                                   << message.toStdString() << "\" is not in view/coretext.cpp";
                ++seen;
            }
        }
    }
    // Requires more than 30 literals, so the search cannot silently find nothing and pass.
    EXPECT_GT(seen, 30);
}

struct CoreTextCase {
    const char* english;
    const char* german;
};

// The same cases run twice. Without translators CoreText must return each English text unchanged;
// with German installed it must return the German.
TEST(CoreText, TranslatesTheToolkitFreeLayersTextsWithTheirParts) {
    const CoreTextCase cases[] = {
        {"There are no objects!", "Es gibt keine Objekte!"},
        // A name fills a part and stays as it is, even one that is also a word of the table.
        {"'Slit1' is outside the Workbench!", "„Slit1“ liegt außerhalb der Arbeitsfläche!"},
        {"'Glass' is outside the Workbench!", "„Glass“ liegt außerhalb der Arbeitsfläche!"},
        // Line by line, an empty last line kept.
        {"Wrong version!\nCan't open file.",
         "Falsche Version!\nDie Datei kann nicht geöffnet werden."},
        {"Radius is out of range!\nOrientation is out of range!\n",
         "Der Radius liegt außerhalb des zulässigen Bereichs!\nDie Ausrichtung liegt außerhalb "
         "des zulässigen Bereichs!\n"},
        // A part that is itself a text of the table.
        {"Can't open file \"/tmp/a b.wve\": the file is larger than 64 MiB.",
         "Die Datei „/tmp/a b.wve“ kann nicht geöffnet werden: die Datei ist größer als 64 MiB."},
        {"'Glass1' (refraction index 1000) makes the field need about 12 million unknowns "
         "(about 3.1 GiB); lower its refraction index, the frequency or the accuracy",
         "„Glass1“ (Brechungsindex 1000) verlangt für das Feld etwa 12 Millionen Unbekannte "
         "(etwa 3.1 GiB); verringern Sie den Brechungsindex, die Frequenz oder die Genauigkeit"},
        // The more particular pattern wins.
        {"m = 1: s = 0.25 m, θ = 4.5 deg; no measured maximum",
         "m = 1: s = 0.25 m, θ = 4.5 deg; kein gemessenes Maximum"},
        {"m = 1: s = 0.25 m, θ = 4.5 deg", "m = 1: s = 0.25 m, θ = 4.5 deg"},
        {"f = 2.5 Hz over the last 1.2 s", "f = 2.5 Hz über die letzten 1.2 s"},
        // A whole text of one word: the colour bar's caption.
        {"region", "Bereich"},
        // Texts the table does not know pass unchanged.
        {"Kreiswelle1", "Kreiswelle1"},
        {"0.125", "0.125"},
        {"", ""},
    };
    for (const CoreTextCase& c : cases)
        EXPECT_EQ(CoreText(c.english).toStdString(), c.english) << "English: " << c.english;
    // German stays installed from here to the end of the test.
    const German german;
    for (const CoreTextCase& c : cases)
        EXPECT_EQ(CoreText(c.english).toStdString(), c.german) << c.english;
}

// Every visible text control of window is at least as large as its text needs.
void ExpectTextsFit(QWidget& window, const char* what) {
    // Shows the window, lays it out at its preferred size and handles pending events, so every
    // control has its final geometry before it is measured.
    window.show();
    window.adjustSize();
    QCoreApplication::processEvents();
    int checked = 0;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window))
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
            // A wrapping label grows in height rather than width, so it is checked against the
            // height its current width needs.
            if (label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << what << ": \"" << text.toStdString() << "\"";
                ++checked;
                continue;
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            text = button->text();
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            text = box->title();
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            text = combo->currentText();
        } else {
            continue;
        }
        if (text.isEmpty())
            continue;
        // The width must cover the size hint, and the height must cover the minimum size hint.
        EXPECT_GE(w->width(), w->sizeHint().width())
            << what << ": \"" << text.toStdString() << "\" is clipped";
        EXPECT_GE(w->height(), w->minimumSizeHint().height())
            << what << ": \"" << text.toStdString() << "\" is clipped";
        ++checked;
    }
    // Requires more than three checked controls, so a dialog in which nothing was found to measure
    // does not pass.
    EXPECT_GT(checked, 3) << what;
}

class GermanWindow : public ::testing::Test {
protected:
    // doc is built before view because of member order. The view is detached in the destructor
    // while both still exist.
    GermanWindow() : doc(WaveObjectFactory()), view(&doc) { doc.SetView(&view); }
    ~GermanWindow() override { doc.SetView(nullptr); }

    // Gives each object the fixture's view before a property sheet is made for it.
    template <class T> std::unique_ptr<T> Make() {
        auto object = std::make_unique<T>();
        object->m_pView = &view;
        return object;
    }

    // Declared first, so German is installed before doc and view are built and removed only after
    // they are destroyed.
    German german;
    CWaveDoc doc;
    CViewCore view;
};

// The letters after & in the visible entries of menu, with the entries that share one.
QStringList SharedMnemonics(const QWidget& menu) {
    // Groups entries by the lower-cased letter after their first &. Hidden entries are left out,
    // and a lone & at the end of a text gives no letter.
    QHash<QChar, QStringList> texts;
    for (QAction* action : menu.actions()) {
        const QString text = action->text();
        const qsizetype at = text.indexOf('&');
        if (action->isVisible() && at >= 0 && at + 1 < text.size())
            texts[text[at + 1].toLower()] << text;
    }
    QStringList shared;
    for (const QStringList& same : texts)
        if (same.size() > 1)
            shared << same.join(" / ");
    return shared;
}

TEST_F(GermanWindow, MenusAreGermanEachLetterChoosingOneEntry) {
    CMainFrame frame;
    frame.show();
    frame.NewDocument();
    EXPECT_EQ(VisibleMenuTitles(*frame.menuBar()),
              QStringList({"&Datei", "&Bearbeiten", "&Ansicht", "&Objekte", "&Welt", "&Messen",
                           "&Fenster", "&Hilfe"}));
    EXPECT_TRUE(SharedMnemonics(*frame.menuBar()).isEmpty());
    for (QMenu* menu : frame.menuBar()->findChildren<QMenu*>()) {
        EXPECT_TRUE(SharedMnemonics(*menu).isEmpty())
            << menu->title().toStdString() << ": "
            << SharedMnemonics(*menu).join(", ").toStdString();
    }
    // The entries, their status prompts and tool tips.
    QMenu* file = frame.menuBar()->actions().value(0)->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->actions().value(0)->text(), "&Neu");
    EXPECT_EQ(file->actions().value(0)->statusTip(), "Ein neues Dokument anlegen");
    QMenu* objects = frame.menuBar()->actions().value(3)->menu();
    ASSERT_NE(objects, nullptr);
    QStringList toolTips;
    for (QAction* action : objects->actions())
        if (!action->isSeparator())
            toolTips << action->toolTip();
    EXPECT_TRUE(toolTips.contains("Kreiswelle")) << toolTips.join(", ").toStdString();
    EXPECT_TRUE(toolTips.contains("Beobachter")) << toolTips.join(", ").toStdString();
    // The view's state in its narrow pane beside the run buttons.
    int states = 0;
    for (const QLabel* label : frame.ActiveChild()->GetView()->findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty()) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            ++states;
        }
    }
    EXPECT_GT(states, 0);
}

TEST_F(GermanWindow, SheetsAndDialogsFitTheirGermanTexts) {
    auto sphere = Make<CWaveSphere>();
    auto plane = Make<CWavePlane>();
    auto slit = Make<CWaveSlit>();
    auto rect = Make<CWavePolygon>();
    // A polygon needs its corners before it has a property sheet.
    ASSERT_TRUE(rect->CreateRect(&view, CPoint(100, 100), CPoint(200, 150)));
    auto circle = Make<CWaveCircle>();
    auto observer = Make<CWaveObserver>();
    auto screen = Make<CWaveScreen>();
    for (CWaveObj* object :
         std::initializer_list<CWaveObj*>{sphere.get(), plane.get(), slit.get(), rect.get(),
                                          circle.get(), observer.get(), screen.get()}) {
        std::unique_ptr<QDialog> sheet = CreatePropertySheet(*object, nullptr);
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->windowTitle().startsWith("Eigenschaften"))
            << sheet->windowTitle().toStdString();
        ExpectTextsFit(*sheet, sheet->windowTitle().toUtf8().constData());
        // Numbers keep their decimal point.
        for (const QLineEdit* edit : sheet->findChildren<QLineEdit*>())
            EXPECT_FALSE(edit->text().contains(QRegularExpression("\\d,\\d")))
                << edit->text().toStdString();
    }
    CRunningDisplayDialog running(doc);
    ExpectTextsFit(running, "Running Display");
    CUnitsDialog units(doc.m_units);
    ExpectTextsFit(units, "Units");
    CWorkbenchSizeDialog size(doc);
    ExpectTextsFit(size, "Workbench Size");
    CPrintSizeDialog printSize(doc);
    ExpectTextsFit(printSize, "Print Size");
    CWaveSpeedDialog speed(doc);
    ExpectTextsFit(speed, "Wave Speed");
}

TEST(UserLanguage, EnglishAndLanguagesWithoutACatalogueStayEnglish) {
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::English, QLocale::UnitedKingdom),
                                  QLocale(QLocale::French, QLocale::France), QLocale::c()}) {
        // Each UserLanguage is gone by the next iteration, so each check sees only the translators
        // of its own locale.
        const UserLanguage language(locale, {QStringLiteral(KW_TRANSLATIONS_DIR)});
        EXPECT_FALSE(language.Translated()) << locale.name().toStdString();
        EXPECT_EQ(QCoreApplication::translate("CMainFrame", "&File"), "&File");
    }
    // Only the German translators are installed now, and "&File" must become "&Datei".
    const UserLanguage german(kGerman, {QStringLiteral(KW_TRANSLATIONS_DIR)});
    EXPECT_TRUE(german.Translated());
    EXPECT_EQ(QCoreApplication::translate("CMainFrame", "&File"), "&Datei");
}

// The program takes its language from the system: in a process of its own, started under a
// German locale (this test again, with KW_LANGUAGE_CHILD set), the locale's language, the
// catalogue it loads and its numbers.
TEST(UserLanguage, SystemLocaleChoosesTheLanguage) {
    // The child process runs this branch, set apart by the variable the parent puts in its
    // environment.
    if (qEnvironmentVariableIsSet("KW_LANGUAGE_CHILD")) {
        ASSERT_EQ(QLocale::system().language(), QLocale::German);
        // QApplication took the locale for the C library's numbers too.
        char before[16];
        // Before the program's objects exist, the C library formats with the German locale's
        // decimal comma.
        std::snprintf(before, sizeof before, "%.1f", 1.5);
        EXPECT_STREQ(before, "1,5") << "the German locale writes no decimal comma";
        const UserLanguage language(QLocale::system(), {QStringLiteral(KW_TRANSLATIONS_DIR)});
        EXPECT_TRUE(language.Translated());
        CMainFrame frame;
        EXPECT_EQ(frame.menuBar()->actions().value(0)->text(), "&Datei");
        char after[16];
        std::snprintf(after, sizeof after, "%.1f", 1.5);
        // By here the program has set numbers back to a decimal point, both in the C library and
        // in the default QLocale, for writing and for reading.
        EXPECT_STREQ(after, "1.5");
        EXPECT_EQ(QLocale().toString(1.5), "1.5");
        EXPECT_EQ(QLocale().toDouble("2.25"), 2.25);
        // Returns so that the child does not start another child.
        return;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL and the others would override LANG, so they are removed and LANG alone chooses the
    // locale.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANGUAGE"})
        environment.remove(name);
    environment.insert("LANG", "de_DE.UTF-8");
    environment.insert("KW_LANGUAGE_CHILD", "1");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Starts this same test program, filtered to this one test.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=UserLanguage.SystemLocaleChoosesTheLanguage"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // An exit code of 0 alone would also come from a run whose filter matched no test, so the
    // output must show one test passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace
