// The login flow's screens in tab 1's client, without a host: server-list texts, the stored
// list's scrambler, the remembered account, the hub's commands and the form checks.
#include <gtest/gtest.h>

#include <regex>

#include "app/AutoLogin.h"
#include "app/CreateCharScr.h"
#include "app/GameMidlet.h"
#include "app/RegisterScreen.h"
#include "app/SplashScr.h"
#include "app/TextScrambler.h"
#include "gfx/Utf8.h"
#include "gfx/mResources.h"
#include "login/LoginFixture.h"
#include "net/Controller.h"
#include "platform/Settings.h"
#include "world/Char.h"

namespace {

using namespace S1;
using logintest::LoginTest;

// Exercises the login flow from server list to character creation by calling screens directly,
// then reading the static state, the record store and the messages the fixture's session recorded.
// List text is parsed into parallel arrays, the stored choice picks an entry, and the saved
// account feeds the login. Form screens check their fields before anything is sent. The fixture
// resets the shared statics around each test, but inside a test the steps build on one another.
struct ListCase {
    const char* text;
    // Passed on as parseList's second argument; a stored copy has its languages and priority
    // forced to 0.
    bool stored;
    // Entry i of names, hosts, ports and languages describes the same server, so all four have
    // equal length.
    std::vector<std::string> names, hosts;
    std::vector<uint16_t> ports;
    std::vector<int8_t> languages;
    int priority;
    // How many entries fall in each language: languages 0, 1, 0 give 2, 1, 0.
    std::array<int32_t, 3> lengths;
};

TEST_F(LoginTest, ServerListTextsGiveTheirEntries) {
    const ListCase cases[] = {
        // The default form: one entry and ",0,0" -> one server, language 0, priority 0.
        {"Kavira Tesk:127.0.0.1:31107:0,0,0",
         false,
         {"Kavira Tesk"},
         {"127.0.0.1"},
         {31107},
         {0},
         0,
         {1, 0, 0}},
        // Items and fields are trimmed; languages fall in two groups; priority -1 is none.
        {" A : h1 : 1 : 0 , B:h2:2:1, C:h3:3:0 ,0, -1 ",
         false,
         {"A", "B", "C"},
         {"h1", "h2", "h3"},
         {1, 2, 3},
         {0, 1, 0},
         -1,
         {2, 1, 0}},
        // A stored copy: every entry in language 0 and priority 0.
        {"A:h1:1:0,B:h2:2:1,0,-1", true, {"A", "B"}, {"h1", "h2"}, {1, 2}, {0, 0}, 0, {2, 0, 0}},
        // An entry with a bad port is skipped; the others stay.
        {"Bad:h:99999:0,Good:h2:4000:0,0,0", false, {"Good"}, {"h2"}, {4000}, {0}, 0, {1, 0, 0}},
        // Ports are unsigned 16-bit: above 32767 they stay positive; 0 is no port.
        {"Zero:h:0:0,High:h2:40000:0,Top:h3:65535:0,0,0",
         false,
         {"High", "Top"},
         {"h2", "h3"},
         {40000, 65535},
         {0, 0},
         0,
         {2, 0, 0}},
        {"Good:h2:4000:0,0,0", false, {"Good"}, {"h2"}, {4000}, {0}, 0, {1, 0, 0}},
    };
    // parseList replaces the whole list each time. The last case leaves the single entry "Good",
    // which the failing texts below rely on.
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(ServerListScreen::parseList(c.text, c.stored));
        EXPECT_EQ(ServerListScreen::nameServer, c.names);
        EXPECT_EQ(ServerListScreen::address, c.hosts);
        EXPECT_EQ(ServerListScreen::port, c.ports);
        EXPECT_EQ(ServerListScreen::language, c.languages);
        EXPECT_EQ(ServerListScreen::serverPriority, c.priority);
        EXPECT_EQ(ServerListScreen::lengthServer, c.lengths);
    }
    // Texts without an entry change nothing.
    for (const char* bad : {"", "0,0", "Bad:h:x:0,0,0", "NoPort:h,0,0"}) {
        // The texts fail in different ways: nothing at all, closing items only, a port that is no
        // number, and an entry with too few fields.
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ServerListScreen::parseList(bad, false));
        EXPECT_EQ(ServerListScreen::nameServer, std::vector<std::string>{"Good"});
    }
    // The two closing items alone still name the interface language.
    EXPECT_FALSE(ServerListScreen::parseList("1,0", false));
    // The second item from the end is the language, so "1,0" selects 1 although no server was
    // found.
    EXPECT_EQ(mResources::language, 1);
    EXPECT_EQ(ServerListScreen::nameServer, std::vector<std::string>{"Good"});
    mResources::loadLanguague(0);
}

