// The desktop program: orvendale-waves [FILE.wve] [--snapshot OUT.png ...].
#include "app/waveapp.h"

#include <QApplication>

#include <iostream>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    AppOptions options;
    QString error;
    if (!CWaveApp::ParseCommandLine(app.arguments().mid(1), &options, &error)) {
        std::cerr << "orvendale-waves: " << error.toStdString() << '\n' << CWaveApp::kUsage << '\n';
        return 2;
    }
    options.splash = options.snapshot.isEmpty();
    CWaveApp waveApp;
    const int code = waveApp.InitInstance(options, &error);
    if (code >= 0) {
        if (code != 0)
            std::cerr << "orvendale-waves: " << error.toStdString() << '\n';
        return code;
    }
    return app.exec();
}
