#pragma once
// The loop of a session's receive thread: reads the socket, cuts the bytes into frames and
// hands each message on, until the connection ends.
#include "app/TabTraits.h"

namespace platform {
class TcpSocket;
}

namespace KV_CLIENT_NS {

class Session_ME;

class MessageCollector {
  public:
    static void run(Session_ME& session, platform::TcpSocket& socket);
};

}  // namespace KV_CLIENT_NS
