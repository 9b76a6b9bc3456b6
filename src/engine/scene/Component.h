#pragma once
// Base of every component. The engine calls the lifecycle hooks in the order
// written down in Engine.h; a component only overrides what it needs, and a
// hook that is not overridden costs nothing per frame (see CallMask).
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

namespace sky {

class GameObject;
class Transform;
class TypeInfoBase;
class Collider;
struct Collision;
class Routine;
class Component;

// Which per-frame hooks a type overrides, found at compile time so the
// scene only walks components that have something to do.
enum CallMask : std::uint8_t {
    kCallsUpdate = 1,
    kCallsFixedUpdate = 2,
    kCallsLateUpdate = 4,
};

// Which classes one component type is a kind of. Each pair (type, class
// asked about) is worked out once, with one dynamic_cast, and remembered
// beside the type's table, so looking a component up by type costs a load
// and a compare instead of a walk of the class hierarchy.
class TypeCasts {
public:
    // A number per class asked about, from 1 (0: not numbered yet, during
    // static initialisation).
    static int newQuery();
    template <class T>
    static inline const int query = newQuery();

    // Whether `c` (of the type these casts belong to) is a T.
    template <class T>
    bool is(Component* c) {
        const int q = query<T>;
        if (q <= 0) return dynamic_cast<T*>(c) != nullptr;
        if (static_cast<std::size_t>(q) >= answers_.size()) answers_.resize(static_cast<std::size_t>(q) + 16, 0);
        std::int8_t& a = answers_[static_cast<std::size_t>(q)];
        if (a == 0) a = dynamic_cast<T*>(c) ? 1 : -1;
        return a > 0;
    }

private:
    std::vector<std::int8_t> answers_;  // by query: 0 unknown, 1 yes, -1 no
};

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const TypeInfoBase* typeInfo() const { return type_; }
    std::string_view typeName() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, on an object active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const;
    bool isDestroyed() const { return destroyed_; }
    bool hasStarted() const { return started_; }

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    // The game is about to quit (Application::Quit): the last chance to store.
    virtual void OnApplicationQuit() {}

    // Physics events, delivered after each fixed step.
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerStay(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}

    // Named delayed calls: the operation must be declared in the type's table.
    void Invoke(std::string_view operation, float delaySeconds);
    void CancelInvoke(std::string_view operation);
    void CancelInvoke();
    bool IsInvoking(std::string_view operation) const;

    // Routines run until they finish, are stopped, or this component is destroyed.
    std::uint64_t StartRoutine(Routine routine);
    void StopRoutine(std::uint64_t handle);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;

    // This component as a T, or null when it is not one (a dynamic_cast that
    // asks the type's table; components without a table fall back to the cast).
    template <class T>
    T* as() {
        if constexpr (std::is_base_of_v<std::remove_cv_t<T>, Component>) {
            return this;
        } else if constexpr (std::is_base_of_v<Component, std::remove_cv_t<T>>) {
            if (!casts_) return dynamic_cast<T*>(this);
            return casts_->is<std::remove_cv_t<T>>(this) ? static_cast<T*>(this) : nullptr;
        } else {
            return dynamic_cast<T*>(this);
        }
    }
    template <class T>
    const T* as() const {
        return const_cast<Component*>(this)->as<T>();
    }

    // Engine use: Awake on first activation, then OnEnable when active and enabled.
    void wake();
    // Engine use: sets the flag without callbacks (copies, before they wake).
    void setEnabledQuietly(bool on) {
        enabled_ = on;
        refreshLive();
    }
    // Engine use: recomputes whether the frame walks call this component.
    void refreshLive();

private:
    friend class GameObject;
    friend class Scene;
    friend GameObject* Instantiate(const GameObject&, Transform*);
    friend void Destroy(GameObject*);
    friend void Destroy(Component*);


    GameObject* gameObject_ = nullptr;
    const TypeInfoBase* type_ = nullptr;
    TypeCasts* casts_ = nullptr;  // the type table's, null without one
    std::uint8_t callMask_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool enabledNotified_ = false;  // OnEnable delivered without a matching OnDisable
    // Started, enabled, not destroyed, on an active object: cached so the
    // per-frame walks touch only the component itself.
    bool live_ = false;
    bool listed_ = false;  // in its type's instance list
};

// Compile-time detection of overridden hooks: &T::Update names Component's
// own member unless T (or a base between) declares one.
template <class T>
constexpr std::uint8_t callMaskOf() {
    std::uint8_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= kCallsUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) mask |= kCallsFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) mask |= kCallsLateUpdate;
    return mask;
}

}  // namespace sky

#include "engine/scene/GameObject.h"

namespace sky {
template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
// Inline: asked for many times a frame.
inline Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
}  // namespace sky
