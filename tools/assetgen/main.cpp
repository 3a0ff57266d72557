// kavira_assetgen OUTPUT_DIR FONT_DIR: draws every packaged picture into OUTPUT_DIR and copies
// the free font faces the client uses.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>

#include "Pictures.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kavira_assetgen OUTPUT_DIR FONT_DIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    assetgen::Context ctx;
    ctx.fontDir = argv[2];
    if (!fs::exists(ctx.font(false)) || !fs::exists(ctx.font(true))) {
        std::fprintf(stderr, "kavira_assetgen: DejaVu Sans not found in %s (install fonts-dejavu-core)\n", argv[2]);
        return 1;
    }
    SDL_SetMainReady();
    TTF_Init();
    int failures = 0;
    for (const auto& pic : assetgen::pictures()) {
        std::string rel = pic.path.substr(pic.path.find_first_not_of('/'));
        fs::path file = out / rel;
        fs::create_directories(file.parent_path());
        assetgen::Canvas canvas(pic.w * ctx.zoom, pic.h * ctx.zoom);
        pic.draw(canvas, ctx);
        if (!canvas.savePng(file.string())) {
            std::fprintf(stderr, "kavira_assetgen: cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    fs::create_directories(out / "FontSys");
    for (const char* face : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
        fs::copy_file(fs::path(ctx.fontDir) / face, out / "FontSys" / face, fs::copy_options::overwrite_existing);
    TTF_Quit();
    return failures == 0 ? 0 : 1;
}