TEST_F(LoginTest, StoredListIsScrambledWithTheKeyFromTheSettings) {
    const std::string key = TextScrambler::serverListKey();
    // Counted in letters after decoding, since a letter of the key may take more than one byte.
    EXPECT_EQ(utf8::decode(key).size(), 2u);
    EXPECT_EQ(TextScrambler::serverListKey(), key) << "made once, then kept";
    EXPECT_EQ(platform::settings().get(TextScrambler::kKeySetting), key);

    const std::string text = "Máy chủ Kavira:127.0.0.1:31107:0,0,0";
    // Each byte of the UTF-8 text is XORed with a key character and written as two hex digits,
    // with dashes between: 0x4D ^ 0x4B is 06, and 0xC3 ^ 0x7A is B9.
    const std::string scrambled = TextScrambler::EncodeStringToByteArrayString(text, "Kz");
    EXPECT_TRUE(std::regex_match(scrambled, std::regex("([0-9A-F]{2}-)*[0-9A-F]{2}")));
    EXPECT_EQ(scrambled.substr(0, 5), "06-B9") << "'M' ^ 'K', then the first byte of 'á' (0xC3) ^ 'z'";
    EXPECT_EQ(TextScrambler::DecodeByteArrayString(scrambled, "Kz"), text);
    // One differing key letter is enough: the second byte comes back as 0xB9 ^ 0x79 = 0xC0 instead
    // of 0xC3.
    EXPECT_NE(TextScrambler::DecodeByteArrayString(scrambled, "Ky"), text);
    // Covers a lone digit, a character outside hex, a trailing dash, an empty pair and a wrong
    // separator. Decoding reports failure for the whole text and returns no partial result.
    for (const char* bad : {"0", "0G", "01-", "01--02", "01:02"})
        EXPECT_FALSE(TextScrambler::DecodeByteArrayString(bad, "Kz")) << bad;

    // LoadIP reads the stored copy back; a damaged copy falls back to the default text.
    platform::settings().set(TextScrambler::kKeySetting, "Kz");
    // The entry is written with language 1 but is expected back as 0, which shows that LoadIP
    // parses it as a stored copy.
    Rms::saveRMSString("KVlink2", TextScrambler::EncodeStringToByteArrayString("S:127.0.0.9:9:1,0,0", "Kz"));
    Rms::saveRMSInt("svselect", 0);
    ServerListScreen::linkDefault = "D:127.0.0.8:1:0,0,0";
    ServerListScreen::LoadIP();
    EXPECT_EQ(ServerListScreen::nameServer, std::vector<std::string>{"S"});
    EXPECT_EQ(ServerListScreen::language, std::vector<int8_t>{0});
    EXPECT_EQ(GameMidlet::IP, "127.0.0.9");
    Rms::saveRMSString("KVlink2", "not hex");
    // Decoding fails, so LoadIP parses linkDefault and writes it back scrambled under the same
    // key; the next load finds a good copy.
    ServerListScreen::LoadIP();
    EXPECT_EQ(ServerListScreen::nameServer, std::vector<std::string>{"D"});
    EXPECT_EQ(TextScrambler::DecodeByteArrayString(*Rms::loadRMSString("KVlink2"), "Kz"),
              "D:127.0.0.8:1:0,0,0")
        << "the default text is stored again";
    platform::settings().set(TextScrambler::kKeySetting, key);
}

