#include "engine/scene/SceneLoader.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/log/PrintableLine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TypeInfo.h"

namespace sky {
namespace {

struct PendingComponent {
    Component* component;
    const Json* data;
    std::size_t objectPath;  // into Builder::paths_
};

// Reference paths resolved while the scene is built: no object is made or
// destroyed between the last object and the fields, so the root objects can
// be indexed by name once instead of scanning every object for each path.
class SceneResolver : public RefResolver {
public:
    explicit SceneResolver(Scene& s) : scene_(s) {}
    GameObject* findObject(std::string_view path) const override {
        if (path.empty()) return nullptr;
        if (!indexed_) index();
        const std::size_t slash = path.find('/');
        const auto it = roots_.find(path.substr(0, slash));
        if (it == roots_.end()) return nullptr;
        for (GameObject* o : it->second) {
            if (slash == std::string_view::npos) return o;
            if (Transform* t = o->transform()->Find(path.substr(slash + 1))) return t->gameObject();
        }
        return nullptr;
    }

private:
    // The roots in the scene's own order, as Scene::findByPath meets them.
    void index() const {
        indexed_ = true;
        for (const auto& o : scene_.objects())
            if (!o->isDestroyed() && !o->transform()->parent())
                roots_[std::string_view(o->name())].push_back(o.get());
    }

    Scene& scene_;
    mutable bool indexed_ = false;
    mutable std::unordered_map<std::string_view, std::vector<GameObject*>> roots_;
};

class Builder {
public:
    Builder(const std::string& label, Scene& scene) : label_(label), scene_(scene) {}

    bool fail(const std::string& path, const std::string& what) {
        error_ = printableLine(label_ + ": " + (path.empty() ? std::string() : path + ": ") + what);
        return false;
    }

    bool readVec3(const Json* v, const char* key, const std::string& path, Vector3& out) {
        if (!v) return true;
        std::string err;
        if (!readFloats(*v, &out.x, 3, err)) return fail(path, std::string("'") + key + "': " + err);
        return true;
    }

    bool object(const Json& o, Transform* parent, const std::string& parentPath) {
        if (!o.is_object()) return fail(parentPath, "an object entry must be a JSON object");
        // One pass over the members finds the known keys and the first unknown one.
        const Json *name = nullptr, *tag = nullptr, *layer = nullptr, *active = nullptr, *position = nullptr,
                   *rotation = nullptr, *scale = nullptr, *components = nullptr, *children = nullptr;
        const std::string* unknown = nullptr;
        for (const auto& [key, value] : o.get_ref<const Json::object_t&>()) {
            const Json** slot = key == "name"         ? &name
                                : key == "tag"        ? &tag
                                : key == "layer"      ? &layer
                                : key == "active"     ? &active
                                : key == "position"   ? &position
                                : key == "rotation"   ? &rotation
                                : key == "scale"      ? &scale
                                : key == "components" ? &components
                                : key == "children"   ? &children
                                                      : nullptr;
            if (slot)
                *slot = &value;
            else if (!unknown)
                unknown = &key;
        }
        if (!name || !name->is_string() || name->get_ref<const std::string&>().empty())
            return fail(parentPath, "every object needs a non-empty \"name\"");
        const std::string& objectName = name->get_ref<const std::string&>();
        if (objectName.find('/') != std::string::npos)
            return fail(parentPath, "object name '" + objectName + "' contains '/'");
        std::string path = parentPath.empty() ? objectName : parentPath + "/" + objectName;
        if (unknown) return fail(path, "unknown key '" + *unknown + "'");
        GameObject* go = scene_.createObject(objectName, parent);
        if (tag) {
            if (!tag->is_string()) return fail(path, "'tag' must be a string");
            go->setTag(tag->get_ref<const std::string&>());
        }
        if (layer) {
            int value = -1;
            std::string why;
            if (!layer->is_number_integer() || !jsonToInt(*layer, value, why) || value < 0 || value > 31)
                return fail(path, "'layer' must be an integer from 0 to 31");
            go->setLayer(value);
        }
        if (active) {
            if (!active->is_boolean()) return fail(path, "'active' must be true or false");
            if (!active->get<bool>()) go->SetActive(false);
        }
        Vector3 pos, rot, size = Vector3::one();
        if (!readVec3(position, "position", path, pos) || !readVec3(rotation, "rotation", path, rot) ||
            !readVec3(scale, "scale", path, size))
            return false;
        go->transform()->setLocalPosition(pos);
        go->transform()->setLocalRotation(Quaternion::Euler(rot));
        go->transform()->setLocalScale(size);

        if (components) {
            if (!components->is_array()) return fail(path, "'components' must be an array");
            if (!components->empty()) paths_.push_back(path);
            for (const Json& c : *components) {
                const Json* type = nullptr;
                if (c.is_object()) {
                    const auto it = c.find("type");
                    if (it != c.end() && it->is_string()) type = &*it;
                }
                if (!type) return fail(path, "every component needs a \"type\"");
                const std::string& typeName = type->get_ref<const std::string&>();
                const TypeInfoBase* info = TypeRegistry::find(typeName);
                if (!info) return fail(path, "unknown component type '" + typeName + "'");
                Component* comp = go->AddComponent(*info);
                pending_.push_back({comp, &c, paths_.size() - 1});
            }
        }
        if (children) {
            if (!children->is_array()) return fail(path, "'children' must be an array");
            for (const Json& k : *children)
                if (!object(k, go->transform(), path)) return false;
        }
        return true;
    }

