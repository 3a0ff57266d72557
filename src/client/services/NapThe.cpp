/*
 * Runs the transfer top-up window: takes bank details from the server, fetches a QR picture for
 * them and paints both. showFromServer stores the details and calls loadQRByThread, which starts a
 * worker; the worker leaves its result in the shared Downloads slot. On the frame thread, update
 * collects that result, checks the PNG header, decodes the picture and sets the flags that paint
 * reads. Each download has a generation number, so a superseded result is thrown away. The window
 * fields have no lock and must be touched only from the frame thread, while resetState cancels and
 * joins the workers.
 */
#include "services/NapThe.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "app/GameCanvas.h"
#include "app/PopUp.h"
#include "app/mSystem.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "net/Service.h"
#include "platform/HttpsFetch.h"
#include "platform/Settings.h"
#include "services/ServiceDraw.h"

namespace KV_CLIENT_NS {
namespace {

// The QR service used when the server names no address; a deployment sets its own.
constexpr const char* kDefaultQrService = "https://127.0.0.1:7777";

struct Finished {
    uint64_t generation = 0;
    bool ok = false;
    std::vector<int8_t> bytes;
    std::string error;
};

// The flags are shared pointers because the worker holds its own copies, which stay valid when
// jobs reallocates or this entry is erased.
struct Job {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
};

// The downloads of this client copy. jobs and newest belong to the frame thread; the result
// slot is shared with the workers under the lock.
struct Downloads {
    std::mutex lock;
    std::optional<Finished> result;  // guarded by lock
    uint64_t wanted = 0;             // guarded by lock: the only generation whose result is kept
    std::vector<Job> jobs;
    uint64_t newest = 0;

    // Joins before the members are destroyed: workers use lock and result by reference, and
    // destroying a joinable std::thread ends the program.
    ~Downloads() { stopAll(); }
    void cancelAll() {
        for (Job& j : jobs) j.cancel->store(true);
    }
    void stopAll() {
        cancelAll();
        for (Job& j : jobs)
            if (j.thread.joinable()) j.thread.join();
        jobs.clear();
    }
    void joinFinished() {
        for (auto it = jobs.begin(); it != jobs.end();) {
            if (it->done->load()) {
                // Must come before erase, which moves later jobs down over this one; assigning to
                // a thread that is still joinable terminates. The wait is short, as done is the
                // worker's last store.
                if (it->thread.joinable()) it->thread.join();
                it = jobs.erase(it);
            } else {
                ++it;
            }
        }
    }
};

Downloads& downloads() {
    static Downloads d;
    return d;
}

platform::https::FetchOptions fetchOptions() {
    platform::https::FetchOptions o;
    platform::Settings& s = platform::settings();
    o.caFile = s.getOr("qr.ca_file", "");
    o.allowLoopbackHttp = s.getOr("qr.allow_loopback_http", "0") == "1";
    // atol gives 0 for text that is not a number, so "abc" becomes 100 ms; 90000 is cut to 60000.
    o.timeoutMs = std::clamp(std::atol(s.getOr("qr.timeout_ms", "10000").c_str()), 100L, 60000L);
    return o;
}

// Width and height of a PNG from its header, or none when the bytes are not a PNG.
std::optional<std::pair<uint32_t, uint32_t>> pngSize(const std::vector<int8_t>& b) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Signature 8, chunk length 4, chunk type 4, then width and height 4 each: 24 bytes are needed
    // to reach both.
    if (b.size() < 24) return std::nullopt;
    for (size_t k = 0; k < 8; ++k)
        if (static_cast<uint8_t>(b[k]) != sig[k]) return std::nullopt;
    // PNG stores these big-endian. The cast to uint8_t comes first because a negative int8_t would
    // widen with its upper bits set; 00 00 01 2C gives 300.
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
               (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
    };
    return std::make_pair(be32(16), be32(20));
}

}  // namespace

uint64_t NapThe::generation() {
    return downloads().newest;
}

void NapThe::center() {
    X = (GameCanvas::w - W) / 2;
    Y = (GameCanvas::h - H) / 2;
}

// Opens the window with placeholder text and asks the server for the details. No download starts
// here: isLoadingQR only makes paint show the waiting text until showFromServer brings the real
// values.
void NapThe::show() {
    isShow = true;
    chuTaiKhoan = stk = memo = "Đang tải...";
    bankCode.clear();
    imgQR.reset();
    pendingQRBytes.clear();
    hasPendingQRBytes = false;
    isLoadingQR = true;
    loadFailed = false;
    W = 300, H = 260;
    center();
    if (!closeBtnTried) {
        closeBtnTried = true;
        imgCloseBtn = GameCanvas::loadImage(kCloseImage);
    }
    Service::gI().sendNapBank();
}

