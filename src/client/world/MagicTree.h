#pragma once
// The magic bean tree: an NPC that grows beans over time; it asks the server for its state when
// a bean should have grown.
#include <cstdint>
#include <string>
#include <vector>

#include "world/Npc.h"

namespace KV_CLIENT_NS {

class MagicTree : public Npc {
  public:
    MagicTree(int npcId, int status, int cx, int cy, int templateId, int iconId);

    void update() override;
    void paint(mGraphics& g) override;
    void paintName(mGraphics& g) override;
    void perform(int idAction, int p);
    // The beans drawn: currPeas x (bean positions) / maxPeas.
    int beansDrawn() const;
    std::string label() const;

    int id = 0, level = 0, x = 0, y = 0;
    int currPeas = 0, remainPeas = 0, maxPeas = 0;
    std::string strInfo, name;
    int timeToRecieve = 0;
    bool isUpdate = false;  // growing
    std::vector<int> peaPostionX, peaPostionY;
    int num = 0;
    bool isUpdateTree = false, isPeasEffect = false;
    bool waitToUpdate = false;
    int delay = 0;  // ticks until the state is asked for
    static inline bool isPaint = true;

    static constexpr int kRefreshDelay = 20, kRetrySeconds = 10;
};

}  // namespace KV_CLIENT_NS
