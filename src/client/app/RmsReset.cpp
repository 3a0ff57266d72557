/*
 * Deletes the files of the data directory that isKept() does not recognise and reports which ones
 * it went through. The decision rests on file names alone, never on contents. Since listed names
 * have already been mapped to safe file names, the kept record names get the same mapping before
 * they are compared.
 */
#include "app/RmsReset.h"

#include <array>
#include <string_view>

#include "app/GameMidlet.h"
#include "app/Rms.h"
#include "app/mSystem.h"
#include "platform/Files.h"

namespace KV_CLIENT_NS {
namespace {

// Whatever is not matched here or in isKept() goes at the next reset, so a new setting or account
// record needs an entry. Names must match in full: "acc" does not cover "acc3".
constexpr std::array<std::string_view, 33> kKept = {
    // accounts, both tabs
    "acc", "pass", "acc2", "pass2", "check", "accManager",
    // the server choice and the layout markers
    "svselect", "KVlink2", "AdminLink", "languageVersion", "version", "clienttype", "lastZoomlevel",
    // settings
    "lowGraphic", "serverchat", "isPaintAura", "isPaintAura2", "isPlaySound", "analog", "viewchat",
    "levelScreenKN", "isHighFps", "inventory", "effectinven", "background", "autoWakeUp", "new logo", "logo",
    "logoGif", "editbutton", "IntroOff", "buttonPositions", "backToLogin"};

}  // namespace

bool RmsReset::isKept(const std::string& fileName) {
    // The quick-play accounts of both tabs: "userAo" or "userAo2" and a server index.
    if (fileName.starts_with("userAo")) return true;
    // This keeps the record whose name is the value of GameMidlet::VERSION, separately from the
    // one literally called "version".
    if (fileName == platform::files::safeFileName(GameMidlet::VERSION)) return true;
    for (std::string_view k : kKept)
        if (fileName == platform::files::safeFileName(k)) return true;
    return false;
}

std::vector<std::string> RmsReset::clearDownloadedData() {
    mSystem::LogError("clean downloaded data");
    const std::string dir = Rms::GetiPhoneDocumentsPath();
    std::vector<std::string> removed;
    for (const auto& name : platform::files::listFiles(dir)) {
        if (isKept(name)) continue;
        platform::files::removeFile(dir + "/" + name);
        removed.push_back(name);
    }
    return removed;
}

}  // namespace KV_CLIENT_NS
