// A large terrain chunk is drawn by the parts of it a view can see. Leaving
// out a part whose triangles reach into the view would punch a hole in the
// ground, so each case clips every triangle against the view on its own and
// checks that each one that keeps any area is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/render/MeshRecipes.h"
#include "engine/render/SceneRenderer.h"
#include "shared/Quaternion.h"

namespace sky {
namespace {

using Runs = std::vector<std::pair<std::size_t, std::size_t>>;

// The gameplay level's near terrain: 24 km of hills, 65 x 65 heights.
MeshData terrain() {
    RecipeRequest rq;
    rq.mesh = "terrain";
    rq.size = {24000, 640, 24000};
    rq.params = {65, 3, 6};
    MeshData m;
    EXPECT_TRUE(MeshRecipes::build(rq, m));
    return m;
}

// Whether any of the triangle is left after clipping it by the six planes.
bool keepsArea(std::vector<Vector3> poly, const Vector4* planes) {
    for (int p = 0; p < 6 && !poly.empty(); ++p) {
        const Vector4& q = planes[p];
        auto side = [&](Vector3 v) { return q.x * v.x + q.y * v.y + q.z * v.z + q.w; };
        std::vector<Vector3> out;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const Vector3 a = poly[i], b = poly[(i + 1) % poly.size()];
            const float da = side(a), db = side(b);
            if (da >= 0) out.push_back(a);
            if ((da >= 0) != (db >= 0)) out.push_back(a + (b - a) * (da / (da - db)));
        }
        poly.swap(out);
    }
    return poly.size() >= 3;
}

struct View {
    const char* what;
    Vector3 eye;    // y: metres over the ground around
    Vector3 euler;  // pitch (down), yaw, roll in degrees
    float nearPlane, farPlane;
    float mostDrawn;  // at most this share of the triangles is sent
};

class TerrainParts : public ::testing::TestWithParam<View> {};

TEST_P(TerrainParts, EveryTriangleInViewIsDrawn) {
    const View& c = GetParam();
    MeshData mesh = terrain();
    const std::size_t count = mesh.indices.size();
    auto triangles = [](const MeshData& m) {
        std::vector<std::array<std::uint32_t, 3>> t;
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3)
            t.push_back({m.indices[i], m.indices[i + 1], m.indices[i + 2]});
        std::sort(t.begin(), t.end());
        return t;
    };
    const auto before = triangles(mesh);

    std::vector<SceneRenderer::Part> parts;
    SceneRenderer::cutIntoParts(mesh.vertices, mesh.indices, 0, count, SceneRenderer::kPartTriangles, parts);
    // The same triangles (each with its winding), the parts one after another over the whole list.
    ASSERT_EQ(triangles(mesh), before);
    ASSERT_GT(parts.size(), 16u);
    std::size_t next = 0;
    for (const auto& p : parts) {
        ASSERT_EQ(p.first, next);
        ASSERT_EQ(p.count % 3, 0u);
        next += p.count;
        for (std::size_t i = p.first; i < p.first + p.count; ++i) {
            const MeshVertex& v = mesh.vertices[mesh.indices[i]];
            ASSERT_TRUE(v.px >= p.min.x && v.px <= p.max.x && v.py >= p.min.y && v.py <= p.max.y &&
                        v.pz >= p.min.z && v.pz <= p.max.z);
        }
    }
    ASSERT_EQ(next, count);

    // The eye's height is over the highest ground within 500 m.
    float ground = -1e30f;
    for (const MeshVertex& v : mesh.vertices)
        if (std::fabs(v.px - c.eye.x) < 500 && std::fabs(v.pz - c.eye.z) < 500)
            ground = std::max(ground, v.py);
    const Vector3 eye(c.eye.x, std::max(ground, 0.0f) + c.eye.y, c.eye.z);
    const Quaternion turn = Quaternion::Euler(c.euler.x, c.euler.y, c.euler.z);
    const Matrix4x4 view = Matrix4x4::TRS(eye, turn, Vector3::one()).inverse();
    const Matrix4x4 proj = Matrix4x4::Perspective(60, 4.0f / 3.0f, c.nearPlane, c.farPlane);
    const Matrix4x4 viewProj = proj * view;
    Vector4 planes[6];
    SceneRenderer::clipPlanes(viewProj, planes);
    Runs runs(parts.size());
    runs.resize(static_cast<std::size_t>(SceneRenderer::visibleRuns(parts.data(), static_cast<int>(parts.size()), planes,
                                                                    eye, SceneRenderer::viewReach(proj, c.farPlane),
                                                                    runs.data())));

