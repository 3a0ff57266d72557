/*
 * Chat words are turned into action ids and run through the same switch the mod actions use, so
 * both ways in behave alike; an unknown word or id returns false and opens nothing.
 */
#include "services/ServiceCommands.h"

#include "app/GameCanvas.h"
#include "services/PhucLoiPanel.h"

namespace KV_CLIENT_NS::ServiceCommands {
namespace {

constexpr const char* kMailOff = "Giao diện Hòm thư chưa được bật trong Player Settings.";

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    // Blank text returns here, so the second search is sure to find a letter and the length is at
    // least 1.
    if (first == std::string::npos) return "";
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

}  // namespace

bool handleChatCommand(const std::string& text) {
    std::string word = trimmed(text);
    // Trimming comes first so that the slash is at the front: " /napdau " becomes "napdau". A
    // single slash is dropped and case counts, so "//mail" and "Mail" are not commands.
    if (!word.empty() && word.front() == '/') word.erase(0, 1);
    if (word == "phucloi") return performModAction(740103);
    if (word == "napdau") return performModAction(740104);
    if (word == "mail" || word == "homthu") return performModAction(740105);
    return false;
}

bool performModAction(int idAction) {
    switch (idAction) {
        case 740103:
            PhucLoiPanel::Open(0);
            return true;
        case 740104:
            PhucLoiPanel::Open(1);
            return true;
        case 740105:
            GameCanvas::startOKDlg(kMailOff);
            return true;
        default:
            return false;
    }
}

}  // namespace KV_CLIENT_NS::ServiceCommands
