// The desktop's ad-network service on its own: loads, shows and the events
// they end in, delivered on later frames; the page it draws; the faults its
// settings inject.
#include <gtest/gtest.h>

#include "engine/ads/AdNetworkService.h"
#include "engine/ads/AdPage.h"
#include "engine/audio/AudioListener.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"

namespace sky::test {
namespace {

using K = AdEvent::Kind;
// One step of the engine in seconds. With one-second loads, a load takes ten frames, and the waits
// below stay two frames or so clear of that edge.
constexpr float kFrame = 0.1f;

// Drives a real Engine frame by frame and collects what the service tells its listeners. Settings,
// time scale and listener volume are static, so they outlive a test and have to be put back.
class AdService : public ::testing::Test {
protected:
    void SetUp() override {
        // Defaults first, then short fixed times: loads of 1 s, videos of 2 s, a close button
        // after 1 s. The waits in the tests are chosen from these numbers.
        AdNetworkService::settings() = AdSettings{};
        for (AdNetworkSettings& n : AdNetworkService::settings().networks) n.loadSeconds = 1;
        AdNetworkService::settings().videoSeconds = 2;
        AdNetworkService::settings().interstitialCloseSeconds = 1;
        service = engine.system<AdNetworkService>();
        ASSERT_NE(service, nullptr);
        // All three networks report into the same list, so the order of events is kept across
        // networks.
        for (AdNetwork n : {AdNetwork::AdMob, AdNetwork::IronSource, AdNetwork::Lumen})
            service->setListener(n, [this](const AdEvent& e) { events.push_back(e); });
    }
    // A test that fails with an ad still open leaves its page up, the time scale at 0 and the
    // sound off; none of this may reach the next test.
    void TearDown() override {
        SceneManager::get().unloadAll();
        AdNetworkService::settings() = AdSettings{};
        Time::setTimeScale(1);
        AudioListener::setVolume(1);
    }
    void run(float seconds) {
        // The small slack keeps rounding in the summed steps from adding a frame: 0.8 s is 8
        // frames, 1.2 s is 12, and kFrame is exactly one.
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) engine.runFrame(kFrame);
    }
    std::vector<K> kinds() const {
        std::vector<K> k;
        for (const AdEvent& e : events) k.push_back(e.kind);
        return k;
    }
    // False when the button is not found as well as when it refuses the press, so tests also use
    // it to show that a button cannot be used yet.
    bool press(const char* button) {
        GameObject* o = GameObject::Find(button);
        return o && o->GetComponent<Button>() && o->GetComponent<Button>()->Press();
    }

    Engine engine;
    AdNetworkService* service = nullptr;
    std::vector<AdEvent> events;
};

TEST_F(AdService, ALoadEndsAfterItsLatencyAsTheSettingsSay) {
    const struct {
        const char* name;
        float fill;
        AdFault fault;
        bool online;
        K outcome;
        const char* message;
    } cases[] = {
        {"filled", 1, AdFault::None, true, K::Loaded, ""},
        {"no fill", 0, AdFault::None, true, K::LoadFailed, "no fill"},
        {"injected", 1, AdFault::LoadFails, true, K::LoadFailed, "internal error"},
        {"offline", 1, AdFault::None, false, K::LoadFailed, "no internet connection"},
    };
    // The cases share one engine and service, so each has to leave nothing loaded for the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // These are set before load(), with the service already running; the outcome follows the
        // values of the current case.
        AdNetworkService::settings().online = c.online;
        AdNetworkService::settings().of(AdNetwork::AdMob).fillRate = c.fill;
        AdNetworkService::settings().of(AdNetwork::AdMob).fault = c.fault;
        ASSERT_TRUE(service->initialise(AdNetwork::AdMob, "unit", false, false));
        service->load(AdNetwork::AdMob, AdFormat::Interstitial);
        EXPECT_TRUE(service->isLoading(AdNetwork::AdMob, AdFormat::Interstitial));
        // At 0.8 s the one-second load must still be silent; at 1.2 s in total it must have ended
        // with exactly one event.
        run(0.8f);
        EXPECT_TRUE(events.empty());
        run(0.4f);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, c.outcome);
        EXPECT_EQ(events[0].message, c.message);
        EXPECT_EQ(service->isReady(AdNetwork::AdMob, AdFormat::Interstitial), c.outcome == K::Loaded);
        // The loaded ad is used up here so that the next case begins without one. The wait passes
        // the 1 s before the close button works, and the last frame lets the closing events out
        // before they are cleared.
        if (service->isReady(AdNetwork::AdMob, AdFormat::Interstitial)) {
            service->show(AdNetwork::AdMob, AdFormat::Interstitial);
            run(1.2f);
            ASSERT_TRUE(press("AdOverlay/Interstitial/Btn_Close"));
            run(kFrame);
        }
    }
}

