/*
 * Draws terrain block by block, coarse where the error would be too small to see and in full
 * elsewhere. build() sorts the merged mesh's triangles into blocks and quarters and writes one
 * index list holding both levels; upload() sends that list with the merged vertices; runs() then
 * picks a level per block for a view and returns the index runs to draw. Both levels index the
 * same vertices, so upload() needs the mesh that build() was given, and runs() relies on the
 * blocks and scratch space build() leaves behind.
 */
#include "engine/render/FarGround.h"

#include <algorithm>
#include <cmath>

namespace sky {

namespace {

// The world box of a box in a terrain's own space.
void worldBox(const Matrix4x4& model, Vector3 lo, Vector3 hi, Vector3& mn, Vector3& mx) {
    // Starts inside out, so the first corner replaces both ends.
    mn = Vector3(1e30f, 1e30f, 1e30f), mx = Vector3(-1e30f, -1e30f, -1e30f);
    // Bits 0, 1 and 2 of k choose the high x, y and z: k = 5 is (hi.x, lo.y, hi.z). All eight
    // corners are needed because under a rotation any of them can become an extreme.
    for (int k = 0; k < 8; ++k) {
        const Vector3 p =
            model.MultiplyPoint3x4({k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z});
        mn = Vector3::Min(mn, p);
        mx = Vector3::Max(mx, p);
    }
}

}  // namespace

// Drops the GPU mesh too, and build() begins with this call, so a rebuild has to be followed by
// another upload().
void FarGround::clear() {
    blocks_.clear();
    indices_.clear();
    chosen_.clear();
    gpu_.destroy();
}

// Expects the merged vertices in world space, with each terrain's grid vertices in their original
// order from firstVertex on, since coarse indices are only shifted by that amount. Returns false
// if a terrain has no usable grid or blocks, or if a triangle belongs to none of the terrains.
bool FarGround::build(const MeshData& merged, const std::vector<Terrain>& terrains,
                      const std::vector<GroundCut::Box>& boxes) {
    clear();
    struct Grid {
        Matrix4x4 toLocal;
        float x0, z0, dx, dz;
        int cx, cz, blocksX;
        std::size_t firstBlock;
    };
    std::vector<Grid> grids;
    std::vector<std::uint32_t> coarseWorld;
    for (const Terrain& t : terrains) {
        int nx = 0, nz = 0;
        if (t.grid && t.blocks) TerrainLod::gridSize(*t.grid, nx, nz);
        // A null grid or null blocks leaves nx at 0, so this test stops before blocks is
        // dereferenced.
        if (nx == 0 || t.blocks->empty()) return false;
        const auto& gv = t.grid->vertices;
        Grid g;
        g.toLocal = t.model.inverse();
        g.x0 = gv[0].px, g.z0 = gv[0].pz;
        // Vertices are stored in rows of nx along x, so entry 1 is one step in x and entry nx one
        // step in z. The spacing is taken to be even over the whole grid.
        g.dx = gv[1].px - gv[0].px, g.dz = gv[static_cast<std::size_t>(nx)].pz - gv[0].pz;
        g.cx = nx - 1, g.cz = nz - 1;
        // Rounds up so that a partial block at the far edge counts: with 16 cells to a block, 40
        // cells give 55 / 16 = 3 blocks.
        g.blocksX = (g.cx + TerrainLod::kBlockCells - 1) / TerrainLod::kBlockCells;
        g.firstBlock = blocks_.size();
        grids.push_back(g);
        // A height in the grid's space is this long in the world.
        const Vector3 up = t.model.MultiplyVector({0, 1, 0});
        const float scale = up.magnitude();
        for (const TerrainLod::Block& lb : *t.blocks) {
            float lowest = 1e30f, highest = -1e30f;
            for (int j = lb.j0; j <= lb.j1; ++j)
                for (int i = lb.i0; i <= lb.i1; ++i) {
                    const float h = gv[static_cast<std::size_t>(j) * nx + i].py;
                    lowest = std::min(lowest, h), highest = std::max(highest, h);
                }
            auto at = [&](int i, int j, float y) { return Vector3(g.x0 + g.dx * i, y, g.z0 + g.dz * j); };
            Block b;
            worldBox(t.model, at(lb.i0, lb.j0, lowest), at(lb.i1, lb.j1, highest), b.min, b.max);
            // A negative error marks a block that is drawn in full at any distance; the tests for
            // error < 0 further on rely on it.
            b.error = lb.coarse.empty() ? -1.0f : lb.error * scale;
            // Near a cut box the cut may have put points on this block's
            // edges, where its coarse level would meet the full neighbours
            // at a T. Those points lie inside the box, which hides them; the
            // block may still go coarse, uncut, if over the box's footprint
            // its coarse surface stays inside the box's height too (hidden
            // as the cut ground is). Else it stays full.
            Vector3 nearMin, nearMax;
            // Widened by one cell on each side, so that a box reaching only into the neighbouring
            // cells is still considered.
            worldBox(t.model, at(lb.i0 - 1, lb.j0 - 1, lowest), at(lb.i1 + 1, lb.j1 + 1, highest), nearMin,
                     nearMax);
            for (const GroundCut::Box& box : boxes) {
                if (b.error < 0) break;
                if (std::min(box.max.x - box.min.x, box.max.z - box.min.z) < GroundCut::kSmallestSide)
                    continue;
                // The comparisons are strict, so a box that merely touches the widened block
                // counts as overlapping.
                if (nearMax.x < box.min.x || nearMin.x > box.max.x || nearMax.z < box.min.z ||
                    nearMin.z > box.max.z)
                    continue;
                coarseWorld.clear();
                for (std::uint32_t i : lb.coarse) coarseWorld.push_back(t.firstVertex + i);
                float lo = 0, hi = 0;
                // With a box from y = 2 to y = 6, a coarse surface spanning 1.5 to 5 dips below it
                // and would show, so the block stays full. If heightRange returns false, the block
                // keeps its coarse level.
                if (TerrainLod::heightRange(merged.vertices, coarseWorld.data(), coarseWorld.size(),
                                            box.min.x, box.min.z, box.max.x, box.max.z, lo, hi) &&
                    (lo < box.min.y || hi > box.max.y))
                    b.error = -1.0f;
            }
            blocks_.push_back(b);
        }
    }
    // Each triangle of the merged mesh to its block, by where its middle lies
    // (a piece of a cut triangle lies inside the triangle it came from).
    std::vector<std::vector<std::uint32_t>> fine(blocks_.size() * 4);
    const auto& v = merged.vertices;
    const auto& idx = merged.indices;
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        // Only the first corner is looked up, which relies on a triangle's three corners lying in
        // one terrain's vertex range; endVertex is exclusive.
        const std::uint32_t a = idx[t];
        std::size_t which = terrains.size();
        for (std::size_t k = 0; k < terrains.size(); ++k)
            if (a >= terrains[k].firstVertex && a < terrains[k].endVertex) which = k;
        if (which == terrains.size()) {
            clear();
            return false;
        }
        const Grid& g = grids[which];
        Vector3 mid;
        for (int k = 0; k < 3; ++k) {
            const MeshVertex& p = v[idx[t + static_cast<std::size_t>(k)]];
            mid = mid + Vector3(p.px, p.py, p.pz) * (1.0f / 3.0f);
        }
        const Vector3 local = g.toLocal.MultiplyPoint3x4(mid);
        // With x0 = -100 and dx = 10, a middle at x = -73 gives 2.7 and so cell 2. The clamp keeps
        // a middle that rounding has pushed just over the border in an edge cell.
        const int i = std::clamp(static_cast<int>(std::floor((local.x - g.x0) / g.dx)), 0, g.cx - 1);
        const int j = std::clamp(static_cast<int>(std::floor((local.z - g.z0) / g.dz)), 0, g.cz - 1);
        const int per = TerrainLod::kBlockCells, q = kQuarterCells;
        // Relies on each terrain's blocks being listed row by row along x. With blocksX = 3, block
        // row 1 and column 2 give firstBlock + 5.
        const std::size_t block = g.firstBlock + static_cast<std::size_t>(j / per) * g.blocksX + i / per;
        // The far half in z adds 2 and the far half in x adds 1. This stays within 0 to 3 only
        // while kQuarterCells is at least half of kBlockCells.
        const std::size_t quarter = static_cast<std::size_t>((j % per) / q * 2 + (i % per) / q);
        auto& list = fine[block * 4 + quarter];
        list.insert(list.end(), {idx[t], idx[t + 1], idx[t + 2]});
    }
    for (std::size_t k = 0; k < blocks_.size(); ++k) {
        Block& b = blocks_[k];
        // The four quarters are written back to back, so fineFirst and fineCount span the whole
        // block while each quarter keeps its own range and bounds.
        b.fineFirst = indices_.size();
        for (int q = 0; q < 4; ++q) {
            const auto& list = fine[k * 4 + static_cast<std::size_t>(q)];
            SceneRenderer::Part& part = b.quarters[q];
            part.first = indices_.size();
            part.count = list.size();
            // An empty quarter keeps these inside-out bounds, which is why runs() must skip parts
            // with a count of 0.
            part.min = Vector3(1e30f, 1e30f, 1e30f), part.max = Vector3(-1e30f, -1e30f, -1e30f);
            for (std::uint32_t i : list) {
                const Vector3 p(v[i].px, v[i].py, v[i].pz);
                part.min = Vector3::Min(part.min, p), part.max = Vector3::Max(part.max, p);
            }
            indices_.insert(indices_.end(), list.begin(), list.end());
        }
        b.fineCount = indices_.size() - b.fineFirst;
    }
    // Walks terrains and blocks in the same order as the loop that filled blocks_; the two must
    // stay in step.
    std::size_t block = 0;
    for (const Terrain& t : terrains)
        for (const TerrainLod::Block& lb : *t.blocks) {
            Block& b = blocks_[block++];
            if (b.error < 0) {
                // Points at the full triangles, so the coarse range is valid even for a block
                // without a coarse level.
                b.coarseFirst = b.fineFirst, b.coarseCount = b.fineCount;
                continue;
            }
            b.coarseFirst = indices_.size();
            b.coarseCount = lb.coarse.size();
            for (std::uint32_t i : lb.coarse) indices_.push_back(t.firstVertex + i);
        }
    // Room for the worst case, in which no block is coarse and each contributes four quarters.
    // runs() writes here without a bounds check.
    chosen_.resize(blocks_.size() * 4);
    return true;
}

