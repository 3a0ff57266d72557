#pragma once
// The server list hub: from here the user plays with the saved account, changes account,
// picks another server or opens the options. It also owns the server list itself (parsed from
// the default text or the stored copy), the chosen entry, and the automatic reconnection
// while it is on screen.
#include <any>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/IActionListener.h"
#include "app/mScreen.h"

namespace KV_CLIENT_NS {

class ServerListScreen : public mScreen, public IActionListener {
  public:
    ServerListScreen();

    static inline std::vector<std::string> nameServer, address;
    static inline std::vector<uint16_t> port;  // 1 to 65535
    static inline std::vector<int8_t> language;
    static inline std::array<int32_t, 3> lengthServer{};
    static inline int8_t serverPriority = -1;
    static inline std::array<bool, 2> hasConnected{};
    static inline int32_t ipSelect = 0;
    static inline std::string linkDefault;
    static inline std::string linkweb;
    static inline bool isAutoConect = true;
    static inline int32_t countDieConnect = 0, testConnect = -1;
    static inline bool loadScreen = false, isWait = false, waitToLogin = false, isGetData = false;
    static inline bool isMultiSever = false;

    // The download view: the stored resources are not those of the server, so the hub shows
    // the download (its prompt, then the progress) and holds the login that was under way
    // until the files are in. isGetData is set while the files are asked for and arriving.
    static inline bool isDownloadView = false;
    static inline bool isLoginHeld = false;  // a login waits for the download to end
    static inline int downloadViewTicks = 0;
    static constexpr int kDownloadAutoStartTicks = 30;  // the download starts by itself after 0.4 s
    static constexpr int ACTION_DOWNLOAD = 20, ACTION_CANCEL_DOWNLOAD = 21;

    int flagServer = 0;
    std::vector<Command> cmd;      // the hub's column of commands, from the top
    Command* cmdServer = nullptr;  // the server command of `cmd`

    // Parses a server list text: "name:host:port:language" entries, then the interface
    // language to load, then the default entry, all joined by ",". Stores it (SaveIP).
    static void GetServerList(const std::string& str);
    // Store the default text, or `ip`, scrambled under "KVlink2"; then choose the server.
    static void SaveIP();
    static void SaveIPNew(const std::string& ip);
    // The stored list, or the default text when none is stored; then choose the server.
    static void LoadIP();
    // Parses a list text without storing it: entries and their languages, the interface
    // language and the default entry. False (and nothing changed) when it holds no entry.
    static bool parseList(const std::string& str, bool stored);
    static bool hasAccount();
    static std::string savedUser();
    static std::string quickPlayUser();

    void selectServer();
    void switchToMe() override;
    void switchToMe2();
    void show2();
    void cancel();
    void initCommand();
    void perform(int idAction, std::any p) override;
    void doUpdateServer();
    static void createDeleteRMS();
    static void updateDeleteData();

    void update() override;
    void updateKey() override;
    void paint(mGraphics& g) override;

    static void resetState();

    // Step 0 of the resource download found another version: the hub takes over with its
    // download view. The login screen and the login under way are kept for afterwards.
    static void showDownloadView();
    // The files are asked for (once per view; again after a failed one).
    static void startDownload();
    // The download ended (step 3): the view closes and a held login goes on.
    static void endDownloadView();
    // The view is left without the download: the held login is dropped.
    static void cancelDownloadView();
    // Received / total, 0 to 100.
    static int downloadPercent();

  private:
    void initDownloadCommands();
    void updateDownloadView();
    void paintDownloadView(mGraphics& g);
};

}  // namespace KV_CLIENT_NS
