// The desktop program: orvendale-waves [FILE.wve] [--snapshot OUT.png ...] [--print ...].
#include "app/waveapp.h"
#include "measure/qt/listencontrols.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstring>
#include <iostream>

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

int BadCommandLine(const QString& error) {
    std::cerr << "orvendale-waves: " << error.toStdString() << '\n' << CWaveApp::kUsage << '\n';
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    AppOptions options;
    QString error;
    if (AsksForHelpOrVersion(argc, argv)) {
        // Help and version need no display.
        QCoreApplication core(argc, argv);
        if (!CWaveApp::ParseCommandLine(core.arguments().mid(1), &options, &error))
            return BadCommandLine(error);
        std::cout << (options.help ? CWaveApp::HelpText() : CWaveApp::VersionText()).toStdString();
        std::cout.flush();
        return std::cout ? 0 : 1;
    }
    QApplication app(argc, argv);
    if (!CWaveApp::ParseCommandLine(app.arguments().mid(1), &options, &error))
        return BadCommandLine(error);
    options.splash = options.snapshot.isEmpty() && !options.print && options.printToPdf.isEmpty();
    options.examplesAtFirstStart = options.splash;
    int result = 0;
    {
        CWaveApp waveApp;
        const int code = waveApp.InitInstance(options, &error);
        if (code >= 0) {
            if (code != 0)
                std::cerr << "orvendale-waves: " << error.toStdString() << '\n';
            return code;
        }
        result = app.exec();
    }
    // The windows are gone: a tone that was playing fades out before the program ends.
    ListenControls::FinishFades();
    return result;
}
