// Mesh recipes: closed, outward-facing, the size asked for, colours where the parts are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/TerrainCollider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRecipes.h"

namespace sky {
namespace {

Vector3 pos(const MeshVertex& v) { return {v.px, v.py, v.pz}; }
Vector3 nor(const MeshVertex& v) { return {v.nx, v.ny, v.nz}; }

// Every triangle indexes real vertices and winds clockwise seen from the
// side its normals face: Cross(b - a, c - a) agrees with them.
void expectWellFormed(const MeshData& m) {
    ASSERT_FALSE(m.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    int disagree = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]], &c = m.vertices[m.indices[t + 2]];
        const Vector3 face = Vector3::Cross(pos(b) - pos(a), pos(c) - pos(a));
        if (Vector3::Dot(face, nor(a) + nor(b) + nor(c)) <= 0) ++disagree;
    }
    EXPECT_EQ(disagree, 0);
    for (const MeshVertex& v : m.vertices) EXPECT_NEAR(nor(v).magnitude(), 1.0f, 1e-3f);
}

// For a shape convex about its centre every face looks away from the centre.
void expectOutward(const MeshData& m, Vector3 centre) {
    int inward = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const Vector3 a = pos(m.vertices[m.indices[t]]), b = pos(m.vertices[m.indices[t + 1]]), c = pos(m.vertices[m.indices[t + 2]]);
        if (Vector3::Dot(Vector3::Cross(b - a, c - a), (a + b + c) / 3.0f - centre) < -1e-6f) ++inward;
    }
    EXPECT_EQ(inward, 0);
}

struct Case {
    const char* mesh;
    Vector3 size;
    Vector3 expectMin, expectMax;
    bool convex;
    std::vector<float> params = {};
};

TEST(MeshRecipes, PrimitivesAreClosedOutwardAndTheRequestedSize) {
    const Case cases[] = {
        {"box", {2, 4, 6}, {-1, -2, -3}, {1, 2, 3}, true},
        {"cylinder", {2, 3, 2}, {-1, -1.5f, -1}, {1, 1.5f, 1}, true},
        {"cone", {2, 3, 4}, {-1, -1.5f, -2}, {1, 1.5f, 2}, true},
        {"cylinder", {2, 3, 2}, {-1, -1.5f, -0.866f}, {1, 1.5f, 0.866f}, true, {6}},  // few sides: flat facets
        {"cone", {2, 3, 2}, {-1, -1.5f, -1}, {1, 1.5f, 1}, true, {4}},
        {"sphere", {2, 2, 4}, {-1, -1, -2}, {1, 1, 2}, true},
        {"capsule", {1, 4, 1}, {-0.5f, -2, -0.5f}, {0.5f, 2, 0.5f}, true},
        {"wedge", {2, 1, 3}, {-1, -0.5f, -1.5f}, {1, 0.5f, 1.5f}, true},
        {"plane", {10, 0, 20}, {-5, 0, -10}, {5, 0, 10}, false},
        {"quad", {4, 2, 0}, {-2, -1, 0}, {2, 1, 0}, false},
        {"torus", {6, 4, 1}, {-3, -2, -0.5f}, {3, 2, 0.5f}, false},
        {"wheel", {0.2f, 0.6f, 0.6f}, {-0.11f, -0.3f, -0.3f}, {0.11f, 0.3f, 0.3f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh);
        RecipeRequest rq;
        rq.mesh = c.mesh;
        rq.size = c.size;
        rq.params = c.params;
        MeshData m;
        ASSERT_TRUE(MeshRecipes::build(rq, m));
        expectWellFormed(m);
        Vector3 mn, mx;
        m.bounds(mn, mx);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(mn[i], c.expectMin[i], 0.02f) << "axis " << i;
            EXPECT_NEAR(mx[i], c.expectMax[i], 0.02f) << "axis " << i;
        }
        if (c.convex) expectOutward(m, (mn + mx) * 0.5f);
    }
    MeshData none;
    RecipeRequest bad;
    bad.mesh = "teapot";
    EXPECT_FALSE(MeshRecipes::build(bad, none));
    EXPECT_TRUE(none.empty());
}

TEST(MeshRecipes, PlaneAndQuadFaceTheWayTheySayTheyDo) {
    RecipeRequest rq;
    MeshData m;
    rq.mesh = "plane";
    rq.size = {2, 0, 2};
    ASSERT_TRUE(MeshRecipes::build(rq, m));
    for (const MeshVertex& v : m.vertices) EXPECT_NEAR(v.ny, 1.0f, 1e-5f);
    rq.mesh = "quad";
    rq.size = {2, 2, 0};
    ASSERT_TRUE(MeshRecipes::build(rq, m));
    for (const MeshVertex& v : m.vertices) EXPECT_NEAR(v.nz, -1.0f, 1e-5f);  // seen by a camera looking along +z
}

