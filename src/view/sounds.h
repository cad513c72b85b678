#pragma once
// The program's own sounds, shipped as resources (made by tools/make-sounds): a soft hum that
// loops while a wave field is constructed ("run.wav") and a chime when it is ready
// ("chime.wav"). They play through Qt Multimedia when the program is built with it, sounds are
// on and the platform can play them; otherwise nothing plays. Playing never waits, and a
// missing sound device is no error.
//
// Threading: user-interface thread only.

#include <QString>

#include <memory>
#include <string>

class QObject;

/// The resource path of the program's sound `name`, for example ":/sounds/run.wav"; empty
/// when the program has no sound of that name.
QString SoundResource(const std::string& name);

/// Whether the program plays its sounds: on until switched off. The choice holds for the
/// process; the frame keeps it among the user's settings.
bool SoundsEnabled();
/// Switches the program's sounds on or off; off also stops the chime that may be playing.
void SetSoundsEnabled(bool on);

/// Can the program make sounds here: built with Qt Multimedia, on a platform with a screen
/// (not the offscreen platform of tests and headless pictures) and with an audio output.
bool SoundsAvailable();

/// Starts the program's sound `name` looping; it plays until the returned object is
/// destroyed. Null when nothing plays (sounds off or not available, or no such sound).
std::unique_ptr<QObject> StartSoundLoop(const std::string& name);

/// Plays the program's sound `name` once, without waiting for it; nothing when sounds are off
/// or not available.
void PlaySoundOnce(const std::string& name);
