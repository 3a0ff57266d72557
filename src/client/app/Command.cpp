#include "app/Command.h"

#include "app/GameCanvas.h"

namespace KV_CLIENT_NS {

Command::Command(std::string c, IActionListener* listener, int action, std::any arg)
    : caption(std::move(c)), actionListener(listener), idAction(action), p(std::move(arg)) {}

Command::Command(std::string c, IActionListener* listener, int action, std::any arg, int px, int py)
    : Command(std::move(c), listener, action, std::move(arg)) {
    x = px;
    y = py;
}

void Command::performAction() {
    GameCanvas::clearAllPointerEvent();
    if (idAction < 1) return;
    if (actionListener) actionListener->perform(idAction, p);
}

}  // namespace KV_CLIENT_NS
