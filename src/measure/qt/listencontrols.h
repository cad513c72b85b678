#pragma once
// The Listen button and volume control of an observer's Measure panel: while Listen is down,
// the field at the observer plays through the sound output, shifted into the audible range
// (ListenTone) and following the run frame by frame; it fades out while the run pauses or is
// stopped, and on every way the sound ends (Listen released, the panel or the window closed,
// the program quit): the output plays on until the tone is quiet in its whole buffer. Hidden,
// and silent, where the program cannot make sounds (no sound output, built without Qt
// Multimedia, or a headless platform).
//
// Threading: user-interface thread; the tone is read by the sound output on its own terms
// (ListenTone locks).

#include "measure/listentone.h"

#include <QElapsedTimer>
#include <QWidget>

#include <memory>

class CWaveObj;
class CWaveView;
class QPushButton;
class QSlider;
class QTimer;

/// The controls; a child of the panel window.
class ListenControls : public QWidget {
    Q_OBJECT
public:
    /// Controls for observer (not owned; it must outlive the controls or be forgotten with
    /// Detach) shown by view (not owned), inside parent.
    ListenControls(CWaveView& view, CWaveObj& observer, QWidget* parent);
    ~ListenControls() override;

    /// Can the program play the observer's sound here?
    static bool Available();
    /// Lets the sounds that are fading out (of controls already gone) finish, for at most
    /// timeoutMs: the program calls it once its event loop has ended, so that quitting never
    /// cuts a tone mid-cycle.
    static void FinishFades(int timeoutMs = 500);

    /// One frame of the run at time t (seconds): the tone follows the field at the observer.
    void OnSample(double t);
    /// The observer is going away: the sound stops and the controls read nothing more.
    void Detach();

    /// The synthesiser, for the tests.
    ListenTone& Tone() { return *m_pTone; }
    /// Is the sound playing (Listen down on a machine that can play it)?
    bool IsListening() const;
    /// The controls, for the tests.
    QPushButton* ListenButton() const { return m_pButton; }
    QSlider* VolumeSlider() const { return m_pVolume; }

    /// The sound output while listening (its parts are the sound library's); it outlives the
    /// controls while it fades out.
    struct Output;

private:
    void SetListening(bool on);
    void OnQuietCheck();

    CWaveView* m_pView;    // not owned
    CWaveObj* m_pObserver; // not owned; null once detached
    std::shared_ptr<ListenTone> m_pTone;
    QPushButton* m_pButton = nullptr; // owned by the widget tree
    QSlider* m_pVolume = nullptr;     // owned by the widget tree
    QTimer* m_pQuiet = nullptr;       // owned by the widget tree
    QElapsedTimer m_sinceFrame;
    double m_dLastTime = -1;
    std::unique_ptr<Output> m_pOutput; // the sound output while listening
};
