/*
 * Works out what a cached layer of screen elements must redraw and which parts of the screen it
 * occupies. changed() and markRestless() both set last frame's elements against this frame's,
 * matched by key and judged by the same byte comparison. merge() cuts a list of rectangles down to
 * a few disjoint ones; cover() stamps triangles into a tile grid and reads rectangles back out. No
 * state is kept here: restlessness travels in the elements' own heat and straight fields, so the
 * marked list must come back as `before` next frame.
 */
#include "engine/render/LayerRegions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace sky {

// An empty side is left out, since its corners would stretch the result: {0,0,0,0} with
// {100,100,110,110} would otherwise give {0,0,110,110}.
PixelRect PixelRect::united(const PixelRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

// Rectangles that do not meet give x1 < x0 or y1 < y0, which empty() and area() take as nothing,
// so callers test empty() afterwards.
PixelRect PixelRect::intersected(const PixelRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

namespace {

// `first` is left out on purpose: an element whose vertices merely moved within the stream still
// counts as the same. The count test comes before memcmp, so both ranges have equal length.
bool sameDrawing(const LayerElement& a, const unsigned char* av, const LayerElement& b, const unsigned char* bv,
                 std::size_t vertexSize) {
    return a.look == b.look && a.texture == b.texture && a.count == b.count && a.box == b.box &&
           (a.count == 0 || std::memcmp(av + a.first * vertexSize, bv + b.first * vertexSize,
                                        a.count * vertexSize) == 0);
}

}  // namespace

void LayerRegions::markRestless(const std::vector<LayerElement>& before, const void* beforeVertices,
                                std::vector<LayerElement>& now, const void* nowVertices, std::size_t vertexSize) {
    const auto* bv = static_cast<const unsigned char*>(beforeVertices);
    const auto* nv = static_cast<const unsigned char*>(nowVertices);
    // While both lists run in step the cursor finds the match at once. After a miss the whole old
    // list is searched and the cursor resumes just behind the match.
    std::size_t cursor = 0;
    for (LayerElement& e : now) {
        // Both frames list nearly the same elements in the same order.
        const LayerElement* was = nullptr;
        if (cursor < before.size() && before[cursor].key == e.key) {
            was = &before[cursor++];
        } else {
            for (std::size_t j = 0; j < before.size(); ++j)
                if (before[j].key == e.key) {
                    was = &before[j];
                    cursor = j + 1;
                    break;
                }
        }
        // A newcomer starts cold, so appearing does not count as a change.
        if (!was) {
            e.heat = 0;
            e.straight = false;
            continue;
        }
        const bool changed = !sameDrawing(*was, bv, e, nv, vertexSize);
        // The cap bounds the cooling time: however long an element kept changing, 64 unchanged
        // frames bring it back to 0.
        e.heat = std::clamp(was->heat + (changed ? kHeatPerChange : -1), 0, kHeatMax);
        // Two thresholds stop flicker between the modes. Changes in two successive frames give
        // heat 8, then 16, and the element goes straight; change, rest, change gives 8, 7, 15 and
        // it stays in the layer. Once straight, it stays so until its heat is 0.
        e.straight = was->straight ? e.heat > 0 : e.heat >= kHeatStraight;
    }
    // Last to first: whether an element may go straight depends on the ones
    // drawn after it.
    for (std::size_t i = now.size(); i-- > 0;) {
        // Later elements already have their final flag here, so one pass is enough: if C is kept
        // and overlaps B, B is put back, and then A under B is put back as well. Heat is
        // untouched, so a hot element is tried again next frame.
        LayerElement& e = now[i];
        for (std::size_t k = i + 1; e.straight && k < now.size(); ++k)
            if (!now[k].straight && now[k].box.overlaps(e.box)) e.straight = false;
    }
}

// Appends to `dirty` without clearing it; the rectangles may overlap one another.
void LayerRegions::changed(const std::vector<LayerElement>& before, const void* beforeVertices,
                           const std::vector<LayerElement>& now, const void* nowVertices,
                           std::size_t vertexSize, std::vector<PixelRect>& dirty) {
    const auto* bv = static_cast<const unsigned char*>(beforeVertices);
    const auto* nv = static_cast<const unsigned char*>(nowVertices);
    auto add = [&](const PixelRect& r) {
        if (!r.empty()) dirty.push_back(r);
    };
    auto compare = [&](const LayerElement& a, const LayerElement& b) {
        if (sameDrawing(a, bv, b, nv, vertexSize)) return;
        add(a.box);
        // An element that moved dirties both its old place, to be cleared, and its new one.
        if (!(b.box == a.box)) add(b.box);
    };
    const std::size_t nb = before.size(), nn = now.size(), shorter = std::min(nb, nn);
    std::size_t head = 0;
    while (head < shorter && before[head].key == now[head].key) ++head;
    // Limiting the tail to what the head left over keeps an element from being counted in both,
    // and keeps nb - tail from falling below head.
    std::size_t tail = 0;
    while (tail < shorter - head && before[nb - 1 - tail].key == now[nn - 1 - tail].key) ++tail;
    for (std::size_t i = 0; i < head; ++i) compare(before[i], now[i]);
    for (std::size_t i = 0; i < tail; ++i) compare(before[nb - 1 - i], now[nn - 1 - i]);
    // From A B C D to A C B D, head and tail are 1 each, and B and C are added from both frames
    // even with equal bytes, because their blending order changed.
    for (std::size_t i = head; i < nb - tail; ++i) add(before[i].box);
    for (std::size_t i = head; i < nn - tail; ++i) add(now[i].box);
}

void LayerRegions::merge(std::vector<PixelRect>& rects, std::size_t maxRects, long long slack) {
    std::erase_if(rects, [](const PixelRect& r) { return r.empty(); });
    // Pixels the union covers beyond the two: {0,0,10,10} and {12,0,22,10} waste 220 - 100 - 100 =
    // 20. Overlap lowers the figure, even below zero.
    auto waste = [&](std::size_t i, std::size_t j) {
        return rects[i].united(rects[j]).area() - rects[i].area() - rects[j].area();
    };
    // Needs i < j, so that erasing j leaves index i valid.
    auto join = [&](std::size_t i, std::size_t j) {
        rects[i] = rects[i].united(rects[j]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
    };
    // Starts over after a join, as indices have shifted and the grown rectangle may now reach ones
    // already passed. Each round removes a rectangle, so it ends.
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < rects.size() && !again; ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                if (rects[i].overlaps(rects[j]) || waste(i, j) <= slack) {
                    join(i, j);
                    again = true;
                    break;
                }
    }
    // Still too many: join the cheapest pair whatever it wastes. A limit of 0 acts as 1, which
    // guarantees a pair to join.
    while (rects.size() > std::max<std::size_t>(1, maxRects)) {
        std::size_t bi = 0, bj = 1;
        long long best = std::numeric_limits<long long>::max();
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                if (const long long w = waste(i, j); w < best) {
                    best = w;
                    bi = i;
                    bj = j;
                }
        join(bi, bj);
        // The joined rectangle may now overlap others: keep the set disjoint.
        for (std::size_t j = 0; j < rects.size(); ++j)
            if (j != bi && rects[bi].overlaps(rects[j])) {
                const std::size_t keep = std::min(bi, j), drop = std::max(bi, j);
                join(keep, drop);
                bi = keep;
                // Wraps to 0 at the ++j, so the larger union is tested against the whole list
                // again.
                j = static_cast<std::size_t>(-1);
            }
    }
}

namespace {

// A view of the caller's cells, row by row from the bottom; 1 marks a tile in use.
struct TileGrid {
    std::uint8_t* cells;
    int cols, rows, tile;

    // Both ends are inclusive and must already lie within the grid.
    void fill(int tx0, int ty0, int tx1, int ty1) {
        for (int ty = ty0; ty <= ty1; ++ty)
            std::fill_n(cells + static_cast<std::size_t>(ty) * cols + tx0, tx1 - tx0 + 1, std::uint8_t{1});
    }
    // Tiles whose pixel centres' span the triangle reaches. Each tile is
    // tried against the three edges (the box wholly outside one of them
    // holds no centre inside); a little slack is for the rasteriser's
    // snapping of vertices to its sub-pixel grid.
    void triangle(float ax, float ay, float bx, float by, float cx, float cy) {
        const float area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
        if (!(area != 0)) return;  // draws nothing (or not finite)
        constexpr float kSnap = 1.0f / 64;
        // First and last pixel centre within a tile, widened by the slack: for 16-pixel tiles
        // 0.484375 and 15.515625.
        const float lo = 0.5f - kSnap, hi = static_cast<float>(tile) - 0.5f + kSnap;
        const float minX = std::min({ax, bx, cx}), maxX = std::max({ax, bx, cx}),
                    minY = std::min({ay, by, cy}), maxY = std::max({ay, by, cy});
        // Tile t spans centres t * tile + [lo, hi]: the ones the box reaches.
        const float t = static_cast<float>(tile);
        // Lowest tile whose last centre reaches v. Clamping before the cast keeps far-off
        // coordinates within int range, and a triangle wholly off the screen ends up with an empty
        // range.
        auto first = [&](float v, int limit) {
            return static_cast<int>(std::ceil(std::clamp((v - hi) / t, -1.0f, static_cast<float>(limit))));
        };
        auto last = [&](float v, int limit) {
            return static_cast<int>(std::floor(std::clamp((v - lo) / t, -1.0f, static_cast<float>(limit))));
        };
        const int tx0 = std::max(0, first(minX, cols)), tx1 = std::min(cols - 1, last(maxX, cols)),
                  ty0 = std::max(0, first(minY, rows)), ty1 = std::min(rows - 1, last(maxY, rows));
        if (tx0 > tx1 || ty0 > ty1) return;
        if (tx0 == tx1 && ty0 == ty1) {
            fill(tx0, ty0, tx1, ty1);
            return;
        }
        // Edge functions, positive inside whichever way the triangle winds.
        const float s = area > 0 ? 1.0f : -1.0f;
        const float ex[3] = {ax, bx, cx}, ey[3] = {ay, by, cy};
        float nx[3], ny[3], off[3];
        // Edge k runs from corner k to the next; `off` makes its function zero along the edge
        // itself.
        for (int k = 0; k < 3; ++k) {
            const int j = (k + 1) % 3;
            nx[k] = -(ey[j] - ey[k]) * s;
            ny[k] = (ex[j] - ex[k]) * s;
            off[k] = -(nx[k] * ex[k] + ny[k] * ey[k]);
        }
        for (int ty = ty0; ty <= ty1; ++ty) {
            const float y0 = static_cast<float>(ty * tile) + lo, y1 = static_cast<float>(ty * tile) + hi;
            for (int tx = tx0; tx <= tx1; ++tx) {
                const float x0 = static_cast<float>(tx * tile) + lo, x1 = static_cast<float>(tx * tile) + hi;
                bool outside = false;
                // Tests the tile corner farthest along the inward normal: if even that is
                // negative, the whole tile lies beyond the edge.
                for (int k = 0; k < 3 && !outside; ++k)
                    outside = nx[k] * (nx[k] > 0 ? x1 : x0) + ny[k] * (ny[k] > 0 ? y1 : y0) + off[k] < 0;
                if (!outside) cells[static_cast<std::size_t>(ty) * cols + tx] = 1;
            }
        }
    }
};

}  // namespace

void LayerRegions::cover(const std::vector<LayerElement>& elements, const void* vertices, std::size_t vertexSize,
                         int width, int height, int tile, std::vector<std::uint8_t>& scratch,
                         std::vector<PixelRect>& out) {
    out.clear();
    if (width <= 0 || height <= 0 || tile <= 0) return;
    // Rounds up, so a part tile at the right or top gets a cell: width 100 with 16-pixel tiles
    // gives 7 columns.
    const int cols = (width + tile - 1) / tile, rows = (height + tile - 1) / tile;
    scratch.assign(static_cast<std::size_t>(cols) * rows, 0);
    TileGrid grid{scratch.data(), cols, rows, tile};
    const auto* base = static_cast<const unsigned char*>(vertices);
    auto at = [&](std::size_t i, float& x, float& y) {
        std::memcpy(&x, base + i * vertexSize, sizeof x);
        std::memcpy(&y, base + i * vertexSize + sizeof x, sizeof y);
    };
    const PixelRect screen{0, 0, width, height};
    for (const LayerElement& e : elements) {
        const PixelRect b = e.box.intersected(screen);
        if (b.empty()) continue;
        // x1 and y1 are exclusive, hence the -1: a box [0, 16) fills tile 0 and not tile 1.
        if (!base || e.count % 3 != 0) {
            grid.fill(b.x0 / tile, b.y0 / tile, (b.x1 - 1) / tile, (b.y1 - 1) / tile);
            continue;
        }
        for (std::size_t i = e.first; i < e.first + e.count; i += 3) {
            float ax, ay, bx, by, cx, cy;
            at(i, ax, ay);
            at(i + 1, bx, by);
            at(i + 2, cx, cy);
            grid.triangle(ax, ay, bx, by, cx, cy);
        }
    }
    for (int ty = 0; ty < rows; ++ty) {
        const std::uint8_t* row = &scratch[static_cast<std::size_t>(ty) * cols];
        const int y0 = ty * tile, y1 = std::min(height, y0 + tile);
        for (int tx = 0; tx < cols;) {
            if (!row[tx]) {
                ++tx;
                continue;
            }
            const int start = tx;
            while (tx < cols && row[tx]) ++tx;
            const PixelRect run{start * tile, y0, std::min(width, tx * tile), y1};
            // Rows go upwards, so a match ends exactly where this row starts. With 16-pixel tiles,
            // columns 2 to 4 in rows 0 and 1 become {32,0,80,32}; a run of another width opens a
            // new rectangle.
            auto above = std::find_if(out.begin(), out.end(), [&](const PixelRect& r) {
                return r.y1 == y0 && r.x0 == run.x0 && r.x1 == run.x1;
            });
            if (above != out.end())
                above->y1 = y1;
            else
                out.push_back(run);
        }
    }
}

}  // namespace sky
