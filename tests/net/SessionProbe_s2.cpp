// Tab 2's side of the two-copy session test.
#include "SessionProbe.h"

namespace netprobe {

std::unique_ptr<Client> makeS2Client() {
    static_assert(!S2::kIsTab1, "compiled against tab 2's copy");
    return std::make_unique<S2::probe::SessionClient>(S2::Session_ME::gI());
}

}  // namespace netprobe
