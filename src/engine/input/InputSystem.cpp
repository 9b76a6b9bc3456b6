/*
 * Turns JSON script actions into calls on InputFeed and moves InputState on by a frame. The
 * handlers are registered with ScriptActions during static initialisation, through the initialiser
 * of g_actions. A handler reads its fields with the need... helpers, which fill an out parameter
 * or set an error text and return false, and then passes the values to InputFeed. InputSystem
 * itself resets InputState when it is built and advances it in beginFrame, so the handlers never
 * touch InputState's contents directly.
 */
#include "engine/input/InputSystem.h"

#include "engine/input/InputFeed.h"
#include "engine/input/InputState.h"
#include "engine/scene/ScriptRunner.h"
#include "engine/time/Time.h"

namespace sky {
namespace {

bool needString(const Json& a, const char* key, std::string& out, std::string& error) {
    // The key is looked up only once contains() has found it. A missing key, a value that is not a
    // string and an empty string all give the same error, and out is left as it was.
    if (!a.contains(key) || !a[key].is_string() || a[key].get<std::string>().empty()) {
        error = std::string("needs a \"") + key + "\" name";
        return false;
    }
    out = a[key].get<std::string>();
    return true;
}

bool needNumber(const Json& a, const char* key, float& out, std::string& error) {
    // Whole numbers and fractions both pass, but a number in quotes such as "5" is refused.
    if (!a.contains(key) || !a[key].is_number()) {
        error = std::string("needs a numeric \"") + key + "\"";
        return false;
    }
    out = a[key].get<float>();
    return true;
}

bool needBool(const Json& a, const char* key, bool& out, std::string& error) {
    // Only a JSON true or false passes; 0 and 1 are refused.
    if (!a.contains(key) || !a[key].is_boolean()) {
        error = std::string("needs \"") + key + "\": true or false";
        return false;
    }
    out = a[key].get<bool>();
    return true;
}

bool touchAction(const Json& a, std::string& error) {
    int id = 0;
    // An action without an id means finger 0, so single-finger scripts can leave it out.
    if (a.contains("id")) {
        if (!a["id"].is_number_integer()) {
            error = "\"id\" must be an integer finger id";
            return false;
        }
        id = a["id"].get<int>();
    }
    std::string phase;
    if (!needString(a, "phase", phase, error)) return false;
    // A cancel is handled before x and y are read, so it needs no position.
    if (phase == "canceled") {
        InputFeed::touchCancel(id);
        return true;
    }
    float x = 0, y = 0;
    // The position is read before the phase name is checked: an unknown phase with no x reports
    // the missing x first.
    if (!needNumber(a, "x", x, error) || !needNumber(a, "y", y, error)) return false;
    if (phase == "began")
        InputFeed::touchBegin(id, {x, y});
    else if (phase == "moved")
        InputFeed::touchMove(id, {x, y});
    else if (phase == "ended")
        InputFeed::touchEnd(id, {x, y});
    else {
        error = "unknown touch phase '" + phase + "' (began, moved, ended, canceled)";
        return false;
    }
    return true;
}

bool registerActions() {
    ScriptActions::add("axis", [](const Json& a, std::string& error) {
        std::string name;
        float value = 0;
        // The || stops at the first bad field, so the error names that field and nothing is fed
        // unless both were read.
        if (!needString(a, "name", name, error) || !needNumber(a, "value", value, error)) return false;
        InputFeed::setAxis(name, value);
        return true;
    });
    ScriptActions::add("button", [](const Json& a, std::string& error) {
        std::string name;
        bool down = false;
        if (!needString(a, "name", name, error) || !needBool(a, "down", down, error)) return false;
        InputFeed::setButton(name, down);
        return true;
    });
    ScriptActions::add("key", [](const Json& a, std::string& error) {
        std::string name;
        if (!needString(a, "key", name, error)) return false;
        // "None" is refused here as an unknown key, because keyCodeFromName skips that entry.
        auto key = keyCodeFromName(name);
        if (!key) {
            error = "unknown key '" + name + "'";
            return false;
        }
        if (a.contains("down")) {
            bool down = false;
            if (!needBool(a, "down", down, error)) return false;
            InputFeed::setKey(*key, down);
        } else {
            // Without "down" one action feeds both edges, the press before the release.
            InputFeed::setKey(*key, true);
            InputFeed::setKey(*key, false);
        }
        return true;
    });
    ScriptActions::add("accel", [](const Json& a, std::string& error) {
        float v[3];
        if (!a.contains("value") || !readFloats(a["value"], v, 3, error)) {
            // A text already set by readFloats is kept; the general one covers a missing "value".
            if (error.empty()) error = "needs \"value\": [x, y, z] in g";
            return false;
        }
        InputFeed::setAcceleration(Vector3(v[0], v[1], v[2]));
        return true;
    });
    ScriptActions::add("touch", touchAction);
    ScriptActions::add("mouse", [](const Json& a, std::string& error) {
        // Either coordinate makes both required: {"x": 100} alone fails on "y". The move is fed
        // before the button, so a press in the same action follows the new position.
        if (a.contains("x") || a.contains("y")) {
            float x = 0, y = 0;
            if (!needNumber(a, "x", x, error) || !needNumber(a, "y", y, error)) return false;
            InputFeed::mouseMove({x, y});
        }
        if (a.contains("down")) {
            bool down = false;
            if (!needBool(a, "down", down, error)) return false;
            int button = 0;
            // A missing button means 0. A non-integer such as 1.5 becomes -1, so the range check
            // below refuses it with the same message. Without "down" the button field is not read
            // at all.
            if (a.contains("button")) button = a["button"].is_number_integer() ? a["button"].get<int>() : -1;
            if (button < 0 || button >= InputState::kMouseButtons) {
                error = "mouse \"button\" must be 0, 1 or 2";
                return false;
            }
            InputFeed::mouseButton(button, down);
        }
        return true;
    });
    ScriptActions::add("focus", [](const Json& a, std::string& error) {
        bool focused = false;
        if (!needBool(a, "value", focused, error)) return false;
        InputFeed::setFocus(focused);
        return true;
    });
    ScriptActions::add("back", [](const Json&, std::string&) {
        InputFeed::pressBack();
        return true;
    });
    return true;
}
// The value is never read; initialising it is what runs registerActions.
[[maybe_unused]] const bool g_actions = registerActions();

}  // namespace

SKY_ENGINE_SYSTEM(InputSystem)

InputSystem::InputSystem() {
    InputState::get().reset();
}

void InputSystem::beginFrame() {
    InputState::get().advanceFrame(Time::unscaledDeltaTime());
}

}  // namespace sky
