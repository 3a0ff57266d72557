/*
 * Serves QR codes as PNG pictures over HTTPS and makes the local certificates that this needs. The
 * certificate step creates a small CA and a server certificate signed by it, or reuses the files
 * already there; the server then loads the server pair and answers picture requests from a thread
 * of its own. Each request's text goes through the QR encoder into grey pixel rows, which are
 * wrapped in a hand-written PNG. The certificate files must exist before the server starts, and
 * stopping it joins the thread.
 */
#include "server/QrHttp.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <qrencode.h>
#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace kvserver {
namespace {

namespace fs = std::filesystem;

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;

constexpr size_t kMaxNote = 512;  // longer query values are refused

// Writes beside the target and renames over it, so a failed write leaves an earlier file untouched
// and a reader never meets a half-written one. The close is checked too, because buffered data may
// fail to reach the disk only then.
bool writeOwnerOnly(const fs::path& path, const std::function<bool(FILE*)>& write) {
    const fs::path tmp = path.string() + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    ::chmod(tmp.c_str(), 0600);
    const bool ok = write(f);
    if (std::fclose(f) != 0 || !ok) {
        fs::remove(tmp);
        return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

KeyPtr newKey() {
    return KeyPtr(EVP_EC_gen("P-256"), EVP_PKEY_free);
}

// Returns false when the value does not parse or cannot be added. X509_add_ext stores a copy, so
// the extension is freed here either way.
bool addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// Without an issuer the certificate names itself as issuer, and the caller passes its own key as
// issuerKey to make it self-signed. The result is null when an extension or the signature fails.
CertPtr makeCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long days,
                 bool ca) {
    CertPtr cert(X509_new(), X509_free);
    if (!cert) return cert;
    // The field counts from zero: 2 means X.509 v3, which the extensions below need.
    X509_set_version(cert.get(), 2);
    std::unique_ptr<BIGNUM, decltype(&BN_free)> bn(BN_new(), BN_free);
    BN_rand(bn.get(), 120, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY);
    BN_to_ASN1_INTEGER(bn.get(), X509_get_serialNumber(cert.get()));
    // Starting an hour back lets a client whose clock runs a little behind accept a new
    // certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * 86400L);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Kavira local server"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    bool ok = true;
    if (ca) {
        // A path length of 0 lets this CA sign server certificates but no further CAs.
        ok = ok && addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
        ok = ok && addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        ok = ok && addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        ok = ok && addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        ok = ok && addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        // Clients check the host they dialled against this list, so a server reached under another
        // name or address needs it added here.
        ok =
            ok && addExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost,IP:::1");
    }
    // The identifier is a hash of the subject's public key, so the key must be set before this.
    // Signing comes last because it covers everything above.
    ok = ok && addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (!ok || X509_sign(cert.get(), issuerKey, EVP_sha256()) == 0) cert.reset();
    return cert;
}

// PNG chunks and the zlib stream of stored (uncompressed) deflate blocks.
uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // The inversion here undoes the one on return, so passing an earlier result as crc continues
    // that run.
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// The type must have four characters. The length counts the data alone while the CRC covers type
// and data, which is why start is taken after the length; an empty IEND has length 0 and a CRC
// over its four letters.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}

// Wraps the bytes without compressing them, so no deflate code is needed. 100000 bytes become two
// blocks of 65535 and 34465, and empty input still gets one final empty block, since the loop body
// runs before its test.
std::vector<uint8_t> storedZlib(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> z{0x78, 0x01};
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    size_t pos = 0;
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        // The lowest bit marks the last block and the zero type bits mean stored. The length
        // follows low byte first, then its complement, unlike the big-endian checksum at the end.
        z.push_back(pos + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
        pos += n;
    } while (pos < raw.size());
    put32(z, (b << 16) | a);
    return z;
}

}  // namespace

std::optional<TlsFiles> ensureTlsFiles(const std::string& dirName, std::string& error) {
    const fs::path dir(dirName);
    TlsFiles files{(dir / "ca.pem").string(), (dir / "server.pem").string(), (dir / "server.key").string()};
    const fs::path caKeyPath = dir / "ca.key";
    std::error_code ec;
    // If any of the three is missing, all are made anew along with the CA key, so clients that
    // trust the old CA must then be given the new ca.pem.
    if (fs::exists(files.caCert, ec) && fs::exists(files.serverCert, ec) && fs::exists(files.serverKey, ec))
        return files;
    fs::create_directories(dir, ec);
    ::chmod(dir.c_str(), 0700);
    KeyPtr caKey = newKey(), serverKey = newKey();
    if (!caKey || !serverKey) {
        error = "cannot make keys";
        return std::nullopt;
    }
    // The CA signs itself and outlives the server certificate, 3650 days against 825.
    CertPtr ca = makeCert(caKey.get(), "Kavira local CA", nullptr, caKey.get(), 3650, true);
    CertPtr server = ca ? makeCert(serverKey.get(), "localhost", ca.get(), caKey.get(), 825, false)
                        : CertPtr(nullptr, X509_free);
    if (!ca || !server) {
        error = "cannot make certificates";
        return std::nullopt;
    }
    // On a first run ca.pem is written last, so a run that breaks off earlier fails the existence
    // check next time and starts over.
    const bool ok =
        writeOwnerOnly(caKeyPath,
                       [&](FILE* f) {
                           return PEM_write_PrivateKey(f, caKey.get(), nullptr, nullptr, 0, nullptr,
                                                       nullptr) == 1;
                       }) &&
        writeOwnerOnly(files.serverKey,
                       [&](FILE* f) {
                           return PEM_write_PrivateKey(f, serverKey.get(), nullptr, nullptr, 0, nullptr,
                                                       nullptr) == 1;
                       }) &&
        writeOwnerOnly(files.serverCert, [&](FILE* f) { return PEM_write_X509(f, server.get()) == 1; }) &&
        writeOwnerOnly(files.caCert, [&](FILE* f) { return PEM_write_X509(f, ca.get()) == 1; });
    if (!ok) {
        error = "cannot write the certificate files in " + dir.string();
        return std::nullopt;
    }
    return files;
}

std::vector<uint8_t> qrPng(const std::string& text, int scale) {
    // An empty vector is the one sign of failure, for refused input as well as for an encoder
    // error.
    if (text.empty() || text.size() > kMaxNote || scale < 1 || scale > 16) return {};
    std::unique_ptr<QRcode, decltype(&QRcode_free)> qr(QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M),
                                                       QRcode_free);
    if (!qr) return {};
    // The margin is the blank border scanners need, counted in modules: 21 modules at scale 4 give
    // (21 + 8) * 4 = 116 pixels a side.
    const int modules = qr->width, margin = 4;
    const int side = (modules + 2 * margin) * scale;
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(side) * (side + 1));
    for (int y = 0; y < side; ++y) {
        raw.push_back(0);  // filter: none
        const int my = y / scale - margin;
        for (int x = 0; x < side; ++x) {
            const int mx = x / scale - margin;
            // The margin yields coordinates below 0 or past the last module, so the range tests
            // must come before the lookup. Only the lowest bit of a module's byte tells dark from
            // light.
            const bool dark = mx >= 0 && my >= 0 && mx < modules && my < modules &&
                              (qr->data[static_cast<size_t>(my) * modules + mx] & 1);
            raw.push_back(dark ? 0 : 255);
        }
    }
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, static_cast<uint32_t>(side));
    put32(ihdr, static_cast<uint32_t>(side));
    ihdr.insert(ihdr.end(), {8, 0, 0, 0, 0});  // 8-bit grey, no interlace
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", storedZlib(raw));
    chunk(png, "IEND", {});
    return png;
}

