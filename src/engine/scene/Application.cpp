/*
 * Runs a quit for the current engine: live components of the loaded scenes get OnApplicationQuit,
 * then the engine is told to quit with code 0.
 */
#include "engine/scene/Application.h"

#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace sky {

namespace {
bool g_quitting = false;
Engine* g_quitEngine = nullptr;
}  // namespace

bool Application::isQuitting() {
    return g_quitting && g_quitEngine == Engine::current();
}

void Application::reset() {
    g_quitting = false;
    g_quitEngine = nullptr;
}

void Application::Quit() {
    Engine* engine = Engine::current();
    if (isQuitting() || !engine) return;
    // Set before the callbacks, so a Quit() called from one of them returns at once.
    g_quitting = true;
    g_quitEngine = engine;
    Log::info("Application quit");
    // Collected first, so callbacks that change a scene's lists don't disturb these loops.
    std::vector<Component*> live;
    for (Scene* s : SceneManager::get().loadedScenes())
        for (const auto& obj : s->objects())
            if (!obj->isDestroyed())
                for (const auto& c : obj->components())
                    if (!c->isDestroyed()) live.push_back(c.get());
    for (Component* c : live)
        if (!c->isDestroyed()) c->OnApplicationQuit();
    engine->quit(0);
}

}  // namespace sky
