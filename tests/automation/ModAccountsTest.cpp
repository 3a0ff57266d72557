// The account manager's record and list (separator characters in names and passwords, the
// plain form of older clients, five at most, newest first), its commands, the logo that does
// not load, and the music clips the resource download keeps for the player.
#include <gtest/gtest.h>

#include "app/LoginScr.h"
#include "app/Rms.h"
#include "automation/ModFunc.h"
#include "dispatch/DispatchFixture.h"
#include "platform/Audio.h"
#include "server/MusicClips.h"
#include "shared/TabObject.h"
#include "world/InfoMe.h"

namespace {

using namespace dispatchtest;

// Adds the account manager's own cleanup to the dispatch fixture, so each test starts without
// accounts. The base is set up first and torn down last, because the resets here work on top of
// it.
class ModAccounts : public DispatchTest {
  protected:
    void SetUp() override {
        DispatchTest::SetUp();
        ModFunc::resetInstance();
    }
    void TearDown() override {
        ModFunc::resetInstance();
        kavira::TabObject::reset();
        DispatchTest::TearDown();
    }
    // Reduces the account list to its names in list order, so a test of order or of the cap
    // compares one vector.
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const Account& a : ModFunc::accounts) out.push_back(a.username);
        return out;
    }
    // Builds a text record by hand: the length in two bytes, high byte first, then the text. "a$1"
    // becomes 0, 3, 'a', '$', '1'. The length counts bytes and not characters, which matters for
    // Vietnamese names.
    static std::vector<int8_t> stringRecord(const std::string& text) {
        std::vector<int8_t> out{static_cast<int8_t>(text.size() >> 8), static_cast<int8_t>(text.size())};
        for (char c : text) out.push_back(static_cast<int8_t>(c));
        return out;
    }
};

TEST_F(ModAccounts, NamesAndPasswordsWithSeparatorsComeBackWhole) {
    // The names and passwords hold $, | and a backslash, which a split at the separators would
    // tear apart, as well as an empty password and texts beyond ASCII.
    const std::vector<Account> list = {
        {"a$b", "p|q"}, {"x|y$z", "$|$|"}, {"plain", ""}, {"tên việt", "mật\\khẩu"}, {"|", "$"},
    };
    EXPECT_EQ(ModFunc::DecodeAccounts(ModFunc::EncodeAccounts(list)), list);
    // Through the record store: saved, forgotten, loaded again.
    ModFunc::accounts = list;
    ModFunc::SaveAcc();
    // The list in memory is emptied so that the comparison below can only be met by what the
    // record holds.
    ModFunc::accounts.clear();
    ModFunc::LoadAcc();
    EXPECT_EQ(ModFunc::accounts, list);
    // The commands go by row: after loading, entry 1 of both command lists belongs to account 1.
    ASSERT_EQ(ModFunc::cmdsChooseAcc.size(), 5u);
    EXPECT_EQ(ModFunc::cmdsChooseAcc[1].caption, "x|y$z");
    EXPECT_EQ(ModFunc::cmdsDelAcc[1].caption, "Xoá");
}

