/*
 * Drives the sound switch inside a small scene and checks that its stored preference, image, label
 * and the listener volume change together. The fixture resets preferences and volume around each
 * test, since both outlive a single scene. Within a test, open() builds the scene and runs one
 * frame, and state() flattens the result into a string to compare before and after CheckSound(). A
 * log sink collects the On and Off messages along the way.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sound/Sound_RS.h"

namespace sky::test {
namespace {

// The options page's sound switch on its own, under the key "SoundKey".
class SoundRsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::DeleteAll();
        AudioListener::setVolume(0.5f);  // neither of the switch's values
        // The callback holds this, so TearDown has to remove it before the fixture goes away;
        // other log lines are filtered out.
        sink_ = Log::addSink([this](LogLevel, std::string_view t) {
            if (t == "On" || t == "Off") said.emplace_back(t);
        });
    }
    void TearDown() override {
        Log::removeSink(sink_);
        PlayerPrefs::DeleteAll();
        AudioListener::setVolume(1);
    }
    void open() {
        // The builder fills in the fields while the scene loads, so they are set before the frame
        // below runs the switch.
        SceneManager::get().registerBuilder("Options", [this](Scene& s, std::string&) {
            sw = s.createObject("SoundSwitch")->AddComponent<Sound_RS>();
            sw->Prefs_String = "SoundKey";
            sw->SoundBtn = s.createObject("Button")->AddComponent<Image>();
            sw->Sound_On_Texture = "sound_on";
            sw->Sound_Off_Texture = "sound_off";
            sw->Text_Sound = s.createObject("Label")->AddComponent<Text>();
            sw->Text_Sound_On = "Sound On";
            sw->Text_Sound_Off = "Sound Off";
            return true;
        });
        ASSERT_TRUE(SceneManager::get().loadNow("Options", error)) << error;
        engine.runFrame(0.02f);
    }
    // Everything the switch shows and stores, in one line for comparisons.
    std::string state() const {
        // std::to_string writes six decimals, hence 1.000000 in the expected lines.
        return PlayerPrefs::GetString("SoundKey") + " " + sw->SoundS + " " + sw->SoundBtn->sprite + " " +
               sw->Text_Sound->text + " " + std::to_string(AudioListener::volume());
    }

    Engine engine;
    std::string error;
    // Points at a component that belongs to the scene; each open() sets it anew through the
    // builder.
    Sound_RS* sw = nullptr;
    std::vector<std::string> said;
    int sink_ = 0;
};

TEST_F(SoundRsTest, FirstRunStoresOnAndTogglingFlipsEverything) {
    open();
    EXPECT_EQ(Sound_RS::myScript, sw);
    EXPECT_EQ(state(), "true true sound_on Sound On 1.000000");
    sw->CheckSound();
    EXPECT_EQ(state(), "false false sound_off Sound Off 0.000000");
    sw->CheckSound();
    EXPECT_EQ(state(), "true true sound_on Sound On 1.000000");
    // Only the two toggles log a message, in order; starting up adds none.
    EXPECT_EQ(said, (std::vector<std::string>{"Off", "On"}));
}

TEST_F(SoundRsTest, StartsFromTheStoredSetting) {
    struct Case {
        const char* stored;
        const char* shown;  // after start
        const char* afterToggle;
    };
    const Case cases[] = {
        {"false", "false false sound_off Sound Off 0.000000", "true true sound_on Sound On 1.000000"},
        {"true", "true true sound_on Sound On 1.000000", "false false sound_off Sound Off 0.000000"},
        // Anything else counts as on, and the switch then does nothing.
        {"yes", "yes yes sound_on Sound On 1.000000", "yes yes sound_on Sound On 1.000000"},
        {"", "  sound_on Sound On 1.000000", "  sound_on Sound On 1.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("stored '") + c.stored + "'");
        PlayerPrefs::SetString("SoundKey", c.stored);
        // The previous case left a volume of 0 or 1 behind, which could pass for this one's
        // result.
        AudioListener::setVolume(0.5f);
        open();
        EXPECT_EQ(state(), c.shown);
        sw->CheckSound();
        EXPECT_EQ(state(), c.afterToggle);
    }
}

}  // namespace
}  // namespace sky::test
