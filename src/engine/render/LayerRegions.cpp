#include "engine/render/LayerRegions.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace sky {

PixelRect PixelRect::united(const PixelRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelRect PixelRect::intersected(const PixelRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

void LayerRegions::changed(const std::vector<LayerElement>& before, const void* beforeVertices,
                           const std::vector<LayerElement>& now, const void* nowVertices,
                           std::size_t vertexSize, std::vector<PixelRect>& dirty) {
    const auto* bv = static_cast<const unsigned char*>(beforeVertices);
    const auto* nv = static_cast<const unsigned char*>(nowVertices);
    auto add = [&](const PixelRect& r) {
        if (!r.empty()) dirty.push_back(r);
    };
    auto compare = [&](const LayerElement& a, const LayerElement& b) {
        const bool same =
            a.look == b.look && a.texture == b.texture && a.count == b.count && a.box == b.box &&
            (a.count == 0 ||
             std::memcmp(bv + a.first * vertexSize, nv + b.first * vertexSize, a.count * vertexSize) == 0);
        if (same) return;
        add(a.box);
        if (!(b.box == a.box)) add(b.box);
    };
    const std::size_t nb = before.size(), nn = now.size(), shorter = std::min(nb, nn);
    std::size_t head = 0;
    while (head < shorter && before[head].key == now[head].key) ++head;
    std::size_t tail = 0;
    while (tail < shorter - head && before[nb - 1 - tail].key == now[nn - 1 - tail].key) ++tail;
    for (std::size_t i = 0; i < head; ++i) compare(before[i], now[i]);
    for (std::size_t i = 0; i < tail; ++i) compare(before[nb - 1 - i], now[nn - 1 - i]);
    for (std::size_t i = head; i < nb - tail; ++i) add(before[i].box);
    for (std::size_t i = head; i < nn - tail; ++i) add(now[i].box);
}

void LayerRegions::merge(std::vector<PixelRect>& rects, std::size_t maxRects, long long slack) {
    std::erase_if(rects, [](const PixelRect& r) { return r.empty(); });
    auto waste = [&](std::size_t i, std::size_t j) {
        return rects[i].united(rects[j]).area() - rects[i].area() - rects[j].area();
    };
    auto join = [&](std::size_t i, std::size_t j) {
        rects[i] = rects[i].united(rects[j]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
    };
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
                j = static_cast<std::size_t>(-1);
            }
    }
}

void LayerRegions::cover(const std::vector<LayerElement>& elements, int width, int height, int tile,
                         std::vector<std::uint8_t>& scratch, std::vector<PixelRect>& out) {
    out.clear();
    if (width <= 0 || height <= 0 || tile <= 0) return;
    const int cols = (width + tile - 1) / tile, rows = (height + tile - 1) / tile;
    scratch.assign(static_cast<std::size_t>(cols) * rows, 0);
    const PixelRect screen{0, 0, width, height};
    for (const LayerElement& e : elements) {
        const PixelRect b = e.box.intersected(screen);
        if (b.empty()) continue;
        for (int ty = b.y0 / tile; ty <= (b.y1 - 1) / tile; ++ty)
            std::fill_n(&scratch[static_cast<std::size_t>(ty) * cols + b.x0 / tile],
                        (b.x1 - 1) / tile - b.x0 / tile + 1, std::uint8_t{1});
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
