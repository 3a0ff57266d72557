// The QR picture: made by the local server's HTTPS endpoint, fetched with verification, and the
// top-up window's handling of good pictures, refusals, faults and a reload during a stall.
#include <httplib.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>

#include "app/PopUp.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "platform/HttpsFetch.h"
#include "platform/Settings.h"
#include "server/QrHttp.h"
#include "services/NapThe.h"
#include "services/ServicesFixture.h"
#include "support/Process.h"

namespace S1 {
namespace {

using platform::https::FetchOptions;

// zbarimg's reading of a picture, or "" when it finds no code.
std::string decodeQr(const std::vector<uint8_t>& png, const std::string& dir) {
    const std::string path = dir + "/qr.png";
    // The stream is a temporary, so it is flushed and closed at the end of this statement. The
    // file is therefore complete on disk before zbarimg opens it below.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
    // The path goes through a shell unquoted, so the directory name must hold no spaces or shell
    // characters. With --raw the output is the bare text, without the symbology prefix.
    FILE* p = popen(("zbarimg --raw -q " + path + " 2>/dev/null").c_str(), "r");
    if (!p) return "";
    std::string out;
    // The buffer size sets no limit on the text: the loop appends pieces until fread returns 0.
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // The exit status is not looked at, because a picture without a code simply leaves out empty.
    // The line end that zbarimg prints after the text is stripped next, so callers can compare
    // with the note directly.
    pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// A plain-http loopback server with the faulty answers; /stall waits until released.
class FaultServer {
  public:
    FaultServer() {
        // The answer is labelled as a PNG but its body is five letters of text, so the content
        // type alone cannot reveal the fault.
        server.Get("/notimage", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("hello", "image/png");
        });
        // 2 << 20 is 2,097,152 bytes. RefusalsAndFaults expects the fetch to end with an error
        // that contains "larger".
        server.Get("/large", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string(2 << 20, 'x'), "image/png");
        });
        // 1500 ms lies above the 1200 ms bound in RefusalsAndFaults, so a fetch that waited for
        // this answer instead of timing out at 300 ms would fail there.
        server.Get("/slow", [](const httplib::Request&, httplib::Response& r) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            r.set_content("late", "image/png");
        });
        server.Get("/stall", [this](const httplib::Request&, httplib::Response& r) {
            std::unique_lock l(m);
            // The wait gives up m while it sleeps, so release() can take it. The predicate is
            // tested first, so a request made after release() is answered at once, and the 10 s
            // limit ends the stall if nobody releases it.
            cv.wait_for(l, std::chrono::seconds(10), [this] { return released; });
            r.set_content(std::string(reinterpret_cast<const char*>(stallPng.data()), stallPng.size()),
                          "image/png");
        });
        server.Get("/img", [](const httplib::Request& q, httplib::Response& r) {
            const auto png = kvserver::qrPng(q.get_param_value("des"), 4);
            r.set_content(std::string(png.begin(), png.end()), "image/png");
        });
        // The port is chosen by the system and known before the thread starts, so url() is valid
        // as soon as the constructor returns. listen_after_bind() blocks, hence the thread, and
        // the loop below waits until the server accepts requests.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FaultServer() {
        // Releasing comes first: a handler still waiting in /stall would otherwise hold up the
        // join below for as long as its 10 s limit.
        release();
        server.stop();
        thread.join();
    }
    void release() {
        // The flag changes under the mutex that the waiting handler holds while testing it, so the
        // wake-up cannot fall between its test and its sleep. Nothing sets the flag back to false.
        std::lock_guard l(m);
        released = true;
        cv.notify_all();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    httplib::Server server;
    std::vector<uint8_t> stallPng = kvserver::qrPng(std::string(120, 'O'), 4);  // larger than "NEW"
    int port = 0;
    // Started in the constructor's body, not in its initialisers, so m, cv and released, declared
    // below, already exist when the first handler can run.
    std::thread thread;
    std::mutex m;
    std::condition_variable cv;
    bool released = false;
};

