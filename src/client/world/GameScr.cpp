#include "world/GameScr.h"

#include "app/GameCanvas.h"

namespace KV_CLIENT_NS {

void GameScr::loadBg() {
    imgPanel = GameCanvas::loadImage("/mainImage/myTexture2dpanel.png");
    imgTab = GameCanvas::loadImage("/mainImage/myTexture2dtab.png");
}

}  // namespace KV_CLIENT_NS
