#pragma once
// An object that lives in a host scene and receives the host's callbacks.
#include "platform/Input.h"

namespace platform {

class Host;

class HostObject {
public:
    explicit HostObject(Host& host) : host_(host) {}
    virtual ~HostObject() = default;
    HostObject(const HostObject&) = delete;
    HostObject& operator=(const HostObject&) = delete;

    virtual void awake() {}                        // once, when created
    virtual void start() {}                        // once, before its first step
    virtual void fixedUpdate() {}                  // every fixed step
    virtual void onGUI(const GuiEvent& event) {}   // every interface event
    virtual void onApplicationPause(bool paused) {}
    virtual void onApplicationQuit() {}

    Host& host() const { return host_; }

private:
    Host& host_;
};

}  // namespace platform
