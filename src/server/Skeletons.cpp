/*
 * Maps a character's head id to a skeleton name and keeps checked skeleton bundles in memory,
 * ready to be sent. load fills both tables from disk and has to run first; the lookups and message
 * builders then only read them. The two tables are loaded separately, and names in one are not
 * matched against the other. Bundles stay in plain form here and are encrypted on a copy whenever
 * messages are built.
 */
#include "server/Skeletons.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/SkeletonBundle.h"
#include "server/AccountStore.h"
#include "server/ByteWriter.h"

namespace kvserver {

// A malformed looks list makes the load fail, while a bad bundle is only logged and left out.
bool Skeletons::load(const std::string& worldDir, const std::string& resourceDir, Skeletons& out,
                     std::string& error) {
    namespace fs = std::filesystem;
    out = Skeletons{};
    if (auto text = platform::files::readText(worldDir + "/skeletons.json")) {
        // Parse exceptions are turned off, so broken text yields a discarded value, which fails
        // the object test below.
        const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
        if (!j.is_object() || !j.contains("looks") || !j["looks"].is_array()) {
            error = "skeletons.json: no \"looks\" list";
            return false;
        }
        for (const auto& look : j["looks"]) {
            // The types are tested before get, which throws on a mismatch. An empty name is
            // refused because skeletonFor returns one to say there is no skeleton.
            if (!look.is_object() || !look.contains("head") || !look["head"].is_number_integer() ||
                !look.contains("skeleton") || !look["skeleton"].is_string() ||
                look["skeleton"].get<std::string>().empty() ||
                look["skeleton"].get<std::string>().size() > 64) {
                error = "skeletons.json: a look needs a head id and a skeleton name of 1 to 64 bytes";
                return false;
            }
            // A head listed twice keeps the later skeleton.
            out.byHead[look["head"].get<int>()] = look["skeleton"].get<std::string>();
        }
    }
    std::error_code ec;
    const fs::path dir = fs::path(resourceDir) / "spine";
    if (!fs::is_directory(dir, ec)) return true;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file(ec) || entry.path().extension() != ".kvsb") continue;
        const std::string name = entry.path().stem().string();
        auto bytes = platform::files::readAll(entry.path().string(), platform::bundle::kMaxBundleBytes);
        std::string why;
        // The size is tested before the bundle is parsed, so an oversized one leaves why empty and
        // is logged as too large.
        if (!bytes || bytes->size() > kMaxSentBundleBytes || !platform::bundle::read(*bytes, &why)) {
            platform::logf(-1, platform::LogLevel::Warning, "server: skeleton bundle {} skipped ({})", name,
                           bytes ? (why.empty() ? "too large" : why) : "unreadable");
            continue;
        }
        out.bundles_.emplace_back(name, std::move(*bytes));
    }
    // Directory order is unspecified; sorting by name gives the same message order on each load.
    std::sort(out.bundles_.begin(), out.bundles_.end());
    return true;
}

std::string Skeletons::skeletonFor(const CharacterRecord& c) const {
    auto it = byHead.find(c.head);
    return it == byHead.end() ? std::string{} : it->second;
}

std::vector<Message> Skeletons::bundleMessages(const std::string& key) const {
    std::vector<Message> out;
    for (const auto& [name, plain] : bundles_) {
        // The stored bytes must stay plain, since bundles() exposes them and the next call may use
        // another key.
        std::vector<uint8_t> bytes = plain;
        platform::bundle::xorBundle(bytes, key);
        out.push_back(skelmsg::skeletonBundle(name, bytes));
    }
    return out;
}

namespace skelmsg {
Message skeletonBundle(const std::string& name, const std::vector<uint8_t>& encrypted) {
    ByteWriter w;
    w.writeByte(5);
    w.writeUTF(name);
    w.writeInt(static_cast<int32_t>(encrypted.size()));
    w.writeBytes(encrypted);
    return Message{-74, w.take()};
}

Message charSkeleton(int32_t charId, const std::string& name) {
    ByteWriter w;
    w.writeInt(charId);
    w.writeUTF(name);
    return Message{-90, w.take()};
}
}  // namespace skelmsg

}  // namespace kvserver
