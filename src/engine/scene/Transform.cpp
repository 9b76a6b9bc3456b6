/*
 * Local position, rotation and scale are the stored truth, and world values are worked out by
 * going through the parents. World setters convert into the parent's space and store a local
 * value. Writes end in touch(), which bumps the change counters and drops the world values kept
 * here and below. Code that assigns a local field directly must call touch() afterwards, as
 * SetParent does.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace sky {

void Transform::setLocalPosition(Vector3 p) {
    localPosition_ = p;
    touch();
}
void Transform::setLocalRotation(Quaternion q) {
    // Normalized so that repeated small turns do not build up rounding error and distort the
    // points it rotates.
    localRotation_ = q.normalized();
    touch();
}
void Transform::setLocalScale(Vector3 s) {
    localScale_ = s;
    touch();
}

// Needs a parent. It is const but fills the mutable cache; noteKept() then marks the chain
// upwards, without which forgetWorld() on an ancestor would stop early and leave this value stale.
Vector3 Transform::keepPosition() const {
    worldPosition_ = parent_->TransformPoint(localPosition_);
    positionKept_ = true;
    noteKept();
    return worldPosition_;
}

Quaternion Transform::keepRotation() const {
    worldRotation_ = parent_->rotation() * localRotation_;
    rotationKept_ = true;
    noteKept();
    return worldRotation_;
}

// Multiplies scales axis by axis and ignores rotations, so under a turned, unevenly scaled parent
// it is only an approximation.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
    return s;
}

void Transform::setPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    touch();
}

void Transform::setRotation(Quaternion q) {
    // Solves parent rotation * local = q for the local part.
    localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q).normalized();
    touch();
}

void Transform::setPositionAndRotation(Vector3 p, Quaternion q) {
    setPosition(p);
    setRotation(q);
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

// Scale, then rotate, then move, then the same in each parent. With position (1,0,0), scale 2 and
// no rotation or parent, (3,0,0) becomes (7,0,0).
Vector3 Transform::TransformPoint(Vector3 p) const {
    Vector3 local = localRotation_ * Vector3::Scale(p, localScale_) + localPosition_;
    return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes the outermost parent first, then move, rotation and scale in reverse order. An axis with
// scale 0 has no inverse and gives 0.
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    Vector3 v = Quaternion::Inverse(localRotation_) * (inParent - localPosition_);
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return Vector3(safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z));
}

// Like TransformPoint but without positions, so it suits offsets; scale still changes the length.
Vector3 Transform::TransformVector(Vector3 v) const {
    Vector3 local = localRotation_ * Vector3::Scale(v, localScale_);
    return parent_ ? parent_->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformVector(v) : v;
    Vector3 r = Quaternion::Inverse(localRotation_) * inParent;
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return Vector3(safeDiv(r.x, localScale_.x), safeDiv(r.y, localScale_.y), safeDiv(r.z, localScale_.z));
}

void Transform::Translate(Vector3 delta, Space space) {
    // Self turns the delta but does not scale it, so the distance moved in the world is the
    // delta's length.
    setPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 euler, Space space) {
    Rotate(Quaternion::Euler(euler), space);
}

void Transform::Rotate(Quaternion q, Space space) {
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 d = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
    if (d.sqrMagnitude() < 1e-12f) return;
    setRotation(Quaternion::LookRotation(d, worldUp));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        // Names may repeat among siblings: for "Wheels/Front", if the first "Wheels" has no
        // "Front", the next one is tried.
        if (c->gameObject()->isDestroyed() || c->gameObject()->name() != head) continue;
        if (slash == std::string_view::npos) return c;
        if (Transform* t = c->Find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

// A transform counts as its own child, which is how SetParent also refuses to parent one to
// itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    std::erase(s, this);
    // The size is taken after removal, so with three children an index of 10 becomes 2, the last
    // place.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a loop
    // World values must be read before relinking, while the old parents still define them.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    GameObject::structureChanged();
    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        // World scale 6 under a parent of scale 3 gives local 2; where the parent's scale is 0,
        // the world value is used as it is.
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ =
            Vector3(safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z));
    }
    // Needed even when local values are kept, since the new parent changes the world placement of
    // this whole branch.
    touch();
    gameObject_->refreshActiveInHierarchy(parent_ ? parent_->gameObject()->activeInHierarchy() : true);
}

}  // namespace sky
