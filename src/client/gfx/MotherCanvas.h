#pragma once
// Owns the host screen: chooses the zoom between logical and physical pixels once at start.
namespace KV_CLIENT_NS {

class GameCanvas;

class MotherCanvas {
public:
    static inline MotherCanvas* instance = nullptr;
    static inline int OUTPUTSIZE = 20;
    GameCanvas* tCanvas = nullptr;
    int zoomLevel = 1;

    MotherCanvas();
    ~MotherCanvas();
    // The zoom rule of this build for a physical screen of w x h pixels.
    static int checkZoomLevel(int w, int h, int current = 1);
    int getWidth() const;    // physical
    int getHeight() const;
    int getWidthz() const;   // logical: W / zoom + W mod zoom
    int getHeightz() const;
    void setChildCanvas(GameCanvas* canvas) { tCanvas = canvas; }
};

}  // namespace KV_CLIENT_NS
