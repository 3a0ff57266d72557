/*
 * Lets tests reset the S1 client's static state through resetS1.
 */
#include "app/Main.h"
#include "support/HostFixture.h"

namespace testsupport {
void resetS1() { S1::Main::resetClientState(); }
}  // namespace testsupport
