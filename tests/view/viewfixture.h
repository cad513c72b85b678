#pragma once
// Shared set-up of the view tests: a document (empty or an example experiment), a shown
// Workbench view on it with silent run services, and helpers for modal windows.

#include "field/runservices.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "model/wavedocfile.h"
#include "objects/registry.h"
#include "view/waveview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

/// Processes events until done() holds (at most 60 s).
inline void WaitUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

/// A document and a view on it, shown on the offscreen platform.
class ViewFixture : public ::testing::Test {
protected:
    /// Loads an example experiment of res/examples (before the view is made).
    void LoadExample(const std::string& name) {
        const kw::Result<void> loaded =
            LoadWaveDocFile(*doc, std::string(KW_EXAMPLES_DIR) + "/" + name);
        ASSERT_TRUE(loaded.ok()) << loaded.error();
    }

    /// The view, size width x height, with messages collected and silent services.
    void MakeView(int width = 500, int height = 400) {
        view = std::make_unique<CWaveView>(doc.get());
        view->SetMessageSink(&messages);
        view->SetRunServices(std::make_unique<HeadlessRunServices>(&doc->GetRunFolder()));
        view->resize(width, height);
        view->show();
        QApplication::processEvents();
    }

    /// Processes events for ms milliseconds.
    static void Wait(int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    std::unique_ptr<CWaveDoc> doc = std::make_unique<CWaveDoc>(WaveObjectFactory());
    CollectingMessageSink messages;
    std::unique_ptr<CWaveView> view;
};

/// Calls act on the first top-level widget of type T that appears, polled from the event
/// loop (modal windows run their own loops); gives up after timeoutMs.
template <class T> void WhenWindowAppears(std::function<void(T*)> act, int timeoutMs = 20000) {
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act, timeoutMs] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<T*>(widget); window && window->isVisible()) {
                timer->stop();
                timer->deleteLater();
                delete clock;
                act(window);
                return;
            }
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
        }
    });
    timer->start(0);
}
