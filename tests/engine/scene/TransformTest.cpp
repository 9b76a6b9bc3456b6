#include <gtest/gtest.h>
#include <functional>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace sky::test {
namespace {

// World values worked out from the local ones alone, the way the chain of
// parents defines them, with nothing kept between calls.
Vector3 chainPoint(const Transform* t, Vector3 p) {
    for (; t; t = t->parent())
        p = t->localRotation() * Vector3::Scale(p, t->localScale()) + t->localPosition();
    return p;
}
Vector3 chainPosition(const Transform* t) {
    return t->parent() ? chainPoint(t->parent(), t->localPosition()) : t->localPosition();
}
Quaternion chainRotation(const Transform* t) {
    return t->parent() ? chainRotation(t->parent()) * t->localRotation() : t->localRotation();
}

// root > arm > hand > finger, and a second root "other" to move things under.
struct Rig {
    Scene scene{"rig"};
    Transform* root = scene.createObject("root")->transform();
    Transform* arm = scene.createObject("arm", root)->transform();
    Transform* hand = scene.createObject("hand", arm)->transform();
    Transform* finger = scene.createObject("finger", hand)->transform();
    Transform* other = scene.createObject("other")->transform();
    Rig() {
        root->setLocalPosition(Vector3(10, 0, -4));
        root->setLocalEulerAngles(Vector3(0, 30, 0));
        arm->setLocalPosition(Vector3(0, 2, 1));
        arm->setLocalScale(Vector3(2, 2, 2));
        hand->setLocalPosition(Vector3(1, 0, 0));
        hand->setLocalEulerAngles(Vector3(20, 0, 10));
        finger->setLocalPosition(Vector3(0, 0, 0.5f));
        other->setLocalPosition(Vector3(-3, 5, 7));
        other->setLocalEulerAngles(Vector3(0, 0, 45));
    }
    const Transform* all[5] = {root, arm, hand, finger, other};
};

// Every kind of write, to a transform high up or low down in the chain: the
// world values read after it (with values kept from reads before it) must be
// those of the chain itself, to the last bit.
TEST(Transform, WorldValuesFollowEveryWriteAboveThemExactly) {
    struct Case {
        const char* what;
        std::function<void(Rig&)> write;
    };
    const Case cases[] = {
        {"root moved", [](Rig& r) { r.root->setLocalPosition(Vector3(1, 2, 3)); }},
        {"root turned", [](Rig& r) { r.root->setLocalEulerAngles(Vector3(5, 60, 0)); }},
        {"arm scaled", [](Rig& r) { r.arm->setLocalScale(Vector3(1, 3, 0.5f)); }},
        {"hand placed in the world", [](Rig& r) { r.hand->setPosition(Vector3(4, 4, 4)); }},
        {"hand turned in the world", [](Rig& r) { r.hand->setRotation(Quaternion::Euler(0, 0, 90)); }},
        {"arm translated", [](Rig& r) { r.arm->Translate(Vector3(0, 0, 2)); }},
        {"arm rotated in the world", [](Rig& r) { r.arm->Rotate(Vector3(0, 45, 0), Space::World); }},
        {"hand rotated around a point",
         [](Rig& r) { r.hand->RotateAround(Vector3(0, 0, 0), Vector3::up(), 30); }},
        {"root looks at a point", [](Rig& r) { r.root->LookAt(Vector3(0, 10, 50)); }},
        {"hand moved under another parent, world kept", [](Rig& r) { r.hand->SetParent(r.other, true); }},
        {"hand moved under another parent, local kept", [](Rig& r) { r.hand->SetParent(r.other, false); }},
        {"arm made a root", [](Rig& r) { r.arm->SetParent(nullptr); }},
        {"other moved after the hand joined it",
         [](Rig& r) {
             r.hand->SetParent(r.other, false);
             (void)r.finger->position();
             r.other->setLocalPosition(Vector3(0, -1, 0));
         }},
    };
    for (const Case& c : cases) {
        Rig r;
        for (const Transform* t : r.all) (void)t->position(), (void)t->rotation();  // values kept
        c.write(r);
        for (int pass = 0; pass < 2; ++pass)  // read twice: the kept value is the same
            for (const Transform* t : r.all) {
                const char* name = t->gameObject()->name().c_str();
                const Vector3 p = t->position(), at = chainPosition(t);
                EXPECT_TRUE(p.x == at.x && p.y == at.y && p.z == at.z) << c.what << ": " << name;
                const Quaternion q = t->rotation(), want = chainRotation(t);
                EXPECT_TRUE(q.x == want.x && q.y == want.y && q.z == want.z && q.w == want.w)
                    << c.what << ": " << name;
            }
    }
}

}  // namespace
}  // namespace sky::test
