#pragma once
// Owns the host screen: chooses the zoom between logical and physical pixels once at start.
namespace KV_CLIENT_NS {

class GameCanvas;

class MotherCanvas {
  public:
    // The kinds of build the zoom rule tells apart.
    enum class BuildKind { WindowsPhone, Desktop, IPod, Phone };

    static inline MotherCanvas* instance = nullptr;
    static inline int OUTPUTSIZE = 20;
    GameCanvas* tCanvas = nullptr;
    int zoomLevel = 1;

    MotherCanvas();
    ~MotherCanvas();
    MotherCanvas(const MotherCanvas&) = delete;
    MotherCanvas& operator=(const MotherCanvas&) = delete;

    // The zoom rule of a build kind for a physical screen of w x h pixels; `current` is kept
    // where the rule leaves the zoom unchanged.
    static int zoomFor(BuildKind kind, int w, int h, int current);
    // The kind of this build (from the platform flags of Main).
    static BuildKind buildKind();
    // This build's rule for the given size, starting from the current zoom.
    static int checkZoomLevel(int w, int h);
    int getWidth() const;  // physical
    int getHeight() const;
    int getWidthz() const;  // logical: W / zoom + W mod zoom
    int getHeightz() const;
    void setChildCanvas(GameCanvas* canvas) { tCanvas = canvas; }
};

}  // namespace KV_CLIENT_NS
