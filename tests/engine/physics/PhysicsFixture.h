/*
 * Gives the physics tests a common base: PhysicsTest starts an engine and offers short helpers to
 * build objects and run frames, and EventProbe keeps what an object hears for reading after the
 * steps. SetUp must have run before the helpers are used, as they need the active scene or the
 * engine. A test that wants a second engine resets engine_ and calls SetUp again.
 */
#pragma once
// A running engine with an empty active scene; objects made here wake at
// once, so their bodies and colliders join the physics world immediately.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeInfo.h"

namespace sky::test {

// Writes down the physics events its object receives, as "Enter:Other".
class EventProbe : public Component {
public:
    static void Describe(TypeInfo<EventProbe>&) {}
    std::vector<std::string> events;
    // Holds one entry for each "Hit:" event, in the same order; trigger events add nothing here.
    std::vector<Collision> collisions;
    void OnTriggerEnter(Collider* other) override {
        events.push_back("Enter:" + other->gameObject()->name());
    }
    void OnTriggerStay(Collider* other) override { events.push_back("Stay:" + other->gameObject()->name()); }
    void OnTriggerExit(Collider* other) override { events.push_back("Exit:" + other->gameObject()->name()); }
    void OnCollisionEnter(const Collision& c) override {
        events.push_back("Hit:" + c.gameObject->name());
        collisions.push_back(c);
    }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "Hit:" counts every collision, and "Hit:B" would count "Hit:Ball" too.
    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : events) n += e.rfind(prefix, 0) == 0;
        return n;
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<Engine>();
        // The builder adds nothing and reports success, which leaves the scene empty. It must be
        // registered before loadNow asks for it by name.
        SceneManager::get().registerBuilder("PhysicsTest", [](Scene&, std::string&) { return true; });
        std::string error;
        ASSERT_TRUE(SceneManager::get().loadNow("PhysicsTest", error)) << error;
        world_ = PhysicsWorld::current();
        ASSERT_NE(world_, nullptr);
    }
    void TearDown() override { engine_.reset(); }

    // With a parent, the position is relative to it.
    GameObject* make(const std::string& name, Vector3 position = {}, Transform* parent = nullptr) {
        GameObject* o = SceneManager::get().activeScene()->createObject(name, parent);
        o->transform()->setLocalPosition(position);
        return o;
    }
    // A static box of the given size whose top face is at y = top.
    GameObject* ground(float top = 0, Vector3 size = {200, 1, 200}, const std::string& tag = "Ground") {
        // With a height of 1 and top at 0, the centre goes to y = -0.5.
        GameObject* g = make("Ground", {0, top - size.y * 0.5f, 0});
        g->setTag(tag);
        g->AddComponent<BoxCollider>()->setSize(size);
        return g;
    }
    Rigidbody* body(GameObject* o, float mass = 1, bool gravity = true) {
        auto* rb = o->AddComponent<Rigidbody>();
        rb->setMass(mass);
        rb->setUseGravity(gravity);
        rb->setAngularDrag(0);
        return rb;
    }
    // A frame lasts 0.02 s, so step(50) runs one second.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) engine_->runFrame(0.02f);
    }

    std::unique_ptr<Engine> engine_;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace sky::test
