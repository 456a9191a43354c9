#pragma once

#include <QString>

#include <functional>

// Whether the machine can play sound, and what the program does when it
// cannot. Sound is played through a sound server (PulseAudio, or PipeWire
// with its PulseAudio service) or straight to a sound card; without either,
// the media back end fails to start a video whose pipeline has an audio
// sink, and speech is silent.
namespace SoundOutput {

// Whether there is somewhere to play sound: the server named by
// PULSE_SERVER, a server's socket in the user's runtime folder, or a
// playback device of a sound card. Asked again at every call (cheap).
bool available();

// Replaces the check of available() (tests); an empty function restores it.
void setCheck(std::function<bool()> check);

// To be called before a media player is made: without sound output, the
// media back end's audio goes to a sink that discards it, so that a video
// plays in silence instead of failing. A sink chosen in the environment
// (QT_GSTREAMER_PLAYBIN_AUDIOSINK) is left as it is.
void prepareMediaPlayback();

// The notice for the user, once per run: the first call made while
// available() is false returns the text, every other call an empty text.
QString takeSilenceNotice();
// Forgets that the notice was given (tests).
void resetSilenceNotice();

// The text of the notice, in the user's language.
QString silenceNoticeText();

} // namespace SoundOutput
