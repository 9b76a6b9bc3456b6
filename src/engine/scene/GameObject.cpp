/*
 * Grows, copies, searches and tears down trees of scene objects. New components pass through
 * attach, which wakes them at once unless their scene is building or a copy is under way.
 * Instantiate leans on that: it raises g_deferWake, clones the tree, fills the fields through an
 * old-to-new table and then wakes the finished copy. Destroy sets flags, bumps the structure
 * counter and marks the scene dirty; it frees nothing itself.
 */
#include "engine/scene/GameObject.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeInfo.h"

namespace sky {
namespace {
// While an object tree is being copied, its components wait for their fields
// before they wake.
int g_deferWake = 0;
}  // namespace

GameObject::GameObject(std::string name) : name_(std::move(name)) {}
GameObject::~GameObject() = default;

// Prepends each ancestor on the way up: Leaf, then Child/Leaf, then Root/Child/Leaf.
std::string GameObject::path() const {
    std::string p = name_;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject()->name() + "/" + p;
    return p;
}

// Owner, type, casts and mask are filled in before the scene or the type's instance lists see the
// component, and waking comes last so that wake finds it complete. A null type is allowed: the
// component then joins no instance list.
Component* GameObject::attach(std::unique_ptr<Component> owned, const TypeInfoBase* type, std::uint8_t callMask) {
    Component* c = owned.get();
    c->gameObject_ = this;
    c->type_ = type;
    c->casts_ = type ? type->casts() : nullptr;
    c->callMask_ = callMask;
    components_.push_back(std::move(owned));
    structureChanged();
    if (scene_) scene_->componentAttached(c);
    if (type) {
        type->setInstance(c);
        type->addInstance(c);
        c->listed_ = true;
    }
    if (!(scene_ && scene_->building()) && g_deferWake == 0) c->wake();
    return c;
}

Component* GameObject::AddComponent(const TypeInfoBase& type) {
    return attach(type.create(), &type, type.callMask());
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
    for (const auto& c : components_)
        if (!c->isDestroyed() && c->typeName() == typeName) return c.get();
    return nullptr;
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on || destroyed_) return;
    activeSelf_ = on;
    Transform* p = transform_.parent();
    // A root has no parent to hold it back, so it counts as having an active one.
    refreshActiveInHierarchy(p ? p->gameObject()->activeInHierarchy() : true);
}

// An object whose effective state doesn't change ends the walk, since its children would get the
// same answer as before. A child switched off itself stays off when its parent comes on, and its
// subtree isn't visited.
void GameObject::refreshActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    for (auto& c : components_) c->refreshLive();
    bool deferred = (scene_ && scene_->building()) || g_deferWake > 0;
    if (!deferred) {
        // By index, with the size read afresh: a wake or OnDisable that adds a component may move
        // the vector's storage.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->destroyed_) continue;
            if (now) {
                c->wake();
            } else if (c->enabledNotified_) {
                // Cleared before the call, so a nested refresh during OnDisable can't send it
                // twice.
                c->enabledNotified_ = false;
                c->OnDisable();
            }
        }
    }
    for (Transform* child : transform_.children()) child->gameObject()->refreshActiveInHierarchy(now);
}

