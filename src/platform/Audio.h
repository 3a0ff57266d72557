#pragma once
// Music clips and short sound effects played through SDL2_mixer. The device opens on first use:
// the window build plays through the sound card, a headless run (SDL_AUDIODRIVER=dummy) through
// the silent driver. One clip plays at a time; effects play over it on channels of their own.
// Everything runs on the frame thread.
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::audio {

// A decoded-on-demand Ogg Vorbis clip; the bytes stay alive with it.
class Clip;
using ClipPtr = std::shared_ptr<Clip>;

// Opens the audio device once; false (and a warning) when there is none.
bool open();
// A clip from Ogg Vorbis bytes; null when the bytes are no clip the mixer can read.
ClipPtr loadOgg(std::vector<uint8_t> bytes);
// Starts the clip (loops -1: for ever); false when no device is open or the clip fails.
bool play(const ClipPtr& clip, int loops);
void stop();
bool isPlaying();
// A short sound effect held in memory.
class Sound;
using SoundPtr = std::shared_ptr<Sound>;
// An effect from 16-bit mono samples at `rate` Hz (8000 to 48000, at most ten seconds); null
// when there is no device or the samples are none.
SoundPtr loadPcm(const std::vector<int16_t>& samples, int rate);
// Plays the effect once over the music; false when it cannot.
bool playSound(const SoundPtr& sound);
// Effects started since the process began (for the diagnostics and tests).
int soundsStarted();

// Stops the music and closes the device (the host, before SDL shuts down). Clips are to be
// dropped before: one dropped later frees nothing.
void close();
// The driver the device opened with ("dummy" when headless), empty when closed.
const char* driverName();

}  // namespace platform::audio
