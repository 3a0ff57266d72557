// Typed text and keys of any bytes never break the text field: the caret stays inside the
// text, the maximum length holds and the text is valid UTF-8 again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/Main.h"
#include "app/TField.h"
#include "automation/ModFunc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace S1;
    if (size < 2) return 0;
    Main::isPC = true;
    ModFunc::isVietnamese = (data[0] & 1) != 0;
    TField f;
    f.setIputType(data[0] >> 1 & 3);
    f.setMaxTextLenght(1 + data[1] % 40);
    size_t i = 2;
    while (i < size) {
        const uint8_t op = data[i++];
        if (op < 16) {
            // A key code: backspace, caret moves and controls.
            static const int keys[] = {-8, 8, 204, 19, 14, 15, 3, 0, -5, -1};
            f.keyPressed(keys[op % 10]);
            if (op & 8) f.update();
        } else {
            // A run of typed bytes.
            const size_t n = std::min<size_t>(op % 8 + 1, size - i);
            f.typeText(std::string(reinterpret_cast<const char*>(data + i), n));
            i += n;
        }
        if (f.caretPos < 0 || f.caretPos > static_cast<int>(f.text.size())) std::abort();
        if (static_cast<int>(f.text.size()) > f.maxTextLenght) std::abort();
        if (TField::fromUtf8(f.getText()) != f.text) std::abort();
    }
    return 0;
}
