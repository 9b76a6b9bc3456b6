#include <gtest/gtest.h>

#include "engine/input/KeyTiltRamp.h"

namespace sky::test {
namespace {

// Held keys, then the share of full tilt after each stretch of time.
struct RampCase {
    const char* what;
    std::vector<std::pair<float, float>> keysAndSeconds;  // key direction on x, seconds held so
    float expected;
};

class KeyTiltRampTest : public ::testing::TestWithParam<RampCase> {};

TEST_P(KeyTiltRampTest, BuildsUpOverTheRampAndGoesBackFaster) {
    const RampCase& c = GetParam();
    KeyTiltRamp ramp;  // 1 s out, 0.3 s back
    for (const auto& [key, seconds] : c.keysAndSeconds)
        // Frames of 1/60 s, as the window runs.
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60) ramp.update(Vector2(key, 0), 1.0f / 60);
    EXPECT_NEAR(ramp.value().x, c.expected, 0.02f) << c.what;
    EXPECT_EQ(ramp.value().y, 0.0f) << "the other axis stays level";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTiltRampTest,
    ::testing::Values(RampCase{"a quarter second held", {{1, 0.25f}}, 0.25f},
                      RampCase{"half a second held", {{1, 0.5f}}, 0.5f},
                      RampCase{"held a long time: full, no further", {{1, 3}}, 1.0f},
                      RampCase{"the left key", {{-1, 0.5f}}, -0.5f},
                      RampCase{"let go from full: half way back in 0.15 s", {{1, 2}, {0, 0.15f}}, 0.5f},
                      RampCase{"let go from full: level after 0.3 s", {{1, 2}, {0, 0.3f}}, 0.0f},
                      RampCase{"the other key from full: back through level, then out", {{1, 2}, {-1, 0.5f}}, -0.2f}));

TEST(KeyTiltRamp, ZeroRampJumpsAndAnEmptyFrameChangesNothing) {
    KeyTiltRamp ramp;
    ramp.rampSeconds = 0;
    EXPECT_EQ(ramp.update(Vector2(1, -1), 0.01f), Vector2(1, -1));
    EXPECT_EQ(ramp.update(Vector2(0, 0), 0), Vector2(1, -1));
    ramp.reset();
    EXPECT_EQ(ramp.value(), Vector2(0, 0));
}

}  // namespace
}  // namespace sky::test
