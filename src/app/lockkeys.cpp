#include "app/lockkeys.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

namespace {
constexpr quint32 kX11LockMask = 0x02;
constexpr quint32 kX11Mod2Mask = 0x10;

QLabel* MakePane(QStatusBar* bar, const QString& widest) {
    auto* pane = new QLabel(bar);
    pane->setAlignment(Qt::AlignCenter);
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(widest) + 8);
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addPermanentWidget(pane);
    return pane;
}
} // namespace

LockKeyIndicators::LockKeyIndicators(QStatusBar* bar) : QObject(bar) {
    m_pCaps = MakePane(bar, tr("CAP"));
    m_pNum = MakePane(bar, tr("NUM"));
    m_pScroll = MakePane(bar, tr("SCRL"));
    m_pCaps->setObjectName(QStringLiteral("CapsLockPane"));
    m_pNum->setObjectName(QStringLiteral("NumLockPane"));
    m_pScroll->setObjectName(QStringLiteral("ScrollLockPane"));
    m_bNative = QGuiApplication::platformName() == QLatin1String("xcb");
    qApp->installEventFilter(this);
    Update();
}

void LockKeyIndicators::SetFromNativeModifiers(quint32 modifiers) {
    m_bCaps = (modifiers & kX11LockMask) != 0;
    m_bNum = (modifiers & kX11Mod2Mask) != 0;
    Update();
}

void LockKeyIndicators::LockKeyPressed(int key) {
    if (key == Qt::Key_CapsLock)
        m_bCaps = !m_bCaps;
    else if (key == Qt::Key_NumLock)
        m_bNum = !m_bNum;
    else if (key == Qt::Key_ScrollLock)
        m_bScroll = !m_bScroll;
    Update();
}

bool LockKeyIndicators::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A key event reaches the filter once per widget it propagates to: take it once.
        const SeenKey seen{key->timestamp(), int(event->type()), key->key()};
        if (event->spontaneous() && !(seen == m_lastKey)) {
            m_lastKey = seen;
            const bool isPress = event->type() == QEvent::KeyPress;
            if (m_bNative) {
                // X11 reports the mask from before the key: a lock key's own press has not
                // toggled it yet, so the release carries the new state.
                if (!isPress || (key->key() != Qt::Key_CapsLock && key->key() != Qt::Key_NumLock))
                    SetFromNativeModifiers(key->nativeModifiers());
                if (isPress && key->key() == Qt::Key_ScrollLock && !key->isAutoRepeat())
                    LockKeyPressed(Qt::Key_ScrollLock);
            } else if (isPress && !key->isAutoRepeat()) {
                LockKeyPressed(key->key());
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void LockKeyIndicators::Update() {
    // As on the classic status bar: the name shows while the lock is on.
    m_pCaps->setText(m_bCaps ? tr("CAP") : QString());
    m_pNum->setText(m_bNum ? tr("NUM") : QString());
    m_pScroll->setText(m_bScroll ? tr("SCRL") : QString());
}