void NapThe::showFromServer(const std::string& holderName, const std::string& url, const std::string& code,
                            int64_t money, const std::string& accountNumber, const std::string& bank) {
    chuTaiKhoan = holderName;
    memo = code;
    stk = accountNumber;
    bankCode = bank;
    amount = money;  // shown under the picture and sent to the QR service
    // buildQRUrl reads the account, bank, memo and amount, so they must be stored above this line.
    qrUrl = url.empty() ? buildQRUrl() : url;
    isShow = true;
    // loadQRByThread returns at once while this is true, and show may have left it set.
    isLoadingQR = false;
    if (!closeBtnTried) {
        closeBtnTried = true;
        imgCloseBtn = GameCanvas::loadImage(kCloseImage);
    }
    center();
    loadQRByThread();
}

// Cancels without joining, so closing does not hold up the frame; update goes on reaping finished
// threads while the window is hidden.
void NapThe::hide() {
    isShow = false;
    isLoadingQR = false;
    downloads().cancelAll();
}

std::string NapThe::buildQRUrl() {
    using platform::https::percentEncode;
    std::string base = platform::settings().getOr("qr.service_url", kDefaultQrService);
    while (!base.empty() && base.back() == '/') base.pop_back();
    // The values are percent-encoded because a space or & in the memo would break the query.
    // Trailing slashes are already gone from base, so /img does not follow a double slash.
    std::string url = base + "/img?acc=" + percentEncode(stk) + "&bank=" + percentEncode(bankCode) +
                      "&des=" + percentEncode(memo) + "&template=compact";
    if (amount > 0) url += "&amount=" + std::to_string(amount);
    return url;
}

// Starts a new download and supersedes the older ones, unless one is already marked as loading. An
// empty qrUrl counts as a failure, so paint offers the reload.
void NapThe::loadQRByThread() {
    if (isLoadingQR) return;
    if (qrUrl.empty()) {
        loadFailed = true;
        return;
    }
    pendingQRBytes.clear();
    hasPendingQRBytes = false;
    isLoadingQR = true;
    loadFailed = false;
    Downloads& d = downloads();
    d.joinFinished();
    d.cancelAll();  // only the newest download is shown: older ones stop
    const uint64_t gen = ++d.newest;
    {
        // From here a late worker of an older generation finds wanted changed and drops its bytes,
        // and a result already waiting is discarded.
        std::lock_guard l(d.lock);
        d.wanted = gen;
        d.result.reset();
    }
    Job job;
    const std::string url = qrUrl;
    const platform::https::FetchOptions options = fetchOptions();
    try {
        job.thread = std::thread([&d, gen, url, options, cancel = job.cancel, done = job.done] {
            platform::https::FetchResult r = platform::https::get(url, options, cancel.get());
            Finished f;
            f.generation = gen;
            f.ok = r.ok && !r.body.empty();
            f.error = r.ok && r.body.empty() ? "empty response" : r.error;
            f.bytes.assign(r.body.begin(), r.body.end());
            {
                std::lock_guard l(d.lock);
                // Tested under the same lock that changes wanted, so a superseded worker cannot
                // overwrite the slot afterwards.
                if (d.wanted == gen) d.result = std::move(f);
            }
            done->store(true);
        });
    } catch (const std::exception& e) {
        isLoadingQR = false;
        loadFailed = true;
        mSystem::println(std::string("loadQRByThread lỗi: ") + e.what());
        return;
    }
    d.jobs.push_back(std::move(job));
}

// Empties the slot each frame the window is shown, keeping only a result of the newest generation,
// and only while isLoadingQR says one is awaited.
void NapThe::takeFinishedDownload() {
    Downloads& d = downloads();
    std::optional<Finished> f;
    {
        std::lock_guard l(d.lock);
        if (d.result && d.result->generation == d.newest) f = std::move(d.result);
        d.result.reset();
    }
    d.joinFinished();
    if (!f || !isLoadingQR) return;
    if (f->ok) {
        pendingQRBytes = std::move(f->bytes);
        hasPendingQRBytes = true;
    } else {
        isLoadingQR = false;
        loadFailed = true;
        mSystem::println("loadQR lỗi: " + f->error);
    }
}

void NapThe::update() {
    if (!isShow) {
        downloads().joinFinished();
        return;
    }
    takeFinishedDownload();
    if (!hasPendingQRBytes) return;
    std::vector<int8_t> bytes = std::move(pendingQRBytes);
    pendingQRBytes.clear();
    hasPendingQRBytes = false;
    const auto size = pngSize(bytes);
    // The header is checked before decoding, so a small file that claims huge dimensions is
    // refused without being decoded. 2048 x 2048 passes, 2049 x 10 does not.
    if (!size || size->first == 0 || size->second == 0 || size->first > kMaxQrSide ||
        size->second > kMaxQrSide) {
        imgQR.reset();
        isLoadingQR = false;
        loadFailed = true;
        mSystem::println("Convert QR lỗi: not a PNG picture of at most 2048 x 2048");
        return;
    }
    imgQR = Image::createImage(bytes);
    isLoadingQR = false;
    loadFailed = !imgQR;
    if (!imgQR) mSystem::println("Convert QR lỗi: the picture does not decode");
}

