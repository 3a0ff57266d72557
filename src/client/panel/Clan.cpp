#include "panel/Clan.h"

#include <algorithm>

namespace KV_CLIENT_NS {

void ClanMessage::addMessage(ClanMessage m, bool atTop) {
    auto& board = vMessage;
    bool replaced = false;
    for (ClanMessage& e : board)
        if (e.id == m.id) {
            e = m;
            replaced = true;
            break;
        }
    // Full donation requests go after the scan, so no entry moves while it is looked at.
    board.erase(
        std::remove_if(board.begin(), board.end(), [](const ClanMessage& e) { return e.isFullDonation(); }),
        board.end());
    if (!replaced && !m.isFullDonation()) {
        if (atTop)
            board.insert(board.begin(), std::move(m));
        else
            board.push_back(std::move(m));
    }
    if (board.size() > static_cast<size_t>(kMaxBoard)) board.resize(kMaxBoard);
}

void ClanImage::setList(std::vector<ClanImage> list) {
    for (ClanImage& n : list) {
        auto held = std::find_if(vClanImage.begin(), vClanImage.end(),
                                 [&](const ClanImage& e) { return e.ID == n.ID; });
        if (held != vClanImage.end()) {
            held->name = n.name;
            held->xu = n.xu;
            held->luong = n.luong;
            n = *held;  // the pictures of an emblem held stay with it
        }
    }
    vClanImage = std::move(list);
}

}  // namespace KV_CLIENT_NS
