/*
 * Scripted actions are looked up by name in one process-wide table, which a static initializer
 * fills with the built-in ones. load() checks the whole list before keeping it, and beginFrame()
 * relies on those checks when it reads "do", "at" and "seconds" and calls the handler without
 * testing for null. Each frame it runs the actions that are due, in list order, and stops at the
 * first one that is not. A handler that returns false ends the script and reports the failure to
 * the current engine, if there is one.
 */
#include "engine/scene/ScriptRunner.h"

#include <map>

#include "engine/log/Log.h"
#include "engine/log/PrintableLine.h"
#include "engine/scene/Operations.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeInfo.h"
#include "engine/time/Time.h"

namespace sky {
namespace {
// A function-local static is built on first use, so ScriptActions::add can run from static
// initializers in other source files, whatever order they start in.
std::map<std::string, ScriptActions::Handler>& handlers() {
    static std::map<std::string, ScriptActions::Handler> h;
    return h;
}

// Without "component" the first component not yet destroyed is taken. Destroyed ones are skipped
// because they can still be in the list. On null, `error` is filled.
Component* findComponent(GameObject* o, const Json& a, std::string& error) {
    std::string type;
    if (!optionalKey(a, "component", type, error)) return nullptr;
    for (const auto& c : o->components()) {
        if (c->isDestroyed()) continue;
        if (type.empty() || c->typeName() == type) return c.get();
    }
    error = "'" + o->path() + "' has no component " + (type.empty() ? std::string("at all") : "'" + type + "'");
    return nullptr;
}

// Lets setField turn object paths in a "value" into references, searching the active scene first
// and then the one that survives loads.
class ActiveSceneResolver : public RefResolver {
public:
    GameObject* findObject(std::string_view path) const override {
        for (Scene* s : SceneManager::get().loadedScenes())
            if (GameObject* o = s->findByPath(path)) return o;
        return nullptr;
    }
};

bool builtIn() {
    // The empty handlers for "wait" and "repeat" must exist, since load() rejects any action name
    // missing from the table.
    ScriptActions::add("wait", [](const Json&, std::string&) { return true; });  // timing handled by the runner
    ScriptActions::add("repeat",
                       [](const Json&, std::string&) { return true; });  // so is going back to the top
    ScriptActions::add("log", [](const Json& a, std::string& error) {
        std::string text;
        if (!optionalKey(a, "text", text, error)) return false;
        Log::info(text);
        return true;
    });
    ScriptActions::add("quit", [](const Json& a, std::string& error) {
        int status = 0;
        if (!optionalKey(a, "status", status, error)) return false;
        if (status < 0 || status > 255) {
            error = "\"status\" must be an exit status from 0 to 255";
            return false;
        }
        if (Engine* e = Engine::current()) e->quit(status);
        return true;
    });
    ScriptActions::add("timeScale", [](const Json& a, std::string& error) {
        float scale = 0;
        if (!a.contains("value") || !jsonToFloat(a["value"], scale, error) || scale < 0) {
            // `error` is read while the new message is built, so the reason from jsonToFloat ends
            // up in the parentheses; a missing or negative value leaves them out.
            error = "timeScale needs a \"value\" of 0 or more" +
                    (error.empty() ? std::string() : " (" + error + ")");
            return false;
        }
        Time::setTimeScale(scale);
        return true;
    });
    ScriptActions::add("call", [](const Json& a, std::string& error) {
        GameObject* o = ScriptActions::findTarget(a, error);
        if (!o) return false;
        if (!a.contains("call") || !a["call"].is_string()) {
            error = "call needs a \"call\" (operation name)";
            return false;
        }
        std::string component;
        if (!optionalKey(a, "component", component, error)) return false;
        // A missing "arg" is passed on as JSON null, and an empty `component` means that the
        // action named none.
        return invokeOperationJson(o, component, a["call"].get<std::string>(), a.value("arg", Json()),
                                   &error);
    });
    ScriptActions::add("setField", [](const Json& a, std::string& error) {
        GameObject* o = ScriptActions::findTarget(a, error);
        if (!o) return false;
        Component* c = findComponent(o, a, error);
        if (!c) return false;
        if (!a.contains("field") || !a["field"].is_string()) {
            error = "setField needs a \"field\" name";
            return false;
        }
        const std::string field = a["field"].get<std::string>();
        const FieldInfo* f = c->typeInfo() ? c->typeInfo()->findField(field) : nullptr;
        if (!f) {
            error = std::string(c->typeName()) + " has no field '" + field + "'";
            return false;
        }
        if (!a.contains("value")) {
            error = "setField needs a \"value\"";
            return false;
        }
        ActiveSceneResolver resolver;
        std::string err;
        // The value goes through the same reader that scene files use, so it takes the same JSON
        // forms. The reader's message is kept apart in `err` to be prefixed with type and field.
        if (!f->read(*c, a["value"], resolver, err)) {
            error = std::string(c->typeName()) + "." + field + ": " + err;
            return false;
        }
        return true;
    });
    ScriptActions::add("setActive", [](const Json& a, std::string& error) {
        GameObject* o = ScriptActions::findTarget(a, error);
        if (!o) return false;
        // Leaving out "value" activates the object; switching it off needs an explicit false.
        bool active = true;
        if (!optionalKey(a, "value", active, error)) return false;
        o->SetActive(active);
        return true;
    });
    // Position and rotation are world values, the rotation in Euler degrees. Either may be left
    // out, and that part of the placement then stays as it is.
    ScriptActions::add("place", [](const Json& a, std::string& error) {
        GameObject* o = ScriptActions::findTarget(a, error);
        if (!o) return false;
        float p[3];
        if (a.contains("position")) {
            if (!readFloats(a["position"], p, 3, error)) return false;
            o->transform()->setPosition(Vector3(p[0], p[1], p[2]));
        }
        if (a.contains("rotation")) {
            if (!readFloats(a["rotation"], p, 3, error)) return false;
            o->transform()->setRotation(Quaternion::Euler(p[0], p[1], p[2]));
        }
        return true;
    });
    ScriptActions::add("loadScene", [](const Json& a, std::string& error) {
        if (!a.contains("scene") || !a["scene"].is_string()) {
            error = "loadScene needs a \"scene\" name";
            return false;
        }
        // The switch comes at the end of the frame, so actions that follow in the same frame still
        // find the old scene's objects. A "wait" in between moves them to a later frame.
        SceneManager::get().LoadScene(a["scene"].get<std::string>());
        return true;
    });
    return true;
}
// Exists only for its initializer, which registers the built-in actions before any script is
// loaded.
[[maybe_unused]] const bool g_builtIn = builtIn();
}  // namespace

// Adding a name that is already there replaces its handler.
bool ScriptActions::add(const std::string& name, Handler handler) {
    handlers()[name] = std::move(handler);
    return true;
}

// The pointer stays good while other actions are added, because map nodes do not move.
const ScriptActions::Handler* ScriptActions::find(const std::string& name) {
    auto it = handlers().find(name);
    return it == handlers().end() ? nullptr : &it->second;
}

GameObject* ScriptActions::findTarget(const Json& a, std::string& error, const char* key) {
    if (!a.contains(key) || !a[key].is_string()) {
        error = std::string("the action needs a \"") + key + "\" object path";
        return nullptr;
    }
    std::string path = a[key].get<std::string>();
    for (Scene* s : SceneManager::get().loadedScenes())
        if (GameObject* o = s->findByPath(path)) return o;
    // Reached only when no loaded scene has the path.
    if (GameObject* o = GameObject::Find(path)) return o;
    error = "no object '" + path + "'";
    return nullptr;
}

// The new list replaces the old one only after every action has passed, so a failed load leaves
// the current script and its position untouched. An empty list is accepted and counts as finished
// at once.
bool ScriptRunner::load(const Json& actions, std::string& error) {
    if (!actions.is_array()) {
        error = "a script is a JSON list of actions";
        return false;
    }
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const Json& a = actions[i];
        std::string what = "script action " + std::to_string(i);
        if (!a.is_object() || !a.contains("do") || !a["do"].is_string()) {
            error = what + ": needs \"do\"";
            return false;
        }
        if (!ScriptActions::find(a["do"].get<std::string>())) {
            error = what + ": unknown action '" + a["do"].get<std::string>() + "'";
            return false;
        }
        double seconds = 0;
        std::string why;
        if (a.contains("at") && (!jsonToDouble(a["at"], seconds, why) || seconds < 0)) {
            error = what + ": \"at\" must be seconds from the start, 0 or more";
            return false;
        }
        // "seconds" is required here because beginFrame() reads it without looking whether it is
        // there.
        if (a["do"] == "wait" &&
            (!a.contains("seconds") || !jsonToDouble(a["seconds"], seconds, why) || seconds < 0)) {
            error = what + ": wait needs \"seconds\", 0 or more";
            return false;
        }
    }
    actions_ = actions;
    next_ = 0;
    resumeAt_ = 0;
    base_ = 0;
    return true;
}

