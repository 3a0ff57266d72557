#pragma once
// A non-player character of the current map: drawn like a character from its template's parts,
// with its name above; the magic bean tree is a kind of NPC.
#include <cstdint>
#include <string>
#include <vector>

#include "world/Char.h"

namespace KV_CLIENT_NS {

class NpcTemplate;

class Npc : public Char {
  public:
    Npc() = default;
    Npc(int npcId, int status, int cx, int cy, int templateId, int avatar);

    void update() override;
    void paint(mGraphics& g) override;
    void paintName(mGraphics& g);
    void setStatus(int s, int sc);
    void clearEffTask() {}
    const NpcTemplate* getTemplate() const;
    int auraId() const override { return idAura; }
    void PaintAuraBehind(mGraphics& g) const { paintAuraBehind(g); }
    void PaintAuraFront(mGraphics& g) const { paintAuraFront(g); }
    // Whether the NPC counts for the searches (not hidden).
    bool isVisible() const { return !isHide && statusMe != A_HIDE; }

    int npcId = 0;
    int8_t status = 0;
    int8_t templateId = 0;
    bool isFocus = false;
    int sys = 0;
    bool isHide = false;
    bool isMagicTree = false;
    int duaHauIndex = 0, dyEff = 0;
    int seconds = 0;
    int64_t last = 0, cur = 0;
    int16_t idItem = -1, idAura = -1;
    std::vector<std::string> menu;  // the captions of the menu the server opened

    // The NPC template that makes a magic bean tree; the local world's templates 0-4 are people.
    static constexpr int kMagicTreeTemplate = 5;
};

}  // namespace KV_CLIENT_NS
