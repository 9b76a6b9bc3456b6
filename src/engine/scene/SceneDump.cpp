/*
 * Writes scenes out as JSON: one scene, all the loaded ones, or the latter straight to a file.
 * Each scene becomes a flat array of objects: the walk starts at the roots and goes down depth
 * first, so the hierarchy shows only in the path strings. Destroyed objects and components are
 * left out.
 */
#include "engine/scene/SceneDump.h"

#include <fstream>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeInfo.h"

namespace sky {
namespace {
// Appends the object and then its children to the same array, so Hud with a child Speed gives two
// entries, Hud first. A destroyed object returns at once, and its children are then not visited.
void dumpObject(const GameObject& o, Json& out) {
    if (o.isDestroyed()) return;
    Json j;
    j["path"] = o.path();
    j["tag"] = o.tag();
    j["layer"] = o.layer();
    j["active"] = o.activeInHierarchy();
    j["activeSelf"] = o.activeSelf();
    Vector3 p = o.transform()->position();
    j["position"] = Json::array({p.x, p.y, p.z});
    Vector3 e = o.transform()->eulerAngles();
    j["rotation"] = Json::array({e.x, e.y, e.z});
    Json comps = Json::array();
    for (const auto& c : o.components()) {
        if (c->isDestroyed()) continue;
        Json cj;
        cj["type"] = std::string(c->typeName());
        cj["enabled"] = c->enabled();
        Json fields = Json::object();
        // A component without type info still gets an entry, with an empty fields object.
        if (const TypeInfoBase* t = c->typeInfo())
            for (const FieldInfo& f : t->fields()) fields[f.name] = f.write(*c);
        cj["fields"] = std::move(fields);
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    out.push_back(std::move(j));
    for (Transform* child : o.transform()->children()) dumpObject(*child->gameObject(), out);
}
}  // namespace

Json SceneDump::scene(const Scene& s) {
    Json objects = Json::array();
    for (GameObject* root : s.rootObjects()) dumpObject(*root, objects);
    return Json{{"name", s.name()}, {"objects", std::move(objects)}};
}

Json SceneDump::allLoaded() {
    Json scenes = Json::array();
    for (Scene* s : SceneManager::get().loadedScenes()) scenes.push_back(scene(*s));
    return Json{{"activeScene", SceneManager::get().activeSceneName()}, {"scenes", std::move(scenes)}};
}

bool SceneDump::writeFile(const std::string& path, std::string& error) {
    std::ofstream out(path);
    if (!out) {
        error = "cannot write the dump to " + path;
        return false;
    }
    out << allLoaded().dump(1) << "\n";
    return static_cast<bool>(out);
}

}  // namespace sky
