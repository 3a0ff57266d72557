/*
 * Stamps each entry built by these constructors with the current time in milliseconds.
 */
#include "gfx/MainImage.h"

#include "app/mSystem.h"

namespace KV_CLIENT_NS {

MainImage::MainImage() : timeUse(mSystem::currentTimeMillis()) {}

MainImage::MainImage(ImagePtr img, int8_t nFrame)
    : img(std::move(img)), nFrame(nFrame), timeUse(mSystem::currentTimeMillis()) {}

}  // namespace KV_CLIENT_NS
