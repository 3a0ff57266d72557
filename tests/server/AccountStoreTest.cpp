// The account store on its own: hashing, racing first logins, guests, hostile names.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "server/AccountStore.h"
#include "server/PasswordHash.h"
#include "support/Process.h"

using kvserver::Account;
using kvserver::AccountStore;
using kvserver::CharacterRecord;
using kvserver::PasswordHash;

TEST(PasswordHash, SaltedAndChecked) {
    PasswordHash a = PasswordHash::make("pw", 1000), b = PasswordHash::make("pw", 1000);
    EXPECT_EQ(a.salt.size(), 16u);
    // The password is the same for both, so the hashes differ only because each call draws its own
    // salt.
    EXPECT_NE(a.salt, b.salt);
    EXPECT_NE(a.hash, b.hash);
    EXPECT_TRUE(a.matches("pw"));
    EXPECT_FALSE(a.matches("pW"));
    EXPECT_FALSE(a.matches(""));
    PasswordHash broken = a;
    // A record with no iterations must refuse even the right password.
    broken.iterations = 0;
    EXPECT_FALSE(broken.matches("pw"));
}

TEST(AccountStore, RacingFirstLoginsCreateOneAccount) {
    auto store = AccountStore::open(testsupport::tempDir("accounts") + "/a.sqlite", 1000);
    ASSERT_TRUE(store);
    std::atomic<int> created{0}, ok{0}, other{0};
    // Each thread writes only its own element, so the vector needs no lock; it is read after the
    // joins.
    std::vector<int64_t> ids(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            Account a;
            switch (store->loginOrCreate("racer", "pw", a)) {
                case AccountStore::LoginResult::Created:
                    ++created;
                    break;
                case AccountStore::LoginResult::Ok:
                    ++ok;
                    break;
                default:
                    ++other;
                    break;
            }
            ids[static_cast<size_t>(i)] = a.id;
        });
    for (auto& t : threads) t.join();
    // Whichever thread wins creates the account. The other seven must find it and pass the
    // password check, not fail on the duplicate name.
    EXPECT_EQ(created, 1);
    EXPECT_EQ(ok, 7);
    EXPECT_EQ(other, 0);
    for (int64_t id : ids) EXPECT_EQ(id, ids[0]);
}

TEST(AccountStore, NamesAreDataNotSql) {
    auto store = AccountStore::open(":memory:", 1000);
    ASSERT_TRUE(store);
    // The quote would close a string literal if the name were pasted into the statement, and the
    // rest would drop the table. The second login below then could not return Ok.
    const std::string hostile = "x'); DROP TABLE accounts; --";
    Account a;
    EXPECT_EQ(store->loginOrCreate(hostile, "pw", a), AccountStore::LoginResult::Created);
    EXPECT_EQ(store->loginOrCreate(hostile, "pw", a), AccountStore::LoginResult::Ok);
    EXPECT_EQ(a.username, hostile);
    CharacterRecord c;
    c.accountId = a.id;
    c.name = "Robert'); DROP TABLE characters;--";
    // The second argument is the most characters an account may hold; the guest test passes 1 to
    // reach that limit.
    EXPECT_EQ(store->createCharacter(c, 6), AccountStore::CreateResult::Ok);
    ASSERT_EQ(store->characters(a.id).size(), 1u);
    EXPECT_EQ(store->characters(a.id)[0].name, c.name);
}

TEST(AccountStore, GuestRegistrationKeepsTheCharacters) {
    auto store = AccountStore::open(":memory:", 1000);
    ASSERT_TRUE(store);
    auto guest = store->createGuest("a");
    ASSERT_TRUE(guest);
    EXPECT_TRUE(guest->guest);
    CharacterRecord c;
    // Only the account and the name are set here, yet c.id is used for the lookups at the end,
    // after the create call.
    c.accountId = guest->id;
    c.name = "Guesty";
    ASSERT_EQ(store->createCharacter(c, 1), AccountStore::CreateResult::Ok);
    CharacterRecord second = c;
    second.name = "Second";
    EXPECT_EQ(store->createCharacter(second, 1), AccountStore::CreateResult::TooMany);

    // Naming the guest turns that same account into a registered one: the id and the characters
    // stay, the guest flag is cleared and the old name is no longer found.
    EXPECT_EQ(store->registerAccount("realname", "longpass", guest->username),
              AccountStore::RegisterResult::Ok);
    Account a;
    // Ok rather than Created matters here, as loginOrCreate would quietly make a new account if
    // the registration had not stored the name.
    EXPECT_EQ(store->loginOrCreate("realname", "longpass", a), AccountStore::LoginResult::Ok);
    EXPECT_EQ(a.id, guest->id);
    EXPECT_FALSE(a.guest);
    EXPECT_EQ(store->characters(a.id).size(), 1u);
    EXPECT_FALSE(store->findAccount(guest->username));
    // A character id of another account is not found.
    EXPECT_FALSE(store->character(a.id + 1, c.id));
    // The same character id is found once the owner matches, so the refusal above comes from the
    // account and not from a bad id.
    EXPECT_TRUE(store->character(a.id, c.id));
}
