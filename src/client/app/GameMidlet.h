#pragma once
// The application object of one client copy: builds the canvas and the splash screen.
#include <cstdint>
#include <memory>
#include <string>

#include "app/GameCanvas.h"
#include "gfx/MotherCanvas.h"

namespace KV_CLIENT_NS {

class GameMidlet {
public:
    static inline std::string IP;
    // Ports are unsigned 16-bit values everywhere (the local server's are above 32767).
    static inline uint16_t PORT = 14445;
    static inline std::string IP2;
    static inline uint16_t PORT2 = 0;
    static inline int8_t PROVIDER = 0;
    static inline int LANGUAGE = 0;
    static inline std::string VERSION = "2.4.0";
    static inline std::unique_ptr<GameCanvas> gameCanvas;
    static inline GameMidlet* instance = nullptr;
    static inline bool isConnect2 = false;
    static inline bool isBackWindowsPhone = false;

    GameMidlet();
    ~GameMidlet();
    void initGame();
    static void exit();
    static void platformRequest(const std::string& url);

private:
    std::unique_ptr<MotherCanvas> motherCanvas_;
};

}  // namespace KV_CLIENT_NS
