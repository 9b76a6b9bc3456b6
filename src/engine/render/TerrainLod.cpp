#include "engine/render/TerrainLod.h"

#include <algorithm>
#include <cmath>

namespace sky {

namespace {

struct P2 {
    double x, z;
};

double cross(P2 o, P2 a, P2 b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

// The part of convex polygon `poly` on the inner side of the edge a -> b of
// a triangle whose corners turn the way `turn` says (+1 or -1).
void clipBy(const std::vector<P2>& poly, P2 a, P2 b, double turn, std::vector<P2>& out) {
    out.clear();
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        const P2 p = poly[i], q = poly[(i + 1) % n];
        const double sp = cross(a, b, p) * turn, sq = cross(a, b, q) * turn;
        if (sp >= 0) out.push_back(p);
        if ((sp > 0 && sq < 0) || (sp < 0 && sq > 0)) {
            const double t = sp / (sp - sq);
            out.push_back({p.x + (q.x - p.x) * t, p.z + (q.z - p.z) * t});
        }
    }
}

// Height of the plane through a triangle at (x, z); false for a triangle of no area seen from above.
struct Plane {
    double a = 0, b = 0, c = 0;  // y = a x + b z + c
    bool ok = false;
    Plane(const MeshVertex& p, const MeshVertex& q, const MeshVertex& r) {
        const double ux = q.px - p.px, uz = q.pz - p.pz, uy = q.py - p.py;
        const double vx = r.px - p.px, vz = r.pz - p.pz, vy = r.py - p.py;
        const double det = ux * vz - uz * vx;
        if (std::fabs(det) < 1e-12) return;
        a = (uy * vz - uz * vy) / det;
        b = (ux * vy - uy * vx) / det;
        c = p.py - a * p.px - b * p.pz;
        ok = true;
    }
    double at(P2 p) const { return a * p.x + b * p.z + c; }
};

}  // namespace

void TerrainLod::gridSize(const MeshData& grid, int& nx, int& nz) {
    nx = nz = 0;
    const auto& v = grid.vertices;
    if (v.size() < 4) return;
    std::size_t row = 1;
    while (row < v.size() && v[row].pz == v[0].pz && v[row].px > v[row - 1].px) ++row;
    if (row < 2 || v.size() % row != 0) return;
    const std::size_t rows = v.size() / row;
    if (rows < 2 || grid.indices.size() != (row - 1) * (rows - 1) * 6) return;
    // Every cell's two triangles over its own four corners.
    for (std::size_t j = 0; j + 1 < rows; ++j)
        for (std::size_t i = 0; i + 1 < row; ++i) {
            const std::size_t first = (j * (row - 1) + i) * 6;
            const std::uint32_t a = static_cast<std::uint32_t>(j * row + i);
            for (std::size_t k = 0; k < 6; ++k) {
                const std::uint32_t x = grid.indices[first + k];
                if (x != a && x != a + 1 && x != a + row && x != a + row + 1) return;
            }
        }
    nx = static_cast<int>(row);
    nz = static_cast<int>(rows);
}

float TerrainLod::largestDifference(const std::vector<MeshVertex>& v, const std::uint32_t* a,
                                    std::size_t aCount, const std::uint32_t* b, std::size_t bCount) {
    double most = 0;
    std::vector<P2> poly, scratch;
    for (std::size_t s = 0; s + 2 < aCount; s += 3) {
        const MeshVertex &a0 = v[a[s]], &a1 = v[a[s + 1]], &a2 = v[a[s + 2]];
        const Plane pa(a0, a1, a2);
        if (!pa.ok) continue;
        for (std::size_t t = 0; t + 2 < bCount; t += 3) {
            const MeshVertex &b0 = v[b[t]], &b1 = v[b[t + 1]], &b2 = v[b[t + 2]];
            const Plane pb(b0, b1, b2);
            if (!pb.ok) continue;
            poly = {{a0.px, a0.pz}, {a1.px, a1.pz}, {a2.px, a2.pz}};
            const P2 c[3] = {{b0.px, b0.pz}, {b1.px, b1.pz}, {b2.px, b2.pz}};
            const double turn = cross(c[0], c[1], c[2]) > 0 ? 1.0 : -1.0;
            for (int e = 0; e < 3 && !poly.empty(); ++e) {
                clipBy(poly, c[e], c[(e + 1) % 3], turn, scratch);
                poly.swap(scratch);
            }
            // The difference of two planes is linear: largest at a corner of their overlap.
            for (const P2& p : poly) most = std::max(most, std::fabs(pa.at(p) - pb.at(p)));
        }
    }
    return static_cast<float>(most);
}

bool TerrainLod::heightRange(const std::vector<MeshVertex>& v, const std::uint32_t* tris, std::size_t count,
                             float x0, float z0, float x1, float z1, float& lowest, float& highest) {
    bool any = false;
    lowest = 1e30f, highest = -1e30f;
    std::vector<P2> poly, scratch;
    // The rectangle's sides, counter-clockwise.
    const P2 corners[4] = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
    for (std::size_t t = 0; t + 2 < count; t += 3) {
        const MeshVertex &a = v[tris[t]], &b = v[tris[t + 1]], &c = v[tris[t + 2]];
        const Plane plane(a, b, c);
        if (!plane.ok) continue;
        poly = {{a.px, a.pz}, {b.px, b.pz}, {c.px, c.pz}};
        for (int e = 0; e < 4 && !poly.empty(); ++e) {
            clipBy(poly, corners[e], corners[(e + 1) % 4], 1.0, scratch);
            poly.swap(scratch);
        }
        // Linear over the piece: its extremes are at its corners.
        for (const P2& p : poly) {
            const auto h = static_cast<float>(plane.at(p));
            lowest = std::min(lowest, h), highest = std::max(highest, h);
            any = true;
        }
    }
    return any;
}

bool TerrainLod::build(const MeshData& grid, std::vector<Block>& blocks) {
    blocks.clear();
    int nx = 0, nz = 0;
    gridSize(grid, nx, nz);
    if (nx == 0) return false;
    const auto& v = grid.vertices;
    const int cx = nx - 1, cz = nz - 1;
    auto vertex = [nx](int i, int j) { return static_cast<std::uint32_t>(j * nx + i); };
    // Coarse grid lines of a block's span: every second one, and its far end.
    auto lines = [](int from, int to, std::vector<int>& out) {
        out.clear();
        for (int k = from; k < to; k += 2) out.push_back(k);
        out.push_back(to);
    };
    std::vector<int> xs, zs;
    std::vector<std::uint32_t> fine, cell;
    for (int j0 = 0; j0 < cz; j0 += kBlockCells)
        for (int i0 = 0; i0 < cx; i0 += kBlockCells) {
            Block b;
            b.i0 = i0, b.j0 = j0;
            b.i1 = std::min(cx, i0 + kBlockCells), b.j1 = std::min(cz, j0 + kBlockCells);
            // Narrower than three cells, a coarse cell would have its border
            // on two opposite sides and no corner to fan from.
            if (b.i1 - b.i0 < 3 || b.j1 - b.j0 < 3) {
                blocks.push_back(std::move(b));
                continue;
            }
            lines(b.i0, b.i1, xs);
            lines(b.j0, b.j1, zs);
            float error = 0;
            for (std::size_t zk = 0; zk + 1 < zs.size(); ++zk)
                for (std::size_t xk = 0; xk + 1 < xs.size(); ++xk) {
                    const int a = xs[xk], bx = xs[xk + 1], c = zs[zk], d = zs[zk + 1];
                    // The cell's outline, counter-clockwise seen from above
                    // (x right, z up), with the grid's vertices along the
                    // block's border put in. corner[k]: where corner k sits in it.
                    std::uint32_t ring[8];
                    int n = 0, corner[4];
                    corner[0] = n, ring[n++] = vertex(a, c);
                    if (c == b.j0 && bx - a == 2) ring[n++] = vertex(a + 1, c);
                    corner[1] = n, ring[n++] = vertex(bx, c);
                    if (bx == b.i1 && d - c == 2) ring[n++] = vertex(bx, c + 1);
                    corner[2] = n, ring[n++] = vertex(bx, d);
                    if (d == b.j1 && bx - a == 2) ring[n++] = vertex(a + 1, d);
                    corner[3] = n, ring[n++] = vertex(a, d);
                    if (a == b.i0 && d - c == 2) ring[n++] = vertex(a, c + 1);
                    cell.clear();
                    // The grid's triangles turn the other way round: each is put in reversed.
                    auto tri = [&cell](std::uint32_t p, std::uint32_t q, std::uint32_t r) {
                        cell.insert(cell.end(), {p, r, q});
                    };
                    if (n == 4) {
                        // Split along the diagonal that follows the ground, as the grid does.
                        const float h00 = v[ring[0]].py, h10 = v[ring[1]].py, h11 = v[ring[2]].py,
                                    h01 = v[ring[3]].py;
                        if (std::fabs(h00 - h11) <= std::fabs(h10 - h01))
                            tri(ring[0], ring[1], ring[2]), tri(ring[0], ring[2], ring[3]);
                        else
                            tri(ring[0], ring[1], ring[3]), tri(ring[1], ring[2], ring[3]);
                    } else {
                        // A fan from a corner with no border vertex on either side of it.
                        int from = -1;
                        for (int k = 0; k < 4 && from < 0; ++k) {
                            const int at = corner[k];
                            const bool before = ring[(at + n - 1) % n] != ring[corner[(k + 3) % 4]];
                            const bool after = ring[(at + 1) % n] != ring[corner[(k + 1) % 4]];
                            if (!before && !after) from = at;
                        }
                        for (int k = 1; k + 1 < n; ++k)
                            tri(ring[from], ring[(from + k) % n], ring[(from + k + 1) % n]);
                    }
                    // The grid's own triangles over this cell, to measure the difference against.
                    fine.clear();
                    for (int jj = c; jj < d; ++jj)
                        for (int ii = a; ii < bx; ++ii) {
                            const std::size_t first = (static_cast<std::size_t>(jj) * cx + ii) * 6;
                            fine.insert(fine.end(), grid.indices.begin() + static_cast<std::ptrdiff_t>(first),
                                        grid.indices.begin() + static_cast<std::ptrdiff_t>(first + 6));
                        }
                    error = std::max(
                        error, largestDifference(v, fine.data(), fine.size(), cell.data(), cell.size()));
                    b.coarse.insert(b.coarse.end(), cell.begin(), cell.end());
                }
            // Only worth its draw where it saves at least half the triangles.
            const std::size_t full = static_cast<std::size_t>(b.i1 - b.i0) * (b.j1 - b.j0) * 6;
            if (b.coarse.size() * 2 > full)
                b.coarse.clear();
            else
                b.error = error;
            blocks.push_back(std::move(b));
        }
    return true;
}

}  // namespace sky
