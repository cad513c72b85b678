// The desktop program: orvendale-waves [FILE.wve] [--snapshot OUT.png ...] [--print ...].
#include "app/translations.h"
#include "app/waveapp.h"
#include "base/processsettings.h"
#include "measure/qt/listencontrols.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstring>
#include <iostream>
#include <string>

namespace {

bool AsksForHelpOrVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        for (const char* flag : {"-h", "--help", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], flag) == 0)
                return true;
        }
    }
    return false;
}

int BadCommandLine(const std::string& error) {
    std::cerr << "orvendale-waves: " << error << '\n' << CWaveApp::kUsage << '\n';
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    kw::ApplyProcessSettings();
    if (AsksForHelpOrVersion(argc, argv)) {
        // Help and version need no display.
        QCoreApplication core(argc, argv);
        const kw::Result<AppOptions> parsed = CWaveApp::ParseCommandLine(core.arguments().mid(1));
        if (!parsed.ok())
            return BadCommandLine(parsed.error());
        std::cout
            << (parsed.value().help ? CWaveApp::HelpText() : CWaveApp::VersionText()).toStdString();
        std::cout.flush();
        return std::cout ? 0 : 1;
    }
    QApplication app(argc, argv);
    // The window speaks the user's language; the command line (its options, its messages on
    // standard error) stays English, as owave does, for scripts.
    const UserLanguage language(QLocale::system());
    kw::Result<AppOptions> parsed = CWaveApp::ParseCommandLine(app.arguments().mid(1));
    if (!parsed.ok())
        return BadCommandLine(parsed.error());
    AppOptions& options = parsed.value();
    options.splash = options.snapshot.isEmpty() && !options.print && options.printToPdf.isEmpty();
    options.examplesAtFirstStart = options.splash;
    int result = 0;
    {
        CWaveApp waveApp;
        const kw::Result<bool> started = waveApp.InitInstance(options);
        if (!started.ok()) {
            std::cerr << "orvendale-waves: " << started.error() << '\n';
            return 1;
        }
        if (!started.value())
            return 0;
        result = app.exec();
    }
    // The windows are gone: a tone that was playing fades out before the program ends.
    ListenControls::FinishFades();
    return result;
}
