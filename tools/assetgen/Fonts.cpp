/*
 * Renders bitmap fonts into colour atlases with matching cell tables, and copies vector fonts into
 * one folder per zoom. For each face, writeFontAtlases splits the glyph order into characters,
 * measures them into cells, writes the cells once, then paints one image per colour using those
 * same cells. SDL_ttf must be initialised before it is called. Most failures are counted and the
 * work goes on, so a caller has to look at the returned number.
 */
#include "Fonts.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <fmt/format.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace assetgen {

// The data files hold rectangles but no characters, so a glyph's place in this string is its sole
// identity. Inserting or moving a character shifts the cells after it, and whatever reads the
// files must use the same order.
const char* const kGlyphOrderText =
    " 0123456789+-*='_?.,<>/"
    "[]{}!@#$%^&*():"
    "aáàảãạâấầẩẫậăắằẳẵặbcdđeéèẻẽẹêếềểễệfghiíìỉĩịjklmnoóòỏõọôốồổỗộơớờởỡợpqrstuúùủũụưứừửữựvxyýỳỷỹỵzwAÁÀẢÃẠĂẰẮẲẴ"
    "ẶÂẤẦẨẪẬBCDĐEÉÈẺẼẸÊẾỀỂỄỆFGHIÍÌỈĨỊJKLMNOÓÒỎÕỌÔỐỒỔỖỘƠỚỜỞỠỢPQRSTUÚÙỦŨỤƯỨỪỬỮỰVXYÝỲỶỸỴZW";
const char* const kGlyphOrderNumber = " 0123456789+-";

