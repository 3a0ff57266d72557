/*
 * Builds the server from its options, accepts client connections and runs one thread per
 * connection until it is stopped. start() loads the world, opens the stores, optionally starts the
 * QR service, and only then listens and launches the accept thread. That thread passes each new
 * socket through admit() and hands it to serve(), which loops over receiving, feeding the session
 * and checking time limits. connections_ is shared under connectionsMutex_, while the atomics in
 * Connection let serve() report progress to the accept thread. stop() ends the accept thread
 * first, so no connection can be added while the existing ones are shut down and joined.
 */
#include "server/GameServer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>

#include "platform/Files.h"
#include "platform/Log.h"
#include "server/TcpListener.h"

#ifndef KAVIRA_WORLD_DIR
#define KAVIRA_WORLD_DIR "data/world"
#endif

namespace kvserver {

using platform::LogLevel;
using Clock = std::chrono::steady_clock;

namespace {

// The data directory holds the password hashes, so a new one is readable by its owner only.
bool makePrivateDirectory(const std::string& dir) {
    namespace fs = std::filesystem;
    fs::path path = fs::path(dir).lexically_normal();
    // A trailing slash leaves an empty last component. Without this step "a/b/" would have "a/b"
    // as its parent, so makeDirectories would create the private directory itself and mkdir would
    // find it already there.
    if (!path.has_filename()) path = path.parent_path();
    std::error_code ec;
    // An existing directory is accepted with the permissions it has; an existing plain file makes
    // the call fail.
    if (fs::exists(path, ec)) return fs::is_directory(path, ec);
    if (path.has_parent_path() && !platform::files::makeDirectories(path.parent_path().string()))
        return false;
    // EEXIST covers another process creating the directory between the check above and this call.
    return ::mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && fs::is_directory(path, ec));
}

// Taken from the steady clock, so a change of the wall clock cannot reorder the progress times
// that admit() compares.
int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

}  // namespace

struct GameServer::ListenerHolder {
    TcpListener listener;
};

// Held through unique_ptr, so its address survives growth of connections_; the thread running
// serve() keeps a reference to it.
struct GameServer::Connection {
    uint64_t id = 0;
    SocketFd fd;
    std::string peer;
    std::string address;
    std::thread thread;
    std::atomic<bool> finished{false};
    std::atomic<bool> evicted{false};              // dropped by the accept thread to make room
    std::atomic<bool> established{false};          // logged in, or a data connection
    std::atomic<int64_t> lastProgressMs{nowMs()};  // when it last completed a frame

    // An evicted connection stops counting at once, although its thread may still be winding down.
    bool active() const { return !finished && !evicted; }

    // The join runs before any member is destroyed, so the descriptor stays open for as long as
    // serve() can use it. Destroying a std::thread that is still joinable would terminate the
    // program.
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

// On failure error_ says why and running_ stays false, so stop() has nothing to do afterwards.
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
    // The world moves to the heap because the live world and the session context refer to it by
    // address.
    world_ = std::make_unique<World>(std::move(*world));
    data_ = std::make_unique<GameData>(GameData::build(*world_));
    resources_ = std::make_unique<ResourceCatalog>(ResourceCatalog::load(
        options_.resourceDir.empty() ? defaultResourceDir(worldDir) : options_.resourceDir));

    std::string dataDir =
        options_.dataDir.empty() ? platform::files::dataDir() + "/server" : options_.dataDir;
    if (!makePrivateDirectory(dataDir)) {
        error_ = "cannot create the data directory " + dataDir;
        return false;
    }
    accounts_ = AccountStore::open(dataDir + "/accounts.sqlite", options_.hashIterations);
    if (!accounts_) {
        error_ = "cannot open the account store in " + dataDir;
        return false;
    }

    if (options_.httpPort >= 0) {
        std::string tlsError;
        const auto tls = ensureTlsFiles(dataDir + "/tls", tlsError);
        if (!tls) {
            error_ = "QR service: " + tlsError;
            return false;
        }
        qr_ = std::make_unique<QrHttpServer>();
        if (!qr_->start(*tls, options_.httpAddress, options_.httpPort)) {
            // The message is copied before reset() destroys the object that holds it.
            error_ = "QR service: " + qr_->error();
            qr_.reset();
            return false;
        }
        caFile_ = tls->caCert;
        const std::string& a = options_.httpAddress;
        // A wildcard is not an address a client can connect to, so loopback is put into the URL.
        // The port is read back from the service because an httpPort of 0 lets the system choose
        // one.
        const std::string host = a == "0.0.0.0" || a.empty() ? "127.0.0.1" : a;
        options_.live.qrServiceUrl = "https://" + host + ":" + std::to_string(qr_->port());
    }
    skeletons_ = std::make_unique<Skeletons>();
    if (!Skeletons::load(worldDir,
                         options_.resourceDir.empty() ? defaultResourceDir(worldDir) : options_.resourceDir,
                         *skeletons_, loadError)) {
        error_ = "world: " + loadError;
        return false;
    }
    for (const auto& [name, bytes] : skeletons_->bundles()) resources_->includeInVersion(name, bytes);
    // The skeleton pointer goes into a copy, leaving options_ free of it. The copy must come after
    // qrServiceUrl is set above, or the live world would not receive the URL.
    LiveOptions live = options_.live;
    live.skeletons = skeletons_.get();
    live_ = std::make_unique<LiveWorld>(*world_, accounts_.get(), live);
    if (!live_->openBagStore(dataDir + "/bags.sqlite")) {
        error_ = "cannot open the bag store in " + dataDir;
        return false;
    }
    if (!live_->openSocialStore(dataDir + "/social.sqlite")) {
        error_ = "cannot open the social store in " + dataDir;
        return false;
    }
    if (!live_->openWelfareStore(dataDir + "/welfare.sqlite")) {
        error_ = "cannot open the welfare store in " + dataDir;
        return false;
    }
    newAccounts_ = std::make_unique<RateLimiter>(options_.newAccountsPerMinute, std::chrono::minutes(1));

