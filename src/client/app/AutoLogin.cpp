/*
 * Finds the first account whose user name equals the one set for automatic login, and clears that
 * name with the wait state.
 */
#include "app/AutoLogin.h"

namespace KV_CLIENT_NS {

std::optional<AutoLogin::Account> AutoLogin::GetAccWithUsername(const std::vector<Account>& accounts) {
    for (const Account& a : accounts)
        if (a.username == accAutoLogin) return a;
    return std::nullopt;
}

void AutoLogin::resetState() {
    waitToNextLogin = false;
    lastTimeWait = 0;
    hasSetUserPass = false;
    accAutoLogin.clear();
}

}  // namespace KV_CLIENT_NS
