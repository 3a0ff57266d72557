#pragma once
// Font resources: the glyph atlases and their data files for zoom 1, and the vector faces
// for every zoom under the face names the client asks for.
#include <string>

namespace assetgen {

// The glyph orders of the text fonts (G1) and the number fonts (G2), UTF-8.
extern const char* const kGlyphOrderText;
extern const char* const kGlyphOrderNumber;

// Writes every atlas image ("res/x1/myfont/<name>.png") and data file ("res/myfont/<face>")
// below outDir; returns the number of failures.
int writeFontAtlases(const std::string& outDir, const std::string& fontDir);
// Copies the free faces to "FontSys/x<zoom>/<face>.ttf"; returns the number of failures.
int writeVectorFaces(const std::string& outDir, const std::string& fontDir);

}  // namespace assetgen
