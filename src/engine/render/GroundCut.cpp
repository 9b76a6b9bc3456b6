#include "engine/render/GroundCut.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace sky {

namespace {

// A corner of a piece being cut: a vertex, and where it lies in the mesh,
// so that a cut through a mesh edge is made once for both its triangles.
struct Point {
    std::uint32_t index;
    std::int64_t a, b;  // on the mesh edge a < b; a == b: it is mesh vertex a; a < 0: inside a triangle
};

std::uint64_t edgeKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

float& coord(MeshVertex& v, int axis) {
    return axis == 0 ? v.px : v.pz;
}
float coord(const MeshVertex& v, int axis) {
    return axis == 0 ? v.px : v.pz;
}

MeshVertex lerp(const MeshVertex& p, const MeshVertex& q, float t) {
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    auto mixByte = [t](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(
            std::lround(static_cast<float>(a) + (static_cast<float>(b) - a) * t));
    };
    MeshVertex r;
    r.px = mix(p.px, q.px), r.py = mix(p.py, q.py), r.pz = mix(p.pz, q.pz);
    Vector3 n(mix(p.nx, q.nx), mix(p.ny, q.ny), mix(p.nz, q.nz));
    n = n.sqrMagnitude() > 0 ? n.normalized() : Vector3(p.nx, p.ny, p.nz);
    r.nx = n.x, r.ny = n.y, r.nz = n.z;
    r.r = mixByte(p.r, q.r), r.g = mixByte(p.g, q.g), r.b = mixByte(p.b, q.b), r.a = mixByte(p.a, q.a);
    r.u = mix(p.u, q.u), r.v = mix(p.v, q.v);
    return r;
}

// The mesh edge two corners of one triangle's piece both lie on, if any.
bool commonEdge(const Point& p, const Point& q, std::uint32_t& ea, std::uint32_t& eb) {
    if (p.a < 0 || q.a < 0) return false;
    const bool pCorner = p.a == p.b, qCorner = q.a == q.b;
    if (pCorner && qCorner) {
        if (p.a == q.a) return false;
        ea = static_cast<std::uint32_t>(std::min(p.a, q.a)),
        eb = static_cast<std::uint32_t>(std::max(p.a, q.a));
        return true;
    }
    if (pCorner || qCorner) {
        const Point& c = pCorner ? p : q;
        const Point& e = pCorner ? q : p;
        if (c.a != e.a && c.a != e.b) return false;
        ea = static_cast<std::uint32_t>(e.a), eb = static_cast<std::uint32_t>(e.b);
        return true;
    }
    if (p.a != q.a || p.b != q.b) return false;
    ea = static_cast<std::uint32_t>(p.a), eb = static_cast<std::uint32_t>(p.b);
    return true;
}

class Cutter {
public:
    Cutter(std::vector<MeshVertex>& v) : v_(v) {}

    // One of the box's four sides: the line coord(axis) == c; `sign` makes
    // the side outside the box negative.
    struct Line {
        int axis;
        float c, sign;
        int id;
    };

    float side(const Point& p, const Line& l) const { return (coord(v_[p.index], l.axis) - l.c) * l.sign; }

    Point cross(const Point& p, const Point& q, const Line& l) {
        std::uint32_t ea, eb;
        if (commonEdge(p, q, ea, eb)) {
            const std::uint64_t key = edgeKey(ea, eb) * 4 + static_cast<std::uint64_t>(l.id);
            if (auto found = cuts_.find(key); found != cuts_.end()) return {found->second, ea, eb};
            // From the edge's own ends, in one order: both triangles get the very same point.
            const MeshVertex a = v_[ea], b = v_[eb];
            const float t = (l.c - coord(a, l.axis)) / (coord(b, l.axis) - coord(a, l.axis));
            MeshVertex x = lerp(a, b, t);
            coord(x, l.axis) = l.c;
            const auto index = static_cast<std::uint32_t>(v_.size());
            v_.push_back(x);
            cuts_[key] = index;
            onEdge_[edgeKey(ea, eb)].emplace_back(t, index);
            return {index, ea, eb};
        }
        const MeshVertex a = v_[p.index], b = v_[q.index];
        const float t = (l.c - coord(a, l.axis)) / (coord(b, l.axis) - coord(a, l.axis));
        MeshVertex x = lerp(a, b, t);
        coord(x, l.axis) = l.c;
        const auto index = static_cast<std::uint32_t>(v_.size());
        v_.push_back(x);
        inside_.push_back(index);
        return {index, -1, -1};
    }

