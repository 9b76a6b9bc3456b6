// A first launch flies the training: from a fresh preference file the menu's
// PLAY loads the training run, the heads-up display is revealed one lesson at
// a time (altitude, time, minimap, throttle), the route's volumes raise their
// hints once each, and the landing at Airport 2 ends the training: "Training"
// is 3, no level progress is stored, and back in the menu the post-training
// pop-ups wait for the player's choice. The autopilot flies it.
#include <map>
#include <set>

#include "Scenario.h"
#include "core/LevelManager.h"
#include "core/MyGamePrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "training/HelpManager.h"

namespace sky::e2e {
namespace {

constexpr const char* kHelp = "Canvas/Help/";
std::string help(const char* part) {
    return std::string(kHelp) + part;
}

TEST(TrainingFlight, AFreshPlayerLearnsTheDisplayFliesTheRouteAndFinishesTheTraining) {
    GameplaySession::Options o;
    o.name = "training-flight";
    o.firstScene = "Menu";
    o.seedSelection = false;
    GameplaySession s(o);
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(s.run(7.0f));  // the main page's buttons are in place
    ASSERT_TRUE(s.click("Canvas/MainPage/Btn_Fly"));
    ASSERT_TRUE(s.runUntilScene("Loading", 1)) << s.logTail();
    ASSERT_TRUE(s.run(0.1f));
    EXPECT_EQ(s.text("Canvas/Tip").rfind("Tip: ", 0), 0u)
        << "the loading screen gives a tip: " << s.text("Canvas/Tip");
    ASSERT_TRUE(s.runUntilScene("GameplayEurope", 8)) << s.logTail();
    ASSERT_TRUE(s.run(1.0f));
    EXPECT_EQ(s.prefInt(MyGamePrefs::Training), 1);
    EXPECT_EQ(s.text(screen::kTaskText), "Push the throttle up, roll down the runway and lift off.");
    // The lessons reveal these later.
    EXPECT_FALSE(s.shown("Canvas/HUD/AltitudePanel"));
    EXPECT_FALSE(s.shown("Canvas/HUD/TimePanel"));
    EXPECT_FALSE(s.shown("Canvas/Cockpit/ThrottleLever"));
    EXPECT_LT(s.find("Canvas/HUD/MiniMap")->transform()->localPosition().x, 0.0f);

    // No boarding in training: START begins at once with the altitude lesson.
    ASSERT_TRUE(s.click("Canvas/Btn_Start"));
    ASSERT_TRUE(s.run(0.1f));
    EXPECT_TRUE(LevelManager::myScript->Is_LevelStarted);
    EXPECT_FALSE(s.shown("Canvas/Skip_btn"));
    const char* lessons[] = {"HelpObj_Speed", "HelpObj_Altitude", "HelpObj_Time", "HelpObj_Radar",
                             "HelpObj_Stars"};
    for (const char* l : lessons) EXPECT_EQ(s.shown(help(l)), std::string(l) == "HelpObj_Altitude") << l;
    EXPECT_TRUE(s.shown("Canvas/HUD/AltitudePanel"));

    // Each lesson waits for its OK.
    ASSERT_TRUE(s.run(3));
    EXPECT_TRUE(s.shown(help("HelpObj_Altitude")));
    ASSERT_TRUE(s.click(help("Btn_OkAltitude")) && s.run(0.1f));
    EXPECT_FALSE(s.shown(help("HelpObj_Altitude")));
    EXPECT_TRUE(s.shown(help("HelpObj_Time")));
    EXPECT_TRUE(s.shown("Canvas/HUD/TimePanel"));
    ASSERT_TRUE(s.click(help("Btn_OkTime")) && s.run(0.1f));
    EXPECT_TRUE(s.shown(help("HelpObj_Radar")));
    EXPECT_FLOAT_EQ(s.find("Canvas/HUD/MiniMap")->transform()->localPosition().x, 548);
    ASSERT_TRUE(s.click(help("Btn_OkRadar")) && s.run(0.1f));
    EXPECT_FALSE(s.shown(help("HelpObj_Radar")));
    EXPECT_TRUE(s.shown("Canvas/Cockpit/ThrottleLever"));
    EXPECT_TRUE(s.shown(help("Throttle_Obj")));
    EXPECT_EQ(s.text(help("HelpMObj/Message")),
              "Push the throttle lever up to half or more: the engine roars and you roll.");
    ASSERT_TRUE(s.run(2));
    EXPECT_TRUE(s.shown(help("HelpMObj"))) << "the throttle lesson waits for the lever";

    // The flight: off Runway 1, the star, the checkpoint, down on Runway 2.
    const auto route = routeOf(s.find("HelpLevels/Training1"));
    ASSERT_EQ(route.size(), 3u);
    s.pilot().takeOff(150).flyTo(route[0].position).flyTo(route[1].position);
    s.pilot().land(Strip::fromObject(s.find("Airports/Airport2/Runway2")));
    ASSERT_TRUE(s.runUntil([&] { return !s.shown(help("HelpMObj")); }, 5)) << s.pilot().trace();
    EXPECT_FALSE(s.shown(help("Throttle_Obj")));

    // Which hints the player saw, and when each was first and last on screen.
    const char* hints[] = {"WaitHelp",         "TiltHelp_Obj",         "CollectHelp",    "CheckPOintHelp_Obj",
                           "TiltSideHelp_Obj", "StarsCollectHelp_Obj", "LandingHelp_Obj"};
    std::map<std::string, std::pair<float, float>> seen;
    ASSERT_TRUE(s.runUntil(
        [&] {
            for (const char* h : hints)
                if (s.shown(help(h))) {
                    auto [it, fresh] = seen.try_emplace(h, s.seconds(), s.seconds());
                    it->second.second = s.seconds();
                }
            return s.shown(screen::kVictoryPanel) || s.shown(screen::kDefeat);
        },
        600))
        << s.pilot().trace() << "\n"
        << s.logTail();
    ASSERT_TRUE(s.shown(screen::kVictoryPanel)) << s.text(screen::kDefeatMessage) << "\n" << s.logTail();
    for (const char* h : hints) EXPECT_TRUE(seen.count(h)) << h << " never showed";
    auto shownFor = [&](const char* h) { return seen[h].second - seen[h].first; };
    EXPECT_NEAR(shownFor("WaitHelp"), 6.0f, 0.1f);
    EXPECT_NEAR(shownFor("CollectHelp"), 6.0f, 0.1f);
    EXPECT_NEAR(shownFor("CheckPOintHelp_Obj"), 3.0f, 0.1f);
    EXPECT_NEAR(shownFor("TiltSideHelp_Obj"), 3.0f, 0.1f);
    EXPECT_NEAR(shownFor("StarsCollectHelp_Obj"), 3.0f, 0.1f);
    EXPECT_GT(shownFor("LandingHelp_Obj"), shownFor("StarsCollectHelp_Obj")) << "it stays until the runway";
    // Hidden by the volume on the runway, before the stop ended the flight
    // (the victory panel opens 4 s after the completion closes the help layer).
    EXPECT_LT(seen["LandingHelp_Obj"].second, s.seconds() - 5.0f);
    EXPECT_EQ(s.count("comingtimes"), 4) << "tilt, checkpoint, landing and landed volumes";
    EXPECT_EQ(s.lines("off side tilt"), 1);
    EXPECT_FALSE(s.shown("Canvas/Help")) << "the help layer closes with the flight";

    // The training is over; it earns no level progress.
    EXPECT_EQ(s.prefInt(MyGamePrefs::Training), 3);
    EXPECT_EQ(s.prefInt(MyGamePrefs::Unlocked_Levels_inCountry[0]), 1);

    // Home: the hangar opens with the post-training pop-ups.
    ASSERT_TRUE(s.click(std::string(screen::kVictoryPanel) + "/Btn_Home"));
    ASSERT_TRUE(s.runUntilScene("Menu", 8)) << s.logTail();
    ASSERT_TRUE(s.runUntil([&] { return s.shown("Canvas/TrainingPop1"); }, 10)) << s.logTail();
    EXPECT_TRUE(s.shown("Canvas/TrainingPop0"));
    EXPECT_TRUE(s.shown("Canvas/UpgradePage"));
    EXPECT_EQ(s.prefInt(MyGamePrefs::Training), 3) << "until the player chooses there";
}

}  // namespace
}  // namespace sky::e2e