    std::vector<bool> drawn(count / 3, false);
    std::size_t sent = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        if (r > 0) {
            EXPECT_GT(runs[r].first, runs[r - 1].first + runs[r - 1].second) << "neighbours are one draw";
        }
        for (std::size_t i = runs[r].first; i < runs[r].first + runs[r].second; i += 3) drawn[i / 3] = true;
        sent += runs[r].second / 3;
    }
    int inView = 0;
    for (std::size_t t = 0; t < count / 3; ++t) {
        std::vector<Vector3> tri;
        for (int k = 0; k < 3; ++k) {
            const MeshVertex& v = mesh.vertices[mesh.indices[t * 3 + static_cast<std::size_t>(k)]];
            tri.emplace_back(v.px, v.py, v.pz);
        }
        if (!keepsArea(tri, planes)) continue;
        ++inView;
        EXPECT_TRUE(drawn[t]) << c.what << ": triangle " << t << " is in view but not drawn";
    }
    EXPECT_GT(inView, 0) << c.what;
    EXPECT_LE(static_cast<float>(sent), c.mostDrawn * static_cast<float>(count / 3)) << c.what;
}

// How far a view reaches: no point inside it lies farther from the eye, and
// a corner of its far plane lies that far (within rounding). Too short, and
// the corners of the view lose what stands there; too long, and the plane
// tests pass boxes off the view's corners again.
TEST(ViewReach, IsTheDistanceToTheFarPlanesCorners) {
    struct Case {
        float fov, aspect, nearPlane, farPlane;
    };
    for (const Case& c : {Case{60, 4.0f / 3.0f, 0.3f, 200}, Case{60, 4.0f / 3.0f, 200, 10000}, Case{28, 16.0f / 9.0f, 0.3f, 10000},
                          Case{110, 0.5f, 1, 500}, Case{70, 1, 0.1f, 20000}}) {
        const Matrix4x4 proj = Matrix4x4::Perspective(c.fov, c.aspect, c.nearPlane, c.farPlane);
        const float reach = SceneRenderer::viewReach(proj, c.farPlane);
        const float ty = std::tan(c.fov * 0.5f * 3.14159265f / 180.0f), tx = ty * c.aspect;
        float farthest = 0;
        // A grid through the frustum, its corners included.
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 8; ++j)
                for (int k = 0; k <= 8; ++k) {
                    const float z = c.nearPlane + (c.farPlane - c.nearPlane) * static_cast<float>(k) / 8;
                    const Vector3 p((static_cast<float>(i) / 4 - 1) * tx * z, (static_cast<float>(j) / 4 - 1) * ty * z, z);
                    farthest = std::max(farthest, p.magnitude());
                }
        EXPECT_GE(reach, farthest) << c.fov << " " << c.aspect;
        EXPECT_LE(reach, farthest * 1.001f) << c.fov << " " << c.aspect;
    }
    // Not a plain perspective (orthographic): no reach to go by.
    EXPECT_GE(SceneRenderer::viewReach(Matrix4x4::Ortho(-100, 100, -50, 50, 0.3f, 1000), 1000), 1e29f);
}

std::string nameOf(const ::testing::TestParamInfo<View>& info) {
    std::string n;
    for (const char* c = info.param.what; *c; ++c)
        n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return n;
}

// The terrain spans 0 .. 24000 in x and z from its corner at the origin.
INSTANTIATE_TEST_SUITE_P(
    Views, TerrainParts,
    ::testing::Values(
        View{"the nearer range on the runway", {8000, 5, 6000}, {5, 0, 0}, 0.3f, 200, 0.02f},
        View{"the farther range on the runway", {8000, 5, 6000}, {5, 0, 0}, 200, 10000, 0.3f},
        View{"banked and looking down from 3 km", {12000, 3000, 12000}, {50, 30, 40}, 0.3f, 10000, 0.3f},
        View{"near the edge, looking out and down", {23900, 20, 12000}, {30, 90, 0}, 0.3f, 10000, 0.05f},
        View{"from outside, looking in", {-500, 300, -500}, {5, 45, 0}, 0.3f, 100000, 1.0f},
        View{"straight down from high up", {12000, 20000, 12000}, {90, 0, 0}, 1, 100000, 1.0f}),
    nameOf);

}  // namespace
}  // namespace sky
