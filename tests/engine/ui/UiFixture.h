/*
 * Loads a screen from JSON text, feeds it touches, steps frames by hand and compares the calls
 * that its events made. A test passes the object array to load(), which builds it into a scene and
 * makes it the active one. Events bound in that text name an operation of Recorder, and each such
 * call adds a line to the list behind calls(). That list is shared by the whole test program, so
 * SetUp empties it before every test.
 */
#pragma once
// A screen built from scene-file text, and a component whose operations
// write down how they were called.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputFeed.h"
#include "engine/input/Screen.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeInfo.h"

namespace sky::test {

inline std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
}

class Recorder : public Component {
public:
    static void Describe(TypeInfo<Recorder>& t) {
        t.operation("Ping", &Recorder::Ping)
            .operation("Add", &Recorder::Add)
            .operation("Got", &Recorder::Got)
            .operation("Say", &Recorder::Say);
    }
    void Ping() { calls().push_back("Ping"); }
    void Add(int n) { calls().push_back("Add " + std::to_string(n)); }
    void Got(float v) {
        char buf[32];
        // %g drops trailing zeros, so 2.0f is recorded as "Got 2" and 0.5f as "Got 0.5".
        std::snprintf(buf, sizeof buf, "Got %g", v);
        calls().push_back(buf);
    }
    void Say(std::string s) { calls().push_back(s); }
};

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::setSize(1280, 720);
        calls().clear();
    }
    void TearDown() override { Screen::setSize(1280, 720); }

    // `objects` is the scene file's object array.
    bool load(const std::string& objects) {
        std::string text = R"({"objects": )" + objects + "}";
        // The builder captures its own copy of the text, so it does not depend on this local.
        // Parsing comes first, and a failure there skips the build.
        SceneManager::get().registerBuilder("Ui", [text](Scene& s, std::string& e) {
            Json doc;
            return SceneLoader::parse(text, "ui.json", doc, e) && SceneLoader::build(doc, "ui.json", s, e);
        });
        return SceneManager::get().loadNow("Ui", error);
    }
    // Needs a successful load() first, since the active scene is used unchecked.
    GameObject* find(const char* path) { return SceneManager::get().activeScene()->findByPath(path); }
    template <class T>
    T* get(const char* path) {
        GameObject* o = find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    void frame() { engine.runFrame(0.02f); }
    // Down in one frame, up in the next.
    void tap(Vector2 p) {
        // Both events are queued before a frame runs, yet the lift is acted on one frame after the
        // touch, hence two frames.
        InputFeed::touchBegin(0, p);
        InputFeed::touchEnd(0, p);
        frame();
        frame();
    }

    Engine engine;
    std::string error;
};

}  // namespace sky::test
