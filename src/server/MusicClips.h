#pragma once
// The background music the server hands out with its resources: short tunes synthesized here
// (a few plain tones with a soft start and end) and encoded as Ogg Vorbis, made once per
// process.
#include <cstdint>
#include <string>
#include <vector>

namespace kvserver {

struct MusicClip {
    std::string name;
    std::vector<uint8_t> ogg;
};

const std::vector<MusicClip>& musicClips();

// Ogg Vorbis bytes of a mono tune: each note (Hz, 0 a rest) lasts noteSeconds.
std::vector<uint8_t> encodeTune(const std::vector<double>& notes, double noteSeconds, int rate = 22050);

}  // namespace kvserver
