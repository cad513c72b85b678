#include "view/sounds.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QUrl>

#ifdef KW_HAVE_MULTIMEDIA
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#endif

// Outside any namespace: the resource's registration function is a global one.
static void InitSoundResources() {
    // The sounds live in a resource of this static library: register it once.
    static const bool done = [] {
        Q_INIT_RESOURCE(sounds);
        return true;
    }();
    (void)done;
}

namespace {

bool g_bSoundsEnabled = true;

#ifdef KW_HAVE_MULTIMEDIA
// A sound effect of resource, looping or not, owned by the caller.
std::unique_ptr<QSoundEffect> MakeEffect(const QString& resource, bool loop) {
    auto effect = std::make_unique<QSoundEffect>();
    effect->setSource(QUrl(QStringLiteral("qrc") + resource));
    effect->setLoopCount(loop ? QSoundEffect::Infinite : 1);
    // Soft: the sounds accompany the lesson, they do not interrupt it.
    effect->setVolume(0.5f);
    return effect;
}

// The effect that plays the single sounds; a child of the application, so that it goes
// before the application does.
QPointer<QSoundEffect> g_pOnce;
#endif

} // namespace

QString SoundResource(const std::string& name) {
    InitSoundResources();
    if (name.empty() || name.find('/') != std::string::npos)
        return {};
    const QString resource = QStringLiteral(":/sounds/") + QString::fromStdString(name);
    return QFile::exists(resource) ? resource : QString();
}

bool SoundsEnabled() {
    return g_bSoundsEnabled;
}

void SetSoundsEnabled(bool on) {
    g_bSoundsEnabled = on;
#ifdef KW_HAVE_MULTIMEDIA
    if (!on && g_pOnce)
        g_pOnce->stop();
#endif
}

bool SoundsAvailable() {
#ifdef KW_HAVE_MULTIMEDIA
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    static const bool output = !QMediaDevices::defaultAudioOutput().isNull();
    return output;
#else
    return false;
#endif
}

std::unique_ptr<QObject> StartSoundLoop(const std::string& name) {
    if (!g_bSoundsEnabled || !SoundsAvailable())
        return nullptr;
#ifdef KW_HAVE_MULTIMEDIA
    const QString resource = SoundResource(name);
    if (resource.isEmpty())
        return nullptr;
    std::unique_ptr<QSoundEffect> effect = MakeEffect(resource, true);
    effect->play();
    return effect;
#else
    return nullptr;
#endif
}

void PlaySoundOnce(const std::string& name) {
    if (!g_bSoundsEnabled || !SoundsAvailable())
        return;
#ifdef KW_HAVE_MULTIMEDIA
    const QString resource = SoundResource(name);
    if (resource.isEmpty())
        return;
    if (!g_pOnce) {
        g_pOnce = MakeEffect(resource, false).release();
        g_pOnce->setParent(QCoreApplication::instance());
    } else if (g_pOnce->source() != QUrl(QStringLiteral("qrc") + resource)) {
        g_pOnce->setSource(QUrl(QStringLiteral("qrc") + resource));
    }
    g_pOnce->play();
#endif
}
