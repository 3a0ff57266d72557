// The account service panels: the welfare panel's JSON parse and layout for 50 cards (us), and
// the top-up QR picture fetched end to end from the local server's HTTPS endpoint (the median
// of 50 fetches, ms).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/GameCanvas.h"
#include "net/ISession.h"
#include "net/Service.h"
#include "platform/Files.h"
#include "platform/HttpsFetch.h"
#include "platform/Log.h"
#include "server/QrHttp.h"
#include "services/PhucLoiPanel.h"

using namespace S1;

namespace {

// Runs two independent benchmarks, one on a panel in memory and one over a loopback connection.
// For the panel, the session pointers of the service are aimed at a sink that discards each
// message, and the panel is opened before the loop that uses its instance. Each iteration then
// parses the same JSON, hands over the result and lays the panel out again. For the picture,
// certificate files and a server are set up first, and one fixed URL is fetched repeatedly.
class DropSession : public ISession {
  public:
    void sendMessage(std::unique_ptr<Message>) override {}
};

// mkdtemp overwrites the X characters in place, so it needs a writable buffer. The pointer it
// returns leads into that buffer, and the returned string copies the text before the buffer is
// destroyed. If it fails, the result is /tmp itself.
std::string tempDir(const char* name) {
    std::string pattern = std::string("/tmp/kavira-bench-") + name + "-XXXXXX";
    const char* dir = mkdtemp(pattern.data());
    return dir ? dir : "/tmp";
}

// Required power rises by 1,000 per card and the status cycles through 0, 1 and 2: card 4 asks for
// 5,000 and has status 1.
std::string payloadWith50Cards() {
    std::string cards;
    for (int i = 0; i < 50; ++i) {
        if (i) cards += ",";
        cards += "{\"id\":" + std::to_string(i) + ",\"title\":\"Mốc " + std::to_string(i) +
                 " sức mạnh\",\"requiredPower\":" + std::to_string(1000LL * (i + 1)) +
                 ",\"cost\":0,\"status\":" + std::to_string(i % 3) +
                 ",\"rewards\":[{\"templateId\":6,\"quantity\":3,\"options\":[{\"id\":1,\"param\":2}]},"
                 "{\"templateId\":193,\"quantity\":1,\"options\":[]}]}";
    }
    return "{\"version\":1,\"currentPower\":123456,\"currentRecharge\":20000,\"selectedTab\":0,\"tabs\":[{"
           "\"type\":0,"
           "\"title\":\"Sức mạnh\",\"header\":\"h\",\"cards\":[" +
           cards + "]}]}";
}

void BM_WelfarePanelParseAndLayout50Cards(benchmark::State& state) {
    platform::files::setDataDir(tempDir("welfare") + "/data");
    platform::setLogSink([](std::string_view) {});
    DropSession dropped;
    Service& service = Service::gI();
    service.mainSession = service.secondSession = service.session = &dropped;
    GameCanvas::w = 1024, GameCanvas::h = 600;
    PhucLoiPanel::Open(0);
    const std::string json = payloadWith50Cards();
    for (auto _ : state) {
        PhucLoiPanel::OnPayload(0, parseLevelGiftPayload(json));
        PhucLoiPanel::instance->InitLayout();
        benchmark::DoNotOptimize(PhucLoiPanel::instance->cardCount());
    }
    PhucLoiPanel::resetState();
    platform::setLogSink({});
}
BENCHMARK(BM_WelfarePanelParseAndLayout50Cards)->Unit(benchmark::kMicrosecond);

void BM_QrFetchFromLocalHttps(benchmark::State& state) {
    std::string error;
    const auto files = kvserver::ensureTlsFiles(tempDir("qr") + "/tls", error);
    kvserver::QrHttpServer server;
    // If the certificate files could not be made, the short circuit keeps start() from
    // dereferencing an empty result.
    if (!files || !server.start(*files, "127.0.0.1", 0)) {
        state.SkipWithError("the QR service did not start");
        return;
    }
    platform::https::FetchOptions options;
    // The client gets the CA certificate from the files made above to check the server with.
    options.caFile = files->caCert;
    // The port is read after start(), which was given port 0. The %20 in the query is an encoded
    // space.
    const std::string url = "https://127.0.0.1:" + std::to_string(server.port()) +
                            "/img?acc=0123456789&bank=KVBANK&des=KAVIRA%201&template=compact";
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const auto r = platform::https::get(url, options);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (!r.ok) state.SkipWithError(r.error.c_str());
    }
    std::sort(ms.begin(), ms.end());
    // With 50 sorted samples this takes index 25, the upper of the two middle values.
    if (!ms.empty()) state.counters["median_ms"] = ms[ms.size() / 2];
}
BENCHMARK(BM_QrFetchFromLocalHttps)->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
