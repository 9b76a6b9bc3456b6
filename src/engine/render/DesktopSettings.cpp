/*
 * Builds the desktop player's settings by laying a JSON file over built-in defaults. The
 * constructor fills in the default keys, pad inputs and touch targets; load() reads the file and
 * hands its text to parse(), which starts from a default object and overwrites an entry once it
 * has passed its checks, so a bad entry costs a warning and nothing else. The per-action arrays
 * are indexed by the DesktopAction value, and kActionNames ties those indices to the names used in
 * the file.
 */
#include "engine/render/DesktopSettings.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/scene/FieldCodec.h"

namespace sky {

namespace {
// Pairs with DesktopAction by position, so a new action needs its name at the same place: Brake is
// 8 and "brake" is entry 8. The compiler does not check the order. These are also the exact
// spellings the settings file must use.
constexpr const char* kActionNames[DesktopSettings::kActions] = {
    "tiltLeft", "tiltRight", "tiltForward", "tiltBack", "throttleUp", "throttleDown", "yawLeft", "yawRight",
    "brake",    "airBrakes", "camera",      "engineStart", "gear",   "pause",        "back",    "fullscreen",
    "screenshot"};

// Case matters in the match. Callers must test for -1 before using the result as an array index.
int actionIndex(const std::string& name) {
    for (int i = 0; i < DesktopSettings::kActions; ++i)
        if (name == kActionNames[i]) return i;
    return -1;
}

// Returns false both for an absent key, silently, and for a bad value, with a warning. In both
// cases out is untouched, which is how the default survives. The bounds themselves are accepted.
bool readNumber(const Json& j, const char* key, float lo, float hi, float& out, std::vector<std::string>& warn,
                const std::string& where) {
    if (!j.contains(key)) return false;
    const Json& v = j[key];
    // The range is tested in double, before the value is narrowed to float, and the type test
    // comes first because get<double>() throws on a string or an object.
    if (!v.is_number() || v.get<double>() < lo || v.get<double>() > hi) {
        warn.push_back(where + "." + key + ": expected a number from " + std::to_string(lo) + " to " +
                       std::to_string(hi) + "; the default is kept");
        return false;
    }
    out = v.get<float>();
    return true;
}

// Same contract as readNumber. Only a JSON true or false passes; 0, 1 and "true" are refused with
// a warning.
bool readBool(const Json& j, const char* key, bool& out, std::vector<std::string>& warn, const std::string& where) {
    if (!j.contains(key)) return false;
    if (!j[key].is_boolean()) {
        warn.push_back(where + "." + key + ": expected true or false; the default is kept");
        return false;
    }
    out = j[key].get<bool>();
    return true;
}
}  // namespace

// The range check covers Count and values cast from a stray integer, which give "?" instead of
// reading past the table.
const char* DesktopSettings::actionName(DesktopAction a) {
    const int i = static_cast<int>(a);
    return i >= 0 && i < kActions ? kActionNames[i] : "?";
}

// Actions given no target below keep the selector kind None: the four tilts, pause, back, full
// screen and screenshot.
DesktopSettings::DesktopSettings() {
    auto bind = [this](DesktopAction a, std::vector<KeyCode> k, const char* pad) {
        keys[static_cast<int>(a)] = std::move(k);
        gamepad[static_cast<int>(a)] = pad;
    };
    using K = KeyCode;
    using A = DesktopAction;
    bind(A::TiltLeft, {K::LeftArrow}, "");
    bind(A::TiltRight, {K::RightArrow}, "");
    bind(A::TiltForward, {K::UpArrow}, "");
    bind(A::TiltBack, {K::DownArrow}, "");
    // The two trigger names are axes in SDL's naming, while names such as "a" or "leftshoulder"
    // are buttons. SDL looks the two kinds up separately, so whoever resolves these strings has to
    // allow for both.
    bind(A::ThrottleUp, {K::W}, "righttrigger");
    bind(A::ThrottleDown, {K::S}, "lefttrigger");
    bind(A::YawLeft, {K::A}, "leftshoulder");
    bind(A::YawRight, {K::D}, "rightshoulder");
    bind(A::Brake, {K::Space}, "a");
    bind(A::AirBrakes, {K::B}, "x");
    bind(A::Camera, {K::C}, "y");
    bind(A::EngineStart, {K::E}, "rightstick");
    bind(A::Gear, {K::G}, "leftstick");
    bind(A::Pause, {K::P}, "start");
    bind(A::Back, {K::Escape}, "back");
    bind(A::Fullscreen, {K::F11}, "");
    bind(A::Screenshot, {K::F12}, "");
    auto target = [this](DesktopAction a, ElementSelector::By by, const char* v) {
        targets[static_cast<int>(a)] = {by, v};
    };
    using B = ElementSelector::By;
    // The arcade lever and the wing-element panel's slider both carry the tag.
    target(A::ThrottleUp, B::Tag, "Throttle");
    // Both throttle actions hold the same selector, since they move one lever in opposite
    // directions.
    target(A::ThrottleDown, B::Tag, "Throttle");
    target(A::YawLeft, B::Call, "SetAxisNegativeState");
    target(A::YawRight, B::Call, "SetAxisPositiveState");
    target(A::Brake, B::Tag, "Brake");  // the arcade brake button or the wing-element panel's
    target(A::AirBrakes, B::Call, "SetDownState");
    target(A::Camera, B::Call, "Set_Cam");
    // The wing-element panel's START is held (down starts, up lets go); GEAR is a tap.
    target(A::EngineStart, B::Call, "EngineStart_Down");
    target(A::Gear, B::Call, "Call_LandGears");
}

// An empty variable counts as unset. The first variable is a complete file path, while the other
// two are folders that get a suffix: XDG_CONFIG_HOME=/tmp/cfg gives
// /tmp/cfg/skyferry/desktop.json. With none of them set, the file is looked for in the working
// directory.
std::string DesktopSettings::defaultPath() {
    if (const char* p = std::getenv("SKYFERRY_SETTINGS"); p && *p) return p;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/skyferry/desktop.json";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.config/skyferry/desktop.json";
    return "desktop.json";
}

// Always returns usable settings; the caller learns of trouble only through the lines appended to
// warnings.
DesktopSettings DesktopSettings::load(const std::string& path, std::vector<std::string>& warnings) {
    std::error_code ec;
    // The error_code form returns false on failure instead of throwing, so a path that cannot be
    // examined is also treated as no file.
    if (!std::filesystem::exists(path, ec)) return DesktopSettings{};  // no file: every default
    std::string text, error;
    if (!readInputFile(path, text, error)) {
        warnings.push_back(error + "; all defaults are used");
        return DesktopSettings{};
    }
    // Parsed into a separate list so that the path prefix goes on these lines alone and not on
    // whatever the caller's list already held.
    std::vector<std::string> w;
    DesktopSettings s = parse(text, w);
    for (auto& line : w) warnings.push_back(path + ": " + line);
    return s;
}

// Sections are independent: one of the wrong type is reported and skipped, and the sections after
// it are still read.
DesktopSettings DesktopSettings::parse(const std::string& text, std::vector<std::string>& warn) {
    DesktopSettings s;
    Json doc;
    std::string error;
    if (!parseJsonInput(text, "", doc, error)) {
        warn.push_back(error + "; all defaults are used");
        return s;
    }
    // Valid JSON can still be a list or a bare number. Looking up a key with [] on those throws,
    // so the type is settled here, and again for each section below.
    if (!doc.is_object()) {
        warn.push_back("not a JSON object; all defaults are used");
        return s;
    }
    if (doc.contains("window")) {
        const Json& w = doc["window"];
        if (!w.is_object()) warn.push_back("window: expected an object");
        else {
            // One scratch value serves both sizes, which is sound because it is used only when
            // readNumber returns true. The cast drops a fraction: 1280.7 becomes 1280.
            float v = 0;
            if (readNumber(w, "width", 320, 16384, v, warn, "window")) s.width = static_cast<int>(v);
            if (readNumber(w, "height", 240, 16384, v, warn, "window")) s.height = static_cast<int>(v);
            readBool(w, "fullscreen", s.fullscreen, warn, "window");
            readBool(w, "vsync", s.vsync, warn, "window");
            if (w.contains("shadows")) {
                const Json& m = w["shadows"];
                // A value that is not a string matches none of the three names and so ends in the
                // same warning as a misspelt one.
                const std::string name = m.is_string() ? m.get<std::string>() : "";
                if (name == "auto") s.shadows = DesktopSettings::Shadows::Auto;
                else if (name == "map") s.shadows = DesktopSettings::Shadows::Map;
                else if (name == "projected") s.shadows = DesktopSettings::Shadows::Projected;
                else warn.push_back("window.shadows: expected \"auto\", \"map\" or \"projected\"");
            }
        }
    }
    if (doc.contains("tilt")) {
        const Json& t = doc["tilt"];
        if (!t.is_object()) warn.push_back("tilt: expected an object");
        else {
            readNumber(t, "degrees", 1, 90, s.tiltDegrees, warn, "tilt");
            // Zero is accepted for both times, so code that uses them as a divisor cannot assume
            // they are positive.
            readNumber(t, "easeSeconds", 0, 5, s.tiltEaseSeconds, warn, "tilt");
            readNumber(t, "keyRampSeconds", 0, 5, s.tiltKeyRampSeconds, warn, "tilt");
            readBool(t, "invertPitch", s.invertPitch, warn, "tilt");
        }
    }
    // This key sits at the top level of the document; "settings" is only the label its warning
    // carries.
    readNumber(doc, "throttleRate", 0.01f, 100, s.throttleRate, warn, "settings");
    if (doc.contains("keys")) {
        const Json& k = doc["keys"];
        if (!k.is_object()) warn.push_back("keys: expected an object of action: [key names]");
        else
            for (auto it = k.begin(); it != k.end(); ++it) {
                const int a = actionIndex(it.key());
                if (a < 0) {
                    warn.push_back("keys." + it.key() + ": no such action");
                    continue;
                }
                // A lone name is wrapped into a list of one, so "brake": "Space" and "brake":
                // ["Space"] go through the same loop.
                const Json list = it.value().is_string() ? Json::array({it.value()}) : it.value();
                if (!list.is_array()) {
                    warn.push_back("keys." + it.key() + ": expected a key name or a list of them");
                    continue;
                }
                std::vector<KeyCode> codes;
                // Stays true for an empty list, so "brake": [] replaces the default with no keys
                // at all and unbinds the action.
                bool ok = true;
                for (const Json& n : list) {
                    auto code = n.is_string() ? keyCodeFromName(n.get<std::string>()) : std::nullopt;
                    if (!code) {
                        warn.push_back("keys." + it.key() + ": '" + (n.is_string() ? n.get<std::string>() : n.dump()) +
                                       "' is not a key name; the default is kept");
                        // One unknown name rejects the whole list. ["W", "Foo"] leaves the default
                        // keys in place, not W alone, because codes is moved into the settings
                        // only after the loop has gone through cleanly.
                        ok = false;
                        break;
                    }
                    codes.push_back(*code);
                }
                if (ok) s.keys[a] = std::move(codes);
            }
    }
    if (doc.contains("gamepad")) {
        const Json& g = doc["gamepad"];
        if (!g.is_object()) warn.push_back("gamepad: expected an object of action: input name");
        else
            for (auto it = g.begin(); it != g.end(); ++it) {
                const int a = actionIndex(it.key());
                // Only the action and the value's type are checked; the input name is stored as
                // written.
                if (a < 0 || !it.value().is_string()) {
                    warn.push_back("gamepad." + it.key() + ": expected a known action and an input name");
                    continue;
                }
                s.gamepad[a] = it.value().get<std::string>();
            }
    }
    if (doc.contains("targets")) {
        const Json& t = doc["targets"];
        if (!t.is_object()) warn.push_back("targets: expected an object");
        else
            for (auto it = t.begin(); it != t.end(); ++it) {
                std::string name = it.key();
                std::vector<int> slots;
                // "throttle" is not an action name but shorthand that fills both lever slots. The
                // names throttleUp and throttleDown also work here and set one slot each. An
                // unknown name leaves slots empty, which the check below reports.
                if (name == "throttle") slots = {static_cast<int>(DesktopAction::ThrottleUp), static_cast<int>(DesktopAction::ThrottleDown)};
                else if (int a = actionIndex(name); a >= 0) slots = {a};
                const Json& v = it.value();
                ElementSelector sel;
                // Exactly one member is required, so that a selector cannot name two ways of
                // finding its element. Any other shape, or an unknown kind, leaves sel.by at None
                // and is refused below.
                if (v.is_object() && v.size() == 1 && v.begin().value().is_string()) {
                    const std::string by = v.begin().key();
                    sel.value = v.begin().value().get<std::string>();
                    if (by == "path") sel.by = ElementSelector::By::Path;
                    else if (by == "call") sel.by = ElementSelector::By::Call;
                    else if (by == "component") sel.by = ElementSelector::By::Component;
                    else if (by == "tag") sel.by = ElementSelector::By::Tag;
                }
                if (slots.empty() || sel.by == ElementSelector::By::None || sel.value.empty()) {
                    warn.push_back("targets." + name + ": expected {\"path\"|\"call\"|\"component\"|\"tag\": name} for a known action");
                    continue;
                }
                for (int a : slots) s.targets[a] = sel;
            }
    }
    return s;
}

// Scans the current bindings on each call, so a change to keys needs no other table updated. A key
// may serve several actions, which come out in enum order; an unbound key gives an empty list.
std::vector<DesktopAction> DesktopSettings::actionsFor(KeyCode key) const {
    std::vector<DesktopAction> out;
    for (int a = 0; a < kActions; ++a)
        for (KeyCode k : keys[a])
            if (k == key) out.push_back(static_cast<DesktopAction>(a));
    return out;
}

}  // namespace sky