// Choice 7 lies beyond three entries, so the closing priority 1 decides, which is B counting from
// 0. The corrected choice is saved as well, and address, port and name all follow it.
TEST_F(LoginTest, StoredChoiceBeyondTheListFallsBackToThePriorityEntry) {
    ASSERT_TRUE(ServerListScreen::parseList("A:127.0.0.5:1:0,B:127.0.0.6:2:0,C:127.0.0.7:3:0,0,1", false));
    Rms::saveRMSInt("svselect", 7);
    SplashScr::loadIP();
    EXPECT_EQ(ServerListScreen::ipSelect, 1);
    EXPECT_EQ(Rms::loadRMSInt("svselect"), 1);
    EXPECT_EQ(GameMidlet::IP, "127.0.0.6");
    EXPECT_EQ(GameMidlet::PORT, 2);
    EXPECT_EQ(LoginScr::serverName, "B");
}

TEST_F(LoginTest, RememberedAccountComesBackLowerCasedAndTrimmed) {
    {
        // The first screen is gone before the second is built, so what the second shows can only
        // come from the record store.
        LoginScr scr;
        scr.tfUser->setText("  NgườiChơi1 ");
        // The password is trimmed and lower-cased just like the name, so " PassWord9" with its tab
        // is kept as "password9".
        scr.tfPass->setText(" PassWord9\t");
        scr.isCheck = true;
        scr.savePass();
    }
    EXPECT_EQ(Rms::loadRMSInt("check"), 1);
    // Lower-casing has to work on letters outside ASCII and leave their accents alone.
    EXPECT_EQ(Rms::loadRMSString("acc"), "ngườichơi1");
    EXPECT_EQ(Rms::loadRMSString("pass"), "password9");
    LoginScr again;
    EXPECT_EQ(again.tfUser->getText(), "ngườichơi1");
    EXPECT_EQ(again.tfPass->getText(), "password9");
    EXPECT_TRUE(again.isCheck);

    again.isCheck = false;
    again.savePass();
    // 1 stands for remember and 2 for do not remember. Forgetting overwrites the account with
    // empty text, so the record still exists and reads as "".
    EXPECT_EQ(Rms::loadRMSInt("check"), 2);
    EXPECT_EQ(Rms::loadRMSString("acc"), "");
    LoginScr forgotten;
    EXPECT_EQ(forgotten.tfUser->getText(), "");
    EXPECT_FALSE(forgotten.isCheck);
}

// doLogin takes the account from the record store, not from the text fields, so the test only
// writes records between calls.
TEST_F(LoginTest, LoginSendsTheStoredAccountOrStopsAtWhatIsMissing) {
    LoginScr scr;
    scr.doLogin();
    EXPECT_TRUE(main.sent.empty()) << "no account, no quick-play account: nothing";

    Rms::saveRMSString("acc", "hero01");
    scr.doLogin();
    EXPECT_TRUE(main.sent.empty()) << "no password";
    EXPECT_EQ(scr.focus, 1) << "the password field takes the focus";

    Rms::saveRMSString("pass", "secret1");
    scr.doLogin();
    auto logins = sentWith(-29);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].payload[0], 0) << "sub-command 0, login";
    EXPECT_TRUE(logintest::carriesText(logins[0], "hero01"));
    EXPECT_TRUE(logintest::carriesText(logins[0], "secret1"));
    // The last byte tells the two kinds of login apart: 0 for a typed account, 1 for the
    // quick-play one.
    EXPECT_EQ(logins[0].payload.back(), 0) << "not the quick-play account";

    // Without a saved user name, the quick-play account of the chosen server, password "a".
    Rms::saveRMSString("acc", "");
    // The quick-play record's name ends in the chosen server's index, so choice 2 reads "userAo2".
    ServerListScreen::ipSelect = 2;
    Rms::saveRMSString("userAo2", "guest77");
    scr.doLogin();
    logins = sentWith(-29);
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_TRUE(logintest::carriesText(logins[1], "guest77"));
    // carriesText includes the 16-bit length in its search, so this matches only a field that is
    // exactly "a", not the letter inside a longer text.
    EXPECT_TRUE(logintest::carriesText(logins[1], "a"));
    EXPECT_EQ(logins[1].payload.back(), 1);
    EXPECT_TRUE(scr.isLogin2);
}

