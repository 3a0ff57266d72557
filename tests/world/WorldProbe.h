#pragma once
// Tab 1's map objects for the tests that run against tab 2's copy.
#include <cstddef>

namespace worldprobe {
void tab1Reset();
void tab1AddMob();
int tab1MobStatus(int index);
size_t tab1ItemCount();
}  // namespace worldprobe
