#pragma once
// Counters the server moves by amounts it chooses (money, power): a sum beyond the counter's
// range stops at its end instead of overflowing.
#include <cstdint>
#include <limits>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

template <typename T>
void addSaturating(T& value, int64_t amount) {
    int64_t sum = 0;
    if (__builtin_add_overflow(static_cast<int64_t>(value), amount, &sum))
        sum = amount > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    if (sum > static_cast<int64_t>(std::numeric_limits<T>::max())) sum = std::numeric_limits<T>::max();
    if (sum < static_cast<int64_t>(std::numeric_limits<T>::min())) sum = std::numeric_limits<T>::min();
    value = static_cast<T>(sum);
}

}  // namespace KV_CLIENT_NS

namespace KV_CLIENT_NS {

// a - b, stopping at the ends of the 64-bit range.
inline int64_t subSaturating(int64_t a, int64_t b) {
    int64_t d = 0;
    if (__builtin_sub_overflow(a, b, &d))
        return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return d;
}

}  // namespace KV_CLIENT_NS
