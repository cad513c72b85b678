// The program's sounds as the sound player reads them: Qt Multimedia's sound effect loads each
// from the program's resources (it decodes without a sound device, so a resource it cannot
// read would show here).

#include "view/sounds.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QUrl>
#include <gtest/gtest.h>

#if __has_include(<QSoundEffect>)
#include <QSoundEffect>

namespace {

TEST(SoundsPlayerTest, EverySoundLoadsFromTheResources) {
    for (const char* name : {"run.wav", "chime.wav"}) {
        SCOPED_TRACE(name);
        const QString resource = SoundResource(name);
        ASSERT_FALSE(resource.isEmpty());
        QSoundEffect effect;
        effect.setSource(QUrl(QStringLiteral("qrc") + resource));
        QElapsedTimer clock;
        clock.start();
        while (
            (effect.status() == QSoundEffect::Loading || effect.status() == QSoundEffect::Null) &&
            clock.elapsed() < 10000)
            QGuiApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(effect.status(), QSoundEffect::Ready);
    }
}

} // namespace
#endif
