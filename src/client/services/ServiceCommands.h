#pragma once
// The ways into the account service panels from the rest of the client: the chat words and the
// mod actions. The chat line calls handleChatCommand with the typed text before it sends it as
// chat; the mod function set calls performModAction with its action id.
#include <string>

namespace KV_CLIENT_NS::ServiceCommands {

// "phucloi" or "/phucloi" opens the welfare panel, "napdau" or "/napdau" the first top-up panel,
// "mail", "/mail", "homthu" or "/homthu" show that the mail window is off. True when the text
// was one of them (the caller then closes the chat field and sends nothing).
bool handleChatCommand(const std::string& text);

// 740103 welfare panel, 740104 first top-up panel, 740105 mail box notice. True when handled.
bool performModAction(int idAction);

}  // namespace KV_CLIENT_NS::ServiceCommands
