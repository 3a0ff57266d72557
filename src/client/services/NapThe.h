#pragma once
// The transfer top-up window: the bank details the server sends (116) and a QR picture of the
// transfer, downloaded over verified HTTPS on a worker thread and decoded on the frame thread.
// Class-wide state only; the canvas steps and paints it over whatever screen is current.
//
// Threads: the worker only runs the download and hands its result to the frame thread through
// a slot under a lock, tagged with the download's generation; a reload or a new message starts
// a newer generation and cancels the older one, whose result is then dropped.
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/Image.h"

namespace KV_CLIENT_NS {

class mGraphics;

class NapThe {
  public:
    static inline bool isShow = false;
    static inline std::string chuTaiKhoan, stk, bankCode, memo;
    static inline int64_t amount = 0;
    static inline std::string qrUrl;
    static inline ImagePtr imgQR;
    static inline std::vector<int8_t> pendingQRBytes;
    static inline bool hasPendingQRBytes = false, isLoadingQR = false, loadFailed = false;
    static inline ImagePtr imgCloseBtn;
    static inline bool closeBtnTried = false;
    static inline int X = 0, Y = 0, W = 300, H = 260;

    static constexpr const char* kCloseImage = "/mainImage/myTexture2dbtX.png";
    static constexpr int kMaxQrSide = 2048;  // a larger picture is refused before it is decoded

    static void showFromServer(const std::string& holderName, const std::string& url, const std::string& code,
                               int64_t money, const std::string& accountNumber, const std::string& bank);
    static void show();
    static void hide();
    static std::string buildQRUrl();
    static void loadQRByThread();
    static void update();
    static void updateKey();
    static void paint(mGraphics& g);

    // The generation of the newest download (0 before the first).
    static uint64_t generation();
    // Tests and shutdown: cancel and join every download, then clear the window.
    static void resetState();
    // Waits (bounded) until no download thread runs; tests only.
    static bool waitIdle(int timeoutMs);

  private:
    static void center();
    static void takeFinishedDownload();
};

}  // namespace KV_CLIENT_NS
