#pragma once
// The secondary connection that the server may name in its key message, used for data
// downloads. The same framing as the primary session, with its own 3-byte length commands; it
// reports its events as those of a secondary session and touches no server-list marker.
#include "app/TabTraits.h"
#include "net/Session_ME.h"

namespace KV_CLIENT_NS {

class Session_ME2 : public Session_ME {
  public:
    static Session_ME2& gI();
    Session_ME2();
};

}  // namespace KV_CLIENT_NS
