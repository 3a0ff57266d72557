// The special-skill kind (type 25): the own intrinsic on the first row, then the lines the
// intrinsic master offers (message 112 brings both). Choosing a line offers "Chọn chỉ số", which
// asks for the wanted value ("Nhập chỉ số mong muốn") and starts the intrinsic roll of the
// automation layer with that line.
#include <charconv>

#include "app/GameCanvas.h"
#include "app/Menu.h"
#include "automation/ModFunc.h"
#include "panel/ChatTextField.h"
#include "panel/Panel.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {
namespace {
const std::string kChooseIntrinsic = "Chọn chỉ số";
}  // namespace

void Panel::setTabSpeacialSkill() {
    rows_.push_back(specialInfo.empty() ? std::string("Chưa có nội tại") : "Nội tại: " + specialInfo);
    for (const SpecialLine& l : speacialSkills) rows_.push_back(l.text);
    currentListLength = static_cast<int>(rows_.size());
}

void Panel::doFireSpeacialSkill() {
    // Row 0 is the own intrinsic; the master's lines follow.
    if (selected < 1 || static_cast<size_t>(selected) > speacialSkills.size()) return;
    std::vector<Command> cmds;
    cmds.emplace_back(kChooseIntrinsic, this, A_CHOOSE_INTRINSIC, std::any(selected - 1));
    if (GameCanvas::menu) GameCanvas::menu->startAt(std::move(cmds), X + W + 2, GameCanvas::h - 80);
}

bool Panel::performSpecial(int idAction, const std::any& p) {
    if (idAction != A_CHOOSE_INTRINSIC) return false;
    const int* line = std::any_cast<int>(&p);
    if (!line || *line < 0 || static_cast<size_t>(*line) >= speacialSkills.size()) return true;
    ModFunc::GI().curSelectIntrinsic = speacialSkills[static_cast<size_t>(*line)].text;
    ChatTextField& chat = ChatTextField::gI();
    chat.strChat = kTitleIntrinsic + ": ";
    chat.tfChat.name = kTitleIntrinsic;
    chat.tfChat.setIputType(TField::INPUT_TYPE_NUMERIC);
    chat.tfChat.setMaxTextLenght(3);
    chat.startChat(this, "");
    return true;
}

bool Panel::onIntrinsicInput(const std::string& title, const std::string& text) {
    if (title != kTitleIntrinsic) return false;
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value <= 0) {
        GameScr::addInfo("Chỉ số đã nhập không hợp lệ");
        return true;
    }
    ModFunc::GI().SetAutoIntrinsic(value);
    return true;
}

}  // namespace KV_CLIENT_NS
