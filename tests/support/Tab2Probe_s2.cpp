/*
 * Forwards to tab 2's static fields through plain function signatures, so that a caller needs no
 * S2 header and no S2 type.
 */
#include "support/Tab2Probe.h"

#include "app/GameCanvas.h"
#include "app/Main.h"
#include "app/TabManager.h"

namespace testsupport {
void* tab2Main() { return S2::Main::main; }
// Without a Main instance the result is -1, which no count starting at zero can be mistaken for.
int tab2UpdateCount() { return S2::Main::main ? S2::Main::main->updateCount : -1; }
int tab2PaintCount() { return S2::Main::main ? S2::Main::main->paintCount : -1; }
int tab2GameTick() { return S2::GameCanvas::gameTick; }
void tab2SetGameTick(int tick) { S2::GameCanvas::gameTick = tick; }
bool tab2KeyPressed(int slot) { return S2::GameCanvas::keyPressed[static_cast<size_t>(slot)]; }
void tab2SelectTab(int index) { S2::TabManager::Instance().selectTab(index); }
}  // namespace testsupport