TEST(MeshRecipes, TerrainDrawsTheCollidersHeightsFromItsCorner) {
    TerrainCollider tc;
    const Vector3 size(200, 30, 100);
    tc.setRecipe("hills", 17, size, 5, 3);
    std::vector<float> h;
    tc.buildHeights(h);
    RecipeRequest rq;
    rq.mesh = "terrain";
    rq.size = size;
    rq.heights = &h;
    rq.heightResolution = 17;
    MeshData m;
    ASSERT_TRUE(MeshRecipes::build(rq, m));
    expectWellFormed(m);
    ASSERT_EQ(m.vertices.size(), 17u * 17u);
    for (int j = 0; j < 17; j += 4)
        for (int i = 0; i < 17; i += 4) {
            const MeshVertex& v = m.vertices[static_cast<std::size_t>(j) * 17 + i];
            EXPECT_NEAR(v.px, size.x * i / 16, 1e-3f);
            EXPECT_NEAR(v.pz, size.z * j / 16, 1e-3f);
            EXPECT_NEAR(v.py, h[static_cast<std::size_t>(j) * 17 + i] * size.y, 1e-3f);
        }
    // Without a collider the same parameters make the same hills.
    RecipeRequest own;
    own.mesh = "terrain";
    own.size = size;
    own.params = {17, 5, 3};
    MeshData m2;
    ASSERT_TRUE(MeshRecipes::build(own, m2));
    ASSERT_EQ(m2.vertices.size(), m.vertices.size());
    for (std::size_t i = 0; i < m.vertices.size(); ++i) EXPECT_NEAR(m2.vertices[i].py, m.vertices[i].py, 1e-4f);
}

TEST(MeshRecipes, AircraftFitsItsSizeNoseForwardWithColouredParts) {
    RecipeRequest rq;
    rq.mesh = "aircraft";
    rq.size = {11, 2.7f, 8};
    rq.colors = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1), Color(1, 1, 0), Color(0, 1, 1), Color(1, 0, 1)};
    MeshData m;
    ASSERT_TRUE(MeshRecipes::build(rq, m));
    expectWellFormed(m);
    Vector3 mn, mx;
    m.bounds(mn, mx);
    EXPECT_NEAR(mx.x - mn.x, 11.0f, 0.2f);  // wing tip to wing tip
    EXPECT_LE(mx.z - mn.z, 8.0f * 1.1f);
    EXPECT_LE(mx.y - mn.y, 2.7f * 1.2f);
    // Each part's colour is on vertices where that part is.
    auto colourAt = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b, auto where) {
        int n = 0;
        for (const MeshVertex& v : m.vertices)
            if (v.r == r && v.g == g && v.b == b && where(pos(v))) ++n;
        return n;
    };
    EXPECT_GT(colourAt(0, 255, 0, [](Vector3 p) { return std::fabs(p.x) > 4; }), 0);            // wings reach out
    EXPECT_GT(colourAt(0, 0, 255, [](Vector3 p) { return p.z < -3; }), 0);                       // tail at the back
    EXPECT_GT(colourAt(255, 255, 0, [&](Vector3 p) { return p.z > mx.z - 0.5f; }), 0);           // spinner at the nose
    EXPECT_GT(colourAt(255, 0, 255, [&](Vector3 p) { return p.y < mn.y + 0.4f; }), 0);           // wheels underneath
    EXPECT_GT(colourAt(255, 0, 0, [](Vector3 p) { return std::fabs(p.x) < 1 && std::fabs(p.z) < 2; }), 0);  // fuselage
    // Scaled to another size, the proportions follow.
    rq.size = {22, 2.7f, 8};
    MeshData wide;
    ASSERT_TRUE(MeshRecipes::build(rq, wide));
    Vector3 wmn, wmx;
    wide.bounds(wmn, wmx);
    EXPECT_NEAR(wmx.x - wmn.x, 22.0f, 0.4f);

    // Without its undercarriage and propeller (an aeroplane whose gear
    // retracts and whose propeller spins as parts of their own) no wheel or
    // blade is drawn, and the rest stays.
    rq.size = {11, 2.7f, 8};
    rq.params = {0, 0, 0};
    ASSERT_TRUE(MeshRecipes::build(rq, m));
    expectWellFormed(m);
    EXPECT_EQ(colourAt(255, 0, 255, [](Vector3) { return true; }), 0);
    EXPECT_EQ(colourAt(255, 255, 0, [](Vector3 p) { return std::fabs(p.y) > 0.5f; }), 0) << "no blades";
    EXPECT_GT(colourAt(255, 255, 0, [](Vector3) { return true; }), 0) << "the spinner stays";
    EXPECT_GT(colourAt(0, 255, 0, [](Vector3 p) { return std::fabs(p.x) > 4; }), 0);
}

