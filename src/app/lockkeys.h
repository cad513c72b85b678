#pragma once
// The CAP, NUM and SCRL indicators of the status bar. Qt has no query for the lock keys'
// state: on X11 every key event carries the modifier mask (Lock is Caps Lock, Mod2 Num Lock);
// elsewhere, and for Scroll Lock, the indicators follow the presses of the lock keys seen by
// the program.

#include <QObject>

class QEvent;
class QLabel;
class QStatusBar;

/// The three lock-key panes at the right of a status bar.
class LockKeyIndicators : public QObject {
    Q_OBJECT
public:
    /// Adds the panes to bar and watches the application's key events.
    explicit LockKeyIndicators(QStatusBar* bar);

    /// The states shown.
    bool CapsLock() const { return m_bCaps; }
    bool NumLock() const { return m_bNum; }
    bool ScrollLock() const { return m_bScroll; }

    /// Takes the states from an X11 modifier mask (Lock 0x02, Mod2 0x10).
    void SetFromNativeModifiers(quint32 modifiers);
    /// A lock key was pressed (a Qt::Key value): its state toggles.
    void LockKeyPressed(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Update();

    QLabel* m_pCaps;   // owned by the status bar
    QLabel* m_pNum;    // owned by the status bar
    QLabel* m_pScroll; // owned by the status bar
    bool m_bCaps = false;
    bool m_bNum = false;
    bool m_bScroll = false;
    bool m_bNative = false; ///< the platform reports the modifier mask
    /// The key event last taken (time stamp, type, key).
    struct SeenKey {
        quint64 timestamp = 0;
        int type = 0;
        int key = 0;
        bool operator==(const SeenKey&) const = default;
    };
    SeenKey m_lastKey;
};
