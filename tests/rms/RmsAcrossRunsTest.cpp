// The headless kavira keeps its records and keys from one run to the next.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdlib>
#include <fstream>

#include "platform/Base64.h"
#include "platform/Settings.h"
#include "rms/RmsFixture.h"

using KV_CLIENT_NS::Rms;
namespace fs = std::filesystem;

namespace {
class RmsAcrossRuns : public rmstest::RmsTest {
  protected:
    std::string config() const { return (root_ / "kavira.conf").string(); }

    // Runs kavira headless on this test's data directory and settings file; the exit status.
    int run(const std::string& extra = "") {
        const std::string cmd = fmt::format(
            "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '{}' --headless --frames 30 --data-dir '{}' "
            "--config '{}' {} "
            ">'{}' 2>'{}'",
            KAVIRA_BIN, dir(), config(), extra, (root_ / "out.txt").string(), (root_ / "err.txt").string());
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string stderrText() const { return rmstest::readText((root_ / "err.txt").string()); }

    // Reads the records the way the client does, with the keys of the settings file.
    void useKeysOfTheSettingsFile() {
        const auto s = platform::Settings::load(config());
        const auto content = platform::base64::decode(s.getOr("rms.content_key", ""));
        const auto integrity = platform::base64::decode(s.getOr("rms.integrity_key", ""));
        ASSERT_TRUE(content && content->size() == 32);
        ASSERT_TRUE(integrity && integrity->size() == 35);
        platform::record::Keys keys;
        std::copy(content->begin(), content->end(), keys.content.begin());
        std::copy(integrity->begin(), integrity->end(), keys.integrity.begin());
        platform::record::setKeys(keys);
    }

    static std::pair<int, int> pngSize(const std::string& file) {
        const auto b = rmstest::readFile(file);
        if (b.size() < 24) return {0, 0};
        auto be32 = [&](size_t o) { return (b[o] << 24) | (b[o + 1] << 16) | (b[o + 2] << 8) | b[o + 3]; };
        return {be32(16), be32(20)};
    }
};
}  // namespace

TEST_F(RmsAcrossRuns, DataWrittenByOneRunIsReadByTheNext) {
    fs::remove_all(dir_);  // the first run creates it
    ASSERT_EQ(run(), 0) << stderrText();
    // First start: fresh keys saved owner-only, and the data reset of a new client version.
    const auto perms = fs::status(config()).permissions();
    EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    const std::string keysText = rmstest::readText(config());
    useKeysOfTheSettingsFile();
    EXPECT_EQ(Rms::loadRMSInt("2.4.0"), 1);
    EXPECT_EQ(Rms::loadRMSInt("lastZoomlevel"), 2);  // zoom 2 in the 1024 x 600 window
    EXPECT_EQ(stderrText().find(keysText.substr(keysText.find("rms.content_key = ") + 18, 44)),
              std::string::npos);

    // What a user changed in between: a small window, 30 fps, a saved account.
    Rms::saveRMSInt("levelScreenKN", 1);
    Rms::saveRMSInt("isHighFps", 0);
    Rms::saveRMSString("acc", "người chơi");
    const std::string shot = (root_ / "shot.png").string();
    ASSERT_EQ(run("--screenshot '" + shot + "'"), 0) << stderrText();
    EXPECT_EQ(pngSize(shot), (std::pair<int, int>{720, 320}));  // "levelScreenKN" was read at start
    EXPECT_EQ(Rms::loadRMSInt("isHighFps"), 0);                 // read as off, and so saved as off again
    EXPECT_EQ(Rms::loadRMSString("acc"), "người chơi");
    EXPECT_EQ(Rms::loadRMSInt("languageVersion"), 2);
    EXPECT_EQ(Rms::loadRMSInt("2.4.0"), 1);
    // The same keys, not new ones (other settings may have been added since).
    const auto keyLines = [](const std::string& text) {
        std::string lines;
        for (size_t at = text.find("rms."); at != std::string::npos; at = text.find("\nrms.", at + 1))
            lines += text.substr(at, text.find('\n', at + 1) - at) + "\n";
        return lines;
    };
    EXPECT_EQ(keyLines(rmstest::readText(config())), keyLines(keysText));
    EXPECT_NE(keyLines(keysText).find("rms.integrity_key"), std::string::npos);
}

TEST_F(RmsAcrossRuns, AnOldLayoutWithAnotherZoomClearsTheStore) {
    ASSERT_EQ(run(), 0) << stderrText();
    useKeysOfTheSettingsFile();
    Rms::saveRMSInt("languageVersion", 1);
    Rms::saveRMSInt("lastZoomlevel", 3);
    Rms::saveRMS("KVmap", {1, 2, 3});
    ASSERT_EQ(run(), 0) << stderrText();
    EXPECT_FALSE(Rms::RMSExists("KVmap"));
    EXPECT_EQ(Rms::loadRMSInt("lastZoomlevel"), 2);  // zoom 2 in the 1024 x 600 window
    EXPECT_EQ(Rms::loadRMSInt("languageVersion"), 2);
    EXPECT_NE(stderrText().find("clean rms"), std::string::npos);

    // Same zoom: an old layout marker alone keeps the data.
    Rms::saveRMSInt("languageVersion", 1);
    Rms::saveRMS("KVmap", {1, 2, 3});
    ASSERT_EQ(run(), 0) << stderrText();
    EXPECT_TRUE(Rms::RMSExists("KVmap"));
}

TEST_F(RmsAcrossRuns, AMalformedKeyStopsTheStart) {
    const std::string good32 = platform::base64::encode(std::vector<uint8_t>(32, 7));
    const std::string good35 = platform::base64::encode(std::vector<uint8_t>(35, 9));
    struct Case {
        std::string text, named;
    };
    const Case cases[] = {
        {"rms.content_key = not*base64\nrms.integrity_key = " + good35 + "\n", "rms.content_key"},
        {"rms.content_key = " + good35 + "\nrms.integrity_key = " + good35 + "\n", "rms.content_key"},
        {"rms.content_key = " + good32 + "\nrms.integrity_key = " + good32 + "\n", "rms.integrity_key"},
        {"rms.content_key = " + good32 + "\n", "rms.integrity_key"},
    };
    for (const auto& c : cases) {
        { std::ofstream(config()) << c.text; }
        EXPECT_EQ(run(), 2) << c.text;
        const std::string err = stderrText();
        EXPECT_NE(err.find(c.named), std::string::npos) << err;
        EXPECT_EQ(err.find(good32), std::string::npos);  // never the key itself
        EXPECT_EQ(rmstest::readText(config()), c.text);  // left as it was
        EXPECT_TRUE(platform::files::listFiles(dir()).empty());
    }
}
