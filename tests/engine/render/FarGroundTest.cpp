// The far depth range draws terrain block by block, each block full or as
// its coarser level (TerrainLod, FarGround). Checked here on terrains of
// several sizes and shapes: the coarse surface stays within the error its
// block states, any mix of full and coarse blocks is watertight, with the
// ground cut under a runway too, and a view takes the coarse level only
// where the far range alone draws the block and the error is under a pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/FarGround.h"
#include "engine/render/GroundCut.h"
#include "engine/render/MeshRecipes.h"
#include "engine/render/TerrainLod.h"

namespace sky {
namespace {

struct Shape {
    const char* what;
    int res;                                    // vertices a side
    float span;                                 // metres a side
    std::function<float(float, float)> height;  // metres over (x, z)
};

constexpr float kTop = 700;

MeshData terrain(const Shape& s) {
    std::vector<float> heights;
    for (int j = 0; j < s.res; ++j)
        for (int i = 0; i < s.res; ++i) {
            const float x = s.span * static_cast<float>(i) / static_cast<float>(s.res - 1);
            const float z = s.span * static_cast<float>(j) / static_cast<float>(s.res - 1);
            heights.push_back(std::clamp(s.height(x, z), 0.0f, kTop) / kTop);
        }
    RecipeRequest rq;
    rq.mesh = "terrain";
    rq.size = {s.span, kTop, s.span};
    rq.heights = &heights;
    rq.heightResolution = s.res;
    MeshData m;
    EXPECT_TRUE(MeshRecipes::build(rq, m));
    return m;
}

float hills(float x, float z) {
    return 300 + 150 * std::sin(x / 1300) + 120 * std::cos(z / 900) + 40 * std::sin((x + z) / 300);
}
float ridge(float x, float z) {
    return 50 + std::max(0.0f, 400 - std::fabs(x - z * 0.7f - 500) * 0.8f);
}
float bumpy(float x, float z) {
    const float s = std::sin(x * 12.9898f + z * 78.233f) * 43758.5453f;
    return 100 + 60 * (s - std::floor(s));
}

const Shape kShapes[] = {
    {"flat, 64 cells", 65, 24000, [](float, float) { return 10.0f; }},
    {"rolling hills, 64 cells", 65, 24000, hills},
    {"far land tile, 12 cells (blocks of 8 and 4)", 13, 24000, hills},
    {"11 cells (a last block of 3)", 12, 4000, ridge},
    {"9 cells (a last block too narrow)", 10, 3000, bumpy},
    {"random heights, 20 cells", 21, 2000, bumpy},
};

// The height over (x, z) of the first of `tris` that covers it.
std::optional<float> heightOn(const std::vector<MeshVertex>& v, const std::uint32_t* tris, std::size_t count,
                              float x, float z) {
    for (std::size_t t = 0; t + 2 < count; t += 3) {
        const MeshVertex &a = v[tris[t]], &b = v[tris[t + 1]], &c = v[tris[t + 2]];
        const double d = (b.pz - c.pz) * (a.px - c.px) + (c.px - b.px) * (a.pz - c.pz);
        if (std::fabs(d) < 1e-9) continue;
        const double l1 = ((b.pz - c.pz) * (x - c.px) + (c.px - b.px) * (z - c.pz)) / d;
        const double l2 = ((c.pz - a.pz) * (x - c.px) + (a.px - c.px) * (z - c.pz)) / d;
        const double l3 = 1 - l1 - l2;
        if (l1 >= -1e-7 && l2 >= -1e-7 && l3 >= -1e-7)
            return static_cast<float>(l1 * a.py + l2 * b.py + l3 * c.py);
    }
    return std::nullopt;
}

double turnOf(const std::vector<MeshVertex>& v, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return (v[b].px - v[a].px) * (v[c].pz - v[a].pz) - (v[b].pz - v[a].pz) * (v[c].px - v[a].px);
}

// Every edge of `tris` used once each way, except on the lines `open` accepts.
// `hidden`, if given, accepts an open edge too.
void expectWatertight(const std::vector<MeshVertex>& v, const std::vector<std::uint32_t>& tris,
                      const std::function<bool(const MeshVertex&)>& open, const std::string& what,
                      const std::function<bool(const MeshVertex&, const MeshVertex&)>& hidden = {}) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3)
        for (int e = 0; e < 3; ++e)
            ++edges[{tris[t + static_cast<std::size_t>(e)], tris[t + static_cast<std::size_t>((e + 1) % 3)]}];
    int bad = 0;
    for (const auto& [e, n] : edges) {
        if (n != 1) ++bad;
        if (edges.count({e.second, e.first})) continue;
        const MeshVertex &a = v[e.first], &b = v[e.second];
        if (!(open(a) && open(b)) && !(hidden && hidden(a, b))) {
            if (++bad <= 3)
                ADD_FAILURE() << what << ": an open edge inside the ground, " << a.px << "," << a.pz << " to "
                              << b.px << "," << b.pz;
        }
    }
    EXPECT_EQ(bad, 0) << what;
}

class TerrainLodShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(TerrainLodShapes, CoarseBlocksStayWithinTheirErrorAndCoverTheirCells) {
    const Shape& s = GetParam();
    const MeshData grid = terrain(s);
    std::vector<TerrainLod::Block> blocks;
    ASSERT_TRUE(TerrainLod::build(grid, blocks)) << s.what;
    const int cells = s.res - 1;
    const int per = TerrainLod::kBlockCells;
    ASSERT_EQ(blocks.size(), static_cast<std::size_t>(((cells + per - 1) / per) * ((cells + per - 1) / per)))
        << s.what;
    const float cell = s.span / static_cast<float>(cells);
    const float x0 = grid.vertices[0].px, z0 = grid.vertices[0].pz;
    int coarseBlocks = 0;
    for (const TerrainLod::Block& b : blocks) {
        const bool wide = b.i1 - b.i0 >= 3 && b.j1 - b.j0 >= 3;
        // A full block of 8 x 8 has one; one under three cells across none.
        if (b.i1 - b.i0 == TerrainLod::kBlockCells && b.j1 - b.j0 == TerrainLod::kBlockCells) {
            EXPECT_FALSE(b.coarse.empty()) << s.what;
        }
        if (!wide) {
            EXPECT_TRUE(b.coarse.empty()) << s.what << ": block " << b.i0 << "," << b.j0;
        }
        if (b.coarse.empty()) continue;
        ++coarseBlocks;
        // Fewer triangles: a full block of 8 x 8 cells goes from 128 to 48.
        const std::size_t full = static_cast<std::size_t>((b.i1 - b.i0) * (b.j1 - b.j0)) * 6;
        EXPECT_LE(b.coarse.size() * 2, full) << s.what;
        // It covers its cells exactly once, in the grid's winding.
        double area = 0;
        for (std::size_t t = 0; t + 2 < b.coarse.size(); t += 3) {
            const double turn = turnOf(grid.vertices, b.coarse[t], b.coarse[t + 1], b.coarse[t + 2]);
            EXPECT_LT(turn, 0) << s.what << ": a triangle turned the wrong way";
            area += -turn / 2;
        }
        EXPECT_NEAR(area, static_cast<double>(b.i1 - b.i0) * (b.j1 - b.j0) * cell * cell, 1e-3 * cell * cell)
            << s.what;
        // Point by point: never farther from the full surface than stated, and the statement is tight.
        std::vector<std::uint32_t> fine;
        for (int j = b.j0; j < b.j1; ++j)
            for (int i = b.i0; i < b.i1; ++i) {
                const auto first = grid.indices.begin() + (static_cast<std::ptrdiff_t>(j) * cells + i) * 6;
                fine.insert(fine.end(), first, first + 6);
            }
        float most = 0;
        const int n = 7 * (b.i1 - b.i0);
        for (int zk = 0; zk <= n; ++zk)
            for (int xk = 0; xk <= n; ++xk) {
                const float x =
                    x0 + cell * (static_cast<float>(b.i0) + (b.i1 - b.i0) * static_cast<float>(xk) / n);
                const float z =
                    z0 + cell * (static_cast<float>(b.j0) + (b.j1 - b.j0) * static_cast<float>(zk) / n);
                const auto hf = heightOn(grid.vertices, fine.data(), fine.size(), x, z);
                const auto hc = heightOn(grid.vertices, b.coarse.data(), b.coarse.size(), x, z);
                ASSERT_TRUE(hf && hc) << s.what << ": no surface at " << x << "," << z;
                most = std::max(most, std::fabs(*hf - *hc));
            }
        EXPECT_LE(most, b.error + 1e-2f) << s.what;
        EXPECT_GE(most, b.error * 0.5f - 1e-2f) << s.what;
    }
    EXPECT_GT(coarseBlocks, 0) << s.what;
    if (std::string(s.what).rfind("flat", 0) == 0) {
        for (const TerrainLod::Block& b : blocks) EXPECT_EQ(b.error, 0.0f) << s.what;
    }
}

