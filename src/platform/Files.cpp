/*
 * Resolves the program's resource, data and settings locations and does the file work around them.
 * The three paths are worked out on first use, kept in variables behind one mutex, and can be
 * replaced through setters. Reading loads whole files, writing goes through a temporary file and a
 * rename, and safeFileName turns arbitrary names into single path components. Failures come back
 * as empty optionals or false.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>

#include "platform/Crypto.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace platform::files {
namespace {
std::mutex pathMutex;
std::string resDir, dataDirectory, configPath;

std::string homeDir() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : ".";
}

// A relative or empty value is ignored in favour of the fallback under the home directory, as the
// XDG rules ask.
std::string xdgDir(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value && *value == '/') return value;
    return homeDir() + "/" + fallback;
}

// The /proc link names the running binary itself, so the result does not depend on the working
// directory.
std::string executableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}
}  // namespace

const std::string& resourceDir() {
    std::lock_guard lock(pathMutex);
    // An empty string means not yet resolved, so setting an empty directory brings the search back
    // on the next call.
    if (resDir.empty()) {
        const char* env = std::getenv("KAVIRA_RES_DIR");
        std::string beside = executableDir() + "/res";
        if (env && *env) resDir = env;
        else if (fs::is_directory(beside)) resDir = beside;
        else resDir = KAVIRA_BUILD_RES_DIR;
    }
    return resDir;
}

void setResourceDir(std::string dir) {
    std::lock_guard lock(pathMutex);
    resDir = std::move(dir);
}

// Leading slashes go first, so "/mainImage/x.png" lands below the resource directory as
// "mainImage/x.png".
std::string resourcePath(std::string_view name) {
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    return resourceDir() + "/" + std::string(name);
}

const std::string& dataDir() {
    std::lock_guard lock(pathMutex);
    if (dataDirectory.empty()) dataDirectory = xdgDir("XDG_DATA_HOME", ".local/share") + "/kavira";
    // This runs on each call, so a directory given to setDataDir is created as well. An error is
    // not reported here; it surfaces when a file is written.
    std::error_code ec;
    fs::create_directories(dataDirectory, ec);
    return dataDirectory;
}

void setDataDir(std::string dir) {
    std::lock_guard lock(pathMutex);
    dataDirectory = std::move(dir);
}

const std::string& configFile() {
    std::lock_guard lock(pathMutex);
    if (configPath.empty()) configPath = xdgDir("XDG_CONFIG_HOME", ".config") + "/kavira/kavira.conf";
    return configPath;
}

void setConfigFile(std::string path) {
    std::lock_guard lock(pathMutex);
    configPath = std::move(path);
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// Opening at the end makes tellg report the size, so the limit is checked before any memory is
// reserved. A read that delivers fewer bytes than that size gives no value.
std::optional<std::vector<uint8_t>> readAll(const std::string& path, size_t maxBytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > maxBytes) return std::nullopt;
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return bytes;
}

std::optional<std::string> readText(const std::string& path) {
    auto bytes = readAll(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool makeDirectories(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Asking again covers a directory that already existed, for which create_directories returns
    // false.
    return fs::is_directory(dir, ec);
}

bool writeAtomically(const std::string& path, const void* data, size_t length, bool ownerOnly) {
    fs::path target(path);
    if (target.has_parent_path()) makeDirectories(target.parent_path().string());
    // Each thread has its own generator, so picking a name needs no lock.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    std::string temp = path + ".tmp" + std::to_string(random() % 1000000000ULL);
    // O_EXCL refuses a name already in use, so two writers cannot share a temporary file. The mode
    // given here becomes the target's mode after the rename.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly ? 0600 : 0644);
    if (fd < 0) {
        logf(-1, LogLevel::Error, "cannot write {}", path);
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    bool ok = true;
    while (done < length) {
        // write may take only part of the data, so the loop continues from where it stopped.
        ssize_t n = ::write(fd, bytes + done, length - done);
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // The contents must reach the disk before the rename; otherwise a crash could leave the new
    // name on an incomplete file.
    if (ok && ::fsync(fd) != 0) ok = false;
    // close can report a delayed write error, so it counts as well.
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (ok) {
        // The new directory entry is on disk too once the directory itself is flushed.
        const std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
        int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
    }
    if (!ok) {
        ::unlink(temp.c_str());
        logf(-1, LogLevel::Error, "cannot write {}", path);
    }
    return ok;
}

bool removeFile(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

std::vector<std::string> listFiles(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.is_regular_file(ec)) names.push_back(entry.path().filename().string());
    }
    return names;
}

namespace {
// Leaves room below the file system's 255 for the suffix of writeAtomically's temporary file.
constexpr size_t kMaxNameBytes = 200;

// Bytes from 0x80 up pass, so UTF-8 names stay readable. '%' is refused because it marks encoded
// names: a plain name can then never equal an encoded one.
bool isPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameBytes || name.front() == '.') return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || c == '/' || c == '\\' || c == '%') return false;
    }
    return true;
}
}  // namespace

std::string safeFileName(std::string_view name) {
    if (isPlainFileName(name)) return std::string(name);
    // The lower-case 'e' after '%' cannot come from the encoder, which writes upper-case hex.
    if (name.empty()) return "%empty";
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : name) {
        const auto b = static_cast<unsigned char>(c);
        // Once a name needs encoding, every dot is encoded too: "x/y.png" becomes "x%2Fy%2Epng".
        if (b < 0x20 || b == 0x7F || c == '/' || c == '\\' || c == '%' || c == '.') {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += c;
        }
    }
    // A name of 201 plain letters also ends up here. 'H' is no hex digit, so the 66-byte result
    // cannot match an encoded name.
    if (out.size() <= kMaxNameBytes) return out;
    crypto::Sha256Tag digest{};
    crypto::sha256(reinterpret_cast<const uint8_t*>(name.data()), name.size(), digest);
    out = "%H";
    for (uint8_t b : digest) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

}  // namespace platform::files
