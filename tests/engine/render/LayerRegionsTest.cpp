// The cached screen-element layer draws again only the rectangles the
// bookkeeping calls dirty, and lays over only the tiles it says hold
// elements. A pixel it misses keeps last frame's picture: these tests paint
// both frames on a small grid (each pixel: the elements covering it, in
// order, with their looks) and require every pixel that differs to lie in a
// dirty rectangle, before and after the rectangles are joined.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/render/LayerRegions.h"

namespace sky {
namespace {

constexpr int kW = 48, kH = 32;

// One element: a key, a box and the one "vertex" that stands for everything
// it draws (colour, shape).
struct Piece {
    int key;
    PixelRect box;
    std::uint32_t paint;
    int look = 0;
};

struct Frame {
    std::vector<LayerElement> elements;
    std::vector<std::uint32_t> vertices;
};

Frame frameOf(const std::vector<Piece>& pieces) {
    static int keys[64];
    Frame f;
    for (const Piece& p : pieces) {
        LayerElement e;
        e.key = &keys[p.key];
        e.first = static_cast<std::uint32_t>(f.vertices.size());
        e.count = 1;
        e.look = p.look;
        e.box = p.box;
        f.elements.push_back(e);
        f.vertices.push_back(p.paint);
    }
    return f;
}

// What a pixel shows: the ordered elements covering it and how they draw.
std::vector<std::uint64_t> pixel(const std::vector<Piece>& pieces, int x, int y) {
    std::vector<std::uint64_t> out;
    for (const Piece& p : pieces)
        if (x >= p.box.x0 && x < p.box.x1 && y >= p.box.y0 && y < p.box.y1)
            out.push_back((static_cast<std::uint64_t>(p.paint) << 8) ^
                          (static_cast<std::uint64_t>(p.look) << 4) ^
                          static_cast<std::uint64_t>(p.key) << 40);
    return out;
}

bool inside(const std::vector<PixelRect>& rects, int x, int y) {
    for (const PixelRect& r : rects)
        if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
    return false;
}

// Every pixel whose picture changes lies in a dirty rectangle; returns the
// number of changed pixels.
int expectChangesCovered(const std::vector<Piece>& before, const std::vector<Piece>& now,
                         const std::vector<PixelRect>& dirty, const std::string& what) {
    int changed = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (pixel(before, x, y) != pixel(now, x, y)) {
                ++changed;
                EXPECT_TRUE(inside(dirty, x, y))
                    << what << ": pixel " << x << "," << y << " changed, not redrawn";
            }
    return changed;
}

std::vector<PixelRect> dirtyBetween(const std::vector<Piece>& before, const std::vector<Piece>& now) {
    const Frame a = frameOf(before), b = frameOf(now);
    std::vector<PixelRect> dirty;
    LayerRegions::changed(a.elements, a.vertices.data(), b.elements, b.vertices.data(), sizeof(std::uint32_t),
                          dirty);
    return dirty;
}

long long areaOf(const std::vector<PixelRect>& rects) {
    long long a = 0;
    for (const PixelRect& r : rects) a += r.area();
    return a;
}

struct Change {
    const char* what;
    std::vector<Piece> before, now;
    long long dirtyArea;  // exactly what must be drawn again
};

const PixelRect kPanel{2, 2, 20, 14}, kLabel{4, 4, 12, 8}, kIcon{30, 20, 36, 26}, kMoved{32, 18, 38, 24};

const Change kChanges[] = {
    {"nothing changes", {{1, kPanel, 7}, {2, kLabel, 9}}, {{1, kPanel, 7}, {2, kLabel, 9}}, 0},
    {"a label's text changes",
     {{1, kPanel, 7}, {2, kLabel, 9}},
     {{1, kPanel, 7}, {2, kLabel, 10}},
     kLabel.area()},
    {"a panel's colour changes under its label",
     {{1, kPanel, 7}, {2, kLabel, 9}},
     {{1, kPanel, 8}, {2, kLabel, 9}},
     kPanel.area()},
    {"an icon moves: where it was and where it is",
     {{1, kPanel, 7}, {3, kIcon, 5}},
     {{1, kPanel, 7}, {3, kMoved, 5}},
     kIcon.area() + kMoved.area()},
    {"an element goes: what it covered shows again",
     {{1, kPanel, 7}, {2, kLabel, 9}},
     {{1, kPanel, 7}},
     kLabel.area()},
    {"an element comes", {{1, kPanel, 7}}, {{1, kPanel, 7}, {3, kIcon, 5}}, kIcon.area()},
    {"an element comes in the middle of the order",
     {{1, kPanel, 7}, {2, kLabel, 9}},
     {{1, kPanel, 7}, {3, kIcon, 5}, {2, kLabel, 9}},
     kIcon.area()},
    {"two overlapping elements swap places in the order",
     {{1, kPanel, 7}, {2, kLabel, 9}},
     {{2, kLabel, 9}, {1, kPanel, 7}},
     2 * (kPanel.area() + kLabel.area())},
    {"the same vertices in another look (text becomes a plain shape)",
     {{1, kPanel, 7}, {2, kLabel, 9, 1}},
     {{1, kPanel, 7}, {2, kLabel, 9, 0}},
     kLabel.area()},
    {"everything goes", {{1, kPanel, 7}, {3, kIcon, 5}}, {}, kPanel.area() + kIcon.area()},
};

TEST(LayerRegions, AChangeRedrawsWhatItCoversAndWhatItUncovers) {
    for (const Change& c : kChanges) {
        std::vector<PixelRect> dirty = dirtyBetween(c.before, c.now);
        expectChangesCovered(c.before, c.now, dirty, c.what);
        EXPECT_EQ(areaOf(dirty), c.dirtyArea) << c.what;
        // Joined into one rectangle, the changes are still all inside.
        LayerRegions::merge(dirty, 1, 0);
        EXPECT_LE(dirty.size(), 1u) << c.what;
        expectChangesCovered(c.before, c.now, dirty, std::string(c.what) + ", joined");
    }
}

// Random screens and random edits of them: moves, recolours, elements that
// come, go or change places, several at once.
TEST(LayerRegions, NoChangedPixelIsLeftOutOfTheRedraw) {
    std::mt19937 rng(17);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto box = [&] {
        const int x = pick(-4, kW - 2), y = pick(-4, kH - 2);
        return PixelRect{x, y, x + pick(1, 16), y + pick(1, 12)};
    };
    int changedFrames = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<Piece> before;
        const int n = pick(0, 8);
        for (int i = 0; i < n; ++i)
            before.push_back({i, box(), static_cast<std::uint32_t>(pick(0, 3)), pick(0, 1)});
        std::vector<Piece> now = before;
        for (int edits = pick(0, 3); edits > 0; --edits) {
            const int kind = pick(0, 4);
            if (kind == 0 && !now.empty())
                now[pick(0, static_cast<int>(now.size()) - 1)].box = box();
            else if (kind == 1 && !now.empty())
                now[pick(0, static_cast<int>(now.size()) - 1)].paint ^= 1;
            else if (kind == 2 && !now.empty())
                now.erase(now.begin() + pick(0, static_cast<int>(now.size()) - 1));
            else if (kind == 3)
                now.insert(now.begin() + pick(0, static_cast<int>(now.size())), {pick(20, 40), box(), 1});
            else if (now.size() > 1)
                std::swap(now[0], now[pick(1, static_cast<int>(now.size()) - 1)]);
        }
        std::vector<PixelRect> dirty = dirtyBetween(before, now);
        const std::string what = "round " + std::to_string(round);
        if (expectChangesCovered(before, now, dirty, what) > 0) ++changedFrames;
        LayerRegions::merge(dirty, static_cast<std::size_t>(pick(1, 4)), pick(0, 64));
        expectChangesCovered(before, now, dirty, what + ", joined");
        for (std::size_t i = 0; i < dirty.size(); ++i)
            for (std::size_t j = i + 1; j < dirty.size(); ++j)
                EXPECT_FALSE(dirty[i].overlaps(dirty[j])) << what << ": joined rectangles overlap";
    }
    EXPECT_GT(changedFrames, 100);  // the edits did change pictures
}

// The tiles laid over the scene: every pixel of every element (on the
// screen) exactly once, and nothing far from the elements.
TEST(LayerRegions, TheCoverHoldsEveryElementPixelOnce) {
    struct Case {
        const char* what;
        std::vector<Piece> pieces;
        int tile;
        long long area;
    };
    const Case cases[] = {
        {"nothing", {}, 16, 0},
        {"one box inside one tile", {{1, {1, 1, 5, 5}, 0}}, 16, 16 * 16},
        {"a box across four tiles", {{1, {10, 10, 20, 20}, 0}}, 16, 4 * 16 * 16},
        {"a box half off the screen", {{1, {-10, -10, 6, 6}, 0}}, 16, 16 * 16},
        {"overlapping boxes", {{1, {0, 0, 30, 10}, 0}, {2, {5, 5, 40, 30}, 0}}, 16, kW * kH},
        {"tiles cut at the screen's edge", {{1, {40, 28, 60, 40}, 0}}, 16, 16 * 16},
        {"small tiles", {{1, {3, 3, 4, 4}, 0}, {2, {9, 9, 11, 11}, 0}}, 4, 16 + 16},
    };
    for (const Case& c : cases) {
        const Frame f = frameOf(c.pieces);
        std::vector<std::uint8_t> scratch;
        std::vector<PixelRect> cover;
        LayerRegions::cover(f.elements, kW, kH, c.tile, scratch, cover);
        EXPECT_EQ(areaOf(cover), c.area) << c.what;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                int times = 0;
                for (const PixelRect& r : cover) times += x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
                EXPECT_LE(times, 1) << c.what << ": pixel " << x << "," << y << " laid over twice";
                if (!pixel(c.pieces, x, y).empty()) {
                    EXPECT_EQ(times, 1)
                        << c.what << ": pixel " << x << "," << y << " of an element not laid over";
                }
            }
    }
}

}  // namespace
}  // namespace sky