class QrFetchTest : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // Pictures are textures: a headless host gives them a renderer.
        platform::files::setResourceDir(KAVIRA_TEST_RES_DIR);
        platform::HostOptions o;
        o.headless = true;
        o.width = 320;
        o.height = 240;
        o.sizeGiven = true;
        host = std::make_unique<platform::Host>(o);
        ASSERT_TRUE(host->open());
        // Main::engine is a plain pointer to the host that this fixture owns, so TearDown must
        // clear it before it resets host.
        Main::engine = host.get();
        dir = testsupport::tempDir("qr");
        std::string error;
        auto made = kvserver::ensureTlsFiles(dir + "/tls", error);
        ASSERT_TRUE(made) << error;
        files = *made;
        // Port 0 lets the system pick a free one; httpsUrl() asks https.port() for the number
        // actually bound.
        ASSERT_TRUE(https.start(files, "127.0.0.1", 0)) << https.error();
        NapThe::resetState();
        // The window reads its fetch options from the settings, while direct calls to get() take
        // theirs from trusted(). Both name the same CA file and the same 3000 ms limit.
        platform::settings().set("qr.ca_file", files.caCert);
        platform::settings().set("qr.allow_loopback_http", "0");
        platform::settings().set("qr.timeout_ms", "3000");
    }
    void TearDown() override {
        NapThe::resetState();
        https.stop();
        // Cached textures depend on the host's renderer, so they are dropped while the host still
        // exists.
        mGraphics::cachedTextures.clear();
        Main::engine = nullptr;
        host.reset();
        platform::settings().set("qr.ca_file", "");
        platform::settings().set("qr.allow_loopback_http", "0");
        ServicesTest::TearDown();
    }
    std::string httpsUrl(const std::string& note) const {
        return "https://127.0.0.1:" + std::to_string(https.port()) +
               "/img?acc=1&bank=KV&des=" + platform::https::percentEncode(note) + "&template=compact";
    }
    FetchOptions trusted() const {
        FetchOptions o;
        o.caFile = files.caCert;
        o.timeoutMs = 3000;
        return o;
    }
    // Steps the window until its download has ended (bounded).
    void settle() {
        // 5000 ms leaves room for a download that runs into the 3000 ms time-out. A failed ASSERT
        // here returns from settle() alone, so the calling test goes on to its own checks.
        ASSERT_TRUE(NapThe::waitIdle(5000));
        NapThe::update();
        NapThe::update();
    }
    std::unique_ptr<platform::Host> host;
    std::string dir;
    kvserver::TlsFiles files;
    kvserver::QrHttpServer https;
};

FetchOptions loopbackHttp() {
    FetchOptions o;
    o.allowLoopbackHttp = true;
    return o;
}

