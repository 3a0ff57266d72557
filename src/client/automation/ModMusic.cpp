// The background music of the layer. The server's resource download hands the clips over one
// message each; the client keeps clip i as the record "music_" + i + ".ogg": the plain Ogg
// Vorbis bytes, encrypted in the record store like every record, with their count in
// "musicSize". The player reads them back through the record store and hands the bytes to the
// audio device (SDL2_mixer; the silent driver when headless).
#include <fmt/format.h>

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
}

Command& ModFunc::cmdMusic() {
    static Command cmd("Nhạc", &listener(), 60, std::any{});
    return cmd;
}

}  // namespace KV_CLIENT_NS
