/*
 * Checks two results the menu hands to the rest of the game: the quality level worked out from a
 * memory size, and the level, theme and scene name stored when a level is picked. The first test
 * calls a static function and needs no engine. The second goes through MenuManager::myScript, so
 * it first loads a scene holding a MenuManager and runs one frame. PlayerPrefs is shared between
 * tests, so it is emptied before and after.
 */
#include <gtest/gtest.h>

#include "core/LoadingManager.h"
#include "core/MenuManager.h"
#include "core/MyGamePrefs.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace sky::test {
namespace {

TEST(MenuManagerTest, QualityLevelFollowsTheDevicesMemory) {
    // The pairs straddle both boundaries: 2501 gives 2 but 2500 gives 1, and 1901 gives 1 but 1900
    // gives 0, so each limit belongs to the lower level.
    const struct {
        int megabytes, level;
    } cases[] = {{4096, 2}, {2501, 2}, {2500, 1}, {1901, 1}, {1900, 0}, {512, 0}};
    for (const auto& c : cases) EXPECT_EQ(MenuManager::qualityLevelFor(c.megabytes), c.level) << c.megabytes;
}

TEST(MenuManagerTest, ThemesTwoAndThreeStoreTheLevelAndStayInTheMenu) {
    PlayerPrefs::DeleteAll();
    Engine engine;
    SceneManager::get().registerBuilder("MenuOnly", [](Scene& s, std::string&) {
        s.createObject("MenuManager")->AddComponent<MenuManager>();
        return true;
    });
    std::string error;
    ASSERT_TRUE(SceneManager::get().loadNow("MenuOnly", error)) << error;
    engine.runFrame(0.02f);
    for (int theme : {2, 3}) {
        SCOPED_TRACE(theme);
        // Both themes expect the same scene name, so without clearing it theme 3 could pass on
        // what theme 2 left behind.
        LoadingManager::SceneName.clear();
        if (theme == 2)
            MenuManager::myScript->Load_Theme2Lvl(4);
        else
            MenuManager::myScript->Load_Theme3Lvl(4);
        engine.runFrame(0.02f);
        EXPECT_EQ(PlayerPrefs::GetInt(MyGamePrefs::Selected_Level), 4);
        EXPECT_EQ(PlayerPrefs::GetInt(MyGamePrefs::Selected_Theme), theme);
        EXPECT_EQ(LoadingManager::SceneName, "GameplayEurope");
        EXPECT_EQ(SceneManager::get().activeSceneName(), "MenuOnly");
    }
    // The hangar's choice of a locked aeroplane is not stored.
    PlayerPrefs::SetInt(MyGamePrefs::Selected_Flight, 1);
    EXPECT_TRUE(MenuManager::myScript->StoreHangarChoice());  // no hangar: slot 1, always free
    EXPECT_EQ(PlayerPrefs::GetInt(MyGamePrefs::Selected_Flight), 1);
    PlayerPrefs::DeleteAll();
}

}  // namespace
}  // namespace sky::test