TEST_F(QrFetchTest, TheServerMakesItsCaOnceAndOwnerOnly) {
    // The struct keyword is needed because the function stat has the same name. The mask 0777 used
    // below cuts off the file type bits, leaving the permissions: 0600 is read and write for the
    // owner alone.
    struct stat st {};
    ASSERT_EQ(stat((dir + "/tls/server.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((dir + "/tls/ca.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((dir + "/tls").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The certificate is read in full before the second ensureTlsFiles call, so a rewritten file
    // would show up as a difference from ca.
    std::ifstream before(files.caCert);
    const std::string ca((std::istreambuf_iterator<char>(before)), {});
    std::string error;
    ASSERT_TRUE(kvserver::ensureTlsFiles(dir + "/tls", error));
    std::ifstream after(files.caCert);
    EXPECT_EQ(ca, std::string((std::istreambuf_iterator<char>(after)), {})) << "a second start keeps the CA";
}

TEST_F(QrFetchTest, VerifiedFetchGivesAPictureOfTheNote) {
    // Spaces and a letter outside ASCII make the note pass through percent-encoding, the server's
    // decoding, the QR code and zbarimg; it must come back byte for byte.
    const std::string note = "KV NAP 123 Việt";
    const auto r = platform::https::get(httpsUrl(note), trusted());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(decodeQr(r.body, dir), note);
    EXPECT_EQ(https.served(), 1u);
}

TEST_F(QrFetchTest, RefusalsAndFaults) {
    FetchOptions otherCa = trusted();
    std::string error;
    // A second directory gets a CA of its own, which did not sign the running server's
    // certificate.
    otherCa.caFile = kvserver::ensureTlsFiles(dir + "/other", error)->caCert;
    EXPECT_FALSE(platform::https::get(httpsUrl("A"), otherCa).ok)
        << "a certificate from another CA is refused";
    EXPECT_FALSE(platform::https::get(httpsUrl("A"), FetchOptions{}).ok)
        << "the system store does not know it";

    FaultServer plain;
    FetchOptions o = trusted();
    EXPECT_FALSE(platform::https::get(plain.url("/img?des=A"), o).ok) << "http is refused";
    EXPECT_FALSE(platform::https::allowedUrl("http://example.com/img", loopbackHttp()));
    EXPECT_FALSE(platform::https::allowedUrl("ftp://127.0.0.1/x", loopbackHttp()));
    // What stands before the @ is user information, so the host here is evil.example and not the
    // loopback address.
    EXPECT_FALSE(platform::https::allowedUrl("http://127.0.0.1@evil.example/x", loopbackHttp()));
    o.allowLoopbackHttp = true;
    EXPECT_TRUE(platform::https::get(plain.url("/img?des=A"), o).ok) << "loopback http when the test says so";
    const auto large = platform::https::get(plain.url("/large"), o);
    EXPECT_FALSE(large.ok);
    EXPECT_NE(large.error.find("larger"), std::string::npos) << large.error;
    // The limits are staggered: a 300 ms time-out, a check at 1200 ms that tolerates a slow
    // machine, and an answer that comes after 1500 ms.
    o.timeoutMs = 300;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(platform::https::get(plain.url("/slow"), o).ok);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1200)) << "the time-out holds";
}

TEST_F(QrFetchTest, PercentEncodingIsUtf8AndKeepsOnlyUnreservedLetters) {
    // The letter ạ is three bytes in UTF-8, E1 BA A1, and each byte gets its own escape. A space
    // becomes %20, not a plus sign.
    EXPECT_EQ(platform::https::percentEncode("Nạp 1&2=3"), "N%E1%BA%A1p%201%262%3D3");
    EXPECT_EQ(platform::https::percentEncode("a-b._~Z9"), "a-b._~Z9");
    // The percent sign is escaped as well, so text that is already encoded would be encoded twice;
    // callers pass the raw value.
    EXPECT_EQ(platform::https::percentEncode("/?#%+"), "%2F%3F%23%25%2B");
}

TEST_F(QrFetchTest, WindowShowsTheServersPictureAndAmount) {
    NapThe::showFromServer("KAVIRA", httpsUrl("NAP kv1"), "NAP kv1", 50000, "0123456789", "KVB");
    EXPECT_TRUE(NapThe::isShow);
    EXPECT_TRUE(NapThe::isLoadingQR);
    EXPECT_EQ(NapThe::amount, 50000) << "the server's amount is kept";
    settle();
    ASSERT_NE(NapThe::imgQR, nullptr);
    EXPECT_FALSE(NapThe::loadFailed);
    EXPECT_FALSE(NapThe::isLoadingQR);

    // The window as painted: its QR, scaled into the box, reads back as the note.
    mFont::init();
    PopUp::loadBg();
    GameCanvas::w = 320, GameCanvas::h = 240;
    mGraphics g;
    host->renderer().clear(platform::Color{0, 0, 0, 255});
    g.reset();
    NapThe::paint(g);
    const char* shots = std::getenv("KAVIRA_SHOTS_DIR");
    const std::string path = (shots ? std::string(shots) : dir) + "/topup_qr.png";
    ASSERT_TRUE(host->renderer().savePng(path));
    // The shot is read back from topup_qr.png, and decodeQr writes its own copy as qr.png, so a
    // saved shot is not overwritten.
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(decodeQr(png, dir), "NAP kv1");
    mFont::clearAll();
}

TEST_F(QrFetchTest, MessageWithoutAddressBuildsItFromTheDetails) {
    // The service address ends in a slash, yet the expected URL has a single one before "img", so
    // joining must not double it.
    platform::settings().set("qr.service_url", "https://127.0.0.1:" + std::to_string(https.port()) + "/");
    // The second text, the address, is empty, so the window has to build one from the account,
    // bank and note. "KV B" turns into KV%20B on the way.
    deliver(116, dispatchtest::Payload().t("KAVIRA").t("").t("NAP kv 2").l(0).t("0123").t("KV B"));
    EXPECT_EQ(NapThe::qrUrl, "https://127.0.0.1:" + std::to_string(https.port()) +
                                 "/img?acc=0123&bank=KV%20B&des=NAP%20kv%202&template=compact");
    settle();
    EXPECT_NE(NapThe::imgQR, nullptr);
    // TearDown does not reset this key, so the test does it itself.
    platform::settings().set("qr.service_url", "");
}

TEST_F(QrFetchTest, FailuresShowTheReloadHint) {
    FaultServer plain;
    platform::settings().set("qr.allow_loopback_http", "1");
    for (const char* path : {"/notimage", "/large"}) {
        NapThe::showFromServer("A", plain.url(path), "N", 0, "1", "B");
        settle();
        EXPECT_TRUE(NapThe::loadFailed) << path;
        EXPECT_EQ(NapThe::imgQR, nullptr) << path;
    }
    platform::settings().set("qr.allow_loopback_http", "0");
    // This address serves a good picture, so the switched-off setting is what makes the load fail.
    NapThe::showFromServer("A", plain.url("/img?des=N"), "N", 0, "1", "B");
    settle();
    EXPECT_TRUE(NapThe::loadFailed) << "http without the test setting";
}

TEST_F(QrFetchTest, ReloadDuringAStalledDownloadShowsOnlyTheNewest) {
    FaultServer plain;
    platform::settings().set("qr.allow_loopback_http", "1");
    NapThe::showFromServer("A", plain.url("/stall"), "OLD", 0, "1", "B");
    // The number of the first download is kept to show that the reload starts a newer one, which
    // is what sets a late old result apart from the wanted one.
    const uint64_t first = NapThe::generation();
    NapThe::update();
    EXPECT_TRUE(NapThe::isLoadingQR);
    // The reload button, with the good address in place.
    NapThe::qrUrl = plain.url("/img?des=NEW");
    GameCanvas::pointerReleased(NapThe::X + NapThe::W / 2, NapThe::Y + NapThe::H - 20);
    NapThe::updateKey();
    EXPECT_GT(NapThe::generation(), first);
    // The old answer is let go after the new download has begun, so the two may finish in either
    // order and the result must be the same.
    plain.release();  // the old download now finishes too
    settle();
    ASSERT_NE(NapThe::imgQR, nullptr);
    // A PNG stores its width as four big-endian bytes at offsets 16 to 19. The last two are enough
    // below 65,536: the bytes 1 and 4 give 260.
    const auto side = [](const std::vector<uint8_t>& png) { return (png[18] << 8) | png[19]; };
    const int newSide = side(kvserver::qrPng("NEW", 4));
    // The widths must differ, or the comparison below could not tell which of the two pictures is
    // shown.
    ASSERT_NE(newSide, side(plain.stallPng));
    EXPECT_EQ(NapThe::imgQR->getRealImageWidth(), newSide) << "the stalled older download is never shown";
    // One more step gives a late result the chance to replace the picture, which it must not do.
    NapThe::update();
    EXPECT_EQ(NapThe::imgQR->getRealImageWidth(), newSide);
    EXPECT_FALSE(NapThe::loadFailed);
}

TEST_F(QrFetchTest, HidingDuringADownloadIsSafe) {
    FaultServer plain;
    platform::settings().set("qr.allow_loopback_http", "1");
    NapThe::showFromServer("A", plain.url("/stall"), "N", 0, "1", "B");
    // The window is hidden while the handler is still waiting. The answer then arrives for a
    // closed window, and the update() below must neither open it again nor keep a picture.
    NapThe::hide();
    plain.release();
    ASSERT_TRUE(NapThe::waitIdle(5000));
    NapThe::update();
    EXPECT_FALSE(NapThe::isShow);
    EXPECT_EQ(NapThe::imgQR, nullptr);
}

}  // namespace
}  // namespace S1
