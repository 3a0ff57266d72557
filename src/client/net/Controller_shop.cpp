// The shop and the own character's task: the shop's tabs and entries fill the panel, the task
// its first tab and the game screen's task marks.
#include <fmt/format.h>

#include "app/GameCanvas.h"
#include "app/mSystem.h"
#include "net/Controller.h"
#include "panel/Panel.h"
#include "world/Char.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {
namespace {

// A tab caption of one or two lines ("Cửa\nhàng").
std::vector<std::string> tabCaption(const std::string& text) {
    const size_t nl = text.find('\n');
    if (nl == std::string::npos) return {text, ""};
    return {text.substr(0, nl), text.substr(nl + 1)};
}

// Shows the panel's first tab again when it shows the task.
void refreshTaskTab() {
    Panel* p = GameCanvas::panel.get();
    if (p && p->isShow && p->type == Panel::TYPE_MAIN && p->currentTabIndex == Panel::MAIN_TASK) p->setTab();
}

void clearNpcTaskMarks() {
    for (auto& n : GameScr::vNpc)
        if (n) n->clearEffTask();
    GameScr::updateTaskHint();  // the step changed: so may its NPC
}

}  // namespace

// -44: shop type byte, n ubyte tabs; per tab: name text, [type 2: pages ubyte], m ubyte items;
//      per item: template short (-1: empty), prices by type, k ubyte options, new byte,
//      part flag byte [1: head, body, leg, bag shorts]
void Controller::shop(Message& msg) {
    myReader& r = msg.reader();
    const int shopType = r.readByte();
    const int tabs = r.readUnsignedByte();
    std::vector<std::vector<std::string>> names;
    std::vector<std::vector<std::optional<ShopItem>>> items;
    std::vector<int> pages;
    for (int t = 0; t < tabs; ++t) {
        names.push_back(tabCaption(r.readUTF()));
        pages.push_back(shopType == 2 ? r.readUnsignedByte() : 1);
        const int m = r.readUnsignedByte();
        std::vector<std::optional<ShopItem>> tab;
        for (int k = 0; k < m; ++k) {
            const int16_t templateId = r.readShort();
            if (templateId == -1) {
                tab.emplace_back();
                continue;
            }
            ShopItem it;
            it.templateId = templateId;
            it.indexUI = k;
            switch (shopType) {
                case 0:
                    it.buyCoin = r.readInt();
                    it.buyGold = r.readInt();
                    break;
                case 1:
                    it.powerRequire = r.readLong();
                    break;
                case 2:
                    it.itemId = r.readShort();
                    it.buyCoin = r.readInt();
                    it.buyGold = r.readInt();
                    it.buyType = r.readByte();
                    it.quantity = r.readInt();
                    it.isMe = r.readByte() != 0;
                    break;
                case 3:
                    it.iconSpec = r.readShort();
                    it.buySpec = r.readInt();
                    it.isBuySpec = true;
                    break;
                case 4:
                    it.reason = r.readUTF();
                    break;
                case 8:
                    it.buyCoin = r.readInt();
                    it.buyGold = r.readInt();
                    it.quantity = r.readInt();
                    break;
                default:
                    break;
            }
            const int options = r.readUnsignedByte();
            for (int o = 0; o < options; ++o)
                if (auto opt = readItemOption(msg)) it.itemOption.push_back(*opt);
            it.newItem = r.readByte() != 0;
            if (r.readByte() == 1) {
                it.previewParts.clear();
                for (int p = 0; p < 4; ++p) it.previewParts.push_back(r.readShort());
            }
            it.compare = Panel::computeCompare(it);
            tab.push_back(std::move(it));
        }
        items.push_back(std::move(tab));
    }
    Char& me = Char::myCharz();
    me.arrItemShop = std::move(items);
    me.shopTabName = std::move(names);
    Panel* panel = GameCanvas::panel.get();
    if (!panel) return;
    panel->kiguiPageCount = pages;
    if (shopType == 2) {
        const int keepTab = panel->type == Panel::TYPE_KIGUI && panel->isShow ? panel->currentTabIndex : -1;
        panel->setTypeKiGuiOnly();
        if (keepTab >= 0 && keepTab < static_cast<int>(panel->currentTabName.size()) &&
            keepTab != panel->currentTabIndex)
            panel->changeTab(keepTab);
        if (!panel->isShow) panel->show();
        return;
    }
    panel->setTypeShop(shopType);
    panel->show();
    GameCanvas::panel2 = std::make_unique<Panel>();
    GameCanvas::panel2->setTypeBodyOnly();
    GameCanvas::panel2->show();
}

// 40: taskId short, index byte, name text, detail text, n byte, n x [sub name text, NPC id
//     byte, map id short, content text], count short, n x progress short ("Loi TASK_GET ")
void Controller::taskGet(Message& msg) {
    myReader& r = msg.reader();
    try {
        Task t;
        t.taskId = r.readShort();
        t.index = r.readByte();
        t.name = r.readUTF();
        t.detail = r.readUTF();
        const int n = r.readByte();
        for (int i = 0; i < n; ++i) {
            t.subNames.push_back(r.readUTF());
            t.npcIds.push_back(r.readByte());
            t.mapIds.push_back(r.readShort());
            t.contents.push_back(r.readUTF());
        }
        t.count = r.readShort();
        for (int i = 0; i < n; ++i) t.counts.push_back(r.readShort());
        GameScr::tasks.assign(t.npcIds.begin(), t.npcIds.end());
        GameScr::mapTasks.assign(t.mapIds.begin(), t.mapIds.end());
        Char::myCharz().taskMaint = std::move(t);
        clearNpcTaskMarks();
    } catch (const std::exception& e) {
        mSystem::println(std::string("Loi TASK_GET ") + e.what());
    }
    refreshTaskTab();
}

// 41: (none)
void Controller::taskNext(Message& /*msg*/) {
    auto& task = Char::myCharz().taskMaint;
    if (!task) return;
    ++task->index;
    task->count = 0;
    mSystem::println("TASK NEXT");
    clearNpcTaskMarks();
    refreshTaskTab();
}

// 43: count short, x short, y short
void Controller::taskUpdate(Message& msg) {
    myReader& r = msg.reader();
    const int16_t count = r.readShort();
    const int x = r.readShort();
    const int y = r.readShort();
    Char& me = Char::myCharz();
    if (me.taskMaint) me.taskMaint->count = count;
    me.x_hint = x;
    me.y_hint = y;
    refreshTaskTab();
}

}  // namespace KV_CLIENT_NS