    listener_ = std::make_unique<ListenerHolder>();
    if (!listener_->listener.listen(options_.bindAddress, port)) {
        error_ = listener_->listener.error();
        listener_.reset();
        return false;
    }
    // Differs from the requested port when that was 0, and also serves as the default secondary
    // port below.
    port_ = listener_->listener.port();

    // Starts from a blank context and fills it with non-owning pointers to members of this object.
    // It has to be complete before the accept thread starts, since sessions use it from their own
    // threads without a lock.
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
    context_.newAccounts = newAccounts_.get();

    // Must be set before the accept thread starts, whose loop would otherwise end on its first
    // check.
    running_ = true;
    if (!options_.manualWorldClock) live_->startTicker();
    acceptThread_ = std::thread([this] { acceptLoop(); });
    platform::logf(-1, LogLevel::Info, "server: listening on {}:{} ({} maps, data in {})", bind, port_,
                   world_->maps().size(), dataDir);
    return true;
}

void GameServer::stop() {
    // The exchange lets a single caller do the shutdown; a repeated call, or one without a
    // successful start, returns here and never touches listener_.
    if (!running_.exchange(false)) return;
    // The accept thread may be blocked in accept(), so it is woken before the join, and the
    // listener is closed only once that thread has ended.
    listener_->listener.wake();
    if (acceptThread_.joinable()) acceptThread_.join();
    listener_->listener.close();
    std::vector<std::unique_ptr<Connection>> all;
    {
        std::lock_guard lock(connectionsMutex_);
        all.swap(connections_);
    }
    // Shutting all sockets down first lets the threads finish side by side; doing it one
    // connection at a time would add up their delays in clear().
    for (auto& c : all) net::shutdownBoth(c->fd.get());
    all.clear();  // joins each thread, then closes its socket
    live_->stopTicker();
    if (qr_) qr_->stop();
    platform::logf(-1, LogLevel::Info, "server: stopped");
}

size_t GameServer::connectionCount() const {
    std::lock_guard lock(connectionsMutex_);
    size_t n = 0;
    for (const auto& c : connections_) n += c->active() ? 1 : 0;
    return n;
}

// Moves finished connections into a local list whose destruction joins their threads. It runs only
// when a new socket is accepted, so a finished connection can stay in connections_ until the next
// one arrives or stop() is called.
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
        // Called before the lock below because it takes the same non-recursive mutex.
        reapFinished();
        std::lock_guard lock(connectionsMutex_);
        if (!running_) break;
        if (std::string refusal; !admit(accepted->address, refusal)) {
            platform::logf(-1, LogLevel::Warning, "server: refusing {}: {}", accepted->peer, refusal);
            continue;  // the socket closes here
        }
        auto c = std::make_unique<Connection>();
        c->id = nextId_++;
        c->fd = std::move(accepted->fd);
        c->peer = accepted->peer;
        c->address = accepted->address;
        net::prepareConnection(c->fd.get());
        // Taken before the move, which leaves c empty.
        Connection& ref = *c;
        connections_.push_back(std::move(c));
        ref.thread = std::thread([this, &ref] { serve(ref); });
    }
}

// With the default limits, 200 established and 56 pending connections fill all 256 slots, so a
// newcomer replaces the stalest pending one. With 256 established there is nobody to replace and
// it is refused.
bool GameServer::admit(const std::string& address, std::string& refusal) {
    size_t total = 0, pending = 0, fromAddress = 0;
    Connection* stalest = nullptr;
    for (const auto& c : connections_) {
        if (!c->active()) continue;
        ++total;
        if (c->address == address) ++fromAddress;
        if (c->established) continue;
        ++pending;
        if (!stalest || c->lastProgressMs < stalest->lastProgressMs) stalest = c.get();
    }
    // Checked before any eviction, so an address at its own cap cannot push out somebody else's
    // connection.
    if (options_.maxConnectionsPerAddress > 0 && fromAddress >= options_.maxConnectionsPerAddress) {
        refusal = fmt::format("{} connections from that address already", fromAddress);
        return false;
    }
    if (pending < options_.maxPendingConnections && total < options_.maxConnections) return true;
    if (!stalest) {
        refusal = fmt::format("{} connections already", total);
        return false;
    }
    platform::logf(-1, LogLevel::Warning,
                   "server: #{} {} dropped: replaced by a new connection while not logged in", stalest->id,
                   stalest->peer);
    // Set before the shutdown so the slot is free for counting immediately. The object itself
    // stays in connections_ until reapFinished() collects it.
    stalest->evicted = true;
    net::shutdownBoth(stalest->fd.get());  // its thread sees the end and finishes
    return true;
}

