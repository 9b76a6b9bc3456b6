/*
 * Works on components through their type tables alone, so callers need no header of the class they
 * reach. Instances come from the type's own list, operations are converted and called through
 * OperationInfo, and fields are read and written as JSON through FieldInfo. References therefore
 * travel as paths, and the two resolvers here decide which object such a path means. Absent
 * partners give null or false without a message, while a value that a present operation or field
 * refuses is logged.
 */
#include "engine/scene/Partner.h"

#include "engine/log/Log.h"
#include "engine/scene/Operations.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/time/DelayedCalls.h"

namespace sky {

namespace {

// A null, destroyed or untyped component and an undeclared field all come out as null, so the
// accessors below need just one test.
const FieldInfo* fieldOf(const Component* c, std::string_view field) {
    if (!c || c->isDestroyed() || !c->typeInfo()) return nullptr;
    return c->typeInfo()->findField(field);
}

// Resolves every path to one given object: used to set a reference field.
class OneObject final : public RefResolver {
public:
    explicit OneObject(GameObject* o) : object_(o) {}
    GameObject* findObject(std::string_view) const override { return object_; }

private:
    GameObject* object_;
};

// Resolves paths in the component's own scene, then in the other loaded ones.
class SceneOf final : public RefResolver {
public:
    explicit SceneOf(const Component* c) : component_(c) {}
    GameObject* findObject(std::string_view path) const override {
        // The component's own scene goes first, so a path that exists in two loaded scenes
        // resolves on the component's side.
        if (GameObject* o = component_->gameObject(); o && o->scene())
            if (GameObject* hit = o->scene()->findByPath(path)) return hit;
        for (Scene* s : SceneManager::get().loadedScenes())
            if (GameObject* hit = s->findByPath(path)) return hit;
        return nullptr;
    }

private:
    const Component* component_;
};

}  // namespace

Component* Partner::find(std::string_view typeName) {
    return find(TypeRegistry::find(typeName));
}

Component* Partner::find(const TypeInfoBase* type) {
    if (!type) return nullptr;  // not part of this build
    // Newest first; the active scene wins over the one that survives loads.
    Component* survivor = nullptr;
    const Scene* active = SceneManager::get().activeScene();
    const auto& all = type->instances();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Component* c = *it;
        if (c->isDestroyed() || !c->gameObject() || c->gameObject()->isDestroyed()) continue;
        Scene* s = c->gameObject()->scene();
        if (s == active) return c;
        // Only the first survivor met is kept, which is the newest. With A in the active scene and
        // the later P1 and P2 in the persistent one, A is returned; without A it is P2. Instances
        // in other scenes are passed over.
        if (!survivor && s == &SceneManager::get().persistentScene()) survivor = c;
    }
    return survivor;
}

Component* Partner::findOn(const GameObject* object, std::string_view typeName) {
    if (!object || object->isDestroyed()) return nullptr;
    for (const auto& c : object->components())
        if (!c->isDestroyed() && c->typeName() == typeName) return c.get();
    return nullptr;
}

bool Partner::hasOperation(const Component* c, std::string_view op) {
    return c && !c->isDestroyed() && c->typeInfo() && c->typeInfo()->findOperation(op);
}

bool Partner::call(Component* c, std::string_view op, const Json& arg) {
    if (!hasOperation(c, op)) return false;
    const OperationInfo* info = c->typeInfo()->findOperation(op);
    OperationArg a;
    std::string err;
    // No resolver is given, so text for an object argument is looked up with GameObject::Find. The
    // call is made only once the conversion has succeeded.
    if (!toOperationArg(arg, info->arg, nullptr, a, err)) {
        Log::error(std::string(c->typeName()) + "." + std::string(op) + ": " + err);
        return false;
    }
    info->call(*c, a);
    return true;
}

bool Partner::call(std::string_view typeName, std::string_view op, const Json& arg) {
    return call(find(typeName), op, arg);
}

bool Partner::callLater(Component* c, std::string_view op, float delaySeconds) {
    if (!hasOperation(c, op)) return false;
    return DelayedCalls::schedule(c, op, delaySeconds);
}

bool Partner::callWithObject(Component* c, std::string_view op, GameObject* object) {
    if (!hasOperation(c, op)) return false;
    const OperationInfo* info = c->typeInfo()->findOperation(op);
    // The pointer is passed on directly, with no conversion to check it, so the declared kind is
    // compared here. A null object is passed on as well.
    if (info->arg != ArgKind::Object) return false;
    info->call(*c, OperationArg(object));
    return true;
}

bool Partner::getBool(const Component* c, std::string_view field, bool& out) {
    const FieldInfo* f = fieldOf(c, field);
    if (!f) return false;
    Json v = f->write(*c);
    // The kind is judged by the JSON the field writes, not by its declared type name.
    if (!v.is_boolean()) return false;
    out = v.get<bool>();
    return true;
}

bool Partner::getFloat(const Component* c, std::string_view field, float& out) {
    const FieldInfo* f = fieldOf(c, field);
    if (!f) return false;
    Json v = f->write(*c);
    // Whole numbers count too, so an integer field holding 3 gives 3.0.
    if (!v.is_number()) return false;
    out = v.get<float>();
    return true;
}

bool Partner::getString(const Component* c, std::string_view field, std::string& out) {
    const FieldInfo* f = fieldOf(c, field);
    // Reference fields can also be written as text, as getObject relies on, so the JSON kind would
    // not tell them from a string field; the declared name does.
    if (!f || f->typeName != "string") return false;
    out = f->write(*c).get<std::string>();
    return true;
}

GameObject* Partner::getObject(const Component* c, std::string_view field) {
    const FieldInfo* f = fieldOf(c, field);
    if (!f || (f->typeName != "object reference" && f->typeName != "component reference")) return nullptr;
    Json path = f->write(*c);
    if (!path.is_string()) return nullptr;
    return SceneOf(c).findObject(path.get<std::string>());
}

GameObject* Partner::getObjectAt(const Component* c, std::string_view field, int index) {
    const FieldInfo* f = fieldOf(c, field);
    if (!f || index < 0) return nullptr;
    Json list = f->write(*c);
    // The size is cast so that both sides of the comparison are signed; negative indexes were
    // refused above. The whole array is written out to read one element.
    if (!list.is_array() || index >= static_cast<int>(list.size()) || !list[index].is_string())
        return nullptr;
    return SceneOf(c).findObject(list[index].get<std::string>());
}

bool Partner::set(Component* c, std::string_view field, const Json& value) {
    const FieldInfo* f = fieldOf(c, field);
    if (!f) return false;
    std::string err;
    if (!f->read(*c, value, SceneOf(c), err)) {
        Log::error(std::string(c->typeName()) + "." + std::string(field) + ": " + err);
        return false;
    }
    return true;
}

bool Partner::setObject(Component* c, std::string_view field, GameObject* object) {
    const FieldInfo* f = fieldOf(c, field);
    if (!f || (f->typeName != "object reference" && f->typeName != "component reference")) return false;
    std::string err;
    // The name serves only as some string to resolve: OneObject answers any path with the object
    // itself, so duplicate names do not matter. A null object goes in as JSON null.
    const Json value = object ? Json(object->name()) : Json(nullptr);
    if (!f->read(*c, value, OneObject(object), err)) {
        Log::error(std::string(c->typeName()) + "." + std::string(field) + ": " + err);
        return false;
    }
    return true;
}

}  // namespace sky
