#pragma once
// The receiver of a session's messages and connection events. onMessage runs on the frame
// thread; the three connection events run on the session's network threads, so a handler only
// records them (in atomics) for the frame loop and must not call back into the session.
#include "app/TabTraits.h"
#include "net/Message.h"

namespace KV_CLIENT_NS {

class IMessageHandler {
  public:
    virtual ~IMessageHandler() = default;
    virtual void onMessage(Message& message) = 0;
    virtual void onConnectionFail(bool isMain) = 0;
    virtual void onDisconnected(bool isMain) = 0;
    virtual void onConnectOK(bool isMain) = 0;
};

}  // namespace KV_CLIENT_NS
