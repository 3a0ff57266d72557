#pragma once
// The local game server: listens on loopback, gives each client connection its own thread
// and ClientSession, and serves the world of the world directory. It runs as the
// kavira-server program or inside the client (kavira --local).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/ClientSession.h"
#include "server/QrHttp.h"
#include "server/Skeletons.h"

namespace kvserver {

struct ServerOptions {
    std::string bindAddress = "127.0.0.1";
    std::string dataDir;      // accounts.sqlite lives here; created when missing
    std::string worldDir;     // empty: the world directory of the source tree
    std::string resourceDir;  // empty: <worldDir>/res
    bool offerSecondary = true;
    // The key skeleton bundles are encrypted with (the client's "bundle.key" setting); empty:
    // bundles are not sent.
    std::string bundleKey;
    std::string secondaryHost;  // empty: the listening address (loopback for a wildcard)
    int secondaryPort = 0;      // 0: the listening port
    int hashIterations = 0;     // 0: the default PBKDF2 iteration count
    size_t maxConnections = 256;
    // Connections that have not logged in (nor been identified as a client's data connection)
    // hold at most this many of the slots, so the rest stay for players. When these are all
    // taken, a new connection replaces the one among them that has gone longest without
    // completing a frame.
    size_t maxPendingConnections = 192;
    size_t maxConnectionsPerAddress = 16;  // 0: no cap
    // Time limits; 0 turns one off. A client that takes no whole message within the send time
    // is dropped; so is one that does not ask for the key within its time from connecting,
    // one that has not logged in and completes no frame within the idle time, and one that
    // leaves a frame incomplete for the frame time.
    int sendTimeoutMs = 5000;
    int keyRequestTimeoutMs = 10000;
    int loginIdleTimeoutMs = 300000;
    int frameTimeoutMs = 15000;
    int newAccountsPerMinute = 5;  // per client address; 0: no limit
    std::function<void(const RequestEvent&)> observer;
    // The HTTPS QR picture service: -1 off, 0 a free port. It listens on httpAddress with the
    // server's own CA and certificate in <data dir>/tls.
    int httpPort = -1;
    std::string httpAddress = "127.0.0.1";
    LiveOptions live;
    // Tests run the live world's clock themselves (liveWorld()->advance); otherwise it runs
    // in real time on a thread of its own.
    bool manualWorldClock = false;
};

class GameServer {
  public:
    explicit GameServer(ServerOptions options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Loads the world, opens the account store and starts listening (port 0: a free port).
    // False, with error(), when any of that fails.
    bool start(int port);
    int port() const { return port_; }
    // Closes every connection and returns once all threads have ended.
    void stop();
    bool running() const { return running_; }
    size_t connectionCount() const;
    const std::string& error() const { return error_; }
    LiveWorld* liveWorld() { return live_.get(); }
    // The QR service's port (0 when it is off) and the CA file the clients must trust.
    int httpPort() const { return qr_ ? qr_->port() : 0; }
    const std::string& caFile() const { return caFile_; }

    static std::string defaultWorldDir();
    static std::string defaultResourceDir(const std::string& worldDir);

  private:
    struct Connection;
    void acceptLoop();
    void serve(Connection& c);
    void reapFinished();
    // Under connectionsMutex_: false (and the reason) when the connection must be refused;
    // may make room by dropping the stalest connection that has not logged in.
    bool admit(const std::string& address, std::string& refusal);

    ServerOptions options_;
    std::unique_ptr<QrHttpServer> qr_;
    std::string caFile_;
    std::string error_;
    int port_ = 0;
    std::atomic<bool> running_{false};

    std::unique_ptr<World> world_;
    std::unique_ptr<GameData> data_;
    std::unique_ptr<ResourceCatalog> resources_;
    std::unique_ptr<Skeletons> skeletons_;
    std::unique_ptr<AccountStore> accounts_;
    std::unique_ptr<LiveWorld> live_;
    std::unique_ptr<RateLimiter> newAccounts_;
    ServerContext context_;

    struct ListenerHolder;
    std::unique_ptr<ListenerHolder> listener_;
    std::thread acceptThread_;
    mutable std::mutex connectionsMutex_;
    std::vector<std::unique_ptr<Connection>> connections_;
    uint64_t nextId_ = 1;
};

}  // namespace kvserver
