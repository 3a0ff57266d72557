// The background music of the layer. The server's resource download hands the clips over one
// message each; the client keeps clip i as the record "music_" + i + ".ogg": the plain Ogg
// Vorbis bytes, encrypted in the record store like every record, with their count in
// "musicSize". The player reads them back through the record store and hands the bytes to the
// audio device (SDL2_mixer; the silent driver when headless).
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "app/GameCanvas.h"
#include "app/Rms.h"
#include "app/mSystem.h"
#include "automation/ModFunc.h"
#include "platform/Audio.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {
namespace {

class MusicListener : public IActionListener {
  public:
    void perform(int idAction, std::any) override {
        if (idAction == 60) ModFunc::PerformMusic();
    }
};

MusicListener& listener() {
    static MusicListener l;
    return l;
}

size_t nextClip = 0;

}  // namespace

std::string ModFunc::MusicRecordName(int index) {
    return fmt::format("music_{}.ogg", index);
}

void ModFunc::InitMusic() {
    musics.clear();
    nextClip = 0;
    musicCount = std::max(0, Rms::loadRMSInt("musicSize"));
    for (int i = 0; i < musicCount; ++i) {
        const std::string name = MusicRecordName(i);
        const auto bytes = Rms::loadRMS(name);
        if (!bytes) {
            mSystem::println("File does not exist: " + Rms::recordPath(name));
            continue;
        }
        std::vector<uint8_t> raw(bytes->size());
        for (size_t k = 0; k < raw.size(); ++k) raw[k] = static_cast<uint8_t>((*bytes)[k]);
        if (auto clip = platform::audio::loadOgg(std::move(raw)))
            musics.push_back(std::move(clip));
        else
            mSystem::println("music: " + name + " is no clip the player reads");
    }
}

bool ModFunc::PlayMusic() {
    if (musics.empty()) return false;
    const size_t k = nextClip % musics.size();
    nextClip = k + 1;
    return platform::audio::play(musics[k], -1);
}

void ModFunc::PerformMusic() {
    mSystem::println(fmt::format("Music {}", musics.size()));
    PlayMusic();
    GameScr::addInfo("Đã bật trình phát nhạc");
}

void ModFunc::StopMusic() {
    platform::audio::stop();
    musics.clear();
    noticeSound.reset();
}

std::vector<int16_t> ModFunc::NoticeChime(int rate) {
    // Two bell-like notes (E6, then A6), each struck and fading, with a soft start against clicks.
    struct Note {
        double hz, seconds;
    };
    constexpr Note kNotes[] = {{1318.5, 0.12}, {1760.0, 0.28}};
    constexpr double kPi = 3.14159265358979323846, kAttack = 0.005, kLevel = 0.35 * 32767;
    std::vector<int16_t> out;
    for (const Note& n : kNotes) {
        const int count = static_cast<int>(n.seconds * rate);
        for (int i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / rate;
            const double envelope = std::min(1.0, t / kAttack) * std::exp(-t * 9.0);
            const double wave = std::sin(2 * kPi * n.hz * t) + 0.3 * std::sin(4 * kPi * n.hz * t);
            out.push_back(static_cast<int16_t>(std::lround(kLevel * envelope * wave / 1.3)));
        }
    }
    return out;
}

bool ModFunc::PlayNoticeSound() {
    if (!GameCanvas::isPlaySound) return false;
    constexpr int kRate = 22050;
    if (!noticeSound) noticeSound = platform::audio::loadPcm(NoticeChime(kRate), kRate);
    return platform::audio::playSound(noticeSound);
}

Command& ModFunc::cmdMusic() {
    static Command cmd("Nhạc", &listener(), 60, std::any{});
    return cmd;
}

}  // namespace KV_CLIENT_NS