void FarGround::upload(const MeshData& merged) {
    MeshData mesh;
    mesh.vertices = merged.vertices;
    mesh.indices = indices_;
    gpu_.upload(mesh);
}

bool FarGround::drawsCoarse(const Block& b, Vector3 eye, Vector3 forward, float nearPlane,
                            float pixelsPerRadian) {
    // Written as a negated comparison so that NaN also ends in full detail.
    if (b.error < 0 || !(pixelsPerRadian > 0)) return false;
    const Vector3 centre = (b.min + b.max) * 0.5f, half = (b.max - b.min) * 0.5f;
    // The box's nearest depth along the view: no nearer than its distance, so
    // the error is never larger on screen than this takes it to be.
    const float depth =
        Vector3::Dot(centre - eye, forward) -
        (std::fabs(forward.x) * half.x + std::fabs(forward.y) * half.y + std::fabs(forward.z) * half.z);
    // A block that reaches the near plane, surrounds the eye or lies behind it stays full, and the
    // comparison below is left with a usable depth.
    if (!(depth > nearPlane)) return false;
    // The screen error is error * pixelsPerRadian / depth, multiplied out to avoid the division.
    // An error of 0.5 at depth 1000 with 800 pixels per radian is 0.4 of a pixel.
    return b.error * pixelsPerRadian < kMaxErrorPixels * depth;
}

