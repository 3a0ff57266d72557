#pragma once
// The intro video object of the first scene, shared by both tabs. This host has no video
// player, so it reports that once and the game goes on without the video.
#include "platform/HostObject.h"

namespace kavira {

class VideoScript : public platform::HostObject {
public:
    using HostObject::HostObject;
    ~VideoScript() override;

    static inline VideoScript* instance = nullptr;

    void awake() override;
    void start() override;
    void onGUI(const platform::GuiEvent& event) override;

private:
    bool hasPlayer_ = false;  // no video player exists on this platform
};

}  // namespace kavira