    // A corner of the box inside the triangle lies on the cut made before
    // it along the other axis: the piece already cut off there gets it on
    // its edge too, or it would meet the rest at a T.
    void addCorners(std::vector<Point>& poly, std::vector<Point>& scratch) const {
        if (inside_.empty()) return;
        scratch.clear();
        const std::size_t n = poly.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Point& p = poly[i];
            const Point& q = poly[(i + 1) % n];
            scratch.push_back(p);
            const MeshVertex &a = v_[p.index], &b = v_[q.index];
            for (int axis : {0, 2}) {
                if (coord(a, axis) != coord(b, axis)) continue;
                const int other = 2 - axis;
                const float from = coord(a, other), to = coord(b, other);
                const std::size_t mark = scratch.size();
                for (std::uint32_t k : inside_) {
                    const MeshVertex& x = v_[k];
                    const float w = coord(x, other);
                    if (coord(x, axis) == coord(a, axis) && (w - from) * (to - w) > 0)
                        scratch.push_back({k, -1, -1});
                }
                // In order from p to q.
                std::sort(scratch.begin() + static_cast<std::ptrdiff_t>(mark), scratch.end(),
                          [&](const Point& u, const Point& w) {
                              return std::fabs(coord(v_[u.index], other) - from) <
                                     std::fabs(coord(v_[w.index], other) - from);
                          });
            }
        }
        poly.swap(scratch);
    }
    void startTriangle() { inside_.clear(); }

    // Splits a convex piece along a line into what lies outside (on the
    // negative side) and the rest; corners on the line go to both.
    void split(const std::vector<Point>& poly, const Line& l, std::vector<Point>& out,
               std::vector<Point>& rest) {
        out.clear();
        rest.clear();
        bool anyOut = false, anyRest = false;
        const std::size_t n = poly.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Point& p = poly[i];
            const Point& q = poly[(i + 1) % n];
            const float sp = side(p, l), sq = side(q, l);
            if (sp <= 0) out.push_back(p);
            if (sp >= 0) rest.push_back(p);
            anyOut |= sp < 0;
            anyRest |= sp > 0;
            if ((sp < 0 && sq > 0) || (sp > 0 && sq < 0)) {
                const Point x = cross(p, q, l);
                out.push_back(x);
                rest.push_back(x);
            }
        }
        if (!anyOut) out.clear();
        if (!anyRest) rest.clear();
    }

    // Points made on a mesh edge, by how far along it from its lower index.
    const std::vector<std::pair<float, std::uint32_t>>* pointsOn(std::uint32_t a, std::uint32_t b) const {
        auto found = onEdge_.find(edgeKey(a, b));
        return found == onEdge_.end() ? nullptr : &found->second;
    }

private:
    std::vector<MeshVertex>& v_;
    std::unordered_map<std::uint64_t, std::uint32_t> cuts_;
    std::unordered_map<std::uint64_t, std::vector<std::pair<float, std::uint32_t>>> onEdge_;
    std::vector<std::uint32_t> inside_;  // points made inside the triangle being cut
};

// A convex piece as a fan of triangles, in its own winding. Pieces with
// corners in a row give triangles of no area: they are kept, as they close
// the sliver rounding may leave beside a neighbour's edges.
void fan(const std::vector<Point>& poly, std::vector<std::uint32_t>& out) {
    for (std::size_t i = 1; i + 1 < poly.size(); ++i) {
        const std::uint32_t a = poly[0].index, b = poly[i].index, c = poly[i + 1].index;
        if (a == b || b == c || a == c) continue;
        out.insert(out.end(), {a, b, c});
    }
}