void NapThe::updateKey() {
    if (!isShow) return;
    center();
    if (!GameCanvas::isPointerJustRelease) return;
    const int px = GameCanvas::px, py = GameCanvas::py;
    if (px >= X + W - 26 && px < X + W - 4 && py >= Y + 5 && py < Y + 27) {
        GameCanvas::isPointerJustRelease = false;
        hide();
        return;
    }
    // Same rectangle as the reload button in paint: with 300 x 260 it spans X + 105 to X + 194 and
    // Y + 228 to Y + 249.
    if (px >= X + W / 2 - 45 && px < X + W / 2 + 45 && py >= Y + H - 32 && py < Y + H - 10) {
        GameCanvas::isPointerJustRelease = false;
        imgQR.reset();
        pendingQRBytes.clear();
        hasPendingQRBytes = false;
        // Without this, a reload during a download would return early in loadQRByThread.
        isLoadingQR = false;
        loadFailed = false;
        loadQRByThread();
    }
}

void NapThe::paint(mGraphics& g) {
    if (!isShow) return;
    center();
    g.reset();
    g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
    PopUp::paintPopUp(g, X, Y, W, H, -1, false);
    const int cx = X + W / 2;
    mFont::tahoma_7b_red->drawString(g, "NẠP THẺ / CHUYỂN KHOẢN", cx, Y + 8, mFont::CENTER);
    mFont::tahoma_7b_blue->drawString(g, "Nạp nhanh 1s - Tự động cộng tiền", cx, Y + 20, mFont::CENTER);
    if (imgCloseBtn)
        g.drawImage(imgCloseBtn, X + W - 22, Y + 7);
    else
        mFont::tahoma_7b_red->drawString(g, "X", X + W - 15, Y + 8, mFont::CENTER);
    mFont::tahoma_7b_dark->drawString(g, "Chủ TK: " + chuTaiKhoan, cx, Y + 38, mFont::CENTER);
    mFont::tahoma_7b_dark->drawString(g, "STK: " + stk, cx, Y + 51, mFont::CENTER);
    mFont::tahoma_7b_blue->drawString(g, "Nội dung: " + memo, cx, Y + 64, mFont::CENTER);
    const int qx = X + (W - 130) / 2;
    g.setColor(0x000000);
    // The 140 black square under the 138 white one leaves a 1 pixel frame, and the 130 picture
    // keeps a 4 pixel white margin.
    g.fillRect(qx - 5, Y + 77, 140, 140);
    g.setColor(0xFFFFFF);
    g.fillRect(qx - 4, Y + 78, 138, 138);
    if (imgQR) {
        g.drawImageScale(imgQR, qx, Y + 82, 130, 130, 0);
    } else if (isLoadingQR) {
        mFont::tahoma_7b_dark->drawString(g, "Đang tải mã QR...", cx, Y + 147, mFont::CENTER);
    } else if (loadFailed) {
        mFont::tahoma_7b_red->drawString(g, "Không tải được QR", cx, Y + 137, mFont::CENTER);
        mFont::tahoma_7b_dark->drawString(g, "Bấm Tải lại", cx, Y + 152, mFont::CENTER);
    } else {
        mFont::tahoma_7b_dark->drawString(g, "Chưa có QR", cx, Y + 147, mFont::CENTER);
    }
    if (amount > 0)
        mFont::tahoma_7b_dark->drawString(g, "Số tiền: " + servicedraw::grouped(amount) + " đ", cx, Y + 218,
                                          mFont::CENTER);
    PopUp::paintPopUp(g, X + W / 2 - 45, Y + H - 32, 90, 22, 0, true);
    mFont::tahoma_7b_dark->drawString(g, "Tải lại QR", cx, Y + H - 26, mFont::CENTER);
}

void NapThe::resetState() {
    // Joined first, so no worker can write the slot after it is cleared below.
    downloads().stopAll();
    imgCloseBtn.reset();
    closeBtnTried = false;
    {
        std::lock_guard l(downloads().lock);
        downloads().result.reset();
        downloads().wanted = 0;
    }
    isShow = false;
    chuTaiKhoan.clear(), stk.clear(), bankCode.clear(), memo.clear(), qrUrl.clear();
    amount = 0;
    imgQR.reset();
    pendingQRBytes.clear();
    hasPendingQRBytes = isLoadingQR = loadFailed = false;
}

bool NapThe::waitIdle(int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        bool running = false;
        // Only the done flags are read; the threads stay in jobs for joinFinished. This check
        // precedes the deadline test, so a timeout of 0 still reports an idle state.
        for (const Job& j : downloads().jobs) running = running || !j.done->load();
        if (!running) return true;
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace KV_CLIENT_NS
