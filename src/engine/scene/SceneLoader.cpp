/*
 * Checks a scene document and turns it into objects in two passes. The first makes objects and
 * components depth first and queues each component with its JSON node; the second sets the fields
 * and then runs each type's validation. Parsing and building share one test for the objects array.
 * A failure travels up as false with a message, and what was made by then stays in the scene.
 * Nothing is woken here; the scene is only marked as building meanwhile.
 */
#include "engine/scene/SceneLoader.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/log/PrintableLine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TypeInfo.h"

namespace sky {
namespace {

// Links a made component to the JSON it came from. The data pointer goes into the document, which
// must therefore outlive the Builder's work; the object is an index because the vector it refers
// to grows as objects are made.
struct PendingComponent {
    Component* component;
    const JsonNode* data;
    std::size_t object;  // into Builder::objects_
};

// Reference paths resolved while the scene is built: no object is made or
// destroyed between the last object and the fields, so the root objects can
// be indexed by name once instead of scanning every object for each path.
class SceneResolver : public RefResolver {
public:
    explicit SceneResolver(Scene& s) : scene_(s) {}
    // Splits off the first name and leaves the rest to Transform::Find: Hud/Speed/Text looks up
    // the roots named Hud, then asks each for Speed/Text. Roots may share a name, so one without
    // that child is passed over and the next is tried. Gives null for an empty path or no match.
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
    // Filled at the first lookup, which is const, hence mutable. The keys are views that own no
    // characters, so object names must not change while the map is in use.
    mutable std::unordered_map<std::string_view, std::vector<GameObject*>> roots_;
};

class Builder {
public:
    Builder(const std::string& label, Scene& scene) : label_(label), scene_(scene) {}

    // Stands for the place above the roots; pathOf gives an empty path for it, which fail leaves
    // out of the message.
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // "Hud/Speed/Text": made only for a message, as most objects never need it.
    std::string pathOf(std::size_t at) const {
        // Climbs from the object to its root and puts each name in front: Text, then Speed/Text,
        // then Hud/Speed/Text. A parent is recorded before its children, so the indexes only get
        // smaller and the loop ends at kNone.
        std::string path;
        for (; at != kNone; at = objects_[at].parent)
            path.insert(0,
                        path.empty() ? std::string(objects_[at].name) : std::string(objects_[at].name) + "/");
        return path;
    }

    // Always returns false, so a check can record its message and leave in one statement.
    bool fail(std::size_t at, const std::string& what) {
        const std::string path = pathOf(at);
        error_ = printableLine(label_ + ": " + (path.empty() ? std::string() : path + ": ") + what);
        return false;
    }

    // A missing key counts as success and leaves out at the caller's default. A value that
    // nodeToFloats refuses goes to Json's readFloats, which either accepts it after all or
    // supplies the error text. Both are given the address of x for three floats, so x, y and z
    // must lie next to each other.
    bool readVec3(const JsonNode* v, const char* key, std::size_t path, Vector3& out) {
        if (!v || nodeToFloats(*v, &out.x, 3)) return true;
        std::string err;
        if (!readFloats(v->toJson(), &out.x, 3, err)) return fail(path, std::string("'") + key + "': " + err);
        return true;
    }

    // Makes one object, then its components, then its children by calling itself. Component fields
    // are only queued in pending_, for fields() to set.
    bool object(const JsonNode& o, Transform* parent, std::size_t parentPath) {
        if (!o.isObject()) return fail(parentPath, "an object entry must be a JSON object");
        // One pass over the members finds the known keys and the first unknown one.
        const JsonNode *name = nullptr, *tag = nullptr, *layer = nullptr, *active = nullptr,
                       *position = nullptr, *rotation = nullptr, *scale = nullptr, *components = nullptr,
                       *children = nullptr;
        const std::string_view* unknown = nullptr;
        for (const JsonMember* m = o.membersBegin(); m != o.membersEnd(); ++m) {
            const std::string_view key = m->key;
            const JsonNode* value = &m->value;
            const JsonNode** slot = key == "name"         ? &name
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
                *slot = value;
            else if (!unknown)
                unknown = &m->key;
        }
        // Until its name is accepted the object has no path of its own, so these errors name the
        // parent.
        if (!name || !name->isString() || name->string().empty())
            return fail(parentPath, "every object needs a non-empty \"name\"");
        const std::string objectName(name->string());
        // A slash separates names in reference paths, so a name holding one could not be looked
        // up.
        if (objectName.find('/') != std::string::npos)
            return fail(parentPath, "object name '" + objectName + "' contains '/'");
        const std::size_t path = objects_.size();
        // Recorded before an unknown key is reported, so that message can name this object.
        objects_.push_back({parentPath, name->string()});
        if (unknown) return fail(path, "unknown key '" + std::string(*unknown) + "'");
        GameObject* go = scene_.createObject(objectName, parent);
        if (tag) {
            if (!tag->isString()) return fail(path, "'tag' must be a string");
            go->setTag(std::string(tag->string()));
        }
        if (layer) {
            int value = -1;
            // The conversion must succeed before the value is compared: 31 passes, 32 and -1 do
            // not.
            if (!layer->isInteger() || !nodeToInt(*layer, value) || value < 0 || value > 31)
                return fail(path, "'layer' must be an integer from 0 to 31");
            go->setLayer(value);
        }
        if (active) {
            if (!active->isBoolean()) return fail(path, "'active' must be true or false");
            if (!active->boolean()) go->SetActive(false);
        }
        Vector3 pos, rot, size = Vector3::one();
        if (!readVec3(position, "position", path, pos) || !readVec3(rotation, "rotation", path, rot) ||
            !readVec3(scale, "scale", path, size))
            return false;
        go->transform()->setLocalPosition(pos);
        go->transform()->setLocalRotation(Quaternion::Euler(rot));
        go->transform()->setLocalScale(size);

        if (components) {
            if (!components->isArray()) return fail(path, "'components' must be an array");
            for (const JsonNode& c : *components) {
                const JsonNode* type = c.find("type");
                if (!type || !type->isString()) return fail(path, "every component needs a \"type\"");
                const std::string_view typeName = type->string();
                const TypeInfoBase* info = TypeRegistry::find(typeName);
                if (!info) return fail(path, "unknown component type '" + std::string(typeName) + "'");
                Component* comp = go->AddComponent(*info);
                pending_.push_back({comp, &c, path});
            }
        }
        if (children) {
            if (!children->isArray()) return fail(path, "'children' must be an array");
            for (const JsonNode& k : *children)
                if (!object(k, go->transform(), path)) return false;
        }
        return true;
    }

