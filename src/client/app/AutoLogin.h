#pragma once
// State of the automatic login of the mod function set, and the look-up of its account.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class AutoLogin {
  public:
    struct Account {
        std::string username, password;
    };
    static inline bool waitToNextLogin = false;
    static inline int64_t lastTimeWait = 0;
    static inline bool hasSetUserPass = false;
    static inline std::string accAutoLogin;

    // The account of the list whose user name equals accAutoLogin.
    static std::optional<Account> GetAccWithUsername(const std::vector<Account>& accounts);
    static void resetState();
};

}  // namespace KV_CLIENT_NS
