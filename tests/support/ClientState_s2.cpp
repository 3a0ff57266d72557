/*
 * Lets tests reset the S2 client's static state through resetS2.
 */
#include "app/Main.h"
#include "support/HostFixture.h"

namespace testsupport {
void resetS2() { S2::Main::resetClientState(); }
}  // namespace testsupport
