/*
 * Runs one scene twice, each time in a fresh engine, and compares a hash over the bits of every
 * body's final state. The run function builds the scene, steps it and returns the hash, and leaves
 * in moved_ how far one body travelled. The test checks that distance too, since two runs in which
 * nothing moved would also agree.
 */
#include <cstring>

#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/WheelCollider.h"

namespace sky::test {
namespace {

// Boxes, balls and a wheeled cart tumbling over hills, pushed every step.
class Pusher : public Component {
public:
    static void Describe(TypeInfo<Pusher>&) {}
    void FixedUpdate() override {
        Rigidbody* rb = GetComponent<Rigidbody>();
        // The force acts away from the centre of mass, so it turns the body as well as pushing it.
        rb->AddForceAtPosition({30, 0, 10}, rb->worldCenterOfMass() + Vector3(0.3f, 0.2f, 0));
        RaycastHit hit;
        // Feeds a query's answer back into the motion, so a ray that answered differently would
        // change the final state. The lift is 2 at distance 0 and 1 at distance 1.
        if (Physics::Raycast(transform()->position(), Vector3::down(), hit))
            rb->AddForce({0, 2.0f / (1 + hit.distance), 0});
    }
};
SKY_COMPONENT(Pusher)

class DeterminismTest : public PhysicsTest {
protected:
    std::uint64_t run(int steps) {
        GameObject* land = make("Land", {-50, -5, -50});
        land->AddComponent<TerrainCollider>()->setRecipe("hills", 65, {100, 8, 100}, 3, 4);
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 12; ++i) {
            GameObject* o =
                make("Thing", {-10 + 2.2f * static_cast<float>(i), 6 + static_cast<float>(i % 3), 0});
            o->transform()->setRotation(Quaternion::Euler(10.0f * static_cast<float>(i), 5, 0));
            if (i % 3 == 0)
                o->AddComponent<SphereCollider>();
            else if (i % 3 == 1)
                o->AddComponent<BoxCollider>()->setSize({1, 0.5f, 2});
            else
                o->AddComponent<CapsuleCollider>()->setDirection(2);
            Rigidbody* rb = body(o, 1 + static_cast<float>(i));
            rb->setDrag(0.1f);
            rb->setAngularDrag(0.05f);
            o->AddComponent<Pusher>();
            bodies.push_back(rb);
        }
        GameObject* cart = make("Cart", {0, 8, 8});
        cart->AddComponent<BoxCollider>()->setSize({2, 0.5f, 3});
        bodies.push_back(body(cart, 300));
        for (Vector3 m : {Vector3(-1, -0.3f, 1), Vector3(1, -0.3f, 1), Vector3(0, -0.3f, -1)}) {
            auto* w = make("Wheel", m, cart->transform())->AddComponent<WheelCollider>();
            w->motorTorque = 50;
        }
        step(steps);
        std::uint64_t h = 1469598103934665603ull;
        // Works on the bits and not the value, so 0 and -0, which compare equal, still count as
        // different.
        auto mix = [&h](float f) {
            std::uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        };
        for (Rigidbody* rb : bodies) {
            Vector3 p = rb->position(), v = rb->velocity(), w = rb->angularVelocity();
            Quaternion q = rb->rotation();
            for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z, w.x, w.y, w.z}) mix(f);
        }
        // Repeats the starting place the loop gives body 4: x = -10 + 8.8 = -1.2 and y = 6 + 4 % 3
        // = 7. Change both together.
        moved_ = (bodies[4]->position() - Vector3(-10 + 2.2f * 4, 7, 0)).magnitude();
        return h;
    }
    float moved_ = 0;
};

TEST_F(DeterminismTest, TheSameSceneGivesTheSameStatesBitForBit) {
    const std::uint64_t first = run(300);
    EXPECT_GT(moved_, 1);  // something happened
    // A fresh engine and world, the same scene.
    engine_.reset();
    // Makes the next engine and points world_ at its world. The old engine is dropped first, so
    // the two do not exist side by side.
    SetUp();
    EXPECT_EQ(run(300), first);
}

}  // namespace
}  // namespace sky::test
