#include "world/Char.h"

#include "app/mSystem.h"

namespace KV_CLIENT_NS {
namespace {
std::unique_ptr<Char>& myCharSlot() {
    static std::unique_ptr<Char> c;
    return c;
}
}  // namespace

Char& Char::myCharz() {
    auto& c = myCharSlot();
    if (!c) {
        c = std::make_unique<Char>();
        c->me = true;
    }
    return *c;
}

void Char::clearMyChar() {
    myCharSlot().reset();
}

void Char::moveTo(int x, int y) {
    xTo = x;
    yTo = y;
    lastMoveTime = mSystem::currentTimeMillis();
}

}  // namespace KV_CLIENT_NS
