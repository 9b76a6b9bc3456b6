// The end-of-level shot as the player sees it, on every aircraft kind. The
// arcade aeroplanes keep their long shot from far off to the side; the
// wing-element aircraft are framed close, whether the level is won in the
// air (the aircraft flies past the waiting camera) or braked on the runway.
#include <algorithm>
#include <cmath>

#include "Scenario.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/MyGamePrefs.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/MeshRenderer.h"
#include "shared/Mathf.h"

namespace sky::e2e {
namespace {

// The camera whose picture is on the screen: the highest depth drawn last.
const Camera* cameraOnScreen() {
    const Camera* top = nullptr;
    for (const Camera* c : Camera::allCameras())
        if (c->isActiveAndEnabled() && (!top || c->depth >= top->depth)) top = c;
    return top;
}

// How the aircraft sits in that picture: the share of the screen's width its
// span takes, and how steeply the camera looks down at it.
struct Framing {
    float widthShare = 0;
    float downDegrees = 0;
};

Framing framing(const Camera& cam, const GameObject& plane, float span) {
    const Vector3 to = plane.transform()->position() - cam.transform()->position();
    const float distance = std::max(to.magnitude(), 0.01f);
    const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    const float halfWidth = std::tan(cam.fieldOfView * 0.5f * Mathf::Deg2Rad) * aspect;  // per metre away
    return {span / (2 * distance * halfWidth),
            std::asin(std::clamp(-to.y / distance, -1.0f, 1.0f)) * Mathf::Rad2Deg};
}

float spanOf(const GameObject& plane) {
    const Transform* model = plane.transform()->Find("Visual/Model");
    const MeshRenderer* r = model ? model->gameObject()->GetComponent<MeshRenderer>() : nullptr;
    return r ? r->size.x : 0;
}

bool completing() {
    return GameManager::myScript && GameManager::myScript->MyGameState == GameManager::GameState::AtLevelC;
}

struct ShotCase {
    const char* name;
    int slot;
    bool wingElement;
    bool flown;  // won in flight through level 1; otherwise completed standing on the runway
};

class VictoryShotOn : public ::testing::TestWithParam<ShotCase> {};

TEST_P(VictoryShotOn, TheShotFramesTheAircraft) {
    const ShotCase& c = GetParam();
    GameplaySession::Options o = GameplaySession::flight(std::string("victory-shot-") + c.name, 1, 1, c.slot);
    o.ints[MyGamePrefs::Unlocked_Levels_inCountry[0]] = 1;
    GameplaySession s(o);
    ASSERT_TRUE(s.ok()) << s.error();
    s.run(0.5f);
    ASSERT_TRUE(s.startFlight()) << s.logTail();
    GameObject* plane = LevelManager::MyPlayer;
    ASSERT_NE(plane, nullptr);
    const float span = spanOf(*plane);
    ASSERT_GT(span, 5.0f);

    if (c.flown) {
        const auto route = levelRoute(s, 1);
        if (c.wingElement) {
            s.wingPilot().startEngine().takeOff(120);
            for (const RouteStop& stop : route) s.wingPilot().flyTo(stop.position);
        } else {
            s.pilot().takeOff(120);
            for (const RouteStop& stop : route) s.pilot().flyTo(stop.position);
        }
        ASSERT_TRUE(s.runUntil(completing, 300)) << s.logTail();
    } else {
        s.run(1.0f);
        LevelManager::myScript->CollectedRings = LevelManager::TotalRings;
        LevelManager::myScript->LevelComplete_Call();
        ASSERT_TRUE(completing());
    }

    const Camera* cam = cameraOnScreen();
    ASSERT_NE(cam, nullptr);
    if (!c.wingElement) {
        // The arcade aeroplane's shot is the long one it always had.
        EXPECT_EQ(cam->gameObject()->name(), "BoardingCamera");
        const Vector3 local = plane->transform()->InverseTransformPoint(cam->transform()->position());
        EXPECT_NEAR(local.x, -283, 0.5f);
        EXPECT_NEAR(local.y, 12, 0.5f);
        EXPECT_NEAR(local.z, 16, 0.5f);
        return;
    }

    // Every frame up to the victory page the aircraft fills a fair part of
    // the picture, never a speck and never the whole screen, seen from a
    // little above; a flying one comes close as it passes.
    float closest = 0;
    int frames = 0;
    ASSERT_TRUE(s.runUntil(
        [&] {
            const Camera* now = cameraOnScreen();
            if (!now) return true;
            const Framing f = framing(*now, *plane, span);
            EXPECT_GE(f.widthShare, 0.06f) << "frame " << frames;
            EXPECT_LE(f.widthShare, 0.6f) << "frame " << frames;
            EXPECT_GE(f.downDegrees, 0.0f) << "frame " << frames;
            EXPECT_LE(f.downDegrees, 20.0f) << "frame " << frames;
            closest = std::max(closest, f.widthShare);
            ++frames;
            return s.shown(screen::kVictoryPanel) || ::testing::Test::HasFailure();
        },
        6));
    EXPECT_FALSE(::testing::Test::HasFailure()) << "stopped at frame " << frames;
    EXPECT_GT(frames, 200) << "the shot lasts until the victory page";
    EXPECT_GE(closest, 0.25f);
}

constexpr ShotCase kShots[] = {
    {"arcade-flown", 1, false, true},    {"kestrel-flown", 4, true, true},
    {"puffin-flown", 5, true, true},     {"pelican-flown", 9, true, true},
    {"kestrel-stopped", 4, true, false}, {"pelican-stopped", 9, true, false},
};

INSTANTIATE_TEST_SUITE_P(EveryAircraftKind, VictoryShotOn, ::testing::ValuesIn(kShots),
                         [](const ::testing::TestParamInfo<ShotCase>& i) {
                             std::string n = i.param.name;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

}  // namespace
}  // namespace sky::e2e