namespace {

// One rendered typeface at one size. Fonts that differ just in colour share a face, and with it
// one data file and one cell layout.
struct AtlasFace {
    const char* data;  // data file name under /myfont/
    const char* file;  // DejaVu face
    int pixelSize;
    bool outlined;  // number fonts carry a dark outline
    const char* order;
};

// One colour of a face, written as its own image. The face is matched by address, so it must point
// at one of the constants below and not at a copy.
struct AtlasFont {
    const char* name;  // image name under /myfont/
    const AtlasFace* face;
    uint32_t rgb;
};

const AtlasFace kBold{"tahoma_7b", "DejaVuSans-Bold.ttf", 10, false, kGlyphOrderText};
const AtlasFace kPlain{"tahoma_7", "DejaVuSans.ttf", 10, false, kGlyphOrderText};
const AtlasFace kBig{"tahoma_8b", "DejaVuSans-Bold.ttf", 11, false, kGlyphOrderText};
const AtlasFace kNumber{"number", "DejaVuSans-Bold.ttf", 10, true, kGlyphOrderNumber};

// Colours are those of the client's colour table for the font of that name.
const AtlasFont kFonts[] = {
    {"tahoma_7b_red", &kBold, 0xFF0000},     {"tahoma_7b_blue", &kBold, 0x637DFF},
    {"tahoma_7b_white", &kBold, 0xFFFFFF},   {"tahoma_7b_yellow", &kBold, 0xFFAA00},
    {"tahoma_7b_brown", &kBold, 0x532905},   {"tahoma_7b_green2", &kBold, 0x005325},
    {"tahoma_7b_green", &kBold, 0x00CC00},   {"tahoma_7b_focus", &kBold, 0x70B474},
    {"tahoma_7b_unfocus", &kBold, 0xFFEACC}, {"tahoma_7", &kPlain, 0x000000},
    {"tahoma_7_blue1", &kPlain, 0x00FFFF},   {"tahoma_7_green2", &kPlain, 0x005325},
    {"tahoma_7_yellow", &kPlain, 0xFFFF00},  {"tahoma_7_grey", &kPlain, 0x555555},
    {"tahoma_7_red", &kPlain, 0xFF7777},     {"tahoma_7_blue", &kPlain, 0x0080FF},
    {"tahoma_7_green", &kPlain, 0x84C729},   {"tahoma_7_white", &kPlain, 0xEFEBEF},
    {"tahoma_8b", &kBig, 0x7A1125},          {"number_yellow", &kNumber, 0xFFDF2F},
    {"number_red", &kNumber, 0xE44A55},      {"number_green", &kNumber, 0x3EF0E3},
    {"number_gray", &kNumber, 0x474747},     {"number_orange", &kNumber, 0xF59C38},
};

// Cuts the text into code points by looking at the lead byte: 0xC3 shifted right by 5 is 6, so two
// bytes; 0xE1 shifted right by 4 is 14, so three. Continuation bytes aren't checked, so the input
// must be valid UTF-8.
std::vector<std::string> splitUtf8(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// A cell in the atlas in pixels, padding included.
struct Glyph {
    int x, y, w, h;
};

constexpr int kAtlasWidth = 256;

// Lays the glyphs out in rows of one line height; every glyph cell is its advance wide.
std::vector<Glyph> layout(TTF_Font* font, const std::vector<std::string>& glyphs, int pad, int& atlasH) {
    std::vector<Glyph> out;
    // Padding is added on both sides in both directions, so an outlined glyph gets a cell two
    // pixels wider and taller.
    const int lineH = TTF_FontHeight(font) + 2 * pad;
    int x = 0, y = 0;
    for (const auto& g : glyphs) {
        int w = 0, h = 0;
        TTF_SizeUTF8(font, g.c_str(), &w, &h);
        w += 2 * pad;
        // A cell may end exactly at the right edge: at x = 250 a width of 6 stays in the row,
        // while 7 starts a new one.
        if (x + w > kAtlasWidth) {
            x = 0;
            y += lineH;
        }
        out.push_back({x, y, w, lineH});
        x += w;
    }
    // y is the top of the last row, so its height is added. An empty glyph list still gives one
    // row.
    atlasH = y + lineH;
    return out;
}

// Stamps a glyph in the given colour, using just the alpha of its pixels. The target must be
// ARGB8888 like the converted copy, since both are read as 32-bit words with alpha on top. If the
// conversion fails, the glyph is left out silently.
void blit(SDL_Surface* dst, SDL_Surface* glyph, int x, int y, uint32_t rgb) {
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(glyph, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!conv) return;
    for (int j = 0; j < conv->h; ++j)
        for (int i = 0; i < conv->w; ++i) {
            const int px = x + i, py = y + j;
            if (px < 0 || py < 0 || px >= dst->w || py >= dst->h) continue;
            const uint32_t s = static_cast<uint32_t*>(conv->pixels)[j * (conv->pitch / 4) + i];
            const uint32_t sa = s >> 24;
            // Skipping empty pixels also keeps the combined alpha above zero, which the division
            // below depends on.
            if (sa == 0) continue;
            uint32_t& d = static_cast<uint32_t*>(dst->pixels)[py * (dst->pitch / 4) + px];
            const uint32_t da = d >> 24;
            // Source over destination, both of one flat colour each.
            const float fa = sa / 255.0f, fd = da / 255.0f * (1 - fa), oa = fa + fd;
            auto ch = [&](int shift) {
                const float sc = static_cast<float>((rgb >> shift) & 0xFF),
                            dc = static_cast<float>((d >> shift) & 0xFF);
                return static_cast<uint32_t>((sc * fa + dc * fd) / oa + 0.5f);
            };
            d = (static_cast<uint32_t>(oa * 255 + 0.5f) << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
        }
    SDL_FreeSurface(conv);
}

// Writes the glyph count and then four numbers per glyph, all 16 bits with the high byte first.
// The 13 number glyphs make 2 + 13 * 8 = 106 bytes. A file that can't be opened gives false.
bool writeData(const fs::path& file, const std::vector<Glyph>& glyphs) {
    std::vector<uint8_t> bytes;
    auto put16 = [&](int v) {
        bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    };
    put16(static_cast<int>(glyphs.size()));
    for (const auto& g : glyphs) {
        put16(g.x);
        put16(g.y);
        put16(g.w);
        put16(g.h);
    }
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int writeFontAtlases(const std::string& outDir, const std::string& fontDir) {
    int failures = 0;
    for (const AtlasFace* face : {&kBold, &kPlain, &kBig, &kNumber}) {
        // A face that won't open counts as one failure, though its data file and all its colours
        // are skipped.
        TTF_Font* font = TTF_OpenFont((fontDir + "/" + face->file).c_str(), face->pixelSize);
        if (!font) {
            std::fprintf(stderr, "kavira_assetgen: cannot open %s\n", face->file);
            ++failures;
            continue;
        }
        // Hinting can change glyph metrics, so it is set before layout measures anything;
        // otherwise the cells might not fit what is rendered later.
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        const std::vector<std::string> glyphs = splitUtf8(face->order);
        const int pad = face->outlined ? 1 : 0;
        int atlasH = 0;
        const std::vector<Glyph> cells = layout(font, glyphs, pad, atlasH);
        if (!writeData(fs::path(outDir) / "res" / "myfont" / face->data, cells)) ++failures;
        for (const AtlasFont& f : kFonts) {
            if (f.face != face) continue;
            SDL_Surface* atlas =
                SDL_CreateRGBSurfaceWithFormat(0, kAtlasWidth, atlasH, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_FillRect(atlas, nullptr, 0);
            for (size_t i = 0; i < glyphs.size(); ++i) {
                // The space keeps its cell in the data file, so its width is known, but there is
                // nothing to paint.
                if (glyphs[i] == " ") continue;
                SDL_Surface* s =
                    TTF_RenderUTF8_Blended(font, glyphs[i].c_str(), SDL_Color{255, 255, 255, 255});
                if (!s) continue;
                if (face->outlined) {
                    // Eight dark copies shifted by one pixel form the outline, and the coloured
                    // glyph goes on top afterwards. With a padding of 1 the leftmost copy starts
                    // at the cell's own edge, not in its neighbour.
                    for (int oy = -1; oy <= 1; ++oy)
                        for (int ox = -1; ox <= 1; ++ox)
                            if (ox || oy)
                                blit(atlas, s, cells[i].x + pad + ox, cells[i].y + pad + oy, 0x200A00);
                }
                blit(atlas, s, cells[i].x + pad, cells[i].y + pad, f.rgb);
                SDL_FreeSurface(s);
            }
            const fs::path file = fs::path(outDir) / "res" / "x1" / "myfont" / (std::string(f.name) + ".png");
            fs::create_directories(file.parent_path());
            if (IMG_SavePNG(atlas, file.c_str()) != 0) ++failures;
            SDL_FreeSurface(atlas);
        }
        TTF_CloseFont(font);
    }
    return failures;
}

int writeVectorFaces(const std::string& outDir, const std::string& fontDir) {
    // Free faces of similar metrics under the names the client asks for.
    const std::pair<const char*, const char*> faces[] = {
        {"barmeneb", "DejaVuSans-Bold.ttf"},
        {"chelthm", "DejaVuSans.ttf"},
        {"staccato", "DejaVuSansCondensed-Bold.ttf"},
    };
    int failures = 0;
    // All four zooms receive the same font files, since vector faces scale; just the folder
    // differs.
    for (int zoom = 1; zoom <= 4; ++zoom) {
        const fs::path dir = fs::path(outDir) / "FontSys" / fmt::format("x{}", zoom);
        fs::create_directories(dir);
        for (const auto& [name, file] : faces) {
            std::error_code ec;
            // The error code form keeps one failed copy from ending the run, and overwriting lets
            // the tool run again over an existing folder.
            fs::copy_file(fs::path(fontDir) / file, dir / (std::string(name) + ".ttf"),
                          fs::copy_options::overwrite_existing, ec);
            if (ec) {
                std::fprintf(stderr, "kavira_assetgen: cannot copy %s: %s\n", file, ec.message().c_str());
                ++failures;
            }
        }
    }
    return failures;
}

}  // namespace assetgen
