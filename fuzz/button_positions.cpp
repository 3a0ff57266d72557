// The on-screen buttons' position record: any text reads without fault, every entry read has a
// name and writes back to a record that reads the same entries.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "automation/ModFunc.h"

using namespace S1;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto positions = ModFunc::ParseButtonPositions(text);
    for (const auto& [name, p] : positions)
        if (name.empty() || name.find_first_of(",;") != std::string::npos) std::abort();
    if (ModFunc::ParseButtonPositions(ModFunc::FormatButtonPositions(positions)) != positions) std::abort();
    return 0;
}
