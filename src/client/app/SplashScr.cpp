/*
 * Counts updates from the start of the client and uses the count as a timetable. At step 30 the
 * stored settings are applied once and one of several routes to a server is taken; from step 150
 * the screen gives way to the server screen if the session is connected, or raises the disconnect
 * flags if no attempt is running. loadIP() turns a stored or default choice into the address, port
 * and language of the connection. The counter and its flag are static, so loadSplashScr() must
 * reset them before the sequence can run again.
 */
#include "app/SplashScr.h"

#include <algorithm>
#include <random>

#include "app/GameCanvas.h"
#include "app/GameMidlet.h"
#include "app/LoginScr.h"
#include "app/Rms.h"
#include "app/ServerListScreen.h"
#include "app/ServerScr.h"
#include "app/TabTraits.h"
#include "app/TextScrambler.h"
#include "automation/ModFunc.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"
#include "net/Controller.h"
#include "net/Session_ME.h"
#include "shared/TabObject.h"

namespace KV_CLIENT_NS {

SplashScr::SplashScr() {
    left = std::make_unique<Command>(mResources::MENU, this, 2, std::any{});
    right = std::make_unique<Command>(mResources::EXIT, this, 1, std::any{});
}

void SplashScr::perform(int idAction, std::any /*p*/) {
    switch (idAction) {
        case 1:
            GameCanvas::startYesNoDlg(mResources::DOYOUWANTEXIT, 8885, std::any{}, 8884, std::any{});
            break;
        // Built anew at each opening, so the ON or OFF in the caption matches the flag at that
        // moment.
        case 2: {
            std::vector<Command> items;
            items.emplace_back(mResources::EXIT, this, 1, std::any{});
            items.emplace_back(
                std::string("Gõ Tiếng Việt: ") + (ModFunc::isVietnamese ? mResources::ON : mResources::OFF),
                this, 3, std::any{});
            GameCanvas::menu->startAt(std::move(items), 0);
            break;
        }
        case 3:
            // TField::keyPressedAscii reads this flag at every key, so the change takes effect at
            // once.
            ModFunc::isVietnamese = !ModFunc::isVietnamese;
            break;
        default:
            break;
    }
}

void SplashScr::LoadImg() {
    imgLogo = GameCanvas::loadImage(kLogoPath);
    ModFunc::GI().LoadLogos();
}

void SplashScr::loadSplashScr() {
    splashScrStat = 0;
    settingsApplied = false;
    mResources::loadLanguague(0);
}

void SplashScr::loadIP() {
    using S = ServerListScreen;
    const int count = static_cast<int>(S::nameServer.size());
    // With an empty list there is no index to clamp to, so nothing is chosen, saved or connected.
    if (count == 0) return;
    // -1 stands for "nothing stored", here and for the settings read in update().
    const int stored = Rms::loadRMSInt("svselect");
    if (stored == -1) {
        if (S::serverPriority != -1) {
            S::ipSelect = S::serverPriority;
        } else {
            // A random entry of the current interface language's group.
            const int lang = std::clamp<int>(mResources::language, 0, 2);
            // The groups lie one after another in the list, so the lengths of the earlier ones
            // give the first index. With lengths 5, 3 and 4 and language 1, first is 5 and n is 3,
            // and the pick falls on 5, 6 or 7.
            int first = 0;
            for (int i = 0; i < lang; ++i) first += S::lengthServer[static_cast<size_t>(i)];
            const int n = S::lengthServer[static_cast<size_t>(lang)];
            // An empty group would make the modulo divide by zero; it falls back to first, which
            // may lie past the end until the clamp below.
            S::ipSelect = first + (n > 0 ? static_cast<int>(GameCanvas::r() % static_cast<unsigned>(n)) : 0);
        }
        S::ipSelect = std::clamp(S::ipSelect, 0, count - 1);
        Rms::saveRMSInt("svselect", S::ipSelect);
    } else {
        S::ipSelect = stored;
        if (S::ipSelect >= count || S::ipSelect < 0) {
            // A stored index can outlive a longer list. With 4 entries, a stored 6 and
            // serverPriority -1, the clamp gives 0, and the corrected value is saved.
            S::ipSelect = std::clamp<int>(S::serverPriority, 0, count - 1);
            Rms::saveRMSInt("svselect", S::ipSelect);
        }
    }
    // One index reads address, port, language and nameServer, so these lists must stay parallel.
    const auto i = static_cast<size_t>(S::ipSelect);
    GameMidlet::IP = S::address[i];
    GameMidlet::PORT = S::port[i];
    mResources::loadLanguague(S::language[i]);
    LoginScr::serverName = S::nameServer[i];
    GameCanvas::connect();
}

void SplashScr::update() {
    ServerListScreen::updateDeleteData();
    ++splashScrStat;
    // The flag keeps this block to a single run although the counter stays above 30 afterwards.
    if (splashScrStat >= 30 && !settingsApplied) {
        settingsApplied = true;
        // Stored 0 means shown and other values hidden; with nothing stored the current value
        // stays.
        if (const int chat = Rms::loadRMSInt("serverchat"); chat != -1) serverChatShown = chat == 0;
        if (const int sound = Rms::loadRMSInt("isPlaySound"); sound != -1)
            GameCanvas::isPlaySound = sound == 1;
        if (kavira::TabObject::serverGiven) {
            // A server given on the command line is the whole list and the stored choice.
            Rms::saveRMSInt("svselect", 0);
            ServerListScreen::GetServerList(ServerListScreen::linkDefault);
        } else if (!Rms::RMSExists("svselect")) {
            // First start: the user picks the server; nothing connects before that.
            ServerListScreen::lengthServer = {};
            ServerListScreen::hasConnected = {};
            // The link is saved, in encoded form, only when parseList returns true.
            if (ServerListScreen::parseList(ServerListScreen::linkDefault, false))
                Rms::saveRMSString(
                    "KVlink2", TextScrambler::EncodeStringToByteArrayString(ServerListScreen::linkDefault,
                                                                            TextScrambler::serverListKey()));
            if (!GameCanvas::serverScr) GameCanvas::serverScr = std::make_shared<ServerScr>();
            GameCanvas::serverScr->switchToMe();
            return;
        } else if (kavira::TabObject::listGiven) {
            ServerListScreen::GetServerList(ServerListScreen::linkDefault);
        } else {
            ServerListScreen::LoadIP();
        }
    }
    // The routes above can switch screens, so the timeout acts only while the splash is still
    // current. A session that is still connecting matches neither branch and is tested again at
    // the next update.
    if (splashScrStat >= 150 && GameCanvas::currentScreen == this) {
        if (Session_ME::gI().isConnected()) {
            ServerListScreen::loadScreen = true;
            GameCanvas::serverScreen->switchToMe();
        } else if (!Session_ME::gI().connecting.load()) {
            Controller::isMain = true;
            Controller::isDisconnected = true;
        }
    }
}

void SplashScr::paint(mGraphics& g) {
    g.setColor(0x000000);
    g.fillRect(0, 0, GameCanvas::w, GameCanvas::h);
    const int logoH = mGraphics::getImageHeight(imgLogo);
    g.drawImage(imgLogo, GameCanvas::hw, GameCanvas::hh - 10, mGraphics::HCENTER | mGraphics::VCENTER);
    // The caption under the logo, with the turning shuriken before it.
    const int y = GameCanvas::hh - 10 + logoH / 2 + 12;
    const mFont* font = mFont::tahoma_7b_white.get();
    const std::string& caption = mResources::LOADING;
    const int textW = font ? font->getWidth(caption) : 0;
    // The image holds eight 16 x 16 frames stacked downwards, one per tick: tick 11 gives frame 3,
    // cut from row 48.
    if (GameCanvas::imgShuriken)
        g.drawRegion(GameCanvas::imgShuriken, 0, (GameCanvas::gameTick % 8) * 16, 16, 16, 0,
                     GameCanvas::hw - textW / 2 - 12, y + 6, mGraphics::HCENTER | mGraphics::VCENTER);
    if (font) font->drawString(g, caption, GameCanvas::hw + 4, y, mFont::CENTER);
}

}  // namespace KV_CLIENT_NS
