#pragma once
// Loads one aeroplane template of the shipped gameplay scene into a scene of
// its own (flat ground 60 km across, and the wing-element panel the engine's
// start input names), out from under the "Flights" holder as the level's
// copy stands, so a test or a benchmark flies exactly what the game ships.
// Components of types the program does not link (the crash check, the
// camera set) are left out, and the game's synthesised clips get silent
// stand-ins.
#include <fstream>
#include <sstream>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClips.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"

namespace sky::support {

inline void keepLinkedParts(Json& o) {
    if (o.contains("components")) {
        Json kept = Json::array();
        for (const Json& c : o["components"])
            if (TypeRegistry::find(c.value("type", ""))) kept.push_back(c);
        o["components"] = kept;
    }
    if (o.contains("children"))
        for (Json& c : o["children"]) keepLinkedParts(c);
}

// The template named `name`, loaded and standing free; null (and `error`
// says why) when it cannot be.
inline GameObject* loadSceneTemplate(const std::string& name, std::string& error) {
    std::ifstream in(std::string(SKY_SOURCE_DIR) + "/content/scenes/GameplayEurope.json");
    std::stringstream text;
    text << in.rdbuf();
    const Json scene = Json::parse(text.str(), nullptr, false);
    if (scene.is_discarded()) {
        error = "GameplayEurope.json is not valid JSON";
        return nullptr;
    }
    Json tpl;
    for (const Json& o : scene["objects"])
        if (o.value("name", "") == "Flights")
            for (const Json& c : o["children"])
                if (c.value("name", "") == name) tpl = c;
    if (!tpl.is_object()) {
        error = "no template named " + name;
        return nullptr;
    }
    keepLinkedParts(tpl);
    for (const char* clip : {"gear_motor", "stall_horn", "wind", "engine", "takeoff", "wheel_roll", "flight"})
        if (!AudioClips::find(clip)) AudioClips::add(AudioClip::fromSamples(clip, std::vector<float>(800, 0.0f), 1, 8000));
    Json panel = {{"name", "FSPanel"}, {"components", Json::array({{{"type", "FS_Controls"}}})}};
    Json doc = {{"objects", Json::array({{{"name", "Flights"}, {"children", Json::array({tpl})}},
                                         {{"name", "Canvas"}, {"children", Json::array({panel})}}})}};
    SceneManager::get().registerBuilder("TemplateRange", [doc](Scene& s, std::string& err) {
        GameObject* ground = s.createObject("Ground");
        ground->transform()->setPosition({0, -1, 0});
        ground->AddComponent<BoxCollider>()->setSize({60000, 2, 60000});
        return SceneLoader::build(doc, "GameplayEurope.json", s, err);
    });
    if (!SceneManager::get().loadNow("TemplateRange", error)) return nullptr;
    GameObject* plane = SceneManager::get().activeScene()->findByPath("Flights/" + name);
    if (!plane) {
        error = "template " + name + " did not load";
        return nullptr;
    }
    plane->transform()->SetParent(nullptr);
    if (auto* rb = plane->GetComponent<Rigidbody>()) rb->setIsKinematic(false);  // as the level does
    return plane;
}

}  // namespace sky::support
