#include <gtest/gtest.h>

#include "core/LevelManager.h"
#include "core/MenuManager.h"
#include "core/MyGamePrefs.h"
#include "engine/scene/Partner.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "sound/SoundClipSet.h"
#include "sound/SoundsManager.h"

namespace sky::test {
namespace {

const char* const kFields[] = {"Sound_Menu", "Sound_Button", "Sound_Idle",    "Sound_LC",
                               "Sound_LF",   "Sound_Blast",  "Sound_TakeOff", "Sound_InFlight"};

class SoundsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::DeleteAll();
        // Past the first launch: the start scene goes on to the menu by itself.
        PlayerPrefs::SetString("IsGotWelcomeGift", "true");
        AudioListener::setVolume(1);
        SceneManager::get().setContentDir(SKY_SOURCE_DIR "/content");
        SceneManager::get().setBuildList({"Start", "Menu", "Loading", "GameplayEurope"});
        // The flight scene cut down to its level run, which reaches the sounds by name.
        SceneManager::get().registerBuilder("GameplayEurope", [](Scene& s, std::string&) {
            s.createObject("LevelManager")->AddComponent<LevelManager>();
            return true;
        });
        // The menu cut down to its manager, which writes the first-run defaults.
        SceneManager::get().registerBuilder("Menu", [](Scene& s, std::string&) {
            s.createObject("MenuManager")->AddComponent<MenuManager>();
            return true;
        });
        SceneManager::get().registerBuilder("Other", [](Scene& s, std::string&) {
            s.createObject("Other");
            return true;
        });
    }
    void TearDown() override {
        PlayerPrefs::DeleteAll();
        AudioListener::setVolume(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(0.02f);
    }
    bool loadStart() { return SceneManager::get().loadNow("Start", error); }
    // The start scene's wait for the menu, then the switch.
    bool toMenu() {
        for (int i = 0; i < 600 && SceneManager::get().activeSceneName() != "Menu"; ++i) frames(1);
        return SceneManager::get().activeSceneName() == "Menu";
    }
    AudioSource* source(const char* field) const {
        return SoundsManager::source(SoundsManager::myScript->sound(field));
    }

    Engine engine;
    std::string error;
};

TEST_F(SoundsManagerTest, StartSceneMakesTheManagerAndOpensTheMenu) {
    ASSERT_TRUE(loadStart()) << error;
    SoundsManager* manager = SoundsManager::myScript;
    ASSERT_NE(manager, nullptr);
    for (const char* f : kFields) {
        SCOPED_TRACE(f);
        AudioSource* s = source(f);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->clip(), nullptr);
        EXPECT_GT(s->clip()->length(), 0.0f);
        EXPECT_FALSE(s->isPlaying());  // nothing plays by itself
    }
    ASSERT_TRUE(toMenu());
    EXPECT_EQ(SoundsManager::myScript, manager);
    EXPECT_EQ(manager->gameObject()->scene(), &SceneManager::get().persistentScene());
    for (const char* f : kFields) EXPECT_TRUE(source(f)->hasStarted()) << f;  // moved awake, not half-woken
    frames(1);  // the menu starts: its first-run defaults and its music
    EXPECT_TRUE(source("Sound_Menu")->isPlaying());
    EXPECT_EQ(PlayerPrefs::GetInt(MyGamePrefs::Selected_Level), 1);
    EXPECT_EQ(PlayerPrefs::GetString(MyGamePrefs::Sounds), "true");
}

