#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeInfo.h"
#include "engine/time/DelayedCalls.h"
#include "engine/time/Routine.h"

namespace sky {

std::uint64_t Scene::walkChanges_ = 0;
bool Scene::walksLiveOnly_ = true;

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() { unloadAll(); }

GameObject* Scene::createObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = obj.get();
    raw->scene_ = this;
    objects_.push_back(std::move(obj));
    if (parent) raw->transform()->SetParent(parent, false);
    return raw;
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_)
        if (!o->transform()->parent() && !o->isDestroyed()) roots.push_back(o.get());
    return roots;
}

GameObject* Scene::findByPath(std::string_view path) const {
    if (path.empty()) return nullptr;
    std::size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (const auto& o : objects_) {
        if (o->isDestroyed() || o->transform()->parent() || o->name() != head) continue;
        if (slash == std::string_view::npos) return o.get();
        if (Transform* t = o->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}

void Scene::componentAttached(Component* c) {
    all_.push_back(c);
    ++componentCount_;
    if (c->callMask_ & kCallsUpdate) updaters_.all.push_back(c);
    if (c->callMask_ & kCallsFixedUpdate) fixedUpdaters_.all.push_back(c);
    if (c->callMask_ & kCallsLateUpdate) lateUpdaters_.all.push_back(c);
    // One arriving live (moved from another scene) must be listed.
    if (c->callMask_) walksChanged();
}

void Scene::componentEnabled(Component* c) {
    if (!c->started_) startQueue_.push_back(c);
}

void Scene::awakeAll() {
    // Objects made while awaking (Instantiate in Awake) are woken by their own call.
    const std::size_t n = all_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = all_[i];
        if (c && !c->awoken_ && !c->destroyed_ && c->gameObject_->activeInHierarchy()) {
            c->awoken_ = true;
            c->Awake();
        }
    }
    for (std::size_t i = 0; i < n && i < all_.size(); ++i) {
        Component* c = all_[i];
        if (c && c->awoken_ && !c->enabledNotified_ && c->isActiveAndEnabled()) {
            c->enabledNotified_ = true;
            c->OnEnable();
            componentEnabled(c);
        }
    }
}

void Scene::runStarts() {
    if (startQueue_.empty()) return;
    // Start may enable further components; they join the queue and start next frame.
    scratch_.assign(startQueue_.begin(), startQueue_.end());
    startQueue_.clear();
    for (Component* c : scratch_) {
        if (!c || c->destroyed_ || c->started_) continue;
        if (!c->isActiveAndEnabled()) continue;  // queued again when it is enabled again
        c->started_ = true;
        c->refreshLive();
        c->Start();
    }
}

template <void (Component::*Hook)()>
void Scene::walk(WalkList& list) {
    // Walked by index over the entries present at the start: components added
    // meanwhile are appended (and start next frame), and entries are never
    // erased mid-frame (moved ones are nulled, destroyed ones go at its end),
    // so whatever a hook creates, enables or destroys breaks nothing.
    const std::vector<Component*>& all = list.all;
    const std::size_t n = all.size();
    std::size_t from = 0;
    if (walksLiveOnly_) {
        // An entry left out was not live when listed, and none has turned
        // live since while the stamp holds. Once a hook turns one live (or
        // changes a list), the rest of the walk looks at every entry again.
        if (list.listedAt != walkChanges_) {
            list.live.clear();
            for (std::size_t i = 0; i < n; ++i)
                if (all[i] && all[i]->live_) list.live.push_back(static_cast<std::uint32_t>(i));
            list.listedAt = walkChanges_;
        }
        const std::uint64_t stamp = walkChanges_;
        const std::size_t count = list.live.size();
        std::size_t k = 0;
        for (; k < count; ++k) {
            const std::uint32_t i = list.live[k];
            Component* c = all[i];
            if (c && c->live_) (c->*Hook)();
            if (walkChanges_ != stamp) {
                from = i + 1;
                break;
            }
        }
        if (k == count) return;
    }
    for (std::size_t i = from; i < n; ++i) {
        Component* c = all[i];
        if (c && c->live_) (c->*Hook)();
    }
}

void Scene::runFixedUpdate() {
    walk<&Component::FixedUpdate>(fixedUpdaters_);
}
void Scene::runUpdate() {
    walk<&Component::Update>(updaters_);
}
void Scene::runLateUpdate() {
    walk<&Component::LateUpdate>(lateUpdaters_);
}

void Scene::finishComponent(Component* c) {
    if (c->enabledNotified_) {
        c->enabledNotified_ = false;
        c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    if (c->type_) c->type_->clearInstance(c);
    DelayedCalls::cancelAll(c);
    Routines::stopAll(c);
}

void Scene::forgetReferences(const DeadSet& dead) {
    for (Component* c : all_) {
        if (!c || c->destroyed_ || !c->type_) continue;
        for (const FieldInfo& f : c->type_->fields())
            if (f.forget) f.forget(*c, dead);
    }
}

DeadSet Scene::everything() const {
    DeadSet all;
    for (const auto& o : objects_) {
        all.insert(o.get());
        for (const auto& c : o->components_) all.insert(c.get());
    }
    return all;
}

void Scene::dropFromTypeLists() {
    std::vector<const TypeInfoBase*> types;
    for (Component* c : all_) {
        if (!c || !c->destroyed_ || !c->type_ || !c->listed_) continue;
        c->listed_ = false;
        if (std::find(types.begin(), types.end(), c->type_) == types.end()) types.push_back(c->type_);
    }
    for (const TypeInfoBase* t : types) t->dropDestroyedInstances();
}

bool Scene::collectDestroyed() {
    if (!dirty_) return false;
    dirty_ = false;
    // A destroyed object reads as "none" afterwards: references to it in
    // every loaded scene are cleared before its memory goes.
    DeadSet dead;
    for (const auto& o : objects_) {
        if (o->destroyed_) dead.insert(o.get());
        for (const auto& c : o->components_)
            if (c->destroyed_) dead.insert(c.get());
    }
    if (!dead.empty())
        for (Scene* s : SceneManager::get().loadedScenes()) s->forgetReferences(dead);
    // First the callbacks (components may still look at each other), then the memory.
    for (Component* c : all_)
        if (c && c->destroyed_) finishComponent(c);
    dropFromTypeLists();
    auto gone = [](Component* c) { return c == nullptr || c->destroyed_; };
    std::erase_if(updaters_.all, gone);
    std::erase_if(fixedUpdaters_.all, gone);
    std::erase_if(lateUpdaters_.all, gone);
    walksChanged();  // positions moved
    std::erase_if(startQueue_, gone);
    std::erase_if(all_, gone);
    for (auto& o : objects_) {
        auto& comps = o->components_;
        std::size_t before = comps.size();
        std::erase_if(comps, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
        componentCount_ -= before - comps.size();
    }
    for (auto& o : objects_) {
        if (!o->destroyed_) continue;
        Transform* t = o->transform();
        if (t->parent_ && !t->parent_->gameObject()->destroyed_) std::erase(t->parent_->children_, t);
    }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
    return true;
}

void Scene::unloadAll() {
    std::erase(all_, nullptr);
    for (Component* c : all_) {
        c->destroyed_ = true;
        c->live_ = false;
    }
    for (auto& o : objects_) o->destroyed_ = true;
    for (Component* c : all_) finishComponent(c);
    dropFromTypeLists();
    updaters_.all.clear();
    fixedUpdaters_.all.clear();
    lateUpdaters_.all.clear();
    walksChanged();
    startQueue_.clear();
    all_.clear();
    // Children before parents so no transform points at a freed parent.
    for (auto& o : objects_) o->transform()->children_.clear();
    objects_.clear();
    componentCount_ = 0;
}

void Scene::moveRootTo(GameObject* root, Scene& other) {
    if (&other == this || root->scene_ != this) return;
    std::vector<Component*> moved;
    std::vector<GameObject*> subtree;
    std::vector<Transform*> todo{root->transform()};
    while (!todo.empty()) {
        Transform* t = todo.back();
        todo.pop_back();
        subtree.push_back(t->gameObject());
        for (Transform* c : t->children()) todo.push_back(c);
    }
    for (GameObject* o : subtree) {
        auto it = std::find_if(objects_.begin(), objects_.end(), [o](auto& p) { return p.get() == o; });
        if (it == objects_.end()) continue;
        other.objects_.push_back(std::move(*it));
        objects_.erase(it);
        o->scene_ = &other;
        for (auto& c : o->components_) {
            Component* comp = c.get();
            if (comp->type_) comp->type_->instanceMoved();
            // Nulled rather than erased: a walk may be going over these lists right now.
            auto drop = [comp](std::vector<Component*>& v) { std::replace(v.begin(), v.end(), comp, static_cast<Component*>(nullptr)); };
            bool queued = std::find(startQueue_.begin(), startQueue_.end(), comp) != startQueue_.end();
            drop(all_);
            drop(updaters_.all);
            drop(fixedUpdaters_.all);
            drop(lateUpdaters_.all);
            drop(startQueue_);
            --componentCount_;
            dirty_ = true;
            other.componentAttached(comp);
            if (queued) other.startQueue_.push_back(comp);
            moved.push_back(comp);
        }
    }
    GameObject::structureChanged();  // which scene an object lies in is part of the structure
    // Moved while this scene is still waking (DontDestroyOnLoad in Awake):
    // this scene's wake-up pass no longer sees them, so they wake now. While
    // the scene is being built, the scene manager wakes the survivors with it.
    if (!building_)
        for (Component* c : moved) c->wake();
}

}  // namespace sky
