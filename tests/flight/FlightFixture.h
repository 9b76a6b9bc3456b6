#pragma once
// A small stand for the flight components: an engine, a scene made in code,
// and helpers to step it in fixed steps. Virtual inputs and the shared brake
// flag are process-wide, so every test starts them clean.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "controls/CrossPlatformInputManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeInfo.h"
#include "engine/time/Time.h"
#include "flight/AeroplaneController.h"
#include "flight/WheelBreakNew.h"

namespace sky::test {

// Calls Move with fixed inputs every physics step, so the controller can be
// checked without the pilot's angle corrections in between.
class MoveDriver : public Component {
public:
    float roll = 0, pitch = 0, yaw = 0, throttle = 0;
    bool airBrakes = false;
    void FixedUpdate() override {
        if (auto* c = GetComponent<AeroplaneController>()) c->Move(roll, pitch, yaw, throttle, airBrakes);
    }
    static void Describe(TypeInfo<MoveDriver>&) {}
};

class FlightFixture : public ::testing::Test {
protected:
    FlightFixture() {
        CrossPlatformInputManager::Clear();
        WheelBreakNew::Is_BreakPressing = false;
    }

    // Builds the scene with `build` and loads it; the components wake at the end.
    void load(std::function<void(Scene&)> build) {
        SceneManager::get().registerBuilder("FlightStand", [build](Scene& s, std::string&) {
            build(s);
            return true;
        });
        std::string error;
        ASSERT_TRUE(SceneManager::get().loadNow("FlightStand", error)) << error;
    }

    // One frame per physics step.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(Time::fixedDeltaTime());
    }
    void seconds(float s) { steps(static_cast<int>(s / Time::fixedDeltaTime() + 0.5f)); }

    // A 1 kg aeroplane without gravity, drag or ground, level and facing +z.
    static GameObject* bareAeroplane(Scene& s, bool kinematic) {
        GameObject* plane = s.createObject("Plane");
        auto* body = plane->AddComponent<Rigidbody>();
        body->setMass(1);
        body->setDrag(0);
        body->setAngularDrag(0.05f);
        body->setUseGravity(false);
        body->setIsKinematic(kinematic);
        plane->AddComponent<AeroplaneController>();
        return plane;
    }

    static void addGround(Scene& s, float topY = 0) {
        GameObject* ground = s.createObject("Ground");
        ground->transform()->setPosition({0, topY - 1, 0});
        ground->AddComponent<BoxCollider>()->setSize({400, 2, 400});
    }

    static GameObject* find(const char* path) { return SceneManager::get().activeScene()->findByPath(path); }
    static AeroplaneController* controller() { return find("Plane")->GetComponent<AeroplaneController>(); }
    static Rigidbody* body() { return find("Plane")->GetComponent<Rigidbody>(); }

    Engine engine;
};

}  // namespace sky::test
