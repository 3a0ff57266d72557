#pragma once
// The automations that take several steps (rolling the intrinsic, the crystal upgrade, raising
// potential, collecting the lucky wheel's chest). Each is stepped once per game-screen tick by
// ModFunc::Update: at most one request of its own waits for an answer, every wait ends by a
// time-out, and its switch stops it at any step.
#include <cstdint>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

// How long a job waits for the server's answer before it gives up on that request.
constexpr int64_t kAnswerTimeoutMs = 3000;

// Re-rolls the intrinsic at NPC 5 until the wanted value (ModFunc::paramIntrinsic) comes up.
class AutoIntrinsic {
  public:
    enum class State { Idle, Open, Roll, WaitAnswer };
    void start(int64_t now);
    void step(int64_t now);
    // A rolled text arrived (112).
    void answered() { answered_ = true; }
    State state() const { return state_; }

  private:
    State state_ = State::Idle;
    int64_t at_ = 0;  // when the current wait began
    bool answered_ = false;
};

// Upgrades the chosen item at NPC 21 on map 5 until it holds the wanted stars or gold runs short.
class AutoPhaLe {
  public:
    enum class State { Idle, Begin, WaitMenu, WaitResult, Pause };
    static constexpr int64_t kMinGold = 500'000'001;
    void start(int64_t now);
    void step(int64_t now);
    State state() const { return state_; }

  private:
    void pause(int64_t now);
    State state_ = State::Idle;
    int64_t at_ = 0;
    int starsBefore_ = -1;
    int64_t goldBefore_ = 0;
};

// Spends potential on one stat of the own character or the pet until its base value is reached.
class AutoPotential {
  public:
    enum class State { Idle, Ready, WaitAnswer };
    static constexpr int kAmount = 100;
    static constexpr int kMaxMisses = 3;  // unanswered requests in a row before it gives up
    void start();
    void step(int64_t now);
    State state() const { return state_; }
    // The base value of the stat being raised (0 HP, 1 MP, 2 damage, 3 armour, 4 critical).
    static int64_t baseValue(bool forPet, int type);

  private:
    State state_ = State::Idle;
    int64_t at_ = 0, sentBase_ = 0;
    int misses_ = 0;
};

// The lucky wheel's collect step: the chest is emptied, then nothing is spun for 2 s.
class LuckyWheel {
  public:
    static constexpr int kNpc = 19, kMap = 45;
    static constexpr int64_t kCollectMs = 2000;
    void collect(int64_t now);
    void step(int64_t now);

  private:
    int64_t until_ = 0;
};

}  // namespace KV_CLIENT_NS
