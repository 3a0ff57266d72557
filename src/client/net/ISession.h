#pragma once
// What a request sender needs of a session: a queue to append to.
#include <memory>

#include "app/TabTraits.h"
#include "net/Message.h"

namespace KV_CLIENT_NS {

class ISession {
  public:
    virtual ~ISession() = default;
    virtual void sendMessage(std::unique_ptr<Message> message) = 0;
};

}  // namespace KV_CLIENT_NS
