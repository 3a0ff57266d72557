#pragma once
// The top-up QR picture service of the local server: an HTTPS endpoint on loopback that serves
// GET /img?acc=&bank=&des=[&amount=][&template=] as a PNG QR code of the transfer note (des).
// On first start the server makes its own certificate authority and a certificate for
// 127.0.0.1 / localhost signed by it, in <data dir>/tls (owner-only); the client trusts exactly
// that CA through its settings.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class SSLServer;
}

namespace kvserver {

struct TlsFiles {
    std::string caCert, serverCert, serverKey;
};

// Reuses the files in dir when they are all there, else makes a new CA and certificate.
std::optional<TlsFiles> ensureTlsFiles(const std::string& dir, std::string& error);

// A PNG picture (8-bit grey) of a QR code of text, each module scale pixels, with a quiet zone
// of four modules; empty when the text cannot be encoded.
std::vector<uint8_t> qrPng(const std::string& text, int scale);
// A PNG picture (8-bit grey) of w x h pixels given row by row; empty when the sizes disagree.
std::vector<uint8_t> greyPng(int w, int h, const std::vector<uint8_t>& pixels);

class QrHttpServer {
  public:
    QrHttpServer();
    ~QrHttpServer();
    QrHttpServer(const QrHttpServer&) = delete;
    QrHttpServer& operator=(const QrHttpServer&) = delete;

    // Listens on address:port (0 picks a free port) with the given files. False with error().
    bool start(const TlsFiles& files, const std::string& address, int port);
    void stop();
    int port() const { return port_; }
    const std::string& error() const { return error_; }
    uint64_t served() const { return served_.load(); }

  private:
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
    std::string error_;
    std::atomic<uint64_t> served_{0};
};

}  // namespace kvserver