TEST_F(LoginTest, HubColumnFollowsTheSavedAccounts) {
    ServerListScreen::parseList("Kavira Tesk:127.0.0.1:31107:0,0,0", false);
    ServerListScreen hub;
    // Rebuilds the column on each call, because the captions are worked out from the saved records
    // in initCommand.
    const auto captions = [&] {
        hub.initCommand();
        std::vector<std::pair<std::string, int>> out;
        for (const Command& c : hub.cmd) out.emplace_back(c.caption, c.idAction);
        return out;
    };
    using V = std::vector<std::pair<std::string, int>>;
    const std::string server = mResources::server + ": Kavira Tesk";
    EXPECT_EQ(captions(), (V{{mResources::playNew, 3},
                             {mResources::change_account, 7},
                             {server, 17},
                             {mResources::option, 8}}));
    Rms::saveRMSString("userAo0", "guest1");
    // With a quick-play account saved, action 3 continues that account, and starting a new one
    // moves to its own action, 10100.
    EXPECT_EQ(captions(), (V{{mResources::choitiep, 3},
                             {mResources::playNew, 10100},
                             {mResources::change_account, 7},
                             {server, 17},
                             {mResources::option, 8}}));
    // The caption is playAcc ": " name (21 letters and the name), cut at 24 letters or more.
    Rms::saveRMSString("acc", "ab");
    EXPECT_EQ(captions()[0].first, mResources::playAcc + ": ab");
    Rms::saveRMSString("acc", "a,b");
    // A name containing a comma is not shown; the caption stops after the colon.
    EXPECT_EQ(captions()[0].first, mResources::playAcc + ": ");
    Rms::saveRMSString("acc", "abc");
    const std::string cut = captions()[0].first;
    // "ab" makes 21 + 2 = 23 letters and stays whole. "abc" makes 24, so it is cut to 23 and three
    // dots bring it to 26.
    EXPECT_EQ(cut, mResources::playAcc + ": ab...");
    EXPECT_EQ(utf8::decode(cut).size(), 26u);
    // Centred column: command i of n at y = hh - 15n + 28 + 30i.
    GameCanvas::hh = 150;
    // Positions are set while the column is built, so it is built again after hh changes. With
    // five commands they run 103, 133, 163, 193, 223.
    hub.initCommand();
    for (size_t i = 0; i < hub.cmd.size(); ++i)
        EXPECT_EQ(hub.cmd[i].y, 150 - 15 * 5 + 28 + 30 * static_cast<int>(i));
}

// The first failing check decides the message: empty fields, then name length, password length,
// matching passwords and last the captcha. An empty message means the form is good.
TEST_F(LoginTest, RegistrationChecksInOrder) {
    RegisterScreen scr;
    const std::string captcha = scr.captchaCode;
    ASSERT_EQ(captcha.size(), 6u);
    struct Case {
        // A null code means the screen's own captcha is typed in; an empty string leaves that
        // field blank.
        const char *user, *pass, *again, *code, *message;
    } cases[] = {
        {"", "secret1", "secret1", nullptr, "Vui lòng điền đầy đủ thông tin"},
        {"hero01", "secret1", "secret1", "", "Vui lòng điền đầy đủ thông tin"},
        {"hero1", "secret1", "secret1", nullptr, "Tài khoản phải trên 6 ký tự"},
        {"hero01", "secr1", "secr1", nullptr, "Mật khẩu phải trên 6 ký tự"},
        {"hero01", "secret1", "secret2", nullptr, "Mật khẩu xác nhận không khớp"},
        {"hero01", "secret1", "secret1", "000000", "Mã CAPTCHA không đúng"},
        {"hero01", "secre1", "secre1", nullptr, ""},                              // 6 and 6: the lengths pass
        {"người", "mậtkhẩu", "mậtkhẩu", nullptr, "Tài khoản phải trên 6 ký tự"},  // letters, not bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.pass);
        scr.tfUsername->setText(c.user);
        scr.tfPassword->setText(c.pass);
        scr.tfRePassword->setText(c.again);
        scr.tfCaptcha->setText(c.code ? c.code : captcha.c_str());
        // check only reports. It keeps the captcha even after a wrong one, which is why the code
        // read at the start still fits the later rows.
        EXPECT_EQ(scr.check(), c.message);
    }
    // A wrong captcha is replaced; a good form is sent as the identity form and cleared.
    scr.tfCaptcha->setText("000000");
    // Unlike check, the command acts on the result: it sends nothing here and draws a new captcha,
    // so the code has to be read again before the next try.
    scr.perform(2008, {});
    EXPECT_TRUE(sentWith(42).empty());
    const std::string fresh = scr.captchaCode;
    scr.tfUsername->setText("hero01");
    scr.tfPassword->setText("secret1");
    scr.tfRePassword->setText("secret1");
    scr.tfCaptcha->setText(fresh);
    scr.perform(2008, {});
    const auto sent = sentWith(42);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(logintest::carriesText(sent[0], "hero01"));
    EXPECT_TRUE(logintest::carriesText(sent[0], "-1"));
    EXPECT_EQ(scr.tfUsername->getText(), "");
    EXPECT_NE(scr.captchaCode, "");
}

