#pragma once
// Players of the benchmarks that need a crowd on the local server: each one a test client that
// logged in, entered map 21 and has a thread of its own reading what the server sends it.
#include <fmt/format.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LiveWorldClient.h"

namespace benchsupport {

template <size_t kMax>
class CrowdPlayers {
  public:
    CrowdPlayers() = default;
    CrowdPlayers(const CrowdPlayers&) = delete;
    CrowdPlayers& operator=(const CrowdPlayers&) = delete;
    // The server must have ended the connections first (GameServer::stop), or the readers wait.
    ~CrowdPlayers() {
        for (auto& t : readers_) t.join();
    }

    // n players named prefix00, prefix01 ... (accounts "<prefix>_00"); false with error().
    bool enter(int port, const std::string& prefix, size_t n) {
        for (size_t i = 0; i < n && i < kMax; ++i) {
            auto p = std::make_unique<servertest::WorldPlayer>();
            const std::string k = fmt::format("{:02}", i);
            if (!p->enter(port, prefix + "_" + k, prefix + k, 0)) {
                error_ = "player " + k + " did not enter the world";
                return false;
            }
            players.push_back(std::move(p));
        }
        for (auto& p : players) p->sync();  // the others' arrivals are read
        for (size_t i = 0; i < players.size(); ++i) {
            readers_.emplace_back([this, player = players[i].get(), i] {
                for (;;) {
                    // A long wait: a read that times out inside a frame would lose the frame.
                    auto m = player->c.read(60000);
                    if (!m) return;
                    delivered.fetch_add(1, std::memory_order_relaxed);
                    if (m->command == -7) {
                        moves.fetch_add(1, std::memory_order_relaxed);
                        movesSeen[i].fetch_add(1, std::memory_order_relaxed);
                    }
                }
            });
        }
        return true;
    }
    const std::string& error() const { return error_; }

    std::vector<std::unique_ptr<servertest::WorldPlayer>> players;
    std::atomic<int64_t> delivered{0};                   // every message the players read
    std::atomic<int64_t> moves{0};                       // of them, other players' moves
    std::array<std::atomic<int64_t>, kMax> movesSeen{};  // the same, by player

  private:
    std::vector<std::thread> readers_;
    std::string error_;
};

}  // namespace benchsupport
