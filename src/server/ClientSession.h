#pragma once
// One client connection's protocol state, without sockets: bytes in, frames out through the
// writer. A GameServer connection thread owns one; tests and the fuzzer drive it directly.
// Any malformed input ends the session (onBytes returns false) and closeReason() says why;
// nothing a client sends can affect another session except through the account store.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "server/AccountStore.h"
#include "server/ByteReader.h"
#include "server/FrameCodec.h"
#include "server/GameData.h"
#include "server/LiveWorld.h"
#include "server/RateLimiter.h"
#include "server/ResourceCatalog.h"
#include "server/World.h"

namespace kvserver {

// A request as the server saw it, for tests and the end-to-end runs.
struct RequestEvent {
    uint64_t connection = 0;
    int8_t command = 0;
    int sub = -1;  // the sub-command of the channels -28, -29 and -30 (-1 also when there is none)
};

struct ServerContext {
    const World* world = nullptr;
    const GameData* data = nullptr;
    const ResourceCatalog* resources = nullptr;
    const Skeletons* skeletons = nullptr;  // bundles sent in the resource download; may be null
    std::string bundleKey;                 // what they are encrypted with; empty: none is sent
    AccountStore* accounts = nullptr;
    LiveWorld* live = nullptr;  // may be null: then no one enters a map's live world
    // The secondary address offered in the key message.
    std::string secondaryHost;
    int secondaryPort = 0;
    bool offerSecondary = true;
    int maxCharactersPerAccount = 6;
    std::function<void(const RequestEvent&)> observer;  // may be empty; called on the session's thread
    RateLimiter* newAccounts = nullptr;                 // new accounts per client address; null: no limit
    // Fills the raw session key; empty: random bytes. The fuzzer fixes it to reach keyed frames.
    std::function<void(std::vector<uint8_t>& key)> keySource;
};

class ClientSession {
  public:
    using Writer = std::function<bool(const std::vector<uint8_t>& bytes)>;

    ClientSession(const ServerContext& context, uint64_t id, std::string peer, Writer writer);
    ~ClientSession();  // keeps the character's last position
    ClientSession(const ClientSession&) = delete;
    ClientSession& operator=(const ClientSession&) = delete;

    // Feeds received bytes; false when the connection must be closed.
    bool onBytes(std::span<const uint8_t> bytes);
    const std::string& closeReason() const { return closeReason_; }
    bool keyed() const { return codec_.keyed(); }
    bool secondary() const { return codec_.secondary(); }
    // Logged in to an account, or identified as a client's data connection (which never logs
    // in and stays open while its client plays).
    bool established() const { return account_.has_value() || codec_.secondary(); }
    // Complete frames handled so far, and the bytes of a frame not yet complete.
    uint64_t framesHandled() const { return framesHandled_; }
    size_t partialFrameBytes() const { return codec_.bufferedBytes(); }

  private:
    bool handle(const Message& m);
    bool send(const Message& m);
    bool fail(std::string reason);
    void saveCharacter();

    bool onNotLoggedIn(const Message& m);
    bool onNotInMap(const Message& m);
    bool onLogin(ByteReader& r);
    bool onRegister(const std::string& user, const std::string& password, const std::string& guest);
    bool onClientType(ByteReader& r);
    bool onQuickPlay(ByteReader& r);
    bool onCreateCharacter(ByteReader& r);
    bool onSelectCharacter(const Message& m);
    bool onResource(ByteReader& r);
    bool onIcon(int32_t id);
    bool onNamedImage(const std::string& name);
    bool onEffectData(int id);
    bool onBgItemImage(int id);
    bool sendCharacterScreen();
    bool mayCreateAccount();

    // Live world: the selected character enters it, requests in the map go to it, and the
    // character leaves it on logout or disconnect. The world writes to this client from other
    // threads too, so every write goes through sendMutex_.
    bool enterLiveWorld(const CharacterRecord& c);
    void leaveLiveWorld();
    bool deliverFromWorld(const Message& m);

    const ServerContext& ctx_;
    uint64_t id_;
    std::string peer_;
    std::string address_;  // the peer without its port
    Writer writer_;
    FrameCodec codec_;
    std::string closeReason_;
    std::mutex sendMutex_;                // the codec's sending side and the writer
    std::shared_ptr<LiveOutlet> outlet_;  // set while the character is in the live world
    std::atomic<bool> worldWriteFailed_{false};

    int zoom_ = 1;
    std::optional<Account> account_;
    std::optional<CharacterRecord> character_;
    bool characterScreenSent_ = false;
    int guestsCreated_ = 0;
    uint64_t framesHandled_ = 0;
};

}  // namespace kvserver