void GameServer::serve(Connection& c) {
    platform::logf(-1, LogLevel::Info, "server: #{} connected from {}", c.id, c.peer);
    int fd = c.fd.get();
    int timeout = options_.sendTimeoutMs;
    // What the live world queues for this client is written here, by this thread: all that
    // piled up since the last write goes out at once, and no other player's thread waits on
    // this client's socket. Declared before the session, so it outlives the session's outlet.
    WakeFd worldQueued;
    ClientSession session(context_, c.id, c.peer, [fd, timeout](const std::vector<uint8_t>& bytes) {
        return net::sendAll(fd, bytes, timeout);
    });
    // Without a usable wake descriptor the session gets no wake callback, and the loop below falls
    // back to the plain receive.
    if (worldQueued.valid()) session.setWorldWake([&worldQueued] { worldQueued.wake(); });
    uint8_t buffer[16 * 1024];
    std::string reason;
    const auto ms = [](int v) { return std::chrono::milliseconds(v); };
    const Clock::time_point connected = Clock::now();
    Clock::time_point lastFrame = connected;
    std::optional<Clock::time_point> partialSince;  // when the incomplete frame began
    uint64_t frames = 0;
    while (running_) {
        // The nearest of the time limits that apply in this state.
        std::optional<Clock::time_point> deadline;
        const char* overdue = "";
        // Keeps the earliest deadline. With default limits, a client that connected at 0 s, has no
        // key and began a frame at 2 s faces 10 s, 300 s and 17 s, so the key limit wins.
        auto limit = [&](int timeoutMs, Clock::time_point from, const char* why) {
            if (timeoutMs <= 0 || (deadline && *deadline <= from + ms(timeoutMs))) return;
            deadline = from + ms(timeoutMs);
            overdue = why;
        };
        // Counted from connecting rather than from the last frame, so sending other frames does
        // not extend it.
        if (!session.keyed()) limit(options_.keyRequestTimeoutMs, connected, "no key request in time");
        if (!session.established()) limit(options_.loginIdleTimeoutMs, lastFrame, "idle before logging in");
        if (partialSince) limit(options_.frameTimeoutMs, *partialSince, "a frame not completed in time");
        int waitMs = -1;
        if (deadline) {
            // Rounding up turns a remaining 0.4 ms into 1; truncation would give 0 and drop the
            // client early.
            auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            if (left <= 0) {
                reason = overdue;
                break;
            }
            // The cap keeps the value within int. A wait that ends at the cap only leads to
            // another look at the deadline.
            waitMs = static_cast<int>(std::min<int64_t>(left, 60000));
        }
        bool timedOut = false, woken = false;
        long n = worldQueued.valid()
                     ? net::receive(fd, worldQueued, buffer, sizeof buffer, waitMs, timedOut, woken)
                     : net::receive(fd, buffer, sizeof buffer, waitMs, timedOut);
        if (woken) {
            if (!session.flushWorld()) {
                reason = session.closeReason();
                break;
            }
            continue;
        }
        if (timedOut) continue;  // the limits are looked at again above
        if (n <= 0) break;       // closed by the client, or shut down by stop() or to make room
        if (!session.onBytes({buffer, static_cast<size_t>(n)})) {
            reason = session.closeReason();
            break;
        }
        Clock::time_point now = Clock::now();
        // Only completed frames move the idle time and lastProgressMs, so a client trickling
        // single bytes still ages. Clearing partialSince here makes leftover bytes of a following
        // frame count from this read, not from the start of the finished one.
        if (session.framesHandled() != frames) {
            frames = session.framesHandled();
            lastFrame = now;
            partialSince.reset();
            c.lastProgressMs = nowMs();
        }
        if (session.partialFrameBytes() == 0)
            partialSince.reset();
        else if (!partialSince)
            partialSince = now;
        // Published for admit(), which no longer considers this connection for eviction once it is
        // true.
        c.established = session.established();
    }
    if (!reason.empty())
        platform::logf(-1, LogLevel::Warning, "server: #{} {} dropped: {}", c.id, c.peer, reason);
    else
        platform::logf(-1, LogLevel::Info, "server: #{} disconnected", c.id);
    net::shutdownBoth(fd);
    // The last use of c: from here on the accept thread may join this thread and destroy the
    // connection.
    c.finished = true;
}

}  // namespace kvserver
