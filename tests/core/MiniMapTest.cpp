/*
 * Drives the mini map through real engine frames and checks where the marker icons land and when
 * they are hidden. The fixture builds a scene with a GameManager, a map, an aeroplane and four
 * markers, then hands the aeroplane over through Partner and runs one frame so the icons are laid
 * out before a test starts. The tests then change shared state, such as MiniMap::myScript,
 * GameManager::myScript or a marker, and run another frame before reading the icons, because the
 * map refreshes them as frames run.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/MiniMap.h"
#include "core/MiniMapMarker.h"
#include "engine/scene/Partner.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

namespace sky::test {
namespace {

// A 200 x 200 map of 1500 m range, an aeroplane at the origin facing +x, and
// one marker of each kind around it.
class MiniMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneManager::get().registerBuilder("Map", [](Scene& s, std::string&) {
            s.createObject("GameManager")->AddComponent<GameManager>();
            GameObject* map = s.createObject("MiniMap");
            map->AddComponent<UiRect>()->size = {200, 200};
            map->AddComponent<MiniMap>()->MarkerSize = 10;
            GameObject* plane = s.createObject("Plane");
            // A yaw of 90 degrees turns the nose from +z to +x, so -z lies to the right and +z to
            // the left. An unrotated aeroplane would not show whether the map turns with the
            // heading.
            plane->transform()->setEulerAngles(Vector3(0, 90, 0));
            auto add = [&](const char* name, Vector3 at, MiniMapMarker::MarkerKind kind) {
                GameObject* o = s.createObject(name);
                o->transform()->setPosition(at);
                o->AddComponent<MiniMapMarker>()->Kind = kind;
            };
            add("Destination", Vector3(750, 0, 0), MiniMapMarker::MarkerKind::Destination);  // half-way ahead
            add("Ring", Vector3(0, 300, -750), MiniMapMarker::MarkerKind::Ring);             // to the right
            add("Star", Vector3(-30000, 0, 0), MiniMapMarker::MarkerKind::Star);             // far behind
            add("Checkpoint", Vector3(0, 0, 750), MiniMapMarker::MarkerKind::Checkpoint);    // to the left
            return true;
        });
        std::string error;
        ASSERT_TRUE(SceneManager::get().loadNow("Map", error)) << error;
        // As the level run hands the aeroplane over at task assignment.
        ASSERT_TRUE(
            Partner::callWithObject(Partner::find("MiniMap"), "SetPlayer", GameObject::Find("Plane")));
        engine.runFrame(0.02f);
    }
    MiniMapMarker* marker(const char* name) const {
        return SceneManager::get().activeScene()->findByPath(name)->GetComponent<MiniMapMarker>();
    }
    // A marker may have no icon, which counts as not shown. iconAt has no such check, so use it on
    // markers already known to have an icon.
    bool iconShown(const char* name) const {
        GameObject* icon = marker(name)->Icon;
        return icon && icon->activeSelf();
    }
    Vector2 iconAt(const char* name) const {
        return marker(name)->Icon->GetComponent<UiRect>()->anchoredPosition();
    }

    Engine engine;
};

TEST_F(MiniMapTest, MarkersSitAroundTheAeroplaneWithItsHeadingUp) {
    for (const char* name : {"Destination", "Ring", "Star", "Checkpoint"})
        EXPECT_TRUE(iconShown(name)) << name;
    auto near = [](Vector2 a, Vector2 b) {
        return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f;
    };
    // Half the map's width, 100 units, stands for 1500 m, so 750 m becomes 750 / 1500 * 100 = 50.
    // Ahead is +y and right is +x.
    EXPECT_TRUE(near(iconAt("Destination"), {0, 50}));
    EXPECT_TRUE(near(iconAt("Ring"), {50, 0}));  // height does not count
    EXPECT_TRUE(near(iconAt("Checkpoint"), {-50, 0}));
    // Unclamped, 30000 m would land 2000 units below the centre. The icon is held at 100 minus
    // half of MarkerSize, 100 - 5 = 95.
    EXPECT_TRUE(near(iconAt("Star"), {0, -95}));  // on the rim, the whole icon inside
    EXPECT_EQ(marker("Ring")->Icon->GetComponent<Image>()->color, MiniMap::myScript->RingColor);

    // With clamping off, a marker beyond the range is hidden instead of held on the rim. The
    // Destination at 750 m is within range and stays.
    MiniMap::myScript->ClampToEdge = false;
    engine.runFrame(0.02f);
    EXPECT_FALSE(iconShown("Star"));
    EXPECT_TRUE(iconShown("Destination"));
}

TEST_F(MiniMapTest, MarkersHideWhileTheFlightIsNotInPlay) {
    using S = GameManager::GameState;
    // AtInGame comes last on purpose: the icons must come back after being hidden, not merely
    // vanish for good.
    for (S state : {S::AtPause, S::AtLevelC, S::AtLevelF, S::AtInGame}) {
        GameManager::myScript->MyGameState = state;
        engine.runFrame(0.02f);
        for (const char* name : {"Destination", "Ring", "Star", "Checkpoint"})
            EXPECT_EQ(iconShown(name), state == S::AtInGame)
                << name << " in state " << static_cast<int>(state);
    }
}

TEST_F(MiniMapTest, PassedObjectsLeaveTheMap) {
    // The four markers are retired in four different ways, and each must hide the icon by itself.
    // The Star is checked before a frame runs because SwitchOff has to act immediately.
    marker("Star")->SwitchOff();                 // a star: inactive and disabled
    EXPECT_FALSE(iconShown("Star"));             // at once, not only at the next drawing
    marker("Checkpoint")->isActive = false;      // a checkpoint: the component stays enabled
    GameObject::Find("Ring")->SetActive(false);  // a ring goes with its object
    marker("Destination")->setEnabled(false);
    engine.runFrame(0.02f);
    for (const char* name : {"Destination", "Ring", "Star", "Checkpoint"})
        EXPECT_FALSE(iconShown(name)) << name;
    // Proves that the Checkpoint was hidden by isActive alone and not by being disabled.
    EXPECT_TRUE(marker("Checkpoint")->enabled());
}

TEST_F(MiniMapTest, NothingShowsWithoutAnAeroplaneToTrack) {
    MiniMap::myScript->SetPlayer(nullptr);
    engine.runFrame(0.02f);
    EXPECT_FALSE(iconShown("Destination"));
    // The destroyed marker must also leave the shared list behind MiniMapMarker::all(): four were
    // created, so three remain after the frame.
    Destroy(GameObject::Find("Destination"));
    engine.runFrame(0.02f);
    EXPECT_EQ(MiniMapMarker::all().size(), 3u);
}

}  // namespace
}  // namespace sky::test
