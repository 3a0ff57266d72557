#pragma once
// Music clips played through SDL2_mixer. The device opens on first use: the window build plays
// through the sound card, a headless run (SDL_AUDIODRIVER=dummy) through the silent driver. One
// clip plays at a time; everything runs on the frame thread.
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
// Stops the music and closes the device (the host, before SDL shuts down). Clips are to be
// dropped before: one dropped later frees nothing.
void close();
// The driver the device opened with ("dummy" when headless), empty when closed.
const char* driverName();

}  // namespace platform::audio
