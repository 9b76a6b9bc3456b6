/*
 * Checks which task text and first-star amount the pop-up shows for a stored training stage and
 * level, and how its elements appear and disappear. The open helper does the setup: it writes the
 * preferences first, then loads a scene whose builder creates a LevelManager and a wired
 * TaskPopUp, and runs one frame so the pop-up can fill in its texts. A test may call open
 * repeatedly; each call replaces the scene, popUp and elements, so pointers from an earlier call
 * must not be kept.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/LevelManager.h"
#include "core/MyGamePrefs.h"
#include "engine/scene/Partner.h"
#include "core/TaskPopUp.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace sky::test {
namespace {

// The task pop-up's nine elements, each an image (the two texts also carry a
// text) faded in from transparent by its own fader when the faders exist.
class TaskPopUpTest : public ::testing::Test {
protected:
    void TearDown() override { PlayerPrefs::DeleteAll(); }

    // The preferences must be in place before loadNow, since the scene reads them as it starts.
    // The function returns void because ASSERT_TRUE needs that.
    void open(int training, int level) {
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt(MyGamePrefs::Training, training);
        PlayerPrefs::SetInt(MyGamePrefs::Selected_Level, level);
        SceneManager::get().registerBuilder("Task", [this](Scene& s, std::string&) {
            auto* lm = s.createObject("LevelManager")->AddComponent<LevelManager>();
            // Two tasks against the three start positions below make level 3 a valid level with no
            // task text.
            lm->LevelTask = {"Fly to Paris", "Land on the ship"};
            lm->HelpTask = {"Take off and climb"};
            // Three levels, so the level run keeps the stored one.
            GameObject* starts = s.createObject("LevelPos0");
            for (int i = 1; i <= 3; ++i) s.createObject("Start" + std::to_string(i), starts->transform());
            lm->LevelPos = {starts};
            lm->CountryLevelObj = {s.createObject("CountryLevelObj0")};
            GameObject* canvas = s.createObject("Canvas");
            popUp = canvas->AddComponent<TaskPopUp>();
            // Holds the addresses of the pop-up's own fields, so the loop can create an element
            // and wire it in through *slot. The order also sets the names, E0 to E8.
            GameObject** slots[] = {&popUp->TaskAlpha,  &popUp->TaskPanel,  &popUp->Ttl_Task,
                                    &popUp->Text_Task,  &popUp->Btn_Start,  &popUp->Text_TaskShow,
                                    &popUp->Text_Star1, &popUp->Text_Star2, &popUp->Text_Star3};
            elements.clear();
            for (GameObject** slot : slots) {
                GameObject* e = s.createObject("E" + std::to_string(elements.size()), canvas->transform());
                e->AddComponent<Image>()->color = Color(1, 1, 1, 0);
                // The fader is looked up by name, so the test builds and runs without that type.
                // In that case the images simply stay transparent.
                if (const TypeInfoBase* fader = TypeRegistry::find("AlphaScript")) {
                    Component* f = e->AddComponent(*fader);
                    Partner::set(f, "AlphaValue", 1.0);
                    Partner::set(f, "TimeInSec", 0.2);
                }
                *slot = e;
                elements.push_back(e);
            }
            // Placeholder texts that show what the pop-up writes: "old task" must be replaced even
            // by an empty task, while "300" must survive outside training.
            popUp->Text_TaskShow->AddComponent<Text>()->text = "old task";
            popUp->Text_Star1->AddComponent<Text>()->text = "300";
            return true;
        });
        ASSERT_TRUE(SceneManager::get().loadNow("Task", error)) << error;
        engine.runFrame(0.02f);
    }
    std::string text(GameObject* e) const { return e->GetComponent<Text>()->text; }

    Engine engine;
    std::string error;
    TaskPopUp* popUp = nullptr;
    std::vector<GameObject*> elements;
};

TEST_F(TaskPopUpTest, ShowsTheLevelTaskOrTheTrainingTask) {
    struct Case {
        int training, level;
        const char* task;
        const char* star1;
    };
    // Levels count from 1, so level 2 picks the second entry of LevelTask. Level 3 is past the end
    // of the two entries and must give an empty text.
    const Case cases[] = {
        {3, 2, "Land on the ship", "300"},  // stage above 2: the level's task
        {9, 1, "Fly to Paris", "300"},
        {5, 3, "", "300"},                    // no task written for that level
        {2, 1, "Take off and climb", "500"},  // training: its task and the first star's coins
        {0, 2, "", "500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("training " + std::to_string(c.training) + " level " + std::to_string(c.level));
        open(c.training, c.level);
        // After a reload the static pointer must refer to the new scene's pop-up, not to the one
        // from the previous case.
        EXPECT_EQ(TaskPopUp::myScript, popUp);
        EXPECT_EQ(text(popUp->Text_TaskShow), c.task);
        EXPECT_EQ(text(popUp->Text_Star1), c.star1);
    }
}

TEST_F(TaskPopUpTest, FadesInEveryElementAndTaskOutHidesPanelAndBackdrop) {
    open(5, 1);
    if (TypeRegistry::find("AlphaScript")) {
        // Fifteen frames of 0.02 s make 0.3 s, longer than the 0.2 s fade, so each image must have
        // reached full alpha. Without the fader type there is nothing to wait for.
        for (int i = 0; i < 15; ++i) engine.runFrame(0.02f);
        for (GameObject* e : elements) EXPECT_FLOAT_EQ(e->GetComponent<Image>()->color.a, 1.0f) << e->name();
    }
    popUp->Task_0ut();
    EXPECT_FALSE(popUp->TaskPanel->activeSelf());
    EXPECT_FALSE(popUp->TaskAlpha->activeSelf());
    // Task_0ut hides the panel and the backdrop individually; the start button has to stay active.
    EXPECT_TRUE(popUp->Btn_Start->activeSelf());
}

}  // namespace
}  // namespace sky::test