    // Must run after the last object() call, as the resolver indexes the roots once. Components
    // are handled in the order they were queued, and the first failure ends the work.
    bool fields() {
        SceneResolver resolver(scene_);
        for (const PendingComponent& p : pending_) {
            const TypeInfoBase* type = p.component->typeInfo();
            const std::size_t where = p.object;
            for (const JsonMember* m = p.data->membersBegin(); m != p.data->membersEnd(); ++m) {
                const std::string_view key = m->key;
                // The keys type and enabled belong to the component entry itself and never reach
                // the type's own fields.
                if (key == "type") continue;
                if (key == "enabled") {
                    if (!m->value.isBoolean())
                        return fail(where, type->name() + ".enabled: expected true or false");
                    p.component->setEnabledQuietly(m->value.boolean());
                    continue;
                }
                const FieldInfo* f = type->findField(key);
                if (!f) return fail(where, type->name() + ": unknown field '" + std::string(key) + "'");
                if (f->readNode && f->readNode(*p.component, m->value, resolver)) continue;
                // No quick reader for this kind of value, or a value it refused: Json's reader decides and
                // says why.
                std::string err;
                if (!f->read(*p.component, m->value.toJson(), resolver, err))
                    return fail(where, type->name() + "." + std::string(key) + ": " + err);
            }
        }
        // A separate loop, so a check runs when all queued components have their fields, not just
        // its own.
        for (const PendingComponent& p : pending_) {
            std::string err = p.component->typeInfo()->validate(*p.component);
            if (!err.empty()) return fail(p.object, p.component->typeInfo()->name() + ": " + err);
        }
        return true;
    }

    const std::string& error() const { return error_; }

private:
    const std::string& label_;
    Scene& scene_;
    std::vector<PendingComponent> pending_;
    struct Named {
        std::size_t parent;     // into objects_, or kNone for a root
        std::string_view name;  // in the document
    };
    std::vector<Named> objects_;  // every object made, in order
    std::string error_;
};

}  // namespace

namespace {
// An empty array passes, so a scene without objects is valid.
bool hasObjects(const JsonNode& root) {
    const JsonNode* objects = root.find("objects");
    return objects && objects->isArray();
}
// Starts with a colon because the file label is put in front of it.
const char* const kNotAScene = ": a scene file is an object with an \"objects\" array";
}  // namespace

bool SceneLoader::parse(const std::string& text, const std::string& label, Json& doc, std::string& error) {
    if (!parseJsonInput(text, label, doc, error)) return false;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        error = label + kNotAScene;
        return false;
    }
    return true;
}

namespace {
bool checkScene(JsonDoc& doc, const std::string& label, std::string& error) {
    if (hasObjects(doc.root())) return true;
    doc.clear();
    error = label + kNotAScene;
    return false;
}
}  // namespace

bool SceneLoader::parse(const std::string& text, const std::string& label, JsonDoc& doc, std::string& error) {
    return doc.parse(text, label, error) && checkScene(doc, label, error);
}

bool SceneLoader::parseFile(const std::string& path, JsonDoc& doc, std::string& error) {
    return doc.parseFile(path, error) && checkScene(doc, path, error);
}

// The flat copy lives until the inner build returns, which covers the pointers and views the
// builder takes into it.
bool SceneLoader::build(const Json& doc, const std::string& label, Scene& scene, std::string& error) {
    JsonDoc flat;
    flat.assign(doc);
    return build(flat, label, scene, error);
}

// Tests the document again, as it may not have come through parse. It does not wake the
// components; that is left to the caller.
bool SceneLoader::build(const JsonDoc& doc, const std::string& label, Scene& scene, std::string& error) {
    if (!hasObjects(doc.root())) {
        error = label + kNotAScene;
        return false;
    }
    Builder b(label, scene);
    // The old value is put back later, not plain false: a scene already being built, as inside a
    // function run by SceneManager::build, must stay in that state when this returns.
    bool wasBuilding = scene.building();
    scene.setBuilding(true);
    bool ok = true;
    for (const JsonNode& o : *doc.root().find("objects")) {
        if (!b.object(o, nullptr, Builder::kNone)) {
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
    JsonDoc doc;
    return parseFile(path, doc, error) && build(doc, path, scene, error);
}

}  // namespace sky
