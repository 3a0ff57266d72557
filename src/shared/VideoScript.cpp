#include "shared/VideoScript.h"

#include "platform/Host.h"
#include "platform/Log.h"

namespace kavira {

VideoScript::~VideoScript() {
    if (instance == this) instance = nullptr;
}

void VideoScript::awake() {
    if (instance && instance != this) {
        host().destroy(this);
        return;
    }
    instance = this;
}

void VideoScript::start() {
    if (!hasPlayer_) {
        // The desktop build has no intro video: that is expected, not a fault.
        platform::logLine(-1, platform::LogLevel::Info, "Không tìm thấy VideoPlayer trên Main Camera!");
        return;
    }
}

void VideoScript::onGUI(const platform::GuiEvent&) {
    // With a player, its current picture would be drawn over the whole screen here.
}

}  // namespace kavira
