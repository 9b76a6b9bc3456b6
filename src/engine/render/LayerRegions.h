#pragma once
// The bookkeeping behind the cached screen-element layer: which pixel
// rectangles must be drawn again when this frame's elements are set against
// last frame's, and which screen tiles hold any element at all (only those
// are laid over the scene). Plain arithmetic, no GL.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sky {

// Pixels [x0, x1) x [y0, y1), origin bottom-left.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    bool overlaps(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    PixelRect united(const PixelRect& o) const;
    PixelRect intersected(const PixelRect& o) const;
    bool operator==(const PixelRect&) const = default;
};

// One element as drawn: what drew it, its vertices in the frame's stream,
// how they are shaded and the pixels they can touch.
struct LayerElement {
    const void* key = nullptr;  // the component (or part of it) that drew it
    std::uint32_t first = 0;    // first vertex
    std::uint32_t count = 0;    // vertices
    int look = 0;               // shading program
    const void* texture = nullptr;
    PixelRect box;
};

class LayerRegions {
public:
    // Adds to `dirty` every rectangle whose pixels may differ between the
    // two frames. Each pixel is the elements covering it blended in order,
    // so a pixel outside every dirty rectangle must be covered by the same
    // unchanged elements in the same order in both frames. Elements of
    // the common head and tail of the two lists (matched by key) are
    // compared one by one (same shading, same box, same vertex bytes); the
    // boxes of changed ones count, and both frames' boxes of everything
    // in between (added, removed or reordered).
    static void changed(const std::vector<LayerElement>& before, const void* beforeVertices,
                        const std::vector<LayerElement>& now, const void* nowVertices, std::size_t vertexSize,
                        std::vector<PixelRect>& dirty);
    // Joins overlapping rectangles, and neighbours whose union wastes at
    // most `slack` pixels, until at most `maxRects` remain. Empty ones go.
    static void merge(std::vector<PixelRect>& rects, std::size_t maxRects, long long slack);
    // Rectangles of `tile`-pixel tiles, without overlap, covering every
    // box (clipped to the screen): runs of tiles along each row, joined
    // with the same run of the row below.
    static void cover(const std::vector<LayerElement>& elements, int width, int height, int tile,
                      std::vector<std::uint8_t>& scratch, std::vector<PixelRect>& out);
};

}  // namespace sky