std::vector<uint8_t> greyPng(int w, int h, const std::vector<uint8_t>& pixels) {
    // The exact size match keeps the row copies below inside pixels, which holds one byte per
    // pixel, row by row from the top.
    if (w < 1 || h < 1 || w > 4096 || h > 4096 || pixels.size() != static_cast<size_t>(w) * h) return {};
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(w + 1) * h);
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);  // filter: none
        raw.insert(raw.end(), pixels.begin() + static_cast<ptrdiff_t>(y) * w,
                   pixels.begin() + static_cast<ptrdiff_t>(y + 1) * w);
    }
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, static_cast<uint32_t>(w));
    put32(ihdr, static_cast<uint32_t>(h));
    ihdr.insert(ihdr.end(), {8, 0, 0, 0, 0});  // 8-bit grey, no interlace
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", storedZlib(raw));
    chunk(png, "IEND", {});
    return png;
}

QrHttpServer::QrHttpServer() = default;

QrHttpServer::~QrHttpServer() {
    stop();
}

// On failure error_ tells why and server_ is empty again. Call stop() before starting a second
// time, because the running thread still uses the old server and a joinable thread may not be
// assigned over.
bool QrHttpServer::start(const TlsFiles& files, const std::string& address, int port) {
    server_ = std::make_unique<httplib::SSLServer>(files.serverCert.c_str(), files.serverKey.c_str());
    if (!server_->is_valid()) {
        error_ = "the certificate or key does not load";
        server_.reset();
        return false;
    }
    // A stalled client gives up its worker thread after five seconds without progress.
    server_->set_read_timeout(5, 0);
    server_->set_write_timeout(5, 0);
    server_->set_payload_max_length(4096);
    server_->set_tcp_nodelay(true);  // the picture leaves at once, not after a delayed ACK
    // The handler runs on the library's worker threads and holds this, so the object must stay in
    // place until stop() has returned.
    server_->Get("/img", [this](const httplib::Request& req, httplib::Response& res) {
        // A missing parameter reads as an empty string, which qrPng refuses, so it is answered
        // with 400 as well.
        const std::string note = req.get_param_value("des");
        std::vector<uint8_t> png = qrPng(note, 4);
        if (png.empty()) {
            res.status = 400;
            res.set_content("bad request", "text/plain");
            return;
        }
        ++served_;
        res.set_content(std::string(png.begin(), png.end()), "image/png");
    });
    if (port == 0) {
        // Port 0 lets the system choose, and port_ then holds the real number; both branches give
        // a negative value on failure.
        port_ = server_->bind_to_any_port(address.c_str());
    } else {
        port_ = server_->bind_to_port(address.c_str(), port) ? port : -1;
    }
    if (port_ <= 0) {
        error_ = "cannot listen on " + address + ":" + std::to_string(port);
        server_.reset();
        return false;
    }
    // Listening blocks until the server is stopped, hence the thread. Binding was done before it
    // so that a taken port is reported to the caller.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only reaches a server that is already in its accept loop.
    for (int k = 0; k < 2000 && !server_->is_running(); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void QrHttpServer::stop() {
    // The order matters: stopping ends the accept loop, the join waits for the thread to leave the
    // server, and only then may it be destroyed. The guards let the destructor call this again
    // after an explicit stop.
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

}  // namespace kvserver
