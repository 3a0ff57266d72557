#include "world/GameScr.h"

namespace KV_CLIENT_NS {

void GameScr::loadBg() {
    imgPanel = Image::createImage("/mainImage/myTexture2dpanel.png");
    imgTab = Image::createImage("/mainImage/myTexture2dtab.png");
}

}  // namespace KV_CLIENT_NS
