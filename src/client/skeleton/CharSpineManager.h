#pragma once
// Where skeleton data comes from, how it is named, cached, decrypted and stored: the class-wide
// store of this client copy. Skeletons come from the packaged resources ("SpineData/<name>.kvsb")
// and from bundles the server sends in the resource download, kept in the record store.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/TabTraits.h"
#include "skeleton/SkeletonData.h"

namespace KV_CLIENT_NS {

class CharSpine;

class CharSpineManager {
  public:
    static constexpr const char* kDefaultSkeleton = "Vashu_trang";
    static constexpr const char* kResourceFolder = "SpineData";
    static constexpr const char* kBundleExtension = ".kvsb";
    static constexpr size_t kMaxNameBytes = 64;  // longer names from the server are refused
    static constexpr size_t kBundleKeyLength = 22;

    // Cache key -> skeleton data; filled from the resources and from bundles.
    static inline std::unordered_map<std::string, SkeletonDataPtr> cachedSkeletons;
    // The skeleton objects of other characters (not owned: each character owns its CharSpine).
    static inline std::vector<CharSpine*> gameObjects;
    // Goes up whenever a bundle arrives or loads, so that characters still waiting for their
    // skeleton (drawing the default one) look again.
    static inline uint64_t generation = 0;
    // Fixed steps of game time so far; the host's count unless a test sets another clock.
    static inline std::function<long()> stepClock;

    // Lower case, every "_skeletondata" removed, trimmed.
    static std::string NormalizeSkeletonCacheKey(const std::string& name);
    // The record of a bundle: Base64 of "sp_" + the name in lower case, "=" removed. "+" and
    // "/" become "-" and "_", so that two names can never share a record.
    static std::string GetObfuscatedRmsName(const std::string& name);

    static SkeletonDataPtr GetSkeletonData(const std::string& rawName);
    // Keeps the bundle (still encrypted) as the record of its name; the next lookup loads it.
    static void ReceiveBundleFromServer(const std::string& rawName, const std::vector<int8_t>& bytes);
    // Decrypts and reads the bundle and caches its skeleton under the name's key; false (with an
    // error line naming the bundle) when it cannot be read.
    static bool LoadBundleToRAM(const std::string& name, std::vector<uint8_t> encryptedBytes);
    static void DecryptBundle(std::vector<uint8_t>& bytes);
    static SkeletonDataPtr TryLoadSkeletonDataFromResources(const std::string& cacheKey,
                                                            const std::string& rawName);
    // Every packaged skeleton, cached under its key (a key already cached is kept).
    static void LoadAllSkeletonsFromResources();
    // The stepwise form: at most `batch` skeletons per call; true once all are done.
    static bool LoadSkeletonsFromResourcesStep(size_t batch = 5);

    static void AddSkeletonGameObject(CharSpine* obj);
    static void RemoveSkeletonGameObject(CharSpine* obj);
    // Frees the runtime objects of every listed skeleton object and empties the list.
    static void DestroyAll();

    // The shared bundle key (the "bundle.key" setting; 22 ASCII characters).
    static std::string bundleKey();
    static long steps();
    static void resetState();

  private:
    static std::vector<std::string> resourceSkeletonFiles();
    static SkeletonDataPtr loadResourceFile(const std::string& file);
    static inline std::vector<std::string> pendingResources;
    static inline bool pendingListed = false;
};

}  // namespace KV_CLIENT_NS
