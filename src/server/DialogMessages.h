#pragma once
// Builders of the messages of shops, tasks, chat, the own bag and money, and the dialogs a
// server opens on the client. Field order and widths are those the client's dispatcher reads;
// where the client leaves a layout to the server, the choice is written beside the builder.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "server/LiveZone.h"
#include "server/Message.h"
#include "server/World.h"

namespace kvserver::livemsg {

// -44, shop type 0: per tab its name and items, each with its gold price (buyCoin), no gem
// price, no options, not new, no preview parts.
Message shop(const World& world, const std::vector<ShopTab>& tabs);
// 40: the task with its steps; the progress shorts are the counts each step needs.
Message taskGet(const TaskTemplate& task, int step, int count);
Message taskNext();                                                     // 41
Message taskUpdate(int count, int x, int y);                            // 43
Message taskClear();                                                    // -28/17
Message yesNo(const std::string& question, const std::string& answer);  // -98, kind 0
Message inputDialog(const std::string& title, int value);               // 88
Message timedMessage(int id, const std::string& text, int seconds);     // 65
Message itemTimer(int iconId, int seconds);                             // -106
Message vipChat(const std::string& text);                               // 93
Message money(int64_t gold);                                            // 6: gold, no gems
Message hpChange(int64_t hp);                                           // -30/5
Message mpChange(int64_t mp);                                           // -30/6
Message bagSlot(int slot, int32_t quantity);                            // -36, action 2
Message thrown(int slot, int itemId, int x, int y);                     // -18
Message droppedBy(int32_t charId, const GroundItem& item);              // -14
// -91: each place as its map name and its planet's name.
Message places(const std::vector<std::pair<std::string, std::string>>& list);
// 7, the answer to a sale question: action 0, the bag type and slot as asked, the price the
// shop pays (int) and the question as text.
Message saleQuestion(int type, int slot, int64_t price, const std::string& text);

}  // namespace kvserver::livemsg
