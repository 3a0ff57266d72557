#pragma once
// Item data received with the item body (option names, item kinds) and the items that characters
// carry (a template, a quantity and options).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class ItemOptionTemplate {
  public:
    int id = 0;  // the index in the received list
    std::string name;
    int type = 0;
};

class ItemTemplate {
  public:
    int16_t id = 0;
    int8_t type = 0, gender = 0, level = 0;
    std::string name, description;
    int strRequire = 0;
    int16_t iconID = 0, part = 0;
    bool isUpToUp = false;
};

class ItemTemplates {
  public:
    static inline std::map<int16_t, ItemTemplate> itemTemplates;
    static void add(const ItemTemplate& it) { itemTemplates[it.id] = it; }
    static const ItemTemplate* get(int16_t id) {
        auto i = itemTemplates.find(id);
        return i == itemTemplates.end() ? nullptr : &i->second;
    }
};

class ItemOption {
  public:
    int optionTemplateId = 0;
    int param = 0;
};

class Item {
  public:
    int16_t templateId = -1;
    int quantity = 0;
    std::string info, content;
    std::vector<ItemOption> itemOption;
    int indexUI = 0;
};

// An entry of the shop: the item with its prices and marks by shop type, and the difference to
// the worn item of the same kind that the panel shows.
class ShopItem : public Item {
  public:
    int buyCoin = 0, buyGold = 0, buySpec = 0;
    int64_t powerRequire = 0;
    int16_t itemId = -1, iconSpec = -1;
    int8_t buyType = 0;
    bool isMe = false, isBuySpec = false, newItem = false;
    std::string reason;
    std::vector<int16_t> previewParts;  // head, body, leg, bag when the entry can be tried on
    int compare = 0;
};

}  // namespace KV_CLIENT_NS
