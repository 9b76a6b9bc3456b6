// The frame calls a registered system only for the hooks its class overrides.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/scene/Engine.h"

namespace sky::test {
namespace {

using S = EngineSystem;

struct NoHooks : S {
    const char* name() const override { return "none"; }
};
struct BeginOnly : S {
    const char* name() const override { return "begin"; }
    void beginFrame() override {}
};
struct StepAndRender : S {
    const char* name() const override { return "step"; }
    void fixedStep(float) override {}
    void render() override {}
};
// Overrides reached through a base between.
struct LateFromBase : StepAndRender {
    void afterLateUpdate() override {}
};
struct Every : S {
    const char* name() const override { return "every"; }
    void beginFrame() override {}
    void fixedStep(float) override {}
    void afterUpdate() override {}
    void afterLateUpdate() override {}
    void render() override {}
    void endFrame() override {}
};
struct OnlySceneLoaded : S {  // not a per-frame hook
    const char* name() const override { return "loaded"; }
    void sceneLoaded(Scene&) override {}
};

TEST(SystemHooks, EachClassCountsTheHooksItOrABaseOverrides) {
    struct Case {
        const char* what;
        std::uint8_t hooks, expected;
    } cases[] = {
        {"none", S::hooksOf<NoHooks>(), 0},
        {"begin", S::hooksOf<BeginOnly>(), S::kBeginFrame},
        {"step and render", S::hooksOf<StepAndRender>(), S::kFixedStep | S::kRender},
        {"through a base", S::hooksOf<LateFromBase>(), S::kFixedStep | S::kRender | S::kAfterLateUpdate},
        {"every", S::hooksOf<Every>(), S::kAllHooks},
        {"scene loaded", S::hooksOf<OnlySceneLoaded>(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.hooks, c.expected) << c.what;
}

// Registered like the game's systems; writes down its calls only while a test asks.
std::vector<std::string>& hookLog() {
    static std::vector<std::string> log;
    return log;
}
bool g_recording = false;

struct RecordsTwoHooks : S {
    int order() const override { return -1000; }
    const char* name() const override { return "records two hooks"; }
    void fixedStep(float) override {
        if (g_recording) hookLog().push_back("fixedStep");
    }
    void endFrame() override {
        if (g_recording) hookLog().push_back("endFrame");
    }
};
SKY_ENGINE_SYSTEM(RecordsTwoHooks)

// Beside it, one added by hand: it may override anything, so it gets every call.
struct RecordsByHand : S {
    const char* name() const override { return "by hand"; }
    void beginFrame() override {
        if (g_recording) hookLog().push_back("hand.beginFrame");
    }
    void render() override {
        if (g_recording) hookLog().push_back("hand.render");
    }
};

TEST(SystemHooks, TheFrameCallsARegisteredSystemForItsOwnHooksInOrder) {
    Engine engine;
    auto* recorder = engine.system<RecordsTwoHooks>();
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder, engine.systems().front().get());  // sorted by order
    engine.addSystem(std::make_unique<RecordsByHand>());
    hookLog().clear();
    g_recording = true;
    engine.runFrame(0.04f);  // two fixed steps
    g_recording = false;
    EXPECT_EQ(hookLog(), (std::vector<std::string>{"hand.beginFrame", "fixedStep", "fixedStep", "hand.render",
                                                   "endFrame"}));
}

}  // namespace
}  // namespace sky::test
