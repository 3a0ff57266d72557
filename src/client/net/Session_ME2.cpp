/*
 * Passes true for the secondary setup, then clears isMainSession, which handler events carry.
 */
#include "net/Session_ME2.h"

namespace KV_CLIENT_NS {

Session_ME2& Session_ME2::gI() {
    static Session_ME2 instance;
    return instance;
}

Session_ME2::Session_ME2() : Session_ME(true) {
    isMainSession.store(false);
}

}  // namespace KV_CLIENT_NS