TEST_F(AdService, AVideoPausesTheGameAndItsEventsComeOnLaterFramesNeverInsideTheCall) {
    ASSERT_TRUE(service->initialise(AdNetwork::IronSource, "0a1b2c3d", false, true));
    // No load() is called: for this network, initialise alone leads to a loaded video.
    run(1.2f);
    EXPECT_EQ(kinds(), (std::vector<K>{K::Loaded, K::AvailabilityChanged}));
    events.clear();

    // Values other than 1 show that the ad puts back what it found rather than resetting to the
    // defaults.
    Time::setTimeScale(0.5f);
    AudioListener::setVolume(0.8f);
    ASSERT_TRUE(service->show(AdNetwork::IronSource, AdFormat::RewardedVideo, "rewardedVideo"));
    EXPECT_TRUE(events.empty()) << "nothing is delivered inside show()";
    EXPECT_TRUE(service->showing());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(AudioListener::volume(), 0.0f) << "the game falls silent behind the ad";
    // Showing uses the loaded video up at once, which is why AvailabilityChanged comes first in
    // the next frame.
    EXPECT_FALSE(service->isReady(AdNetwork::IronSource, AdFormat::RewardedVideo));
    run(kFrame);
    EXPECT_EQ(kinds(), (std::vector<K>{K::AvailabilityChanged, K::Opened, K::Started}));
    EXPECT_FALSE(press("AdOverlay/RewardedVideo/Btn_Finish")) << "no finish before the end";

    run(2.1f);  // the whole video, on the real clock
    EXPECT_EQ(events.size(), 3u) << "the reward is paid when it is finished";
    // The press takes the page away and restores time and sound before it returns. The events that
    // report the end wait for the next frame, and busy() covers that gap.
    ASSERT_TRUE(press("AdOverlay/RewardedVideo/Btn_Finish"));
    EXPECT_FALSE(service->showing());
    EXPECT_EQ(Time::timeScale(), 0.5f) << "the game's own time scale comes back";
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.8f);
    EXPECT_EQ(events.size(), 3u);
    EXPECT_TRUE(service->busy()) << "its end is still on the way";
    run(kFrame);
    EXPECT_EQ(kinds(), (std::vector<K>{K::AvailabilityChanged, K::Opened, K::Started, K::Rewarded, K::Ended,
                                       K::Closed}));
    EXPECT_TRUE(events.back().completed);
    EXPECT_FALSE(service->busy());
    // Eleven frames are enough for the one-second reload.
    run(1.1f);  // loads its next one by itself
    EXPECT_TRUE(service->isReady(AdNetwork::IronSource, AdFormat::RewardedVideo));
}

TEST_F(AdService, InjectedFaultsAndRefusedShowsEndAsTheGameWouldSeeThemOnAPhone) {
    const struct {
        const char* name;
        AdFault fault;
        bool skip;
        std::vector<K> after;  // events once the page is gone (or the show failed)
    } cases[] = {
        {"skipped", AdFault::None, true, {K::Opened, K::Started, K::Closed}},
        {"show fails", AdFault::ShowFails, false, {K::ShowFailed}},
        {"end never arrives", AdFault::EventLost, false, {K::Opened, K::Started}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fault is switched off while loading and set just before show(), so that it hits the
        // show and not the load.
        AdNetworkService::settings().of(AdNetwork::AdMob).fault = AdFault::None;
        ASSERT_TRUE(service->initialise(AdNetwork::AdMob, "unit", false, false));
        service->load(AdNetwork::AdMob, AdFormat::RewardedVideo);
        run(1.2f);
        events.clear();
        AdNetworkService::settings().of(AdNetwork::AdMob).fault = c.fault;
        const bool opened = service->show(AdNetwork::AdMob, AdFormat::RewardedVideo);
        // A failed show is told twice: by the false returned now and by ShowFailed one frame
        // later.
        EXPECT_EQ(opened, c.fault != AdFault::ShowFails);
        if (opened && c.skip) {
            // One frame delivers Opened and Started, and then the video is skipped long before its
            // 2 s are over.
            run(kFrame);
            ASSERT_TRUE(press("AdOverlay/RewardedVideo/Btn_Skip"));
        } else if (opened) {
            // In the lost-event case the page still finishes and closes as usual; just the events
            // that report it stay away.
            run(2.1f);
            ASSERT_TRUE(press("AdOverlay/RewardedVideo/Btn_Finish"));
        }
        run(kFrame);
        EXPECT_EQ(kinds(), c.after);
        if (c.skip) {
            // Closed arrives for a skipped video too, so completed is what tells a skip from a
            // full view.
            EXPECT_FALSE(events.back().completed);
        }
        EXPECT_FALSE(service->showing());
    }
    // Nothing loaded, or another ad on the screen: the show fails, later.
    events.clear();
    // No interstitial was loaded here. The fault is still EventLost from the last case, yet the
    // refusal is reported.
    EXPECT_FALSE(service->show(AdNetwork::AdMob, AdFormat::Interstitial));
    EXPECT_TRUE(events.empty());
    run(kFrame);
    ASSERT_EQ(kinds(), std::vector<K>{K::ShowFailed});
    EXPECT_EQ(events[0].message, "no ad ready");
}

TEST_F(AdService, ANetworkSwitchedOffOrWithoutAKeyDoesNotStart) {
    AdNetworkService::settings().of(AdNetwork::Lumen).enabled = false;
    EXPECT_FALSE(service->initialise(AdNetwork::Lumen, "4418207", true, true));
    EXPECT_FALSE(service->initialise(AdNetwork::AdMob, "", false, false));
    EXPECT_FALSE(service->initialised(AdNetwork::Lumen));
    // Three times the load latency, so a load started in spite of the refusal would have reported
    // by now.
    run(3);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(service->isReady(AdNetwork::Lumen, AdFormat::RewardedVideo));
}

}  // namespace
}  // namespace sky::test
