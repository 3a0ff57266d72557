/*
 * Finds skeleton data by name and keeps it in one class-wide cache. A lookup normalises the name
 * to a key, then tries the cache, the packaged files and the record store in that order; whatever
 * loads is cached under the key. A bundle from the server is only stored, and its cached entry
 * dropped, so decrypting and parsing wait for a lookup that reaches the record. The generation
 * counter tells holders of older results to look again. Packaged files can also be loaded ahead,
 * all at once or in batches spread over several calls.
 */
#include "skeleton/CharSpineManager.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/Main.h"
#include "app/Rms.h"
#include "app/mSystem.h"
#include "platform/Base64.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "platform/SkeletonBundle.h"
#include "skeleton/CharSpine.h"
#include "skeleton/SkeletonJson.h"

namespace KV_CLIENT_NS {
namespace {
// Changes only A to Z and leaves other bytes alone, so UTF-8 names stay intact and the result does
// not depend on the locale.
std::string lowerAscii(std::string s) {
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return s;
}

std::string trim(const std::string& s) {
    const auto isSpace = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
    size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string resourceDirectory() {
    return platform::files::resourcePath(CharSpineManager::kResourceFolder);
}
}  // namespace

// The search restarts from the beginning after each erase because a removal can join the text
// around it into a new suffix: "_skeleton_skeletondatadata" becomes "_skeletondata" and then "". A
// name made only of suffixes and blanks therefore gives an empty key, which callers have to check
// for.
std::string CharSpineManager::NormalizeSkeletonCacheKey(const std::string& name) {
    if (name.empty()) return "";
    std::string key = lowerAscii(name);
    static constexpr std::string_view kSuffix = "_skeletondata";
    for (size_t at = key.find(kSuffix); at != std::string::npos; at = key.find(kSuffix))
        key.erase(at, kSuffix.size());
    return trim(key);
}

// For "Vashu_trang" the text is "sp_vashu_trang", 14 bytes, which Base64 turns into 20 characters
// with one "="; the record name is the remaining 19. Changing any step here makes bundles already
// stored under the old names unreachable.
std::string CharSpineManager::GetObfuscatedRmsName(const std::string& name) {
    const std::string text = "sp_" + lowerAscii(name);
    std::string b64 = platform::base64::encode(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    std::string out;
    out.reserve(b64.size());
    for (char ch : b64) {
        if (ch == '=') continue;
        out += ch == '+' ? '-' : ch == '/' ? '_' : ch;
    }
    return out;
}

// A clock set in stepClock wins over the engine's count; with neither, time stands at 0.
long CharSpineManager::steps() {
    if (stepClock) return stepClock();
    return Main::engine ? Main::engine->fixedStepCount() : 0;
}

std::string CharSpineManager::bundleKey() {
    return platform::bundle::sharedKey();
}

void CharSpineManager::DecryptBundle(std::vector<uint8_t>& bytes) {
    platform::bundle::xorBundle(bytes, bundleKey());
}

// The size test skips a file named just ".kvsb", so callers can cut the extension off and keep a
// non-empty stem. Sorting makes the order independent of the directory listing, which matters when
// two files normalise to the same key: the first one that loads is the one cached.
std::vector<std::string> CharSpineManager::resourceSkeletonFiles() {
    std::vector<std::string> out;
    for (const std::string& f : platform::files::listFiles(resourceDirectory()))
        if (f.size() > std::string_view(kBundleExtension).size() &&
            f.compare(f.size() - std::string_view(kBundleExtension).size(), std::string::npos,
                      kBundleExtension) == 0)
            out.push_back(f);
    std::sort(out.begin(), out.end());
    return out;
}

// Null when the file cannot be read within the size cap or does not parse; only the parse failure
// is logged here. The bytes go straight to readSkeleton, without the DecryptBundle step that
// stored bundles need.
SkeletonDataPtr CharSpineManager::loadResourceFile(const std::string& file) {
    auto bytes =
        platform::files::readAll(resourceDirectory() + "/" + file, platform::bundle::kMaxBundleBytes);
    if (!bytes) return nullptr;
    std::string error;
    auto data = readSkeleton(bytes->data(), bytes->size(), &error);
    if (!data) mSystem::LogError(fmt::format("skeleton resource {}: {}", file, error));
    return data;
}

SkeletonDataPtr CharSpineManager::TryLoadSkeletonDataFromResources(const std::string& cacheKey,
                                                                   const std::string& rawName) {
    // The packaged files are listed and compared by key, so a name reaches a file only when a
    // packaged file of that key exists; it never becomes a path of its own.
    const std::string wanted = NormalizeSkeletonCacheKey(cacheKey.empty() ? rawName : cacheKey);
    if (wanted.empty()) return nullptr;
    for (const std::string& f : resourceSkeletonFiles()) {
        const std::string stem = f.substr(0, f.size() - std::string_view(kBundleExtension).size());
        if (NormalizeSkeletonCacheKey(stem) != wanted) continue;
        // A file that fails to load does not end the search, since another file with the same key
        // may still work.
        if (SkeletonDataPtr data = loadResourceFile(f)) {
            cachedSkeletons.emplace(wanted, data);
            return cachedSkeletons[wanted];
        }
    }
    return nullptr;
}

// Returns null when nothing is found, and failures are not cached, so each later call for that
// name goes through the files and records again.
SkeletonDataPtr CharSpineManager::GetSkeletonData(const std::string& rawName) {
    std::string key = NormalizeSkeletonCacheKey(rawName);
    // A name that normalises to nothing falls back to its trimmed lower-case form, so it can still
    // be looked for.
    if (key.empty()) key = trim(lowerAscii(rawName));
    if (key.empty() || key.size() > kMaxNameBytes) return nullptr;
    if (auto it = cachedSkeletons.find(key); it != cachedSkeletons.end()) return it->second;
    if (SkeletonDataPtr data = TryLoadSkeletonDataFromResources(key, rawName)) return data;
    // Stored bundles are kept under the key, so any spelling of the name finds them; a record
    // under the name as given is looked at too.
    std::optional<Rms::Bytes> stored = Rms::loadRMS(GetObfuscatedRmsName(key));
    // The second lookup is skipped when the lower-case name equals the key, because both would
    // give the same record name.
    if (!stored && lowerAscii(rawName) != key) stored = Rms::loadRMS(GetObfuscatedRmsName(rawName));
    if (!stored) return nullptr;
    std::vector<uint8_t> bytes(stored->size());
    // The record store holds signed bytes and the bundle code takes unsigned ones; the cast keeps
    // the bit pattern, so -1 becomes 255.
    std::transform(stored->begin(), stored->end(), bytes.begin(),
                   [](int8_t b) { return static_cast<uint8_t>(b); });
    LoadBundleToRAM(key, std::move(bytes));
    // The cache is searched again instead of testing the load's result: an entry under the key is
    // what counts, and a failed load leaves none.
    auto it = cachedSkeletons.find(key);
    return it == cachedSkeletons.end() ? nullptr : it->second;
}

// The bytes are taken by value because decryption changes them in place. The size is checked
// before that work starts, and on any failure both the cache and the generation stay as they were.
bool CharSpineManager::LoadBundleToRAM(const std::string& name, std::vector<uint8_t> encryptedBytes) {
    if (encryptedBytes.size() > platform::bundle::kMaxBundleBytes) {
        mSystem::LogError(fmt::format("Không thể mở bundle: {} ({} bytes)", name, encryptedBytes.size()));
        return false;
    }
    DecryptBundle(encryptedBytes);
    auto bundle = platform::bundle::read(encryptedBytes);
    if (!bundle) {
        mSystem::LogError("Không thể mở bundle: " + name);
        return false;
    }
    std::string error;
    auto data = readSkeleton(*bundle, &error);
    if (!data) {
        mSystem::LogError(fmt::format("Bundle {} không có SkeletonDataAsset: {}", name, error));
        return false;
    }
    // Assignment replaces an older entry, unlike the emplace used for packaged files. A Skeleton
    // built on the old data shares ownership of it, so that data lives on until the last such pose
    // is gone.
    cachedSkeletons[NormalizeSkeletonCacheKey(name)] = std::move(data);
    ++generation;
    return true;
}

// The name and size limits are checked before anything is written, so a refused bundle leaves the
// record, the cache and the generation untouched.
void CharSpineManager::ReceiveBundleFromServer(const std::string& rawName, const std::vector<int8_t>& bytes) {
    const std::string key = NormalizeSkeletonCacheKey(rawName);
    if (key.empty() || key.size() > kMaxNameBytes || bytes.size() > platform::bundle::kMaxBundleBytes) {
        mSystem::LogError(
            fmt::format("skeleton bundle refused: name of {} bytes, {} bytes", rawName.size(), bytes.size()));
        return;
    }
    Rms::saveRMS(GetObfuscatedRmsName(key), bytes);
    // A newer bundle replaces what was cached for that name; the next lookup reads it.
    cachedSkeletons.erase(key);
    ++generation;
}

void CharSpineManager::LoadAllSkeletonsFromResources() {
    const std::vector<std::string> files = resourceSkeletonFiles();
    size_t stored = 0;
    for (const std::string& f : files) {
        const std::string key =
            NormalizeSkeletonCacheKey(f.substr(0, f.size() - std::string_view(kBundleExtension).size()));
        // Skipping cached keys saves the file read and keeps a skeleton that came from a bundle.
        // The log line below counts the files found first and the newly cached ones second: 12
        // files with 3 already cached report 12 and 9 when the rest load.
        if (key.empty() || cachedSkeletons.count(key)) continue;
        if (SkeletonDataPtr data = loadResourceFile(f)) {
            cachedSkeletons.emplace(key, std::move(data));
            ++stored;
        }
    }
    if (files.empty())
        mSystem::LogError("Không tìm thấy SkeletonDataAsset nào trong Resources/SpineData");
    else
        mSystem::println(
            fmt::format("Đã tải {} SkeletonDataAsset từ Resources ({} mới)", files.size(), stored));
}

// The directory is listed on the first call only, and again after resetState. Skipped and failed
// files use up the batch too: 12 files with a batch of 5 are handled as 5, 5 and 2, and the third
// call returns true.
bool CharSpineManager::LoadSkeletonsFromResourcesStep(size_t batch) {
    if (!pendingListed) {
        pendingResources = resourceSkeletonFiles();
        // Reversed so that pop_back, which moves no other element, still hands the files out in
        // sorted order.
        std::reverse(pendingResources.begin(), pendingResources.end());
        pendingListed = true;
        if (pendingResources.empty())
            mSystem::LogError("Không tìm thấy SkeletonDataAsset nào trong Resources/SpineData");
    }
    for (size_t n = 0; n < batch && !pendingResources.empty(); ++n) {
        const std::string f = pendingResources.back();
        pendingResources.pop_back();
        const std::string key =
            NormalizeSkeletonCacheKey(f.substr(0, f.size() - std::string_view(kBundleExtension).size()));
        if (key.empty() || cachedSkeletons.count(key)) continue;
        if (SkeletonDataPtr data = loadResourceFile(f)) cachedSkeletons.emplace(key, std::move(data));
    }
    return pendingResources.empty();
}

void CharSpineManager::AddSkeletonGameObject(CharSpine* obj) {
    if (obj && std::find(gameObjects.begin(), gameObjects.end(), obj) == gameObjects.end())
        gameObjects.push_back(obj);
}

void CharSpineManager::RemoveSkeletonGameObject(CharSpine* obj) {
    gameObjects.erase(std::remove(gameObjects.begin(), gameObjects.end(), obj), gameObjects.end());
}

// The list is swapped out before the loop, so a Destroy that adds or removes objects changes the
// empty member and not the vector being walked.
void CharSpineManager::DestroyAll() {
    std::vector<CharSpine*> objects;
    objects.swap(gameObjects);
    for (CharSpine* obj : objects) obj->Destroy();
}

// Forgets the listed objects without calling Destroy on them; use DestroyAll first when their
// runtime objects must go too.
void CharSpineManager::resetState() {
    cachedSkeletons.clear();
    gameObjects.clear();
    generation = 0;
    stepClock = nullptr;
    pendingResources.clear();
    pendingListed = false;
}

}  // namespace KV_CLIENT_NS
