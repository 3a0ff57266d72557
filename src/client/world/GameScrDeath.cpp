// The own character's death on the game screen: the choices of what to do next and the title
// painted while it lies dead.
#include "app/GameCanvas.h"
#include "app/IActionListener.h"
#include "app/Menu.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"
#include "net/Service.h"
#include "world/GameScr.h"
#include "world/InfoMe.h"

namespace KV_CLIENT_NS {
namespace {
class DeathChoice : public IActionListener {
  public:
    void perform(int idAction, std::any /*p*/) override {
        if (!GameScr::isOwnCharDead()) return;
        if (idAction == GameScr::kDeathGoHome)
            Service::gI().returnTownFromDead();
        else if (idAction == GameScr::kDeathRevive)
            Service::gI().wakeUpFromDead();
        // kDeathWait: the character lies on; the fire key brings the choices back.
    }
};
DeathChoice& deathChoice() {
    static DeathChoice listener;
    return listener;
}
}  // namespace

bool GameScr::isOwnCharDead() {
    const Char& me = Char::myCharz();
    return me.meDead || me.statusMe == Char::A_DEAD;
}

void GameScr::onOwnDeath() {
    addInfo(mResources::DIES[0]);
    showDeathChoices();
}

void GameScr::showDeathChoices() {
    if (!isOwnCharDead()) return;
    std::vector<Command> choices;
    choices.emplace_back(mResources::DIES[1], &deathChoice(), kDeathWait, std::any());
    choices.emplace_back(mResources::DIES[2], &deathChoice(), kDeathGoHome, std::any());
    choices.emplace_back(mResources::DIES[3], &deathChoice(), kDeathRevive, std::any());
    GameCanvas::menu->startWithoutCloseButton(std::move(choices), 0);
}

bool GameScr::isDeathChoicesShown() {
    const Menu& m = *GameCanvas::menu;
    return m.showMenu && !m.menuItems.empty() && m.menuItems.front().actionListener == &deathChoice();
}

void GameScr::closeDeathChoices() {
    if (isDeathChoicesShown()) GameCanvas::menu->showMenu = false;
}

void GameScr::paintDeathTitle(mGraphics& g) {
    if (!isOwnCharDead()) return;
    if (const mFont* f = mFont::tahoma_7b_red.get())
        f->drawStringBorder(g, mResources::DIES[0], gW / 2, gH / 4, mFont::CENTER);
}

}  // namespace KV_CLIENT_NS