TEST_F(ModAccounts, RecordsOfOlderClientsAndDamagedOnes) {
    struct Case {
        const char* what;
        std::vector<int8_t> record;
        std::vector<Account> want;
    };
    std::vector<int8_t> cut = ModFunc::EncodeAccounts({{"one", "1"}, {"two", "2"}});
    // Losing the last byte leaves the second entry incomplete, while the first one is still whole
    // and must be kept.
    cut.resize(cut.size() - 1);
    std::vector<int8_t> future = ModFunc::EncodeAccounts({{"one", "1"}});
    // The byte at index 4 is overwritten with a value the decoder does not know. The entries
    // behind it are intact, yet none of them may be returned.
    future[4] = 9;
    // In the plain form an account is name$password and | ends it. Reading stops at the first
    // piece without a password, so c$3 is lost although it is well formed. A length of 9 with only
    // three bytes behind it gives no accounts at all.
    const Case cases[] = {
        {"plain form", stringRecord("alice$pw1|bob$pw2|"), {{"alice", "pw1"}, {"bob", "pw2"}}},
        {"stops at a piece without a password", stringRecord("a$1|broken|c$3"), {{"a", "1"}}},
        {"a third part is dropped", stringRecord("a$1$x"), {{"a", "1"}}},
        {"empty text", stringRecord(""), {}},
        {"length that does not match", {0, 9, 'a', '$', 'b'}, {}},
        {"cut short keeps the whole entries", cut, {{"one", "1"}}},
        {"unknown version", future, {}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ModFunc::DecodeAccounts(c.record), c.want) << c.what;
    // The old record is read by LoadAcc and written back in the new form on the next save.
    Rms::saveRMSString("accManager", "old$pass");
    ModFunc::LoadAcc();
    ASSERT_EQ(names(), std::vector<std::string>{"old"});
    // The password holds a $, so it shows which form was written: the plain form would bring it
    // back as "x". The account read from the old record must survive the same save.
    ModFunc::AddAccount("new", "x$y");
    ModFunc::LoadAcc();
    EXPECT_EQ(ModFunc::accounts, (std::vector<Account>{{"new", "x$y"}, {"old", "pass"}}));
}

TEST_F(ModAccounts, FiveNewestFirstAndAnAccountAddedAgainMovesToTheFront) {
    // Each account goes in at the front, so adding a to e leaves e first and a last.
    for (const char* n : {"a", "b", "c", "d", "e"}) ModFunc::AddAccount(n, "pw");
    EXPECT_EQ(names(), (std::vector<std::string>{"e", "d", "c", "b", "a"}));
    ModFunc::AddAccount("f", "pw");
    EXPECT_EQ(names(), (std::vector<std::string>{"f", "e", "d", "c", "b"})) << "the oldest is dropped";
    // The name is already in the list, so its entry moves and the count stays at five. Nothing is
    // pushed out, and b keeps the last place.
    ModFunc::AddAccount("c", "pw");
    EXPECT_EQ(names(), (std::vector<std::string>{"c", "f", "e", "d", "b"}));
    ModFunc::AddAccount("", "pw");
    EXPECT_EQ(ModFunc::accounts.size(), 5u) << "no nameless entry";
    // Only AddAccount has run so far, without a separate save, so the same order after loading
    // shows that each change reached the record.
    ModFunc::LoadAcc();
    EXPECT_EQ(names(), (std::vector<std::string>{"c", "f", "e", "d", "b"})) << "saved at every change";
}

TEST_F(ModAccounts, CommandsOpenUseDeleteAndClose) {
    ModFunc::AddAccount("first", "secret-one");
    ModFunc::AddAccount("second", "secret-two");
    ModFunc::cmdAccManager().performAction();
    EXPECT_TRUE(ModFunc::isOpenAccMAnager);
    EXPECT_EQ(ModFunc::cmdAccManager().caption, "Q.L.T.K");
    // Delete "second" (row 0): the list and the record lose it.
    Command del = ModFunc::cmdsDelAcc[0];
    // The command was copied out of the list before it runs. Its action removes the row it came
    // from, so a reference into the list might no longer be valid.
    del.performAction();
    EXPECT_EQ(names(), std::vector<std::string>{"first"});
    ModFunc::LoadAcc();
    EXPECT_EQ(names(), std::vector<std::string>{"first"});
    // Use "first": this tab's login records get it.
    Command use = ModFunc::cmdsChooseAcc[0];
    // With "second" gone, row 0 is now "first". Its action writes the name and the password to
    // this tab's records and closes the list.
    use.performAction();
    EXPECT_EQ(Rms::loadRMSString("acc").value_or(""), "first");
    EXPECT_EQ(Rms::loadRMSString("pass").value_or(""), "secret-one");
    EXPECT_FALSE(Rms::loadRMSString("acc2")) << "tab 2's records stay as they were";
    EXPECT_FALSE(ModFunc::isOpenAccMAnager) << "the list closes once an account is chosen";
    ModFunc::cmdAccManager().performAction();
    ModFunc::cmdCloseAccManager().performAction();
    EXPECT_FALSE(ModFunc::isOpenAccMAnager);
    // Both passwords begin with "secret", so this one search shows that neither reached the log
    // while accounts were added, deleted and chosen.
    for (const std::string& line : log) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST_F(ModAccounts, AutomaticLoginWaitsForTheConnectionAndStopsOnARefusal) {
    ModFunc::AddAccount("auto", "pw");
    Rms::saveRMSString("acc", "auto");
    ModFunc::StartAutoLogin();
    EXPECT_TRUE(ModFunc::isAutoLogin);
    // Returning false here does not end the automatic login. The flag stays set, so a later call
    // can try again once there is a connection.
    EXPECT_FALSE(ModFunc::AutoLogin()) << "no connection yet: nothing to do";
    // A refused login (1 with false) ends it.
    deliver(1, Payload().b(0).t("Sai mật khẩu"));
    EXPECT_FALSE(ModFunc::isAutoLogin);
}

TEST_F(ModAccounts, LogoThatDoesNotLoadSwitchesOffInItsOwnRecord) {
    ModFunc::logoPath = "/logo/no-such-logo.png";
    ModFunc::isLogo = true;
    // Saved as on beforehand, so the 0 expected below must come from the failed load and not from
    // a record that was never written.
    Rms::saveRMSInt("logo", 1);
    ModFunc::GI().LoadLogoImages();
    EXPECT_FALSE(ModFunc::isLogo);
    EXPECT_EQ(Rms::loadRMSInt("logo"), 0) << "the record the logo is read from";
    // A record that does not exist reads as -1, which is how the test sees that nothing was stored
    // under this name.
    EXPECT_EQ(Rms::loadRMSInt("KVO TESK"), -1) << "no other record";
    ASSERT_FALSE(InfoMe::gI().info.empty());
    EXPECT_EQ(InfoMe::gI().info.back().s, "Không thể load logo!");
    // The animated logo the same way.
    ModFunc::isLogo = ModFunc::isLogoGif = true;
    // The failure above has cleared the flag, so it was set again first. Here the list of frames
    // must stay empty as well.
    ModFunc::GI().LoadLogoGif();
    EXPECT_FALSE(ModFunc::isLogo);
    EXPECT_TRUE(ModFunc::logos.empty());
}

TEST_F(ModAccounts, DownloadedMusicIsKeptWhereThePlayerReadsIt) {
    // The first byte of the message gives the step: 1 starts the download, 4 carries one clip as
    // name, length and bytes, and 3 ends it, after which the count is saved.
    deliver(-74, Payload().b(1).s(0));
    // The path in the name must not reach the record store. The clip is kept under the record name
    // for place 0, just as "theme" is kept under the one for place 1.
    deliver(-74, Payload().b(4).t("../../evil").i(3).raw({1, 2, 3}));
    deliver(-74, Payload().b(4).t("theme").i(2).raw({7, 8}));
    deliver(-74, Payload().b(3).i(5));
    EXPECT_EQ(Rms::loadRMSInt("musicSize"), 2);
    EXPECT_EQ(Rms::loadRMS(ModFunc::MusicRecordName(0)), (std::vector<int8_t>{1, 2, 3}))
        << "kept by its place, whatever name the server gives";
    EXPECT_EQ(Rms::loadRMS(ModFunc::MusicRecordName(1)), (std::vector<int8_t>{7, 8}));
    EXPECT_EQ(ModFunc::MusicRecordName(1), "music_1.ogg");
    // The count follows the records and not the clips that could be decoded, so it is 2 while the
    // list of playable clips is empty.
    EXPECT_EQ(ModFunc::musicCount, 2) << "the player reloaded its list";
    EXPECT_TRUE(ModFunc::musics.empty()) << "these bytes are no Ogg clip";
    EXPECT_TRUE(logged("is no clip the player reads"));
    // A second download starts its count again.
    deliver(-74, Payload().b(1).s(0));
    // No clip came between start and end, so the saved size must be 0 and not the 2 of the first
    // download.
    deliver(-74, Payload().b(3).i(6));
    EXPECT_EQ(Rms::loadRMSInt("musicSize"), 0);
    // A clip listed but missing is reported by its path.
    Rms::saveRMSInt("musicSize", 1);
    // The size record now promises one clip while its data is gone, so InitMusic has to cope with
    // a gap in the store.
    Rms::DeleteStorage(ModFunc::MusicRecordName(0));
    ModFunc::GI().InitMusic();
    EXPECT_TRUE(logged("File does not exist: "));
}

TEST_F(ModAccounts, AnOggClipInTheRecordStorePlaysOnTheSilentDriver) {
    // Chosen before the music is loaded and played, so the test needs no sound hardware. The last
    // argument replaces a value already set, and the setting stays for the rest of the process.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::vector<uint8_t> ogg = kvserver::encodeTune({440, 0, 660}, 0.1);
    // Guards the rest of the test: without a real encoded clip, the checks below would fail for a
    // reason that has nothing to do with the player.
    ASSERT_GT(ogg.size(), 100u);
    Rms::saveRMS(ModFunc::MusicRecordName(0), std::vector<int8_t>(ogg.begin(), ogg.end()));
    Rms::saveRMSInt("musicSize", 1);
    ModFunc::GI().InitMusic();
    ASSERT_EQ(ModFunc::musics.size(), 1u);
    ModFunc::PerformMusic();
    EXPECT_TRUE(platform::audio::isPlaying());
    EXPECT_STREQ(platform::audio::driverName(), "dummy");
    EXPECT_TRUE(logged("Music 1"));
    EXPECT_EQ(InfoMe::gI().info.back().s, "Đã bật trình phát nhạc");
    // Stopping also drops the loaded clips, so the list is empty afterwards and not merely silent.
    ModFunc::StopMusic();
    EXPECT_TRUE(ModFunc::musics.empty());
}

}  // namespace
