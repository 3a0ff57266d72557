/*
 * Reads machine facts from Linux system files, names the calling thread through pthreads and
 * starts the desktop's web opener. The functions share no state, and failures show up as a
 * fallback string, an empty string or false.
 */
#include "platform/Device.h"

#include <pthread.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/Files.h"

namespace platform::device {

std::string uniqueId() {
    // The second path is tried only when the first is unreadable or holds no hex digits.
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        auto text = files::readText(path);
        if (!text) continue;
        std::string id = *text;
        // Dropping everything but hex digits also removes the trailing newline.
        id.erase(std::remove_if(id.begin(), id.end(), [](char c) { return !std::isxdigit(static_cast<unsigned char>(c)); }),
                 id.end());
        if (!id.empty()) return id;
    }
    // This value is the same on every machine without a usable id, so it does not tell such
    // machines apart.
    return "kavira-unknown-device";
}

std::string firstMacAddress() {
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator("/sys/class/net", ec)) names.push_back(e.path().filename());
    // Directory order is unspecified; sorting makes the order of trying repeatable.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        if (name == "lo") continue;
        auto text = files::readText("/sys/class/net/" + name + "/address");
        if (!text) continue;
        std::string mac = *text;
        while (!mac.empty() && (mac.back() == '\n' || mac.back() == ' ')) mac.pop_back();
        mac.erase(std::remove(mac.begin(), mac.end(), ':'), mac.end());
        std::transform(mac.begin(), mac.end(), mac.begin(), ::toupper);
        if (!mac.empty() && mac != "000000000000") return mac;
    }
    return "";
}

// Linux allows 15 bytes plus the terminator and rejects longer names outright, hence the cut.
void setCurrentThreadName(const std::string& name) { pthread_setname_np(pthread_self(), name.substr(0, 15).c_str()); }

std::string currentThreadName() {
    char buf[32] = {};
    pthread_getname_np(pthread_self(), buf, sizeof buf);
    return buf;
}

}  // namespace platform::device

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform::device {

bool openUrl(const std::string& url) {
    // The prefix test is case-sensitive and keeps local paths and options from reaching the
    // opener.
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
    pid_t pid = 0;
    std::string program = "xdg-open";
    // No shell is involved, so characters such as & or ; in the address stay plain text.
    std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) return false;
    return true;  // the opener runs on its own; its exit is reaped by init when we quit
}

}  // namespace platform::device
