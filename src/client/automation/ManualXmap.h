#pragma once
// One-key jumps to the left, centre or right exit of the current map.
namespace KV_CLIENT_NS {

class Waypoint;

class ManualXmap {
  public:
    static constexpr int kLeft = 0, kCenter = 1, kRight = 2;
    static ManualXmap& GI();
    void LoadMapLeft() { LoadMap(kLeft); }
    void LoadMapCenter() { LoadMap(kCenter); }
    void LoadMap(int position);
    void LoadMapRight() { LoadMap(kRight); }

    // The exit a jump takes, or none.
    static const Waypoint* FindWaypoint(int position);
    // The standing height at x: just above the first ground tile from the top.
    static int GetYGround(int x);

  private:
    static bool IsSokraMap(int id) { return id >= 45 && id <= 47; }
    static bool IsKVDMap(int id) { return id >= 85 && id <= 91; }
    static void TeleportInKVDMap(int position);
    static bool isLeft(const Waypoint& w);
    static bool isRight(const Waypoint& w);
    static bool isCenter(const Waypoint& w);
};

}  // namespace KV_CLIENT_NS
