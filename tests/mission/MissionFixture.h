/*
 * Builds a small gameplay scene in code, starts it and steps the engine by fixed frames for the
 * mission tests. The constructor writes the preferences first, because they select the level and
 * the aeroplane; load then registers and loads the scene and runs two frames, after which the
 * static instances point at the live objects. The helper methods read those instances, so they can
 * be used only after load. Lines records log output for as long as it lives.
 */
#pragma once
// A gameplay scene cut down to what the mission components touch: a game
// manager, a level manager with one aeroplane template (body collider,
// visual holder, model and blast), a save point, the defeat page and a
// heads-up countdown. `extra` adds the objects a test needs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cameras/OrbitCam.h"
#include "core/GameManager.h"
#include "core/LevelFullData.h"
#include "core/LevelManager.h"
#include "core/MyGamePrefs.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "flight/AeroplaneController.h"
#include "mission/GroundCheck.h"
#include "mission/TimerScript.h"

namespace sky::test {

// Collects the log lines written during its lifetime, so create it before the action to be
// observed. The sink holds a pointer to this object, which is why it cannot be copied and why the
// destructor removes the sink.
class Lines {
public:
    Lines() {
        id_ = Log::addSink([this](LogLevel, std::string_view t) { all.emplace_back(t); });
    }
    ~Lines() { Log::removeSink(id_); }
    Lines(const Lines&) = delete;
    Lines& operator=(const Lines&) = delete;
    // Counts whole lines only: "Ring : 1" does not match "Ring : 10".
    int count(std::string_view text) const {
        int n = 0;
        for (const auto& l : all) n += l == text;
        return n;
    }
    std::vector<std::string> all;

private:
    int id_ = 0;
};

class MissionFixture : public ::testing::Test {
protected:
    // Clearing first keeps values left by anything else out of the test, and the destructor clears
    // again for whatever runs next. The selections are 1 to suit a stand whose Flights, LevelPos
    // and CountryLevelObj lists hold one entry each.
    MissionFixture() {
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt(MyGamePrefs::Training, 5);
        PlayerPrefs::SetInt(MyGamePrefs::Selected_Theme, 1);
        PlayerPrefs::SetInt(MyGamePrefs::Selected_Level, 1);
        PlayerPrefs::SetInt(MyGamePrefs::Selected_Flight, 1);
    }
    ~MissionFixture() override { PlayerPrefs::DeleteAll(); }

    // Returns void because the ASSERT macros need to return from it. The builder keeps its own
    // copy of `extra`, since it stays registered after this call ends.
    void load(std::function<void(Scene&)> extra = {}) {
        SceneManager::get().registerBuilder("MissionStand", [extra](Scene& s, std::string&) {
            s.createObject("GameManager")->AddComponent<GameManager>();

            GameObject* defeat = s.createObject("Defeat_Page");
            Text* message = s.createObject("Message", defeat->transform())->AddComponent<Text>();
            message->text = "(none)";
            defeat->SetActive(false);

            GameObject* flights = s.createObject("Flights");
            // Switched off before the aeroplane is created below it, so the template does not run
            // as a second player; only the copy made by the level manager flies.
            flights->SetActive(false);
            GameObject* plane = s.createObject("Plane", flights->transform());
            plane->setTag("Body");
            // Without gravity the aeroplane stays at the height, and keeps the velocity, that a
            // test gives it.
            plane->AddComponent<Rigidbody>()->setUseGravity(false);
            plane->AddComponent<BoxCollider>()->setSize(Vector3(2, 1, 4));
            plane->AddComponent<AeroplaneController>();
            GameObject* visual = s.createObject("Visual", plane->transform());
            GameObject* model = s.createObject("Model", visual->transform());
            GameObject* blast = s.createObject("Blast", model->transform());
            // The offset is not zero, so a test can tell whether a continue puts the blast back
            // exactly where it belongs.
            blast->transform()->setLocalPosition(Vector3(0, 0.5f, 0));
            blast->SetActive(false);
            auto* orbit = s.createObject("OrbitCam", plane->transform())->AddComponent<OrbitCam>();
            orbit->CameraActive = true;
            // The lift tests count on these two values: the view starts active and rises from 2 to
            // 50.
            orbit->CameraYOffset = 2;
            auto* gc = plane->AddComponent<GroundCheck>();
            gc->Model = model;
            gc->ModelBlast = blast;

            GameObject* starts = s.createObject("LevelPos0");
            s.createObject("Start1", starts->transform())->transform()->setLocalPosition(Vector3(0, 100, 0));
            GameObject* levels = s.createObject("CountryLevelObj0");
            s.createObject("Level1", levels->transform())->AddComponent<LevelFullData>();

            GameObject* save = s.createObject("SavePointPos");
            // Away from the start at (0, 100, 0), so a return to the save point cannot be mistaken
            // for a restart.
            save->transform()->setPosition(Vector3(10, 200, 30));

            auto* lm = s.createObject("LevelManager")->AddComponent<LevelManager>();
            lm->Flights = {plane};
            lm->LevelPos = {starts};
            lm->CountryLevelObj = {levels};
            lm->Defeat_Page = defeat;
            lm->DefeatMeassageTxt = message;
            lm->SavePointPos = save;

            GameObject* hud = s.createObject("HUD");
            auto* timer = s.createObject("Timer", hud->transform())->AddComponent<TimerScript>();
            timer->Text_Time = s.createObject("Text_Time", hud->transform())->AddComponent<Text>();
            timer->Is_Stop = true;  // as the scene starts: the task starts it

            // Runs last, so it can look up and change objects made above, such as HUD or Level1.
            if (extra) extra(s);
            return true;
        });
        std::string error;
        ASSERT_TRUE(SceneManager::get().loadNow("MissionStand", error)) << error;
        frames(2);  // level manager starts and copies the aeroplane, which then starts
        ASSERT_NE(LevelManager::MyPlayer, nullptr);
        ASSERT_NE(GroundCheck::myScript, nullptr);
        // Makes sure the instance belongs to the flying copy and not to the template, whose state
        // would never change.
        ASSERT_EQ(GroundCheck::myScript->gameObject(), LevelManager::MyPlayer);
        ASSERT_NE(OrbitCam::myScript, nullptr);
        ASSERT_EQ(OrbitCam::myScript->transform()->parent()->gameObject(), LevelManager::MyPlayer);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(Time::fixedDeltaTime());
    }
    // Rounds to the nearest frame. With a step of 0.02 s, 0.3 s is 15 frames, even if the division
    // gives 14.99.
    void seconds(float s) { frames(static_cast<int>(s / Time::fixedDeltaTime() + 0.5f)); }

    GroundCheck* ground() const { return GroundCheck::myScript; }
    // Asks for the current player on each call, so nothing here holds on to the template or to an
    // aeroplane of an earlier scene.
    GameObject* player() const { return LevelManager::MyPlayer; }
    GameObject* find(const char* path) const { return SceneManager::get().activeScene()->findByPath(path); }
    AeroplaneController* controller() const { return player()->GetComponent<AeroplaneController>(); }
    std::string defeatMessage() const { return LevelManager::myScript->DefeatMeassageTxt->text; }
    void setState(GameManager::GameState s) const { GameManager::myScript->MyGameState = s; }

    // As a member it is built before the constructor body and destroyed after the destructor body,
    // so both clear the preferences while the engine exists. Each test has its own.
    Engine engine;
};

}  // namespace sky::test