TEST(MeshBuilder, MirroredPlacementKeepsFacesOutward) {
    MeshData m;
    MeshBuilder b(m);
    b.place({3, 0, 0}, Quaternion::identity(), {-1, 1, 1});
    b.box({1, 1, 1});
    expectWellFormed(m);
    expectOutward(m, {3, 0, 0});
}

// Runway paint: what a player sees from above at any point of the rectangle
// is the paint inside an area and the base colour elsewhere; the base covers
// the whole rectangle at its height (no hole to the ground), and the paint
// lies a hair above it (over the base however the triangles are ordered).
struct PaintCase {
    const char* what;
    float width, depth;
    std::vector<MeshBuilder::PaintArea> areas;
};

TEST(MeshBuilder, PaintedRectShowsThePaintExactlyInsideItsAreas) {
    const Color base(0.3f, 0.31f, 0.33f, 1), paint(0.92f, 0.92f, 0.92f, 1);
    const std::vector<PaintCase> cases = {
        {"a long runway's markings", 60, 3000, MeshRecipes::runwayMarkings(3000)},
        {"a short strip's markings", 20, 400, MeshRecipes::runwayMarkings(400)},
        {"areas touching each other and the edges", 10, 10, {{0, 0.5f, 0, 0.5f}, {0.5f, 1, 0.5f, 1}, {0.2f, 0.4f, 0.6f, 0.9f}}},
        {"no areas", 8, 8, {}},
    };
    const float y = 0.1f;
    for (const PaintCase& c : cases) {
        SCOPED_TRACE(c.what);
        MeshData m;
        MeshBuilder(m).paintedRect(c.width, c.depth, y, c.areas, base, paint);
        expectWellFormed(m);
        auto painted = [&](float u, float v) {
            for (const auto& a : c.areas)
                if (u > a.u0 && u < a.u1 && v > a.v0 && v < a.v1) return true;
            return false;
        };
        int wrong = 0, holes = 0;
        // Sample points off every cut line (odd steps of a fine grid, nudged).
        for (int i = 0; i < 97; ++i)
            for (int j = 0; j < 997; ++j) {
                const float u = (i + 0.5137f) / 97, v = (j + 0.4871f) / 997;
                const float x = (u - 0.5f) * c.width, z = (v - 0.5f) * c.depth;
                float top = -1e9f, lowest = 1e9f;
                bool topPainted = false;
                for (std::size_t t = 0; t < m.indices.size(); t += 3) {
                    const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                                     &d = m.vertices[m.indices[t + 2]];
                    auto side = [&](const MeshVertex& p, const MeshVertex& q) {
                        return (q.px - p.px) * (z - p.pz) - (q.pz - p.pz) * (x - p.px);
                    };
                    const float s0 = side(a, b), s1 = side(b, d), s2 = side(d, a);
                    if (!((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0))) continue;
                    lowest = std::min(lowest, a.py);
                    if (a.py > top) {
                        top = a.py;
                        topPainted = a.r == static_cast<std::uint8_t>(std::lround(paint.r * 255.0f));
                    }
                }
                if (!(std::fabs(lowest - y) < 1e-6f)) ++holes;
                if (topPainted != painted(u, v)) ++wrong;
                if (topPainted) {
                    EXPECT_NEAR(top, y + MeshBuilder::kPaintLift, 1e-6f);
                }
            }
        EXPECT_EQ(holes, 0);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(MeshBuilder, ExtrudesConcaveOutlinesInEitherWinding) {
    // An L shape, given clockwise and counter-clockwise.
    std::vector<Vector2> l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    for (int pass = 0; pass < 2; ++pass) {
        MeshData m;
        MeshBuilder(m).extrude(l, 1.0f);
        expectWellFormed(m);
        // Caps cover the L's area (3 square units) on both ends.
        float capArea = 0;
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const Vector3 a = pos(m.vertices[m.indices[t]]), b = pos(m.vertices[m.indices[t + 1]]), c = pos(m.vertices[m.indices[t + 2]]);
            const Vector3 n = Vector3::Cross(b - a, c - a);
            if (std::fabs(n.z) > 0.99f * n.magnitude()) capArea += n.magnitude() * 0.5f;
        }
        EXPECT_NEAR(capArea, 6.0f, 1e-3f);
        std::reverse(l.begin(), l.end());
    }
}

}  // namespace
}  // namespace sky
