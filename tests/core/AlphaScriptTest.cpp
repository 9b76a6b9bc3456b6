/*
 * Checks timed alpha fades on an image and a text element by stepping the engine in 0.02 s frames.
 * Each test calls load() to build the scene, starts a fade through AlphFade() or the on-start
 * flag, lets seconds() pass and reads the colour back. The image waits out a delay and is
 * deactivated at the end, while the text stays active. The last test checks the range rules for
 * scene values instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/AlphaScript.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace sky::test {
namespace {

class AlphaScriptTest : public ::testing::Test {
protected:
    // One image and one text element, each with a fader.
    void load(bool imageOnStart = false) {
        // Only the flag is captured, by value. The image and text names inside are locals that
        // hide the fixture's members, which are filled by Find after the load.
        SceneManager::get().registerBuilder("Faders", [imageOnStart](Scene& s, std::string&) {
            GameObject* image = s.createObject("Image");
            image->AddComponent<Image>()->color = Color(0.2f, 0.4f, 0.6f, 1);
            auto* a = image->AddComponent<AlphaScript>();
            a->AlphaValue = 0;
            a->TimeInSec = 1;
            a->Delay = 0.5f;
            a->IsOnStart = imageOnStart;
            a->IsNeedImageFalse = true;
            GameObject* text = s.createObject("Text");
            // Starts fully transparent, so this fade runs upwards while the image's runs down.
            text->AddComponent<Text>()->color = Color(1, 0, 0, 0);
            auto* b = text->AddComponent<AlphaScript>();
            b->IsText = true;
            b->AlphaValue = 1;
            b->TimeInSec = 0.5f;
            b->IsNeedImageFalse = true;  // means nothing for a text
            return true;
        });
        std::string error;
        ASSERT_TRUE(SceneManager::get().loadNow("Faders", error)) << error;
        engine.runFrame(0.02f);
        image = GameObject::Find("Image");
        text = GameObject::Find("Text");
    }
    void seconds(float s) {
        // Rounds because the float quotient can land just below a whole number and truncation
        // would lose a frame; 1.1 s gives 55 frames.
        for (int i = 0; i < static_cast<int>(std::round(s / 0.02f)); ++i) engine.runFrame(0.02f);
    }
    Color imageColor() const { return image->GetComponent<Image>()->color; }
    Color textColor() const { return text->GetComponent<Text>()->color; }

    Engine engine;
    GameObject* image = nullptr;
    GameObject* text = nullptr;
};

TEST_F(AlphaScriptTest, ImageFadeWaitsItsDelayKeepsItsHueAndEndsDeactivated) {
    load();
    image->GetComponent<AlphaScript>()->AlphFade();
    seconds(0.4f);
    EXPECT_EQ(imageColor().a, 1.0f);
    // One second has now passed: 0.5 s of delay and half of the 1 s fade, so alpha is near 0.5.
    // The tolerance covers one frame's step of 0.02.
    seconds(0.6f);  // half-way through the fade
    EXPECT_NEAR(imageColor().a, 0.5f, 0.03f);
    EXPECT_EQ(imageColor().withAlpha(1), Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_TRUE(image->activeSelf());
    seconds(0.6f);
    EXPECT_EQ(imageColor().a, 0.0f);
    EXPECT_FALSE(image->activeSelf());

    // Fading in again needs the caller to activate it first.
    auto* fader = image->GetComponent<AlphaScript>();
    image->SetActive(true);
    fader->AlphaValue = 1;
    fader->Delay = 0;
    fader->AlphFade();
    seconds(1.1f);
    EXPECT_EQ(imageColor().a, 1.0f);
    EXPECT_FALSE(image->activeSelf());  // the end of an image fade deactivates whatever the target
}

TEST_F(AlphaScriptTest, TextFadeEndsExactlyOnTargetAndNeverDeactivates) {
    load();
    text->GetComponent<AlphaScript>()->AlphFade();
    seconds(0.26f);
    auto* fader = text->GetComponent<AlphaScript>();
    // 0.26 s is 13 frames, or 0.52 of the half-second fade, and one frame moves alpha by 0.04.
    EXPECT_NEAR(textColor().a, 0.5f, 0.05f);
    EXPECT_EQ(fader->_textColor, textColor());
    seconds(0.4f);
    EXPECT_EQ(textColor(), Color(1, 0, 0, 1));
    EXPECT_TRUE(text->activeSelf());
}

TEST_F(AlphaScriptTest, FadesOnceByItselfWhenAskedToOnStart) {
    load(true);
    // Long enough for the 0.5 s delay and the 1 s fade, with a few frames to spare.
    seconds(1.6f);
    EXPECT_EQ(imageColor().a, 0.0f);
    EXPECT_EQ(textColor().a, 0.0f);  // the text fader was not asked
}

TEST_F(AlphaScriptTest, SceneValuesOutOfRangeAreRefused) {
    load();
    const TypeInfoBase* type = TypeRegistry::find("AlphaScript");
    auto* fader = image->GetComponent<AlphaScript>();
    fader->AlphaValue = 1.5f;
    EXPECT_EQ(type->validate(*fader), "AlphaValue must be between 0 and 1");
    // Back in range, so the next message can come only from the negative time.
    fader->AlphaValue = 0.5f;
    fader->TimeInSec = -1;
    EXPECT_EQ(type->validate(*fader), "TimeInSec must not be negative");
}

}  // namespace
}  // namespace sky::test
