/*
 * Turns the text of an input script into a list of events ordered by frame. load reads the file
 * and hands its text to parse, which takes one line at a time: a frame number, a verb, and the
 * rest of the line read as the verb requires. The first bad line ends the parse with a message
 * that names it, and load puts the path in front. Lines need not be in frame order, and press and
 * tap add events for a later frame, so the list is sorted at the end.
 */
#include "platform/InputScript.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <sstream>

#include "platform/Files.h"

namespace platform {
namespace {
// A '\r' counts as blank, so scripts with CRLF line ends parse the same.
std::string trim(std::string s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Takes the whole string or fails: "12x", "+5", an empty string and a number too large for an int
// are refused.
bool toInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool keyFromName(const std::string& name, KeyCode& out) {
    SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
    if (k == SDLK_UNKNOWN) return false;
    out = k;
    return true;
}
}  // namespace

std::optional<InputScript> InputScript::parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    auto bad = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string frameText, verb;
        words >> frameText >> verb;
        ScriptEvent e;
        if (!toInt(frameText, e.frame) || e.frame < 1) return bad("expected a frame number from 1");
        std::string rest;
        // Takes what follows the verb as one piece, inner blanks included, so texts, file names
        // and key names such as "Left Shift" survive.
        std::getline(words, rest);
        rest = trim(rest);
        auto readXY = [&](const std::string& args) {
            std::istringstream a(args);
            // A third word makes extra non-empty, so "10 20 30" is refused; a missing number
            // leaves its string empty, which toInt refuses.
            std::string xs, ys, extra;
            a >> xs >> ys >> extra;
            return extra.empty() && toInt(xs, e.x) && toInt(ys, e.y);
        };
        if (verb == "key" || verb == "mouse") {
            std::istringstream r(rest);
            std::string dir;
            r >> dir;
            std::string args;
            std::getline(r, args);
            args = trim(args);
            if (verb == "key") {
                if (dir != "down" && dir != "up") return bad("expected 'key down NAME' or 'key up NAME'");
                if (!keyFromName(args, e.key)) return bad("unknown key name '" + args + "'");
                e.kind = dir == "down" ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp;
            } else {
                if (dir == "down") e.kind = ScriptEvent::Kind::MouseDown;
                else if (dir == "up") e.kind = ScriptEvent::Kind::MouseUp;
                else if (dir == "move") e.kind = ScriptEvent::Kind::MouseMove;
                else return bad("expected 'mouse down|up|move X Y'");
                if (!readXY(args)) return bad("expected two pixel coordinates");
            }
            script.events.push_back(e);
        } else if (verb == "press") {
            if (!keyFromName(rest, e.key)) return bad("unknown key name '" + rest + "'");
            // One event object is pushed twice: "5 press a" gives KeyDown at frame 5 and KeyUp at
            // frame 6.
            e.kind = ScriptEvent::Kind::KeyDown;
            script.events.push_back(e);
            e.kind = ScriptEvent::Kind::KeyUp;
            e.frame += 1;
            script.events.push_back(e);
        } else if (verb == "tap") {
            if (!readXY(rest)) return bad("expected 'tap X Y'");
            // The pointer moves to the spot first: "5 tap 40 60" gives a move and a down at frame
            // 5 and an up at frame 6.
            e.kind = ScriptEvent::Kind::MouseMove;
            script.events.push_back(e);
            e.kind = ScriptEvent::Kind::MouseDown;
            script.events.push_back(e);
            e.kind = ScriptEvent::Kind::MouseUp;
            e.frame += 1;
            script.events.push_back(e);
        } else if (verb == "text") {
            if (rest.empty()) return bad("expected text after 'text'");
            e.kind = ScriptEvent::Kind::Text;
            e.text = rest;
            script.events.push_back(e);
        } else if (verb == "wheel") {
            int dy = 0;
            if (!toInt(rest, dy)) return bad("expected 'wheel DY'");
            e.kind = ScriptEvent::Kind::Wheel;
            e.wheel = static_cast<float>(dy);
            script.events.push_back(e);
        } else if (verb == "screenshot") {
            if (rest.empty()) return bad("expected a file after 'screenshot'");
            e.kind = ScriptEvent::Kind::Screenshot;
            e.text = rest;
            script.events.push_back(e);
        } else if (verb == "quit") {
            e.kind = ScriptEvent::Kind::Quit;
            script.events.push_back(e);
        } else {
            return bad("unknown event '" + verb + "'");
        }
    }
    // Stable, so events of one frame keep their script order; a tap's move must stay ahead of its
    // down.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return script;
}

std::optional<InputScript> InputScript::load(const std::string& path, std::string& error) {
    auto text = files::readText(path);
    if (!text) {
        error = "cannot read the input script " + path;
        return std::nullopt;
    }
    auto script = parse(*text, error);
    if (!script) error = path + ": " + error;
    return script;
}

}  // namespace platform
