// Dialogs, menus, shop, tasks and small state values sent by the server. The menus and dialogs
// carry the canvas's action ids, which send the player's choice back (GameCanvas_actions.cpp).
#include <fmt/format.h>

#include <limits>

#include "app/GameCanvas.h"
#include "app/InfoDlg.h"
#include "app/InputDlg.h"
#include "app/Main.h"
#include "app/Rms.h"
#include "app/RmsReset.h"
#include "app/mSystem.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"
#include "net/Controller.h"
#include "net/DialogHooks.h"
#include "net/ReadError.h"
#include "net/Saturating.h"
#include "net/SkillTemplates.h"
#include "world/Char.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {

// -98: kind byte; kind 0: question text, answer text
void Controller::yesNoQuestion(Message& msg) {
    myReader& r = msg.reader();
    if (r.readByte() != 0) return;
    std::string question = r.readUTF();
    std::string answer = r.readUTF();
    GameCanvas::startYesNoDlg(question,
                              Command(mResources::YES, GameCanvas::actions(), 888397, std::any(answer)),
                              Command(mResources::NO, GameCanvas::actions(), 888396, std::any{}));
}

// -97: int
void Controller::activityPoints(Message& msg) {
    Char::myCharz().cNangdong = msg.reader().readInt();
}

// -94: to the end: skill id short, remaining ms int
void Controller::skillCooldowns(Message& msg) {
    myReader& r = msg.reader();
    const int64_t now = mSystem::currentTimeMillis();
    while (r.available() > 0) {
        const int16_t id = r.readShort();
        const int remaining = r.readInt();
        for (Skill* skill : Char::myCharz().vSkill)
            if (skill && skill->skillId == id && skill->coolDown > remaining)
                skill->lastTimeUseThisSkill = now - (skill->coolDown - remaining);
    }
}

// -92: client type byte
void Controller::clientTypeReset(Message& msg) {
    Main::typeClient = msg.reader().readByte();
    const bool noResources = !Rms::RMSExists("ResVersion");
    // Without downloaded resources the cached data is dropped, but never the saved accounts, the
    // settings or what the other tab keeps.
    if (noResources) RmsReset::clearDownloadedData();
    Rms::saveRMSInt("clienttype", Main::typeClient);
    Rms::saveRMSInt("lastZoomlevel", mGraphics::zoomLevel);
    if (noResources) GameCanvas::startOK(mResources::plsRestartGame, 8885, std::any{});
}

// -88: (none)
void Controller::closeDialog(Message& /*msg*/) {
    GameCanvas::endDlg();
}

// -79: player id int, power long, level caption text
void Controller::selectedPlayerInfo(Message& msg) {
    myReader& r = msg.reader();
    r.readInt();
    const int64_t power = r.readLong();
    const std::string caption = r.readUTF();
    InfoDlg::hide();
    if (DialogHooks::selectedPlayerInfo) DialogHooks::selectedPlayerInfo(power, caption);
}

// -70: avatar short, text, kind byte; kind 1: two caption texts
void Controller::npcBigMessage(Message& msg) {
    myReader& r = msg.reader();
    NpcBigMessage::Content c;
    c.avatar = r.readShort();
    c.text = r.readUTF();
    c.kind = r.readByte();
    if (c.kind == 1) {
        c.caption1 = r.readUTF();
        c.caption2 = r.readUTF();
    }
    // Shown at once, or held while mass hunting runs (the game screen decides).
    GameScr::gI().showNpcBigMessage(std::move(c));
}

// -69: short
void Controller::maxStamina(Message& msg) {
    Char::myCharz().cMaxStamina = msg.reader().readShort();
}

// -68: short
void Controller::stamina(Message& msg) {
    Char::myCharz().cStamina = msg.reader().readShort();
}

// -41: n byte, n x text
void Controller::levelCaption(Message& msg) {
    myReader& r = msg.reader();
    const int n = r.readByte();
    std::vector<std::string> captions;
    for (int i = 0; i < n; ++i) captions.push_back(r.readUTF());
    GameScr::strLevel = std::move(captions);
    mSystem::println(fmt::format("---   xong  level caption cmd : {}", n));
}

// 27: text, n byte, n x [caption text, value short]
void Controller::serverMenu(Message& msg) {
    myReader& r = msg.reader();
    r.readUTF();
    const int n = r.readByte();
    std::vector<Command> lines;
    for (int i = 0; i < n; ++i) {
        std::string caption = r.readUTF();
        const int16_t value = r.readShort();
        lines.emplace_back(std::move(caption), GameCanvas::actions(), 88819, std::any(value));
    }
    // No close button; the back key still closes it (Menu).
    GameCanvas::menu->startWithoutCloseButton(std::move(lines), 0);
}

// 33: caption texts up to the end ("Loi OPEN_UI_MENU ")
void Controller::npcMenuCaptions(Message& msg) {
    myReader& r = msg.reader();
    GameCanvas::endDlg();
    GameCanvas::clearKeyHold();
    std::vector<Command> lines;
    try {
        while (r.available() > 0) {
            std::string caption = r.readUTF();
            const int index = static_cast<int>(lines.size());
            lines.emplace_back(std::move(caption), GameCanvas::actions(), 88822, std::any(index));
        }
    } catch (const std::exception& e) {
        mSystem::println(std::string("Loi OPEN_UI_MENU ") + e.what());
    }
    if (Char::myCharz().npcFocus && !lines.empty()) GameCanvas::menu->startAt(std::move(lines), 3);
}

// 39: (none)
void Controller::tradeWaitBox(Message& /*msg*/) {
    GameScr::typeTradeOrder = 2;
    if (GameScr::typeTrade >= 2) InfoDlg::showWait();
}

// 57: caption text
void Controller::serverMenuList(Message& msg) {
    std::vector<Command> lines;
    lines.emplace_back(msg.reader().readUTF(), GameCanvas::actions(), 88817, std::any(0));
    GameCanvas::menu->startAt(std::move(lines), 0);
}

// 65: id byte, text, seconds short
void Controller::timedMessage(Message& msg) {
    myReader& r = msg.reader();
    const int id = r.readByte();
    std::string text = r.readUTF();
    const int seconds = r.readShort();
    GameScr::setTimedMessage(id, std::move(text), seconds);
}

// 88: title text, value short
void Controller::inputDialog(Message& msg) {
    myReader& r = msg.reader();
    std::string title = r.readUTF();
    const int16_t value = r.readShort();
    if (!GameCanvas::inputDlg) GameCanvas::inputDlg = std::make_unique<InputDlg>();
    GameCanvas::inputDlg->show(
        title, std::make_unique<Command>(mResources::OK, GameCanvas::actions(), 88818, std::any(value)),
        TField::INPUT_TYPE_ANY);
}

// 95: amount int
void Controller::goldGain(Message& msg) {
    const int amount = msg.reader().readInt();
    Char& me = Char::myCharz();
    addSaturating(me.xu, amount);
    me.renewMoneyTexts();
    if (amount > 0) GameScr::startFlyText(fmt::format("+{}", amount), me.cx, me.cy - 30, GameScr::FLY_GAIN);
}

}  // namespace KV_CLIENT_NS