// An inactive hit by path moves on to the next scene; a plain name goes on to the next object.
GameObject* GameObject::Find(std::string_view nameOrPath) {
    bool isPath = nameOrPath.find('/') != std::string_view::npos;
    for (Scene* s : SceneManager::get().loadedScenes()) {
        if (isPath) {
            GameObject* o = s->findByPath(nameOrPath);
            if (o && o->activeInHierarchy()) return o;
            continue;
        }
        for (const auto& o : s->objects())
            if (!o->destroyed_ && o->activeInHierarchy_ && o->name_ == nameOrPath) return o.get();
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (Scene* s : SceneManager::get().loadedScenes())
        for (const auto& o : s->objects())
            if (!o->destroyed_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (Scene* s : SceneManager::get().loadedScenes())
        for (const auto& o : s->objects())
            if (!o->destroyed_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

namespace {
// Copies no component fields yet. They wait until remap holds the whole tree, because a field may
// refer to an object cloned later.
GameObject* cloneTree(const GameObject& src, Scene& scene, Transform* parent, RefRemap& remap,
                      std::vector<std::pair<const Component*, Component*>>& pairs) {
    GameObject* copy = scene.createObject(src.name(), parent);
    copy->setTag(src.tag());
    copy->setLayer(src.layer());
    copy->transform()->setLocalPosition(src.transform()->localPosition());
    copy->transform()->setLocalRotation(src.transform()->localRotation());
    copy->transform()->setLocalScale(src.transform()->localScale());
    if (!src.activeSelf()) copy->SetActive(false);
    remap.objects[&src] = copy;
    for (const auto& c : src.components()) {
        if (c->isDestroyed()) continue;
        const TypeInfoBase* type = c->typeInfo();
        if (!type) {
            Log::warning("Instantiate: a component without a type table on '" + src.name() + "' is not copied");
            continue;
        }
        Component* cc = copy->AddComponent(*type);
        remap.components[c.get()] = cc;
        pairs.emplace_back(c.get(), cc);
    }
    for (Transform* child : src.transform()->children())
        if (!child->gameObject()->isDestroyed()) cloneTree(*child->gameObject(), scene, copy->transform(), remap, pairs);
    return copy;
}

void wakeTree(GameObject* o) {
    // Copied first: an Awake may add components (a sound source) or children.
    std::vector<Component*> comps;
    for (const auto& c : o->components()) comps.push_back(c.get());
    for (Component* c : comps) c->wake();
    // Read after this object's components woke, so children they made are included, and copied
    // because deeper wakes may change the list.
    const std::vector<Transform*> children = o->transform()->children();
    for (Transform* child : children) wakeTree(child->gameObject());
}
}  // namespace

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    Scene* scene = parent ? parent->gameObject()->scene() : SceneManager::get().activeScene();
    if (!scene) scene = &SceneManager::get().persistentScene();
    RefRemap remap;
    std::vector<std::pair<const Component*, Component*>> pairs;
    ++g_deferWake;
    // Built as a root and parented below, still before waking, so components wake under their
    // final parent.
    GameObject* copy = cloneTree(original, *scene, nullptr, remap, pairs);
    for (auto& [from, to] : pairs) {
        for (const FieldInfo& f : from->typeInfo()->fields()) f.copy(*from, *to, remap);
        to->setEnabledQuietly(from->enabled());
    }
    if (parent) copy->transform()->SetParent(parent, false);
    --g_deferWake;
    // A count rather than a flag lets calls nest: an inner call sees it above zero and leaves the
    // waking to the outer one.
    if (g_deferWake == 0 && !scene->building()) wakeTree(copy);
    return copy;
}

GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    GameObject* copy = nullptr;
    {
        // Placed before it wakes, so its components start where they belong.
        ++g_deferWake;
        copy = Instantiate(original, parent);
        copy->transform()->setPosition(position);
        copy->transform()->setRotation(rotation);
        --g_deferWake;
    }
    // The inner call took the count from 1 to 2 and back to 1, so it left the waking to this line.
    if (g_deferWake == 0 && !copy->scene()->building()) wakeTree(copy);
    return copy;
}

// Flags the whole subtree, using a stack of its own instead of recursion. The lists of objects and
// components keep their entries here, so loops running over them go on undisturbed.
void Destroy(GameObject* object) {
    if (!object || object->isDestroyed()) return;
    std::vector<GameObject*> todo{object};
    while (!todo.empty()) {
        GameObject* o = todo.back();
        todo.pop_back();
        o->destroyed_ = true;
        for (const auto& c : o->components()) {
            c->destroyed_ = true;
            c->live_ = false;
        }
        for (Transform* child : o->transform()->children()) todo.push_back(child->gameObject());
    }
    GameObject::structureChanged();
    if (object->scene()) object->scene()->markDirty();
}

// The component stays in its object's list, flagged; lookups such as GetComponent skip it.
void Destroy(Component* component) {
    if (!component || component->isDestroyed()) return;
    component->destroyed_ = true;
    component->live_ = false;
    GameObject::structureChanged();
    if (component->gameObject() && component->gameObject()->scene()) component->gameObject()->scene()->markDirty();
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // A child passed in takes its whole root along.
    GameObject* root = object->transform()->root()->gameObject();
    Scene* from = root->scene();
    Scene& to = SceneManager::get().persistentScene();
    if (from && from != &to) from->moveRootTo(root, to);
}

}  // namespace sky
