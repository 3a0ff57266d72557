/*
 * Turns the command line into either a filled HostOptions or a message with an exit code.
 * parseHostOptions walks the arguments once, writing into a local HostOptions, and returns at the
 * first error or at a help or version request, so half-parsed settings never reach the caller. A
 * result without options tells the caller to print and exit: code 0 for help and version, 2 for
 * errors built by fail. Numbers go through parseInt, and server addresses through
 * parseServerAddress.
 */
#include "platform/HostOptions.h"

#include <charconv>
#include <string_view>

namespace platform {
namespace {
bool parseInt(std::string_view text, int& out) {
    // The whole text must be a number: "12x" fails because from_chars stops before the end, though
    // out has then already become 12. A leading minus is accepted, so callers check the range
    // themselves.
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

ParseResult fail(const std::string& message) {
    // options stays empty, which marks the result as one to exit on.
    ParseResult r;
    r.exitCode = 2;
    r.message = "kavira: " + message + "\nTry 'kavira --help' for more information.";
    return r;
}
}  // namespace

bool parseServerAddress(const std::string& text, std::string& name, std::string& host, int& port) {
    std::vector<std::string_view> parts;
    std::string_view rest = text;
    // Cuts at each colon and keeps empty pieces, so "a::80" gives "a", "" and "80" and is refused
    // below for its empty host.
    for (size_t at; (at = rest.find(':')) != std::string_view::npos;) {
        parts.push_back(rest.substr(0, at));
        rest = rest.substr(at + 1);
    }
    parts.push_back(rest);
    // An unbracketed or bracketed IPv6 address with a port, such as "[::1]:80", splits into four
    // parts and is refused here.
    if (parts.size() != 2 && parts.size() != 3) return false;
    const std::string_view n = parts.size() == 3 ? parts[0] : std::string_view("Kavira");
    // Counted from the end, the host is the second last part with or without a name: "h:80" and
    // "n:h:80" both give "h".
    const std::string_view h = parts[parts.size() - 2];
    int p = 0;
    // A name or host with "," would end the server list entry early.
    auto plain = [](std::string_view s) { return !s.empty() && s.find(',') == std::string_view::npos; };
    if (!plain(n) || !plain(h) || !parseInt(parts.back(), p) || p < 1 || p > 65535) return false;
    // The outputs are written after every check has passed, so a refused address leaves the
    // caller's values untouched.
    name = n;
    host = h;
    port = p;
    return true;
}

std::string hostUsage() {
    return R"(Usage: kavira [OPTION]...
Runs the Kavira game client: two complete clients side by side, one per tab.

  --headless               no window: draw onto an off-screen surface with a virtual clock
  --frames N               quit after N frames
  --screenshot FILE.png    save the active tab's picture after the last frame
  --screenshot-at N:FILE   save the picture after frame N (repeatable)
  --input FILE             play a script of timed key, text, pointer and wheel events
  --size WxH               screen size in pixels (default 1024x600)
  --data-dir DIR           keep records in DIR (default $XDG_DATA_HOME/kavira)
  --config FILE            settings file (default $XDG_CONFIG_HOME/kavira/kavira.conf)
  --realtime               with --headless: pace frames by the wall clock
  --local                  start the local game server inside the client, on a free
                           loopback port, and play on it
  --server [NAME:]HOST:PORT  play on this server: the only entry of the server list,
                           chosen at once (both tabs)
  --help                   show this help and exit
  --version                show the version and exit
)";
}

ParseResult parseHostOptions(int argc, const char* const* argv, const std::string& version) {
    HostOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool hasInline = false;
        // Splits "--name=value" at the first equals sign, so the value may itself contain more of
        // them: "--input=a=b" gives the file "a=b".
        if (arg.starts_with("--")) {
            size_t eq = arg.find('=');
            if (eq != std::string_view::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasInline = true;
            }
        }
        // Takes the inline value if there is one, even an empty one, which is why callers that
        // need text also test v.empty(). Otherwise it consumes the next argument by advancing the
        // loop's own i, so that argument is not read again as an option.
        auto needValue = [&](std::string_view& out) -> bool {
            if (hasInline) {
                out = value;
                return true;
            }
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") {
            // Returns at once with exit code 0; later arguments are not looked at, but an error in
            // an earlier one has already won.
            ParseResult r;
            r.message = hostUsage();
            return r;
        } else if (arg == "--version") {
            ParseResult r;
            r.message = "kavira " + version;
            return r;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--realtime") {
            o.realtime = true;
        } else if (arg == "--local") {
            o.local = true;
        } else if (arg == "--server") {
            if (!needValue(v) ||
                !parseServerAddress(std::string(v), o.serverName, o.serverHost, o.serverPort))
                return fail("--server needs HOST:PORT or NAME:HOST:PORT with a port from 1 to 65535");
        } else if (arg == "--frames") {
            // Zero passes; negative counts are refused, so the default of -1 cannot be given by
            // hand.
            if (!needValue(v) || !parseInt(v, o.frames) || o.frames < 0)
                return fail("--frames needs a number of frames");
        } else if (arg == "--screenshot") {
            if (!needValue(v) || v.empty()) return fail("--screenshot needs a file name");
            o.screenshot = v;
        } else if (arg == "--screenshot-at") {
            if (!needValue(v)) return fail("--screenshot-at needs N:FILE");
            // The first colon ends the frame number and the rest is the file name, so
            // "120:a:b.png" means frame 120 and file "a:b.png". Repeated options add entries,
            // where a repeated --screenshot replaces the earlier name.
            size_t colon = v.find(':');
            int frame = 0;
            if (colon == std::string_view::npos || !parseInt(v.substr(0, colon), frame) || frame < 1 ||
                colon + 1 >= v.size())
                return fail("--screenshot-at needs N:FILE with N a frame number from 1");
            o.screenshotsAt.emplace_back(frame, std::string(v.substr(colon + 1)));
        } else if (arg == "--input") {
            if (!needValue(v) || v.empty()) return fail("--input needs a script file");
            o.inputScript = v;
        } else if (arg == "--size") {
            if (!needValue(v)) return fail("--size needs WxH");
            // For "800x600" the x is at index 4 minus one, that is 3, giving 800 and 600. The
            // numbers go straight into o, which is harmless on failure because o is then
            // discarded.
            size_t x = v.find('x');
            if (x == std::string_view::npos || !parseInt(v.substr(0, x), o.width) ||
                !parseInt(v.substr(x + 1), o.height) || o.width < 64 || o.height < 64 || o.width > 8192 ||
                o.height > 8192)
                return fail("--size needs WxH, each between 64 and 8192");
            o.sizeGiven = true;
        } else if (arg == "--data-dir") {
            if (!needValue(v) || v.empty()) return fail("--data-dir needs a directory");
            o.dataDir = v;
        } else if (arg == "--config") {
            if (!needValue(v) || v.empty()) return fail("--config needs a file");
            o.configFile = v;
        } else {
            // Uses argv[i] rather than arg, which may have lost its "=value" part, so the user
            // sees what was typed.
            return fail("unknown option '" + std::string(argv[i]) + "'");
        }
    }
    // Checked after the loop so that the order of the two options does not matter. A non-empty
    // serverHost shows that --server was given, since parseServerAddress refuses empty hosts.
    if (o.local && !o.serverHost.empty()) return fail("--local and --server cannot be used together");
    ParseResult r;
    r.options = o;
    return r;
}

}  // namespace platform
