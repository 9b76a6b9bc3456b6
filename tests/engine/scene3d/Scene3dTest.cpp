/*
 * Checks which camera counts as the main one, how a camera turns world points into view and
 * viewport points, which component values are refused at load, and how trails, lines and quality
 * settings keep their limits. Most tests pass a JSON array of objects to the fixture's loader,
 * which makes a scene of it, then find objects by path and act on their components. Time passes
 * only through runFrame, so each test decides the exact age of things. The two tests of kept
 * matrices work the same result out afresh from the transform and lens and demand equality without
 * tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "../prefs/LogCapture.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/LineRenderer.h"
#include "engine/scene3d/MeshRenderer.h"
#include "engine/scene3d/QualitySettings.h"
#include "engine/scene3d/TrailRenderer.h"
#include "shared/Matrix4x4.h"
#include "shared/Quaternion.h"

namespace sky::test {
namespace {

class Scene3dTest : public ::testing::Test {
protected:
    // Wraps the array in a document and loads it as the scene "World". The builder holds its own
    // copy of the text, since it is stored by the manager and must not refer to a local string.
    // Parsing and building report through the same error string, and a failed parse skips the
    // build. Tests may call this several times: registering "World" again must put the new text in
    // force.
    bool load(const std::string& objects) {
        std::string text = R"({"objects": )" + objects + "}";
        SceneManager::get().registerBuilder("World", [text](Scene& s, std::string& e) {
            Json doc;
            return SceneLoader::parse(text, "world.json", doc, e) &&
                   SceneLoader::build(doc, "world.json", s, e);
        });
        return SceneManager::get().loadNow("World", error);
    }
    // Looks in the active scene only, with a slash between parent and child, as in "Rig/Cam".
    // Callers use the result without a null check, so the path must match the JSON they loaded.
    GameObject* find(const char* path) { return SceneManager::get().activeScene()->findByPath(path); }

    Engine engine;
    std::string error;
};

// Three cameras in creation order: A (untagged), B (tagged MainCamera), C (untagged).
struct MainCase {
    const char* what;
    // Takes the base fixture because the case type has to be declared before the parameterised
    // fixture that uses it; self() turns the reference back.
    std::function<void(Scene3dTest&)> change;
    const char* expected;  // object name, "" for none
};

// Opens the protected find() to the lambdas of the case table, which are not members of the
// fixture.
class MainCamera : public Scene3dTest, public ::testing::WithParamInterface<MainCase> {
public:
    GameObject* object(const char* p) { return find(p); }
};

// The unchecked downcast holds because the changes are only run by the TEST_P below, which passes
// a MainCamera as *this.
MainCamera* self(Scene3dTest& t) {
    return static_cast<MainCamera*>(&t);
}

TEST_P(MainCamera, IsTheTaggedOneElseTheFirstEnabled) {
    ASSERT_TRUE(load(R"([{"name": "A", "components": [{"type": "Camera"}]},
                         {"name": "B", "tag": "MainCamera", "components": [{"type": "Camera"}]},
                         {"name": "C", "components": [{"type": "Camera"}]}])"))
        << error;
    // Runs after the scene is loaded and before the main camera is asked for, so the answer has to
    // reflect the present tags and states, not those at load.
    GetParam().change(*this);
    Camera* main = Camera::main();
    // No camera becomes an empty string, so the "none" case is compared like the others and a null
    // pointer is never followed.
    EXPECT_EQ(main ? main->gameObject()->name() : std::string(), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainCamera,
    ::testing::Values(MainCase{"the tagged camera wins over an earlier one", [](Scene3dTest&) {}, "B"},
                      MainCase{"tagged camera switched off: the first enabled",
                               [](Scene3dTest& t) {
                                   // B keeps its tag but is disabled, so the tag alone does not
                                   // win. A and C remain, and A was created first.
                                   self(t)->object("B")->GetComponent<Camera>()->setEnabled(false);
                               },
                               "A"},
                      MainCase{"tagged camera's object inactive: the first active",
                               [](Scene3dTest& t) {
                                   // The camera components stay enabled here; only their objects
                                   // are inactive. With A out as well, C is the one left.
                                   self(t)->object("B")->SetActive(false);
                                   self(t)->object("A")->SetActive(false);
                               },
                               "C"},
                      MainCase{"no camera enabled: none",
                               [](Scene3dTest& t) {
                                   for (const char* n : {"A", "B", "C"})
                                       self(t)->object(n)->GetComponent<Camera>()->setEnabled(false);
                               },
                               ""},
                      MainCase{"a tag given later counts",
                               [](Scene3dTest& t) {
                                   // B loses the tag first so that C is the sole tagged camera. C
                                   // then wins although A and B come before it and are enabled.
                                   self(t)->object("B")->setTag("Untagged");
                                   self(t)->object("C")->setTag("MainCamera");
                               },
                               "C"}));

TEST_F(Scene3dTest, CamerasOfASceneLoadingBehindDoNotCount) {
    ASSERT_TRUE(load(R"([{"name": "Old", "components": [{"type": "Camera"}]}])")) << error;
    SceneManager::get().registerBuilder("Next", [](Scene& s, std::string&) {
        GameObject* cam = s.createObject("New");
        cam->setTag("MainCamera");
        cam->AddComponent<Camera>();
        return true;
    });
    auto async = SceneManager::get().LoadSceneAsync("Next");
    // Holds the new scene back: progress stops at 0.9 until activation is allowed. Were its tagged
    // camera counted meanwhile, "New" would win over the untagged "Old".
    async->allowSceneActivation = false;
    for (int i = 0; i < 4; ++i) engine.runFrame(0.1f);
    ASSERT_FLOAT_EQ(async->progress, 0.9f);
    EXPECT_EQ(Camera::main()->gameObject()->name(), "Old");
    async->allowSceneActivation = true;
    // One frame is enough for the switch once activation is allowed.
    engine.runFrame(0.1f);
    EXPECT_EQ(Camera::main()->gameObject()->name(), "New");
}

TEST_F(Scene3dTest, CullDistancesFallBackToTheFarPlane) {
    ASSERT_TRUE(load(R"([{"name": "Cam", "components": [{"type": "Camera", "farClipPlane": 10000,
        "layerCullDistances": [0, 0, 0, 0, 0, 0, 0, 0, 800, 20000]}]}])"))
        << error;
    Camera* c = find("Cam")->GetComponent<Camera>();
    // The list has ten entries, for layers 0 to 9. Zero means no distance of its own (layer 0),
    // 800 is used as given (layer 8), and 20000 is cut to the far plane at 10000 (layer 9). Layers
    // past the list, and numbers such as -1 and 40, get the far plane too.
    struct {
        int layer;
        float expected;
    } cases[] = {{0, 10000}, {8, 800}, {9, 10000}, {10, 10000}, {31, 10000}, {-1, 10000}, {40, 10000}};
    for (auto& k : cases) EXPECT_EQ(c->cullDistanceFor(k.layer), k.expected) << "layer " << k.layer;
}

TEST_F(Scene3dTest, ViewportPointsOfAPerspectiveCamera) {
    ASSERT_TRUE(load(
        R"([{"name": "Cam", "position": [0, 0, -10], "components": [{"type": "Camera", "fieldOfView": 90}]}])"))
        << error;
    Camera* c = find("Cam")->GetComponent<Camera>();
    const float aspect = 2;
    // The camera stands at z = -10 and looks along +z, so the origin is in the middle of the view,
    // 0.5 by 0.5. The z of the result is the distance ahead in world units, not a depth between 0
    // and 1.
    Vector3 ahead = c->WorldToViewportPoint({0, 0, 0}, aspect);
    EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.z, 10, 1e-4f);
    // With a 90-degree view, the top edge at 10 m is 10 m up and the right edge 20 m across.
    Vector3 corner = c->WorldToViewportPoint({20, 10, 0}, aspect);
    EXPECT_NEAR(corner.x, 1, 1e-5f);
    EXPECT_NEAR(corner.y, 1, 1e-5f);
    EXPECT_LT(c->WorldToViewportPoint({0, 0, -20}, aspect).z, 0);  // behind
}

// The kept matrix must follow every way the camera can come to stand
// elsewhere, to the last bit, and hold where it stands still.
TEST_F(Scene3dTest, CameraMatrixFollowsEveryMoveExactly) {
    ASSERT_TRUE(load(R"([{"name": "Rig", "position": [1, 2, 3], "children": [
        {"name": "Cam", "position": [0, 1, -4], "rotation": [10, 20, 0], "components": [{"type": "Camera"}]}]},
        {"name": "Other", "position": [50, 0, 0]}])"))
        << error;
    Transform* rig = find("Rig")->transform();
    Transform* cam = find("Rig/Cam")->transform();
    Transform* other = find("Other")->transform();
    const Camera* c = cam->gameObject()->GetComponent<Camera>();
    // The moves build on one another, so their order matters. "Other" first moves while it is
    // unrelated to the camera, then again as its parent, when the matrix must change. SetParent
    // with false keeps the local pose, so changing parent moves the camera in the world.
    struct Move {
        const char* what;
        std::function<void()> apply;
    } moves[] = {
        {"nothing", [] {}},
        {"the parent moves", [&] { rig->setPosition(Vector3(4, 5, 6)); }},
        {"the parent turns", [&] { rig->setRotation(Quaternion::Euler(0, 90, 0)); }},
        {"the camera moves itself", [&] { cam->setLocalPosition(Vector3(0, 3, -8)); }},
        {"the camera turns itself", [&] { cam->setLocalRotation(Quaternion::Euler(-30, 0, 5)); }},
        {"another object moves", [&] { other->setPosition(Vector3(0, 0, 99)); }},
        {"the camera changes parent", [&] { cam->SetParent(other, false); }},
        {"the new parent moves", [&] { other->setPosition(Vector3(-7, 1, 2)); }},
        {"back to the first parent, where it stood", [&] { cam->SetParent(rig, false); }},
    };
    for (const Move& m : moves) {
        m.apply();
        // The first pass reads just after the change, the second with nothing changed in between,
        // so both a renewed and a reused matrix are compared.
        for (int twice = 0; twice < 2; ++twice) {
            // Scale is left at one: the view matrix depends on position and rotation alone.
            const Matrix4x4 fresh =
                Matrix4x4::TRS(cam->position(), cam->rotation(), Vector3::one()).inverse();
            const Matrix4x4 kept = c->worldToCameraMatrix();
            for (int i = 0; i < 16; ++i) ASSERT_EQ(kept.m[i], fresh.m[i]) << m.what << ", element " << i;
        }
    }
}

// Projection through the kept lens must follow every change of the lens and
// of the screen's proportions, to the bit, and of course of the camera's place.
TEST_F(Scene3dTest, ViewportPointsFollowEveryLensChangeExactly) {
    ASSERT_TRUE(load(R"([{"name": "Cam", "position": [3, 40, -10], "rotation": [15, 30, 0],
        "components": [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 5000}]}])"))
        << error;
    Camera* c = find("Cam")->GetComponent<Camera>();
    float aspect = 16.0f / 9.0f;
    // Each change stays in force for those after it. The field of view set to 80 during the
    // orthographic steps must make no difference there, yet must count once perspective returns.
    // The one-bit step shows that a lens change is noticed however small it is.
    struct Change {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"nothing", [] {}},
        {"the field of view", [&] { c->fieldOfView = 35; }},
        {"the screen's proportions", [&] { aspect = 4.0f / 3.0f; }},
        {"the near plane", [&] { c->nearClipPlane = 2; }},
        {"the far plane", [&] { c->farClipPlane = 900; }},
        {"orthographic", [&] { c->orthographic = true; }},
        {"the orthographic size", [&] { c->orthographicSize = 40; }},
        {"the near plane, orthographic", [&] { c->nearClipPlane = 0.5f; }},
        {"the screen, orthographic", [&] { aspect = 2; }},
        {"the field of view, orthographic", [&] { c->fieldOfView = 80; }},
        {"perspective again", [&] { c->orthographic = false; }},
        {"a field of view off by one bit", [&] { c->fieldOfView = std::nextafter(c->fieldOfView, 0.0f); }},
        {"the camera moves", [&] { c->transform()->setPosition(Vector3(-20, 60, 5)); }},
        {"the camera turns", [&] { c->transform()->setRotation(Quaternion::Euler(-5, 190, 3)); }},
    };
    // After the last turn the camera faces almost along -z, so the points far out along +z lie
    // behind it; the two results must agree there as well.
    const Vector3 points[] = {{0, 0, 0}, {120, 30, 400}, {-800, -2, 2500}, {3, 40, 50}};
    for (const Change& k : changes) {
        k.apply();
        for (int twice = 0; twice < 2; ++twice)
            for (Vector3 p : points) {
                // The uncached path: both matrices made afresh.
                const Vector3 view =
                    Matrix4x4::TRS(c->transform()->position(), c->transform()->rotation(), Vector3::one())
                        .inverse()
                        .MultiplyPoint3x4(p);
                const Vector4 clip = c->projectionMatrix(aspect) * Vector4(view, 1);
                // An orthographic view has no divide by depth.
                const float w = c->orthographic ? 1.0f : clip.w;
                // Maps clip coordinates from -1..1 to 0..1, so 0 becomes 0.5 and 1 stays 1, and
                // keeps the view depth as z.
                const Vector3 fresh(clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z);
                const Vector3 kept = c->WorldToViewportPoint(p, aspect);
                // Compares bytes because Vector3's own comparison allows a tolerance, which would
                // hide a difference in the last bit.
                ASSERT_EQ(std::memcmp(&kept, &fresh, sizeof kept), 0)
                    << k.what << ": (" << kept.x << ", " << kept.y << ") against (" << fresh.x << ", " << fresh.y
                    << ")";
            }
    }
}

TEST_F(Scene3dTest, BadRenderValuesAreRefusedAtLoad) {
    // The second member is a part of the message that must appear in the error, so each case has
    // to fail for its own reason. Near and far planes both at 5 are refused: far must be strictly
    // greater.
    struct {
        const char* component;
        const char* says;
    } cases[] = {
        {R"({"type": "Camera", "fieldOfView": 0})", "fieldOfView must be within (0, 180)"},
        {R"({"type": "Camera", "nearClipPlane": 5, "farClipPlane": 5})", "farClipPlane must be beyond"},
        {R"({"type": "Camera", "layerCullDistances": [1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
             1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1]})",
         "has 33 entries"},
        {R"({"type": "Camera", "layerCullDistances": [0, -5]})", "must not be negative"},
        {R"({"type": "MeshRenderer", "mesh": "teapot"})", "unknown mesh recipe 'teapot'"},
        {R"({"type": "Light", "lightType": "Point", "range": 0})", "range must be positive"},
        {R"({"type": "Light", "lightType": "Sun"})", "Light.lightType"},
    };
    for (auto& c : cases) {
        EXPECT_FALSE(load(std::string(R"([{"name": "X", "components": [)") + c.component + "]}]"));
        EXPECT_NE(error.find(c.says), std::string::npos) << "got: " << error;
    }
    // Has to follow the loop, where "teapot" is still expected to be unknown. The same JSON loads
    // once the recipe is registered.
    MeshRenderer::addRecipe("teapot");
    EXPECT_TRUE(load(R"([{"name": "X", "components": [{"type": "MeshRenderer", "mesh": "teapot"}]}])"))
        << error;
}

TEST_F(Scene3dTest, TrailKeepsRecentPointsAndLineChecksItsIndices) {
    ASSERT_TRUE(load(R"([{"name": "Plane", "components": [
        {"type": "TrailRenderer", "time": 0.25, "minVertexDistance": 0.5}, {"type": "LineRenderer"}]}])"))
        << error;
    GameObject* plane = find("Plane");
    TrailRenderer* trail = plane->GetComponent<TrailRenderer>();
    // Each step of 1 m exceeds the 0.5 m minimum, so every frame adds a point. After the sixth
    // frame the points at x = 5, 4 and 3 are 0, 0.1 and 0.2 s old, and the one at x = 2 has passed
    // 0.25 s. The oldest is at the front.
    for (int i = 0; i < 6; ++i) {
        plane->transform()->setPosition({static_cast<float>(i), 0, 0});
        engine.runFrame(0.1f);
    }
    // Points live 0.25 s: the last three frames' positions remain.
    ASSERT_EQ(trail->points().size(), 3u);
    EXPECT_EQ(trail->points().front().position, Vector3(3, 0, 0));
    engine.runFrame(0.1f);  // not moved: no new point
    EXPECT_EQ(trail->points().size(), 2u);
    // Switching emission off does not clear the trail; the two points left still age out over the
    // next frames.
    trail->emitting = false;
    for (int i = 0; i < 3; ++i) engine.runFrame(0.1f);
    EXPECT_TRUE(trail->points().empty());

    LineRenderer* line = plane->GetComponent<LineRenderer>();
    // Two positions make 0 and 1 the valid indices. Writing to index 2 must log one error and
    // leave the count alone, not grow the line.
    line->setPositionCount(2);
    line->SetPosition(1, {1, 2, 3});
    EXPECT_EQ(line->GetPosition(1), Vector3(1, 2, 3));
    LogCapture log;
    line->SetPosition(2, {9, 9, 9});
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(log.errors().size(), 1u);
}

TEST(QualitySettingsTest, LevelClampsAndDeviceValuesHaveDefaults) {
    // The settings are static and outlive a test, so they are reset here and again at the end, for
    // whichever test runs next.
    QualitySettings::reset();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(QualitySettings::systemMemorySize(), 4096);
    EXPECT_FALSE(QualitySettings::neverSleep());
    // Levels run from 0 to 2: 7 is clamped to 2 and -1 to 0. The false passed with -1 is what
    // expensiveChangesApplied reports back.
    QualitySettings::SetQualityLevel(7);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    QualitySettings::SetQualityLevel(-1, false);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_FALSE(QualitySettings::expensiveChangesApplied());
    LogCapture log;
    // A memory size of zero is refused with one error, and the default of 4096 stays.
    QualitySettings::setSystemMemorySize(0);
    EXPECT_EQ(QualitySettings::systemMemorySize(), 4096);
    EXPECT_EQ(log.errors().size(), 1u);
    QualitySettings::reset();
}

}  // namespace
}  // namespace sky::test
