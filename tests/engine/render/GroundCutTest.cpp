// The ground under solid boxes is cut away. Each case checks the cut mesh
// against the uncut one point by point: outside the boxes the same surface
// at the same height, no hole; inside a box only what the box hides gone;
// and the mesh watertight (every inner edge shared, no T-junction a pixel
// could fall through).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/GroundCut.h"
#include "engine/render/MeshRecipes.h"

namespace sky {
namespace {

constexpr float kSpan = 3000, kTop = 100;
constexpr int kRes = 9;  // 8 cells of 375 m a side, as the level's terrain

// Flat at height 0 west of x 1500, hills rising east of it.
MeshData ground() {
    std::vector<float> heights;
    for (int j = 0; j < kRes; ++j)
        for (int i = 0; i < kRes; ++i) {
            const float x = kSpan * static_cast<float>(i) / (kRes - 1),
                        z = kSpan * static_cast<float>(j) / (kRes - 1);
            const float h = x <= 1500 ? 0.0f : (x - 1500) / 1500 * 60 + 10 * std::sin(z / 400);
            heights.push_back(std::max(0.0f, h) / kTop);
        }
    RecipeRequest rq;
    rq.mesh = "terrain";
    rq.size = {kSpan, kTop, kSpan};
    rq.heights = &heights;
    rq.heightResolution = kRes;
    MeshData m;
    EXPECT_TRUE(MeshRecipes::build(rq, m));
    return m;
}

// The height of the surface over (x, z), if any triangle of the mesh covers it.
std::optional<float> heightAt(const MeshData& m, float x, float z) {
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                         &c = m.vertices[m.indices[t + 2]];
        const float d = (b.pz - c.pz) * (a.px - c.px) + (c.px - b.px) * (a.pz - c.pz);
        if (std::fabs(d) < 1e-6f) continue;
        const float l1 = ((b.pz - c.pz) * (x - c.px) + (c.px - b.px) * (z - c.pz)) / d;
        const float l2 = ((c.pz - a.pz) * (x - c.px) + (a.px - c.px) * (z - c.pz)) / d;
        const float l3 = 1 - l1 - l2;
        if (l1 >= -1e-6f && l2 >= -1e-6f && l3 >= -1e-6f) return l1 * a.py + l2 * b.py + l3 * c.py;
    }
    return std::nullopt;
}

struct Case {
    const char* what;
    std::vector<GroundCut::Box> boxes;
    bool dropsAny;  // false: the mesh must come back as it was
};

class GroundCutCases : public ::testing::TestWithParam<Case> {};

TEST_P(GroundCutCases, OnlyWhatTheBoxesHideGoes) {
    const Case& c = GetParam();
    const MeshData before = ground();
    MeshData after = before;
    const std::size_t dropped = GroundCut::apply(after, 0, c.boxes);
    if (!c.dropsAny) {
        EXPECT_EQ(dropped, 0u) << c.what;
        EXPECT_EQ(after.indices, before.indices) << c.what;
        EXPECT_EQ(after.vertices.size(), before.vertices.size()) << c.what;
        return;
    }
    EXPECT_GT(dropped, 0u) << c.what;

    // Point by point across the whole ground (off the grid lines and the cut lines).
    const float k = GroundCut::kInset;
    int hidden = 0, kept = 0;
    for (int j = 0; j < 150; ++j)
        for (int i = 0; i < 150; ++i) {
            const float x = (static_cast<float>(i) + 0.37f) * kSpan / 150,
                        z = (static_cast<float>(j) + 0.61f) * kSpan / 150;
            const std::optional<float> h0 = heightAt(before, x, z);
            ASSERT_TRUE(h0.has_value());
            bool insideCut = false, nearCut = false, hides = false;
            for (const GroundCut::Box& b : c.boxes) {
                if (std::min(b.max.x - b.min.x, b.max.z - b.min.z) < GroundCut::kSmallestSide) continue;
                const float x0 = b.min.x + k, x1 = b.max.x - k, z0 = b.min.z + k, z1 = b.max.z - k;
                nearCut |= std::fabs(x - x0) < 0.5f || std::fabs(x - x1) < 0.5f || std::fabs(z - z0) < 0.5f ||
                           std::fabs(z - z1) < 0.5f;
                if (x > x0 && x < x1 && z > z0 && z < z1) {
                    insideCut = true;
                    hides |= *h0 >= b.min.y && *h0 <= b.max.y;
                }
            }
            if (nearCut) continue;
            const std::optional<float> h1 = heightAt(after, x, z);
            if (!insideCut || !hides) {
                // Seen from somewhere: still there, at the same height.
                ASSERT_TRUE(h1.has_value()) << c.what << ": a hole at " << x << ", " << z;
                EXPECT_NEAR(*h1, *h0, 1e-3f) << c.what << " at " << x << ", " << z;
                ++kept;
            } else if (!h1) {
                ++hidden;
            }
        }
    EXPECT_GT(hidden, 0) << c.what;
    EXPECT_GT(kept, 0) << c.what;

    // Watertight: each edge inside the surface is used once each way; the
    // rest lie on the ground's border or on the cut lines round a hole.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (std::size_t t = 0; t + 2 < after.indices.size(); t += 3)
        for (int e = 0; e < 3; ++e)
            ++edges[{after.indices[t + static_cast<std::size_t>(e)],
                     after.indices[t + static_cast<std::size_t>((e + 1) % 3)]}];
    auto onCutLine = [&](const MeshVertex& p) {
        if (p.px < 1e-3f || p.pz < 1e-3f || p.px > kSpan - 1e-3f || p.pz > kSpan - 1e-3f)
            return true;  // the border
        for (const GroundCut::Box& b : c.boxes) {
            const float x0 = b.min.x + k, x1 = b.max.x - k, z0 = b.min.z + k, z1 = b.max.z - k;
            const bool inX = p.px >= x0 - 1e-3f && p.px <= x1 + 1e-3f,
                       inZ = p.pz >= z0 - 1e-3f && p.pz <= z1 + 1e-3f;
            if (inZ && (std::fabs(p.px - x0) < 1e-3f || std::fabs(p.px - x1) < 1e-3f)) return true;
            if (inX && (std::fabs(p.pz - z0) < 1e-3f || std::fabs(p.pz - z1) < 1e-3f)) return true;
        }
        return false;
    };
    for (const auto& [e, n] : edges) {
        EXPECT_EQ(n, 1) << c.what << ": edge " << e.first << "-" << e.second << " used " << n
                        << " times one way";
        if (edges.count({e.second, e.first})) continue;
        const MeshVertex &a = after.vertices[e.first], &b = after.vertices[e.second];
        EXPECT_TRUE(onCutLine(a) && onCutLine(b)) << c.what << ": an open edge inside the ground, " << a.px
                                                  << "," << a.pz << " to " << b.px << "," << b.pz;
    }
    // Every piece still faces up (its winding kept); pieces of no area close slivers.
    for (std::size_t t = 0; t + 2 < after.indices.size(); t += 3) {
        const MeshVertex &a = after.vertices[after.indices[t]], &b = after.vertices[after.indices[t + 1]],
                         &d = after.vertices[after.indices[t + 2]];
        const Vector3 n = Vector3::Cross(Vector3(b.px - a.px, b.py - a.py, b.pz - a.pz),
                                         Vector3(d.px - a.px, d.py - a.py, d.pz - a.pz));
        EXPECT_GE(n.y, -1e-2f) << c.what << ": a piece turned over";
    }
}

std::string nameOf(const ::testing::TestParamInfo<Case>& info) {
    std::string n;
    for (const char* c = info.param.what; *c; ++c)
        n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return n;
}

// Boxes as the level's: runway slabs 0.2 thick standing in the ground, an
// apron, a hangar; the cells are 375 m.
INSTANTIATE_TEST_SUITE_P(
    Boxes, GroundCutCases,
    ::testing::Values(
        Case{"a runway across many cells", {{{400, 0, 100}, {460, 0.2f, 2900}}}, true},
        Case{"an apron inside one triangle", {{{900, -0.05f, 900}, {1000, 0.11f, 1000}}}, true},
        Case{"a hangar over a grid corner", {{{720, 0, 720}, {780, 14, 780}}}, true},
        Case{"two boxes overlapping",
             {{{400, 0, 100}, {460, 0.2f, 2900}}, {{300, -0.06f, 1000}, {700, 0.1f, 1300}}},
             true},
        Case{"a runway out over the border", {{{-50, 0, 2000}, {200, 0.2f, 3300}}}, true},
        Case{"a slab on the hills, the ground rising through it", {{{1400, 0, 500}, {2600, 20, 700}}}, true},
        Case{"a deck high over the ground", {{{400, 17, 100}, {460, 18, 2900}}}, false},
        Case{"a hull whose keel is above the ground", {{{1600, 70, 100}, {1700, 90, 2900}}}, false},
        Case{"a box too narrow to pay", {{{400, 0, 100}, {415, 0.2f, 2900}}}, false},
        Case{"no boxes", {}, false}),
    nameOf);

}  // namespace
}  // namespace sky
