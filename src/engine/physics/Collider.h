#pragma once
// Base of the collider components. A collider on an object, or on any object
// below it, belongs to the nearest enabled Rigidbody above it (it moves with
// that body) or, with none, is static. Its tag and layer are those of its
// object. A trigger touches nothing: it only reports what enters it.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/TypeInfo.h"
#include "shared/Vector3.h"

namespace sky {

class Rigidbody;
struct ColliderProxy;

class Collider : public Component {
public:
    enum class Kind { Box, Sphere, Capsule, Mesh, Terrain };

    ~Collider() override;
    virtual Kind kind() const = 0;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool on);
    // The body it moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    const std::string& tag() const;
    int layer() const;
    bool CompareTag(std::string_view t) const { return tag() == t; }

    // True when the world point lies inside the collider's volume (box,
    // sphere, capsule; meshes and terrain have no inside). A ray cast that
    // starts inside a collider does not hit it.
    virtual bool containsPoint(Vector3 worldPoint) const { return false; }

    void OnEnable() override;
    void OnDisable() override;

    // Engine use.
    ColliderProxy* proxy() const { return proxy_; }

protected:
    // Setters call this when the shape changed; the world rebuilds it before its next use.
    void shapeChanged();
    // Fields every collider has, for the types' Describe.
    template <class T>
    static void describeCollider(TypeInfo<T>& t) {
        t.template property<bool>(
            "isTrigger", [](const T& c) { return c.isTrigger(); },
            [](T& c, const bool& v) { c.setIsTrigger(v); });
    }
    // Largest absolute scale of the object, for radii.
    float maxAbsScale() const;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    bool isTrigger_ = false;
    PhysicsWorld* world_ = nullptr;
    ColliderProxy* proxy_ = nullptr;
};

}  // namespace sky
