/*
 * Gives the host a factory that builds the scene's objects on request, with the video object,
 * compiled in for tab 1 only, placed before Main.
 */
#include "app/Scene.h"

#include "app/Main.h"
#include "platform/Host.h"
#include "shared/VideoScript.h"

namespace KV_CLIENT_NS {

void registerScene(platform::Host& host) {
    host.registerScene(kSceneName, [](platform::Host& h) {
        std::vector<std::unique_ptr<platform::HostObject>> objects;
        if constexpr (kIsTab1) objects.push_back(std::make_unique<kavira::VideoScript>(h));
        objects.push_back(std::make_unique<Main>(h));
        return objects;
    });
}

}  // namespace KV_CLIENT_NS
