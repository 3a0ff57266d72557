#pragma once
// The control console of kavira-server --control: line commands on standard input that
// drive server-side events for tests, each answered with one line starting "ok:" or
// "error:". It reads only the descriptor it is given and never listens on a socket. Every
// line is outside input: a malformed line, an unknown player or bad hex is refused.
//
//   help                          the command list
//   say PLAYER TEXT               TEXT on the player's information line (94)
//   vip TEXT                      a highlighted server chat line to every player (93)
//   send PLAYER CMD [HEX]         command CMD (-128..127) with the hex payload to the player
//   timer PLAYER ICON SECONDS     an item timer for that icon (-106)
//   give PLAYER TEMPLATE N        N of the item template into the player's bag
//   task PLAYER ID                makes task ID the player's current one
//   boss TEMPLATE MAP ZONE        the boss of that template appears there now
//   ext PLAYER NAME               an extended message with sample contents (help lists them)
//   autoplay PLAYER 0|1           automatic play allowed or not (-116)
//   bubble PLAYER NPC TEXT        a speech bubble over the NPC of that template (124)
//   tick PLAYER TEXT              a ticked-player notice (98)
//   form PLAYER TITLE             a server input form with one field (-125)
//   store PLAYER ID [HEX]         data the client keeps for the server (-110 action 0)
//   load PLAYER ID                asks that data back (-110 action 1)
//   check PLAYER map|controller   a round-trip check (-121, -120)
//   effect PLAYER EFFECT SECONDS  a timed effect on the player's character (-128)
//   announce TEXT                 an announcement on every player's ticker (92 kind 2)
//   popup PLAYER TEXT             a server pop-up the player dismisses (92 kind 3)
#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "server/LiveWorld.h"

namespace kvserver {

class ControlConsole {
  public:
    explicit ControlConsole(LiveWorld& live) : live_(live) {}

    // One command line (without its newline) to its answer line (without newline).
    std::string handle(std::string_view line);
    // Reads lines from inFd and writes each answer with a newline to outFd, until the input
    // ends or stop is set (checked at least every 200 ms).
    void run(int inFd, int outFd, const std::atomic<bool>& stop);

    static constexpr size_t kMaxLine = 1 << 17;  // room for the largest hex payload

  private:
    // The verbs that send an extended message to one player; nothing for another verb.
    std::optional<std::string> handleExtended(std::string_view cmd, std::string_view rest);
    LiveWorld& live_;
};

}  // namespace kvserver
