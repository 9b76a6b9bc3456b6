// The desktop's keys and gamepad buttons on the wing-element panel, in the
// real gameplay scene: E held does what holding HOLD TO START does, G does
// what a tap on GEAR does (refused on the ground, up and down in the air),
// and the gamepad's stick buttons do the same.
#include <gtest/gtest.h>

#include <SDL.h>

#include "GameplaySession.h"
#include "controls/FS_Controls.h"
#include "core/LevelManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/DesktopControls.h"
#include "engine/render/DesktopSettings.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "flight/Aircraft.h"
#include "flight/Engine.h"
#include "flight/LandingGear.h"

namespace sky::e2e {
namespace {

// A key or a gamepad button of the desktop, pressed or let go.
struct Hand {
    enum class Kind { Key, Pad } kind;
    int code;
    const char* name;
};

void send(DesktopControls& controls, const Hand& h, bool down) {
    SDL_Event e{};
    if (h.kind == Hand::Kind::Key) {
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = static_cast<SDL_Scancode>(h.code);
    } else {
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(h.code);
    }
    controls.handle(e);
}

constexpr Hand kStartKey{Hand::Kind::Key, SDL_SCANCODE_E, "E"};
constexpr Hand kStartPad{Hand::Kind::Pad, SDL_CONTROLLER_BUTTON_RIGHTSTICK, "right stick"};
constexpr Hand kGearKey{Hand::Kind::Key, SDL_SCANCODE_G, "G"};
constexpr Hand kGearPad{Hand::Kind::Pad, SDL_CONTROLLER_BUTTON_LEFTSTICK, "left stick"};

TEST(PanelKeys, StartAndGearKeysDoWhatThePanelsButtonsDo) {
    GameplaySession s(GameplaySession::flight("panel-keys", 1, 1, 4));
    ASSERT_TRUE(s.ok()) << s.error();
    s.run(0.5f);
    ASSERT_TRUE(s.startFlight()) << s.logTail();
    GameObject* plane = LevelManager::MyPlayer;
    ASSERT_NE(plane, nullptr);
    auto* engine = plane->GetComponentInChildren<flight::Engine>();
    auto* gear = plane->GetComponent<LandingGear>();
    auto* aircraft = plane->GetComponent<Aircraft>();
    ASSERT_TRUE(engine && gear && aircraft && FS_Controls::myScript);
    const FS_Controls& panel = *FS_Controls::myScript;

    Window window;  // never opened: the keys touch the screen elements, not the window
    DesktopControls controls(window, DesktopSettings());

    // START is held: the start sound plays while the key is down, then the engine runs.
    EXPECT_EQ(engine->CurrentEngineState, flight::Engine::EngineState::Off);
    send(controls, kStartKey, true);
    s.run(0.5f);
    EXPECT_TRUE(panel.Is_EngineStartHeld);
    EXPECT_EQ(engine->CurrentEngineState, flight::Engine::EngineState::Starting);
    EXPECT_TRUE(engine->EngineStart->isPlaying());
    ASSERT_TRUE(
        s.runUntil([&] { return engine->CurrentEngineState == flight::Engine::EngineState::Running; }, 8));
    send(controls, kStartKey, false);
    s.run(0.5f);
    EXPECT_FALSE(panel.Is_EngineStartHeld) << "letting go of the key lets go of the button";
    EXPECT_EQ(engine->CurrentEngineState, flight::Engine::EngineState::Running);
    // A second press stops the engine, as on the panel; the gamepad's button is the same hand.
    send(controls, kStartPad, true);
    s.run(0.2f);
    send(controls, kStartPad, false);
    s.run(0.2f);
    EXPECT_EQ(engine->CurrentEngineState, flight::Engine::EngineState::Off);

    // GEAR on the ground is refused, by key as by a tap.
    send(controls, kGearKey, true);
    send(controls, kGearKey, false);
    s.run(0.2f);
    EXPECT_TRUE(gear->GearDown);
    EXPECT_FALSE(panel.Is_LandGears);

    // In the air each press of either hand moves the gear and its face, as a tap does.
    plane->transform()->setPosition(plane->transform()->position() + Vector3(0, 150, 0));
    plane->GetComponent<Rigidbody>()->setVelocity(plane->transform()->forward() * 45.0f);
    s.run(0.3f);
    ASSERT_GE(aircraft->AltitudeValue, 11);
    const Hand hands[] = {kGearKey, kGearPad, kGearPad, kGearKey};
    bool down = true;
    for (const Hand& h : hands) {
        SCOPED_TRACE(h.name);
        send(controls, h, true);
        s.run(0.1f);
        send(controls, h, false);
        s.run(0.2f);
        down = !down;
        EXPECT_EQ(gear->GearDown, down);
        EXPECT_EQ(panel.Is_LandGears, !down) << "the button's face follows";
    }
}

}  // namespace
}  // namespace sky::e2e