TEST_F(SoundsManagerTest, KeptAcrossLoadsWithItsSoundsPlayingOn) {
    ASSERT_TRUE(loadStart()) << error;
    ASSERT_TRUE(toMenu());
    frames(1);
    SoundsManager* manager = SoundsManager::myScript;
    // The intro's loop keeps playing into the next scene until someone stops it.
    ASSERT_TRUE(Partner::call(manager, "PlaySoundLoop", "Sound_InFlight"));
    EXPECT_TRUE(source("Sound_InFlight")->loop);
    frames(5);
    const float before = source("Sound_InFlight")->time();
    SceneManager::get().LoadScene("Other");
    frames(10);
    ASSERT_EQ(SceneManager::get().activeSceneName(), "Other");
    ASSERT_EQ(SoundsManager::myScript, manager);
    EXPECT_TRUE(source("Sound_InFlight")->isPlaying());
    EXPECT_GT(source("Sound_InFlight")->time(), before);

    // Opening the start scene again keeps the first manager and drops the new
    // copy; a flight scene's level run then stops the loop.
    SceneManager::get().LoadScene("Start");
    frames(1);
    EXPECT_EQ(SoundsManager::myScript, manager);
    EXPECT_TRUE(source("Sound_InFlight")->isPlaying());
    SceneManager::get().LoadScene("Menu");
    frames(2);
    EXPECT_EQ(SceneManager::get().activeSceneName(), "Menu");
    EXPECT_TRUE(source("Sound_InFlight")->isPlaying());
    SceneManager::get().LoadScene("GameplayEurope");
    frames(2);
    int managers = 0;
    for (Scene* s : SceneManager::get().loadedScenes())
        for (const auto& o : s->objects())
            if (!o->isDestroyed() && o->GetComponent<SoundsManager>()) ++managers;
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(SceneManager::get().activeSceneName(), "GameplayEurope");
    EXPECT_FALSE(source("Sound_InFlight")->isPlaying());
    // A defeat plays its jingle.
    LevelManager::myScript->Defeat_In("Crashed");
    EXPECT_TRUE(source("Sound_LF")->isPlaying());
}

TEST_F(SoundsManagerTest, NamedCallsPlayRestartAndStop) {
    ASSERT_TRUE(loadStart()) << error;
    frames(1);
    SoundsManager* m = SoundsManager::myScript;
    m->PlaySound("Sound_Blast");
    frames(25);
    AudioSource* blast = source("Sound_Blast");
    EXPECT_TRUE(blast->isPlaying());
    EXPECT_FALSE(blast->loop);
    EXPECT_NEAR(blast->time(), 0.5f, 0.03f);
    m->PlaySound("Sound_Blast");  // from the beginning again
    EXPECT_NEAR(blast->time(), 0.0f, 1e-6f);
    m->StopSound("Sound_Blast");
    EXPECT_FALSE(blast->isPlaying());
    m->PlaySound("Sound_Nothing");  // no such sound: nothing happens
    EXPECT_EQ(m->sound("Sound_Nothing"), nullptr);
}

TEST_F(SoundsManagerTest, StoredSwitchSetsTheVolumeFromLaunch) {
    struct Case {
        const char* stored;  // null: never stored
        float volume;
    };
    const Case cases[] = {{"false", 0.0f}, {"true", 1.0f}, {nullptr, 1.0f}, {"maybe", 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        PlayerPrefs::DeleteAll();
        if (c.stored) PlayerPrefs::SetString(MyGamePrefs::Sounds, c.stored);
        AudioListener::setVolume(0.5f);
        SceneManager::get().unloadAll();  // a fresh launch: no manager kept
        ASSERT_TRUE(loadStart()) << error;
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.volume);
    }
}

TEST(SoundClipSetTest, RegistersOnlyWhatIsMissing) {
    AudioClips::clear();
    AudioClips::add(AudioClip::silent("click", 9.0f));  // made elsewhere already (with samples)
    EXPECT_EQ(SoundClipSet::registerMissing(), static_cast<int>(SoundClipSet::clips().size()) - 1);
    EXPECT_FLOAT_EQ(AudioClips::find("click")->length(), 9.0f);
    EXPECT_FLOAT_EQ(AudioClips::find("menu_music")->length(), 8.0f);
    EXPECT_EQ(SoundClipSet::registerMissing(), 0);
    AudioClips::clear();
    SoundClipSet::registerMissing();
}

}  // namespace
}  // namespace sky::test
