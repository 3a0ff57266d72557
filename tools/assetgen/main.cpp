// kavira_assetgen OUTPUT_DIR FONT_DIR [WORLD_DIR]: draws every packaged picture into OUTPUT_DIR
// (one copy per zoom folder), bakes the glyph atlases of zoom 1 and places the vector faces. The
// character parts take their looks from the world's characters.json and npcs.json in WORLD_DIR.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "CharacterPictures.h"
#include "Fonts.h"
#include "MapPictures.h"
#include "Pictures.h"
#include "SkeletonAssets.h"

namespace fs = std::filesystem;

// Exits with 2 for a wrong argument count, 1 when a font or the looks cannot be read or any output
// failed, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: kavira_assetgen OUTPUT_DIR FONT_DIR [WORLD_DIR]\n");
        return 2;
    }
    const fs::path out = argv[1];
    assetgen::Context ctx;
    ctx.fontDir = argv[2];
    // Both faces are checked up front, so a wrong folder stops the run before anything is written.
    if (!fs::exists(ctx.font(false)) || !fs::exists(ctx.font(true))) {
        std::fprintf(stderr, "kavira_assetgen: DejaVu Sans not found in %s (install fonts-dejavu-core)\n",
                     argv[2]);
        return 1;
    }
    // The looks are set before the first picture is drawn, since the character parts depend on
    // them.
    if (argc == 4) {
        assetgen::CharacterLooks looks;
        std::string error;
        if (!assetgen::readCharacterLooks(argv[3], looks, error)) {
            std::fprintf(stderr, "kavira_assetgen: %s\n", error.c_str());
            return 1;
        }
        assetgen::setCharacterLooks(std::move(looks));
    }
    SDL_SetMainReady();
    TTF_Init();
    int failures = 0;
    // The canvas is sized in physical pixels: a picture of 24 x 10 becomes 72 x 30 at zoom 3.
    // ctx.zoom must be set first, because draw reads the same factor from the context. A failed
    // file is counted and the run goes on, so one pass reports them all.
    for (int zoom = 1; zoom <= 4; ++zoom) {
        ctx.zoom = zoom;
        for (const auto& pic : assetgen::pictures()) {
            fs::path file = out / assetgen::zoomFolderFile(pic.path, zoom);
            fs::create_directories(file.parent_path());
            assetgen::Canvas canvas(pic.w * zoom, pic.h * zoom);
            pic.draw(canvas, ctx);
            if (!canvas.savePng(file.string())) {
                std::fprintf(stderr, "kavira_assetgen: cannot write %s\n", file.c_str());
                ++failures;
            }
        }
    }
    // The local server's folder: pictures and data it sends on request, per zoom.
    for (int zoom = 1; zoom <= 4; ++zoom) {
        ctx.zoom = zoom;
        const fs::path dir = out / "server" / fmt::format("x{}", zoom);
        for (const auto& pic : assetgen::serverPictures()) {
            // The path must be relative here; joining a path that starts with a slash would
            // discard dir.
            fs::path file = dir / pic.path;
            fs::create_directories(file.parent_path());
            assetgen::Canvas canvas(pic.w * zoom, pic.h * zoom);
            pic.draw(canvas, ctx);
            if (!canvas.savePng(file.string())) ++failures;
        }
        // These bytes do not depend on the zoom loop's context; each zoom folder gets its own
        // copy.
        for (const auto& f : assetgen::serverDataFiles()) {
            fs::path file = dir / f.path;
            fs::create_directories(file.parent_path());
            std::FILE* fp = std::fopen(file.c_str(), "wb");
            if (!fp || std::fwrite(f.bytes.data(), 1, f.bytes.size(), fp) != f.bytes.size()) ++failures;
            if (fp) std::fclose(fp);
        }
    }
    // Each step adds its result to the count, and anything other than 0 makes the exit status 1.
    failures += assetgen::writeSkeletons(out.string());
    failures += assetgen::writeFontAtlases(out.string(), ctx.fontDir);
    failures += assetgen::writeVectorFaces(out.string(), ctx.fontDir);
    TTF_Quit();
    return failures == 0 ? 0 : 1;
}
