#pragma once
// Receives the action of a command: perform(idAction, p).
#include <any>

namespace KV_CLIENT_NS {

class IActionListener {
public:
    virtual ~IActionListener() = default;
    virtual void perform(int idAction, std::any p) = 0;
};

}  // namespace KV_CLIENT_NS
