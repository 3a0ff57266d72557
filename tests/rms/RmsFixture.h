/*
 * Gives each record test a store of its own and helpers to look at the raw files in it. SetUp
 * makes a randomly named root, points the platform's data directory at "data" inside it, installs
 * the keys of seed 1 and resets Rms. Files written under path() are therefore the ones Rms loads
 * by name. TearDown resets Rms and the keys before it deletes the root.
 */
#pragma once
// A fresh data directory and a fixed key pair for every record-store test.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/Rms.h"
#include "platform/Files.h"
#include "platform/RecordKeys.h"

// The inline namespace keeps tab 1's and tab 2's builds of this fixture apart.
namespace rmstest {
inline namespace KV_CLIENT_NS {

// Repeatable bytes that differ between seeds: seed 1 gives content 1, 2, 3... and integrity 7, 10,
// 13..., cut to 8 bits.
inline platform::record::Keys testKeys(uint8_t seed) {
    platform::record::Keys k;
    for (size_t i = 0; i < k.content.size(); ++i) k.content[i] = static_cast<uint8_t>(seed + i);
    for (size_t i = 0; i < k.integrity.size(); ++i) k.integrity[i] = static_cast<uint8_t>(seed * 7 + i * 3);
    return k;
}

// A file that cannot be read comes back as empty, so check the size where that matters.
inline std::vector<uint8_t> readFile(const std::string& path) {
    return platform::files::readAll(path).value_or(std::vector<uint8_t>{});
}

inline std::string readText(const std::string& path) {
    return platform::files::readText(path).value_or(std::string{});
}

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(platform::files::writeAtomically(path, bytes.data(), bytes.size()));
}

class RmsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        root_ = std::filesystem::temp_directory_path() /
                ("kavira-rms-" + std::to_string(rd()) + std::to_string(rd()));
        dir_ = root_ / "data";
        std::filesystem::create_directories(dir_);
        platform::files::setDataDir(dir_.string());
        platform::record::setKeys(testKeys(1));
        ::KV_CLIENT_NS::Rms::resetState();
        ::KV_CLIENT_NS::Rms::setMainThread();
    }
    void TearDown() override {
        ::KV_CLIENT_NS::Rms::resetState();
        platform::record::setKeys(std::nullopt);
        std::error_code ec;
        // With the error code, a failed removal does not throw out of TearDown.
        std::filesystem::remove_all(root_, ec);
    }
    std::string dir() const { return dir_.string(); }
    std::string path(const std::string& file) const { return (dir_ / file).string(); }

    std::filesystem::path root_, dir_;
};

}  // namespace KV_CLIENT_NS
}  // namespace rmstest
