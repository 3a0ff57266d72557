#pragma once
// A screen or panel that asks the chat line for text: it gets each finished line, or word that
// the line was closed without one.
#include <string>

namespace KV_CLIENT_NS {

class IChatable {
  public:
    virtual ~IChatable() = default;
    // A finished line; `to` is the addressee given when the line was opened.
    virtual void onChatFromMe(const std::string& text, const std::string& to) = 0;
    virtual void onCancelChat() = 0;
};

}  // namespace KV_CLIENT_NS