TEST_P(TerrainLodShapes, AnyMixOfFullAndCoarseBlocksIsWatertight) {
    const Shape& s = GetParam();
    const MeshData grid = terrain(s);
    std::vector<TerrainLod::Block> blocks;
    ASSERT_TRUE(TerrainLod::build(grid, blocks));
    const int cells = s.res - 1;
    const float lo = grid.vertices.front().px, hi = grid.vertices.back().px;
    auto border = [&](const MeshVertex& p) {
        return std::fabs(p.px - lo) < 1e-2f || std::fabs(p.px - hi) < 1e-2f || std::fabs(p.pz - lo) < 1e-2f ||
               std::fabs(p.pz - hi) < 1e-2f;
    };
    const std::pair<const char*, std::function<bool(std::size_t, const TerrainLod::Block&)>> mixes[] = {
        {"all full", [](std::size_t, const TerrainLod::Block&) { return false; }},
        {"all coarse", [](std::size_t, const TerrainLod::Block&) { return true; }},
        {"chequered",
         [](std::size_t, const TerrainLod::Block& b) {
             return ((b.i0 + b.j0) / TerrainLod::kBlockCells) % 2 == 0;
         }},
        {"every third", [](std::size_t k, const TerrainLod::Block&) { return k % 3 == 1; }},
    };
    for (const auto& [name, coarse] : mixes) {
        std::vector<std::uint32_t> tris;
        for (std::size_t k = 0; k < blocks.size(); ++k) {
            const TerrainLod::Block& b = blocks[k];
            if (coarse(k, b) && !b.coarse.empty()) {
                tris.insert(tris.end(), b.coarse.begin(), b.coarse.end());
                continue;
            }
            for (int j = b.j0; j < b.j1; ++j)
                for (int i = b.i0; i < b.i1; ++i) {
                    const auto first =
                        grid.indices.begin() + (static_cast<std::ptrdiff_t>(j) * cells + i) * 6;
                    tris.insert(tris.end(), first, first + 6);
                }
        }
        expectWatertight(grid.vertices, tris, border, std::string(s.what) + ", " + name);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, TerrainLodShapes, ::testing::ValuesIn(kShapes));

TEST(TerrainLod, LeavesMeshesThatAreNotGridsAlone) {
    MeshData box;
    RecipeRequest rq;
    rq.mesh = "box";
    rq.size = {10, 10, 10};
    ASSERT_TRUE(MeshRecipes::build(rq, box));
    std::vector<TerrainLod::Block> blocks(3);
    EXPECT_FALSE(TerrainLod::build(box, blocks));
    EXPECT_TRUE(blocks.empty());
}

// ---------------------------------------------------------------- FarGround

// The level's terrain in miniature: a runway on flat land, hills beyond.
struct World {
    MeshData grid, merged;
    std::vector<TerrainLod::Block> lod;
    std::vector<GroundCut::Box> boxes;
    Matrix4x4 model;
    FarGround far;
};

constexpr float kWorldSpan = 24000;
const Vector3 kCorner(-8000, -40, -6000);

float worldHeight(float x, float z) {
    const float wx = x + kCorner.x, wz = z + kCorner.z;
    const float off = std::max(0.0f, std::fabs(wx) - 1500.0f) + std::max(0.0f, std::max(-wz, wz - 3000.0f));
    return 40 + std::min(1.0f, off / 4000.0f) * (200 + 150 * std::sin(wx / 1300) + 120 * std::cos(wz / 1700));
}

void makeWorld(World& w) {
    w.grid = terrain({"world", 65, kWorldSpan, worldHeight});
    ASSERT_TRUE(TerrainLod::build(w.grid, w.lod));
    w.model = Matrix4x4::Translate(kCorner);
    w.merged.vertices = w.grid.vertices;
    for (MeshVertex& p : w.merged.vertices) {
        const Vector3 q = w.model.MultiplyPoint3x4({p.px, p.py, p.pz});
        p.px = q.x, p.py = q.y, p.pz = q.z;
    }
    w.merged.indices = w.grid.indices;
    // A runway 45 m wide and 3 km long, standing 0.1 m out of flat ground,
    // and a low shed on a hillside.
    const float shed = worldHeight(4000 - kCorner.x, 9000 - kCorner.z) + kCorner.y;
    w.boxes = {{{-22.5f, -0.5f, 0}, {22.5f, 0.1f, 3000}}, {{3970, shed - 1, 8970}, {4030, shed + 1, 9030}}};
    GroundCut::apply(w.merged, 0, w.boxes);
    const std::vector<FarGround::Terrain> terrains = {
        {0, static_cast<std::uint32_t>(w.merged.vertices.size()), &w.lod, &w.grid, w.model}};
    ASSERT_TRUE(w.far.build(w.merged, terrains, w.boxes));
}

// Near a box the ground is cut under, a block goes coarse (uncut) only
// where its coarse surface stays inside the box over the box's footprint,
// hidden as the cut ground is; then the only openings between it and its
// cut neighbours are at the cut's points, inside the box.
TEST(FarGround, EveryTriangleInOneBlockAndCoarseNearACutOnlyWhereTheBoxHidesIt) {
    World w;
    makeWorld(w);
    ASSERT_EQ(w.far.blockCount(), w.lod.size());
    std::size_t fine = 0;
    int lockedNear = 0, coarseNear = 0;
    for (const FarGround::Block& b : w.far.blocks()) {
        fine += b.fineCount;
        // Each block's triangles inside its box.
        for (std::size_t k = b.fineFirst; k < b.fineFirst + b.fineCount; ++k) {
            const MeshVertex& p = w.merged.vertices[w.far.indices()[k]];
            EXPECT_TRUE(p.px >= b.min.x - 1e-2f && p.px <= b.max.x + 1e-2f && p.pz >= b.min.z - 1e-2f &&
                        p.pz <= b.max.z + 1e-2f);
        }
        for (const GroundCut::Box& r : w.boxes) {
            // One cell (375 m) round the box.
            const bool near = b.max.x >= r.min.x - 375 && b.min.x <= r.max.x + 375 &&
                              b.max.z >= r.min.z - 375 && b.min.z <= r.max.z + 375;
            if (!near) continue;
            if (b.error < 0) {
                ++lockedNear;
                EXPECT_EQ(b.coarseFirst, b.fineFirst);
                continue;
            }
            ++coarseNear;
            // Point by point over the box's footprint: the coarse ground inside the box.
            const std::uint32_t* tris = w.far.indices().data() + b.coarseFirst;
            for (int j = 0; j <= 40; ++j)
                for (int i = 0; i <= 40; ++i) {
                    const float x = r.min.x + (r.max.x - r.min.x) * static_cast<float>(i) / 40;
                    const float z = r.min.z + (r.max.z - r.min.z) * static_cast<float>(j) / 40;
                    const auto h = heightOn(w.merged.vertices, tris, b.coarseCount, x, z);
                    if (!h) continue;  // another block's
                    EXPECT_GE(*h, r.min.y - 1e-3f) << "coarse ground out under the box at " << x << "," << z;
                    EXPECT_LE(*h, r.max.y + 1e-3f) << "coarse ground out over the box at " << x << "," << z;
                }
        }
    }
    EXPECT_EQ(fine, w.merged.indices.size());
    EXPECT_GE(lockedNear, 1) << "the shed on the hillside";
    EXPECT_GE(coarseNear, 1) << "the runway on flat ground";

    // Coarse where allowed, full elsewhere: open only at the border, round
    // the runway's hole, and across a box, where the cut's points are.
    std::vector<std::uint32_t> tris;
    for (const FarGround::Block& b : w.far.blocks()) {
        const bool coarse = b.error >= 0;
        const std::size_t first = coarse ? b.coarseFirst : b.fineFirst,
                          count = coarse ? b.coarseCount : b.fineCount;
        tris.insert(tris.end(), w.far.indices().begin() + static_cast<std::ptrdiff_t>(first),
                    w.far.indices().begin() + static_cast<std::ptrdiff_t>(first + count));
    }
    const float k = GroundCut::kInset;
    auto open = [&](const MeshVertex& p) {
        const float x = p.px - kCorner.x, z = p.pz - kCorner.z;
        if (x < 1e-2f || z < 1e-2f || x > kWorldSpan - 1e-2f || z > kWorldSpan - 1e-2f) return true;
        for (const GroundCut::Box& r : w.boxes) {
            const float x0 = r.min.x + k, x1 = r.max.x - k, z0 = r.min.z + k, z1 = r.max.z - k;
            const bool inX = p.px >= x0 - 1e-2f && p.px <= x1 + 1e-2f,
                       inZ = p.pz >= z0 - 1e-2f && p.pz <= z1 + 1e-2f;
            if ((inZ && (std::fabs(p.px - x0) < 1e-2f || std::fabs(p.px - x1) < 1e-2f)) ||
                (inX && (std::fabs(p.pz - z0) < 1e-2f || std::fabs(p.pz - z1) < 1e-2f)))
                return true;
        }
        return false;
    };
    auto acrossABox = [&](const MeshVertex& a, const MeshVertex& b) {
        for (const GroundCut::Box& r : w.boxes)
            for (int s = 0; s <= 1000; ++s) {
                const float t = static_cast<float>(s) / 1000;
                const float x = a.px + (b.px - a.px) * t, z = a.pz + (b.pz - a.pz) * t;
                if (x > r.min.x && x < r.max.x && z > r.min.z && z < r.max.z) return true;
            }
        return false;
    };
    expectWatertight(w.merged.vertices, tris, open, "far ground with the cuts", acrossABox);
}

TEST(FarGround, TakesTheCoarseLevelOnlyBeyondTheNearRangeAndUnderAPixel) {
    FarGround::Block b;
    b.min = {-500, 0, 1000};
    b.max = {500, 50, 2000};  // nearest depth along +z: 1000 m
    const Vector3 eye(0, 20, 0), ahead(0, 0, 1);
    const float ppr = 665;  // 768 pixels high, 60 degrees
    struct Choice {
        const char* what;
        float error, nearPlane, pixelsPerRadian;
        Vector3 forward;
        bool coarse;
    };
    const Choice choices[] = {
        {"flat block far off", 0.0f, 200, ppr, ahead, true},
        {"1.4 m at 1 km: 0.93 px", 1.4f, 200, ppr, ahead, true},
        {"1.6 m at 1 km: 1.06 px", 1.6f, 200, ppr, ahead, false},
        {"no coarser level", -1.0f, 200, ppr, ahead, false},
        {"reaches in front of the near plane", 0.0f, 1200, ppr, ahead, false},
        {"behind the eye", 0.0f, 200, ppr, Vector3(0, 0, -1), false},
        {"orthographic view", 0.0f, 200, 0, ahead, false},
        {"1.2 m seen askew: its near corner 500 m off", 1.2f, 200, ppr, Vector3(0.6f, 0, 0.8f), false},
    };
    for (const Choice& c : choices) {
        b.error = c.error;
        EXPECT_EQ(FarGround::drawsCoarse(b, eye, c.forward, c.nearPlane, c.pixelsPerRadian), c.coarse)
            << c.what;
    }
}

// Along the near range's far plane the far range must draw the very surface
// the near range does, or the sky could show through between them: for a
// table of views, every block the far range draws coarse lies wholly beyond
// the split, and the stretches drawn hold each visible block once.
TEST(FarGround, TheSeamAtTheSplitIsDrawnFull) {
    World w;
    makeWorld(w);
    struct ViewCase {
        const char* what;
        Vector3 eye, forward;
    };
    const ViewCase views[] = {
        {"on the runway, along it", {0, 3, 100}, {0, 0, 1}},
        {"on the runway, towards the hills", {0, 3, 100}, {1, 0, 0}},
        {"low over the hills", {6000, 500, 9000}, {-0.6f, -0.1f, 0.79f}},
        {"climbing out", {0, 300, 3500}, {0, -0.2f, 0.98f}},
        {"high, looking down", {2000, 2500, 5000}, {0.2f, -0.9f, 0.39f}},
    };
    const float split = 200;
    int coarseSeen = 0;
    for (const ViewCase& vc : views) {
        const Vector3 fwd = vc.forward.normalized();
        const Matrix4x4 view = Matrix4x4::LookAtView(vc.eye, vc.eye + fwd, Vector3::up());
        const Matrix4x4 proj = Matrix4x4::Perspective(60, 4.0f / 3.0f, split, 20000);
        Vector4 planes[6];
        SceneRenderer::clipPlanes(proj * view, planes);
        std::vector<std::pair<std::size_t, std::size_t>> runs(4 * w.far.blockCount());
        const int n = w.far.runs(planes, vc.eye, fwd, SceneRenderer::viewReach(proj, 20000), split, 665,
                                 1e30f, runs.data());
        ASSERT_GT(n, 0) << vc.what;
        // Per block: drawn full (some quarter) and drawn coarse, across all the stretches.
        std::vector<int> full(w.far.blockCount(), 0), coarse(w.far.blockCount(), 0),
            drawn(w.far.blockCount(), 0);
        for (int r = 0; r < n; ++r)
            for (std::size_t k = 0; k < w.far.blockCount(); ++k) {
                const FarGround::Block& b = w.far.blocks()[k];
                const auto [first, count] = runs[static_cast<std::size_t>(r)];
                for (const SceneRenderer::Part& q : b.quarters)
                    if (q.count > 0 && q.first >= first && q.first + q.count <= first + count) full[k] = 1;
                if (b.error >= 0 && b.coarseFirst >= first && b.coarseFirst + b.coarseCount <= first + count)
                    coarse[k] = 1;
            }
        for (std::size_t k = 0; k < w.far.blockCount(); ++k) {
            drawn[k] = full[k] + coarse[k];
            if (!coarse[k]) continue;
            ++coarseSeen;
            const FarGround::Block& b = w.far.blocks()[k];
            // Every corner of the block beyond the split.
            for (int c = 0; c < 8; ++c) {
                const Vector3 p(c & 1 ? b.max.x : b.min.x, c & 2 ? b.max.y : b.min.y,
                                c & 4 ? b.max.z : b.min.z);
                EXPECT_GT(Vector3::Dot(p - vc.eye, fwd), split) << vc.what << ": a coarse block at the seam";
            }
        }
        for (std::size_t k = 0; k < drawn.size(); ++k)
            EXPECT_LE(drawn[k], 1) << vc.what << ": block " << k << " drawn twice";
        // The block under the seam straight ahead is drawn.
        const Vector3 ahead = vc.eye + fwd * (split + 1);
        for (std::size_t k = 0; k < w.far.blockCount(); ++k) {
            const FarGround::Block& b = w.far.blocks()[k];
            const bool under =
                ahead.x >= b.min.x && ahead.x <= b.max.x && ahead.z >= b.min.z && ahead.z <= b.max.z;
            if (under) {
                EXPECT_EQ(drawn[k], 1) << vc.what << ": the block at the seam is not drawn";
            }
        }
    }
    EXPECT_GT(coarseSeen, 0);
}

}  // namespace
}  // namespace sky
