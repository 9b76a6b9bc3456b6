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
    // How restless it has been of late (raised by each frame it changed,
    // lowered by each it did not), and whether it is drawn straight over the
    // laid-over layer rather than kept in it.
    int heat = 0;
    bool straight = false;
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
    // Carries each element's restlessness over from last frame (matched by
    // key) and picks the ones to draw straight over the layer: an element
    // that changes frame after frame (a moving marker, a running figure) costs
    // its rectangle cleared and drawn again, with everything under it, each
    // frame in the layer, but only its own pixels drawn straight. It goes
    // straight after changing in two frames close together and comes back
    // after about a second unchanged, and only while no later element kept
    // in the layer overlaps it (it must still show over what it was over).
    static void markRestless(const std::vector<LayerElement>& before, const void* beforeVertices,
                             std::vector<LayerElement>& now, const void* nowVertices, std::size_t vertexSize);
    static constexpr int kHeatPerChange = 8, kHeatStraight = 16, kHeatMax = 64;
    // Joins overlapping rectangles, and neighbours whose union wastes at
    // most `slack` pixels, until at most `maxRects` remain. Empty ones go.
    static void merge(std::vector<PixelRect>& rects, std::size_t maxRects, long long slack);
    // Rectangles of `tile`-pixel tiles, without overlap, covering every
    // pixel an element's triangles can draw (clipped to the screen): runs of
    // tiles along each row, joined with the same run of the row below. A
    // tile counts only where a triangle reaches one of its pixel centres'
    // span, so the empty corners of round shapes and the inside of rings
    // stay out. `vertices` starts with each vertex's x, y (floats); an
    // element whose count is not a whole number of triangles counts its box.
    static void cover(const std::vector<LayerElement>& elements, const void* vertices, std::size_t vertexSize,
                      int width, int height, int tile, std::vector<std::uint8_t>& scratch,
                      std::vector<PixelRect>& out);
};

}  // namespace sky
