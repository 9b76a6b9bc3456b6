#include "engine/scene/SceneLoader.h"

#include "engine/log/PrintableLine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TypeInfo.h"

namespace sky {
namespace {

struct PendingComponent {
    Component* component;
    const Json* data;
    std::string objectPath;
};

class SceneResolver : public RefResolver {
public:
    explicit SceneResolver(Scene& s) : scene_(s) {}
    GameObject* findObject(std::string_view path) const override { return scene_.findByPath(path); }

private:
    Scene& scene_;
};

class Builder {
public:
    Builder(const std::string& label, Scene& scene) : label_(label), scene_(scene) {}

    bool fail(const std::string& path, const std::string& what) {
        error_ = printableLine(label_ + ": " + (path.empty() ? std::string() : path + ": ") + what);
        return false;
    }

    bool readVec3(const Json& o, const char* key, const std::string& path, Vector3& out) {
        if (!o.contains(key)) return true;
        std::string err;
        if (!readFloats(o[key], &out.x, 3, err)) return fail(path, std::string("'") + key + "': " + err);
        return true;
    }

    bool object(const Json& o, Transform* parent, const std::string& parentPath) {
        if (!o.is_object()) return fail(parentPath, "an object entry must be a JSON object");
        static const char* known[] = {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"};
        if (!o.contains("name") || !o["name"].is_string() || o["name"].get<std::string>().empty())
            return fail(parentPath, "every object needs a non-empty \"name\"");
        const std::string name = o["name"].get<std::string>();
        if (name.find('/') != std::string::npos) return fail(parentPath, "object name '" + name + "' contains '/'");
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool ok = false;
            for (const char* k : known) ok = ok || it.key() == k;
            if (!ok) return fail(path, "unknown key '" + it.key() + "'");
        }
        GameObject* go = scene_.createObject(name, parent);
        if (o.contains("tag")) {
            if (!o["tag"].is_string()) return fail(path, "'tag' must be a string");
            go->setTag(o["tag"].get<std::string>());
        }
        if (o.contains("layer")) {
            int layer = -1;
            std::string why;
            if (!o["layer"].is_number_integer() || !jsonToInt(o["layer"], layer, why) || layer < 0 ||
                layer > 31)
                return fail(path, "'layer' must be an integer from 0 to 31");
            go->setLayer(layer);
        }
        if (o.contains("active")) {
            if (!o["active"].is_boolean()) return fail(path, "'active' must be true or false");
            if (!o["active"].get<bool>()) go->SetActive(false);
        }
        Vector3 pos, rot, scale = Vector3::one();
        if (!readVec3(o, "position", path, pos) || !readVec3(o, "rotation", path, rot) ||
            !readVec3(o, "scale", path, scale))
            return false;
        go->transform()->setLocalPosition(pos);
        go->transform()->setLocalRotation(Quaternion::Euler(rot));
        go->transform()->setLocalScale(scale);

        if (o.contains("components")) {
            const Json& comps = o["components"];
            if (!comps.is_array()) return fail(path, "'components' must be an array");
            for (const Json& c : comps) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    return fail(path, "every component needs a \"type\"");
                std::string typeName = c["type"].get<std::string>();
                const TypeInfoBase* type = TypeRegistry::find(typeName);
                if (!type) return fail(path, "unknown component type '" + typeName + "'");
                Component* comp = go->AddComponent(*type);
                pending_.push_back({comp, &c, path});
            }
        }
        if (o.contains("children")) {
            const Json& kids = o["children"];
            if (!kids.is_array()) return fail(path, "'children' must be an array");
            for (const Json& k : kids)
                if (!object(k, go->transform(), path)) return false;
        }
        return true;
    }

    bool fields() {
        SceneResolver resolver(scene_);
        for (const PendingComponent& p : pending_) {
            const TypeInfoBase* type = p.component->typeInfo();
            const std::string where = p.objectPath;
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
            if (!err.empty()) return fail(p.objectPath, p.component->typeInfo()->name() + ": " + err);
        }
        return true;
    }

    const std::string& error() const { return error_; }

private:
    const std::string& label_;
    Scene& scene_;
    std::vector<PendingComponent> pending_;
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
    Json doc;
    return readFile(path, text, error) && parse(text, path, doc, error) && build(doc, path, scene, error);
}

}  // namespace sky
