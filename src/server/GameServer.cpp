#include "server/GameServer.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "server/TcpListener.h"

#ifndef KAVIRA_WORLD_DIR
#define KAVIRA_WORLD_DIR "data/world"
#endif

namespace kvserver {

using platform::LogLevel;

struct GameServer::ListenerHolder {
    TcpListener listener;
};

struct GameServer::Connection {
    uint64_t id = 0;
    SocketFd fd;
    std::string peer;
    std::thread thread;
    std::atomic<bool> finished{false};

    ~Connection() {
        if (thread.joinable()) thread.join();
    }
};

GameServer::GameServer(ServerOptions options) : options_(std::move(options)) {}

GameServer::~GameServer() {
    stop();
}

std::string GameServer::defaultWorldDir() {
    return KAVIRA_WORLD_DIR;
}

// The generated pictures of the build tree when they exist, else the world's own folder.
std::string GameServer::defaultResourceDir(const std::string& worldDir) {
#ifdef KAVIRA_SERVER_RES_DIR
    if (platform::files::exists(KAVIRA_SERVER_RES_DIR)) return KAVIRA_SERVER_RES_DIR;
#endif
    return worldDir + "/res";
}

bool GameServer::start(int port) {
    if (running_) {
        error_ = "already running";
        return false;
    }
    std::string worldDir = options_.worldDir.empty() ? defaultWorldDir() : options_.worldDir;
    std::string loadError;
    auto world = World::load(worldDir, loadError);
    if (!world) {
        error_ = "world: " + loadError;
        return false;
    }
    world_ = std::make_unique<World>(std::move(*world));
    data_ = std::make_unique<GameData>(GameData::build(*world_));
    resources_ = std::make_unique<ResourceCatalog>(
        ResourceCatalog::load(options_.resourceDir.empty() ? defaultResourceDir(worldDir) : options_.resourceDir));

    std::string dataDir =
        options_.dataDir.empty() ? platform::files::dataDir() + "/server" : options_.dataDir;
    if (!platform::files::makeDirectories(dataDir)) {
        error_ = "cannot create the data directory " + dataDir;
        return false;
    }
    accounts_ = AccountStore::open(dataDir + "/accounts.sqlite", options_.hashIterations);
    if (!accounts_) {
        error_ = "cannot open the account store in " + dataDir;
        return false;
    }

    skeletons_ = std::make_unique<Skeletons>();
    if (!Skeletons::load(worldDir,
                         options_.resourceDir.empty() ? defaultResourceDir(worldDir) : options_.resourceDir,
                         *skeletons_, loadError)) {
        error_ = "world: " + loadError;
        return false;
    }
    LiveOptions live = options_.live;
    live.skeletons = skeletons_.get();
    live_ = std::make_unique<LiveWorld>(*world_, accounts_.get(), live);

    listener_ = std::make_unique<ListenerHolder>();
    if (!listener_->listener.listen(options_.bindAddress, port)) {
        error_ = listener_->listener.error();
        listener_.reset();
        return false;
    }
    port_ = listener_->listener.port();

    context_ = ServerContext{};
    context_.world = world_.get();
    context_.data = data_.get();
    context_.resources = resources_.get();
    context_.skeletons = skeletons_.get();
    context_.bundleKey = options_.bundleKey;
    context_.accounts = accounts_.get();
    context_.live = live_.get();
    context_.offerSecondary = options_.offerSecondary;
    const std::string& bind = options_.bindAddress;
    context_.secondaryHost = !options_.secondaryHost.empty()                       ? options_.secondaryHost
                             : (bind == "0.0.0.0" || bind == "::" || bind.empty()) ? "127.0.0.1"
                                                                                   : bind;
    context_.secondaryPort = options_.secondaryPort > 0 ? options_.secondaryPort : port_;
    context_.observer = options_.observer;

    running_ = true;
    if (!options_.manualWorldClock) live_->startTicker();
    acceptThread_ = std::thread([this] { acceptLoop(); });
    platform::logf(-1, LogLevel::Info, "server: listening on {}:{} ({} maps, data in {})", bind, port_,
                   world_->maps().size(), dataDir);
    return true;
}

void GameServer::stop() {
    if (!running_.exchange(false)) return;
    listener_->listener.wake();
    if (acceptThread_.joinable()) acceptThread_.join();
    listener_->listener.close();
    std::vector<std::unique_ptr<Connection>> all;
    {
        std::lock_guard lock(connectionsMutex_);
        all.swap(connections_);
    }
    for (auto& c : all) net::shutdownBoth(c->fd.get());
    all.clear();  // joins each thread, then closes its socket
    live_->stopTicker();
    platform::logf(-1, LogLevel::Info, "server: stopped");
}

size_t GameServer::connectionCount() const {
    std::lock_guard lock(connectionsMutex_);
    size_t n = 0;
    for (const auto& c : connections_) n += c->finished ? 0 : 1;
    return n;
}

void GameServer::reapFinished() {
    std::vector<std::unique_ptr<Connection>> done;
    {
        std::lock_guard lock(connectionsMutex_);
        for (auto it = connections_.begin(); it != connections_.end();) {
            if ((*it)->finished) {
                done.push_back(std::move(*it));
                it = connections_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Joined outside the lock; these threads have already left serve().
}

void GameServer::acceptLoop() {
    while (running_) {
        auto accepted = listener_->listener.accept();
        if (!accepted) {
            if (!running_) break;
            continue;
        }
        reapFinished();
        std::lock_guard lock(connectionsMutex_);
        if (!running_) break;
        if (connections_.size() >= options_.maxConnections) {
            platform::logf(-1, LogLevel::Warning, "server: refusing {}: {} connections already",
                           accepted->peer, connections_.size());
            continue;  // the socket closes here
        }
        auto c = std::make_unique<Connection>();
        c->id = nextId_++;
        c->fd = std::move(accepted->fd);
        c->peer = accepted->peer;
        net::prepareConnection(c->fd.get());
        Connection& ref = *c;
        connections_.push_back(std::move(c));
        ref.thread = std::thread([this, &ref] { serve(ref); });
    }
}

void GameServer::serve(Connection& c) {
    platform::logf(-1, LogLevel::Info, "server: #{} connected from {}", c.id, c.peer);
    int fd = c.fd.get();
    int timeout = options_.sendTimeoutMs;
    ClientSession session(context_, c.id, c.peer, [fd, timeout](const std::vector<uint8_t>& bytes) {
        return net::sendAll(fd, bytes, timeout);
    });
    uint8_t buffer[16 * 1024];
    std::string reason;
    while (running_) {
        bool timedOut = false;
        long n = net::receive(fd, buffer, sizeof buffer, session.keyed() ? -1 : options_.keyRequestTimeoutMs,
                              timedOut);
        if (timedOut) {
            reason = "no key request in time";
            break;
        }
        if (n <= 0) break;  // closed by the client, or shut down by stop()
        if (!session.onBytes({buffer, static_cast<size_t>(n)})) {
            reason = session.closeReason();
            break;
        }
    }
    if (!reason.empty())
        platform::logf(-1, LogLevel::Warning, "server: #{} {} dropped: {}", c.id, c.peer, reason);
    else
        platform::logf(-1, LogLevel::Info, "server: #{} disconnected", c.id);
    net::shutdownBoth(fd);
    c.finished = true;
}

}  // namespace kvserver