    bool fields() {
        SceneResolver resolver(scene_);
        for (const PendingComponent& p : pending_) {
            const TypeInfoBase* type = p.component->typeInfo();
            const std::string& where = paths_[p.objectPath];
            for (auto it = p.data->begin(); it != p.data->end(); ++it) {
                const std::string& key = it.key();
                if (key == "type") continue;
                if (key == "enabled") {
                    if (!it->is_boolean()) return fail(where, type->name() + ".enabled: expected true or false");
                    p.component->setEnabledQuietly(it->get<bool>());
                    continue;
                }
                const FieldInfo* f = type->findField(key);
                if (!f) return fail(where, type->name() + ": unknown field '" + key + "'");
                std::string err;
                if (!f->read(*p.component, *it, resolver, err))
                    return fail(where, type->name() + "." + key + ": " + err);
            }
        }
        for (const PendingComponent& p : pending_) {
            std::string err = p.component->typeInfo()->validate(*p.component);
            if (!err.empty()) return fail(paths_[p.objectPath], p.component->typeInfo()->name() + ": " + err);
        }
        return true;
    }

    const std::string& error() const { return error_; }

private:
    const std::string& label_;
    Scene& scene_;
    std::vector<PendingComponent> pending_;
    std::vector<std::string> paths_;  // of the objects with components
    std::string error_;
};

}  // namespace

bool SceneLoader::readFile(const std::string& path, std::string& text, std::string& error) {
    return readInputFile(path, text, error);
}

bool SceneLoader::parse(const std::string& text, const std::string& label, Json& doc, std::string& error) {
    if (!parseJsonInput(text, label, doc, error)) return false;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        error = label + ": a scene file is an object with an \"objects\" array";
        return false;
    }
    return true;
}

bool SceneLoader::build(const Json& doc, const std::string& label, Scene& scene, std::string& error) {
    Builder b(label, scene);
    bool wasBuilding = scene.building();
    scene.setBuilding(true);
    bool ok = true;
    for (const Json& o : doc["objects"]) {
        if (!b.object(o, nullptr, "")) {
            ok = false;
            break;
        }
    }
    ok = ok && b.fields();
    scene.setBuilding(wasBuilding);
    if (!ok) error = b.error();
    return ok;
}

bool SceneLoader::loadFile(const std::string& path, Scene& scene, std::string& error) {
    std::string text;
    if (!readFile(path, text, error)) return false;
    // The document lives in an arena, and only while the objects are built.
    JsonArena arena;
    Json doc;
    bool ok = false;
    {
        JsonArena::Reading reading(arena);
        ok = parse(text, path, doc, error);
    }
    ok = ok && build(doc, path, scene, error);
    releaseJson(doc);
    return ok;
}

}  // namespace sky
