#pragma once
// Reads and writes a few of tab 2's class-level fields from tests compiled against tab 1.
namespace testsupport {
void* tab2Main();
int tab2UpdateCount();
int tab2PaintCount();
int tab2GameTick();
void tab2SetGameTick(int tick);
bool tab2KeyPressed(int slot);
void tab2SelectTab(int index);
}  // namespace testsupport
