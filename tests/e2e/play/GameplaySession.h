#pragma once
// One flight of the real gameplay scene inside the test process: a fresh
// preference file seeded with the selection, the engine, the autopilot,
// content/scenes/GameplayEurope.json loaded as the game loads it, and frames
// of 1/60 s. What the player sees is read back from the scene: texts,
// which pages are open, the stored progress, the log.
//
//   GameplaySession s(GameplaySession::flight("win", 1));
//   s.startFlight();                 // START, then SKIP, as a player taps them
//   s.pilot().takeOff(150).flyTo(...);
//   s.runUntil([&] { return s.logged("Level Completed"); }, 300);
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Autopilot.h"
#include "WingPilot.h"
#include "engine/input/KeyCode.h"

namespace sky {
class Engine;
class GameObject;
}  // namespace sky

namespace sky::e2e {

class GameplaySession {
public:
    struct Options {
        std::string name = "flight";  // scratch folder under the build tree
        int level = 1;
        int theme = 1;
        int aeroplane = 1;
        int training = 5;                 // 3 or more: past the training flight
        std::map<std::string, int> ints;  // more keys to seed
        std::map<std::string, std::string> strings;
        std::string firstScene = "GameplayEurope";
        bool seedSelection = true;  // false: a fresh install, nothing stored
        float frame = 1.0f / 60.0f;
        bool captureLog = true;  // false: the log is dropped (benchmarks)
    };
    // The usual selection: past the training flight, country 0.
    static Options flight(std::string name, int level, int theme = 1, int aeroplane = 1) {
        Options o;
        o.name = std::move(name);
        o.level = level;
        o.theme = theme;
        o.aeroplane = aeroplane;
        return o;
    }

    explicit GameplaySession(Options options);
    ~GameplaySession();
    GameplaySession(const GameplaySession&) = delete;
    GameplaySession& operator=(const GameplaySession&) = delete;

    // False when the scene did not load; error() says why.
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    Engine& engine() { return *engine_; }
    Autopilot& pilot() { return *pilot_; }
    // The pilot of a wing-element aircraft (idle unless given orders).
    WingPilot& wingPilot() { return *wingPilot_; }

    // ---- Time --------------------------------------------------------------
    // Runs frames for `seconds` of real time; false if the game stopped.
    bool run(float seconds);
    // Runs frames until `done` holds (checked after each frame) or
    // `maxSeconds` have gone; returns whether it held.
    bool runUntil(const std::function<bool()>& done, float maxSeconds);
    float seconds() const { return clock_; }  // real time flown so far
    long frames() const { return frames_; }

    // ---- The player's hands ------------------------------------------------
    // Taps the start button and, once it shows, the skip button.
    bool startFlight();
    // A tap on a screen button (a player can only tap what is shown and live).
    bool click(std::string_view path);
    // A key pressed and let go, as from the keyboard (Escape is the back key).
    void key(KeyCode k);

    // The scene the player is in.
    std::string scene() const;
    // Runs until that scene is the active one.
    bool runUntilScene(const std::string& name, float maxSeconds);

    // ---- What the player sees ----------------------------------------------
    GameObject* find(std::string_view path) const;
    bool shown(std::string_view path) const;        // active in the hierarchy
    std::string text(std::string_view path) const;  // its Text, or "<no text>"
    float fill(std::string_view path) const;        // its Image's fill amount, or -1

    // ---- The log -----------------------------------------------------------
    bool logged(std::string_view fragment) const;  // some line contains it
    int count(std::string_view fragment) const;    // lines containing it
    int lines(std::string_view line) const;        // lines that are exactly it
    const std::vector<std::string>& log() const { return lines_; }
    std::string logTail(std::size_t n = 40) const;

    // ---- Stored progress ---------------------------------------------------
    int prefInt(const std::string& key, int fallback = 0) const;
    bool hasPref(const std::string& key) const;

private:
    std::string folder_;  // this session's scratch folder, removed with it
    Options options_;
    std::unique_ptr<Engine> engine_;
    Autopilot* pilot_ = nullptr;
    WingPilot* wingPilot_ = nullptr;
    std::vector<std::string> lines_;
    int sink_ = -1;
    bool ok_ = false;
    std::string error_;
    float clock_ = 0;
    long frames_ = 0;
};

// Builds the scratch folder <build>/e2e-scratch/<name>-<process id>, empty.
std::string scratchFolder(const std::string& name);

}  // namespace sky::e2e
