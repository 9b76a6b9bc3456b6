// Real-world sanity of the shipped wing-element aircraft: each template of
// the gameplay scene is flown in clean air over flat ground, and its stall
// speed, best rate of climb and best glide ratio are measured the way a test
// pilot measures them (speed held with the elevator, wings level with the
// ailerons). The figures are printed for the README's table of aircraft.
#include <cmath>
#include <cstdio>

#include "FlightFixture.h"
#include "support/SceneTemplate.h"
#include "controls/FS_Controls.h"
#include "engine/input/InputFeed.h"
#include "flight/Engine.h"
#include "flight/LandingGear.h"

namespace sky::test {
namespace {

struct Figures {
    float stallKnots = 0, climbFpm = 0, climbAtKnots = 0, glideRatio = 0, glideAtKnots = 0;
};

class WingFigures : public FlightFixture, public ::testing::WithParamInterface<const char*> {
protected:
    GameObject* plane = nullptr;
    flight::Engine* engine_ = nullptr;
    float pitchTrim = 2;

    void load() {
        std::string error;
        plane = support::loadSceneTemplate(GetParam(), error);
        ASSERT_NE(plane, nullptr) << error;
        InputFeed::setDesktopMapping(false);
    }

    // In the air at `height`, flying at `speed`, the engine running at `throttle`, gear up.
    void launch(float height, float speed, float throttle) {
        plane->transform()->setPosition({0, height, 0});
        plane->transform()->setRotation(Quaternion::identity());
        steps(1);
        auto* rb = plane->GetComponent<Rigidbody>();
        rb->setVelocity({0, 0, speed});
        rb->setAngularVelocity({});
        engine_ = plane->GetComponentInChildren<flight::Engine>();
        engine_->CurrentEngineState = flight::Engine::EngineState::Running;
        engine_->CurrentRPM = engine_->IdleRPM + throttle * (engine_->MaxRPM - engine_->IdleRPM);
        FS_Controls::myScript->Value_Throttle = throttle;
        auto* gear = plane->GetComponent<LandingGear>();
        if (gear->GearDown) gear->LandingGears();
        pitchTrim = 2;
    }

    float speed() const { return plane->GetComponent<Rigidbody>()->velocity().magnitude(); }
    float climb() const { return plane->GetComponent<Rigidbody>()->velocity().y; }

    // One physics step with the hands on: wings level; the elevator holds
    // `wantClimb` (m/s).
    void stepHolding(float wantClimb) {
        const Transform* t = plane->transform();
        const Vector3 f = t->forward(), r = t->right(), u = t->up();
        const Vector3 w = plane->GetComponent<Rigidbody>()->angularVelocity();
        const float bank = std::atan2(-r.y, u.y) * Mathf::Rad2Deg;
        const float pitch = std::asin(Mathf::Clamp(f.y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
        const float rollRate = -Vector3::Dot(w, f) * Mathf::Rad2Deg,
                    pitchRate = -Vector3::Dot(w, r) * Mathf::Rad2Deg;
        const float err = wantClimb - climb();
        pitchTrim = Mathf::Clamp(pitchTrim + 0.5f * err * Time::fixedDeltaTime(), -20.0f, 25.0f);
        const float wantPitch = Mathf::Clamp(pitchTrim + 1.5f * err, -25.0f, 25.0f);
        const float up = Mathf::Clamp(0.08f * (wantPitch - pitch) - 0.04f * pitchRate, -1.0f, 1.0f);
        InputFeed::setAxis("Vertical", -up);
        InputFeed::setAxis("Horizontal", Mathf::Clamp(-0.04f * bank - 0.02f * rollRate, -1.0f, 1.0f));
        steps(1);
    }
    // Holds `wantSpeed` with the elevator (faster: climb) for `seconds`;
    // returns the mean climb rate over the last `measure` seconds.
    float holdSpeed(float wantSpeed, float seconds, float measure, float* meanSpeed = nullptr) {
        const int n = static_cast<int>(seconds / Time::fixedDeltaTime());
        const int m = static_cast<int>(measure / Time::fixedDeltaTime());
        float sumClimb = 0, sumSpeed = 0;
        for (int i = 0; i < n; ++i) {
            stepHolding(Mathf::Clamp((speed() - wantSpeed) * 0.6f, -15.0f, 10.0f));
            if (i >= n - m) {
                sumClimb += climb();
                sumSpeed += speed();
            }
        }
        if (meanSpeed) *meanSpeed = sumSpeed / m;
        return sumClimb / m;
    }

    Figures measure() {
        Figures fig;
        // Stall: idle, the height held until the wing can hold it no more;
        // the slowest speed at which it still flies level.
        launch(1500, 40, 0);
        float slowest = 1e9f;
        for (int i = 0; i < 90 * 50; ++i) {
            stepHolding(Mathf::Clamp((1500 - plane->transform()->position().y) * 0.2f, -3.0f, 3.0f));
            if (std::fabs(climb()) < 1.0f && i > 100) slowest = std::min(slowest, speed());
        }
        fig.stallKnots = slowest * 1.94f;
        // Best climb at full power, and best glide at idle, over a sweep of speeds.
        for (float v = 28; v <= 56; v += 2) {
            launch(1500, v, 1);
            float mean = 0;
            const float c = holdSpeed(v, 30, 10, &mean);
            if (c > fig.climbFpm / 196.8f) {
                fig.climbFpm = c * 196.8f;
                fig.climbAtKnots = mean * 1.94f;
            }
            launch(1500, v, 0);
            const float sink = -holdSpeed(v, 30, 10, &mean);
            if (sink > 0.1f) {
                const float ratio = std::sqrt(std::max(0.0f, mean * mean - sink * sink)) / sink;
                if (ratio > fig.glideRatio) {
                    fig.glideRatio = ratio;
                    fig.glideAtKnots = mean * 1.94f;
                }
            }
        }
        InputFeed::setAxis("Vertical", 0);
        InputFeed::setAxis("Horizontal", 0);
        InputFeed::setDesktopMapping(true);
        return fig;
    }
};

TEST_P(WingFigures, StallsClimbsAndGlidesLikeALightAircraft) {
    load();
    const Figures f = measure();
    std::printf("| %s | %.0f kt | %.0f ft/min at %.0f kt | %.1f at %.0f kt |\n", GetParam(), f.stallKnots,
                f.climbFpm, f.climbAtKnots, f.glideRatio, f.glideAtKnots);
    EXPECT_GT(f.stallKnots, 35);
    EXPECT_LT(f.stallKnots, 65);
    EXPECT_GT(f.climbFpm, 300);
    EXPECT_LT(f.climbFpm, 1600);
    EXPECT_GT(f.glideRatio, 6);
    EXPECT_LT(f.glideRatio, 16);
}

INSTANTIATE_TEST_SUITE_P(Hangar, WingFigures, ::testing::Values("Kestrel", "Puffin", "Pelican"));

}  // namespace
}  // namespace sky::test
