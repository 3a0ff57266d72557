#include "platform/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <set>

#include "platform/Log.h"

namespace platform::audio {

class Clip;
namespace {
bool opened = false;
// Every clip in memory: close() frees their decoders first. Never destroyed, since clips held by
// statics may outlive any other static of this file.
std::set<Clip*>& liveClips() {
    static auto* clips = new std::set<Clip*>;
    return *clips;
}
}  // namespace

class Clip {
  public:
    explicit Clip(std::vector<uint8_t> b) : bytes(std::move(b)) { liveClips().insert(this); }
    ~Clip() {
        liveClips().erase(this);
        if (music && opened) Mix_FreeMusic(music);
    }
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;
    std::vector<uint8_t> bytes;  // Mix_Music reads from these while it plays
    Mix_Music* music = nullptr;
};

class Sound {
  public:
    explicit Sound(Mix_Chunk* c) : chunk(c) { liveSounds().insert(this); }
    ~Sound() {
        liveSounds().erase(this);
        if (chunk && opened) Mix_FreeChunk(chunk);
    }
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    static std::set<Sound*>& liveSounds() {
        static auto* sounds = new std::set<Sound*>;
        return *sounds;
    }
    Mix_Chunk* chunk = nullptr;
};

namespace {
bool failed = false;
ClipPtr playing;  // kept alive while the mixer plays it
int started = 0;

void putLE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}
}  // namespace

bool open() {
    if (opened) return true;
    if (failed) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logf(-1, LogLevel::Warning, "audio: no audio ({})", SDL_GetError());
        failed = true;
        return false;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        logf(-1, LogLevel::Warning, "audio: no Ogg Vorbis decoder ({})", Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        logf(-1, LogLevel::Warning, "audio: the device does not open ({})", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        failed = true;
        return false;
    }
    opened = true;
    logf(-1, LogLevel::Info, "audio: open on driver {}", driverName());
    return true;
}

ClipPtr loadOgg(std::vector<uint8_t> bytes) {
    // An Ogg stream begins with its page marker; anything else is refused before the device opens.
    if (bytes.size() < 4 || bytes.size() > static_cast<size_t>(INT32_MAX) || bytes[0] != 'O' ||
        bytes[1] != 'g' || bytes[2] != 'g' || bytes[3] != 'S')
        return nullptr;
    if (!open()) return nullptr;
    auto clip = std::make_shared<Clip>(std::move(bytes));
    SDL_RWops* rw = SDL_RWFromConstMem(clip->bytes.data(), static_cast<int>(clip->bytes.size()));
    if (!rw) return nullptr;
    clip->music = Mix_LoadMUSType_RW(rw, MUS_OGG, 1);  // frees rw
    if (!clip->music) {
        logf(-1, LogLevel::Warning, "audio: not an Ogg Vorbis clip ({})", Mix_GetError());
        return nullptr;
    }
    return clip;
}

bool play(const ClipPtr& clip, int loops) {
    if (!clip || !clip->music || !open()) return false;
    if (Mix_PlayMusic(clip->music, loops) != 0) {
        logf(-1, LogLevel::Warning, "audio: the clip does not play ({})", Mix_GetError());
        return false;
    }
    playing = clip;
    return true;
}

SoundPtr loadPcm(const std::vector<int16_t>& samples, int rate) {
    if (samples.empty() || rate < 8000 || rate > 48000 || samples.size() > static_cast<size_t>(rate) * 10)
        return nullptr;
    if (!open()) return nullptr;
    // A WAV file in memory, so the mixer converts the samples to the device's format itself.
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> wav;
    wav.reserve(44 + dataBytes);
    for (char ch : {'R', 'I', 'F', 'F'}) wav.push_back(static_cast<uint8_t>(ch));
    putLE(wav, 36 + dataBytes, 4);
    for (char ch : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) wav.push_back(static_cast<uint8_t>(ch));
    putLE(wav, 16, 4);
    putLE(wav, 1, 2);  // PCM
    putLE(wav, 1, 2);  // mono
    putLE(wav, static_cast<uint32_t>(rate), 4);
    putLE(wav, static_cast<uint32_t>(rate) * 2, 4);
    putLE(wav, 2, 2);
    putLE(wav, 16, 2);
    for (char ch : {'d', 'a', 't', 'a'}) wav.push_back(static_cast<uint8_t>(ch));
    putLE(wav, dataBytes, 4);
    for (int16_t s : samples) putLE(wav, static_cast<uint16_t>(s), 2);
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    if (!rw) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);  // copies the samples and frees rw
    if (!chunk) {
        logf(-1, LogLevel::Warning, "audio: the effect does not load ({})", Mix_GetError());
        return nullptr;
    }
    return std::make_shared<Sound>(chunk);
}

bool playSound(const SoundPtr& sound) {
    if (!sound || !sound->chunk || !open()) return false;
    if (Mix_PlayChannel(-1, sound->chunk, 0) < 0) {
        logf(-1, LogLevel::Warning, "audio: the effect does not play ({})", Mix_GetError());
        return false;
    }
    ++started;
    return true;
}

int soundsStarted() {
    return started;
}

void stop() {
    if (!opened) return;
    Mix_HaltMusic();
    playing.reset();
}

bool isPlaying() {
    return opened && Mix_PlayingMusic() != 0;
}

void close() {
    if (!opened) return;
    Mix_HaltMusic();
    playing.reset();
    // Clips still held (by whoever keeps them past the mixer) lose their decoders now, while
    // the mixer can free them; they stay as bytes that no longer play.
    for (Clip* c : liveClips())
        if (c->music) {
            Mix_FreeMusic(c->music);
            c->music = nullptr;
        }
    Mix_HaltChannel(-1);
    for (Sound* s : Sound::liveSounds())
        if (s->chunk) {
            Mix_FreeChunk(s->chunk);
            s->chunk = nullptr;
        }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    opened = false;
}

const char* driverName() {
    if (!opened) return "";
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

}  // namespace platform::audio
