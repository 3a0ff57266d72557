// Record names become file names only through the safe mapping.
#include <gtest/gtest.h>

#include <set>

#include "rms/RmsFixture.h"

using KV_CLIENT_NS::Rms;
using rmstest::RmsTest;
namespace fs = std::filesystem;

TEST_F(RmsTest, NamesTheClientUsesAreTheFileNames) {
    const std::string names[] = {"languageVersion",
                                 "2.4.0",
                                 "version",
                                 "lastZoomlevel",
                                 "levelScreenKN",
                                 "acc",
                                 "pass2",
                                 "userAo21",
                                 "KVlink2",
                                 "new logo",
                                 "isPaintAura2",
                                 "KVitem100",
                                 "ImgByName_Áo giáp",
                                 "KVTempMap_42",
                                 "x2Small12",
                                 "music_3",
                                 "bgItem",
                                 "c3BfYWJj",
                                 "KV_effect",
                                 "buttonPositions"};
    for (const auto& name : names) {
        Rms::saveRMSInt(name, 3);
        // The file is looked up under the raw name, so these names must pass through the mapping
        // unchanged, spaces, dots and Vietnamese letters included.
        EXPECT_TRUE(fs::is_regular_file(path(name))) << name;
        EXPECT_EQ(Rms::recordPath(name), path(name));
        EXPECT_EQ(Rms::loadRMSInt(name), 3) << name;
    }
    // An equal count means that no two names shared a file and that no extra file was left behind.
    EXPECT_EQ(platform::files::listFiles(dir()).size(), std::size(names));
}

TEST_F(RmsTest, HostileNamesStayInsideTheDirectory) {
    // The explicit length 3 keeps the zero byte inside the string; a bare literal would end at the
    // x. The name %2E%2E is what .. itself maps to, so it must come out as something else or the
    // two would collide.
    const std::string names[] = {"../../evil",
                                 "a/b",
                                 "..",
                                 ".",
                                 "",
                                 "/etc/passwd",
                                 "a\\b",
                                 ".hidden",
                                 std::string("x\0y", 3),
                                 "line\nbreak",
                                 "tab\there",
                                 "%2E%2E",
                                 "..%2F",
                                 "a..b",
                                 std::string(300, 'n'),
                                 std::string(300, '/'),
                                 "\x7f"};
    std::set<std::string> files;
    for (size_t i = 0; i < std::size(names); ++i) {
        const auto& name = names[i];
        Rms::saveRMSInt(name, static_cast<int>(i));
        // This load follows its own save directly, so it would not notice two names sharing a
        // file. The set of file names catches that.
        EXPECT_EQ(Rms::loadRMSInt(name), static_cast<int>(i)) << i;
        EXPECT_TRUE(Rms::RMSExists(name)) << i;
        const fs::path p(Rms::recordPath(name));
        EXPECT_EQ(p.parent_path(), dir_) << i;
        const std::string file = p.filename().string();
        EXPECT_NE(file, name) << i;
        // A leading dot is ruled out, which covers hidden files as well as . and .. themselves.
        EXPECT_NE(file.front(), '.');
        EXPECT_EQ(file.find('/'), std::string::npos);
        // Escaping can triple the length: 300 slashes written as %2F would take 900 characters, so
        // the limit has to hold for the mapped name and not just for the given one.
        EXPECT_LE(file.size(), 200u);
        files.insert(file);
    }
    EXPECT_EQ(files.size(), std::size(names));  // no two names share a file
    // Everything written is a plain file directly inside the directory, nothing beside it.
    size_t count = 0;
    // The walk starts at root_, above dir_, so a file that landed beside the directory is seen
    // too. dir_ turns up as an entry of its own and is skipped.
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
        if (entry.path() == dir_) continue;
        EXPECT_EQ(entry.path().parent_path(), dir_) << entry.path();
        EXPECT_TRUE(entry.is_regular_file()) << entry.path();
        ++count;
    }
    EXPECT_EQ(count, std::size(names));
    // Deletion has to map the name the same way as saving does, and must remove that one file and
    // leave the directory standing.
    Rms::DeleteStorage("../../evil");
    EXPECT_FALSE(Rms::RMSExists("../../evil"));
    EXPECT_TRUE(fs::is_directory(dir_));
}

// For tab 1 the name and the suffix are simply joined, while tab 2 puts its digit between them:
// userAo with 3 becomes userAo23 there.
TEST(RmsNames, TabOneKeepsItsAccountRecordsWithoutSuffix) {
    EXPECT_EQ(Rms::tabRecordName("acc"), "acc");
    EXPECT_EQ(Rms::tabRecordName("pass"), "pass");
    EXPECT_EQ(Rms::tabRecordName("userAo", "12"), "userAo12");
}

TEST(SafeFileName, MapsOnlyWhatNeedsIt) {
    struct Case {
        std::string name, file;
    };
    // Dots inside 2.4.0 stay, but a name made of dots is escaped. The percent sign is escaped as
    // well, so a name that already looks escaped cannot pass for another one's result. The empty
    // name gets a word of its own, as a file needs some name.
    const Case cases[] = {{"abc", "abc"},
                          {"2.4.0", "2.4.0"},
                          {"new logo", "new logo"},
                          {"../../evil", "%2E%2E%2F%2E%2E%2Fevil"},
                          {"a/b", "a%2Fb"},
                          {"..", "%2E%2E"},
                          {".", "%2E"},
                          {"", "%empty"},
                          {"100%", "100%25"},
                          {std::string("a\0b", 3), "a%00b"}};
    for (const auto& c : cases) EXPECT_EQ(platform::files::safeFileName(c.name), c.file);
    // The limit is tested from both sides: 200 characters come back unchanged, while 201 are
    // replaced by %H and 64 more characters, 66 in all.
    const std::string longName(201, 'z');
    const std::string mapped = platform::files::safeFileName(longName);
    EXPECT_EQ(mapped.size(), 2u + 64u);
    EXPECT_EQ(mapped.substr(0, 2), "%H");
    EXPECT_EQ(platform::files::safeFileName(std::string(200, 'z')), std::string(200, 'z'));
}