bool ScriptRunner::loadFile(const std::string& path, std::string& error) {
    std::string text;
    Json doc;
    if (!readInputFile(path, text, error) || !parseJsonInput(text, path, doc, error)) return false;
    if (!load(doc, error)) {
        error = printableLine(path + ": " + error);
        return false;
    }
    label_ = path;
    return true;
}

// Several actions can run in one frame. With "at" 0.5, then a wait of 2, then a plain action, a
// frame at 0.51 runs the first two and sets resumeAt_ to 2.51; the third runs in the first frame
// at or after that.
void ScriptRunner::beginFrame() {
    // The small margin keeps an action from slipping a frame when rounding leaves the clock a hair
    // under its due time.
    const double now = Time::clock().unscaledTime + 1e-9;
    while (next_ < actions_.size()) {
        const Json& a = actions_[next_];
        // "at" counts from the start of the round and ignores resumeAt_, so a wait does not hold
        // back a following action whose "at" has already passed.
        double due = a.contains("at") ? base_ + a["at"].get<double>() : resumeAt_;
        if (now < due) return;
        std::string kind = a["do"].get<std::string>();
        std::string error;
        if (!(*ScriptActions::find(kind))(a, error)) {
            if (Engine* e = Engine::current())
                e->fail((label_.empty() ? std::string() : label_ + ": ") + "script action " +
                        std::to_string(next_) + " (" + kind + "): " + error);
            // Moving past the end makes finished() true and keeps the failed action from being
            // tried again next frame.
            next_ = actions_.size();
            return;
        }
        ++next_;
        if (kind == "repeat") {
            // Times of the next round count from here; it starts next frame,
            // so a script of nothing but "repeat" cannot spin.
            next_ = 0;
            // If the repeat runs at 10 s, an action with "at" 0.5 is next due at 10.5.
            base_ = resumeAt_ = std::max(due, now);
            return;
        }
        // Counts from when the action really ran, not from when it was due, so a late frame pushes
        // back the actions that follow it.
        resumeAt_ = std::max(due, now) + (kind == "wait" ? a["seconds"].get<double>() : 0.0);
        // Even a wait of 0 seconds ends the frame's work here, which makes it a way to let one
        // frame pass.
        if (kind == "wait") return;
    }
}

}  // namespace sky
