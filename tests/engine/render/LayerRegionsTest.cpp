// The cached screen-element layer draws again only the rectangles the
// bookkeeping calls dirty, and lays over only the tiles it says hold
// elements. A pixel it misses keeps last frame's picture: these tests paint
// both frames on a small grid (each pixel: the elements covering it, in
// order, with their looks) and require every pixel that differs to lie in a
// dirty rectangle, before and after the rectangles are joined.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

int keys[64];  // what the pieces' keys point at

Frame frameOf(const std::vector<Piece>& pieces) {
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

// Elements that keep changing are drawn straight over the layer instead of
// being drawn again into it: each case plays frames (the pieces of frame i)
// and names the frames in which the watched element (key 2) is straight.
TEST(LayerRegions, RestlessElementsGoStraightAndComeBackWhenCalm) {
    using Frames = std::vector<Piece> (*)(int);
    struct Case {
        const char* what;
        Frames frames;
        int count;
        std::vector<std::pair<int, int>> straight;  // [from, to) frame ranges
    };
    // A panel (1), a marker over it (2) and, in some cases, something after them (3).
    const Case cases[] = {
        {"a marker that stays put stays in the layer",
         [](int) { return std::vector<Piece>{{1, kPanel, 7}, {2, kLabel, 9}}; }, 40, {}},
        {"a marker moving every frame goes straight on its second move",
         [](int i) {
             return std::vector<Piece>{{1, kPanel, 7}, {2, {4 + i % 3, 4, 12, 8}, 9}};
         },
         40, {{2, 40}}},
        {"a marker that stops comes back after its heat is gone",
         [](int i) {
             return std::vector<Piece>{{1, kPanel, 7}, {2, {4 + std::min(i, 5) % 3, 4, 12, 8}, 9}};
         },
         80, {{2, 5 + 5 * LayerRegions::kHeatPerChange}}},
        {"a figure changing once a second stays in the layer",
         [](int i) {
             return std::vector<Piece>{{1, kPanel, 7}, {2, kLabel, static_cast<std::uint32_t>(i / 50)}};
         },
         200, {}},
        {"under a later element kept in the layer it stays in the layer",
         [](int i) {
             return std::vector<Piece>{{1, kPanel, 7}, {2, {4 + i % 3, 4, 12, 8}, 9}, {3, {10, 6, 16, 12}, 5}};
         },
         40, {}},
        {"under a later restless element it still goes straight",
         [](int i) {
             return std::vector<Piece>{
                 {1, kPanel, 7}, {2, {4 + i % 3, 4, 12, 8}, 9}, {3, {10, 6, 16, 12}, static_cast<std::uint32_t>(i)}};
         },
         40, {{2, 40}}},
        {"a later element elsewhere does not hold it back",
         [](int i) {
             return std::vector<Piece>{{1, kPanel, 7}, {2, {4 + i % 3, 4, 12, 8}, 9}, {3, kIcon, 5}};
         },
         40, {{2, 40}}},
        {"found again after others come before it",
         [](int i) {
             std::vector<Piece> p{{1, kPanel, 7}, {2, {4 + i % 3, 4, 12, 8}, 9}};
             for (int k = 0; k < i % 4; ++k) p.insert(p.begin(), Piece{10 + k, kIcon, 5});
             return p;
         },
         40, {{2, 40}}},
    };
    for (const Case& c : cases) {
        std::vector<LayerElement> before;
        std::vector<std::uint32_t> beforeVertices;
        for (int i = 0; i < c.count; ++i) {
            Frame now = frameOf(c.frames(i));
            LayerRegions::markRestless(before, beforeVertices.data(), now.elements, now.vertices.data(),
                                       sizeof(std::uint32_t));
            bool want = false;
            for (const auto& [from, to] : c.straight) want = want || (i >= from && i < to);
            for (std::size_t k = 0; k < now.elements.size(); ++k) {
                const LayerElement& e = now.elements[k];
                if (e.key == &keys[2]) {
                    EXPECT_EQ(e.straight, want) << c.what << ", frame " << i;
                }
                // Straight elements are drawn after the layer: none may lie
                // under an element the layer keeps.
                for (std::size_t j = k + 1; j < now.elements.size(); ++j)
                    EXPECT_FALSE(e.straight && !now.elements[j].straight && e.box.overlaps(now.elements[j].box))
                        << c.what << ", frame " << i << ": a straight element under a kept one";
            }
            before = now.elements;
            beforeVertices = now.vertices;
        }
    }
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
        LayerRegions::cover(f.elements, nullptr, 0, kW, kH, c.tile, scratch, cover);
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

// Shapes as the renderer sends them, triangles in pixel space: the tiles
// laid over must hold every pixel whose centre a triangle reaches (edges
// included) exactly once, and leave out the tiles that none reaches.
TEST(LayerRegions, TheCoverFollowsTheTrianglesNotTheirBoxes) {
    struct Point {
        float x, y;
    };
    struct Case {
        const char* what;
        std::vector<std::vector<Point>> elements;  // triangles, three points each
        int tile;
        long long area;       // -1: not checked
        Point emptyPixel{-1, -1};  // a pixel inside the box that must stay out
    };
    // An annulus of 16 segments, 40 pixels across and 4 thick, around (24, 16).
    std::vector<Point> ring;
    for (int i = 0; i < 16; ++i) {
        const float a = 6.2831853f * i / 16, b = 6.2831853f * (i + 1) / 16;
        const Point o0{24 + 20 * std::cos(a), 16 + 20 * std::sin(a)}, o1{24 + 20 * std::cos(b), 16 + 20 * std::sin(b)},
            i0{24 + 16 * std::cos(a), 16 + 16 * std::sin(a)}, i1{24 + 16 * std::cos(b), 16 + 16 * std::sin(b)};
        ring.insert(ring.end(), {o0, i0, o1, o1, i0, i1});
    }
    const Case cases[] = {
        {"a box of two triangles", {{{2, 2}, {14, 2}, {14, 6}, {2, 2}, {14, 6}, {2, 6}}}, 8, 2 * 64},
        {"a half square leaves the far corner out", {{{0, 0}, {32, 0}, {0, 32}}}, 8, 10 * 64, {30, 30}},
        {"wound the other way", {{{0, 0}, {0, 32}, {32, 0}}}, 8, 10 * 64, {30, 30}},
        {"an edge on a tile's border reaches no further", {{{0, 0}, {16, 0}, {16, 16}, {0, 0}, {16, 16}, {0, 16}}},
         8, 4 * 64},
        {"a ring leaves its hole out", {ring}, 8, -1, {24, 16}},
        {"a sliver across the screen", {{{0, 0}, {48, 31}, {47, 31}}}, 8, -1, {40, 4}},
        {"a flat triangle draws nothing", {{{0, 0}, {20, 10}, {40, 20}}}, 8, 0},
        {"far off the screen", {{{-1e30f, -1e30f}, {-1e29f, -1e30f}, {-1e30f, -1e29f}}}, 8, 0},
        {"half off the screen", {{{-20, -20}, {6, -20}, {-20, 6}}}, 8, 64},
        {"two shapes in one tile", {{{1, 1}, {3, 1}, {1, 3}}, {{5, 5}, {7, 5}, {5, 7}}}, 8, 64},
    };
    for (const Case& c : cases) {
        std::vector<Point> vertices;
        std::vector<LayerElement> elements;
        for (const auto& tris : c.elements) {
            LayerElement e;
            e.first = static_cast<std::uint32_t>(vertices.size());
            e.count = static_cast<std::uint32_t>(tris.size());
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (const Point& p : tris) {
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
                vertices.push_back(p);
            }
            auto clampInt = [](float v) { return static_cast<int>(std::clamp(v, -1e6f, 1e6f)); };
            e.box = {clampInt(std::floor(x0)) - 1, clampInt(std::floor(y0)) - 1, clampInt(std::ceil(x1)) + 1,
                     clampInt(std::ceil(y1)) + 1};
            elements.push_back(e);
        }
        std::vector<std::uint8_t> scratch;
        std::vector<PixelRect> cover;
        LayerRegions::cover(elements, vertices.data(), sizeof(Point), kW, kH, c.tile, scratch, cover);
        if (c.area >= 0) {
            EXPECT_EQ(areaOf(cover), c.area) << c.what;
        }
        auto laid = [&](int x, int y) {
            int times = 0;
            for (const PixelRect& r : cover) times += x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
            return times;
        };
        auto reached = [&](int x, int y) {
            const float px = x + 0.5f, py = y + 0.5f;
            for (std::size_t i = 0; i + 2 < vertices.size(); i += 3) {
                const Point a = vertices[i], b = vertices[i + 1], d = vertices[i + 2];
                auto side = [&](Point p, Point q) { return (q.x - p.x) * (py - p.y) - (q.y - p.y) * (px - p.x); };
                const float s0 = side(a, b), s1 = side(b, d), s2 = side(d, a);
                const float area = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
                if (area != 0 && ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0))) return true;
            }
            return false;
        };
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                EXPECT_LE(laid(x, y), 1) << c.what << ": pixel " << x << "," << y << " laid over twice";
                if (reached(x, y)) {
                    EXPECT_EQ(laid(x, y), 1) << c.what << ": pixel " << x << "," << y << " drawn, not laid over";
                }
            }
        if (c.emptyPixel.x >= 0) {
            EXPECT_EQ(laid(static_cast<int>(c.emptyPixel.x), static_cast<int>(c.emptyPixel.y)), 0)
                << c.what << ": an empty tile laid over";
        }
    }
}

}  // namespace
}  // namespace sky