int FarGround::runs(const Vector4* planes, Vector3 eye, Vector3 forward, float reach, float nearPlane,
                    float pixelsPerRadian, float cullDistance, std::pair<std::size_t, std::size_t>* out) {
    int n = 0;
    for (const Block& b : blocks_) {
        const Vector3 centre = (b.min + b.max) * 0.5f;
        // Measures to the near side of the block's bounding sphere: a centre 1050 away with a
        // diagonal of 200 counts as 950, so a cull distance of 1000 keeps it.
        if (b.fineCount == 0 ||
            Vector3::Distance(centre, eye) - (b.max - b.min).magnitude() * 0.5f > cullDistance)
            continue;
        if (drawsCoarse(b, eye, forward, nearPlane, pixelsPerRadian)) {
            // A coarse block goes in as one part with the whole block's bounds, because its
            // triangles are not sorted by quarter.
            SceneRenderer::Part& p = chosen_[static_cast<std::size_t>(n++)];
            p.first = b.coarseFirst, p.count = b.coarseCount;
            p.min = b.min, p.max = b.max;
            continue;
        }
        for (const SceneRenderer::Part& q : b.quarters)
            if (q.count > 0) chosen_[static_cast<std::size_t>(n++)] = q;
    }
    // Only the first n entries belong to this view; those after them may be left from an earlier
    // call.
    return SceneRenderer::visibleRuns(chosen_.data(), n, planes, eye, reach, out);
}

}  // namespace sky
