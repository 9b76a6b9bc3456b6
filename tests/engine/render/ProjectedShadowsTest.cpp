// Where flattened shadows land: along the sunlight onto the ground under the
// caster, which is the nearest collider below it that is not its own body,
// or the top of a flat thing (a runway without a collider) above that.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshData.h"
#include "engine/render/ProjectedShadows.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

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
