// Where flattened shadows land: along the sunlight onto the ground under the
// caster, which is the nearest collider below it that is not its own body,
// or the top of a flat thing (a runway without a collider) above that.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRecipes.h"
#include "engine/render/ProjectedShadows.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "shared/Quaternion.h"

namespace sky {
namespace {

struct FlattenCase {
    Vector3 point;
    Vector4 plane;
    Vector3 sun;
};

class Flatten : public ::testing::TestWithParam<FlattenCase> {};

TEST_P(Flatten, PointsLandOnThePlaneAlongTheSun) {
    const FlattenCase& c = GetParam();
    const Vector3 sun = c.sun.normalized();
    const Vector3 p = ProjectedShadows::flattenPoint(c.point, c.plane, sun);
    EXPECT_NEAR(Vector3::Dot({c.plane.x, c.plane.y, c.plane.z}, p), c.plane.w, 1e-4f);
    // Moved only along the light.
    const Vector3 moved = p - c.point;
    EXPECT_NEAR(Vector3::Cross(moved, sun).magnitude(), 0, 1e-3f);
}

// A caster's shadow is left out of a view its bound lies outside of: the
// bound must hold every point of the caster's sphere, flattened.
TEST_P(Flatten, TheShadowOfASphereStaysInsideItsBound) {
    const FlattenCase& c = GetParam();
    const Vector3 sun = c.sun.normalized();
    const float radius = 3;
    Vector3 at;
    const float reach = ProjectedShadows::shadowBound(c.point, radius, c.plane, sun, at);
    ASSERT_GE(reach, 0);
    for (int i = -4; i <= 4; ++i)
        for (int j = -4; j <= 4; ++j)
            for (int k = -4; k <= 4; ++k) {
                const Vector3 d(static_cast<float>(i), static_cast<float>(j), static_cast<float>(k));
                if (d.magnitude() == 0) continue;
                const Vector3 p = c.point + d.normalized() * radius;
                EXPECT_LE(Vector3::Distance(ProjectedShadows::flattenPoint(p, c.plane, sun), at), reach);
            }
    // Light along the ground: no bound.
    EXPECT_LT(ProjectedShadows::shadowBound(c.point, radius, {0, 1, 0, 0}, Vector3(1, 0, 0), at), 0);
}

const float kSlope = std::sqrt(0.5f);
INSTANTIATE_TEST_SUITE_P(Cases, Flatten,
                         ::testing::Values(FlattenCase{{3, 10, -2}, {0, 1, 0, 0.5f}, {0.3f, -0.8f, 0.5f}},
                                           FlattenCase{{3, 10, -2}, {0, 1, 0, 0.5f}, {0, -1, 0}},
                                           FlattenCase{{0, -2, 0}, {0, 1, 0, 0}, {0.3f, -0.8f, 0.5f}},  // below: comes up
                                           FlattenCase{{5, 4, 1}, {kSlope, kSlope, 0, 1}, {0.2f, -0.9f, 0.1f}}));

TEST(FlattenMesh, EveryVertexMovesAndTheTrianglesStay) {
    MeshData tri;
    tri.vertices = {{0, 2, 0, 0, 1, 0, 255, 255, 255, 255, 0, 0},
                    {1, 3, 0, 0, 1, 0, 255, 255, 255, 255, 0, 0},
                    {0, 4, 1, 0, 1, 0, 255, 255, 255, 255, 0, 0}};
    tri.indices = {0, 1, 2};
    MeshData out;
    out.vertices.resize(5);  // appended after what is there
    ProjectedShadows::flatten(tri, Matrix4x4::Translate({10, 0, 0}), {0, 1, 0, 0}, {0, -1, 0}, out);
    ASSERT_EQ(out.vertices.size(), 8u);
    EXPECT_EQ(out.indices, (std::vector<std::uint32_t>{5, 6, 7}));
    for (std::size_t i = 5; i < 8; ++i) EXPECT_NEAR(out.vertices[i].py, 0, 1e-5f);
    EXPECT_NEAR(out.vertices[6].px, 11, 1e-5f);
}

MeshData recipe(const char* mesh, Vector3 size, std::vector<float> params = {}) {
    RecipeRequest rq;
    rq.mesh = mesh;
    rq.size = size;
    rq.params = std::move(params);
    MeshData m;
    EXPECT_TRUE(MeshRecipes::build(rq, m)) << mesh;
    return m;
}

// A closed caster flattens only its triangles that face the sun. Whether a
// mesh is closed decides that, so it must be right both ways.
TEST(ClosedSurface, ClosedMeshesAndOpenOnes) {
    MeshData box = recipe("box", {1, 2, 3});
    MeshData holed = box;  // one triangle taken out
    holed.indices.resize(holed.indices.size() - 3);
    MeshData turned = box;  // one triangle wound the other way
    std::swap(turned.indices[0], turned.indices[1]);
    MeshData two = box;  // two boxes, one inside the other's corner
    MeshData moved = recipe("box", {1, 1, 1});
    for (MeshVertex& v : moved.vertices) v.px += 0.5f, v.py += 0.7f;
    two.append(moved);
    MeshData lid = two;  // and a loose quad on top
    lid.append(recipe("plane", {1, 0, 1}));
    const struct {
        const char* what;
        MeshData mesh;
        bool closed;
    } cases[] = {
        {"box", box, true},
        {"sphere", recipe("sphere", {1, 2, 1}), true},
        {"coarse sphere", recipe("sphere", {1, 1, 1}, {6}), true},
        {"cylinder", recipe("cylinder", {1, 2, 0.5f}), true},
        {"cone", recipe("cone", {1, 2, 1}), true},
        {"capsule", recipe("capsule", {0.5f, 2, 0.5f}), true},
        {"torus", recipe("torus", {3, 2, 0.5f}), true},
        {"wedge", recipe("wedge", {1, 1, 2}), true},
        {"two boxes in one mesh", two, true},
        {"plane", recipe("plane", {4, 0, 4}), false},
        {"quad", recipe("quad", {2, 1, 0}), false},
        {"box without a triangle", holed, false},
        {"box with a triangle turned over", turned, false},
        {"two boxes and a loose quad", lid, false},
        {"nothing", MeshData{}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ProjectedShadows::closedSurface(c.mesh), c.closed) << c.what;
    // Of the boxes with a loose quad, the boxes' triangles come first and count as closed, then the quad's.
    const ProjectedShadows::Caster parts = ProjectedShadows::casterOf(lid);
    ASSERT_EQ(parts.indices.size(), lid.indices.size());
    EXPECT_EQ(parts.closed, two.indices.size());
    EXPECT_TRUE(std::equal(parts.indices.begin(), parts.indices.begin() + static_cast<std::ptrdiff_t>(parts.closed),
                           two.indices.begin()));
}

// How many flattened triangles cover each point of a grid over the plane's
// x/z (the planes here are level or gently tilted); -1 where a point lies
// within `margin` of an edge, where rounding may go either way.
struct Coverage {
    static constexpr float kFrom = -10, kStep = 0.08f;
    static constexpr int kSide = 251;
    std::vector<int> count = std::vector<int>(kSide * kSide, 0);
    Coverage(const MeshData& flat, float margin) {
        for (std::size_t t = 0; t + 2 < flat.indices.size(); t += 3) {
            const MeshVertex* v[3] = {&flat.vertices[flat.indices[t]], &flat.vertices[flat.indices[t + 1]],
                                      &flat.vertices[flat.indices[t + 2]]};
            float x0 = 1e30f, x1 = -1e30f, z0 = 1e30f, z1 = -1e30f;
            for (const MeshVertex* p : v) x0 = std::min(x0, p->px), x1 = std::max(x1, p->px), z0 = std::min(z0, p->pz), z1 = std::max(z1, p->pz);
            auto cell = [](float f) { return static_cast<int>(std::floor((f - kFrom) / kStep)); };
            for (int i = std::max(0, cell(x0 - margin)); i <= std::min(kSide - 1, cell(x1 + margin) + 1); ++i)
                for (int j = std::max(0, cell(z0 - margin)); j <= std::min(kSide - 1, cell(z1 + margin) + 1); ++j) {
                    const float x = kFrom + static_cast<float>(i) * kStep, z = kFrom + static_cast<float>(j) * kStep;
                    float side[3];
                    for (int k = 0; k < 3; ++k) {
                        const MeshVertex &p = *v[k], &q = *v[(k + 1) % 3];
                        const float ex = q.px - p.px, ez = q.pz - p.pz, len = std::sqrt(ex * ex + ez * ez);
                        side[k] = len > 0 ? (ex * (z - p.pz) - ez * (x - p.px)) / len : 0.0f;
                    }
                    int& c = count[static_cast<std::size_t>(i * kSide + j)];
                    if (c < 0) continue;
                    // Either winding: flattening turns half the triangles over.
                    const float area = (v[1]->px - v[0]->px) * (v[2]->pz - v[0]->pz) - (v[1]->pz - v[0]->pz) * (v[2]->px - v[0]->px);
                    const float sign = area < 0 ? -1.0f : 1.0f;
                    const float lowest = std::min({side[0] * sign, side[1] * sign, side[2] * sign});
                    if (lowest > margin) ++c;
                    else if (lowest > -margin) c = -1;
                }
        }
    }
};

// Every point of the ground that some flattened triangle covers, the sun-facing
// half covers too (and nothing else): the same shadow from half the triangles.
TEST(FlattenMesh, AClosedMeshCastsTheSameShadowFromItsSunFacingHalf) {
    const Vector3 suns[] = {Vector3(0.3f, -0.8f, 0.5f).normalized(), Vector3(0, -1, 0), Vector3(-0.6f, -0.35f, 0.2f).normalized()};
    const struct {
        const char* what;
        MeshData mesh;
        Matrix4x4 model;
    } casters[] = {
        {"box", recipe("box", {1, 2, 3}), Matrix4x4::TRS({1, 3, -2}, Quaternion::Euler(20, 35, 10), Vector3::one())},
        {"sphere stretched", recipe("sphere", {1, 2, 1}), Matrix4x4::TRS({0, 2, 0}, Quaternion::Euler(0, 0, 30), {2, 1, 1})},
        {"torus lying", recipe("torus", {3, 3, 0.5f}), Matrix4x4::TRS({0, 1.5f, 0}, Quaternion::Euler(90, 0, 0), Vector3::one())},
        {"cone mirrored", recipe("cone", {1, 2, 1}), Matrix4x4::TRS({-1, 2, 1}, Quaternion::Euler(0, 40, 0), {-1, 1, 1})},
        {"aeroplane", recipe("aircraft", {11, 2.7f, 8}), Matrix4x4::TRS({0, 4, 0}, Quaternion::Euler(5, 60, -8), Vector3::one())},
    };
    const Vector4 planes[] = {{0, 1, 0, 0.03f}, Vector4(0.1f, 1, -0.05f, 0.2f)};
    for (const auto& c : casters) {
        for (const Vector3& sun : suns)
            for (Vector4 plane : planes) {
                const float len = Vector3(plane.x, plane.y, plane.z).magnitude();
                plane = Vector4(plane.x / len, plane.y / len, plane.z / len, plane.w / len);
                MeshData all, half;
                ProjectedShadows::flatten(c.mesh, c.model, plane, sun, all);
                ProjectedShadows::flatten(c.mesh, ProjectedShadows::casterOf(c.mesh), c.model, plane, sun, half);
                SCOPED_TRACE(c.what);
                EXPECT_LT(half.indices.size(), all.indices.size());
                int covered = 0;
                const Coverage a(all, 1e-4f), h(half, 1e-4f);
                for (std::size_t k = 0; k < a.count.size(); ++k) {
                    if (a.count[k] < 0 || h.count[k] < 0) continue;
                    ASSERT_EQ(a.count[k] > 0, h.count[k] > 0) << "at grid point " << k << ", sun " << sun.x << " " << sun.y << " " << sun.z;
                    covered += a.count[k] > 0;
                }
                EXPECT_GT(covered, 100);
            }
    }
}

class GroundUnder : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<Engine>();
        SceneManager::get().registerBuilder("ShadowGround", [](Scene&, std::string&) { return true; });
        std::string error;
        ASSERT_TRUE(SceneManager::get().loadNow("ShadowGround", error)) << error;
        // Ground with its top at y = 0.
        GameObject* g = make("Ground", {0, -0.5f, 0});
        g->AddComponent<BoxCollider>()->setSize({200, 1, 200});
    }
    void TearDown() override { engine_.reset(); }
    GameObject* make(const std::string& name, Vector3 at) {
        GameObject* o = SceneManager::get().activeScene()->createObject(name);
        o->transform()->setLocalPosition(at);
        return o;
    }
    std::unique_ptr<Engine> engine_;
};

TEST_F(GroundUnder, TheGroundTheFlatsAndTheCastersOwnBody) {
    Vector4 plane;
    const std::vector<ProjectedShadows::Flat> none;
    ASSERT_TRUE(ProjectedShadows::groundUnder({0, 20, 0}, 5, nullptr, none, plane));
    EXPECT_NEAR(plane.y, 1, 1e-4f);
    EXPECT_NEAR(plane.w, 0.03f, 1e-3f);  // lifted clear of the surface

    // A runway without a collider, 0.3 m thick, under the caster: its top wins.
    const std::vector<ProjectedShadows::Flat> runway = {{{-20, 0, -300}, {20, 0.3f, 300}}};
    ASSERT_TRUE(ProjectedShadows::groundUnder({0, 2, 0}, 5, nullptr, runway, plane));
    EXPECT_NEAR(plane.w, 0.33f, 1e-3f);
    // Beside it, or above the caster, it does not count.
    ASSERT_TRUE(ProjectedShadows::groundUnder({30, 2, 0}, 5, nullptr, runway, plane));
    EXPECT_NEAR(plane.w, 0.03f, 1e-3f);
    const std::vector<ProjectedShadows::Flat> deckAbove = {{{-20, 5, -20}, {20, 5.2f, 20}}};
    ASSERT_TRUE(ProjectedShadows::groundUnder({0, 2, 0}, 5, nullptr, deckAbove, plane));
    EXPECT_NEAR(plane.w, 0.03f, 1e-3f);

    // An aeroplane's own fuselage box is not the ground; a roof under it is.
    GameObject* plane3 = make("Aeroplane", {0, 10, 0});
    plane3->AddComponent<BoxCollider>()->setSize({2, 2, 8});
    auto* body = plane3->AddComponent<Rigidbody>();
    body->setUseGravity(false);
    GameObject* roof = make("Roof", {0, 4, 0});
    roof->AddComponent<BoxCollider>()->setSize({10, 1, 10});
    Physics::SyncTransforms();
    ASSERT_TRUE(ProjectedShadows::groundUnder({0, 11.5f, 0}, 4, body, none, plane));
    EXPECT_NEAR(plane.w, 4.53f, 1e-3f);
}

TEST_F(GroundUnder, NothingWithinReachCastsNothing) {
    Vector4 plane;
    EXPECT_FALSE(ProjectedShadows::groundUnder({0, ProjectedShadows::kReach + 50, 0}, 5, nullptr, {}, plane));
    EXPECT_FALSE(ProjectedShadows::groundUnder({500, 10, 0}, 5, nullptr, {}, plane));  // off the ground's edge
}

}  // namespace
}  // namespace sky
