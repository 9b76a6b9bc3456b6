/*
 * Runs CameraSmoothFollowWithRotation through whole engine frames and checks its start-up, its
 * settled pose and its answer to touch drags. The fixture's load() builds a fresh scene and
 * refills the followed, camera and follow pointers, so a test that loads again in a loop must read
 * them anew. Touches are fed to InputFeed first and take effect in the next frame, which is why
 * each feed call is followed by frames(). Drag tests start from loadSettled(), so that the target
 * is already taken up when the first finger lands.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../engine/prefs/LogCapture.h"
#include "cameras/CameraSmoothFollowWithRotation.h"
#include "engine/input/InputFeed.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene3d/Camera.h"
#include "shared/Quaternion.h"

namespace sky::test {
namespace {

// At 0.02 s a frame, counts turn into times: 10 frames are 0.2 s and 500 are 10 s.
constexpr float kStep = 0.02f;
const Vector3 kTargetAt(10, 2, 40);
const Vector3 kStartView(0, 20, -30);

// Three view points, the followed object and the camera. Headless screen: 1280 x 720.
class SmoothFollowTest : public ::testing::Test {
protected:
    void load(bool withViews = true) {
        SceneManager::get().registerBuilder("Free", [=, this](Scene& s, std::string&) {
            if (withViews) {
                // Pos1 and Pos2 keep their default pose. Only Pos3 gets kStartView, so a camera
                // found there must have taken the third view point.
                for (int i = 1; i <= 3; ++i) s.createObject("Pos" + std::to_string(i));
                s.findByPath("Pos3")->transform()->setPositionAndRotation(kStartView,
                                                                          Quaternion::Euler(20, 0, 0));
            }
            followed = s.createObject("FreeHandDriverView");
            followed->transform()->setPosition(kTargetAt);
            GameObject* cam = s.createObject("FreeCam");
            camera = cam->AddComponent<Camera>();
            follow = cam->AddComponent<CameraSmoothFollowWithRotation>();
            return true;
        });
        ASSERT_TRUE(SceneManager::get().loadNow("Free", error)) << error;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kStep);
    }
    // Up and running: the target taken up and the camera settled behind it.
    void loadSettled() {
        load();
        frames(500);
        ASSERT_EQ(follow->target, followed);
    }
    Vector3 camAt() const { return follow->transform()->position(); }

    Engine engine;
    std::string error;
    GameObject* followed = nullptr;
    Camera* camera = nullptr;
    CameraSmoothFollowWithRotation* follow = nullptr;
};

TEST_F(SmoothFollowTest, WaitsAtTheStartViewThenTakesUpItsTarget) {
    LogCapture log;
    load();
    follow->distance = 30;  // start-up puts the follow settings back to their values
    follow->height = 2;
    frames(1);
    EXPECT_EQ(follow->distance, 15);
    EXPECT_EQ(follow->height, 5.5f);
    EXPECT_EQ(CameraSmoothFollowWithRotation::Instance, follow);
    ASSERT_EQ(follow->_arrInitialViewList.size(), 3u);
    EXPECT_TRUE(camAt() == kStartView);
    EXPECT_EQ(follow->target, nullptr);
    // The drag window of a 1280 x 720 screen.
    EXPECT_FLOAT_EQ(follow->XTouchSwipeLowerLimit, 128);
    // 1280 / 9 is about 142.2, which puts this limit near 1137.8. The others are a tenth of the
    // width (128), an eighth of the height (90) and nine tenths of it (648), so the margins are
    // not symmetrical.
    EXPECT_FLOAT_EQ(follow->XTouchSwipeHighrLimit, 1280 - 1280 / 9.0f);
    EXPECT_FLOAT_EQ(follow->YTouchSwipeLowerLimit, 90);
    EXPECT_FLOAT_EQ(follow->YTouchSwipeHigherLimit, 648);
    // Small-scenery layers are cut at 200 m, the rest at the far plane.
    ASSERT_EQ(camera->layerCullDistances.size(), static_cast<std::size_t>(Camera::kLayers));
    for (int layer = 0; layer < Camera::kLayers; ++layer)
        EXPECT_FLOAT_EQ(camera->layerCullDistances[layer], layer >= 8 && layer <= 11 ? 200 : 0) << layer;

    // One frame has already run, so this ends at frame 10 and the next block at frame 20. The two
    // checks bracket the moment of take-up without fixing its exact frame.
    frames(9);  // 0.2 s: looked up, not yet followed
    EXPECT_EQ(follow->_tFreeHandView, followed);
    EXPECT_EQ(follow->target, nullptr);
    EXPECT_TRUE(camAt() == kStartView);
    auto info = log.at(LogLevel::Info);
    EXPECT_EQ(std::count(info.begin(), info.end(), "can move now....."), 1);

    frames(10);  // 0.4 s
    EXPECT_EQ(follow->target, followed);
    EXPECT_FALSE(camAt() == kStartView);
}

TEST_F(SmoothFollowTest, MissingViewPointsLeaveTheCameraWithoutTarget) {
    LogCapture log;
    // The followed object still exists here, so a null target comes from the absent view points
    // alone. The 50 frames last 1 s, well past the 0.4 s by which the target is otherwise taken
    // up.
    load(false);
    Vector3 placed = camAt();
    frames(50);
    EXPECT_EQ(follow->target, nullptr);
    EXPECT_TRUE(camAt() == placed);
    // Three errors after 50 frames means that the failure is not logged again in each frame.
    EXPECT_EQ(log.errors().size(), 3u);
}

// Settled: `distance` behind along the heading less the 10-degree orbit
// offset, pulled 1 % towards the overhead point, `height` up, looking at it.
TEST_F(SmoothFollowTest, SettlesBehindAndAboveTheTarget) {
    for (float heading : {0.0f, 90.0f, 200.0f}) {
        SCOPED_TRACE(heading);
        load();
        followed->transform()->setRotation(Quaternion::Euler(0, heading, 0));
        frames(500);
        // For heading 0 the offset (0, 0, -15) turned by -10 degrees is about (2.60, 0, -14.77).
        // The 1 % pull shortens it to (2.58, -14.62) on the level, so the camera belongs near
        // (12.58, 7.5, 25.38).
        Vector3 expected = kTargetAt + Quaternion::Euler(0, heading - 10, 0) * Vector3(0, 0, -15);
        expected = Vector3::Lerp(expected, kTargetAt + Vector3(0, 15, 0), 0.01f);
        // The pull also raises y, so y is set last: the height is exactly 5.5 above the target.
        expected.y = kTargetAt.y + 5.5f;
        EXPECT_NEAR((camAt() - expected).magnitude(), 0, 0.01f);
        EXPECT_LT(Vector3::Angle(follow->transform()->forward(), kTargetAt - camAt()), 0.1f);
    }
}

TEST_F(SmoothFollowTest, SidewaysDragSwingsTheCameraAndTheSwingDecays) {
    loadSettled();
    InputFeed::touchBegin(0, {640, 360});
    frames(1);
    EXPECT_TRUE(follow->isSingleTouch);
    InputFeed::touchMove(0, {660, 360});
    frames(1);
    // A 20 px move gives 20 * 0.1 = 2, and the decay of the same frame leaves 1.8. That is taken
    // off the starting offset of 10, giving 8.2.
    EXPECT_FLOAT_EQ(follow->xOffset, 20 * 0.1f * 0.9f);
    EXPECT_FLOAT_EQ(follow->rotationOffSet.y, 10 - 1.8f);
    InputFeed::touchEnd(0, {660, 360});
    frames(1);
    EXPECT_FALSE(follow->isSingleTouch);
    // The baseline is read after the release frame, so the loop checks pure decay with no finger
    // down.
    float before = follow->rotationOffSet.y;
    float swing = follow->xOffset;
    for (int i = 0; i < 3; ++i) {
        frames(1);
        EXPECT_FLOAT_EQ(follow->xOffset, swing * 0.9f);
        // The order matters: the swing shrinks first, and the shrunken value is what comes off the
        // offset.
        EXPECT_FLOAT_EQ(follow->rotationOffSet.y, before - follow->xOffset);
        before = follow->rotationOffSet.y;
        swing = follow->xOffset;
    }
    EXPECT_FLOAT_EQ(follow->height, 5.5f);  // a level drag leaves the height alone
}

TEST_F(SmoothFollowTest, VerticalDragLowersOrRaisesTheCameraWithinLimits) {
    struct Case {
        float dy, firstHeight, endHeight;  // dragging up lowers the camera
    };
    // The first 30 px give 30 * 0.1 * 0.9 = 2.7, so the height goes from 5.5 to 2.8 or 8.2. The
    // five moves that follow push it against the limits 0 and 10.
    for (Case c : {Case{30, 5.5f - 2.7f, 0}, {-30, 5.5f + 2.7f, 10}}) {
        SCOPED_TRACE(c.dy);
        loadSettled();
        float y = 360;
        InputFeed::touchBegin(0, {640, y});
        frames(1);
        InputFeed::touchMove(0, {640, y += c.dy});
        frames(1);
        EXPECT_FLOAT_EQ(follow->height, c.firstHeight);
        for (int i = 0; i < 5; ++i) {
            InputFeed::touchMove(0, {640, y += c.dy});
            frames(1);
        }
        // The finger lifts where it last was, so the release adds no movement. The 300 frames then
        // let the camera's position catch up with the height.
        InputFeed::touchEnd(0, {640, y});
        frames(300);
        EXPECT_FLOAT_EQ(follow->height, c.endHeight);
        EXPECT_NEAR(camAt().y, kTargetAt.y + c.endHeight, 0.05f);
    }
}

TEST_F(SmoothFollowTest, DragsStartingInTheMarginDoNotOrbit) {
    struct Case {
        Vector2 start;
        bool orbits;
    };
    // The drag window is x 128 to 1137.8 and y 90 to 648. Each refused start breaks just one of
    // the four limits, so a failing case names the limit at fault.
    for (Case c : {Case{{640, 360}, true},
                   {{100, 360}, false},
                   {{1200, 360}, false},
                   {{640, 80}, false},
                   {{640, 700}, false}}) {
        SCOPED_TRACE(testing::Message() << c.start.x << ", " << c.start.y);
        loadSettled();
        InputFeed::touchBegin(0, c.start);
        frames(1);
        // A diagonal move makes an accepted drag change both offset and height. The refused drags
        // stay outside the window even after moving, as with 1200 to 1160.
        InputFeed::touchMove(0, c.start + Vector2(-40, -40));
        frames(1);
        InputFeed::touchEnd(0, c.start + Vector2(-40, -40));
        frames(2);
        EXPECT_EQ(follow->rotationOffSet.y != 10, c.orbits);
        EXPECT_EQ(follow->height != 5.5f, c.orbits);
    }
}

TEST_F(SmoothFollowTest, SecondFingerEndsTheDrag) {
    loadSettled();
    InputFeed::touchBegin(0, {640, 360});
    frames(1);
    InputFeed::touchBegin(1, {700, 400});
    frames(1);
    EXPECT_FALSE(follow->isSingleTouch);
    InputFeed::touchEnd(1, {700, 400});
    frames(2);
    // Had the drag gone on, these 60 px would have swung the offset by 60 * 0.1 * 0.9 = 5.4; it
    // must still be exactly 10.
    InputFeed::touchMove(0, {700, 360});  // the first finger alone again, but never began inside a drag
    frames(1);
    EXPECT_FALSE(follow->isSingleTouch);
    EXPECT_FLOAT_EQ(follow->rotationOffSet.y, 10);
}

}  // namespace
}  // namespace sky::test
