/*
 * Paints heads, bodies, legs, back accessories and monsters from circles, rectangles and polygons,
 * and builds the table that says who wears which part. readCharacterLooks turns two JSON files
 * into maps from part id to owner, setCharacterLooks stores them in one shared table, and
 * addCharacterPictures appends entries whose closures paint later. The head, body and leg painters
 * look their id up at paint time, so the table must be filled before painting starts, not before
 * the entries are added. Shapes are laid out in logical pixels and multiplied by the zoom, with
 * later calls covering earlier ones.
 */
#include "CharacterPictures.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <fstream>

#include <nlohmann/json.hpp>

#include "Canvas.h"

namespace assetgen {
namespace {

const Rgba kOutline{40, 30, 30, 255};
const Rgba kSkin{250, 214, 170, 255};

// A colour of the palette for a plain part, picked by the part id so neighbouring ids differ.
Rgba tint(int id, int salt) {
    // The step of 7 shares no factor with the 8 colours, so eight ids in a row get eight different
    // colours. Id 1 with salt 5 gives (7 + 15) % 8 = 6, the pink. The id must not be negative,
    // because the remainder would then be negative too and index outside the palette.
    static constexpr std::array<Rgba, 8> palette{{{220, 60, 50, 255},
                                                  {60, 110, 220, 255},
                                                  {240, 170, 40, 255},
                                                  {70, 170, 80, 255},
                                                  {150, 80, 190, 255},
                                                  {40, 40, 50, 255},
                                                  {230, 120, 170, 255},
                                                  {90, 200, 210, 255}}};
    return palette[static_cast<size_t>((id * 7 + salt * 3) % static_cast<int>(palette.size()))];
}

// Adds d to the three colour channels and keeps alpha; a negative d darkens. The sum is clamped as
// an int before it is narrowed, so 250 + 70 becomes 255 instead of wrapping to 64.
Rgba lighter(Rgba c, int d) {
    auto ch = [d](uint8_t v) { return static_cast<uint8_t>(std::clamp(v + d, 0, 255)); };
    return Rgba{ch(c.r), ch(c.g), ch(c.b), c.a};
}

// The one table shared by setCharacterLooks, which replaces it, and by headLook and outfitOf,
// which read it. Until it is set it is empty, and then every part gets the plain tinted look.
CharacterLooks& looks() {
    static CharacterLooks table;
    return table;
}

// Returns a pointer into the map, or null when nobody owns the part. The pointer is good only
// until the table is replaced, so callers use it at once and don't keep it.
const PartOwner* ownerOf(const std::map<int, PartOwner>& m, int id) {
    const auto it = m.find(id);
    return it == m.end() ? nullptr : &it->second;
}

// ---- heads, 24 x 22, facing right ----

enum class Hair { Spiky, Fringe, Ponytail, Bald, Turban, Bun, Long, Bandana };

// What head() needs to know to draw one face. The defaults are a complete look, so headLook
// overrides just what differs. The moustache is painted in beardColour too.
struct HeadLook {
    Rgba skin = kSkin;
    Rgba hair{40, 40, 50, 255};
    Hair style = Hair::Spiky;
    bool antennae = false, ears = false, beard = false, moustache = false;
    Rgba beardColour{240, 240, 240, 255};
};

// Turns a part id into a look. An id without an owner keeps the default spiky cut and takes a
// tinted hair colour; a planet's hair varies by its place in the list, an NPC's look by template
// id or place in the file.
HeadLook headLook(int id) {
    HeadLook h;
    const PartOwner* o = ownerOf(looks().heads, id);
    if (!o) {
        h.hair = tint(id, 5);
        return h;
    }
    if (o->kind == PartOwner::Planet) {
        switch (o->index) {
            case 0: {  // Aru: people with hair of their own
                static const Hair styles[] = {Hair::Spiky, Hair::Fringe, Hair::Ponytail};
                static const Rgba colours[] = {{35, 35, 45, 255}, {130, 80, 40, 255}, {245, 205, 70, 255}};
                // Cut and colour share one index, so a planet's fourth hair (style 3) looks like
                // its first. Style counts up from 0, which keeps the remainder inside both arrays.
                h.style = styles[o->style % 3];
                h.hair = colours[o->style % 3];
                break;
            }
            case 1:  // Mori: green skin and antennae
                h.skin = Rgba{130, 205, 110, 255};
                h.antennae = true;
                // Three variants come out of the remainder: 0 is bald, 1 wears a turban, 2 is bald
                // with ears. The white set below as hair colour is what the turban is painted in.
                h.style = o->style % 3 == 1 ? Hair::Turban : Hair::Bald;
                h.hair = Rgba{245, 245, 245, 255};
                h.ears = o->style % 3 == 2;
                break;
            default:  // the third planet: pale violet skin, crested heads
                h.skin = Rgba{215, 190, 235, 255};
                h.style = o->style % 3 == 0 ? Hair::Spiky : o->style % 3 == 1 ? Hair::Long : Hair::Bald;
                h.hair = Rgba{110, 40, 140, 255};
                h.ears = true;
                break;
        }
        return h;
    }
    // The five village people have their own looks; later NPCs (the transport people) take one
    // of those cuts with a hair colour of their own.
    if (o->index >= 5) {
        // For NPCs style holds the place in the file. Cut, colour and beard repeat after 5, 16 and
        // 3 entries, so a full combination comes back only after 240. Place 7 gives a ponytail (7
        // % 5 = 2), the near-black colour at index 7 and a moustache (7 % 3 = 1). Beards keep the
        // default near-white.
        const int k = o->style;
        const Rgba colours[] = {{60, 40, 30, 255},   {250, 250, 250, 255}, {230, 90, 30, 255},
                                {70, 70, 200, 255},  {40, 140, 60, 255},   {120, 60, 160, 255},
                                {200, 170, 40, 255}, {30, 30, 30, 255},    {180, 60, 60, 255},
                                {90, 160, 200, 255}, {150, 110, 70, 255},  {220, 200, 230, 255},
                                {100, 100, 110, 255}, {250, 150, 80, 255}, {60, 170, 170, 255},
                                {170, 220, 90, 255}};
        static const Hair cuts[] = {Hair::Spiky, Hair::Fringe, Hair::Ponytail, Hair::Long, Hair::Bandana};
        h.style = cuts[k % 5];
        h.hair = colours[k % static_cast<int>(std::size(colours))];
        h.beard = k % 3 == 0;
        h.moustache = k % 3 == 1;
        return h;
    }
    switch (o->index % 5) {
        case 0:  // the village elder
            h.style = Hair::Bald;
            h.beard = true;
            break;
        case 1:  // the old woman
            h.style = Hair::Bun;
            h.hair = Rgba{175, 175, 185, 255};
            break;
        case 2:  // the old master
            h.style = Hair::Spiky;
            h.hair = Rgba{235, 235, 235, 255};
            h.moustache = true;
            break;
        case 3:  // the shop girl
            h.style = Hair::Long;
            h.hair = Rgba{240, 120, 170, 255};
            break;
        default:  // the smith
            h.style = Hair::Bandana;
            h.hair = Rgba{200, 40, 40, 255};
            h.beard = true;
            h.beardColour = Rgba{110, 60, 30, 255};
            break;
    }
    return h;
}

// Paints from back to front: antennae and hair that hangs behind, then the face, then the hair on
// top, and last the eyes and mouth so that no hair covers them. The integer z serves rectangles,
// its float copy f the circles and polygons that need half pixels.
void head(Canvas& c, int z, int id) {
    const float f = static_cast<float>(z);
    const HeadLook h = headLook(id);
    if (h.antennae)
        for (float x : {9.0f, 14.0f}) {
            const float stalk[] = {x * f, 5 * f, (x + 1) * f, 5 * f, (x + 3) * f, 0.5f * f, (x + 2) * f, 0};
            c.fillPolygon(stalk, 4, lighter(h.skin, -40));
            c.fillCircle((x + 2.5f) * f, 0.9f * f, 1.2f * f, lighter(h.skin, -40));
        }
    // These three must come before the face circle, which hides their inner part and leaves just
    // what sticks out at the back of the head.
    if (h.style == Hair::Ponytail) c.fillCircle(3 * f, 13 * f, 3.5f * f, h.hair);
    if (h.style == Hair::Long) c.fillRoundRect(2 * z, 6 * z, 8 * z, 15 * z, 3 * z, h.hair);
    if (h.style == Hair::Bun) c.fillCircle(4 * f, 4 * f, 3.5f * f, h.hair);
    // The outline is a full disc under a smaller skin disc; the radii 9.5 and 8.5 leave a rim one
    // logical pixel wide.
    c.fillCircle(12 * f, 12 * f, 9.5f * f, kOutline);
    c.fillCircle(12 * f, 12 * f, 8.5f * f, h.skin);
    if (h.ears) {
        const float ear[] = {4 * f, 11 * f, 0, 8 * f, 4 * f, 15 * f};
        c.fillPolygon(ear, 3, lighter(h.skin, -25));
    }
    switch (h.style) {
        case Hair::Spiky: {
            c.fillCircle(11 * f, 8 * f, 8 * f, h.hair);
            const float spikes[] = {3 * f, 7 * f,  6 * f, 0,      10 * f, 5 * f,  12 * f,
                                    0,     15 * f, 5 * f, 19 * f, 1 * f,  20 * f, 8 * f};
            c.fillPolygon(spikes, 7, h.hair);
            c.fillRect(4 * z, 9 * z, 16 * z, 2 * z, h.hair);
            break;
        }
        case Hair::Fringe: {
            c.fillCircle(12 * f, 8 * f, 8 * f, h.hair);
            const float fringe[] = {12 * f, 6 * f, 21 * f, 8 * f, 20 * f, 12 * f, 14 * f, 10 * f};
            c.fillPolygon(fringe, 4, h.hair);
            c.fillRect(4 * z, 9 * z, 6 * z, 3 * z, h.hair);
            break;
        }
        // These cuts share one cap, because what tells them apart was already painted behind the
        // face.
        case Hair::Ponytail:
        case Hair::Long:
        case Hair::Bun:
            c.fillCircle(12 * f, 8 * f, 8 * f, h.hair);
            c.fillRect(4 * z, 9 * z, 8 * z, 2 * z, h.hair);
            break;
        case Hair::Turban:
            c.fillRoundRect(3 * z, 2 * z, 18 * z, 8 * z, 4 * z, h.hair);
            c.fillRect(3 * z, 7 * z, 18 * z, z, Rgba{200, 200, 210, 255});
            c.fillCircle(17 * f, 6 * f, 1.6f * f, Rgba{220, 40, 60, 255});
            break;
        case Hair::Bandana:
            c.fillRoundRect(3 * z, 3 * z, 18 * z, 7 * z, 3 * z, h.hair);
            // The knot at the back: it starts at column 0, while the face begins at 2.5, so it
            // shows to the left of the head.
            c.fillRect(0, 7 * z, 4 * z, 2 * z, h.hair);
            break;
        case Hair::Bald:
            c.fillCircle(15 * f, 6 * f, 2 * f, lighter(h.skin, 35));  // shine
            break;
    }
    // Columns 14 and 18 both lie right of the face's centre at 12, which is what makes the head
    // face right.
    c.fillRect(14 * z, 12 * z, 2 * z, 3 * z, kOutline);  // eyes, looking right
    c.fillRect(18 * z, 12 * z, 2 * z, 3 * z, kOutline);
    // A beard fills rows 16 to 22 and takes the place of the mouth. The moustache further down is
    // independent of it, and without a beard it covers the mouth, which lies inside its rows 16
    // and 17.
    if (h.beard) {
        const float beard[] = {10 * f, 16 * f, 21 * f, 16 * f, 19 * f, 22 * f, 12 * f, 22 * f};
        c.fillPolygon(beard, 4, h.beardColour);
    } else {
        c.fillRect(15 * z, 17 * z, 4 * z, z, Rgba{170, 80, 70, 255});
    }
    if (h.moustache) c.fillRect(13 * z, 16 * z, 8 * z, 2 * z, h.beardColour);
}

// ---- clothes ----

struct Outfit {
    // The trim colour serves several things: the collar or cape, the belt and the apron on a body,
    // and the shoes on a leg.
    Rgba main, trim;
    bool belt = false, apron = false, cape = false;
};

// The salt does two jobs. It shifts the tint of unowned parts, and the value 1 selects the body
// colours while anything else selects the trousers. A new caller must therefore pass 1 for bodies
// and another value for legs.
Outfit outfitOf(const std::map<int, PartOwner>& m, int id, int salt) {
    const PartOwner* o = ownerOf(m, id);
    // With salts 1 and 3, an unowned body and leg of the same id land 6 places apart in the
    // palette of 8, so their colours always differ.
    if (!o) return {tint(id, salt), lighter(tint(id, salt), 70)};
    if (o->kind == PartOwner::Planet) {
        switch (o->index) {
            case 0:  // an orange fighting suit, a blue belt, blue trousers
                return salt == 1 ? Outfit{{240, 130, 30, 255}, {40, 70, 170, 255}, true}
                                 : Outfit{{50, 80, 180, 255}, {30, 30, 40, 255}};
            case 1:  // a violet robe with a white cape, white trousers
                return salt == 1 ? Outfit{{140, 70, 180, 255}, {245, 245, 245, 255}, false, false, true}
                                 : Outfit{{235, 235, 235, 255}, {120, 80, 50, 255}};
            default:  // a teal armour, dark trousers
                return salt == 1 ? Outfit{{40, 160, 150, 255}, {230, 210, 80, 255}, true}
                                 : Outfit{{50, 50, 70, 255}, {230, 210, 80, 255}};
        }
    }
    // One row per NPC template id from 0 to 4, the body first and the trousers second.
    static const Outfit npc[5][2] = {
        {{{150, 100, 60, 255}, {240, 220, 170, 255}, true}, {{110, 80, 50, 255}, {60, 40, 30, 255}}},
        {{{190, 150, 210, 255}, {250, 250, 250, 255}}, {{150, 110, 170, 255}, {80, 50, 60, 255}}},
        {{{200, 40, 40, 255}, {250, 230, 80, 255}, true}, {{60, 60, 70, 255}, {30, 30, 30, 255}}},
        {{{250, 210, 60, 255}, {250, 250, 250, 255}}, {{240, 130, 170, 255}, {200, 60, 90, 255}}},
        {{{130, 130, 140, 255}, {120, 70, 30, 255}, false, true}, {{90, 70, 50, 255}, {40, 30, 20, 255}}},
    };
    if (o->index < 5) return npc[o->index][salt == 1 ? 0 : 1];
    // Later NPCs: a colour of their own by their place in the file, trimmed lighter.
    static const Rgba coats[] = {{30, 90, 160, 255},  {170, 40, 60, 255},  {40, 130, 70, 255},
                                 {200, 120, 30, 255}, {90, 50, 140, 255},  {20, 150, 160, 255},
                                 {160, 160, 40, 255}, {120, 70, 40, 255},  {200, 80, 150, 255},
                                 {60, 60, 60, 255},   {100, 180, 230, 255}, {230, 230, 200, 255},
                                 {140, 30, 30, 255},  {60, 110, 40, 255},  {250, 190, 120, 255},
                                 {110, 200, 120, 255}};
    constexpr int kCoats = static_cast<int>(std::size(coats));
    // The trousers are the coat darkened by 40, so both parts of one NPC match. Place 5 takes the
    // coat {20, 150, 160}; its trousers become {0, 110, 120}, with red stopped at zero.
    const Rgba main = lighter(coats[o->style % kCoats], salt == 1 ? 0 : -40);
    // Places 0 and 2 of every four wear a belt, place 1 a cape and place 3 neither.
    return Outfit{main, lighter(main, 70), o->style % 2 == 0, false, o->style % 4 == 1};
}

// Body, 18 x 10: a shirt with arms.
void body(Canvas& c, int z, int id) {
    // Salt 1 asks outfitOf for the body colours. The layers below go from outline to shirt to
    // trim, with the apron over the belt and the hands last so that cape and outline don't hide
    // them.
    const Outfit o = outfitOf(looks().bodies, id, 1);
    c.fillRoundRect(0, 0, 18 * z, 10 * z, 3 * z, kOutline);
    c.fillRoundRect(z, z, 16 * z, 8 * z, 2 * z, o.main);
    if (o.cape) {
        // The cape shows as a strip over the shoulders and one down the left side, the back of a
        // character facing right. It takes the place of the collar.
        c.fillRect(z, z, 16 * z, 3 * z, o.trim);
        c.fillRect(z, z, 3 * z, 8 * z, o.trim);
    } else {
        c.fillRect(7 * z, z, 4 * z, 5 * z, o.trim);  // the collar
    }
    if (o.belt) c.fillRect(z, 7 * z, 16 * z, 2 * z, o.trim);
    if (o.apron) c.fillRect(5 * z, 3 * z, 9 * z, 7 * z, o.trim);
    c.fillRect(0, 6 * z, 3 * z, 4 * z, kSkin);  // hands
    c.fillRect(15 * z, 6 * z, 3 * z, 4 * z, kSkin);
}

// Leg, 16 x 10: trousers and shoes.
// ---- back accessories, 14 x 20, worn on the back of a character facing right ----
// 1 a travel pack, 2 a pair of wings, 3 a cape; other ids a pack in a colour of their own.
void backAccessory(Canvas& c, int z, int id) {
    const float f = static_cast<float>(z);
    switch (id) {
        case 2: {
            const Rgba feather{245, 245, 255, 255}, shade{170, 185, 220, 255};
            const float upper[] = {13 * f, 3 * f, 0, 0, 1 * f, 9 * f, 13 * f, 9 * f};
            const float lower[] = {13 * f, 8 * f, 2 * f, 11 * f, 5 * f, 17 * f, 13 * f, 13 * f};
            c.fillPolygon(upper, 4, kOutline);
            c.fillPolygon(lower, 4, kOutline);
            // The inner shapes are the outer ones drawn in by about a logical pixel, so the dark
            // polygons beneath remain visible as an outline. Moving a corner means moving it in
            // both.
            const float upperIn[] = {12 * f, 4 * f, 2 * f, 2 * f, 2.5f * f, 8 * f, 12 * f, 8 * f};
            const float lowerIn[] = {12 * f, 9 * f, 3.5f * f, 11.5f * f, 5.5f * f, 15.5f * f, 12 * f, 12 * f};
            c.fillPolygon(upperIn, 4, feather);
            c.fillPolygon(lowerIn, 4, shade);
            return;
        }
        case 3: {
            const Rgba cape{200, 30, 40, 255}, lining{120, 15, 25, 255};
            const float outer[] = {14 * f, 0, 6 * f, 0, 0, 20 * f, 14 * f, 20 * f};
            c.fillPolygon(outer, 4, kOutline);
            const float inner[] = {13 * f, 1 * f, 6.5f * f, 1 * f, 1.5f * f, 19 * f, 13 * f, 19 * f};
            c.fillPolygon(inner, 4, cape);
            c.fillRect(3 * z, 17 * z, 10 * z, 2 * z, lining);
            return;
        }
        default: {
            // The flap and the pocket are derived from this colour, 50 darker and 50 lighter, so a
            // tinted pack needs no colours of its own.
            const Rgba pack = id == 1 ? Rgba{150, 95, 45, 255} : tint(id, 2);
            c.fillRoundRect(1 * z, 2 * z, 12 * z, 15 * z, 3 * z, kOutline);
            c.fillRoundRect(2 * z, 3 * z, 10 * z, 13 * z, 2 * z, pack);
            c.fillRect(2 * z, 8 * z, 10 * z, 2 * z, lighter(pack, -50));
            c.fillRect(5 * z, 10 * z, 4 * z, 3 * z, lighter(pack, 50));
            c.fillRect(6 * z, 0, 2 * z, 3 * z, kOutline);
            return;
        }
    }
}

// The dark band goes first and the two trouser legs cover it except in columns 7 and 8, where it
// stays as the gap between them. The shoes use the trim and reach past the legs.
void leg(Canvas& c, int z, int id) {
    const Outfit o = outfitOf(looks().legs, id, 3);
    c.fillRect(2 * z, 0, 12 * z, 3 * z, kOutline);
    c.fillRect(2 * z, 0, 5 * z, 8 * z, o.main);
    c.fillRect(9 * z, 0, 5 * z, 8 * z, o.main);
    c.fillRect(z, 8 * z, 7 * z, 2 * z, o.trim);
    c.fillRect(9 * z, 8 * z, 7 * z, 2 * z, o.trim);
}

// Monster, 30 x 26: a round creature with eyes and feet, wings for the odd kinds.
void monster(Canvas& c, int z, int kind) {
    const float f = static_cast<float>(z);
    const Rgba skin = tint(kind, 2);
    // Kinds 0, 2, 4 and so on get wings. They are painted before the body so that their inner tips
    // vanish behind it.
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
    // The pupils sit one logical pixel right of the eye centres, so the creature looks right like
    // the heads do.
    c.fillCircle(19 * f, 11 * f, 1.5f * f, kOutline);
    c.fillCircle(12 * f, 11 * f, 1.5f * f, kOutline);
    c.fillRect(11 * z, 17 * z, 9 * z, 2 * z, kOutline);  // mouth
    c.fillRect(8 * z, 23 * z, 5 * z, 3 * z, kOutline);   // feet
    c.fillRect(17 * z, 23 * z, 5 * z, 3 * z, kOutline);
}

// The poses of a monster with frames of its own (kBossFrameBase + pose): 0 and 1 stand (the
// second with its eyes half shut and its wings up), 2 strikes (mouth open, a claw's slash), 3 is
// hurt (tinted red).
void monsterPose(Canvas& c, int z, int kind, int pose) {
    const float f = static_cast<float>(z);
    // Each pose is the plain monster with something painted over it, so a change to monster()
    // shows in all poses, and the overlays below rely on where its eyes and mouth are.
    monster(c, z, kind);
    switch (pose) {
        case 1:
            // The eyes span rows 8 to 14 and this band covers the upper half. It has to use the
            // same tint and salt as the skin in monster(), or the lids would show as a coloured
            // bar.
            c.fillRect(8 * z, 8 * z, 14 * z, 3 * z, tint(kind, 2));  // eyelids
            c.fillRect(8 * z, 11 * z, 14 * z, 1 * z, kOutline);
            break;
        case 2: {
            c.fillRect(11 * z, 16 * z, 9 * z, 5 * z, Rgba{150, 20, 20, 255});  // the open mouth
            const float slash[] = {21 * f, 2 * f, 29 * f, 9 * f, 27 * f, 11 * f, 20 * f, 4 * f};
            c.fillPolygon(slash, 4, Rgba{255, 255, 255, 230});
            break;
        }
        case 3:
            // These loops run over physical pixels, hence the factor z; the alpha of 90 keeps the
            // red weaker than a solid fill.
            for (int y = 0; y < 26 * z; ++y)
                for (int x = 0; x < 30 * z; ++x) c.pixel(x, y, Rgba{255, 40, 40, 90});
            break;
        default:
            break;
    }
}

std::string small(int id) {
    return fmt::format("/SmallImage/Small{}.png", id);
}

}  // namespace

bool readCharacterLooks(const std::string& worldDir, CharacterLooks& out, std::string& error) {
    using nlohmann::json;
    auto read = [&](const char* name, json& j) {
        std::ifstream in(worldDir + "/" + name);
        // Passing false turns exceptions off, so bad text gives a discarded value. A file that
        // could not be opened reads as empty input and ends up there too, which is why one check
        // covers both.
        j = json::parse(in, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            error = worldDir + "/" + name + " is missing or not JSON";
            return false;
        }
        return true;
    };
    json chars, npcs;
    if (!read("characters.json", chars) || !read("npcs.json", npcs)) return false;
    CharacterLooks l;
    // A key that is absent or not an integer reads as -1. Used as a part id, that fills a map
    // entry no picture asks for, since the drawn ids start at 0.
    auto intOf = [](const json& j, const char* key) {
        return j.contains(key) && j[key].is_number_integer() ? j[key].get<int>() : -1;
    };
    for (const char* list : {"genders", "closedGenders"})
        for (const json& g : chars.value(list, json::array())) {
            const int planet = intOf(g, "gender");
            int style = 0;
            // Style restarts at 0 for each planet entry and advances just for integer hairs, so a
            // stray value leaves no gap. A hair listed twice keeps its last place.
            for (const json& h : g.value("hairs", json::array()))
                if (h.is_number_integer()) l.heads[h.get<int>()] = {PartOwner::Planet, planet, style++};
            l.bodies[intOf(g, "body")] = {PartOwner::Planet, planet, 0};
            l.legs[intOf(g, "leg")] = {PartOwner::Planet, planet, 0};
        }
    int order = 0;  // the NPC's place in the file: later NPCs' looks are told apart by it
    for (const json& n : npcs.value("npcs", json::array())) {
        const int id = intOf(n, "id");
        // NPCs are entered after the planets and overwrite them, so a part used by both is drawn
        // in the NPC's look. Among NPCs sharing a part, the last in the file wins.
        l.heads[intOf(n, "head")] = {PartOwner::Npc, id, order};
        l.bodies[intOf(n, "body")] = {PartOwner::Npc, id, order};
        l.legs[intOf(n, "leg")] = {PartOwner::Npc, id, order};
        ++order;
    }
    // The result is built in a local and handed over here, so a failed read leaves the caller's
    // table as it was.
    out = std::move(l);
    return true;
}

// Replaces the whole table rather than merging into it. Pictures painted before this call keep
// their old look.
void setCharacterLooks(CharacterLooks l) {
    looks() = std::move(l);
}

void addCharacterPictures(std::vector<Picture>& p) {
    // The bases lie 100 apart, so kPartIds can't grow past 100 without heads running into the body
    // ids. The closures capture the id by value because they run after the loop has ended.
    for (int id = 0; id < kPartIds; ++id) {
        p.push_back(
            {small(kHeadBase + id), 24, 22, [id](Canvas& c, const Context& ctx) { head(c, ctx.zoom, id); }});
        p.push_back(
            {small(kBodyBase + id), 18, 10, [id](Canvas& c, const Context& ctx) { body(c, ctx.zoom, id); }});
        p.push_back(
            {small(kLegBase + id), 16, 10, [id](Canvas& c, const Context& ctx) { leg(c, ctx.zoom, id); }});
    }
    // Starts at 1, so back accessory 0 gets no picture.
    for (int id = 1; id < kBagParts; ++id)
        p.push_back({small(kBagBase + id), 14, 20,
                     [id](Canvas& c, const Context& ctx) { backAccessory(c, ctx.zoom, id); }});
    for (int kind = 0; kind < kMobKinds; ++kind)
        p.push_back({small(kMobBase + kind), 30, 26,
                     [kind](Canvas& c, const Context& ctx) { monster(c, ctx.zoom, kind); }});
    // Pose 0 adds nothing to the plain monster, so it equals the picture of kind 2: winged, and
    // violet because tint gives (14 + 6) % 8 = 4.
    for (int pose = 0; pose < kBossFramePoses; ++pose)
        p.push_back({small(kBossFrameBase + pose), 30, 26, [pose](Canvas& c, const Context& ctx) {
                         monsterPose(c, ctx.zoom, kBossFrameKind, pose);
                     }});
}

}  // namespace assetgen
