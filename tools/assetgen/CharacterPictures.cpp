#include "CharacterPictures.h"

#include <fmt/format.h>

#include <array>

#include "Canvas.h"

namespace assetgen {
namespace {

const Rgba kOutline{40, 30, 30, 255};
const Rgba kSkin{250, 214, 170, 255};

// A colour of the palette, picked by the part id so neighbouring ids differ.
Rgba tint(int id, int salt) {
    static constexpr std::array<Rgba, 8> palette{{{220, 60, 50, 255},
                                                  {60, 110, 220, 255},
                                                  {240, 170, 40, 255},
                                                  {70, 170, 80, 255},
                                                  {150, 80, 190, 255},
                                                  {40, 40, 50, 255},
                                                  {230, 120, 170, 255},
                                                  {90, 200, 210, 255}}};
    return palette[static_cast<size_t>((id * 5 + salt) % static_cast<int>(palette.size()))];
}

// Head, 24 x 22: hair on top of a round face with two eyes, facing right.
void head(Canvas& c, int z, int id) {
    const float f = static_cast<float>(z);
    const Rgba hair = tint(id, 5);
    c.fillCircle(12 * f, 12 * f, 9.5f * f, kOutline);
    c.fillCircle(12 * f, 12 * f, 8.5f * f, kSkin);
    // Hair: a cap with spikes.
    c.fillCircle(11 * f, 8 * f, 8 * f, hair);
    const float spikes[] = {3 * f, 7 * f,  6 * f, 0,      10 * f, 5 * f,  12 * f,
                            0,     15 * f, 5 * f, 19 * f, 1 * f,  20 * f, 8 * f};
    c.fillPolygon(spikes, 7, hair);
    c.fillRect(4 * z, 9 * z, 16 * z, 2 * z, hair);
    c.fillRect(5 * z, 11 * z, 15 * z, 9 * z, kSkin);
    c.fillRect(14 * z, 12 * z, 2 * z, 3 * z, kOutline);  // eyes, looking right
    c.fillRect(18 * z, 12 * z, 2 * z, 3 * z, kOutline);
    c.fillRect(15 * z, 17 * z, 4 * z, z, Rgba{170, 80, 70, 255});
}

// Body, 18 x 10: a shirt with arms.
void body(Canvas& c, int z, int id) {
    const Rgba shirt = tint(id, 1);
    c.fillRoundRect(0, 0, 18 * z, 10 * z, 3 * z, kOutline);
    c.fillRoundRect(z, z, 16 * z, 8 * z, 2 * z, shirt);
    c.fillRect(7 * z, z, 4 * z, 8 * z,
               Rgba{static_cast<uint8_t>(shirt.r / 2 + 100), static_cast<uint8_t>(shirt.g / 2 + 100),
                    static_cast<uint8_t>(shirt.b / 2 + 100), 255});
    c.fillRect(0, 6 * z, 3 * z, 4 * z, kSkin);  // hands
    c.fillRect(15 * z, 6 * z, 3 * z, 4 * z, kSkin);
}

// Leg, 16 x 10: trousers and shoes.
void leg(Canvas& c, int z, int id) {
    const Rgba cloth = tint(id, 3);
    c.fillRect(2 * z, 0, 12 * z, 3 * z, kOutline);
    c.fillRect(2 * z, 0, 5 * z, 8 * z, cloth);
    c.fillRect(9 * z, 0, 5 * z, 8 * z, cloth);
    c.fillRect(z, 8 * z, 7 * z, 2 * z, kOutline);
    c.fillRect(9 * z, 8 * z, 7 * z, 2 * z, kOutline);
}

// Monster, 30 x 26: a round creature with eyes and feet, wings for the odd kinds.
void monster(Canvas& c, int z, int kind) {
    const float f = static_cast<float>(z);
    const Rgba skin = tint(kind, 2);
    if (kind % 2 == 0) {
        const float wing[] = {2 * f, 6 * f, 10 * f, 12 * f, 3 * f, 16 * f};
        const float wing2[] = {28 * f, 6 * f, 20 * f, 12 * f, 27 * f, 16 * f};
        c.fillPolygon(wing, 3, Rgba{230, 230, 240, 230});
        c.fillPolygon(wing2, 3, Rgba{230, 230, 240, 230});
    }
    c.fillCircle(15 * f, 14 * f, 10.5f * f, kOutline);
    c.fillCircle(15 * f, 14 * f, 9.5f * f, skin);
    c.fillCircle(18 * f, 11 * f, 3 * f, Rgba{255, 255, 255, 255});
    c.fillCircle(11 * f, 11 * f, 3 * f, Rgba{255, 255, 255, 255});
    c.fillCircle(19 * f, 11 * f, 1.5f * f, kOutline);
    c.fillCircle(12 * f, 11 * f, 1.5f * f, kOutline);
    c.fillRect(11 * z, 17 * z, 9 * z, 2 * z, kOutline);  // mouth
    c.fillRect(8 * z, 23 * z, 5 * z, 3 * z, kOutline);   // feet
    c.fillRect(17 * z, 23 * z, 5 * z, 3 * z, kOutline);
}

std::string small(int id) {
    return fmt::format("/SmallImage/Small{}.png", id);
}

}  // namespace

void addCharacterPictures(std::vector<Picture>& p) {
    for (int id = 0; id < kPartIds; ++id) {
        p.push_back(
            {small(kHeadBase + id), 24, 22, [id](Canvas& c, const Context& ctx) { head(c, ctx.zoom, id); }});
        p.push_back(
            {small(kBodyBase + id), 18, 10, [id](Canvas& c, const Context& ctx) { body(c, ctx.zoom, id); }});
        p.push_back(
            {small(kLegBase + id), 16, 10, [id](Canvas& c, const Context& ctx) { leg(c, ctx.zoom, id); }});
    }
    for (int kind = 0; kind < kMobKinds; ++kind)
        p.push_back({small(kMobBase + kind), 30, 26,
                     [kind](Canvas& c, const Context& ctx) { monster(c, ctx.zoom, kind); }});
}

}  // namespace assetgen
