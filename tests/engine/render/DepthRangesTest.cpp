// A view deeper than one depth buffer range holds is drawn in two: each
// range must keep a far/near ratio the buffer separates a runway from the
// ground at, and the two must meet, so nothing falls between them.
#include <gtest/gtest.h>

#include "engine/render/SceneRenderer.h"

namespace sky {
namespace {

struct Depth {
    float nearPlane, farPlane;
    bool split;
};

class DepthRanges : public ::testing::TestWithParam<Depth> {};

TEST_P(DepthRanges, EachRangeStaysWithinWhatTheBufferHolds) {
    const Depth d = GetParam();
    const float r = SceneRenderer::kMaxLinearDepthRatio;
    const float split = SceneRenderer::depthSplit(d.nearPlane, d.farPlane);
    if (!d.split) {
        EXPECT_EQ(split, 0.0f);
        return;
    }
    ASSERT_GT(split, d.nearPlane);
    ASSERT_LT(split, d.farPlane);
    if (d.farPlane / d.nearPlane <= r * r) {
        EXPECT_LE(split / d.nearPlane, r * 1.0001f);
        EXPECT_LE(d.farPlane / split, r * 1.0001f);
    } else {  // deeper than two ranges hold: both equally short of it
        EXPECT_NEAR(split / d.nearPlane, d.farPlane / split, d.farPlane / split * 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Views, DepthRanges,
                         ::testing::Values(Depth{0.3f, 6000, false},      // the showcase
                                           Depth{0.3f, 9000, false},      // right at the limit
                                           Depth{0.3f, 10000, true},      // the flight near the ground
                                           Depth{0.3f, 1000000, true},    // the flight higher up
                                           Depth{0.1f, 1000000, true},    // from the cockpit
                                           Depth{1, 20000, false},        // the tower
                                           Depth{0.001f, 1000000, true},  // deeper than two ranges hold
                                           Depth{1, 1, false}));

}  // namespace
}  // namespace sky
