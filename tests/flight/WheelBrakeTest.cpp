// The shared wheel-brake flag and the wheels that follow it.
#include "FlightFixture.h"
#include "engine/physics/WheelCollider.h"

namespace sky::test {
namespace {

class WheelBrakeTest : public FlightFixture {
protected:
    // An aeroplane on three braked wheels.
    void loadWheels() {
        load([](Scene& s) {
            GameObject* plane = bareAeroplane(s, false);
            for (const char* name : {"Nose", "Left", "Right"}) {
                GameObject* w = s.createObject(name, plane->transform());
                w->AddComponent<WheelCollider>();
                w->AddComponent<WheelBreakNew>();
            }
            // A brake without a wheel does nothing, and does not fail.
            s.createObject("Stray", plane->transform())->AddComponent<WheelBreakNew>();
        });
    }
    static float torque(const char* wheel) {
        return find((std::string("Plane/") + wheel).c_str())->GetComponent<WheelCollider>()->brakeTorque;
    }
    static void expectAll(float t) {
        for (const char* name : {"Nose", "Left", "Right"}) EXPECT_FLOAT_EQ(torque(name), t) << name;
    }
};

TEST_F(WheelBrakeTest, OneWheelsCallBrakesAndReleasesEveryWheelFromTheNextFrame) {
    loadWheels();
    steps(1);
    expectAll(0);
    WheelBreakNew* nose = find("Plane/Nose")->GetComponent<WheelBreakNew>();
    nose->Apply_Break();
    expectAll(0);  // not until the wheels' next frame
    steps(1);
    expectAll(10000);
    // The stray brake is as good a handle as any, and its operations are callable by name.
    Component* stray = find("Plane/Stray")->GetComponent<WheelBreakNew>();
    stray->typeInfo()->findOperation("Remove_Break")->call(*stray, {});
    steps(1);
    expectAll(0);
    EXPECT_EQ(WheelBreakNew::myScript, stray);  // the newest instance
}

TEST_F(WheelBrakeTest, ANewAeroplaneStartsWithItsBrakesReleased) {
    WheelBreakNew::Is_BreakPressing = true;  // left set by the last flight
    loadWheels();
    steps(1);
    EXPECT_FALSE(WheelBreakNew::Is_BreakPressing);
    expectAll(0);
}

TEST_F(WheelBrakeTest, BrakedWheelsStopARollingAeroplane) {
    load([](Scene& s) {
        addGround(s);
        GameObject* plane = bareAeroplane(s, false);
        auto* body = plane->GetComponent<Rigidbody>();
        body->setMass(1000);
        body->setUseGravity(true);
        plane->transform()->setPosition({0, 0.6f, -150});
        const Vector3 mounts[] = {{0, 0, 2}, {-1.5f, 0, -1}, {1.5f, 0, -1}};
        for (Vector3 m : mounts) {
            GameObject* w = s.createObject("Wheel", plane->transform());
            w->transform()->setLocalPosition(m);
            w->AddComponent<WheelCollider>()->radius = 0.4f;
            w->AddComponent<WheelBreakNew>();
        }
    });
    seconds(1);  // settle on the suspension
    body()->setVelocity({0, 0, 20});
    steps(1);
    WheelBreakNew::myScript->Apply_Break();
    seconds(4);
    EXPECT_LT(body()->velocity().magnitude(), 0.5f);
    WheelBreakNew::myScript->Remove_Break();
    body()->setVelocity({0, 0, 5});
    seconds(1);
    EXPECT_GT(body()->velocity().z, 3.0f);  // rolls freely again
}

}  // namespace
}  // namespace sky::test
