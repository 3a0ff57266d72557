#pragma once
// Registers this copy's scene ("Kvo1" or "Kvo2") with the host: the scene holds the tab's
// client entry, and tab 1's scene also the intro video object.
namespace platform {
class Host;
}

namespace KV_CLIENT_NS {
void registerScene(platform::Host& host);
}