// One box's cut over indices[first, end); returns the triangles dropped.
std::size_t cutBy(MeshData& mesh, std::size_t first, const GroundCut::Box& box) {
    const float x0 = box.min.x + GroundCut::kInset, x1 = box.max.x - GroundCut::kInset;
    const float z0 = box.min.z + GroundCut::kInset, z1 = box.max.z - GroundCut::kInset;
    constexpr float kHeightSlack = 1e-4f;  // rounding of the placement
    const float y0 = box.min.y - kHeightSlack, y1 = box.max.y + kHeightSlack;
    auto& idx = mesh.indices;
    const std::size_t verticesBefore = mesh.vertices.size();
    const std::size_t end = first + (idx.size() - first) / 3 * 3;
    Cutter cutter(mesh.vertices);
    const Cutter::Line lines[4] = {{0, x0, 1, 0}, {0, x1, -1, 1}, {2, z0, 1, 2}, {2, z1, -1, 3}};

    // The triangles the box reaches, cut; their pieces kept by triangle.
    std::vector<std::uint32_t> pieces;
    std::vector<std::pair<std::size_t, std::size_t>> cutRange((end - first) / 3, {0, 0});
    std::vector<bool> reached((end - first) / 3, false);
    std::size_t dropped = 0;
    std::vector<Point> poly, out, rest;
    std::vector<std::vector<Point>> kept;
    for (std::size_t t = first; t < end; t += 3) {
        float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
        for (std::size_t k = 0; k < 3; ++k) {
            const MeshVertex& p = mesh.vertices[idx[t + k]];
            lo[0] = std::min(lo[0], p.px), hi[0] = std::max(hi[0], p.px);
            lo[1] = std::min(lo[1], p.pz), hi[1] = std::max(hi[1], p.pz);
        }
        if (hi[0] <= x0 || lo[0] >= x1 || hi[1] <= z0 || lo[1] >= z1) continue;
        const std::size_t tri = (t - first) / 3;
        reached[tri] = true;
        const std::size_t from = pieces.size();
        cutter.startTriangle();
        poly.clear();
        for (std::size_t k = 0; k < 3; ++k) poly.push_back({idx[t + k], idx[t + k], idx[t + k]});
        kept.clear();
        for (const Cutter::Line& l : lines) {
            cutter.split(poly, l, out, rest);
            if (out.size() >= 3) kept.push_back(out);
            poly.swap(rest);
            if (poly.size() < 3) break;
        }
        if (poly.size() >= 3) {
            bool inside = true;
            for (const Point& p : poly) {
                const float y = mesh.vertices[p.index].py;
                inside &= y >= y0 && y <= y1;
            }
            if (inside)
                ++dropped;
            else
                kept.push_back(poly);
        }
        for (std::vector<Point>& piece : kept) {
            cutter.addCorners(piece, out);
            fan(piece, pieces);
        }
        cutRange[tri] = {from, pieces.size()};
    }
    if (dropped == 0) {
        mesh.vertices.resize(verticesBefore);
        return 0;
    }

    // Every triangle again, in order: the cut ones by their pieces, the
    // others with the points made on their edges put in.
    std::vector<std::uint32_t> result;
    result.reserve(end - first + pieces.size());
    for (std::size_t t = first; t < end; t += 3) {
        const std::size_t tri = (t - first) / 3;
        if (reached[tri]) {
            result.insert(result.end(), pieces.begin() + static_cast<std::ptrdiff_t>(cutRange[tri].first),
                          pieces.begin() + static_cast<std::ptrdiff_t>(cutRange[tri].second));
            continue;
        }
        poly.clear();
        bool any = false;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t p = idx[t + k], q = idx[t + (k + 1) % 3];
            poly.push_back({p, p, p});
            const auto* on = cutter.pointsOn(p, q);
            if (!on) continue;
            any = true;
            // Along p to q: by t from the lower index's end.
            std::vector<std::pair<float, std::uint32_t>> along(*on);
            std::sort(along.begin(), along.end());
            if (p > q) std::reverse(along.begin(), along.end());
            for (const auto& [f, i] : along) poly.push_back({i, -1, -1});
        }
        if (any)
            fan(poly, result);
        else
            result.insert(result.end(), {idx[t], idx[t + 1], idx[t + 2]});
    }
    idx.resize(first);
    idx.insert(idx.end(), result.begin(), result.end());
    return dropped;
}

}  // namespace

std::size_t GroundCut::apply(MeshData& mesh, std::size_t first, const std::vector<Box>& boxes) {
    std::size_t dropped = 0;
    for (const Box& b : boxes) {
        if (std::min(b.max.x - b.min.x, b.max.z - b.min.z) < kSmallestSide) continue;
        dropped += cutBy(mesh, first, b);
    }
    return dropped;
}

}  // namespace sky