// Names of 5 to 15 letters pass, counted as letters, with accents and a space allowed; an empty
// optional means accepted. "Aru4" has 4 and the last name 16.
TEST_F(LoginTest, CharacterNamesAreCheckedBeforeTheyAreSent) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"", mResources::char_name_blank}, {"Aru4", mResources::char_name_short},
        {"Aru45", std::nullopt},           {"Ngộ Không", std::nullopt},
        {"abcdefghijklmno", std::nullopt}, {"abcdefghijklmnop", mResources::char_name_long},
    };
    for (const auto& [name, message] : cases) EXPECT_EQ(CreateCharScr::checkName(name), message) << name;
    CreateCharScr scr;
    CreateCharScr::tAddName->setText("Aru4");
    // The command applies the same check, so the short name must not reach the session.
    scr.perform(8000, {});
    EXPECT_TRUE(sentWith(-28).empty());
    CreateCharScr::tAddName->setText("Aruhero");
    CreateCharScr::indexGender = 1;
    CreateCharScr::indexHair = 2;
    scr.perform(8000, {});
    const auto sent = sentWith(-28);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].payload[0], 2) << "-28/2, create";
    EXPECT_TRUE(logintest::carriesText(sent[0], "Aruhero"));
    // Gender and hair are the last two bytes, so they are read from the end, whatever the length
    // of the name before them.
    EXPECT_EQ(sent[0].payload[sent[0].payload.size() - 2], 1) << "gender";
    // What is sent is the hair's id, looked up by gender first and then by the chosen position,
    // not the position itself.
    EXPECT_EQ(sent[0].payload.back(), CreateCharScr::hairIDOld[1][2]);
}

TEST_F(LoginTest, AFailedLoginShowsTheServersTextAndEndsTheWait) {
    // Set by hand as if a login were waiting, so that the last check can see it being cleared.
    Char::isLoadingMap = true;
    std::vector<int8_t> payload{0};  // false
    const std::string text = "Mật khẩu không đúng, vui lòng thử lại";
    // The length counts UTF-8 bytes, not letters, and goes high byte first.
    payload.push_back(static_cast<int8_t>(text.size() >> 8));
    payload.push_back(static_cast<int8_t>(text.size() & 0xFF));
    for (char c : text) payload.push_back(static_cast<int8_t>(c));
    Message m(1, payload);
    Controller::gI().onMessage(m);
    ASSERT_TRUE(GameCanvas::msgdlg);
    EXPECT_EQ(GameCanvas::currentDialog, GameCanvas::msgdlg.get());
    EXPECT_EQ(GameCanvas::msgdlg->text, text);
    EXPECT_FALSE(Char::isLoadingMap) << "the loading overlay is gone";
}

// The name to look for is static state, not an argument, so it must be set before each call. A
// name that is not in the list gives an empty result.
TEST_F(LoginTest, AutoLoginFindsItsAccountByName) {
    const std::vector<AutoLogin::Account> list{{"one", "p1"}, {"two", "p2"}};
    AutoLogin::accAutoLogin = "two";
    ASSERT_TRUE(AutoLogin::GetAccWithUsername(list));
    EXPECT_EQ(AutoLogin::GetAccWithUsername(list)->password, "p2");
    AutoLogin::accAutoLogin = "three";
    EXPECT_FALSE(AutoLogin::GetAccWithUsername(list));
}

}  // namespace
