// Far round things draw a coarser mesh: only when they cover a few pixels,
// and a coarse mesh whose outline stays within half a pixel of the full one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/MeshRecipes.h"
#include "engine/render/SceneRenderer.h"

namespace sky {
namespace {

struct Sight {
    const char* what;
    float radius, depth;  // metres; depth of the centre along the view
    int height;           // viewport pixels
    float fov;            // vertical degrees (0: orthographic)
    bool coarse;
};

class DetailLevel : public ::testing::TestWithParam<Sight> {};

TEST_P(DetailLevel, CoarseOnlyWhenAFewPixelsAcross) {
    const Sight s = GetParam();
    EXPECT_EQ(SceneRenderer::drawsCoarse(s.radius, s.depth, s.height, s.fov), s.coarse) << s.what;
}

// A ring to fly through (70 m across: 49.6 m bounding radius) and a lamp's glow (0.5 m).
INSTANTIATE_TEST_SUITE_P(
    Views, DetailLevel,
    ::testing::Values(Sight{"ring 1.5 km ahead, 23 px", 49.6f, 1500, 768, 60, false},
                      Sight{"ring 6 km ahead, 5.5 px", 49.6f, 6000, 768, 60, true},
                      Sight{"ring 4 km ahead, 8.4 px", 49.6f, 4000, 768, 60, true},
                      Sight{"same ring on a 4K screen, 23 px", 49.6f, 4000, 2160, 60, false},
                      Sight{"ring 6 km ahead through a zoomed 10 degree view", 49.6f, 6000, 768, 10, false},
                      Sight{"ring 3 km ahead in a 120 degree view", 49.6f, 3000, 768, 120, true},
                      Sight{"glow 200 m off", 0.5f, 200, 768, 60, true},
                      Sight{"glow 15 m off", 0.5f, 15, 768, 60, false},
                      Sight{"ring the camera is inside", 49.6f, 30, 768, 60, false},
                      Sight{"ring just touching the camera plane", 49.6f, 49.6f, 768, 60, false},
                      Sight{"ring behind the camera", 49.6f, -6000, 768, 60, false},
                      Sight{"orthographic view", 49.6f, 6000, 768, 0, false}));

TEST(DetailLevel, ANearObjectAlwaysKeepsTheFullMesh) {
    // Wherever a sphere shows at least the threshold in pixels, whatever the
    // size, screen and lens, it is full; far enough off, it turns coarse.
    for (float radius : {0.2f, 3.0f, 50.0f, 600.0f})
        for (int height : {240, 768, 2160})
            for (float fov : {20.0f, 60.0f, 110.0f}) {
                bool turned = false;
                for (float depth = radius * 0.5f; depth < radius * 1e5f; depth *= 1.1f) {
                    const bool coarse = SceneRenderer::drawsCoarse(radius, depth, height, fov);
                    const float px = SceneRenderer::pixelRadius(radius, depth - radius, height, fov);
                    if (px >= SceneRenderer::kCoarseBelowPixels || depth <= radius) {
                        ASSERT_FALSE(coarse)
                            << radius << " m at " << depth << " m, " << height << " px, " << fov;
                    }
                    ASSERT_FALSE(turned && !coarse)
                        << "full again farther off: " << radius << " m at " << depth;
                    turned = turned || coarse;
                }
                EXPECT_TRUE(turned) << radius << " m, " << height << " px, " << fov;
            }
}

Vector3 at(const MeshData& m, std::size_t k) {
    const MeshVertex& v = m.vertices[m.indices[k]];
    return {v.px, v.py, v.pz};
}

// How far the faces sink inside a shape round the y axis: its radius less the
// nearest any face plane comes to the axis (sphere: to the centre).
float deepestSag(const MeshData& m, float radius, bool aboutCentre) {
    float nearest = radius;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vector3 a = at(m, t), b = at(m, t + 1), c = at(m, t + 2);
        Vector3 n = Vector3::Cross(b - a, c - a);
        if (n.magnitude() < 1e-9f) continue;
        n = n.normalized();
        if (!aboutCentre) {
            if (std::fabs(n.y) > 0.99f) continue;  // a cap
            n.y = 0;
            const float side = n.magnitude();
            if (side < 1e-3f) continue;
            nearest = std::min(nearest, std::fabs(Vector3::Dot(n, a)) / side);
        } else {
            nearest = std::min(nearest, std::fabs(Vector3::Dot(n, a)));
        }
    }
    return radius - nearest;
}

TEST(DetailLevel, CoarseMeshesKeepTheOutlineWithinHalfAPixel) {
    struct Round {
        const char* mesh;
        Vector3 size;
        std::vector<float> params;
        bool coarser;  // has a coarser version
    };
    const Round cases[] = {
        {"sphere", {2, 2, 2}, {}, true},   {"sphere", {208, 208, 208}, {32}, true},  // a cloud puff
        {"cylinder", {2, 6, 2}, {}, true}, {"cone", {3, 4, 3}, {}, true},
        {"capsule", {1, 4, 1}, {}, true},  {"torus", {70, 70, 5}, {}, true},  // a ring to fly through
        {"sphere", {5, 4, 5}, {6}, false},                                    // a tree crown: coarse already
        {"box", {2, 2, 2}, {}, false},
    };
    for (const Round& c : cases) {
        RecipeRequest full;
        full.mesh = c.mesh;
        full.size = c.size;
        full.params = c.params;
        RecipeRequest fewer;
        ASSERT_EQ(MeshRecipes::coarser(full, SceneRenderer::kCoarseBelowPixels, fewer), c.coarser) << c.mesh;
        if (!c.coarser) continue;
        MeshData a, b;
        ASSERT_TRUE(MeshRecipes::build(full, a));
        ASSERT_TRUE(MeshRecipes::build(fewer, b));
        EXPECT_LT(b.indices.size(), a.indices.size()) << c.mesh;
        Vector3 amin, amax, bmin, bmax;
        a.bounds(amin, amax);
        b.bounds(bmin, bmax);
        const float bound = (amax - amin).magnitude() * 0.5f;
        const float metresPerPixel = bound / SceneRenderer::kCoarseBelowPixels;  // at the threshold
        const float shift = MeshRecipes::kEdgeShiftPixels * metresPerPixel * 1.01f;
        // The same shape: within the allowed shift of the full mesh's box, never outside it.
        for (int k = 0; k < 3; ++k) {
            EXPECT_LE(bmax[k], amax[k] + 1e-4f * bound) << c.mesh;
            EXPECT_GE(bmax[k], amax[k] - shift) << c.mesh;
            EXPECT_GE(bmin[k], amin[k] - 1e-4f * bound) << c.mesh;
            EXPECT_LE(bmin[k], amin[k] + shift) << c.mesh;
        }
        if (std::string(c.mesh) == "sphere" && c.size.x == c.size.y) {
            // A quad curved both ways is cut into two triangles, which sink
            // somewhat deeper than the quad's own centre the segments are chosen by.
            EXPECT_LE(deepestSag(b, c.size.x * 0.5f, true), shift * 1.25f) << c.mesh << " " << c.size.x;
        }
        if (std::string(c.mesh) == "cylinder") {
            EXPECT_LE(deepestSag(b, c.size.x * 0.5f, false), shift) << c.mesh;
        }
    }
}

}  // namespace
}  // namespace sky
