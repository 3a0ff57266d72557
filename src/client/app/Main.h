#pragma once
// The client entry of one tab: the host calls it at creation, before its first step, at every
// fixed step, for every interface event, on pause and on quit.
#include <memory>
#include <string>

#include "app/TabTraits.h"
#include "platform/HostObject.h"

namespace platform {
class Host;
}

#include "app/GameMidlet.h"
#include "gfx/mGraphics.h"

namespace KV_CLIENT_NS {

class Main : public platform::HostObject {
public:
    explicit Main(platform::Host& host);
    ~Main() override;

    static inline Main* main = nullptr;            // the registered client object of this copy
    static inline platform::Host* engine = nullptr;  // the host this copy runs in
    static inline std::unique_ptr<mGraphics> g;
    static inline std::unique_ptr<GameMidlet> midlet;
    static inline std::string res = "res";
    static inline std::string mainThreadName;
    static inline bool started = false;
    static inline bool isPC = false, isIPhone = false, IphoneVersionApp = false, isWindowsPhone = false;
    static inline bool isIpod = false, isIphone4 = false;
    static inline std::string IMEI;
    static inline int typeClient = 4;
    static inline int numberQuit = 1;
    static inline bool isResume = false, isQuitApp = false, isMiniApp = true;
    static inline int a = 1;
    static inline bool isCompactDevice = true;
    static inline int f = 0;

    int level = 0;
    int count = 0;
    int updateCount = 0;
    int paintCount = 0;
    bool isRun = false;
    bool isDuplicate = false;  // a second object of this copy, removing itself

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onGUI(const platform::GuiEvent& event) override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

    static void exit();
    static void closeKeyBoard();
    static bool detectCompactDevice();
    static std::string GetMacAddress();

    void setsizeChange();
    // Resets the record store when the display zoom changed since the last check.
    void doClearRMS();
    void checkInput(const platform::GuiEvent& event);

    // Drops every piece of this copy's class-level state (tests run several hosts in turn).
    static void resetClientState();
};

}  // namespace KV_CLIENT_NS
