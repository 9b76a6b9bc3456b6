#pragma once
// Placement of an object: local position, rotation and scale relative to the
// parent, and the hierarchy itself. World position and rotation are computed
// from the chain of parents when first asked for and kept until this
// transform or one above it changes (every write goes through touch()).
#include <cstdint>
#include <string_view>
#include <vector>

#include "shared/Matrix4x4.h"
#include "shared/Quaternion.h"
#include "shared/Vector3.h"

namespace sky {

class GameObject;

enum class Space { World, Self };

class Transform {
public:
    explicit Transform(GameObject* owner) : gameObject_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return gameObject_; }

    // Local placement.
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalPosition(Vector3 p);
    void setLocalRotation(Quaternion q);
    void setLocalScale(Vector3 s);
    void setLocalEulerAngles(Vector3 e) { setLocalRotation(Quaternion::Euler(e)); }

    // World placement.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const;
    void setPosition(Vector3 p);
    void setRotation(Quaternion q);
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::Euler(e)); }
    void setPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void setForward(Vector3 f) { setRotation(Quaternion::LookRotation(f)); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformVector(Vector3 v) const;

    void Translate(Vector3 delta, Space space = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
    // The same turn given as a rotation (Rotate(e) is Rotate(Quaternion::Euler(e))).
    void Rotate(Quaternion turn, Space space = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) {
        LookAt(target.position(), worldUp);
    }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Finds a descendant by a slash-separated path of names ("Wheels/Front").
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // keepWorld: the object stays where it is in the world; otherwise its
    // local values are kept and it moves with the new parent.
    void SetParent(Transform* newParent, bool keepWorld = true);

    // Bumped on every change of this transform's own placement, so systems
    // (physics) notice when game code moves an object.
    std::uint32_t version() const { return version_; }
    // Bumped on every placement change of any transform: a system that saw
    // the same value last time knows nothing has moved since.
    static std::uint64_t placementsVersion() { return placementsVersion_; }
    // A system that must notice moves of a few transforms among many marks
    // them (physics: those its colliders hang from); a placement change of
    // any marked transform bumps watchedPlacementsVersion(). Marks stay.
    void watchPlacement() const { watched_ = true; }
    static std::uint64_t watchedPlacementsVersion() { return watchedPlacementsVersion_; }

private:
    friend class GameObject;
    friend class Scene;
    void touch() {
        ++version_;
        ++placementsVersion_;
        if (watched_) ++watchedPlacementsVersion_;
        forgetWorld();
    }
    // Drops the kept world values here and below. Only branches that hold
    // one are walked: cachedBelow_ is set up the chain whenever a value is kept.
    void forgetWorld() {
        if (!cachedBelow_) return;
        cachedBelow_ = positionKept_ = rotationKept_ = false;
        for (Transform* c : children_) c->forgetWorld();
    }
    void noteKept() const {
        for (const Transform* t = this; t && !t->cachedBelow_; t = t->parent_) t->cachedBelow_ = true;
    }

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1, 1, 1};
    std::uint32_t version_ = 0;
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable bool positionKept_ = false;
    mutable bool rotationKept_ = false;
    mutable bool cachedBelow_ = false;  // this transform or one below it keeps a world value
    mutable bool watched_ = false;
    static inline std::uint64_t placementsVersion_ = 1;
    static inline std::uint64_t watchedPlacementsVersion_ = 1;
};

}  // namespace sky
