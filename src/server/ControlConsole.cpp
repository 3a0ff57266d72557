/*
 * Turns text commands into actions on the running world and answers each line with text that
 * begins "ok: " or "error: ". The run loop gathers bytes from a descriptor into lines, passes each
 * finished line to handle, then logs and writes back the answer. Handle matches the first word
 * against its own commands and, when none fits, asks handleExtended. Both read their arguments
 * left to right from one shrinking view of the line, check them all, and only then call live_, so
 * a badly formed line changes nothing in the world. The two groups differ in what they send:
 * handle passes finished messages or asks live_ for a change, while handleExtended passes a
 * function that builds the message.
 */
#include "server/ControlConsole.h"

#include <poll.h>
#include <unistd.h>

#include <charconv>
#include <climits>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Log.h"
#include "server/ByteWriter.h"
#include "server/DialogMessages.h"
#include "server/ExtendedMessages.h"
#include "server/ServerMessages.h"

namespace kvserver {
namespace {

constexpr size_t kMaxPayload = 32767;

// The next word of the line (split at spaces), or nothing at its end.
std::optional<std::string_view> word(std::string_view& rest) {
    size_t b = rest.find_first_not_of(' ');
    if (b == std::string_view::npos) {
        rest = {};
        return std::nullopt;
    }
    rest.remove_prefix(b);
    size_t e = rest.find(' ');
    std::string_view w = rest.substr(0, e);
    // When the space is the last character, e + 1 equals the size, which substr accepts, and rest
    // becomes empty.
    rest = e == std::string_view::npos ? std::string_view{} : rest.substr(e + 1);
    return w;
}

// Drops spaces at both ends but keeps those inside, so " hi there " gives "hi there" (b = 1, last
// = 8, length 8). Text of spaces alone becomes empty, which the text commands answer with their
// usage line.
std::string_view trimmed(std::string_view s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Takes the optional from word() directly, so a missing word and a bad number both end as nothing
// and callers need a single test. Both bounds are inclusive.
std::optional<long> number(std::optional<std::string_view> w, long lo, long hi) {
    if (!w) return std::nullopt;
    long v = 0;
    auto [end, ec] = std::from_chars(w->data(), w->data() + w->size(), v);
    // The whole word must be used up: "12x" stops at the x and is refused, as is "+5", since
    // from_chars takes no plus sign. A value too large for long sets ec, and 300 with the range
    // 0..255 fails on hi.
    if (ec != std::errc{} || end != w->data() + w->size() || v < lo || v > hi) return std::nullopt;
    return v;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two digits make one byte, in either case: "7F" is 7 * 16 + 15 = 127. Empty input gives an empty
// vector, not a failure, and that is how a command without its HEX argument sends no data.
std::optional<std::vector<uint8_t>> hexBytes(std::string_view hex) {
    // The even length checked here is what keeps hex[i + 1] inside the text in the loop below. The
    // size limit counts bytes, so up to 65534 digits pass.
    if (hex.size() % 2 || hex.size() / 2 > kMaxPayload) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return out;
}

// The cast matters where char is signed: bytes from 0x80 up would be negative, count as below
// 0x20, and all non-ASCII UTF-8 text would be refused. Tabs are refused, so a space is the only
// separator the parser has to know.
bool printable(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

std::string error(std::string_view text) {
    return "error: " + std::string(text);
}

Message textMessage(int8_t command, std::string_view text) {
    ByteWriter w;
    w.writeUTF(text);
    return Message{command, w.take()};
}

}  // namespace

// Runs one line, given without its newline, and returns the answer. The words below are views into
// line, so whatever goes on to live_ is first copied into a std::string.
std::string ControlConsole::handle(std::string_view line) {
    if (line.size() > kMaxLine) return error("line too long");
    // Lines ending in CR LF arrive with the CR still on them. It has to go before the printable
    // check, which would refuse it as a control character.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!printable(line)) return error("control characters in the line");
    std::string_view rest = line;
    auto cmd = word(rest);
    if (!cmd) return error("empty line (try help)");

    if (*cmd == "help")
        return "ok: say PLAYER TEXT | vip TEXT | send PLAYER CMD [HEX] | timer PLAYER ICON SECONDS | "
               "give PLAYER TEMPLATE N | pet PLAYER | task PLAYER ID | boss TEMPLATE MAP ZONE | "
               "ext PLAYER NAME | "
               "autoplay PLAYER 0|1 | bubble PLAYER NPC TEXT | tick PLAYER TEXT | form PLAYER TITLE | "
               "store PLAYER ID [HEX] | load PLAYER ID | check PLAYER map|controller | "
               "effect PLAYER EFFECT SECONDS | topup PLAYER TOTAL | kill KILLER VICTIM | reset MAP | "
               "announce TEXT | popup PLAYER TEXT | tree PLAYER BEANS | summon PLAYER TEMPLATE | captcha "
               "PLAYER";
    if (*cmd == "say") {
        auto player = word(rest);
        // The text is everything after the player's name, spaces inside it included, so the
        // commands that end in TEXT have no check for extra words.
        std::string_view text = trimmed(rest);
        if (!player || text.empty()) return error("usage: say PLAYER TEXT");
        if (!live_.sendToPlayer(std::string(*player), textMessage(94, text)))
            return error("no player " + std::string(*player) + " in the world");
        return "ok: said to " + std::string(*player);
    }
    if (*cmd == "vip") {
        std::string_view text = trimmed(rest);
        if (text.empty()) return error("usage: vip TEXT");
        // The answer is "ok" whatever the count, so with nobody reached it reports 0 players
        // instead of an error.
        int n = live_.sendToAll(livemsg::vipChat(std::string(text)));
        return fmt::format("ok: vip line to {} players", n);
    }
    if (*cmd == "announce") {
        std::string_view text = trimmed(rest);
        if (text.empty()) return error("usage: announce TEXT");
        int n = live_.sendToAll(msg::messageLog(msg::LogKind::Announcement, -1, "", std::string(text)));
        return fmt::format("ok: announced to {} players", n);
    }
    if (*cmd == "popup") {
        auto player = word(rest);
        std::string_view text = trimmed(rest);
        if (!player || text.empty()) return error("usage: popup PLAYER TEXT");
        if (!live_.sendToPlayer(std::string(*player),
                                msg::messageLog(msg::LogKind::PopUp, -1, "", std::string(text))))
            return error("no player " + std::string(*player) + " in the world");
        return "ok: pop-up to " + std::string(*player);
    }
    if (*cmd == "send") {
        auto player = word(rest);
        // The range is that of int8_t, so the cast further down keeps the value.
        auto command = number(word(rest), -128, 127);
        auto hex = word(rest);
        // The last word(rest) is the test for the end of the line: "send bob 5 0a 0b" still has
        // "0b" left and gets the usage text. The commands with a fixed number of arguments all end
        // their check this way, and it must come after the other reads because each call consumes
        // a word.
        if (!player || !command || word(rest)) return error("usage: send PLAYER CMD [HEX] (CMD -128..127)");
        auto payload = hexBytes(hex.value_or(""));
        if (!payload)
            return error(fmt::format("bad hex payload (pairs of hex digits, at most {} bytes)", kMaxPayload));
        // The size is taken now because the payload is moved into the message below, before the
        // answer that reports it.
        size_t n = payload->size();
        if (!live_.sendToPlayer(std::string(*player),
                                Message{static_cast<int8_t>(*command), std::move(*payload)}))
            return error("no player " + std::string(*player) + " in the world");
        return fmt::format("ok: sent {} ({} bytes) to {}", *command, n, *player);
    }
    if (*cmd == "timer") {
        auto player = word(rest);
        auto icon = number(word(rest), 0, 32767);
        auto seconds = number(word(rest), 0, 32767);
        if (!player || !icon || !seconds || word(rest))
            return error("usage: timer PLAYER ICON SECONDS (ICON and SECONDS 0..32767)");
        if (!live_.sendToPlayer(std::string(*player),
                                livemsg::itemTimer(static_cast<int>(*icon), static_cast<int>(*seconds))))
            return error("no player " + std::string(*player) + " in the world");
        return fmt::format("ok: timer {} for {} s to {}", *icon, *seconds, *player);
    }
    if (*cmd == "give") {
        auto player = word(rest);
        auto templateId = number(word(rest), 0, 32767);
        auto n = number(word(rest), 1, 1000000);
        if (!player || !templateId || !n || word(rest))
            return error("usage: give PLAYER TEMPLATE N (N 1..1000000)");
        // Here live_ answers with a reason, and an empty string means success. The reason is
        // passed on behind "error: ", and the other commands that keep such a result in failed
        // follow the same rule.
        std::string failed =
            live_.give(std::string(*player), static_cast<int>(*templateId), static_cast<int32_t>(*n));
        if (!failed.empty()) return error(failed);
        return fmt::format("ok: gave {} x{} to {}", *templateId, *n, *player);
    }
    if (*cmd == "tree") {
        // The player's magic bean tree bears this many beans now (up to its maximum).
        auto player = word(rest);
        auto beans = number(word(rest), 0, 1000);
        if (!player || !beans || word(rest)) return error("usage: tree PLAYER BEANS (BEANS 0..1000)");
        std::string failed = live_.ripenTree(std::string(*player), static_cast<int>(*beans));
        if (!failed.empty()) return error(failed);
        return fmt::format("ok: the magic tree of {} bears {} beans", *player, *beans);
    }
    if (*cmd == "summon") {
        // A monster of that template fights beside the player for a minute.
        auto player = word(rest);
        auto templateId = number(word(rest), 0, 127);
        if (!player || !templateId || word(rest))
            return error("usage: summon PLAYER TEMPLATE (TEMPLATE 0..127)");
        std::string failed = live_.summonFor(std::string(*player), static_cast<int>(*templateId));
        if (!failed.empty()) return error(failed);
        return fmt::format("ok: {} summons monster {}", *player, *templateId);
    }
    if (*cmd == "captcha") {
        // The player must type the digits of a picture.
        auto player = word(rest);
        if (!player || word(rest)) return error("usage: captcha PLAYER");
        std::string failed = live_.startCaptcha(std::string(*player));
        if (!failed.empty()) return error(failed);
        return fmt::format("ok: {} is asked the check", *player);
    }
    if (*cmd == "pet") {
        auto player = word(rest);
        if (!player || word(rest)) return error("usage: pet PLAYER");
        std::string failed = live_.givePet(std::string(*player));
        if (!failed.empty()) return error(failed);
        return fmt::format("ok: {} has a pet", *player);
    }
    if (*cmd == "kill") {
        // A player killed another (there is no fight between players in the local world yet).
        auto killer = word(rest);
        auto victim = word(rest);
        if (!killer || !victim || word(rest)) return error("usage: kill KILLER VICTIM");
        std::string failed = live_.recordKill(std::string(*killer), std::string(*victim));
        if (!failed.empty()) return error(failed);
        return fmt::format("ok: {} is an enemy of {}", *killer, *victim);
    }
    if (*cmd == "topup") {
        // The top-up total of the player's account (there are no payments in the local world).
        auto player = word(rest);
        auto total = number(word(rest), 0, 2000000000);
        if (!player || !total || word(rest)) return error("usage: topup PLAYER TOTAL (TOTAL 0..2000000000)");
        std::string failed = live_.setTopUp(std::string(*player), *total);
        if (!failed.empty()) return error(failed);
        return fmt::format("ok: top-up total of {} is {}", *player, *total);
    }
    if (*cmd == "task") {
        auto player = word(rest);
        auto id = number(word(rest), 0, 127);
        if (!player || !id || word(rest)) return error("usage: task PLAYER ID (ID 0..127)");
        std::string failed = live_.setTask(std::string(*player), static_cast<int>(*id));
        if (!failed.empty()) return error(failed);
        return fmt::format("ok: task {} to {}", *id, *player);
    }
    if (*cmd == "boss") {
        auto templateId = number(word(rest), 0, 32767);
        auto mapId = number(word(rest), 0, 255);
        auto zone = number(word(rest), 0, 255);
        if (!templateId || !mapId || !zone || word(rest)) return error("usage: boss TEMPLATE MAP ZONE");
        std::string failed = live_.spawnBossNow(static_cast<int>(*templateId), static_cast<int>(*mapId),
                                                static_cast<int>(*zone));
        if (!failed.empty()) return error(failed);
        return fmt::format("ok: boss {} in map {} zone {}", *templateId, *mapId, *zone);
    }
    if (*cmd == "reset") {
        auto mapId = number(word(rest), 0, 255);
        if (!mapId || word(rest)) return error("usage: reset MAP");
        std::string failed = live_.resetMap(static_cast<int>(*mapId));
        if (!failed.empty()) return error(failed);
        return fmt::format("ok: map {} starts over", *mapId);
    }
    // Tried last, so a name handled above can't be reached in handleExtended. An empty result
    // means only that the name is unknown there; wrong arguments come back as an error text.
    if (auto answer = handleExtended(*cmd, rest)) return *answer;
    return error("unknown command " + std::string(cmd->substr(0, 40)) + " (try help)");
}

// The caller passes rest as it stands after the command word, and it is taken by value, so reading
// arguments here leaves the caller's view alone.
std::optional<std::string> ControlConsole::handleExtended(std::string_view cmd, std::string_view rest) {
    using Make = std::function<Message(int32_t)>;
    // Shared ending of the commands below: live_ gets the function make and calls it with a number
    // to obtain the message. The functions capture their own copies of text and bytes, never
    // views, so they don't depend on the console's line staying alive. Only ext and effect use the
    // number.
    auto sendMade = [&](std::string_view player, const Make& make, std::string_view what) {
        if (!live_.sendToPlayerMade(std::string(player), make))
            return error("no player " + std::string(player) + " in the world");
        return fmt::format("ok: {} to {}", what, player);
    };
    if (cmd == "ext") {
        auto player = word(rest);
        auto name = word(rest);
        if (!player || !name || word(rest)) {
            // The usage text lists the names that sampleNames() gives at that moment, so a newly
            // added sample shows up without a change here.
            std::string names;
            for (const std::string& n : extmsg::sampleNames()) names += (names.empty() ? "" : " ") + n;
            return error("usage: ext PLAYER NAME (NAME one of: " + names + ")");
        }
        // A trial build with the number 0, thrown away afterwards, tells whether the name exists.
        // The function below can therefore ignore the result of sample().
        Message probe;
        if (!extmsg::sample(std::string(*name), 0, probe)) return error("no extended message " + std::string(*name));
        const std::string n(*name);
        return sendMade(
            *player, [n](int32_t id) {
                Message m;
                extmsg::sample(n, id, m);
                return m;
            },
            "sent " + n);
    }
    if (cmd == "autoplay") {
        auto player = word(rest);
        auto on = number(word(rest), 0, 1);
        if (!player || !on || word(rest)) return error("usage: autoplay PLAYER 0|1");
        const bool allowed = *on == 1;
        return sendMade(*player, [allowed](int32_t) { return extmsg::autoPlay(allowed); }, "autoplay");
    }
    if (cmd == "bubble") {
        auto player = word(rest);
        auto npc = number(word(rest), 0, 32767);
        std::string text(trimmed(rest));
        if (!player || !npc || text.empty()) return error("usage: bubble PLAYER NPC TEXT");
        const int id = static_cast<int>(*npc);
        return sendMade(*player, [id, text](int32_t) { return extmsg::npcSpeech(id, text); }, "bubble");
    }
    if (cmd == "tick") {
        auto player = word(rest);
        std::string text(trimmed(rest));
        if (!player || text.empty()) return error("usage: tick PLAYER TEXT");
        return sendMade(*player, [text](int32_t) { return extmsg::tickedPlayer(text); }, "ticked-player notice");
    }
    if (cmd == "form") {
        auto player = word(rest);
        std::string title(trimmed(rest));
        if (!player || title.empty()) return error("usage: form PLAYER TITLE");
        return sendMade(
            *player, [title](int32_t) { return extmsg::inputForm(title, {{"Nội dung", 0}}); }, "form");
    }
    if (cmd == "store") {
        auto player = word(rest);
        // The full int32_t range is allowed, negative keys included, and the limits make the cast
        // to int32_t below lossless.
        auto id = number(word(rest), INT32_MIN, INT32_MAX);
        auto hex = word(rest);
        if (!player || !id || word(rest)) return error("usage: store PLAYER ID [HEX]");
        auto data = hexBytes(hex.value_or(""));
        if (!data || data->size() > 32767) return error("bad hex data");
        const int32_t key = static_cast<int32_t>(*id);
        std::vector<uint8_t> bytes = std::move(*data);
        return sendMade(*player, [key, bytes](int32_t) { return extmsg::storeData(key, bytes); }, "store");
    }
    if (cmd == "load") {
        auto player = word(rest);
        auto id = number(word(rest), INT32_MIN, INT32_MAX);
        if (!player || !id || word(rest)) return error("usage: load PLAYER ID");
        const int32_t key = static_cast<int32_t>(*id);
        return sendMade(*player, [key](int32_t) { return extmsg::loadData(key); }, "load");
    }
    if (cmd == "check") {
        auto player = word(rest);
        auto kind = word(rest);
        if (!player || !kind || (*kind != "map" && *kind != "controller") || word(rest))
            return error("usage: check PLAYER map|controller");
        const bool map = *kind == "map";
        return sendMade(*player, [map](int32_t) { return map ? extmsg::checkMap() : extmsg::checkController(); },
                        "check");
    }
    if (cmd == "effect") {
        auto player = word(rest);
        auto effect = number(word(rest), 0, 32767);
        auto seconds = number(word(rest), 0, 32767);
        if (!player || !effect || !seconds || word(rest)) return error("usage: effect PLAYER EFFECT SECONDS");
        const int e = static_cast<int>(*effect), sec = static_cast<int>(*seconds);
        // The number handed in by live_ becomes the first argument of effectAdd, which is why this
        // message can't be built before the send.
        return sendMade(*player, [e, sec](int32_t id) { return extmsg::effectAdd(id, e, 1, 0, sec, 0); }, "effect");
    }
    return std::nullopt;
}

// Blocks its thread until stop is set, the input ends or poll fails. Commands run one after
// another on this thread, each answered before the next is handled.
void ControlConsole::run(int inFd, int outFd, const std::atomic<bool>& stop) {
    std::string line;
    bool overlong = false;  // the rest of a line that was too long is skipped
    // A write may accept only part of the text, so the loop goes on from where it stopped. If a
    // write fails, the rest of that answer is dropped and the console keeps reading.
    auto answer = [&](const std::string& text) {
        std::string out = text + "\n";
        size_t done = 0;
        while (done < out.size()) {
            ssize_t n = ::write(outFd, out.data() + done, out.size() - done);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    };
    char buf[4096];
    while (!stop) {
        pollfd p{inFd, POLLIN, 0};
        // The timeout of 200 ms is what lets an idle console notice stop; without it poll would
        // wait until input came.
        int ready = ::poll(&p, 1, 200);
        if (ready < 0) return;
        if (ready == 0) continue;
        ssize_t n = ::read(inFd, buf, sizeof buf);
        if (n <= 0) return;  // the input has ended
        // One read may hold several lines or only part of one. Both line and overlong live outside
        // the loop, so an unfinished line carries over to the next read and runs only when its
        // newline arrives.
        for (ssize_t i = 0; i < n; ++i) {
            char c = buf[i];
            if (c == '\n') {
                if (overlong) {
                    // The error is sent at the newline, not when the limit is passed, so an
                    // overlong line gets one answer however many reads it spans.
                    answer(error("line too long"));
                } else {
                    std::string a = handle(line);
                    platform::logf(-1, platform::LogLevel::Info, "server: console \"{}\": {}",
                                   line.substr(0, 200), a);
                    answer(a);
                }
                line.clear();
                overlong = false;
            } else if (!overlong) {
                line.push_back(c);
                // A line of exactly kMaxLine bytes still passes, and a trailing CR counts towards
                // the length. Clearing the line and skipping what follows bounds the memory that
                // input without newlines can take.
                if (line.size() > kMaxLine) {
                    overlong = true;
                    line.clear();
                }
            }
        }
    }
}

}  // namespace kvserver
