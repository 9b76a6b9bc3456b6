#pragma once
// Plays a list of timed actions into the running game, as a player's hands
// would: used by `--script FILE` for whole-level scenarios.
//
//   [ {"at": 0.5, "do": "call", "target": "LevelManager", "call": "SkipIntro"},
//     {"do": "wait", "seconds": 2},
//     {"do": "setField", "target": "Timer", "component": "TimerScript", "field": "Is_Stop", "value": true} ]
//
// An action with "at" waits until that many seconds since the start of the
// run; the others follow the previous one. {"do": "repeat"} starts the list
// again from the top, its "at" times then counting from the repeat (long
// soaks play a few minutes of actions over and over). Times are unscaled, so a paused
// game can still be resumed by a script. Other modules add actions (axes,
// touches, clicks) with ScriptActions::add.
#include <functional>
#include <string>

#include "engine/scene/Engine.h"
#include "engine/scene/FieldCodec.h"

namespace sky {

class ScriptActions {
public:
    // Returns false with `error` filled when the action cannot be done.
    using Handler = std::function<bool(const Json& action, std::string& error)>;
    static bool add(const std::string& name, Handler handler);
    static const Handler* find(const std::string& name);
    // Finds an object by path in the active scene (inactive ones too), then in
    // the scene that survives loads, then by plain name among active objects.
    static GameObject* findTarget(const Json& action, std::string& error, const char* key = "target");
};

class ScriptRunner : public EngineSystem {
public:
    // Checks the shape of every action up front; false with a message naming the action.
    bool load(const Json& actions, std::string& error);
    bool loadFile(const std::string& path, std::string& error);
    const char* name() const override { return "script"; }
    int order() const override { return -100; }  // input comes first in a frame
    void beginFrame() override;
    bool finished() const { return next_ >= actions_.size(); }

private:
    Json actions_ = Json::array();
    std::size_t next_ = 0;
    double resumeAt_ = 0;
    double base_ = 0;    // start of the current round ("at" counts from here)
    std::string label_;  // the script's file, for error lines
};

}  // namespace sky
